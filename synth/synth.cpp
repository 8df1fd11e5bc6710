#include "synth/synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <initializer_list>

namespace synth {
namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

// Partials above this are left out: they would only add hiss on small
// speakers and alias for the highest notes.
constexpr double kTopPartialHz = 9000;

long frames(double seconds) { return std::lround(seconds * kRate); }

double midiHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// Smooth 0 -> 1 over x in [0, 1]; used for every attack and fade so that
// no voice starts or stops with a step.
double rise(double x) { return x <= 0 ? 0 : x >= 1 ? 1 : x * x * (3 - 2 * x); }

// One cycle of a waveform built from a few harmonics, read with linear
// interpolation. Tables keep the music render far below its playing time.
class Wave {
 public:
  explicit Wave(std::initializer_list<double> harmonics) {
    double peak = 0;
    for (int i = 0; i <= kSize; ++i) {
      double v = 0;
      int h = 1;
      for (double w : harmonics) v += w * std::sin(2 * kPi * h++ * i / kSize);
      table_[i] = static_cast<float>(v);
      peak = std::max(peak, std::fabs(v));
    }
    for (float& v : table_) v = static_cast<float>(v / peak);
  }

  // phase in cycles, in [0, 1)
  float at(double phase) const {
    double p = phase * kSize;
    int i = static_cast<int>(p);
    float f = static_cast<float>(p - i);
    return table_[i] + (table_[i + 1] - table_[i]) * f;
  }

 private:
  static constexpr int kSize = 4096;
  std::array<float, kSize + 1> table_{};
};

const Wave& sineWave() {
  static const Wave w{1.0};
  return w;
}
// Rounded, slightly reedy: soft enough to sit behind the melody.
const Wave& padWave() {
  static const Wave w{1.0, 0.30, 0.12, 0.05};
  return w;
}
const Wave& bassWave() {
  static const Wave w{1.0, 0.35, 0.08};
  return w;
}

class Osc {
 public:
  // phase: where in the cycle to start, in cycles (any value).
  Osc(const Wave& wave, double hz, double phase = 0)
      : wave_(&wave), inc_(hz / kRate), phase_(phase - std::floor(phase)) {}

  float next() { return step(inc_); }
  // For voices whose pitch glides.
  float nextAt(double hz) { return step(hz / kRate); }

 private:
  float step(double inc) {
    float v = wave_->at(phase_);
    phase_ += inc;
    while (phase_ >= 1) phase_ -= 1;
    return v;
  }

  const Wave* wave_;
  double inc_;
  double phase_;
};

// xorshift32: tiny, and the same numbers on every platform.
class Rng {
 public:
  explicit Rng(uint32_t seed) : s_(seed ? seed : 1) {}
  // Uniform in [-1, 1).
  double next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return s_ / 2147483648.0 - 1.0;
  }

 private:
  uint32_t s_;
};

double onePoleCoef(double hz) { return 1.0 - std::exp(-2 * kPi * hz / kRate); }

class LowPass {
 public:
  explicit LowPass(double hz) : a_(onePoleCoef(hz)) {}
  double operator()(double x) { return y_ += a_ * (x - y_); }

 private:
  double a_;
  double y_ = 0;
};

struct Pan {
  double l, r;
};

// Equal power; -1 is hard left, 1 hard right.
Pan pan(double pos) {
  double a = (std::clamp(pos, -1.0, 1.0) + 1) * kPi / 4;
  return {std::cos(a), std::sin(a)};
}

// A stereo mix bus. A looping bus wraps what runs past its end round to the
// start, which is what makes the music seamless: a note ringing over the
// end of the loop goes on ringing at its start. A one-shot bus drops it.
struct Bus {
  Bus(long n, bool loop) : l(n), r(n), loop(loop) {}

  long size() const { return static_cast<long>(l.size()); }

  void add(long i, double s, Pan p) {
    if (i < 0 || i >= size()) {
      if (!loop) return;
      i %= size();
      if (i < 0) i += size();
    }
    l[i] += static_cast<float>(s * p.l);
    r[i] += static_cast<float>(s * p.r);
  }

  std::vector<float> l, r;
  bool loop;
};

