// Every scenario of tests/scenarios/ (and the failing scripts of
// tests/browser/fixtures/) run in the page through ?script= in one
// headless Chromium, each on an empty localStorage as the native driver
// runs each on a fresh data folder; the page's verdict must be the native
// driver's (PASS for exit 0, FAIL line N: message otherwise).
//   node scenarios.js BUILT_PAGE_DIR SCENARIO_DIR[:DIR...] NATIVE_TARNWYK [NAME...]
"use strict";
const fs = require("fs");
const path = require("path");
const { execFile } = require("child_process");
const { serve, launch, chromiumPath, freshProfile } = require("./harness");

// What the native driver makes of a scenario, as the page would title it:
// run as CTest runs it (tests/run-scenario), on a fresh folder of its own.
function nativeVerdict(exe, file) {
  const runner = path.join(__dirname, "..", "run-scenario");
  return new Promise((resolve) => {
    execFile(runner, [exe, file], (error, stdout, stderr) => {
      if (!error) return resolve("PASS");
      // "NAME: line N: message" as the last line of standard error.
      const last = stderr.trim().split("\n").pop() || "";
      const m = last.match(/: line (\d+): (.*)$/);
      resolve(m ? `FAIL line ${m[1]}: ${m[2]}` : `FAIL exit ${error.code}`);
    });
  });
}

async function main() {
  const [site, scenarioDirs, native, ...only] = process.argv.slice(2);
  const dirs = scenarioDirs.split(":").map((d) => path.resolve(d));
  if (!chromiumPath()) {
    console.log("SKIP: no chromium on PATH (scripts/install-deps installs it)");
    return 0;
  }
  const files = dirs
    .flatMap((d) => fs.readdirSync(d).map((f) => path.join(d, f)))
    .filter((f) => f.endsWith(".scn"))
    .filter((f) => !only.length || only.includes(path.basename(f, ".scn")));
  const server = await serve(path.resolve(site), dirs);
  const profile = freshProfile();
  const browser = await launch(profile);
  let passed = 0, failed = 0;
  // Two pages at once, each from a server of its own (another port is
  // another origin, with storage of its own), each running its half of the
  // scripts one after the other through ?scripts=: the page decodes the art
  // once and runs each script on empty storage, as each native run is on a
  // new folder.
  const second = await serve(path.resolve(site), dirs);
  const halves = [files.filter((_, i) => i % 2 === 0), files.filter((_, i) => i % 2 === 1)];
  const worker = async (server, list) => {
    if (!list.length) return;
    const page = await browser.newPage();
    const started = Date.now();
    const names = list.map((f) => path.basename(f));
    await page.goto(
      `${server.url}/index.html?scripts=${names.map((n) => "/scenarios/" + n).join(",")}`
    );
    // The native verdicts while the page runs.
    const wants = [];
    for (const file of list) wants.push(await nativeVerdict(native, file));
    let verdicts = [];
    try {
      await page.waitForFunction(() => document.title === "DONE" || /^FAIL/.test(document.title),
                                 null, { timeout: 60000 * list.length, polling: 200 });
      verdicts = await page.evaluate(() => window.tarnwyk.verdicts || []);
    } catch (e) {
      console.log(`FAIL: the page gave no verdicts: ${e.message.split("\n")[0]}`);
    }
    const ms = Date.now() - started;
    list.forEach((file, i) => {
      const name = path.basename(file);
      const want = wants[i];
      const got = verdicts[i] ? verdicts[i].verdict : "no verdict";
      if (got === want) {
        ++passed;
        console.log(`ok   ${name} (${got})`);
      } else {
        ++failed;
        console.log(`FAIL ${name}: the page says "${got}", the native driver "${want}"`);
        const out = verdicts[i] ? verdicts[i].output : "";
        console.log(out.split("\n").slice(-15).map((l) => "     | " + l).join("\n"));
      }
    });
    console.log(`     ${list.length} scripts in one page: ${ms} ms`);
    await page.close();
  };
  await Promise.all([worker(server, halves[0]), worker(second, halves[1])]);
  second.close();
  await browser.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
  console.log(`${passed} passed, ${failed} failed`);
  return failed ? 1 : 0;
}

main().then(
  (code) => process.exit(code),
  (e) => {
    console.error(e);
    process.exit(1);
  }
);
