// Draws the module's draw list onto the canvas, the stage scaled by sx, sy.
// A frame that differs from the last one only in a run of records in the
// middle (the snow over a still background, under a still menu) draws the
// still records below and above that run once into layers of their own
// and then only the run between them, over the layer below, under the one
// above.
import { RECORD } from "./module.js";

const ART = 1, TEXT = 2, PUSH_CLIP = 3, POP_CLIP = 4;
const BACKGROUND = "#1F3A33"; // the deep shade the SDL renderer clears to
// DejaVu Sans's ascent and line skip, per unit of font size.
const ASCENT = 0.928;
const LINE_SKIP = 1.164;
// A still run this short is drawn each frame rather than kept in a layer.
const LAYER_MIN_RECORDS = 2;
const LAYER_WITHIN_MS = 250;
const decoder = new TextDecoder();

function rgb(colour) {
  return "#" + (colour & 0xffffff).toString(16).padStart(6, "0");
}

// Lines of `text` no wider than `width`, broken at spaces and newlines.
function wrap(ctx, text, width) {
  const lines = [];
  for (const para of text.split("\n")) {
    let line = "";
    for (const word of para.split(" ")) {
      const next = line ? line + " " + word : word;
      if (line && ctx.measureText(next).width > width) {
        lines.push(line);
        line = word;
      } else {
        line = next;
      }
    }
    lines.push(line);
  }
  return lines;
}

// The texts of a list, by record index.
function textsOf(list) {
  const out = new Map();
  const r = list.records;
  for (let i = 0; i < list.count; ++i) {
    const o = i * RECORD;
    if (r[o] === TEXT) out.set(i, decoder.decode(list.texts.subarray(r[o + 1], r[o + 1] + r[o + 2])));
  }
  return out;
}

// A frame's records and texts kept to compare the next frame with.
function snapshot(list, texts) {
  return { count: list.count, records: list.records.slice(0, list.count * RECORD), texts };
}

function sameRecord(a, i, b, j) {
  const x = a.records, y = b.records;
  const o = i * RECORD, p = j * RECORD;
  for (let k = 0; k < RECORD; ++k) {
    // A text's offset into the buffer moves when an earlier text changes.
    if (k === 1 && x[o] === TEXT) continue;
    if (x[o + k] !== y[p + k]) return false;
  }
  return x[o] !== TEXT || a.texts.get(i) === b.texts.get(j);
}

