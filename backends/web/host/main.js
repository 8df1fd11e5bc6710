// The page: shows its loading screen, loads the module, the content and
// the first screen's art, then plays the game on the canvas, or with ?script=ADDRESS runs a driver script on the simulated
// clock and reports PASS or FAIL line N: ... in the title and #result.
import { loadModule } from "./module.js";
import { Art } from "./art.js";
import { drawFrame, Painter } from "./draw.js";
import { Sound } from "./audio.js";

const STAGE_W = 960, STAGE_H = 640;
const FRAME_MS = 1000 / 30;
const MOST_CATCH_UP = 4; // frames run at once after a stall
const MENU_SCREEN = 2; // the root's frame of the menu
const HOLD_MS = 1000; // the longest a tap waits for the pictures under it

const params = new URLSearchParams(location.search);
const canvas = document.getElementById("stage");
const ctx = canvas.getContext("2d");
const result = document.getElementById("result");

// The saved game and the rating prompt's record live in localStorage; a
// browser that refuses storage plays on without saving.
const storage = {
  get(key) {
    try {
      return localStorage.getItem(key);
    } catch (e) {
      return null;
    }
  },
  set(key, value) {
    try {
      localStorage.setItem(key, value);
      return true;
    } catch (e) {
      return false;
    }
  },
  remove(key) {
    try {
      localStorage.removeItem(key);
    } catch (e) {}
  },
};

const output = [];
function say(line) {
  output.push(line);
  result.textContent = output.join("\n");
}

// Files fetched with what came of them counted for the loading bar; the
// sizes are those files.json gives (as stored, before any compression the
// server adds and the browser takes off).
const loading = document.getElementById("loading");
const progress = { total: 0, done: 0 };
function showProgress() {
  const share = progress.total ? Math.min(1, progress.done / progress.total) : 0;
  loading.querySelector(".fill").style.width = (100 * share).toFixed(1) + "%";
}
async function fetchCounted(file, counted) {
  const response = await fetch(file);
  if (!response.ok) throw new Error(`cannot read ${file} (${response.status})`);
  if (!counted || !response.body) return new Uint8Array(await response.arrayBuffer());
  const parts = [];
  let size = 0;
  for (const reader = response.body.getReader(); ; ) {
    const { done, value } = await reader.read();
    if (done) break;
    parts.push(value);
    size += value.length;
    progress.done += value.length;
    showProgress();
  }
  const all = new Uint8Array(size);
  let at = 0;
  for (const p of parts) all.set(p, at), (at += p.length);
  return all;
}
const fetchJson = async (file, counted) => JSON.parse(new TextDecoder().decode(await fetchCounted(file, counted)));

const art = new Art((file) => fetchJson(file, false));
let module = null;
let sound = null;
let painter = null;
// Milliseconds since the page was opened, and the script time of frames.
const stats = {
  loadingShownMs: null, firstFrameMs: null, firstWholeFrameMs: null, menuMs: null,
  frames: 0, draws: 0, stepMs: 0, drawMs: 0, skippedSteps: 0,
};
const shots = {};

// The stage keeps its shape, with bars of the deep shade beside or below
// it, unless ?stretch=1 stretches it over the whole window as the window
// build does. Answers canvas pixels per stage unit on each axis.
const stretch = params.get("stretch") === "1";
function fitCanvas() {
  const dpr = window.devicePixelRatio || 1;
  const vw = window.innerWidth, vh = window.innerHeight;
  let cw = vw, ch = vh;
  if (!stretch) {
    const s = Math.min(vw / STAGE_W, vh / STAGE_H);
    cw = STAGE_W * s;
    ch = STAGE_H * s;
  }
  const w = Math.max(1, Math.round(cw * dpr));
  const h = Math.max(1, Math.round(ch * dpr));
  if (canvas.width !== w || canvas.height !== h) {
    canvas.width = w;
    canvas.height = h;
    canvas.style.width = w / dpr + "px";
    canvas.style.height = h / dpr + "px";
    if (painter) painter.reset();
  }
  const sx = w / STAGE_W, sy = h / STAGE_H;
  art.setScale(Math.max(sx, sy));
  return [sx, sy];
}

// Draws the frame now; answers whether every picture was in it.
function draw() {
  const [sx, sy] = fitCanvas();
  const list = module.render();
  if (!painter) {
    drawFrame(ctx, list, art, sx, sy);
    return true;
  }
  const whole = painter.paint(list, sx, sy);
  art.endFrame();
  return whole;
}

// Waits until every picture of the frame now is made (or `ms` passed).
async function artOfFrame(ms) {
  const end = performance.now() + ms;
  for (;;) {
    const [sx, sy] = fitCanvas();
    art.missing = false;
    drawFrame(ctx, module.render(), art, sx, sy);
    if (!art.missing || performance.now() > end) return;
    await new Promise((r) => setTimeout(r, 15));
  }
}

