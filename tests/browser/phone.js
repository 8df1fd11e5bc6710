// The page as a phone keeps it, in headless Chromium on a 19.5:9 phone
// (844 x 390 at 3x), each part on a browser context of its own and all of
// them side by side:
// - installed: the service worker holds every file of the game; with the
//   browser offline and the server gone the page loads again and plays
//   from the menu into an area, where the game's network popup follows the
//   browser's offline and online events;
//   a new version on the server is taken on the visit after it is found;
// - upright: held upright for 10 s the game is in the background (the
//   clock stands, the music stops, the game is saved), and plays on after;
// - shape: the stage letterboxed in the deep shade, or stretched with
//   ?stretch=1; no Quit button; the privacy link opens a tab;
// - the loading screen on a slow connection (1.6 Mbit/s) and its bar.
// Screenshots go beside the build (BUILT_PAGE_DIR/..) to be looked at.
//   node phone.js BUILT_PAGE_DIR
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const { serve, launchBrowser, chromiumPath, PHONE, state, until, waitGame, tap, intoArea, check, runChecks } = require("./harness");


let shots = ".";
const shot = (page, name) => page.screenshot({ path: path.join(shots, name) });


// The page's files in the service worker's cache, and the list it keeps.
const cached = (page) =>
  page.evaluate(async () => {
    const reg = await navigator.serviceWorker.ready;
    const want = Object.keys((await (await fetch("files.json")).json()).files);
    const names = await caches.keys();
    const got = new Set();
    for (const n of names)
      for (const req of await (await caches.open(n)).keys()) got.add(new URL(req.url).pathname.slice(1));
    return { active: !!reg.active, caches: names, missing: want.filter((f) => !got.has(f)), files: want.length };
  });

async function installed(browser, site) {
  // A copy of the site, so a new version can be put on the server.
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "tarnwyk-site-"));
  fs.cpSync(site, dir, { recursive: true });
  let server = await serve(dir, dir);
  const port = Number(new URL(server.url).port);
  const context = await browser.newContext(PHONE);
  let page = await context.newPage();
  await page.goto(`${server.url}/index.html?services=unsupported`);
  await until(page, "the menu", (s) => s.label === "playpage", 60000);
  const c = await cached(page);
  check("the service worker is installed and keeps every file of the game",
    c.active && c.files > 10 && c.missing.length === 0, JSON.stringify(c).slice(0, 300));
  await page.close();

  // Offline as a phone is: the browser says so (navigator.onLine false, an
  // offline event) and nothing answers at the page's address any more.
  server.close();
  await context.setOffline(true);
  page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  await page.goto(`${server.url}/index.html?services=unsupported`);
  const net = (s) => `hasWifi ${s.fields && s.fields.hasWifi}, monVal ${s.flags && s.flags.monVal}`;
  const clock = (s) => s.fields.timerunss;
  try {
    let s = await intoArea(page);
    check("offline after the first visit, the page plays from the menu into an area", s.label === "main" && !errors.length, errors.join("; "));
    // In play the game's network popup comes 2 s after the loss; it holds
    // the clock and takes the taps until the network is back.
    await waitGame(page, 2500);
    const lost = await state(page);
    await shot(page, "web-phone-offline.png");
    await tap(page, "Right_btn", true);
    await waitGame(page, 1500);
    s = await state(page);
    check("offline, the game's network watch sees it: the popup holds the clock and the taps",
      lost.fields.hasWifi === false && lost.flags.monVal === true && s.label === "main" && clock(s) === clock(lost),
      `${net(lost)}; then ${s.label}, clock ${clock(lost)} -> ${clock(s)}`);
    // Back online (the online event): the popup goes and play goes on.
    await context.setOffline(false);
    await waitGame(page, 300);
    const back = await state(page);
    await tap(page, "Right_btn", true);
    s = await until(page, "f1", (s) => s.label === "f1").catch((e) => ({ label: e.message }));
    check("back online, the popup goes and the page plays on",
      back.fields.hasWifi === true && !back.flags.monVal && s.label === "f1", `${net(back)}; then ${s.label}`);
    // Offline again in play (the offline event): the popup comes back.
    await context.setOffline(true);
    await waitGame(page, 2500);
    const again = await state(page);
    await waitGame(page, 1500);
    s = await state(page);
    check("offline again in play, the popup comes back and holds the clock",
      again.fields.hasWifi === false && again.flags.monVal === true && clock(s) === clock(again),
      `${net(again)}; clock ${clock(again)} -> ${clock(s)}`);
  } catch (e) {
    check("offline after the first visit, the page plays from the menu into an area", false, e.message);
  }
  await page.close();
  await context.setOffline(false);

  // A new version on the server: the visit that finds it still plays the
  // one kept, and the next visit plays the new one.
  const sw = path.join(dir, "sw.js");
  fs.writeFileSync(sw, fs.readFileSync(sw, "utf8").replace(/const VERSION = "[^"]*"/, 'const VERSION = "next"'));
  for (const f of ["index.html", "index.html.gz", "sw.js.gz"]) fs.rmSync(path.join(dir, f), { force: true });
  fs.writeFileSync(path.join(dir, "index.html"),
    fs.readFileSync(path.join(site, "index.html"), "utf8").replace("<title>tarnwyk</title>", "<title>tarnwyk next</title>"));
  server = await serve(dir, dir, port);
  page = await context.newPage();
  await page.goto(`${server.url}/index.html?services=unsupported`);
  const during = await page.title();
  // Waits for the new worker to be installed and waiting.
  const waiting = await page.evaluate(async () => {
    const reg = await navigator.serviceWorker.getRegistration();
    await reg.update();
    for (let i = 0; i < 200 && !reg.waiting; ++i) await new Promise((r) => setTimeout(r, 50));
    return !!reg.waiting;
  });
  await page.close();
  // The waiting worker takes over once no page of the old one is open.
  await new Promise((r) => setTimeout(r, 1000));
  page = await context.newPage();
  await page.goto(`${server.url}/index.html?services=unsupported`);
  const after = await page.title();
  check("a new version is fetched on one visit and played on the next",
    during === "tarnwyk" && waiting && after === "tarnwyk next", `titles "${during}", "${after}", waiting ${waiting}`);
  await context.close();
  server.close();
  fs.rmSync(dir, { recursive: true, force: true });
}

