// The art. Every SVG is known by name and size from the start; its text
// arrives with its pack (one per screen, in the order a player meets them),
// and its pixels are made only when a frame draws it, at the size it is
// drawn at (powers of two of its natural size, as the SDL build caches
// textures), away from the frame's own work: drawn in a worker
// (raster.js), or where that cannot run by createImageBitmap from the SVG
// parsed as an image. Decoded pictures keep to a byte budget: beyond it,
// and after a while undrawn, they are given back and made again when next
// drawn.
// Pictures the game makes at run time (flakes, backdrops, loaded
// backgrounds) live here too.
const MIN_BUCKET = -10;
const MAX_BUCKET = 6;
const MAX_TEXTURE = 4096;
const BUDGET_BYTES = 24 * 1024 * 1024;
// Undrawn this long, a picture is given back: sooner than the window
// build's 5 s, so the screen just left (its background alone is 8 MB on a
// phone at 3x) goes while the player looks at the next one.
const FORGET_MS = 2000;
const KEEP_AHEAD_MS = 30000; // made ahead and never drawn: kept longer
const AT_ONCE = 3; // pictures being made at the same time
const WORKER_IDLE_MS = 2000; // the drawing worker is ended after this long idle

// The worker that draws pictures, started when one is asked for.
class Rasteriser {
  constructor() {
    this.worker = null;
    this.jobs = new Map(); // job number: { resolve, reject }
    this.next = 0;
    this.idle = null;
    this.broken = false; // the worker failed to run
  }

  static available() {
    return typeof OffscreenCanvas !== "undefined" && typeof Worker !== "undefined";
  }

  // A promise of the picture's pixels at w x h, as an ImageBitmap.
  make(text, w, h) {
    clearTimeout(this.idle);
    if (!this.worker) {
      this.worker = new Worker(new URL("raster.js", import.meta.url), { type: "module" });
      this.worker.onmessage = ({ data: { job, bitmap, error } }) => {
        const waiting = this.jobs.get(job);
        this.jobs.delete(job);
        if (error) waiting.reject(new Error(error));
        else waiting.resolve(bitmap);
        if (!this.jobs.size) this.idle = setTimeout(() => this.end(), WORKER_IDLE_MS);
      };
      this.worker.onerror = (e) => {
        this.broken = true;
        const message = "raster worker: " + (e.message || "failed");
        for (const waiting of this.jobs.values()) waiting.reject(new Error(message));
        this.jobs.clear();
        this.end();
      };
    }
    const job = ++this.next;
    return new Promise((resolve, reject) => {
      this.jobs.set(job, { resolve, reject });
      this.worker.postMessage({ job, text, w, h });
    });
  }

  end() {
    if (this.worker) this.worker.terminate();
    this.worker = null;
  }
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
  // `fetchPack(file)` answers a promise of { name: SVG text }.
  constructor(fetchPack) {
    this.fetchPack = fetchPack;
    this.pictures = []; // by id
    this.packs = []; // { file, loading: promise, ready }
    this.missing = false; // a frame drawn since this was cleared lacked a picture
    this.scale = 1; // canvas pixels per stage unit
    this.sync = false; // driver scripts: make pixels at once, on this thread
    this.queue = []; // rasters waiting to be made, first asked first
    this.busy = 0;
    this.retries = []; // drawings into bitmaps waiting for their source
    this.bytes = 0; // decoded pixels held, in bytes
    this.parses = 0; // SVGs parsed, for the figures
    this.frame = 0; // frames drawn, for what was drawn last
    this.rasteriser = Rasteriser.available() ? new Rasteriser() : null;
    this.onReady = () => {};
  }

  // index: { name: [w, h, pack] }; packs: file names by number. Answers
  // the module's number for each name through module.addArt.
  register(index, packs, module) {
    this.packs = packs.map((file) => ({ file, loading: null, ready: false }));
    for (const [name, [w, h, pack]] of Object.entries(index)) {
      const id = module.addArt(name, w, h);
      this.pictures[id] = { name, w, h, pack, text: null, img: null, rasters: new Map(), glows: new Map() };
    }
  }

  // Fetches pack n unless it has started; answers its promise.
  loadPack(n) {
    const pack = this.packs[n];
    if (!pack) return Promise.resolve();
    if (!pack.loading) pack.loading = this.fetchPack(pack.file).then((texts) => this.addPack(n, texts));
    return pack.loading;
  }

  // The texts of pack n, fetched by whoever fetched it. (Kept as Blobs
  // instead they saved nothing measurable, and in two runs of five the tab
  // grew by over 100 MB more on a second walk through the areas.)
  addPack(n, texts) {
    const pack = this.packs[n];
    if (!pack.loading) pack.loading = Promise.resolve();
    for (const p of this.pictures) if (p && p.pack === n && !p.made) p.text = texts[p.name];
    pack.ready = true;
  }

