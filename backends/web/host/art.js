// The art: every SVG decoded once, rasterised into an offscreen canvas once
// per size bucket (powers of two of its natural size, as the SDL build
// caches textures), its alpha read once for hit-testing, and the pictures
// the game makes at run time (flakes, loaded backgrounds, bitmaps).
const MIN_BUCKET = -10;
const MAX_BUCKET = 6;
const MAX_TEXTURE = 4096;

// The natural size an SVG's root element gives, in stage units.
export function svgSize(text) {
  const tag = (text.match(/<svg\b[^>]*>/) || [""])[0];
  const attr = (name) => {
    const m = tag.match(new RegExp("\\s" + name + "\\s*=\\s*[\"']([^\"']*)[\"']"));
    return m ? m[1] : "";
  };
  const w = parseFloat(attr("width")), h = parseFloat(attr("height"));
  if (w > 0 && h > 0) return [w, h];
  const box = attr("viewBox").split(/[\s,]+/).map(Number);
  if (box.length === 4 && box[2] > 0 && box[3] > 0) return [box[2], box[3]];
  return null;
}

function canvas(w, h) {
  const c = document.createElement("canvas");
  c.width = Math.max(1, Math.round(w));
  c.height = Math.max(1, Math.round(h));
  return c;
}

function rgb(colour) {
  return "#" + (colour & 0xffffff).toString(16).padStart(6, "0");
}

export class Art {
  constructor() {
    this.pictures = []; // by id: { img, w, h, ready, rasters: Map, alpha, glows: Map } or made ones
    this.missing = false; // a frame drawn since this was cleared lacked a picture
    this.scale = 1; // canvas pixels per stage unit, the larger of the two axes
  }

  // Registers every SVG (name -> text) with the module by the size its
  // root element gives. Nothing is decoded yet: a picture is decoded when a
  // frame first needs it, or by decodeAll(). `decoded` runs as each picture
  // is ready, so the page can draw again a frame that was missing one.
  register(svgs, module, decoded) {
    this.decoded = decoded;
    for (const [name, text] of Object.entries(svgs)) {
      const size = svgSize(text);
      // Every picture of the game writes its size; one that does not is left out.
      if (!size) {
        console.warn(`art: '${name}' gives no size`);
        continue;
      }
      const id = module.addArt(name, size[0], size[1]);
      this.pictures[id] = { text, w: size[0], h: size[1], rasters: new Map(), glows: new Map() };
    }
  }

  // Starts decoding the picture unless it has started; answers its promise.
  decode(p) {
    if (!p.decoding) {
      const img = new Image();
      img.src = URL.createObjectURL(new Blob([p.text], { type: "image/svg+xml" }));
      p.decoding = img.decode().then(
        () => {
          p.img = img;
          p.ready = true;
          if (this.decoded) this.decoded();
        },
        () => console.warn("art: cannot decode a picture")
      );
    }
    return p.decoding;
  }

  // Decodes every picture, `atOnce` at a time.
  async decodeAll(atOnce = 16) {
    const all = this.pictures.filter((p) => p && !p.made);
    for (let i = 0; i < all.length; i += atOnce)
      await Promise.all(all.slice(i, i + atOnce).map((p) => this.decode(p)));
  }

  // Drops the rasters when the canvas changes size; they are made anew.
  setScale(scale) {
    if (scale === this.scale) return;
    this.scale = scale;
    for (const p of this.pictures) if (p && p.rasters) p.rasters.clear(), p.glows.clear();
    for (const p of this.pictures) if (p && p.recipe) this.bakeFlake(p);
  }

  // The canvas to draw picture `id` with when it covers `ppu` canvas pixels
  // per natural unit, or null.
  raster(id, ppu) {
    const p = this.pictures[id];
    if (!p) return null;
    if (p.made) return p.canvas;
    if (!p.ready) {
      this.decode(p);
      this.missing = true;
      return null;
    }
    const want = (0.8 * ppu) / this.scale;
    let k = Math.ceil(Math.log2(want) - 1e-9);
    k = Math.min(MAX_BUCKET, Math.max(MIN_BUCKET, k));
    const bucketScale = (b) => this.scale * Math.pow(2, b);
    while (k > MIN_BUCKET && Math.max(p.w, p.h) * bucketScale(k) > MAX_TEXTURE) --k;
    let r = p.rasters.get(k);
    if (!r) {
      const s = bucketScale(k);
      r = canvas(p.w * s, p.h * s);
      r.getContext("2d").drawImage(p.img, 0, 0, r.width, r.height);
      p.rasters.set(k, r);
    }
    return r;
  }