async function upright(browser, url) {
  const context = await browser.newContext(PHONE);
  const page = await context.newPage();
  await page.goto(`${url}/index.html?services=unsupported`);
  await intoArea(page);
  await tap(page, "Right_btn", true); // the music starts with the first tap
  await until(page, "f1", (s) => s.label === "f1");
  await waitGame(page, 2200);
  await shot(page, "web-phone-area.png");
  const before = await state(page);
  await page.setViewportSize({ width: 390, height: 844 });
  await page.waitForTimeout(500);
  await shot(page, "web-phone-upright.png");
  const notice = await page.evaluate(() => getComputedStyle(document.getElementById("turn")).display);
  const audio = await page.evaluate(() => window.tarnwyk.audio());
  const saved = await page.evaluate(() => JSON.parse(localStorage.getItem("tarnwyk") || "{}"));
  await page.waitForTimeout(10000);
  const during = await state(page);
  const clock = (s) => `${s.fields.min}:${s.fields.sec} (${s.fields.timerunss} s)`;
  check("upright, the notice shows", notice === "flex", notice);
  check("held upright for 10 s, the clock stands", clock(during) === clock(before) && before.fields.timerunss > 0,
    `${clock(before)} before, ${clock(during)} after`);
  check("upright, the music stops", audio.voices === 0 && audio.state === "suspended", JSON.stringify(audio));
  check("upright, the game is saved", saved.lastFrame === 5, JSON.stringify(saved).slice(0, 100));
  await page.setViewportSize(PHONE.viewport);
  await waitGame(page, 2500);
  const after = await state(page);
  check("turned back, the clock goes on", after.fields.timerunss > during.fields.timerunss, clock(after));
  await context.close();
}

