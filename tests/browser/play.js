// The game in headless Chromium as a player plays it: real pointer events
// on the canvas, the page's own clock. Menu, Play, the intro, walk to f1,
// pick up an item, open a close-up; the state the module reports, and the
// canvas against the SDL build's screenshot of the same moment. Then the
// tab is left (it saves), and a second run on the same browser profile
// offers Continue, which returns to f1.
//   node play.js BUILT_PAGE_DIR NATIVE_TARNWYK
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const { spawnSync } = require("child_process");
const { serve, launch, chromiumPath, freshProfile, state, until, waitGame, tap, check, runChecks } = require("./harness");


// The same moment natively: the SDL renderer's screenshot after the same steps.
function nativeShot(exe, dir) {
  const shot = path.join(dir, "native.png");
  const script = [
    "wait 8000",
    "tap play_btn",
    "wait 900",
    "tap next_btn",
    "tap Right_btn",
    "expect label f1",
    "tap area/dor/sk",
    "wait 1000",
    "tap area/dor/m1",
    "wait 1500",
    "expect flag TopCount 1",
    `screenshot ${shot}`,
  ].join("\n");
  const run = spawnSync(exe, ["--headless", "--data-dir", dir, "--script", "-"], {
    input: script + "\n",
    encoding: "utf8",
  });
  if (run.status !== 0) throw new Error("the native run failed: " + run.stderr);
  return fs.readFileSync(shot).toString("base64");
}

// Share of pixels differing from the PNG by more than a quarter of the range
// on any channel, and the mean difference, worked out in the page.
function compareCanvas(page, png) {
  return page.evaluate(async (data) => {
    const img = new Image();
    img.src = "data:image/png;base64," + data;
    await img.decode();
    const stage = document.getElementById("stage");
    const c = document.createElement("canvas");
    c.width = stage.width;
    c.height = stage.height;
    const ctx = c.getContext("2d");
    ctx.drawImage(img, 0, 0, c.width, c.height);
    const want = ctx.getImageData(0, 0, c.width, c.height).data;
    const got = stage.getContext("2d").getImageData(0, 0, c.width, c.height).data;
    let off = 0, sum = 0;
    for (let i = 0; i < want.length; i += 4) {
      let most = 0;
      for (let k = 0; k < 3; ++k) {
        const d = Math.abs(want[i + k] - got[i + k]);
        sum += d;
        most = Math.max(most, d);
      }
      if (most > 64) ++off;
    }
    return { off: off / (want.length / 4), mean: sum / ((want.length / 4) * 3) };
  }, png);
}