  // Every pack, one after the other from `first`, for a player walking on.
  async loadPacksInOrder(first = 0) {
    for (let n = first; n < this.packs.length; ++n) await this.loadPack(n);
  }

  // The SVG parsed as an image (not yet rasterised); answers its promise.
  image(p) {
    if (!p.imageLoading) {
      p.imageLoading = this.loadPack(p.pack)
        .then(() => {
          if (p.text == null) throw new Error(`art: '${p.name}' is in no pack`);
          ++this.parses;
          const img = new Image();
          const url = URL.createObjectURL(new Blob([p.text], { type: "image/svg+xml" }));
          img.src = url;
          return img.decode().then(
            () => ((p.img = img), img),
            (e) => {
              URL.revokeObjectURL(url);
              throw e;
            }
          );
        })
        .catch((e) => {
          console.warn(String(e.message || e));
          p.failed = true;
        });
    }
    return p.imageLoading;
  }

  // Driver scripts: every picture parsed before the run, as natively every
  // picture can be read at once.
  async decodeAll() {
    await Promise.all(this.packs.map((_, n) => this.loadPack(n)));
    const all = this.pictures.filter((p) => p && !p.made);
    for (let i = 0; i < all.length; i += 32) await Promise.all(all.slice(i, i + 32).map((p) => this.image(p)));
  }

  // The canvas changed size: the pixels are made anew at the new scale,
  // the old ones standing in until then.
  setScale(scale) {
    if (scale === this.scale) return;
    this.scale = scale;
    for (const p of this.pictures) if (p && p.glows) this.dropGlows(p);
    for (const p of this.pictures) if (p && p.recipe) this.bakeFlake(p);
  }

  bucket(p, ppu) {
    let k = Math.ceil(Math.log2((0.8 * ppu) / this.scale) - 1e-9);
    k = Math.min(MAX_BUCKET, Math.max(MIN_BUCKET, k));
    while (k > MIN_BUCKET && Math.max(p.w, p.h) * this.scale * Math.pow(2, k) > MAX_TEXTURE) --k;
    return k;
  }

  // What to draw picture `id` with when it covers `ppu` canvas pixels per
  // natural unit: its raster at that size, another size of it while that
  // one is made, or null (and the frame is missing it).
  raster(id, ppu) {
    let p = this.pictures[id];
    if (!p) return null;
    if (p.alias !== undefined) p = this.pictures[p.alias] || p;
    if (p.made) return p.canvas || null;
    const k = this.bucket(p, ppu);
    const key = this.scale + ":" + k;
    p.used = this.frame;
    p.drawn = true;
    p.notAhead = false;
    p.usedAt = performance.now();
    const r = p.rasters.get(key);
    if (r && r.bitmap) return r.bitmap;
    if (this.sync && p.img) return this.makeNow(p, key, k).bitmap;
    this.ask(p, key, k);
    this.missing = true;
    for (const other of p.rasters.values()) if (other.bitmap) return other.bitmap;
    return null;
  }

  // A picture drawn again from a layer that holds it counts as drawn.
  touch(id) {
    let p = this.pictures[id];
    if (p && p.alias !== undefined) p = this.pictures[p.alias];
    if (!p || p.made) return;
    p.used = this.frame;
    p.usedAt = performance.now();
  }

  // Asks for the raster of a picture ahead of its first frame (the next
  // screen's art), at its natural size on the stage. The screens' lists
  // hold pictures never shown there (hidden items, popups): one given back
  // undrawn is not made ahead again until it is drawn, or each new screen
  // would parse it anew (each parse leaves garbage the page cannot free).
  ahead(id) {
    const p = this.pictures[id];
    if (!p || p.made || p.alias !== undefined || p.notAhead) return;
    const k = this.bucket(p, this.scale);
    const key = this.scale + ":" + k;
    if (!p.rasters.has(key)) {
      p.usedAt = performance.now();
      this.ask(p, key, k);
    }
  }

  makeNow(p, key, k) {
    const s = this.scale * Math.pow(2, k);
    const c = canvas(p.w * s, p.h * s);
    c.getContext("2d").drawImage(p.img, 0, 0, c.width, c.height);
    const r = { bitmap: c, bytes: c.width * c.height * 4 };
    p.rasters.set(key, r);
    this.bytes += r.bytes;
    return r;
  }

  ask(p, key, k) {
    if (p.rasters.has(key) || p.failed) return;
    p.rasters.set(key, { bitmap: null, bytes: 0 });
    this.queue.push({ p, key, k });
    this.pump();
  }