const servicesNamed = { fills: 0, fails: 1, unsupported: 2 };

async function boot() {
  stats.loadingShownMs = performance.now();
  const host = {
    err: (line) => {
      console.warn(line);
      if (params.has("script") || params.has("scripts")) say(line);
    },
    out: (line) => say(line),
    storage,
    art,
    sound: { play: (n, l) => sound && sound.play(n, l), stopAll: () => sound && sound.stopAll() },
    openUrl: (url) => openPage(url),
    keepAwake: (on) => {
      if (on && navigator.wakeLock) navigator.wakeLock.request("screen").catch(() => {});
    },
    screenshot: (file) => {
      const [sx, sy] = fitCanvas();
      drawFrame(ctx, module.render(), art, sx, sy);
      shots[file] = canvas.toDataURL("image/png");
    },
  };
  // What the first screen needs, counted on the loading bar: the module,
  // the layouts, the fonts and the start-up screen's art.
  const site = await fetchJson("files.json", false);
  const first = ["tarnwyk.wasm", "content.json", "fonts/DejaVuSans.ttf", "fonts/DejaVuSans-Bold.ttf", "art-0.json"];
  progress.total = first.reduce((sum, f) => sum + (site.files[f] || 0), 0);
  const [wasm, content, regular, bold, startArt] = await Promise.all([
    fetchCounted("tarnwyk.wasm", true),
    fetchJson("content.json", true),
    fetchCounted("fonts/DejaVuSans.ttf", true),
    fetchCounted("fonts/DejaVuSans-Bold.ttf", true),
    // The start-up screen's pack, counted, handed to the art below.
    fetchJson("art-0.json", true),
  ]);
  for (const [data, weight] of [[regular, "normal"], [bold, "bold"]]) {
    const face = new FontFace("DejaVu Sans", data, { weight });
    document.fonts.add(await face.load());
  }
  const compiled = await WebAssembly.compile(wasm);
  module = await loadModule(compiled, host);
  stats.fetchedMs = performance.now();
  sound = new Sound(compiled);
  for (const [name, text] of Object.entries(content.layout)) module.addLayout(name, text);
  art.register(content.art, content.packs, module);
  art.addPack(0, startArt);
  const fault = module.load();
  stats.loadedMs = performance.now();
  if (fault) throw new Error(fault);

  window.tarnwyk = {
    dump: () => module.dump(),
    locate: (path) => module.locate(path),
    // What Web Audio is sounding: the context's state and the voices.
    audio: () => ({
      state: sound.context ? sound.context.state : "locked",
      voices: sound.voices.size,
    }),
    memoryBytes: () => module.x.memory.buffer.byteLength,
    stats: () => ({
      ...stats, artBytes: art.bytes, artParses: art.parses, layers: painter ? painter.layersBuilt : 0,
      rasterWorker: !!(art.rasteriser && art.rasteriser.worker),
    }),
    // Milliseconds to build and draw the frame now, for the figures.
    timeDraw: () => {
      const t = performance.now();
      const [sx, sy] = fitCanvas();
      drawFrame(ctx, module.render(), art, sx, sy);
      return performance.now() - t;
    },
    shots,
  };
  if (params.has("script") || params.has("scripts")) {
    // A script waits for all of the art, so hit-tests answer as natively.
    loading.remove();
    art.sync = true;
    await art.decodeAll();
    if (params.has("scripts")) return runScripts(params.get("scripts").split(","));
    return runScript(params.get("script"));
  }
  play();
}

// Outside pages open in a new tab (the module asks only from a tap); a
// build that sets no address for the page says so for a few seconds.
function openPage(url) {
  stats.pagesOpened = (stats.pagesOpened || 0) + 1;
  if (url) return window.open(url, "_blank", "noopener");
  const notice = document.getElementById("notice");
  notice.textContent = "No address is set for this page in this build.";
  notice.classList.add("shown");
  clearTimeout(openPage.timer);
  openPage.timer = setTimeout(() => notice.classList.remove("shown"), 4000);
}

// --- playing -------------------------------------------------------------

