// The synthesised sounds through Web Audio. The module makes each sound's
// samples once; browsers let a page sound only after a tap, so the audio
// context starts on the first pointer press and sounds asked for before
// then are skipped (the music starts once it can, if it is still wanted).
const RATE = 44100;

export class Sound {
  constructor(module) {
    this.module = module;
    this.context = null;
    this.buffers = new Map();
    this.voices = new Set();
    this.wantedLoops = new Map(); // looping sounds asked for before audio could start
  }

  // Called from a user gesture.
  unlock() {
    if (this.context) return;
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    this.context = new Context();
    this.context.resume();
    for (const [name, loops] of this.wantedLoops) this.play(name, loops);
    this.wantedLoops.clear();
  }

  buffer(name) {
    if (this.buffers.has(name)) return this.buffers.get(name);
    const pcm = this.module.soundPcm(name);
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
    if (!this.context) {
      if (loops < 0) this.wantedLoops.set(name, loops);
      return;
    }
    const buf = this.buffer(name);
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
