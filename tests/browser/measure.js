// The page's figures in headless Chromium, and where it is installed in
// headless Firefox, for docs/performance.md; run by hand, never a test
// (the figures depend on the machine and its load):
//   node measure.js BUILT_PAGE_DIR [SECONDS]
// MEASURE_QUERY adds to the page's address (say "&stretch=1");
// MEASURE_DETAIL=1 prints each renderer's memory by kind;
// MEASURE_BROWSERS=chromium (or firefox) measures in one only.
// Prints one line per figure. CPU is the renderer process's, read with
// SystemInfo.getProcessInfo over SECONDS of wall time; memory is the
// renderer's (Firefox: the tab's content process's) from /proc.
"use strict";
const fs = require("fs");
const path = require("path");
const {
  serve, launchBrowser, launchFirefox, firefoxPath, firefoxPhonePage, PHONE, pause, until, waitGame, tap, intoArea,
} = require("./harness");

const figure = (what, value) => console.log(`${what}: ${value}`);

// The renderer processes' CPU seconds, by process id.
async function rendererCpu(cdp) {
  const { processInfo } = await cdp.send("SystemInfo.getProcessInfo");
  const out = new Map();
  for (const p of processInfo) if (p.type === "renderer") out.set(p.id, p.cpuTime);
  return out;
}

// Share of one core the page's renderer took over `seconds`.
async function cpuShare(cdp, seconds) {
  const before = await rendererCpu(cdp);
  const t0 = Date.now();
  await new Promise((r) => setTimeout(r, seconds * 1000));
  const after = await rendererCpu(cdp);
  const wall = (Date.now() - t0) / 1000;
  let most = 0;
  for (const [pid, cpu] of after) most = Math.max(most, (cpu - (before.get(pid) || 0)) / wall);
  return most;
}

// A process's memory in MB from /proc: resident (VmRSS) and its private
// footprint (anonymous resident + swapped out, as a browser's task manager
// counts it), or null when it is gone.
function processMemory(pid) {
  try {
    const status = fs.readFileSync(`/proc/${pid}/status`, "utf8");
    const mb = (key) => Number((status.match(new RegExp(key + ":\\s+(\\d+)")) || [0, 0])[1]) / 1024;
    return { pid, rss: mb("VmRSS"), footprint: mb("RssAnon") + mb("VmSwap"),
      anon: mb("RssAnon"), file: mb("RssFile"), shmem: mb("RssShmem") };
  } catch (e) {
    return null;
  }
}

// The biggest of the processes `pids`, by resident memory.
function biggest(pids) {
  let most = { rss: 0, footprint: 0 };
  for (const pid of pids) {
    const m = processMemory(pid);
    if (!m) continue;
    if (process.env.MEASURE_DETAIL)
      console.log(`  (process ${pid}: anon ${m.anon.toFixed(0)}, file ${m.file.toFixed(0)}, shmem ${m.shmem.toFixed(0)} MB)`);
    if (m.rss > most.rss) most = m;
  }
  return most;
}

// The busiest Chromium renderer's memory.
async function rendererMemory(cdp) {
  const { processInfo } = await cdp.send("SystemInfo.getProcessInfo");
  return biggest(processInfo.filter((p) => p.type === "renderer").map((p) => p.id));
}

// Firefox's content processes (the pages'), below its main process.
function firefoxTabs(root) {
  const children = new Map();
  for (const d of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const ppid = Number(fs.readFileSync(`/proc/${d}/stat`, "utf8").split(") ")[1].split(" ")[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(d));
    } catch (e) {}
  }
  const out = [];
  const walk = (pid) => {
    for (const c of children.get(pid) || []) {
      try {
        // Its fork server leaves the arguments as one string.
        const cmd = fs.readFileSync(`/proc/${c}/cmdline`, "utf8");
        if (/-contentproc\b.*-isForBrowser\b/.test(cmd)) out.push(c);
      } catch (e) {}
      walk(c);
    }
  };
  walk(root);
  return out;
}

const mbPair = (m) => `${m.rss.toFixed(0)} resident, ${m.footprint.toFixed(0)} private`;