function play() {
  const services = servicesNamed[params.get("services")] ?? 0;
  module.start(services);
  painter = new Painter(ctx, art);
  let next = performance.now();
  let mustDraw = true;
  let menuSeen = false;
  let screen = 0;

  const toStage = (e) => {
    const r = canvas.getBoundingClientRect();
    return [((e.clientX - r.left) * STAGE_W) / r.width, ((e.clientY - r.top) * STAGE_H) / r.height];
  };
  // On a still screen the page sleeps until the next timer is due, as the
  // window does; input and new pictures wake it.
  let sleeping = null;
  let running = false;
  const wake = () => {
    if (sleeping !== null) clearTimeout(sleeping), (sleeping = null);
    if (!running && !away) (running = true), requestAnimationFrame(frame);
  };
  const sleep = (ms) => {
    sleeping = setTimeout(() => {
      sleeping = null;
      wake();
    }, ms);
  };
  // While the screen shown still lacks pictures, taps and keys wait for
  // them, in the order they came, for at most HOLD_MS: a picture not yet
  // made cannot be hit-tested, and the keys' cursor walks only what a tap
  // would hit.
  let whole = false, heldSince = 0;
  const held = [];
  const hold = (send) => {
    if (!held.length) heldSince = performance.now();
    held.push(send);
  };
  const input = (kind, x, y) => {
    if (!whole && (held.length || kind === 0)) hold(() => module.pointer(kind, x, y));
    else module.pointer(kind, x, y);
  };
  const keyInput = (send) => (!whole || held.length ? hold(send) : send());
  const letInput = () => {
    if (!held.length || (!whole && performance.now() - heldSince < HOLD_MS)) return;
    for (const send of held.splice(0)) send();
  };
  // One pointer: a second finger while the first is down is ignored.
  let pointer = null;
  canvas.addEventListener("pointerdown", (e) => {
    e.preventDefault();
    wake();
    sound.unlock();
    if (pointer !== null || e.button > 0) return;
    pointer = e.pointerId;
    canvas.setPointerCapture(e.pointerId);
    input(0, ...toStage(e));
  });
  canvas.addEventListener("pointermove", (e) => {
    wake();
    if (pointer === e.pointerId || (pointer === null && e.pointerType === "mouse"))
      input(1, ...toStage(e));
  });
  const release = (e) => {
    if (pointer !== e.pointerId) return;
    wake();
    pointer = null;
    input(2, ...toStage(e));
  };
  canvas.addEventListener("pointerup", release);
  canvas.addEventListener("pointercancel", release);
  canvas.addEventListener("contextmenu", (e) => e.preventDefault());

  // The keys of keyboard play, by the names the game's cursor takes; the
  // page must not scroll or go back with them.
  const cursorKeys = {
    ArrowUp: "up", ArrowDown: "down", ArrowLeft: "left", ArrowRight: "right",
    Enter: "enter", " ": "space", Backspace: "backspace",
  };
  window.addEventListener("keydown", (e) => {
    sound.unlock();
    if (cursorKeys[e.key]) e.preventDefault();
    wake();
    if (e.repeat) return;
    const name = e.key === "Escape" || e.key === "GoBack" ? "back" : cursorKeys[e.key] || e.key;
    keyInput(() => module.key(name));
  });
  // Enter and Space are a finger: down with the key, up with it.
  window.addEventListener("keyup", (e) => {
    if (e.key !== "Enter" && e.key !== " ") return;
    keyInput(() => module.keyUp());
    wake();
  });
  // The game is in the background while the tab is hidden and while a phone
  // is held upright behind the turn-your-device notice: it saves, its
  // clocks stand and its music stops, and no frame runs.
  const upright = window.matchMedia("(orientation: portrait) and (pointer: coarse)");
  const background = () => document.hidden || upright.matches;
  let away = false;
  const setActive = (on) => {
    away = !on;
    module.active(on);
    if (sound.context) on ? sound.context.resume() : sound.context.suspend();
    mustDraw = true;
    next = performance.now();
    if (on) wake();
  };
  const onChange = () => setActive(!background());
  document.addEventListener("visibilitychange", onChange);
  upright.addEventListener("change", onChange);
  window.addEventListener("pagehide", () => setActive(false));
  window.addEventListener("pageshow", onChange);
  module.network(navigator.onLine);
  window.addEventListener("online", () => (module.network(true), wake()));
  window.addEventListener("offline", () => (module.network(false), wake()));
  window.addEventListener("resize", () => ((mustDraw = true), wake()));
  // A frame drawn without some of its pictures is drawn again as they come.
  let moreArt = false;
  art.onReady = () => ((moreArt = true), wake());
  let still = false; // the last frame found nothing moving

  function frame(now) {
    running = false;
    if (away || background()) {
      if (!away) onChange();
      return;
    }
    // After a still spell every frame slept through is run (they change
    // nothing but the clocks); after a stall only a few.
    const most = still ? 30 * 60 : MOST_CATCH_UP;
    let n = 0;
    while (now >= next && n < most) {
      next += FRAME_MS;
      ++n;
    }
    if (now >= next) next = now + FRAME_MS; // fell behind: do not race to catch up
    if (n === 0) return wake();
    if (moreArt) mustDraw = true;
    moreArt = false;
    const t0 = performance.now();
    const changed = module.step(n);
    const t1 = performance.now();
    stats.frames += n;
    // Frames of the start-up screen run late, two or more at once.
    if (!menuSeen && !still) stats.splashLate = (stats.splashLate || 0) + n - 1;
    stats.stepMs += t1 - t0;
    if (changed || mustDraw) {
      whole = draw();
      mustDraw = false;
      stats.draws += 1;
      stats.drawMs += performance.now() - t1;
      if (stats.firstFrameMs === null) stats.firstFrameMs = performance.now();
      if (stats.firstWholeFrameMs === null && whole) stats.firstWholeFrameMs = performance.now();
    }
    letInput();
    const shown = module.screen();
    if (shown !== screen) {
      screen = shown;
      // The screens next to this one are made while it is looked at.
      for (const other of [shown + 1, shown - 1]) for (const id of module.screenArts(other)) art.ahead(id);
      if (!menuSeen && shown === MENU_SCREEN) {
        menuSeen = true;
        stats.menuMs = performance.now();
        stats.menuFrames = stats.frames;
        keepOffline();
      }
    }
    const cursor = module.hand() ? "pointer" : "default";
    if (canvas.style.cursor !== cursor) canvas.style.cursor = cursor;
    const due = module.idleMs();
    still = due !== -2 && !mustDraw && !held.length;
    if (still) sleep(due < 0 ? 1000 : Math.min(1000, Math.max(0, due - FRAME_MS / 2)));
    else wake();
  }
  // The first frame waits (on the loading screen) for its own pictures, so
  // the start-up screen plays whole from its first frame.
  artOfFrame(3000).then(() => {
    loading.remove();
    next = performance.now();
    wake();
    art.loadPacksInOrder(1);
  });
}

