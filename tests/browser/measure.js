// The page's figures in headless Chromium, for docs/performance.md; run by
// hand, never a test (the figures depend on the machine and its load):
//   node measure.js BUILT_PAGE_DIR [SECONDS]
// MEASURE_QUERY adds to the page's address (say "&stretch=1");
// MEASURE_DETAIL=1 prints each renderer's memory by kind.
// Prints one line per figure. CPU is the renderer process's, read with
// SystemInfo.getProcessInfo over SECONDS of wall time; memory is the
// renderer's resident set from /proc.
"use strict";
const fs = require("fs");
const path = require("path");
const { serve, launchBrowser, PHONE, state, until, waitGame, tap } = require("./harness");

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

// Resident megabytes of the busiest renderer.
async function rendererMb(cdp) {
  const { processInfo } = await cdp.send("SystemInfo.getProcessInfo");
  let most = 0;
  for (const p of processInfo) {
    if (p.type !== "renderer") continue;
    try {
      const status = fs.readFileSync(`/proc/${p.id}/status`, "utf8");
      const kb = (key) => Number((status.match(new RegExp(key + ":\\s+(\\d+)")) || [0, 0])[1]);
      if (process.env.MEASURE_DETAIL) console.log(`  (renderer ${p.id}: anon ${kb("RssAnon")} kB, file ${kb("RssFile")} kB, shmem ${kb("RssShmem")} kB)`);
      most = Math.max(most, kb("VmRSS") / 1024);
    } catch (e) {}
  }
  return most;
}

// Bytes sent (headers and compressed bodies) for what had arrived by `ms`.
function bytesBy(page, ms) {
  return page.evaluate((ms) => {
    const nav = performance.getEntriesByType("navigation")[0];
    let sum = nav.responseEnd <= ms ? nav.transferSize : 0;
    for (const e of performance.getEntriesByType("resource")) if (e.responseEnd <= ms) sum += e.transferSize;
    return sum;
  }, ms);
}

async function main() {
  const [site, secondsArg] = process.argv.slice(2);
  const seconds = Number(secondsArg || 10);
  const server = await serve(path.resolve(site), path.resolve(site));
  const browser = await launchBrowser();
  const cdp = await browser.newBrowserCDPSession();
  const load = fs.readFileSync("/proc/loadavg", "utf8").split(" ").slice(0, 3).join(" ");
  figure("machine load (1, 5, 15 min)", load);

  // First, alone: a blank page of one full-screen canvas with an empty
  // animation loop, its CPU and memory.
  const bare = await browser.newContext(PHONE);
  const blank = await bare.newPage();
  await blank.setContent(
    "<body style='margin:0'><canvas style='width:100vw;height:100vh;display:block'></canvas>" +
      "<script>const f = () => requestAnimationFrame(f); f();</script>"
  );
  await blank.waitForTimeout(1000);
  const blankCpu = await cpuShare(cdp, seconds);
  const blankMb = await rendererMb(cdp);
  await bare.close();

  // Start-up on the phone, on localhost; the service worker stays out so
  // every visit is a first one.
  const phone = await browser.newContext(PHONE);
  const page = await phone.newPage();
  await page.goto(`${server.url}/index.html?services=unsupported&nosw=1${process.env.MEASURE_QUERY || ""}`);
  await until(page, "the menu", (s) => s.label === "playpage", 60000);
  const paint = await page.evaluate(() => {
    const fcp = performance.getEntriesByName("first-contentful-paint")[0];
    return fcp ? fcp.startTime : null;
  });
  const stats = await page.evaluate(() => window.tarnwyk.stats());
  figure("loading screen's first frame, ms after navigation", paint.toFixed(0));
  figure("bytes before the first frame", await bytesBy(page, paint));
  figure("bytes before the menu", await bytesBy(page, stats.menuMs));
  const splashMs = (stats.menuFrames * 1000) / 30;
  figure("game's first frame, ms", stats.firstFrameMs.toFixed(0));
  figure("start-up screen, frames run late (with the next) of all its frames",
    `${stats.splashLate} of ${stats.menuFrames}`);
  figure("menu, ms after navigation", stats.menuMs.toFixed(0));
  figure("the splash's own length, ms", splashMs.toFixed(0));
  figure("menu after the splash's length, ms", (stats.menuMs - splashMs).toFixed(0));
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
  await tap(page, "play_btn", true);
  await until(page, "the intro", (s) => s.label === "instrcutionpage");
  await waitGame(page, 900);
  await tap(page, "next_btn", true);
  await until(page, "the first area", (s) => s.label === "main");
  await page.waitForTimeout(2000);
  const areaCpu = await cpuShare(cdp, seconds);
  figure("still area, renderer CPU (share of a core)", areaCpu.toFixed(3));
  figure("blank page with an empty animation loop (share of a core)", blankCpu.toFixed(3));
  figure("still area / blank page", (areaCpu / blankCpu).toFixed(2));

  // Memory after walking the six areas, twice.
  const walk = async () => {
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
  };
  await walk();
  await page.waitForTimeout(2000);
  const first = await rendererMb(cdp);
  const art1 = (await page.evaluate(() => window.tarnwyk.stats())).artBytes;
  await walk();
  await page.waitForTimeout(2000);
  const second = await rendererMb(cdp);
  const art2 = (await page.evaluate(() => window.tarnwyk.stats())).artBytes;
  const pageCdp = await page.context().newCDPSession(page);
  const heap = await pageCdp.send("Runtime.getHeapUsage");
  const wasmMb = await page.evaluate(() => window.tarnwyk.memoryBytes() / 1048576);
  await pageCdp.send("HeapProfiler.collectGarbage");
  await page.waitForTimeout(1000);
  figure("after a garbage collection, MB", (await rendererMb(cdp)).toFixed(0));
  figure("JavaScript heap used / total, module memory, MB", `${(heap.usedSize / 1048576).toFixed(0)} / ${(heap.totalSize / 1048576).toFixed(0)}, ${wasmMb.toFixed(0)}`);
  figure("renderer memory after walking the six areas, MB", first.toFixed(0));
  figure("renderer memory after a second walk, MB", second.toFixed(0));
  figure("decoded art held after each walk, MB", `${(art1 / 1048576).toFixed(1)}, ${(art2 / 1048576).toFixed(1)}`);
  figure("a blank full-screen canvas page, MB", blankMb.toFixed(0));
  await browser.close();
  server.close();
}

main().then(
  () => process.exit(0),
  (e) => {
    console.error(e);
    process.exit(1);
  }
);
