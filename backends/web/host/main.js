// The page: loads the module and the content, then plays the game on the
// canvas, or with ?script=ADDRESS runs a driver script on the simulated
// clock and reports PASS or FAIL line N: ... in the title and #result.
import { loadModule } from "./module.js";
import { Art } from "./art.js";
import { drawFrame } from "./draw.js";
import { Sound } from "./audio.js";

const STAGE_W = 960, STAGE_H = 640;
const FRAME_MS = 1000 / 30;
const MOST_CATCH_UP = 4; // frames run at once after a stall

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

const art = new Art();
let module = null;
let sound = null;
// Milliseconds since the page was opened, and the script time of frames.
const stats = { firstFrameMs: null, firstWholeFrameMs: null, menuMs: null, frames: 0, draws: 0, stepMs: 0, drawMs: 0 };
const shots = {};

// Canvas pixels per stage unit on each axis, after fitting the canvas to
// the size it is shown at.
function fitCanvas() {
  const dpr = window.devicePixelRatio || 1;
  const w = Math.max(1, Math.round(canvas.clientWidth * dpr));
  const h = Math.max(1, Math.round(canvas.clientHeight * dpr));
  if (canvas.width !== w || canvas.height !== h) {
    canvas.width = w;
    canvas.height = h;
  }
  const sx = w / STAGE_W, sy = h / STAGE_H;
  art.setScale(Math.max(sx, sy));
  return [sx, sy];
}

function draw() {
  const [sx, sy] = fitCanvas();
  drawFrame(ctx, module.render(), art, sx, sy);
}

const servicesNamed = { fills: 0, fails: 1, unsupported: 2 };

async function boot() {
  const host = {
    err: (line) => {
      console.warn(line);
      if (params.has("script") || params.has("scripts")) say(line);
    },
    out: (line) => say(line),
    storage,
    art,
    sound: { play: (n, l) => sound && sound.play(n, l), stopAll: () => sound && sound.stopAll() },
    openUrl: (url) => window.open(url, "_blank", "noopener"),
    keepAwake: (on) => {
      if (on && navigator.wakeLock) navigator.wakeLock.request("screen").catch(() => {});
    },
    screenshot: (file) => {
      draw();
      shots[file] = canvas.toDataURL("image/png");
    },
  };
  const [loaded, content] = await Promise.all([
    loadModule("tarnwyk.wasm", host),
    fetch("content.json").then((r) => r.json()),
    document.fonts.load('16px "DejaVu Sans"'),
    document.fonts.load('bold 16px "DejaVu Sans"'),
  ]);
  module = loaded;
  stats.fetchedMs = performance.now();
  sound = new Sound(module);
  for (const [name, text] of Object.entries(content.layout)) module.addLayout(name, text);
  // A player sees the first frames while the rest of the art decodes; a
  // script waits for all of it, so hit-tests answer as natively.
  let redraw = () => {};
  art.register(content.art, module, () => redraw());
  if (params.has("script") || params.has("scripts")) await art.decodeAll(64);
  else setTimeout(() => art.decodeAll(4).then(() => (stats.artMs = performance.now())), 0);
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
    stats: () => ({ ...stats }),
    // Milliseconds to build and draw the frame now, for the figures.
    timeDraw: () => {
      const t = performance.now();
      draw();
      return performance.now() - t;
    },
    shots,
  };
  if (params.has("scripts")) return runScripts(params.get("scripts").split(","));
  if (params.has("script")) return runScript(params.get("script"));
  play((f) => (redraw = f));
}

// --- playing -------------------------------------------------------------

// `onArt` is given the function to call when more pictures are decoded.
function play(onArt) {
  const services = servicesNamed[params.get("services")] ?? 0;
  module.start(services);
  let next = performance.now();
  let mustDraw = true;
  let menuSeen = false;

  const toStage = (e) => {
    const r = canvas.getBoundingClientRect();
    return [((e.clientX - r.left) * STAGE_W) / r.width, ((e.clientY - r.top) * STAGE_H) / r.height];
  };
  // One pointer: a second finger while the first is down is ignored.
  let pointer = null;
  canvas.addEventListener("pointerdown", (e) => {
    e.preventDefault();
    sound.unlock();
    if (pointer !== null || e.button > 0) return;
    pointer = e.pointerId;
    canvas.setPointerCapture(e.pointerId);
    module.pointer(0, ...toStage(e));
  });
  canvas.addEventListener("pointermove", (e) => {
    if (pointer === e.pointerId || (pointer === null && e.pointerType === "mouse"))
      module.pointer(1, ...toStage(e));
  });
  const release = (e) => {
    if (pointer !== e.pointerId) return;
    pointer = null;
    module.pointer(2, ...toStage(e));
  };
  canvas.addEventListener("pointerup", release);
  canvas.addEventListener("pointercancel", release);
  canvas.addEventListener("contextmenu", (e) => e.preventDefault());

  window.addEventListener("keydown", (e) => {
    sound.unlock();
    if (e.repeat) return;
    module.key(e.key === "Escape" || e.key === "GoBack" ? "back" : e.key);
  });
  // Leaving the tab is going to the background: the game saves then.
  const setActive = (on) => {
    module.active(on);
    mustDraw = true;
    next = performance.now();
  };
  document.addEventListener("visibilitychange", () => setActive(!document.hidden));
  window.addEventListener("pagehide", () => setActive(false));
  window.addEventListener("pageshow", () => setActive(!document.hidden));
  module.network(navigator.onLine);
  window.addEventListener("online", () => module.network(true));
  window.addEventListener("offline", () => module.network(false));
  window.addEventListener("resize", () => (mustDraw = true));
  // A frame drawn without some of its pictures is drawn again as they come.
  let moreArt = false;
  onArt(() => (moreArt = true));

  function frame(now) {
    requestAnimationFrame(frame);
    if (document.hidden) return;
    let n = 0;
    while (now >= next && n < MOST_CATCH_UP) {
      next += FRAME_MS;
      ++n;
    }
    if (now >= next) next = now + FRAME_MS; // fell behind: do not race to catch up
    if (n === 0) return;
    if (moreArt && art.missing) mustDraw = true;
    moreArt = false;
    const t0 = performance.now();
    const changed = module.step(n);
    const t1 = performance.now();
    stats.frames += n;
    stats.stepMs += t1 - t0;
    if (changed || mustDraw) {
      art.missing = false;
      draw();
      mustDraw = false;
      stats.draws += 1;
      stats.drawMs += performance.now() - t1;
      if (stats.firstFrameMs === null) stats.firstFrameMs = performance.now();
      if (stats.firstWholeFrameMs === null && !art.missing)
        stats.firstWholeFrameMs = performance.now();
    }
    if (!menuSeen && changed && JSON.parse(module.dump()).label === "playpage") {
      menuSeen = true;
      stats.menuMs = performance.now();
    }
    canvas.style.cursor = module.hand() ? "pointer" : "default";
  }
  requestAnimationFrame(frame);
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
  if (text.endsWith("\n")) text = text.slice(0, -1);
  const name = url.pathname.split("/").pop();
  module.scriptBegin(name, servicesNamed[params.get("services")] ?? 2);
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