// Once the menu shows, the service worker keeps every file for next time
// (?nosw=1 leaves it out, so a measured visit is always a first one).
function keepOffline() {
  if (!("serviceWorker" in navigator) || params.has("nosw")) return;
  navigator.serviceWorker.register("sw.js").catch((e) => console.warn("service worker: " + e.message));
}

// --- driver scripts --------------------------------------------------------

// One script run on the simulated clock: its exit code and message.
async function runOne(address) {
  const url = new URL(address, location.href);
  if (url.origin !== location.origin)
    return { code: 2, message: "the script must come from this page's own address" };
  const response = await fetch(url);
  if (!response.ok) return { code: 2, message: `cannot read the script ${address}` };
  let text = await response.text();
  const name = url.pathname.split("/").pop();
  module.scriptBegin(name, servicesNamed[params.get("services")] ?? 2);
  // The files it includes, fetched before it runs, each beside the script.
  module.scriptFile(name, text);
  for (let want; (want = module.scriptWants()); ) {
    const at = new URL(want, url);
    const got = at.origin === location.origin ? await fetch(at).catch(() => null) : null;
    module.scriptFile(want, got && got.ok ? await got.text() : null);
  }
  if (text.endsWith("\n")) text = text.slice(0, -1);
  let code = -1, message;
  const lines = text.split("\n");
  for (let i = 0; i < lines.length && code < 0; ++i) {
    code = module.scriptLine(lines[i]);
    // Let the page breathe now and then on a long run.
    if (i % 64 === 63) await new Promise((r) => setTimeout(r, 0));
  }
  if (code < 0) code = module.scriptFinish();
  else message = module.lastText();
  return { code, message };
}

function verdictOf({ code, message }) {
  return code === 0 ? "PASS" : `FAIL line ${module.scriptLineNumber()}: ${message || "exit " + code}`;
}

async function runScript(address) {
  result.classList.add("shown");
  const run = await runOne(address);
  stats.scriptMs = performance.now();
  draw();
  document.title = verdictOf(run);
  if (run.code !== 0 && !output.length) say(document.title);
  window.tarnwyk.exitCode = run.code;
}

// For the tests: ?scripts=A,B,... runs each in turn on empty storage, as
// many pages would, but decodes the art once. Each verdict and its output
// go to window.tarnwyk.verdicts; the title is DONE at the end.
async function runScripts(addresses) {
  result.classList.add("shown");
  const verdicts = (window.tarnwyk.verdicts = []);
  for (const address of addresses) {
    localStorage.clear();
    output.length = 0;
    const run = await runOne(address);
    const verdict = verdictOf(run);
    verdicts.push({ address, verdict, output: output.join("\n") });
  }
  draw();
  document.title = "DONE";
}

boot().catch((e) => {
  document.title = "FAIL line 0: " + e.message;
  result.classList.add("shown");
  say(String(e.stack || e));
});