struct Partial {
  double ratio, amp, tau;  // tau: seconds for the partial to fall by 1/e
};

// A struck or plucked tone: partials that each die away at their own rate,
// higher ones faster, after a short soft attack (a padded mallet, a thumb).
void struck(Bus& out, long start, double hz, double gain, double panPos,
            std::initializer_list<Partial> partials, double attack) {
  struct Live {
    Osc osc;
    double amp, decay;
  };
  std::vector<Live> live;
  double longest = 0;
  for (const Partial& k : partials) {
    if (hz * k.ratio > kTopPartialHz) continue;
    live.push_back({Osc(sineWave(), hz * k.ratio), k.amp * gain, std::exp(-1.0 / (k.tau * kRate))});
    longest = std::max(longest, k.tau);
  }
  const long len = frames(longest * 6);  // about -52 dB by then
  const long attackLen = std::max(1L, frames(attack));
  const long fadeLen = frames(0.03);
  const Pan p = pan(panPos);
  for (long n = 0; n < len; ++n) {
    double s = 0;
    for (Live& v : live) {
      s += v.amp * v.osc.next();
      v.amp *= v.decay;
    }
    s *= rise(static_cast<double>(n) / attackLen) * rise(static_cast<double>(len - n) / fadeLen);
    out.add(start + n, s, p);
  }
}

// Filters a whole channel. For a loop the filter first goes once round it
// unheard, so that it starts in the state the end leaves it in and the seam
// stays continuous.
void lowPassAll(std::vector<float>& ch, double hz, bool loop) {
  const double a = onePoleCoef(hz);
  double y = 0;
  if (loop) {
    for (float x : ch) y += a * (x - y);
  }
  for (float& x : ch) x = static_cast<float>(y += a * (x - y));
}

// Turns a bus into 16-bit PCM with its loudest sample at `peak` of full
// scale. A loop has its DC offset removed; a one-shot is faded to silence
// over its last `fadeOut` seconds so that it never ends on a step.
Pcm finish(Bus& bus, double peak, double fadeOut) {
  for (std::vector<float>* ch : {&bus.l, &bus.r}) {
    // A gentle top cut over everything, to take the edge off the attacks.
    lowPassAll(*ch, 9000, bus.loop);
    if (bus.loop) {
      double mean = 0;
      for (float x : *ch) mean += x;
      mean /= std::max<std::size_t>(1, ch->size());
      for (float& x : *ch) x = static_cast<float>(x - mean);
    } else {
      const long n = static_cast<long>(ch->size());
      const long fade = std::min(n, frames(fadeOut));
      for (long i = n - fade; i < n; ++i) {
        (*ch)[i] = static_cast<float>((*ch)[i] * rise(static_cast<double>(n - 1 - i) / fade));
      }
    }
  }
  float loudest = 0;
  for (std::size_t i = 0; i < bus.l.size(); ++i) {
    loudest = std::max({loudest, std::fabs(bus.l[i]), std::fabs(bus.r[i])});
  }
  const double gain = loudest > 0 ? peak * 32767.0 / loudest : 0;
  Pcm pcm;
  pcm.samples.resize(bus.l.size() * 2);
  for (std::size_t i = 0; i < bus.l.size(); ++i) {
    pcm.samples[2 * i] = static_cast<int16_t>(std::lround(bus.l[i] * gain));
    pcm.samples[2 * i + 1] = static_cast<int16_t>(std::lround(bus.r[i] * gain));
  }
  return pcm;
}

// --- button -------------------------------------------------------------

// A soft pop: a sine that drops an octave in a few milliseconds, with a
// faint, dull tick of noise for the finger's contact.
Pcm button() {
  const long n = frames(0.08);
  Bus bus(n, false);
  Osc body(sineWave(), 0);
  Rng rng(0x5eed0001u);
  LowPass tickFilter(3000);
  const long attack = frames(0.0012);
  const Pan centre = pan(0);
  for (long i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / kRate;
    double hz = 600 + 700 * std::exp(-t / 0.010);
    double s = body.nextAt(hz) * std::exp(-t / 0.016);
    double tick = tickFilter(rng.next()) * std::exp(-t / 0.0025);
    bus.add(i, (s + 0.5 * tick) * rise(static_cast<double>(i) / attack), centre);
  }
  return finish(bus, 0.45, 0.02);
}

