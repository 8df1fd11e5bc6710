// The game's SVGs drawn with the canvas's own paths, fills and strokes, in
// a worker (raster.js). Drawn by the browser as images instead, each one
// left a whole parsed document (a page of its own with its elements,
// styles and layout) that only the browser's collector frees: after a walk
// through the areas some 17 MB of them waited. This draws what the art
// uses: paths, rectangles, circles, ellipses, lines, polygons and
// polylines, groups, transforms, opacity, linear and radial gradients and
// dashes; anything else is left out, and the tests draw every picture both
// ways and compare them.

const TOKEN = /<!--[\s\S]*?-->|<[?!][^>]*>|<(\/?)([A-Za-z][\w:.-]*)((?:\s+[\w:.-]+\s*=\s*(?:"[^"]*"|'[^']*'))*)\s*(\/?)>/g;
const ATTR = /([\w:.-]+)\s*=\s*(?:"([^"]*)"|'([^']*)')/g;

// The element tree of an SVG text: { name, a: attributes, kids }.
export function parseSvg(text) {
  const root = { name: "", a: {}, kids: [] };
  const open = [root];
  for (const m of text.matchAll(TOKEN)) {
    if (!m[2]) continue; // a comment, declaration or processing instruction
    if (m[1]) {
      if (open.length > 1) open.pop();
      continue;
    }
    const a = {};
    for (const [, k, v1, v2] of m[3].matchAll(ATTR)) a[k] = v1 ?? v2;
    const node = { name: m[2], a, kids: [] };
    open[open.length - 1].kids.push(node);
    if (!m[4]) open.push(node);
  }
  return root.kids.find((n) => n.name === "svg") || null;
}

const num = (s, d = 0) => {
  const v = parseFloat(s);
  return Number.isFinite(v) ? v : d;
};
const numbers = (s) => (s || "").match(/[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?/g)?.map(Number) || [];

// Painting properties that children take from their parents, with SVG's
// initial values.
const INHERITED = {
  fill: "#000", "fill-opacity": "1", "fill-rule": "nonzero",
  stroke: "none", "stroke-width": "1", "stroke-opacity": "1",
  "stroke-linecap": "butt", "stroke-linejoin": "miter", "stroke-miterlimit": "4",
  "stroke-dasharray": "none", "stroke-dashoffset": "0",
};

function applyTransform(ctx, list) {
  for (const [, op, args] of list.matchAll(/(\w+)\s*\(([^)]*)\)/g)) {
    const v = numbers(args);
    if (op === "translate") ctx.translate(v[0] || 0, v[1] || 0);
    else if (op === "scale") ctx.scale(v[0] ?? 1, v[1] ?? v[0] ?? 1);
    else if (op === "rotate") {
      const [a = 0, cx = 0, cy = 0] = v;
      ctx.translate(cx, cy);
      ctx.rotate((a * Math.PI) / 180);
      ctx.translate(-cx, -cy);
    } else if (op === "matrix" && v.length === 6) ctx.transform(...v);
    else if (op === "skewX") ctx.transform(1, 0, Math.tan(((v[0] || 0) * Math.PI) / 180), 1, 0, 0);
    else if (op === "skewY") ctx.transform(1, Math.tan(((v[0] || 0) * Math.PI) / 180), 0, 1, 0, 0);
  }
}

// --- shapes: the path to draw and its bounding box in user units --------

function grow(box, x, y) {
  if (x < box[0]) box[0] = x;
  if (y < box[1]) box[1] = y;
  if (x > box[2]) box[2] = x;
  if (y > box[3]) box[3] = y;
}

// The extremes of a cubic's coordinate between its ends (roots of its
// derivative within 0..1).
function cubicExtremes(p0, p1, p2, p3) {
  const a = -p0 + 3 * p1 - 3 * p2 + p3, b = 2 * (p0 - 2 * p1 + p2), c = p1 - p0;
  const ts = [];
  if (Math.abs(a) < 1e-12) {
    if (Math.abs(b) > 1e-12) ts.push(-c / b);
  } else {
    const d = b * b - 4 * a * c;
    if (d >= 0) ts.push((-b + Math.sqrt(d)) / (2 * a), (-b - Math.sqrt(d)) / (2 * a));
  }
  return ts.filter((t) => t > 0 && t < 1);
}

function cubicAt(p0, p1, p2, p3, t) {
  const u = 1 - t;
  return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

// An arc's points for its box, from its end-point form (SVG's appendix).
function arcPoints(x1, y1, rx, ry, phi, large, sweep, x2, y2, out) {
  rx = Math.abs(rx), ry = Math.abs(ry);
  if (!rx || !ry) return;
  const c = Math.cos(phi), s = Math.sin(phi);
  const dx = (x1 - x2) / 2, dy = (y1 - y2) / 2;
  const xp = c * dx + s * dy, yp = -s * dx + c * dy;
  const l = (xp * xp) / (rx * rx) + (yp * yp) / (ry * ry);
  if (l > 1) rx *= Math.sqrt(l), ry *= Math.sqrt(l);
  const num2 = rx * rx * ry * ry - rx * rx * yp * yp - ry * ry * xp * xp;
  let k = Math.sqrt(Math.max(0, num2 / (rx * rx * yp * yp + ry * ry * xp * xp)));
  if (large === sweep) k = -k;
  const cxp = (k * rx * yp) / ry, cyp = (-k * ry * xp) / rx;
  const cx = c * cxp - s * cyp + (x1 + x2) / 2, cy = s * cxp + c * cyp + (y1 + y2) / 2;
  const angle = (ux, uy, vx, vy) => Math.atan2(ux * vy - uy * vx, ux * vx + uy * vy);
  const t1 = angle(1, 0, (xp - cxp) / rx, (yp - cyp) / ry);
  let dt = angle((xp - cxp) / rx, (yp - cyp) / ry, (-xp - cxp) / rx, (-yp - cyp) / ry);
  if (!sweep && dt > 0) dt -= 2 * Math.PI;
  else if (sweep && dt < 0) dt += 2 * Math.PI;
  const steps = 64;
  for (let i = 1; i < steps; ++i) {
    const t = t1 + (dt * i) / steps;
    out(cx + rx * Math.cos(t) * c - ry * Math.sin(t) * s, cy + rx * Math.cos(t) * s + ry * Math.sin(t) * c);
  }
}

// The bounding box of path data, curves by their extremes.
function pathBox(d) {
  const box = [Infinity, Infinity, -Infinity, -Infinity];
  const tokens = d.match(/[A-Za-z]|[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?/g) || [];
  let i = 0, cmd = "", x = 0, y = 0, sx = 0, sy = 0, cx = 0, cy = 0, qx = 0, qy = 0, prev = "";
  const n = () => Number(tokens[i++]);
  const flag = () => {
    // Arc flags may run together with what follows ("11" is two flags).
    const t = tokens[i];
    if (t.length > 1 && (t[0] === "0" || t[0] === "1") && !t.startsWith("0.")) {
      tokens[i] = t.slice(1);
      return Number(t[0]);
    }
    ++i;
    return Number(t);
  };
  const cubic = (x1, y1, x2, y2, ex, ey) => {
    for (const t of cubicExtremes(x, x1, x2, ex)) grow(box, cubicAt(x, x1, x2, ex, t), cubicAt(y, y1, y2, ey, t));
    for (const t of cubicExtremes(y, y1, y2, ey)) grow(box, cubicAt(x, x1, x2, ex, t), cubicAt(y, y1, y2, ey, t));
    grow(box, ex, ey);
    cx = x2, cy = y2, x = ex, y = ey;
  };
  const quad = (x1, y1, ex, ey) => {
    qx = x1, qy = y1;
    cubic(x + (2 / 3) * (x1 - x), y + (2 / 3) * (y1 - y), ex + (2 / 3) * (x1 - ex), ey + (2 / 3) * (y1 - ey), ex, ey);
  };
  while (i < tokens.length) {
    if (/[A-Za-z]/.test(tokens[i])) cmd = tokens[i++];
    else if (!cmd) break;
    const rel = cmd === cmd.toLowerCase();
    const ox = rel ? x : 0, oy = rel ? y : 0;
    const C = cmd.toUpperCase();
    if (C === "Z") {
      x = sx, y = sy;
      prev = C;
      continue;
    }
    if (i >= tokens.length || /[A-Za-z]/.test(tokens[i])) continue;
    if (C === "M") {
      x = sx = ox + n(), y = sy = oy + n();
      grow(box, x, y);
      cmd = rel ? "l" : "L";
    } else if (C === "L") {
      x = ox + n(), y = oy + n();
      grow(box, x, y);
    } else if (C === "H") {
      x = ox + n();
      grow(box, x, y);
    } else if (C === "V") {
      y = oy + n();
      grow(box, x, y);
    } else if (C === "C") {
      const a = ox + n(), b = oy + n(), c = ox + n(), e = oy + n(), f = ox + n(), g = oy + n();
      cubic(a, b, c, e, f, g);
    } else if (C === "S") {
      const rx = prev === "C" || prev === "S" ? 2 * x - cx : x, ry = prev === "C" || prev === "S" ? 2 * y - cy : y;
      const c = ox + n(), e = oy + n(), f = ox + n(), g = oy + n();
      cubic(rx, ry, c, e, f, g);
    } else if (C === "Q") {
      const a = ox + n(), b = oy + n(), f = ox + n(), g = oy + n();
      quad(a, b, f, g);
    } else if (C === "T") {
      const a = prev === "Q" || prev === "T" ? 2 * x - qx : x, b = prev === "Q" || prev === "T" ? 2 * y - qy : y;
      const f = ox + n(), g = oy + n();
      quad(a, b, f, g);
    } else if (C === "A") {
      const rx = n(), ry = n(), phi = (n() * Math.PI) / 180, large = flag(), sweep = flag();
      const ex = ox + n(), ey = oy + n();
      arcPoints(x, y, rx, ry, phi, large, sweep, ex, ey, (px, py) => grow(box, px, py));
      x = ex, y = ey;
      grow(box, x, y);
    } else {
      break;
    }
    prev = C;
  }
  return box[0] <= box[2] ? box : [0, 0, 0, 0];
}

// { path, box: [x0, y0, x1, y1], fills } for a shape element, or null.
function shapeOf(node) {
  const a = node.a;
  const path = new Path2D();
  switch (node.name) {
    case "path": {
      if (!a.d) return null;
      return { path: new Path2D(a.d), box: pathBox(a.d), fills: true };
    }
    case "rect": {
      const x = num(a.x), y = num(a.y), w = num(a.width), h = num(a.height);
      if (w <= 0 || h <= 0) return null;
      let rx = a.rx !== undefined ? num(a.rx) : undefined, ry = a.ry !== undefined ? num(a.ry) : undefined;
      if (rx === undefined) rx = ry ?? 0;
      if (ry === undefined) ry = rx;
      rx = Math.min(Math.max(0, rx), w / 2), ry = Math.min(Math.max(0, ry), h / 2);
      if (rx > 0 && ry > 0) {
        const k = Math.PI / 2;
        path.moveTo(x + rx, y);
        path.lineTo(x + w - rx, y);
        path.ellipse(x + w - rx, y + ry, rx, ry, 0, -k, 0);
        path.lineTo(x + w, y + h - ry);
        path.ellipse(x + w - rx, y + h - ry, rx, ry, 0, 0, k);
        path.lineTo(x + rx, y + h);
        path.ellipse(x + rx, y + h - ry, rx, ry, 0, k, 2 * k);
        path.lineTo(x, y + ry);
        path.ellipse(x + rx, y + ry, rx, ry, 0, 2 * k, 3 * k);
        path.closePath();
      } else {
        path.rect(x, y, w, h);
      }
      return { path, box: [x, y, x + w, y + h], fills: true };
    }
    case "circle": {
      const cx = num(a.cx), cy = num(a.cy), r = num(a.r);
      if (r <= 0) return null;
      path.arc(cx, cy, r, 0, 2 * Math.PI);
      path.closePath();
      return { path, box: [cx - r, cy - r, cx + r, cy + r], fills: true };
    }
    case "ellipse": {
      const cx = num(a.cx), cy = num(a.cy), rx = num(a.rx), ry = num(a.ry);
      if (rx <= 0 || ry <= 0) return null;
      path.ellipse(cx, cy, rx, ry, 0, 0, 2 * Math.PI);
      path.closePath();
      return { path, box: [cx - rx, cy - ry, cx + rx, cy + ry], fills: true };
    }
    case "line": {
      const x1 = num(a.x1), y1 = num(a.y1), x2 = num(a.x2), y2 = num(a.y2);
      path.moveTo(x1, y1);
      path.lineTo(x2, y2);
      return { path, box: [Math.min(x1, x2), Math.min(y1, y2), Math.max(x1, x2), Math.max(y1, y2)], fills: false };
    }
    case "polygon":
    case "polyline": {
      const v = numbers(a.points);
      if (v.length < 4) return null;
      const box = [Infinity, Infinity, -Infinity, -Infinity];
      for (let i = 0; i + 1 < v.length; i += 2) {
        i ? path.lineTo(v[i], v[i + 1]) : path.moveTo(v[i], v[i + 1]);
        grow(box, v[i], v[i + 1]);
      }
      if (node.name === "polygon") path.closePath();
      return { path, box, fills: true };
    }
  }
  return null;
}

// --- paint ----------------------------------------------------------------

class Painter {
  constructor(ctx, root) {
    this.ctx = ctx;
    this.ids = new Map();
    const collect = (n) => {
      if (n.a.id) this.ids.set(n.a.id, n);
      n.kids.forEach(collect);
    };
    collect(root);
    const vb = numbers(root.a.viewBox);
    this.view = vb.length === 4 ? vb : [0, 0, num(root.a.width, 300), num(root.a.height, 150)];
  }

  // A colour with an opacity as the canvas takes it.
  colour(value, alpha) {
    const ctx = this.ctx;
    ctx.fillStyle = "#000";
    ctx.fillStyle = value;
    const c = ctx.fillStyle;
    if (alpha >= 1) return c;
    const m = /^#([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})$/i.exec(c);
    if (m) return `rgba(${parseInt(m[1], 16)},${parseInt(m[2], 16)},${parseInt(m[3], 16)},${alpha})`;
    const r = /^rgba?\(([^)]*)\)$/.exec(c);
    if (r) {
      const v = r[1].split(",").map(Number);
      return `rgba(${v[0]},${v[1]},${v[2]},${(v[3] ?? 1) * alpha})`;
    }
    return c;
  }

  // A gradient's own attribute, or the one it takes from the gradient it
  // refers to.
  gradientAttr(g, key, seen = 0) {
    if (g.a[key] !== undefined) return g.a[key];
    const ref = g.a.href || g.a["xlink:href"];
    const other = ref && this.ids.get(ref.replace(/^#/, ""));
    return other && seen < 8 ? this.gradientAttr(other, key, seen + 1) : undefined;
  }

  stopsOf(g, seen = 0) {
    if (g.kids.some((k) => k.name === "stop") || seen >= 8) return g.kids.filter((k) => k.name === "stop");
    const ref = g.a.href || g.a["xlink:href"];
    const other = ref && this.ids.get(ref.replace(/^#/, ""));
    return other ? this.stopsOf(other, seen + 1) : [];
  }

  // { style, box } for url(#id): a canvas gradient in user units, or in
  // the unit square of the shape's box (box set); null: paint nothing.
  gradient(value, box) {
    const id = /url\(\s*#([^)\s]+)\s*\)/.exec(value);
    const g = id && this.ids.get(id[1]);
    if (!g || (g.name !== "linearGradient" && g.name !== "radialGradient")) return null;
    const bbox = this.gradientAttr(g, "gradientUnits") !== "userSpaceOnUse";
    if (bbox && (box[2] - box[0] <= 0 || box[3] - box[1] <= 0)) return null;
    const [, , vw, vh] = this.view;
    const len = (key, fallback, axis) => {
      const s = this.gradientAttr(g, key) ?? fallback;
      if (typeof s === "string" && s.trim().endsWith("%")) {
        const f = parseFloat(s) / 100;
        if (bbox) return f;
        return f * (axis === "x" ? vw : axis === "y" ? vh : Math.hypot(vw, vh) / Math.SQRT2);
      }
      return num(s);
    };
    const ctx = this.ctx;
    let style;
    if (g.name === "linearGradient") {
      style = ctx.createLinearGradient(len("x1", "0%", "x"), len("y1", "0%", "y"), len("x2", "100%", "x"), len("y2", "0%", "y"));
    } else {
      const cx = len("cx", "50%", "x"), cy = len("cy", "50%", "y"), r = len("r", "50%", "r");
      const fx = this.gradientAttr(g, "fx") !== undefined ? len("fx", 0, "x") : cx;
      const fy = this.gradientAttr(g, "fy") !== undefined ? len("fy", 0, "y") : cy;
      if (r <= 0) return null;
      style = ctx.createRadialGradient(fx, fy, Math.max(0, len("fr", "0%", "r")), cx, cy, r);
    }
    const stops = this.stopsOf(g);
    if (!stops.length) return null;
    let last = 0;
    for (const s of stops) {
      const o = s.a.offset || "0";
      let at = o.trim().endsWith("%") ? parseFloat(o) / 100 : num(o);
      at = Math.min(1, Math.max(last, Number.isFinite(at) ? at : 0));
      last = at;
      const opacity = Math.min(1, Math.max(0, num(s.a["stop-opacity"], 1)));
      style.addColorStop(at, this.colour(s.a["stop-color"] || "#000", opacity));
    }
    return { style, box: bbox ? box : null };
  }

  // The paint for fill or stroke: null, or { style, box }.
  paint(value, opacity, box) {
    if (!value || value === "none" || opacity <= 0) return null;
    if (value.startsWith("url(")) return this.gradient(value, box);
    return { style: this.colour(value, 1), box: null };
  }

  draw(node, inherited) {
    const style = { ...inherited };
    for (const k in INHERITED) if (node.a[k] !== undefined && node.a[k] !== "inherit") style[k] = node.a[k];
    const ctx = this.ctx;
    const opacity = Math.min(1, Math.max(0, num(node.a.opacity, 1)));
    if (opacity <= 0) return;
    if (node.name === "svg" || node.name === "g") {
      ctx.save();
      if (node.a.transform) applyTransform(ctx, node.a.transform);
      if (opacity < 1) this.inLayer(null, opacity, () => node.kids.forEach((k) => this.draw(k, style)));
      else node.kids.forEach((k) => this.draw(k, style));
      ctx.restore();
      return;
    }
    const shape = shapeOf(node);
    if (!shape) return;
    ctx.save();
    if (node.a.transform) applyTransform(ctx, node.a.transform);
    const fillOpacity = Math.min(1, Math.max(0, num(style["fill-opacity"], 1)));
    const strokeOpacity = Math.min(1, Math.max(0, num(style["stroke-opacity"], 1)));
    const width = num(style["stroke-width"], 1);
    const fill = shape.fills ? this.paint(style.fill, fillOpacity, shape.box) : null;
    const stroke = width > 0 ? this.paint(style.stroke, strokeOpacity, shape.box) : null;
    if (fill || stroke) {
      const both = fill && stroke;
      // An element's opacity applies to it drawn whole: its fill and stroke
      // over each other are flattened first.
      const run = (alpha) => {
        if (fill) this.fill(shape, fill, style, alpha * fillOpacity);
        if (stroke) this.stroke(shape, stroke, style, width, alpha * strokeOpacity);
      };
      if (both && opacity < 1) this.inLayer(this.deviceBox(shape.box, width, style), opacity, () => run(1));
      else run(opacity);
    }
    ctx.restore();
  }

  fill(shape, paint, style, alpha) {
    const ctx = this.ctx;
    const rule = style["fill-rule"] === "evenodd" ? "evenodd" : "nonzero";
    ctx.globalAlpha = alpha;
    ctx.fillStyle = paint.style;
    if (!paint.box) {
      ctx.fill(shape.path, rule);
      return;
    }
    // A gradient in the box's units: drawn in those units, the path
    // brought into them.
    const [x0, y0, x1, y1] = paint.box;
    const w = x1 - x0, h = y1 - y0;
    const inBox = new Path2D();
    inBox.addPath(shape.path, new DOMMatrix([1 / w, 0, 0, 1 / h, -x0 / w, -y0 / h]));
    ctx.save();
    ctx.transform(w, 0, 0, h, x0, y0);
    ctx.fill(inBox, rule);
    ctx.restore();
  }

  stroke(shape, paint, style, width, alpha) {
    const dashes = style["stroke-dasharray"] === "none" ? [] : numbers(style["stroke-dasharray"]);
    const dashed = dashes.length && dashes.every((d) => d >= 0) && dashes.some((d) => d > 0);
    const pen = (c) => {
      c.lineWidth = width;
      const cap = style["stroke-linecap"], join = style["stroke-linejoin"];
      c.lineCap = cap === "round" || cap === "square" ? cap : "butt";
      c.lineJoin = join === "round" || join === "bevel" ? join : "miter";
      c.miterLimit = Math.max(1, num(style["stroke-miterlimit"], 4));
      c.setLineDash(dashed ? dashes : []);
      c.lineDashOffset = dashed ? num(style["stroke-dashoffset"]) : 0;
    };
    const ctx = this.ctx;
    if (!paint.box) {
      pen(ctx);
      ctx.globalAlpha = alpha;
      ctx.strokeStyle = paint.style;
      ctx.stroke(shape.path);
      return;
    }
    // A gradient in the box's units along a stroke: the stroke drawn alone,
    // then coloured where it is by the gradient over its box.
    this.inLayer(this.deviceBox(shape.box, width, style), alpha, (layer) => {
      pen(layer);
      layer.strokeStyle = "#000";
      layer.stroke(shape.path);
      layer.globalCompositeOperation = "source-in";
      const [x0, y0, x1, y1] = paint.box;
      layer.transform(x1 - x0, 0, 0, y1 - y0, x0, y0);
      layer.fillStyle = paint.style;
      layer.fillRect(-1e4, -1e4, 2e4, 2e4);
    });
  }

  // The canvas pixels a shape's box (with its stroke) can cover.
  deviceBox(box, width, style) {
    const m = this.ctx.getTransform();
    const pad = (width / 2) * Math.max(Math.SQRT2, num(style["stroke-miterlimit"], 4)) + 1;
    const out = [Infinity, Infinity, -Infinity, -Infinity];
    for (const [x, y] of [[box[0] - pad, box[1] - pad], [box[2] + pad, box[1] - pad], [box[0] - pad, box[3] + pad], [box[2] + pad, box[3] + pad]])
      grow(out, m.a * x + m.c * y + m.e, m.b * x + m.d * y + m.f);
    return out;
  }

  // Draws `body` into a layer of its own and that onto the canvas at
  // `alpha`; `box` (canvas pixels) bounds the layer, null: the whole canvas.
  inLayer(box, alpha, body) {
    const ctx = this.ctx;
    const cw = ctx.canvas.width, ch = ctx.canvas.height;
    const x0 = Math.max(0, Math.floor(box ? box[0] : 0)), y0 = Math.max(0, Math.floor(box ? box[1] : 0));
    const x1 = Math.min(cw, Math.ceil(box ? box[2] : cw)), y1 = Math.min(ch, Math.ceil(box ? box[3] : ch));
    if (x1 <= x0 || y1 <= y0) return;
    const layer = new OffscreenCanvas(x1 - x0, y1 - y0);
    const lctx = layer.getContext("2d");
    const m = ctx.getTransform();
    lctx.setTransform(m.a, m.b, m.c, m.d, m.e - x0, m.f - y0);
    const outer = this.ctx;
    this.ctx = lctx;
    body(lctx);
    this.ctx = outer;
    ctx.save();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = alpha;
    ctx.globalCompositeOperation = "source-over";
    ctx.drawImage(layer, x0, y0);
    ctx.restore();
    layer.width = layer.height = 0;
  }
}

// Draws the SVG `root` over the whole of ctx's canvas (stretched to it, as
// an image drawn at that size is).
export function drawSvg(ctx, root) {
  const w = ctx.canvas.width, h = ctx.canvas.height;
  const painter = new Painter(ctx, root);
  const [vx, vy, vw, vh] = painter.view;
  const W = num(root.a.width, vw), H = num(root.a.height, vh);
  if (W <= 0 || H <= 0 || vw <= 0 || vh <= 0) return;
  // The view box fitted into the picture, centred (SVG's default).
  const s = Math.min(W / vw, H / vh);
  ctx.setTransform(w / W, 0, 0, h / H, 0, 0);
  ctx.translate((W - vw * s) / 2, (H - vh * s) / 2);
  ctx.scale(s, s);
  ctx.translate(-vx, -vy);
  painter.draw(root, INHERITED);
  ctx.setTransform(1, 0, 0, 1, 0, 0);
}