// Draws records [from, to) of a list (balanced in clips) onto ctx.
function drawRecords(ctx, list, texts, art, sx, sy, from, to) {
  const r = list.records;
  let depth = 0;
  // The canvas's transform and alpha are set only when they change: a
  // thousand flakes in a row differ in their position alone.
  let plain = false, alpha = -1;
  const setAlpha = (v) => {
    if (v !== alpha) ctx.globalAlpha = alpha = v;
  };
  for (let i = from; i < to; ++i) {
    const o = i * RECORD;
    const op = r[o];
    if (op === PUSH_CLIP) {
      ctx.save();
      ctx.setTransform(sx, 0, 0, sy, 0, 0);
      ctx.beginPath();
      ctx.rect(r[o + 3], r[o + 4], r[o + 5], r[o + 6]);
      ctx.clip();
      ++depth;
      plain = false;
      continue;
    }
    if (op === POP_CLIP) {
      if (depth > 0) ctx.restore(), --depth;
      plain = false, alpha = -1;
      continue;
    }
    const a = r[o + 3], b = r[o + 4], c = r[o + 5], d = r[o + 6], tx = r[o + 7], ty = r[o + 8];
    const w = r[o + 9], h = r[o + 10];
    const irisR = r[o + 18];
    if (irisR === 0) continue;
    setAlpha(Math.min(1, r[o + 11]));
    // An unturned picture with no glow: drawn in canvas pixels, copied pixel
    // for pixel when it is within a pixel of its raster's size.
    if (op === ART && irisR < 0 && r[o + 13] < 0 && b === 0 && c === 0 && a > 0 && d > 0) {
      const pw = sx * a * w, ph = sy * d * h;
      const pic = pictureFor(art, r[o + 1], w, h, pw, ph);
      if (!pic) continue;
      if (!plain) ctx.setTransform(1, 0, 0, 1, 0, 0), (plain = true);
      const x = sx * tx, y = sy * ty;
      if (Math.abs(pic.width - pw) < 1 && Math.abs(pic.height - ph) < 1)
        ctx.drawImage(pic, Math.round(x), Math.round(y));
      else ctx.drawImage(pic, x, y, pw, ph);
      continue;
    }
    plain = false;
    const iris = irisR > 0;
    if (iris) {
      ctx.save();
      ctx.setTransform(sx, 0, 0, sy, 0, 0);
      ctx.beginPath();
      ctx.arc(r[o + 16], r[o + 17], irisR, 0, 2 * Math.PI);
      ctx.clip();
    }
    ctx.setTransform(sx * a, sy * b, sx * c, sy * d, sx * tx, sy * ty);
    if (op === ART) drawArt(ctx, art, r, o, w, h, Math.hypot(sx * a, sy * b), Math.hypot(sx * c, sy * d));
    else if (op === TEXT) drawText(ctx, texts.get(i), r, o, w, h);
    if (iris) ctx.restore(), (alpha = -1);
  }
  while (depth-- > 0) ctx.restore();
  ctx.globalAlpha = 1;
  ctx.setTransform(1, 0, 0, 1, 0, 0);
}

// The raster of art `id` drawn w x h stage units over pw x ph canvas pixels.
function pictureFor(art, id, w, h, pw, ph) {
  const p = art.pictures[id];
  if (!p) return null;
  const ppu = Math.max(pw / p.w, ph / p.h);
  return ppu > 1e-6 ? art.raster(id, ppu) : null;
}

// The canvas rectangle records [from, to) can touch, whole pixels.
function boxOf(list, sx, sy, from, to, width, height) {
  const r = list.records;
  let x0 = Infinity, y0 = Infinity, x1 = -Infinity, y1 = -Infinity;
  for (let i = from; i < to; ++i) {
    const o = i * RECORD;
    if (r[o] !== ART && r[o] !== TEXT) continue;
    const a = r[o + 3], b = r[o + 4], c = r[o + 5], d = r[o + 6], tx = r[o + 7], ty = r[o + 8];
    const w = r[o + 9], h = r[o + 10];
    // Texts may spill out of their box; a glow reaches past its picture.
    const m = r[o] === TEXT ? Math.max(w, h) / 2 : r[o + 13] >= 0 ? r[o + 13] * 2 : 0;
    for (const [u, v] of [[0, 0], [w, 0], [0, h], [w, h]]) {
      const x = a * u + c * v + tx, y = b * u + d * v + ty;
      x0 = Math.min(x0, x - m), x1 = Math.max(x1, x + m);
      y0 = Math.min(y0, y - m), y1 = Math.max(y1, y + m);
    }
  }
  x0 = Math.max(0, Math.floor(x0 * sx) - 2), y0 = Math.max(0, Math.floor(y0 * sy) - 2);
  x1 = Math.min(width, Math.ceil(x1 * sx) + 2), y1 = Math.min(height, Math.ceil(y1 * sy) + 2);
  return x1 > x0 && y1 > y0 ? { x: x0, y: y0, w: x1 - x0, h: y1 - y0 } : null;
}

export class Painter {
  constructor(ctx, art) {
    this.ctx = ctx;
    this.art = art;
    this.last = null; // the frame drawn last
    this.below = null; // { canvas, n }: records [0, n) drawn
    this.above = null; // { canvas, n, box }: the last n records drawn
    this.layersBuilt = 0; // for the figures
    this.lastPaint = -Infinity;
    this.wasBusy = false; // the last frame followed the one before closely
  }

