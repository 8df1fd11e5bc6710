// The WebAssembly module and what it imports: the few WASI calls the C
// library makes, and the host calls of backends/web/host_calls.h.
const encoder = new TextEncoder();
const decoder = new TextDecoder();

// `host` answers the module's questions: { err, out, storage, art, sound,
// openUrl, keepAwake, screenshot }; `compiled` is the module's
// WebAssembly.Module (one compile serves every instance of it).
export async function loadModule(compiled, host) {
  let exports = null;
  const memory = () => new Uint8Array(exports.memory.buffer);
  const view = () => new DataView(exports.memory.buffer);
  const text = (ptr, len) => decoder.decode(memory().subarray(ptr, ptr + len));
  // A NUL-terminated copy in the module's memory, which the module frees.
  const copyIn = (s) => {
    const b = encoder.encode(s);
    const p = exports.tw_alloc(b.length + 1);
    memory().set(b, p);
    memory()[p + b.length] = 0;
    return p;
  };
  const streams = { 1: "", 2: "" };
  const wasi = {
    fd_write(fd, iovs, count, written) {
      let n = 0;
      for (let i = 0; i < count; ++i) {
        const p = view().getUint32(iovs + 8 * i, true);
        const len = view().getUint32(iovs + 8 * i + 4, true);
        streams[fd] = (streams[fd] || "") + text(p, len);
        n += len;
      }
      const lines = streams[fd].split("\n");
      streams[fd] = lines.pop();
      for (const l of lines) (fd === 1 ? console.log : console.warn)(l);
      view().setUint32(written, n, true);
      return 0;
    },
    fd_seek: () => 70, // ESPIPE: the standard streams cannot seek
    fd_close: () => 0,
    environ_sizes_get(count, size) {
      view().setUint32(count, 0, true);
      view().setUint32(size, 0, true);
      return 0;
    },
    environ_get: () => 0,
    clock_time_get(id, precision, out) {
      view().setBigUint64(out, BigInt(Math.round(Date.now() * 1e6)), true);
      return 0;
    },
    proc_exit(code) {
      throw new Error("the module stopped with status " + code);
    },
  };
  const imports = {
    err: (p, n) => host.err(text(p, n)),
    out: (p, n) => host.out(text(p, n)),
    store_get(k, kn) {
      const v = host.storage.get(text(k, kn));
      return v === null ? 0 : copyIn(v);
    },
    store_set: (k, kn, p, n) => (host.storage.set(text(k, kn), text(p, n)) ? 1 : 0),
    store_remove: (k, kn) => host.storage.remove(text(k, kn)),
    art_coverage: (id, u, v) => host.art.coverage(id, u, v),
    pic_flake: (...a) => host.art.flake(...a),
    pic_bitmap: (id, w, h, colour) => host.art.bitmap(id, w, h, colour),
    pic_draw_into: (...a) => host.art.drawInto(...a),
    pic_copy: (id, art) => host.art.copy(id, art),
    pic_release: (id) => host.art.release(id),
    sound_play: (p, n, loops) => host.sound.play(text(p, n), loops),
    sound_stop_all: () => host.sound.stopAll(),
    open_url: (p, n) => host.openUrl(text(p, n)),
    keep_awake: (on) => host.keepAwake(on),
    screenshot: (p, n) => host.screenshot(text(p, n)),
  };
  const all = { wasi_snapshot_preview1: wasi, host: imports };
  const instance = await WebAssembly.instantiate(compiled, all);
  exports = instance.exports;
  exports._initialize();
  return new Module(exports);
}

// The module's C API with strings and arrays on the JavaScript side.
class Module {
  constructor(exports) {
    this.x = exports;
  }
  withString(s, f) {
    const b = encoder.encode(s);
    const p = this.x.tw_alloc(b.length);
    new Uint8Array(this.x.memory.buffer).set(b, p);
    try {
      return f(p, b.length);
    } finally {
      this.x.tw_free(p);
    }
  }
  withStrings(a, b, f) {
    return this.withString(a, (pa, na) => this.withString(b, (pb, nb) => f(pa, na, pb, nb)));
  }
  lastText() {
    const p = this.x.tw_text();
    const n = this.x.tw_text_size();
    return decoder.decode(new Uint8Array(this.x.memory.buffer, p, n));
  }
  addLayout(name, text) {
    this.withStrings(name, text, (a, b, c, d) => this.x.tw_add_layout(a, b, c, d));
  }
  addArt(name, w, h) {
    return this.withString(name, (p, n) => this.x.tw_add_art(p, n, w, h));
  }
  // "" or the fault of the content.
  load() {
    return this.x.tw_load() === 0 ? "" : this.lastText();
  }
  soundPcm(name) {
    const p = this.withString(name, (a, n) => this.x.tw_sound_pcm(a, n));
    if (!p) return null;
    return new Int16Array(this.x.memory.buffer, p, this.x.tw_sound_samples()).slice();
  }
  start(services) {
    return this.x.tw_start(services);
  }
  step(frames) {
    return this.x.tw_step(frames) !== 0;
  }
  // The frame's draw list: { count, records (Float64Array), texts (bytes) }.
  render() {
    const count = this.x.tw_render();
    const mem = this.x.memory.buffer;
    return {
      count,
      records: new Float64Array(mem, this.x.tw_records(), count * RECORD),
      texts: new Uint8Array(mem, this.x.tw_texts()),
    };
  }
  pointer(kind, x, y) {
    this.x.tw_pointer(kind, x, y);
  }
  hand() {
    return this.x.tw_hand() !== 0;
  }
  key(name) {
    this.withString(name, (p, n) => this.x.tw_key(p, n));
  }
  keyUp() {
    this.x.tw_key_up();
  }
  active(on) {
    this.x.tw_active(on ? 1 : 0);
  }
  network(up) {
    this.x.tw_network(up ? 1 : 0);
  }
  dump() {
    this.x.tw_dump();
    return this.lastText();
  }
  // -2 while something moves by itself, else ms to the next timer (-1: none).
  idleMs() {
    return this.x.tw_idle_ms();
  }
  // The screen shown: the root's frame number.
  screen() {
    return this.x.tw_screen();
  }
  // The art numbers a screen shows when it is entered.
  screenArts(frame) {
    const n = this.x.tw_screen_arts(frame);
    return Array.from(new Int32Array(this.x.memory.buffer, this.x.tw_ids(), n));
  }
  // The stage point a tap on the clip at `path` lands on, or null.
  locate(path) {
    if (!this.withString(path, (p, n) => this.x.tw_locate(p, n))) return null;
    const xy = new Float64Array(this.x.memory.buffer, this.x.tw_point(), 2);
    return [xy[0], xy[1]];
  }
  scriptBegin(name, services) {
    return this.withString(name, (p, n) => this.x.tw_script_begin(p, n, services));
  }
  // -1 to go on, else the run's exit status.
  scriptLine(line) {
    return this.withString(line, (p, n) => this.x.tw_script_line(p, n));
  }
  // A file of the run (the script, or one it includes; null: not fetched).
  scriptFile(name, text) {
    this.withStrings(name, text ?? "", (a, b, c, d) => this.x.tw_script_file(a, b, c, d, text === null ? 0 : 1));
  }
  // The next included file the run needs, or "".
  scriptWants() {
    return this.x.tw_script_wants() ? this.lastText() : "";
  }
  scriptFinish() {
    return this.x.tw_script_finish();
  }
  scriptLineNumber() {
    return this.x.tw_script_line_number();
  }
}

// Numbers per draw-list record (backends/web/draw_list.h).
export const RECORD = 19;