// The canvas's box and the colour of the bar beside it.
const shape = (page) =>
  page.evaluate(() => {
    const r = document.getElementById("stage").getBoundingClientRect();
    return { x: r.x, y: r.y, w: r.width, h: r.height, bar: getComputedStyle(document.body).backgroundColor };
  });

async function shapes(browser, url) {
  const context = await browser.newContext(PHONE);
  const page = await context.newPage();
  await page.goto(`${url}/index.html?services=unsupported`);
  await until(page, "the menu", (s) => s.label === "playpage", 60000);
  await waitGame(page, 2500); // the menu's first background has faded in
  await shot(page, "web-phone-menu.png");
  const box = await shape(page);
  check("on a 19.5:9 phone the stage keeps its shape, with bars in the deep shade",
    Math.abs(box.w / box.h - 1.5) < 0.01 && box.h === 390 && Math.abs(box.x - (844 - box.w) / 2) < 1 && box.bar === "rgb(31, 58, 51)",
    JSON.stringify(box));
  // Where Quit would be nothing takes a tap (the arrow, not the hand);
  // over Play the hand shows.
  const cursorAt = async (clip) => {
    const p = await page.evaluate((c) => window.tarnwyk.locate(c), clip);
    await page.mouse.move(box.x + (p[0] * box.w) / 960, box.y + (p[1] * box.h) / 640);
    await page.waitForTimeout(200);
    return page.evaluate(() => document.getElementById("stage").style.cursor);
  };
  const quit = await cursorAt("exit/okBtn"), play = await cursorAt("play_btn");
  check("the page has no Quit button", quit === "default" && play === "pointer", `${quit} over Quit, ${play} over Play`);
  // The privacy link opens a tab of its own (its address reaches nothing
  // in a test build: the tab shows the browser's error page).
  const tab = context.waitForEvent("page", { timeout: 5000 }).catch(() => null);
  await tap(page, "privacy", true);
  check("the privacy link opens a new tab", (await tab) !== null, "no tab opened");
  await page.goto(`${url}/index.html?services=unsupported&stretch=1`);
  await until(page, "the menu", (s) => s.label === "playpage", 60000);
  const full = await shape(page);
  check("with ?stretch=1 the stage fills the screen", full.w === 844 && full.h === 390, JSON.stringify(full));
  await context.close();
}

async function slow(browser, url) {
  const context = await browser.newContext(PHONE);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send("Network.enable");
  // 1.6 Mbit/s down, as a slow phone connection.
  await cdp.send("Network.emulateNetworkConditions", {
    offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8,
  });
  await page.goto(`${url}/index.html?services=unsupported&nosw=1`, { waitUntil: "commit" });
  const width = () => page.evaluate(() => {
    const fill = document.querySelector("#loading .fill");
    return fill ? parseFloat(fill.style.width) || 0 : null;
  });
  // The bar on its way: a screenshot, then the bar again a moment later.
  await page.waitForFunction(() => {
    const fill = document.querySelector("#loading .fill");
    return fill && parseFloat(fill.style.width) > 5;
  }, null, { timeout: 20000, polling: 50 });
  const early = await width();
  await shot(page, "web-phone-loading.png");
  await page.waitForTimeout(400);
  const later = await width();
  check("on a slow connection the loading bar shows the bytes coming", early > 0 && early < 100 && (later === null || later > early),
    `${early}% then ${later}%`);
  await context.close();
}

async function main() {
  const [site] = process.argv.slice(2);
  if (!chromiumPath()) {
    console.log("SKIP: no chromium on PATH (scripts/install-deps installs it)");
    return 0;
  }
  shots = path.resolve(site, "..");
  const server = await serve(path.resolve(site), path.resolve(site));
  const browser = await launchBrowser();
  const part = (name, f) => f().catch((e) => check(name, false, e.message));
  await Promise.all([
    part("installed", () => installed(browser, path.resolve(site))),
    part("upright", () => upright(browser, server.url)),
    part("shape", () => shapes(browser, server.url)),
    part("slow", () => slow(browser, server.url)),
  ]);
  await browser.close();
  server.close();
}

runChecks(main);