  // Forgets the layers (the canvas changed size).
  reset() {
    for (const l of [this.below, this.above]) if (l) l.canvas.width = l.canvas.height = 0;
    this.below = this.above = this.last = null;
  }

  layerCanvas(old) {
    const c = old || document.createElement("canvas");
    c.width = this.ctx.canvas.width;
    c.height = this.ctx.canvas.height;
    return c;
  }

  // Draws the frame; answers whether every picture was there.
  paint(list, sx, sy) {
    const ctx = this.ctx, art = this.art;
    const n = list.count;
    const texts = textsOf(list);
    const now = { count: n, records: list.records, texts };
    // The clip depth before each record: layers split only at depth 0.
    const open = new Int32Array(n + 1);
    for (let i = 0; i < n; ++i) {
      const op = list.records[i * RECORD];
      open[i + 1] = open[i] + (op === PUSH_CLIP ? 1 : op === POP_CLIP ? -1 : 0);
    }
    // How many records at the start and at the end are the last frame's.
    let head = 0, tail = 0;
    const last = this.last;
    if (last) {
      const most = Math.min(n, last.count);
      while (head < most && sameRecord(now, head, last, head)) ++head;
      while (tail < most - head && sameRecord(now, n - 1 - tail, last, last.count - 1 - tail)) ++tail;
    }
    if (this.below && this.below.n > head) this.below = this.dropLayer(this.below);
    if (this.above && this.above.n > tail) this.above = this.dropLayer(this.above);
    const changed = n - head - tail;
    art.missing = false;
    // Layers pay only while frames follow each other closely (an animation
    // over a still screen); a clock ticking once a second redraws whole
    // and holds no layer's pixels.
    const at = performance.now();
    const busy = at - this.lastPaint < LAYER_WITHIN_MS;
    this.lastPaint = at;
    // While frames follow each other closely the browser keeps as many
    // buffers for the canvas's frames as were in flight (three, 8 MB each
    // on a phone at 3x), and it keeps them after; a frame now and then
    // needs fewer. Setting the canvas's size anew is what gives them back,
    // so that is done once when the frames slow down (this frame is drawn
    // whole anyway).
    if (!busy && this.wasBusy) {
      const width = ctx.canvas.width;
      ctx.canvas.width = 1;
      ctx.canvas.width = width;
    }
    this.wasBusy = busy;
    if (!busy) {
      this.below = this.dropLayer(this.below);
      this.above = this.dropLayer(this.above);
    }
    // Something still moves between still records: keep them in layers.
    if (last && changed > 0 && busy) {
      if (!this.below && head >= LAYER_MIN_RECORDS) {
        let b = head;
        while (b > 0 && open[b] !== 0) --b;
        if (b >= LAYER_MIN_RECORDS) this.below = this.makeLayer(list, texts, sx, sy, 0, b, false);
      }
      if (!this.above && tail >= LAYER_MIN_RECORDS) {
        let a = n - tail;
        while (a < n && open[a] !== 0) ++a;
        if (n - a >= LAYER_MIN_RECORDS) this.above = this.makeLayer(list, texts, sx, sy, a, n, true);
      }
    }
    const from = this.below ? this.below.n : 0;
    const to = n - (this.above ? this.above.n : 0);
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    if (this.below) {
      ctx.drawImage(this.below.canvas, 0, 0);
    } else {
      ctx.fillStyle = BACKGROUND;
      ctx.fillRect(0, 0, ctx.canvas.width, ctx.canvas.height);
    }
    drawRecords(ctx, list, texts, art, sx, sy, from, to);
    // What the layers hold is on screen too.
    for (const [a, b] of [[0, from], [to, n]])
      for (let i = a; i < b; ++i) if (list.records[i * RECORD] === ART) art.touch(list.records[i * RECORD + 1]);
    if (this.above && this.above.box) {
      const b = this.above.box;
      ctx.drawImage(this.above.canvas, b.x, b.y, b.w, b.h, b.x, b.y, b.w, b.h);
    }
    const whole = !art.missing;
    this.last = whole ? snapshot(list, texts) : null;
    if (!whole) {
      this.below = this.dropLayer(this.below);
      this.above = this.dropLayer(this.above);
    }
    return whole;
  }