// --- object -------------------------------------------------------------

// Three bell notes climbing a major triad, each a little to the right of
// the one before, the last one left to ring.
Pcm object() {
  Bus bus(frames(0.42), false);
  const int notes[] = {79, 84, 88};  // G5 C6 E6
  for (int k = 0; k < 3; ++k) {
    double tau = k == 2 ? 0.14 : 0.10;
    struck(
        bus, frames(0.075 * k), midiHz(notes[k]), k == 2 ? 1.0 : 0.8, -0.3 + 0.3 * k,
        {{1.0, 1.0, tau}, {2.0, 0.22, tau * 0.5}, {3.0, 0.07, tau * 0.3}, {4.16, 0.05, tau * 0.2}},
        0.002);
  }
  return finish(bus, 0.5, 0.12);
}

// --- bgSound ------------------------------------------------------------
//
// Eight bars at 90 beats a minute in C major pentatonic (C D E G A, no other
// pitch anywhere): a marimba melody with a soft ping-pong echo, a kalimba
// answering in the gaps, pads, a round bass, two hand drums and a shaker.

constexpr long kBeat = kRate * 2 / 3;  // 90 bpm, exactly 29400 frames
constexpr long kEighth = kBeat / 2;
constexpr long kSixteenth = kBeat / 4;
constexpr int kBars = 8;
constexpr long kLoop = kBars * 4 * kBeat;

struct Note {
  int eighth;  // from the start of the loop
  int midi;
  double vel;
};

// Two-bar phrases: a busy bar, then an answering bar with room for the
// kalimba. The last note leads back to the first.
const Note kMelody[] = {
    {0, 76, .90},  {2, 79, .70},  {3, 76, .60},  {4, 74, .75},  {6, 72, .65},  {7, 74, .55},
    {8, 76, .85},  {11, 72, .60}, {12, 69, .70}, {14, 67, .60}, {16, 69, .85}, {18, 72, .65},
    {19, 76, .60}, {20, 79, .75}, {22, 76, .60}, {23, 74, .50}, {24, 72, .80}, {27, 69, .60},
    {28, 67, .65}, {30, 69, .55}, {32, 74, .85}, {34, 69, .60}, {35, 72, .60}, {36, 74, .70},
    {38, 79, .70}, {39, 76, .55}, {40, 74, .80}, {43, 72, .60}, {44, 69, .65}, {46, 72, .50},
    {48, 67, .80}, {50, 69, .60}, {51, 72, .60}, {52, 74, .70}, {54, 76, .65}, {55, 79, .60},
    {56, 81, .85}, {58, 79, .65}, {60, 76, .70}, {61, 74, .55}, {62, 72, .60}, {63, 74, .50},
};

const Note kKalimba[] = {
    {9, 88, .50},  {13, 84, .45}, {25, 84, .50}, {29, 81, .45},
    {41, 86, .50}, {45, 81, .45}, {57, 88, .40},
};

struct Chord {
  int root;  // bass note
  int fifth;
  int pad[4];
};

// Two bars each; every pitch stays inside the pentatonic set.
const Chord kChords[] = {
    {36, 43, {48, 55, 62, 64}},  // C  add9
    {45, 52, {45, 52, 55, 60}},  // Am7
    {38, 45, {50, 57, 60, 67}},  // D7sus4
    {43, 50, {55, 62, 69, 72}},  // G6sus4
};

void marimba(Bus& out, long start, int midi, double vel, double panPos) {
  double hz = midiHz(midi);
  double tau = 0.45 * std::sqrt(440.0 / hz);
  struck(out, start, hz, vel, panPos,
         {{1.0, 1.0, tau}, {4.0, 0.22, tau * 0.18}, {10.0, 0.04, tau * 0.06}}, 0.003);
}

void kalimba(Bus& out, long start, int midi, double vel, double panPos) {
  double hz = midiHz(midi);
  struck(out, start, hz, vel, panPos, {{1.0, 1.0, 0.7}, {2.0, 0.06, 0.2}, {5.9, 0.10, 0.04}},
         0.004);
}