// Bytes sent (headers and compressed bodies) for what had arrived by `ms`.
function bytesBy(page, ms) {
  return page.evaluate((ms) => {
    const nav = performance.getEntriesByType("navigation")[0];
    let sum = nav.responseEnd <= ms ? nav.transferSize : 0;
    for (const e of performance.getEntriesByType("resource")) if (e.responseEnd <= ms) sum += e.transferSize;
    return sum;
  }, ms);
}

// From opening the page to the menu: the figures of the start, in either
// browser (the page's own Resource Timing and statistics).
async function startFigures(page, url, name) {
  await page.goto(`${url}/index.html?services=unsupported&nosw=1${process.env.MEASURE_QUERY || ""}`);
  await until(page, "the menu", (s) => s.label === "playpage", 60000);
  const paint = await page.evaluate(() => {
    const fcp = performance.getEntriesByName("first-contentful-paint")[0];
    return fcp ? fcp.startTime : null;
  });
  const stats = await page.evaluate(() => window.tarnwyk.stats());
  const splashMs = (stats.menuFrames * 1000) / 30;
  figure(`${name}: loading screen's first frame, ms after navigation`, paint === null ? "not reported" : paint.toFixed(0));
  if (paint !== null) figure(`${name}: bytes before the first frame`, await bytesBy(page, paint));
  figure(`${name}: bytes before the menu`, await bytesBy(page, stats.menuMs));
  figure(`${name}: game's first frame, ms`, stats.firstFrameMs.toFixed(0));
  figure(`${name}: start-up screen, frames run late (with the next) of all its frames`,
    `${stats.splashLate} of ${stats.menuFrames}`);
  figure(`${name}: menu, ms after navigation`, stats.menuMs.toFixed(0));
  figure(`${name}: the splash's own length, ms`, splashMs.toFixed(0));
  figure(`${name}: menu after the splash's length, ms`, (stats.menuMs - splashMs).toFixed(0));
}


// The six areas there and back.
async function walk(page) {
  for (const label of ["f1", "f2", "f3", "f4", "f5"]) {
    await tap(page, "Right_btn", true);
    await until(page, label, (s) => s.label === label);
    await waitGame(page, 1500);
  }
  for (const label of ["f4", "f3", "f2", "f1", "main"]) {
    await tap(page, "Left_btn", true);
    await until(page, label, (s) => s.label === label);
    await waitGame(page, 1500);
  }
  await pause(2000);
}

const artMb = async (page) => ((await page.evaluate(() => window.tarnwyk.stats())).artBytes / 1048576).toFixed(1);