  makeLayer(list, texts, sx, sy, from, to, transparent) {
    const c = this.layerCanvas();
    const lctx = c.getContext("2d");
    if (!transparent) {
      lctx.fillStyle = BACKGROUND;
      lctx.fillRect(0, 0, c.width, c.height);
    }
    drawRecords(lctx, list, texts, this.art, sx, sy, from, to);
    ++this.layersBuilt;
    return {
      canvas: c,
      n: transparent ? list.count - from : to,
      box: transparent ? boxOf(list, sx, sy, from, to, c.width, c.height) : null,
    };
  }

  dropLayer(layer) {
    if (layer) layer.canvas.width = layer.canvas.height = 0;
    return null;
  }
}

// The whole frame at once, with no layers (a driver's screenshot).
export function drawFrame(ctx, list, art, sx, sy) {
  ctx.setTransform(1, 0, 0, 1, 0, 0);
  ctx.globalAlpha = 1;
  ctx.fillStyle = BACKGROUND;
  ctx.fillRect(0, 0, ctx.canvas.width, ctx.canvas.height);
  drawRecords(ctx, list, textsOf(list), art, sx, sy, 0, list.count);
}

function drawArt(ctx, art, r, o, w, h, scaleX, scaleY) {
  const id = r[o + 1];
  const p = art.pictures[id];
  const pic = pictureFor(art, id, w, h, w * scaleX, h * scaleY);
  if (!pic) return;
  const glowBlur = r[o + 13];
  const glow = glowBlur >= 0 && !p.made;
  const inner = glow && r[o + 15] !== 0;
  if (glow && !inner) {
    const g = art.glow(id, pic, r[o + 12], glowBlur, r[o + 14], false);
    const mx = (g.margin * w) / pic.width, my = (g.margin * h) / pic.height;
    ctx.drawImage(g.canvas, -mx, -my, w + 2 * mx, h + 2 * my);
  }
  ctx.drawImage(pic, 0, 0, w, h);
  if (inner) {
    const g = art.glow(id, pic, r[o + 12], glowBlur, r[o + 14], true);
    const mx = (g.margin * w) / pic.width, my = (g.margin * h) / pic.height;
    ctx.drawImage(g.canvas, -mx, -my, w + 2 * mx, h + 2 * my);
  }
}

// Laid out as the SDL renderer lays it out: wrapped to the box's width,
// each line aligned, the block centred in the box's height.
function drawText(ctx, value, r, o, w, h) {
  const size = r[o + 12], bold = r[o + 13] !== 0, colour = r[o + 14], align = r[o + 15];
  ctx.font = `${bold ? "bold " : ""}${size}px "DejaVu Sans"`;
  ctx.fillStyle = rgb(colour);
  ctx.textBaseline = "alphabetic";
  const lines = wrap(ctx, value, w);
  const widths = lines.map((l) => ctx.measureText(l).width);
  const tw = Math.max(...widths);
  const skip = size * LINE_SKIP;
  const th = lines.length * skip;
  const x0 = align === 1 ? (w - tw) / 2 : align === 2 ? w - tw : 0;
  const y0 = (h - th) / 2;
  lines.forEach((line, i) => {
    const lx = align === 1 ? (tw - widths[i]) / 2 : align === 2 ? tw - widths[i] : 0;
    ctx.fillText(line, x0 + lx, y0 + i * skip + size * ASCENT);
  });
}