// Two slightly detuned voices spread left and right, swelling in slowly and
// fading out slowly, with a faint breathing in level.
void padTone(Bus& out, long start, long len, int midi, double gain, int voice) {
  const double hz = midiHz(midi);
  const long attack = frames(1.2);
  const long release = frames(2.0);
  const double cents = 0.004;  // about 7 cents apart
  Osc a(padWave(), hz * (1 - cents / 2), 0.13 * voice);
  Osc b(padWave(), hz * (1 + cents / 2), 0.57 + 0.21 * voice);
  const Pan left = pan(-0.6), right = pan(0.6);
  Osc breath(sineWave(), 0.23 + 0.04 * voice, 0.16 * voice);
  for (long n = 0; n < len + release; ++n) {
    double env = rise(static_cast<double>(n) / attack);
    if (n > len) env *= rise(1.0 - static_cast<double>(n - len) / release);
    env *= gain * (1 + 0.08 * breath.next());
    out.add(start + n, env * a.next(), left);
    out.add(start + n, env * b.next(), right);
  }
}

void bassNote(Bus& out, long start, long len, int midi, double gain) {
  Osc osc(bassWave(), midiHz(midi));
  const long attack = frames(0.012);
  const long release = frames(0.06);
  const double decay = std::exp(-1.0 / (0.5 * kRate));
  const Pan centre = pan(0);
  double amp = gain;
  for (long n = 0; n < len + release; ++n) {
    double env = amp * rise(static_cast<double>(n) / attack);
    if (n > len) env *= rise(1.0 - static_cast<double>(n - len) / release);
    out.add(start + n, env * osc.next(), centre);
    amp *= decay;
  }
}

// A hand drum: a thump whose pitch settles quickly, plus a little muffled
// slap of noise.
void handDrum(Bus& out, long start, double hz, double gain, double panPos, Rng& rng) {
  Osc osc(sineWave(), hz);
  LowPass slapFilter(1800);
  const long len = frames(0.5);
  const long attack = frames(0.002);
  const Pan p = pan(panPos);
  const long fade = frames(0.05);
  const double bodyDecay = std::exp(-1.0 / (0.12 * kRate));
  const double slapDecay = std::exp(-1.0 / (0.01 * kRate));
  const double glideDecay = std::exp(-1.0 / (0.015 * kRate));
  double body = 1, slap = 0.35, glide = 0.6;
  for (long n = 0; n < len; ++n) {
    double s = osc.nextAt(hz * (1 + glide)) * body + slapFilter(rng.next()) * slap;
    s *= gain * rise(static_cast<double>(n) / attack) * rise(static_cast<double>(len - n) / fade);
    out.add(start + n, s, p);
    body *= bodyDecay;
    slap *= slapDecay;
    glide *= glideDecay;
  }
}

// A seed shaker: a short swell of band-limited noise.
void shake(Bus& out, long start, double gain, double panPos, Rng& rng) {
  LowPass low(2500), high(7000);
  const long len = frames(0.09);
  const long attack = frames(0.012);
  const Pan p = pan(panPos);
  const long fade = frames(0.02);
  const double decay = std::exp(-1.0 / (0.022 * kRate));
  double amp = gain;
  for (long n = 0; n < len; ++n) {
    double x = rng.next();
    double band = high(x - low(x));
    double env =
        amp * rise(static_cast<double>(n) / attack) * rise(static_cast<double>(len - n) / fade);
    out.add(start + n, env * band, p);
    amp *= decay;
  }
}