async function main() {
  const [site, native] = process.argv.slice(2);
  if (!chromiumPath()) {
    console.log("SKIP: no chromium on PATH (scripts/install-deps installs it)");
    return 0;
  }
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "tarnwyk-play-"));
  const png = nativeShot(native, dir);
  const server = await serve(path.resolve(site), dir);
  const profile = freshProfile();
  const address = `${server.url}/index.html?services=unsupported`;

  // First run: a new player whose storage holds a damaged value.
  let browser = await launch(profile);
  let page = await browser.newPage();
  await page.goto(`${server.url}/blank`);
  await page.evaluate(() => localStorage.setItem("tarnwyk", '{"lastFrame": 5, "sco'));
  page.on("pageerror", (e) => check("no page error", false, e.message));
  await page.goto(address);
  let s = await until(page, "the menu", (s) => s.label === "playpage");
  const kept = await page.evaluate(() => [
    localStorage.getItem("tarnwyk"),
    localStorage.getItem("tarnwyk.corrupt"),
  ]);
  check(
    "a damaged saved game is kept aside and the game starts empty",
    kept[0] === null && kept[1] === '{"lastFrame": 5, "sco',
    JSON.stringify(kept)
  );
  const stats = await page.evaluate(() => window.tarnwyk.stats());
  check("the page reaches the menu", true);
  // The player is told over the menu; the first tap closes the notice.
  await waitGame(page, 300);
  await page.screenshot({ path: path.join(site, "..", "web-notice.png") });
  await tap(page, "play_btn", true);
  await waitGame(page, 300);
  s = await state(page);
  check("the notice of the kept save takes the first tap", s.label === "playpage", s.label);
  await tap(page, "play_btn", true);
  await until(page, "the intro", (s) => s.label === "instrcutionpage");
  await waitGame(page, 900); // Next is armed after 800 ms
  await tap(page, "next_btn");
  await until(page, "the first area", (s) => s.label === "main");
  // One pointer: while a finger rests on the sky a second one on the arrow
  // does nothing.
  const arrow = await page.evaluate(() => window.tarnwyk.locate("Right_btn"));
  const cdp = await page.context().newCDPSession(page);
  const finger = (id, x, y) => ({ id, x, y, radiusX: 1, radiusY: 1, force: 1 });
  const touch = (type, points) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points });
  await touch("touchStart", [finger(0, 480, 40)]);
  await touch("touchStart", [finger(0, 480, 40), finger(1, arrow[0], arrow[1])]);
  await touch("touchEnd", [finger(0, 480, 40)]);
  await touch("touchEnd", []);
  await waitGame(page, 300);
  s = await state(page);
  check("a second finger is ignored", s.label === "main", s.label);
  const audio = await page.evaluate(() => window.tarnwyk.audio());
  check("the music sounds through Web Audio after the first tap",
    audio.state !== "locked" && audio.voices >= 1, JSON.stringify(audio));
  await tap(page, "Right_btn");
  await until(page, "f1", (s) => s.label === "f1");
  await tap(page, "area/dor/sk", true);
  s = await until(page, "the pick-up", (s) => s.inventory.length === 1);
  check("the item is in the bar", s.inventory.length === 1, JSON.stringify(s.inventory));
  await waitGame(page, 1000); // input is blocked while it flies in
  await tap(page, "area/dor/m1");
  s = await until(page, "the close-up", (s) => s.zoomed === 1);
  await waitGame(page, 1500);
  s = await state(page);
  check("the close-up is open on f1", s.label === "f1" && s.zoomed === 1, JSON.stringify(s).slice(0, 200));
  const diff = await compareCanvas(page, png);
  check(
    "the canvas matches the SDL build's screenshot",
    diff.off < 0.03 && diff.mean < 8,
    `${(diff.off * 100).toFixed(2)}% of pixels differ, mean difference ${diff.mean.toFixed(2)}`
  );
  console.log(`     (${(diff.off * 100).toFixed(2)}% of pixels differ, mean ${diff.mean.toFixed(2)})`);
  await page.screenshot({ path: path.join(site, "..", "web-close-up.png") });

  // Frame cost on an area screen: back out of the close-up and let it run.
  await tap(page, "area/Down_btn");
  await until(page, "the area", (s) => s.zoomed === 0);
  const before = await page.evaluate(() => window.tarnwyk.stats());
  await page.waitForTimeout(3000);
  const after = await page.evaluate(() => window.tarnwyk.stats());
  const frames = after.frames - before.frames, draws = after.draws - before.draws;
  const ms = after.stepMs - before.stepMs + (after.drawMs - before.drawMs);
  console.log(
    `     figures: first frame ${stats.firstFrameMs.toFixed(0)} ms, first with all its art ` +
      `${stats.firstWholeFrameMs.toFixed(0)} ms, menu at ${stats.menuMs.toFixed(0)} ms; ` +
      `area screen: ${frames} frames, ${draws} drawn, ${(ms / Math.max(1, frames)).toFixed(2)} ms of script per frame, ` +
      `${((after.drawMs - before.drawMs) / Math.max(1, draws)).toFixed(2)} ms per drawn frame`
  );

  // The whole cost of a frame there when every frame must be drawn.
  const drawMs = await page.evaluate(() => {
    const times = [];
    for (let i = 0; i < 60; ++i) times.push(window.tarnwyk.timeDraw());
    times.sort((a, b) => a - b);
    return times[30];
  });
  console.log(`     figures: drawing an area frame anew takes ${drawMs.toFixed(2)} ms (median of 60)`);

  // Leaving the page saves the game: going on to another page of the same
  // origin, whose storage is the game's.
  await page.goto(`${server.url}/blank`);
  const stored = await page.evaluate(() => localStorage.getItem("tarnwyk"));
  let saved = null;
  try {
    saved = JSON.parse(stored);
  } catch (e) {}
  check("leaving the page saved the game", saved && saved.lastFrame === 5, String(stored).slice(0, 200));
  await browser.close();

  // Second run on the same profile: Continue goes back to f1.
  browser = await launch(profile);
  page = await browser.newPage();
  await page.goto(address);
  await until(page, "the menu", (s) => s.label === "playpage");
  await tap(page, "loadbtn");
  s = await until(page, "the stored area", (s) => s.label !== "playpage", 10000).catch((e) => ({ label: e.message }));
  check("Continue returns to f1", s.label === "f1", s.label);
  check("the item is still in the bar", s.inventory && s.inventory.length === 1, JSON.stringify(s.inventory));
  // The keyboard: the first arrow brings the cursor up, the arrows walk it
  // to the arrow on the left, Enter takes it.
  await page.keyboard.press("ArrowDown");
  s = await until(page, "the cursor", (s) => s.cursor, 5000).catch((e) => ({ cursor: null }));
  check("an arrow key brings up the cursor", !!s.cursor, JSON.stringify(s.cursor));
  for (let i = 0; i < 12 && s.cursor !== "Left_btn"; ++i) {
    await page.keyboard.press("ArrowLeft");
    s = await state(page);
  }
  check("the arrow keys walk the cursor to the left arrow", s.cursor === "Left_btn", JSON.stringify(s.cursor));
  await page.keyboard.press("Enter");
  s = await until(page, "main", (s) => s.label === "main", 5000).catch((e) => ({ label: e.message }));
  check("Enter taps where the cursor is", s.label === "main", s.label);
  await browser.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
  fs.rmSync(dir, { recursive: true, force: true });
}

runChecks(main);
