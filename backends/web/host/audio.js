// The synthesised sounds through Web Audio. A worker (sound.js) makes each
// sound's samples once, in an instance of the module of its own; browsers
// let a page sound only after a tap, so the audio context starts on the
// first pointer press. Sounds asked for before then, or before their
// samples have come, are skipped (the music starts once it can, if it is
// still wanted).
const RATE = 44100;
const NAMES = ["button", "object", "bgSound"];

export class Sound {
  // `compiled`: the module's WebAssembly.Module.
  constructor(compiled) {
    this.context = null;
    this.pcm = new Map(); // samples come, not yet in a buffer
    this.buffers = new Map();
    this.voices = new Set();
    this.wantedLoops = new Map(); // looping sounds asked for before they could start
    const worker = new Worker(new URL("sound.js", import.meta.url), { type: "module" });
    let left = NAMES.length;
    worker.onmessage = ({ data: { name, pcm } }) => {
      this.pcm.set(name, pcm);
      if (--left === 0) worker.terminate();
      if (this.context && this.wantedLoops.has(name)) {
        const loops = this.wantedLoops.get(name);
        this.wantedLoops.delete(name);
        this.play(name, loops);
      }
    };
    worker.onerror = (e) => console.warn("sounds: " + (e.message || e));
    worker.postMessage({ compiled, names: NAMES });
  }

  // Called from a user gesture.
  unlock() {
    if (this.context) return;
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    this.context = new Context();
    this.context.resume();
    const wanted = [...this.wantedLoops];
    this.wantedLoops.clear();
    for (const [name, loops] of wanted) this.play(name, loops);
  }

  // The sound's audio buffer, made once its samples have come (undefined
  // until then; null for a sound that has none).
  buffer(name) {
    if (this.buffers.has(name)) return this.buffers.get(name);
    if (!this.pcm.has(name)) return undefined;
    const pcm = this.pcm.get(name);
    this.pcm.delete(name);
    let buf = null;
    if (pcm && pcm.length >= 2) {
      const frames = pcm.length / 2;
      buf = this.context.createBuffer(2, frames, RATE);
      const left = buf.getChannelData(0), right = buf.getChannelData(1);
      for (let i = 0; i < frames; ++i) {
        left[i] = pcm[2 * i] / 32768;
        right[i] = pcm[2 * i + 1] / 32768;
      }
    }
    this.buffers.set(name, buf);
    return buf;
  }

  // loops: extra repeats, -1 for ever.
  play(name, loops) {
    const buf = this.context ? this.buffer(name) : undefined;
    if (buf === undefined) {
      if (loops < 0) this.wantedLoops.set(name, loops);
      return;
    }
    if (!buf) return;
    const src = this.context.createBufferSource();
    src.buffer = buf;
    src.connect(this.context.destination);
    const now = this.context.currentTime;
    if (loops < 0) {
      src.loop = true;
      src.start(now);
    } else {
      src.start(now);
      if (loops > 0) {
        src.loop = true;
        src.stop(now + buf.duration * (loops + 1));
      }
    }
    this.voices.add(src);
    src.onended = () => this.voices.delete(src);
  }

  stopAll() {
    this.wantedLoops.clear();
    for (const v of this.voices) v.stop();
    this.voices.clear();
  }
}