Pcm bgSound() {
  Rng rng(0x5eed0003u);
  // The melody goes on the bus first, so its echoes can be taken from it;
  // everything else is added over it. (A loop of floats is 7.5 MB: the
  // window makes this as the first area opens, so no bus more than needed.)
  Bus mix(kLoop, true);
  auto humanise = [&rng](long at, double vel, double* outVel) {
    *outVel = vel * (1 + 0.06 * rng.next());
    return at + frames(0.003 * rng.next());
  };
  for (const Note& n : kMelody) {
    double vel;
    long at = humanise(n.eighth * kEighth, n.vel, &vel);
    marimba(mix, at, n.midi, 0.30 * vel, 0.15);
  }
  for (const Note& n : kKalimba) {
    double vel;
    long at = humanise(n.eighth * kEighth, n.vel, &vel);
    kalimba(mix, at, n.midi, 0.30 * vel, -0.35);
  }

  // Ping-pong echo a dotted eighth apart, duller at each repeat.
  {
    const long delay = 3 * kSixteenth;
    std::vector<float> echoL = mix.l, echoR = mix.r;
    lowPassAll(echoL, 2500, true);
    lowPassAll(echoR, 2500, true);
    const Pan straight{1, 0}, swapped{0, 1};
    for (long i = 0; i < kLoop; ++i) {
      double g = 0.32;
      for (int tap = 1; tap <= 3; ++tap, g *= 0.4) {
        bool flip = tap % 2 == 1;
        mix.add(i + tap * delay, g * (flip ? echoR[i] : echoL[i]), straight);
        mix.add(i + tap * delay, g * (flip ? echoL[i] : echoR[i]), swapped);
      }
    }
  }

  const long twoBars = 8 * kBeat;
  for (int c = 0; c < 4; ++c) {
    const Chord& ch = kChords[c];
    long at = c * twoBars;
    for (int v = 0; v < 4; ++v) padTone(mix, at, twoBars, ch.pad[v], 0.028, v);
    for (int bar = 0; bar < 2; ++bar) {
      long b = at + bar * 4 * kBeat;
      // Calypso-ish push: root, root on the and of two, fifth on four.
      bassNote(mix, b, 3 * kEighth - frames(0.03), ch.root, 0.22);
      bassNote(mix, b + 3 * kEighth, 2 * kEighth, ch.root, 0.16);
      bassNote(mix, b + 6 * kEighth, 2 * kEighth - frames(0.03), ch.fifth, 0.16);
    }
  }

  for (int bar = 0; bar < kBars; ++bar) {
    long b = bar * 4 * kBeat;
    handDrum(mix, b, 92, 0.24, -0.2, rng);
    handDrum(mix, b + 10 * kSixteenth, 92, 0.15, -0.2, rng);
    handDrum(mix, b + 6 * kSixteenth, 170, 0.10, 0.25, rng);
    handDrum(mix, b + 14 * kSixteenth, 170, 0.10, 0.25, rng);
    handDrum(mix, b + 15 * kSixteenth, 185, 0.06, 0.25, rng);
    const double accent[] = {0.45, 0.18, 0.8, 0.25};
    for (int s = 0; s < 16; ++s) {
      double g = 0.6 * accent[s % 4] * (1 + 0.15 * rng.next());
      shake(mix, b + s * kSixteenth + frames(0.002 * rng.next()), g, 0.4, rng);
    }
  }
  return finish(mix, 0.5, 0);
}

}  // namespace

Pcm render(const std::string& name) {
  if (name == "button") return button();
  if (name == "object") return object();
  if (name == "bgSound") return bgSound();
  return {};
}

std::vector<uint8_t> wav(const std::string& name) {
  const Pcm pcm = render(name);
  if (pcm.samples.empty()) return {};
  const uint32_t dataBytes = static_cast<uint32_t>(pcm.samples.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  auto tag = [&out](const char* t) { out.insert(out.end(), t, t + 4); };
  auto u32 = [&out](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&out](uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  const uint16_t blockAlign = static_cast<uint16_t>(pcm.channels * 2);
  tag("RIFF");
  u32(36 + dataBytes);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(1);  // integer PCM
  u16(static_cast<uint16_t>(pcm.channels));
  u32(static_cast<uint32_t>(pcm.rate));
  u32(static_cast<uint32_t>(pcm.rate) * blockAlign);
  u16(blockAlign);
  u16(16);
  tag("data");
  u32(dataBytes);
  for (int16_t s : pcm.samples) u16(static_cast<uint16_t>(s));
  return out;
}

std::vector<std::string> names() { return {"button", "object", "bgSound"}; }

}  // namespace synth