  pump() {
    while (this.busy < AT_ONCE && this.queue.length) {
      const job = this.queue.shift();
      ++this.busy;
      this.make(job).finally(() => {
        --this.busy;
        this.pump();
      });
    }
  }

  async make({ p, key, k }) {
    const s = this.scale * Math.pow(2, k);
    const w = Math.max(1, Math.round(p.w * s)), h = Math.max(1, Math.round(p.h * s));
    const r = p.rasters.get(key);
    const bitmap = this.rasteriser ? await this.drawn(p, w, h) : await this.decoded(p, w, h);
    // Given back (and perhaps asked for again) while it was made.
    const current = r && p.rasters.get(key) === r;
    if (!bitmap || !current) {
      if (bitmap && bitmap.close) bitmap.close();
      if (!bitmap && current) p.rasters.delete(key);
      return;
    }
    r.bitmap = bitmap;
    r.bytes = w * h * 4;
    this.bytes += r.bytes;
    // Rasters of an older canvas size stood in while this one was made.
    for (const [other, o] of p.rasters) if (o.bitmap && !other.startsWith(this.scale + ":")) this.dropRaster(p, other);
    const retries = this.retries;
    this.retries = [];
    retries.forEach((f) => f());
    this.onReady();
  }

  // The picture drawn by the worker, or null (it is marked failed).
  async drawn(p, w, h) {
    await this.loadPack(p.pack);
    if (p.text == null) {
      console.warn(`art: '${p.name}' is in no pack`);
      p.failed = true;
      return null;
    }
    ++this.parses;
    try {
      return await this.rasteriser.make(p.text, w, h);
    } catch (e) {
      console.warn(`art: '${p.name}': ${e.message}`);
      // A worker that cannot run at all: the browser rasterises instead.
      if (this.rasteriser && this.rasteriser.broken) {
        this.rasteriser = null;
        --this.parses;
        return this.decoded(p, w, h);
      }
      p.failed = true;
      return null;
    }
  }

  // The picture rasterised by the browser from a parsed image, or null.
  async decoded(p, w, h) {
    const img = await this.image(p);
    if (!img) return null;
    let bitmap;
    try {
      bitmap = await createImageBitmap(img, { resizeWidth: w, resizeHeight: h, resizeQuality: "high" });
    } catch (e) {
      // A browser that cannot make a bitmap of an SVG draws it on a canvas.
      bitmap = canvas(w, h);
      bitmap.getContext("2d").drawImage(img, 0, 0, w, h);
    }
    // The parsed SVG is large beside its pixels: let it go once nothing
    // else waits for it; another size is parsed again from the text.
    if (!this.queue.some((j) => j.p === p)) this.dropImage(p);
    return bitmap;
  }

  dropRaster(p, key) {
    const r = p.rasters.get(key);
    if (!r) return;
    if (r.bitmap) {
      this.bytes -= r.bytes;
      if (r.bitmap.close) r.bitmap.close();
      else r.bitmap.width = r.bitmap.height = 0;
    }
    p.rasters.delete(key);
  }

  dropGlows(p) {
    for (const g of p.glows.values()) {
      this.bytes -= g.bytes;
      g.canvas.width = g.canvas.height = 0;
    }
    p.glows.clear();
  }

  // Gives back every decoded part of a picture: its rasters, glows, alpha
  // and parsed image. Its text stays, so it can be made again.
  forget(p) {
    if (!p.drawn && p.rasters.size) p.notAhead = true;
    for (const key of [...p.rasters.keys()]) this.dropRaster(p, key);
    this.dropGlows(p);
    if (p.alpha) this.bytes -= p.alpha.a.length, (p.alpha = null);
    this.dropImage(p);
    p.drawn = false;
  }

  dropImage(p) {
    if (p.img) {
      URL.revokeObjectURL(p.img.src);
      p.img.src = "";
      p.img = null;
    }
    p.imageLoading = null;
  }

  // After each drawn frame: what has not been drawn for a while goes, and
  // beyond the budget what was drawn longest ago, never what this frame drew.
  endFrame() {
    const now = performance.now();
    const held = [];
    for (const p of this.pictures) {
      if (!p || p.made || p.alias !== undefined || (!p.rasters.size && !p.img)) continue;
      if (p.used === this.frame) continue;
      const busy = [...p.rasters.values()].some((r) => !r.bitmap);
      if (busy) continue;
      if (now - (p.usedAt || 0) > (p.drawn ? FORGET_MS : KEEP_AHEAD_MS)) this.forget(p);
      else held.push(p);
    }
    if (this.bytes > BUDGET_BYTES) {
      // Asked for ahead and never drawn counts as older than anything drawn.
      held.sort((a, b) => (a.drawn - b.drawn) || (a.usedAt || 0) - (b.usedAt || 0));
      for (const p of held) {
        if (this.bytes <= BUDGET_BYTES) break;
        this.forget(p);
      }
    }
    ++this.frame;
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
    shape.width = shape.height = 0;
    g = { canvas: soft, margin: m, bytes: w * h * 4 };
    if (p.glows) {
      p.glows.set(key, g);
      this.bytes += g.bytes;
    }
    return g;
  }

