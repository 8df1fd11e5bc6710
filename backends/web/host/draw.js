// Draws the module's draw list onto the canvas: the 960 x 640 stage
// stretched to fill it exactly, as the window does.
import { RECORD } from "./module.js";

const ART = 1, TEXT = 2, PUSH_CLIP = 3, POP_CLIP = 4;
const BACKGROUND = "#1F3A33"; // the deep shade the SDL renderer clears to
// DejaVu Sans's ascent and line skip, per unit of font size.
const ASCENT = 0.928;
const LINE_SKIP = 1.164;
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

export function drawFrame(ctx, list, art, sx, sy) {
  const r = list.records;
  ctx.setTransform(1, 0, 0, 1, 0, 0);
  ctx.globalAlpha = 1;
  ctx.fillStyle = BACKGROUND;
  ctx.fillRect(0, 0, ctx.canvas.width, ctx.canvas.height);
  let depth = 0;
  for (let i = 0; i < list.count; ++i) {
    const o = i * RECORD;
    const op = r[o];
    if (op === PUSH_CLIP) {
      ctx.save();
      ctx.setTransform(sx, 0, 0, sy, 0, 0);
      ctx.beginPath();
      ctx.rect(r[o + 3], r[o + 4], r[o + 5], r[o + 6]);
      ctx.clip();
      ++depth;
      continue;
    }
    if (op === POP_CLIP) {
      if (depth > 0) ctx.restore(), --depth;
      continue;
    }
    const a = r[o + 3], b = r[o + 4], c = r[o + 5], d = r[o + 6], tx = r[o + 7], ty = r[o + 8];
    const w = r[o + 9], h = r[o + 10];
    ctx.globalAlpha = Math.min(1, r[o + 11]);
    const irisR = r[o + 18];
    if (irisR === 0) continue;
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
    else if (op === TEXT) drawText(ctx, list.texts, r, o, w, h);
    if (iris) ctx.restore();
  }
  while (depth-- > 0) ctx.restore();
  ctx.globalAlpha = 1;
}

function drawArt(ctx, art, r, o, w, h, scaleX, scaleY) {
  const id = r[o + 1];
  const p = art.pictures[id];
  if (!p) return;
  const ppu = Math.max((w * scaleX) / p.w, (h * scaleY) / p.h);
  if (!(ppu > 1e-6)) return;
  const pic = art.raster(id, ppu);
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
function drawText(ctx, texts, r, o, w, h) {
  const value = decoder.decode(texts.subarray(r[o + 1], r[o + 1] + r[o + 2]));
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
