// Shared by the browser tests: a static server for the built page (and the
// scenarios under /scenarios/), and headless Chromium on a fresh profile.
"use strict";
const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const { execFileSync } = require("child_process");

const TYPES = {
  ".html": "text/html",
  ".js": "text/javascript",
  ".css": "text/css",
  ".json": "application/json",
  ".wasm": "application/wasm",
  ".ttf": "font/ttf",
  ".png": "image/png",
  ".svg": "image/svg+xml",
  ".webmanifest": "application/manifest+json",
  ".scn": "text/plain",
};

// Serves `root`, and `/scenarios/NAME` from the first of the `scenarios`
// folders that has NAME, on 127.0.0.1 (on `port`, or any free one);
// resolves to { url, close }. A file
// with a NAME.gz beside it goes compressed to a client that takes gzip, as
// scripts/serve-web sends it.
function serve(root, scenarios, port = 0) {
  const dirs = [].concat(scenarios);
  const scenario = (name) =>
    dirs.map((d) => path.join(d, name)).find((f) => fs.existsSync(f)) || path.join(dirs[0], name);
  const server = http.createServer((req, res) => {
    const p = decodeURIComponent(new URL(req.url, "http://x").pathname);
    // An empty page of the same origin, to look at its storage.
    if (p === "/blank") {
      res.writeHead(200, { "Content-Type": "text/html" }).end("<!doctype html>");
      return;
    }
    const inScenarios = p.startsWith("/scenarios/");
    const file = inScenarios
      ? scenario(path.basename(p))
      : path.join(root, path.normalize(p === "/" ? "/index.html" : p));
    if (!inScenarios && !file.startsWith(root)) {
      res.writeHead(403).end();
      return;
    }
    const headers = { "Content-Type": TYPES[path.extname(file)] || "application/octet-stream" };
    let send = file;
    if (/\bgzip\b/.test(req.headers["accept-encoding"] || "") && fs.existsSync(file + ".gz")) {
      send = file + ".gz";
      headers["Content-Encoding"] = "gzip";
      headers["Vary"] = "Accept-Encoding";
    }
    fs.readFile(send, (err, data) => {
      if (err) {
        res.writeHead(404).end();
        return;
      }
      res.writeHead(200, headers);
      res.end(data);
    });
  });
  return new Promise((resolve) =>
    server.listen(port, "127.0.0.1", () =>
      resolve({
        url: `http://127.0.0.1:${server.address().port}`,
        // Gone at once, open connections too: the page is offline.
        close: () => (server.close(), server.closeAllConnections()),
      })
    )
  );
}

// The first of `names` on PATH, or null.
function onPath(names) {
  for (const name of names) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`]).toString().trim();
    } catch (e) {}
  }
  return null;
}
const chromiumPath = () => onPath(["chromium", "chromium-browser"]);
const firefoxPath = () => onPath(["firefox-esr", "firefox"]);

const ARGS = [
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
  "--autoplay-policy=no-user-gesture-required",
];
function args() {
  return process.getuid && process.getuid() === 0 ? ARGS.concat("--no-sandbox") : ARGS;
}

// A phone held sideways, 19.5:9 (844 x 390 at 3 device pixels a pixel).
const PHONE = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// A browser on a profile of its own (kept across launch() calls with the
// same `profile`, so a second run sees the first run's localStorage).
async function launch(profile) {
  const { chromium } = require("playwright-core");
  return chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(),
    headless: true,
    args: args(),
    viewport: { width: 960, height: 640 },
    deviceScaleFactor: 1,
    hasTouch: true,
  });
}

// A browser whose contexts (each with storage and service workers of its
// own) the caller opens, for pages of several shapes.
async function launchBrowser() {
  const { chromium } = require("playwright-core");
  return chromium.launch({ executablePath: chromiumPath(), headless: true, args: args() });
}

// Headless Firefox through WebDriver BiDi (puppeteer-core), on a profile
// of its own, and a page on the phone's screen.
async function launchFirefox() {
  const puppeteer = require("puppeteer-core");
  return puppeteer.launch({ browser: "firefox", executablePath: firefoxPath(), headless: true });
}
async function firefoxPhonePage(browser) {
  const page = await browser.newPage();
  await page.setViewport({ width: PHONE.viewport.width, height: PHONE.viewport.height,
    deviceScaleFactor: PHONE.deviceScaleFactor, isMobile: true, hasTouch: true });
  return page;
}

function freshProfile() {
  return fs.mkdtempSync(path.join(os.tmpdir(), "tarnwyk-chromium-"));
}

// --- playing the page as a player ----------------------------------------
// These take a page of playwright-core (Chromium) or of puppeteer-core
// (Firefox): they use only what both have.

const pause = (ms) => new Promise((r) => setTimeout(r, ms));

// What the driver's dump shows ({} while the page is still loading).
const state = (page) =>
  page.evaluate(() => (window.tarnwyk ? JSON.parse(window.tarnwyk.dump()) : {}));

async function until(page, what, test, ms = 20000) {
  const end = Date.now() + ms;
  for (;;) {
    const s = await state(page);
    if (test(s)) return s;
    if (Date.now() > end) throw new Error(`waited for ${what}; the game shows ${JSON.stringify(s).slice(0, 300)}`);
    await pause(50);
  }
}

// Waits `ms` of the game's own time (its frames), which on a loaded
// machine may pass more slowly than the wall clock.
async function waitGame(page, ms) {
  const frames = () => page.evaluate(() => window.tarnwyk.stats().frames);
  const until = (await frames()) + Math.ceil(ms / (1000 / 30));
  while ((await frames()) < until) await pause(30);
}

// A real click (pointer down, up) where a tap on the clip lands, or a
// finger's tap with `touch`.
async function tap(page, clipPath, touch = false) {
  const p = await page.evaluate((c) => window.tarnwyk.locate(c), clipPath);
  if (!p) throw new Error(`nothing to tap at ${clipPath}`);
  const box = await page.evaluate(() => {
    const r = document.getElementById("stage").getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height };
  });
  const x = box.x + (p[0] * box.width) / 960, y = box.y + (p[1] * box.height) / 640;
  if (touch) await page.touchscreen.tap(x, y);
  else await page.mouse.click(x, y);
}

// A test's checks: each prints ok or FAIL as it goes; the tally ends the run.
const checks = { passes: 0, failures: [] };
function check(what, ok, detail) {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}${ok ? "" : ": " + detail}`);
  if (ok) ++checks.passes;
  else checks.failures.push(what);
}

// Runs a test's main() and exits 0 only when every check held.
function runChecks(main) {
  main().then(
    () => {
      console.log(`${checks.passes} passed, ${checks.failures.length} failed`);
      process.exit(checks.failures.length ? 1 : 0);
    },
    (e) => {
      console.error("FAIL", e.message);
      process.exit(1);
    }
  );
}

// From the menu through the intro into the first area, by touch; the
// first area's state.
async function intoArea(page) {
  await until(page, "the menu", (s) => s.label === "playpage", 60000);
  await tap(page, "play_btn", true);
  await until(page, "the intro", (s) => s.label === "instrcutionpage");
  await waitGame(page, 900); // Next is armed after 800 ms
  await tap(page, "next_btn", true);
  return until(page, "the first area", (s) => s.label === "main");
}

module.exports = {
  serve, launch, launchBrowser, chromiumPath, firefoxPath, launchFirefox, firefoxPhonePage, freshProfile, PHONE, pause, state, until, waitGame, tap,
  intoArea, check, runChecks,
};