  // The glow drawn around (or inside) the picture, tinted and blurred, its
  // opacity times the strength as the SDL build makes it: { canvas, margin }
  // with the margin in the raster's pixels.
  glow(id, raster, colour, blur, strength, inner) {
    const p = this.pictures[id];
    const key = [raster.width, colour, blur, strength, inner].join();
    let g = p.glows && p.glows.get(key);
    if (g) return g;
    const radius = Math.max(0, blur) * this.scale;
    const m = Math.ceil(radius * 1.5) + 1;
    const w = raster.width + 2 * m, h = raster.height + 2 * m;
    // The silhouette (or for an inner glow what lies outside it), blurred.
    const shape = canvas(w, h);
    const sctx = shape.getContext("2d");
    if (inner) {
      sctx.fillRect(0, 0, w, h);
      sctx.globalCompositeOperation = "destination-out";
    }
    sctx.drawImage(raster, m, m);
    const soft = canvas(w, h);
    const bctx = soft.getContext("2d", { willReadFrequently: true });
    bctx.filter = `blur(${radius / 2}px)`;
    bctx.drawImage(shape, 0, 0);
    const spread = bctx.getImageData(0, 0, w, h);
    const a = spread.data;
    const own = inner ? sctx.getImageData(0, 0, w, h).data : null; // 255 - the shape's alpha
    const r = (colour >> 16) & 0xff, gr = (colour >> 8) & 0xff, b = colour & 0xff;
    const k = Math.max(0, strength);
    for (let i = 0; i < a.length; i += 4) {
      let v = Math.min(255, a[i + 3] * k);
      if (inner) v *= (255 - own[i + 3]) / 255;
      a[i] = r, a[i + 1] = gr, a[i + 2] = b, a[i + 3] = v;
    }
    bctx.putImageData(spread, 0, 0);
    g = { canvas: soft, margin: m };
    if (p.glows) p.glows.set(key, g);
    return g;
  }

  // Alpha 0..1 of the picture at (u, v), from a raster at its natural size.
  coverage(id, u, v) {
    const p = this.pictures[id];
    if (!p || p.made) return 0;
    if (!p.ready) {
      this.decode(p);
      return 0;
    }
    if (!p.alpha) {
      const c = canvas(p.w, p.h);
      const ctx = c.getContext("2d", { willReadFrequently: true });
      ctx.drawImage(p.img, 0, 0, c.width, c.height);
      const data = ctx.getImageData(0, 0, c.width, c.height).data;
      p.alpha = { w: c.width, h: c.height, a: new Uint8Array(c.width * c.height) };
      for (let i = 0; i < p.alpha.a.length; ++i) p.alpha.a[i] = data[i * 4 + 3];
    }
    const x = Math.min(p.alpha.w - 1, Math.floor(u * p.alpha.w));
    const y = Math.min(p.alpha.h - 1, Math.floor(v * p.alpha.h));
    return p.alpha.a[y * p.alpha.w + x] / 255;
  }

  // --- pictures made at run time -----------------------------------------

  flake(id, sample, sampleW, sampleH, scale, blur, w, h, originX, originY) {
    const p = { made: true, w, h, recipe: { sample, sampleW, sampleH, scale, blur, originX, originY } };
    this.pictures[id] = p;
    this.bakeFlake(p);
  }

  bakeFlake(p) {
    const r = p.recipe;
    const d = this.scale;
    const c = canvas(p.w * d, p.h * d);
    const ctx = c.getContext("2d");
    if (r.blur > 0) ctx.filter = `blur(${(r.blur * d) / 2.5}px)`;
    const cx = r.originX * d, cy = r.originY * d;
    const sample = this.pictures[r.sample];
    // A flake whose sample is still decoding is baked again when it is ready.
    if (sample && !sample.made && !sample.ready)
      this.decode(sample).then(() => {
        this.bakeFlake(p);
        this.missing = true;
      });
    if (r.sample < 0 || !sample || sample.made || !sample.ready) {
      // The default flake: a white disc of radius 5.
      ctx.fillStyle = "#fff";
      ctx.beginPath();
      ctx.arc(cx, cy, 5 * r.scale * d, 0, 2 * Math.PI);
      ctx.fill();
    } else {
      const sw = Math.max(1, Math.round(r.sampleW * r.scale * d));
      const sh = Math.max(1, Math.round(r.sampleH * r.scale * d));
      ctx.drawImage(sample.img, Math.round(cx - sw / 2), Math.round(cy - sh / 2), sw, sh);
    }
    p.canvas = c;
  }

  bitmap(id, w, h, colour) {
    const c = canvas(w * this.scale, h * this.scale);
    const ctx = c.getContext("2d");
    ctx.fillStyle = rgb(colour);
    ctx.fillRect(0, 0, c.width, c.height);
    this.pictures[id] = { made: true, w, h, canvas: c };
  }

  drawInto(bitmap, art, artW, artH, a, b, c, d, tx, ty) {
    const target = this.pictures[bitmap];
    const src = this.pictures[art];
    if (!target || !target.canvas || !src) return;
    // A source still decoding is drawn in when it is ready.
    const waiting = src.made ? src.pending : src.ready ? null : this.decode(src);
    if (waiting) {
      waiting.then(() => {
        this.drawInto(bitmap, art, artW, artH, a, b, c, d, tx, ty);
        this.missing = true;
      });
      return;
    }
    const ctx = target.canvas.getContext("2d");
    const s = target.canvas.width / target.w;
    ctx.setTransform(s * a, s * b, s * c, s * d, s * tx, s * ty);
    const pic = src.made ? src.canvas : this.raster(art, (s * Math.hypot(a, b) * artW) / src.w);
    if (pic) ctx.drawImage(pic, 0, 0, artW, artH);
    ctx.setTransform(1, 0, 0, 1, 0, 0);
  }

  copy(id, art) {
    const src = this.pictures[art];
    if (!src) return;
    const c = canvas(src.w * this.scale, src.h * this.scale);
    const pic = { made: true, w: src.w, h: src.h, canvas: c };
    this.pictures[id] = pic;
    const fill = () => {
      if (src.img) c.getContext("2d").drawImage(src.img, 0, 0, c.width, c.height);
    };
    if (src.ready) return fill();
    pic.pending = this.decode(src).then(() => {
      fill();
      delete pic.pending;
      this.missing = true;
    });
  }

  release(id) {
    delete this.pictures[id];
  }
}