async function chromium(url, seconds) {
  const browser = await launchBrowser();
  const cdp = await browser.newBrowserCDPSession();

  // First, alone: a blank page of one full-screen canvas with an empty
  // animation loop, its CPU and memory.
  const bare = await browser.newContext(PHONE);
  const blank = await bare.newPage();
  await blank.setContent(
    "<body style='margin:0'><canvas style='width:100vw;height:100vh;display:block'></canvas>" +
      "<script>const f = () => requestAnimationFrame(f); f();</script>"
  );
  await pause(1000);
  const blankCpu = await cpuShare(cdp, seconds);
  const blankMem = await rendererMemory(cdp);
  await bare.close();

  // Start-up on the phone, on localhost; the service worker stays out so
  // every visit is a first one.
  const phone = await browser.newContext(PHONE);
  const page = await phone.newPage();
  await startFigures(page, url, "Chromium");
  figure("all bytes of the game (every pack)", await page.evaluate(async () => {
    await new Promise((r) => setTimeout(r, 3000));
    return performance.getEntriesByType("resource").reduce((s, e) => s + e.transferSize, 0);
  }));

  // The snow menu at the phone's size: frames drawn and CPU.
  const d0 = await page.evaluate(() => window.tarnwyk.stats());
  const t0 = Date.now();
  const menuCpu = await cpuShare(cdp, seconds);
  const d1 = await page.evaluate(() => window.tarnwyk.stats());
  const wall = (Date.now() - t0) / 1000;
  figure("snow menu, frames drawn a second", ((d1.draws - d0.draws) / wall).toFixed(1));
  figure("snow menu, ms of script a drawn frame", ((d1.drawMs - d0.drawMs) / Math.max(1, d1.draws - d0.draws)).toFixed(2));
  figure("snow menu, renderer CPU (share of a core)", menuCpu.toFixed(3));

  // A still area screen against a blank page with an empty animation loop.
  await intoArea(page);
  await pause(2000);
  const areaCpu = await cpuShare(cdp, seconds);
  figure("still area, renderer CPU (share of a core)", areaCpu.toFixed(3));
  figure("blank page with an empty animation loop (share of a core)", blankCpu.toFixed(3));
  figure("still area / blank page", (areaCpu / blankCpu).toFixed(2));

  // Memory after walking the six areas, twice.
  const area = await rendererMemory(cdp);
  await walk(page);
  const first = await rendererMemory(cdp);
  const art1 = await artMb(page);
  await walk(page);
  const second = await rendererMemory(cdp);
  const art2 = await artMb(page);
  const pageCdp = await page.context().newCDPSession(page);
  const heap = await pageCdp.send("Runtime.getHeapUsage");
  const wasmMb = await page.evaluate(() => window.tarnwyk.memoryBytes() / 1048576);
  await pageCdp.send("HeapProfiler.collectGarbage");
  await pause(1000);
  figure("renderer memory on the first area, MB", mbPair(area));
  figure("renderer memory after walking the six areas, MB", mbPair(first));
  figure("renderer memory after a second walk, MB", mbPair(second));
  figure("the same after a garbage collection, MB", mbPair(await rendererMemory(cdp)));
  figure("JavaScript heap used / total, module memory, MB", `${(heap.usedSize / 1048576).toFixed(0)} / ${(heap.totalSize / 1048576).toFixed(0)}, ${wasmMb.toFixed(0)}`);
  figure("decoded art held after each walk, MB", `${art1}, ${art2}`);
  figure("SVGs parsed from opening the page to the end of the walks", (await page.evaluate(() => window.tarnwyk.stats())).artParses);
  figure("a blank full-screen canvas page, MB", mbPair(blankMem));
  await browser.close();
}

// Firefox: the start and the memory of the tab's process after the walks.
async function firefox(url) {
  const browser = await launchFirefox();
  const root = browser.process().pid;
  const blank = await firefoxPhonePage(browser);
  await blank.setContent(
    "<body style='margin:0'><canvas style='width:100vw;height:100vh;display:block'></canvas>" +
      "<script>const f = () => requestAnimationFrame(f); f();</script>"
  );
  await pause(3000);
  const blankMem = biggest(firefoxTabs(root));
  await blank.close();
  const page = await firefoxPhonePage(browser);
  await startFigures(page, url, "Firefox");
  await intoArea(page);
  await walk(page);
  const first = biggest(firefoxTabs(root));
  await walk(page);
  const second = biggest(firefoxTabs(root));
  figure("Firefox: tab's process after walking the six areas, MB", mbPair(first));
  figure("Firefox: the same after a second walk, MB", mbPair(second));
  figure("Firefox: decoded art held, MB", await artMb(page));
  figure("Firefox: a blank full-screen canvas page, MB", mbPair(blankMem));
  await browser.close();
}

async function main() {
  const [site, secondsArg] = process.argv.slice(2);
  const seconds = Number(secondsArg || 10);
  const only = process.env.MEASURE_BROWSERS;
  const server = await serve(path.resolve(site), path.resolve(site));
  const load = fs.readFileSync("/proc/loadavg", "utf8").split(" ").slice(0, 3).join(" ");
  figure("machine load (1, 5, 15 min)", load);
  if (!only || only === "chromium") await chromium(server.url, seconds);
  if (!only || only === "firefox") {
    if (firefoxPath()) await firefox(server.url);
    else figure("Firefox", "not installed, not measured");
  }
  figure("machine load at the end (1, 5, 15 min)", fs.readFileSync("/proc/loadavg", "utf8").split(" ").slice(0, 3).join(" "));
  server.close();
}

main().then(
  () => process.exit(0),
  (e) => {
    console.error(e);
    process.exit(1);
  }
);
