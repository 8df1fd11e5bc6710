// Every scenario of tests/scenarios/ (and the failing scripts of
// tests/browser/fixtures/) run in the page through ?script= in one
// headless Chromium, each on an empty localStorage as the native driver
// runs each on a fresh data folder; the page's verdict must be the native
// driver's (PASS for exit 0, FAIL line N: message otherwise).
//   node scenarios.js BUILT_PAGE_DIR SCENARIO_DIR[:DIR...] NATIVE_TARNWYK [NAME...]
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const { spawnSync } = require("child_process");
const { serve, launch, chromiumPath, freshProfile } = require("./harness");

// What the native driver makes of a scenario, as the page would title it.
function nativeVerdict(exe, file) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "tarnwyk-native-"));
  const run = spawnSync(exe, ["--headless", "--data-dir", dir, "--script", file], {
    encoding: "utf8",
  });
  fs.rmSync(dir, { recursive: true, force: true });
  if (run.status === 0) return "PASS";
  // "NAME: line N: message" as the last line of standard error.
  const last = run.stderr.trim().split("\n").pop() || "";
  const m = last.match(/: line (\d+): (.*)$/);
  return m ? `FAIL line ${m[1]}: ${m[2]}` : `FAIL exit ${run.status}`;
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
  // Two pages at a time (a run is mostly the page decoding its art), each
  // from a server of its own: another port is another origin, with
  // storage of its own.
  const queue = files.slice();
  const second = await serve(path.resolve(site), dirs);
  const worker = async (server) => {
    for (let file; (file = queue.shift()); ) {
      const name = path.basename(file);
      const want = nativeVerdict(native, file);
      const started = Date.now();
      // A page of its own for each run: one page navigated again and again
      // gets slower with every run.
      const page = await browser.newPage();
      await page.goto(`${server.url}/index.html?script=/scenarios/${name}`);
      let got;
      try {
        await page.waitForFunction(() => /^(PASS|FAIL)/.test(document.title), null, {
          timeout: 180000,
          polling: 100,
        });
        got = await page.title();
      } catch (e) {
        got = "no verdict: " + e.message.split("\n")[0];
      }
      const ms = Date.now() - started;
      if (got === want) {
        ++passed;
        console.log(`ok   ${name} (${got}, ${ms} ms)`);
      } else {
        ++failed;
        const out = await page.evaluate(() => document.getElementById("result").textContent);
        console.log(`FAIL ${name}: the page says "${got}", the native driver "${want}"`);
        console.log(out.split("\n").slice(-15).map((l) => "     | " + l).join("\n"));
      }
      // Each run starts on empty storage, as each native run on a new folder.
      await page.evaluate(() => localStorage.clear());
      await page.close();
    }
  };
  await Promise.all([worker(server), worker(second)]);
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