  // Alpha 0..1 of the picture at (u, v), read once at its natural size from
  // whatever of it is at hand (its parsed image or a raster of it; lacking
  // both, 0 until a raster is made).
  coverage(id, u, v) {
    const p = this.pictures[id];
    if (!p || p.made || p.alias !== undefined) return 0;
    p.usedAt = performance.now();
    if (!p.alpha) {
      const source = p.img || [...p.rasters.values()].map((r) => r.bitmap).find(Boolean);
      if (!source) {
        if (this.rasteriser) {
          const k = this.bucket(p, this.scale);
          this.ask(p, this.scale + ":" + k, k);
        } else {
          this.image(p);
        }
        return 0;
      }
      const c = canvas(p.w, p.h);
      const ctx = c.getContext("2d", { willReadFrequently: true });
      ctx.drawImage(source, 0, 0, c.width, c.height);
      const data = ctx.getImageData(0, 0, c.width, c.height).data;
      const a = new Uint8Array(c.width * c.height);
      for (let i = 0; i < a.length; ++i) a[i] = data[i * 4 + 3];
      p.alpha = { w: c.width, h: c.height, a };
      // A dropped canvas keeps its pixels until it is collected; emptied,
      // they go now.
      c.width = c.height = 0;
      this.bytes += a.length;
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
    if (p.canvas) p.canvas.width = p.canvas.height = 0; // the old scale's
    const c = canvas(p.w * d, p.h * d);
    const ctx = c.getContext("2d");
    if (r.blur > 0) ctx.filter = `blur(${(r.blur * d) / 2.5}px)`;
    const cx = r.originX * d, cy = r.originY * d;
    const sample = this.pictures[r.sample];
    const sw = Math.max(1, Math.round(r.sampleW * r.scale * d));
    const sh = Math.max(1, Math.round(r.sampleH * r.scale * d));
    const img = sample && !sample.made ? sample.img : null;
    if (img) {
      ctx.drawImage(img, Math.round(cx - sw / 2), Math.round(cy - sh / 2), sw, sh);
    } else {
      // The default flake, also while the sample is parsed: a white disc of radius 5.
      ctx.fillStyle = "#fff";
      ctx.beginPath();
      ctx.arc(cx, cy, 5 * r.scale * d, 0, 2 * Math.PI);
      ctx.fill();
      if (sample && !sample.made && !sample.failed)
        this.image(sample).then(() => {
          if (sample.img && this.pictures.includes(p)) {
            this.bakeFlake(p);
            this.missing = true;
            this.onReady();
          }
        });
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
    let src = this.pictures[art];
    if (src && src.alias !== undefined) src = this.pictures[src.alias];
    if (target && target.canvas && src) this.paint(target, src, artW, artH, [a, b, c, d, tx, ty]);
  }

  // Draws src into the bitmap target now, or when src's raster is made (the
  // game may release a loaded picture right after drawing it in).
  paint(target, src, artW, artH, m) {
    if (!this.pictures.includes(target)) return;
    const s = target.canvas.width / target.w;
    const ppu = (s * Math.hypot(m[0], m[1]) * artW) / src.w;
    let pic = src.canvas;
    if (!src.made) {
      const k = this.bucket(src, ppu);
      const key = this.scale + ":" + k;
      pic = src.rasters.get(key)?.bitmap;
      if (!pic && this.sync && src.img) pic = this.makeNow(src, key, k).bitmap;
      if (!pic) {
        this.ask(src, key, k);
        this.retries.push(() => this.paint(target, src, artW, artH, m));
        return;
      }
      src.usedAt = performance.now();
    }
    const ctx = target.canvas.getContext("2d");
    ctx.setTransform(s * m[0], s * m[1], s * m[2], s * m[3], s * m[4], s * m[5]);
    ctx.drawImage(pic, 0, 0, artW, artH);
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    this.missing = true;
  }

  // A loaded picture is the art it was loaded from, drawn from its rasters.
  copy(id, art) {
    const src = this.pictures[art];
    if (!src) return;
    this.pictures[id] = { made: false, alias: art, w: src.w, h: src.h };
  }

  release(id) {
    const p = this.pictures[id];
    if (p && p.canvas) p.canvas.width = p.canvas.height = 0;
    delete this.pictures[id];
  }
}
