#include "synth/synth.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <complex>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "backends/sdl/sdl_sound.h"
#include "runtime/fakes.h"

namespace {

struct Asset {
  const char* name;
  double minSeconds, maxSeconds;
  bool loops;
};

const Asset kAssets[] = {
    {"button", 0.03, 0.2, false},
    {"object", 0.2, 1.0, false},
    {"bgSound", 20.0, 180.0, true},
};

double seconds(const synth::Pcm& p) {
  return static_cast<double>(p.samples.size()) / p.channels / p.rate;
}

// One channel as fractions of full scale.
std::vector<double> channel(const synth::Pcm& p, int c) {
  std::vector<double> out;
  for (std::size_t i = c; i < p.samples.size(); i += p.channels)
    out.push_back(p.samples[i] / 32768.0);
  return out;
}

double peakOf(const synth::Pcm& p) {
  int m = 0;
  for (int16_t s : p.samples) m = std::max(m, std::abs(static_cast<int>(s)));
  return m / 32768.0;
}

double rmsOf(const synth::Pcm& p) {
  double e = 0;
  for (int16_t s : p.samples) e += (s / 32768.0) * (s / 32768.0);
  return std::sqrt(e / std::max<std::size_t>(1, p.samples.size()));
}

double dB(double x) { return 20 * std::log10(x); }

void fft(std::vector<std::complex<double>>& a) {
  const std::size_t n = a.size();
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> w = std::polar(1.0, -2 * M_PI / len);
    for (std::size_t i = 0; i < n; i += len) {
      std::complex<double> x = 1;
      for (std::size_t k = 0; k < len / 2; ++k, x *= w) {
        auto u = a[i + k], v = a[i + k + len / 2] * x;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
    }
  }
}

// Share of the energy above `hz`, over Hann windows of the mono mix. Raw
// square or saw waves and loud hiss put several percent up there.
double shareAbove(const synth::Pcm& p, double hz) {
  const std::size_t n = 1024;
  const std::size_t frames = p.samples.size() / 2;
  double high = 0, all = 0;
  for (std::size_t start = 0; start + n <= frames; start += n / 2) {
    std::vector<std::complex<double>> a(n);
    for (std::size_t i = 0; i < n; ++i) {
      double w = 0.5 - 0.5 * std::cos(2 * M_PI * i / n);
      a[i] = w * (p.samples[2 * (start + i)] + p.samples[2 * (start + i) + 1]);
    }
    fft(a);
    for (std::size_t k = 1; k < n / 2; ++k) {
      double e = std::norm(a[k]);
      all += e;
      if (k * static_cast<double>(p.rate) / n > hz) high += e;
    }
  }
  return all > 0 ? high / all : 0;
}

// How sharply a loop turns where its end joins its start, against how it
// moves just either side: order 1 compares steps (a click, a DC step),
// order 2 changes of slope (a kink, a note cut off). The signal is first
// averaged over 4 samples, read as a loop, so that hiss from the shaker
// does not hide a click under it.
double seamJump(const std::vector<double>& raw, int order) {
  const long n = static_cast<long>(raw.size());
  const long w = 4;
  auto wrap = [n](long i) { return ((i % n) + n) % n; };
  std::vector<double> x(n);
  for (long i = 0; i < n; ++i) {
    for (long k = 0; k < w; ++k) x[i] += raw[wrap(i - k)] / w;
  }
  auto d = [&](long i) {
    return order == 1 ? x[wrap(i)] - x[wrap(i - 1)]
                      : x[wrap(i + 1)] - 2 * x[wrap(i)] + x[wrap(i - 1)];
  };
  // Samples -1 .. w+1 all see the join through the averaging.
  double seam = 0;
  for (long i = -1; i <= w + 1; ++i) seam = std::max(seam, std::fabs(d(i)));
  const long span = 2205;  // 50 ms each side
  double e = 0;
  for (long i = w + 3; i < span; ++i) e += d(i) * d(i) + d(-2 - i) * d(-2 - i);
  return seam / std::sqrt(e / (2 * (span - w - 3)) + 1e-18);
}

// A join no sharper than twice the usual turn of the signal around it. The
// music can do so: its loop joins on a downbeat where every onset swells in.
constexpr double kSeamLimit = 2.0;

TEST(Synth, NamesAreTheGameAssets) {
  std::vector<std::string> expected;
  for (const Asset& a : kAssets) expected.push_back(a.name);
  EXPECT_EQ(synth::names(), expected);
}

TEST(Synth, EachAssetIsAUsableSound) {
  for (const Asset& a : kAssets) {
    SCOPED_TRACE(a.name);
    const synth::Pcm p = synth::render(a.name);
    ASSERT_FALSE(p.samples.empty());
    EXPECT_EQ(p.rate, 44100);
    EXPECT_EQ(p.channels, 2);
    EXPECT_EQ(p.samples.size() % 2, 0u);
    EXPECT_GE(seconds(p), a.minSeconds);
    EXPECT_LE(seconds(p), a.maxSeconds);
    // Headroom: nothing near full scale, so nothing clips.
    EXPECT_LT(peakOf(p), 0.9);
    EXPECT_GT(dB(rmsOf(p)), -35.0) << "too quiet to hear";
    EXPECT_LT(shareAbove(p, 6000), 0.015) << "harsh or hissy";
    EXPECT_EQ(p.samples, synth::render(a.name).samples) << "renders differ";
    if (!a.loops) {
      // A one-shot starts and ends at silence, so it neither clicks on nor off.
      for (std::size_t i :
           {std::size_t{0}, std::size_t{1}, p.samples.size() - 2, p.samples.size() - 1}) {
        EXPECT_LT(std::abs(p.samples[i]), 328) << "sample " << i;
      }
    }
  }
}

TEST(Synth, MusicSitsAtAModerateLevel) {
  const synth::Pcm p = synth::render("bgSound");
  EXPECT_GT(dB(peakOf(p)), -9.0);
  EXPECT_LT(dB(peakOf(p)), -4.0);
  EXPECT_GT(dB(rmsOf(p)), -30.0);
  EXPECT_LT(dB(rmsOf(p)), -14.0);
  for (int c = 0; c < 2; ++c) {
    double mean = 0;
    for (double v : channel(p, c)) mean += v;
    EXPECT_LT(std::fabs(mean / (p.samples.size() / 2)), 0.001) << "DC offset on channel " << c;
  }
}

TEST(Synth, SeamCheckCatchesBrokenLoops) {
  // 441 Hz repeats every 100 samples, so a whole number of cycles loops cleanly.
  auto sine = [](std::size_t n, double drift) {
    std::vector<double> x(n);
    for (std::size_t i = 0; i < n; ++i) x[i] = 0.3 * std::sin(2 * M_PI * i / 100.0) + drift * i / n;
    return x;
  };
  const struct {
    const char* what;
    std::vector<double> x;
    bool clean1, clean2;
  } cases[] = {
      {"whole cycles", sine(44100, 0), true, true},
      {"cut at a crest", sine(44100 - 25, 0), false, false},
      {"cut at a zero crossing", sine(44100 - 50, 0), true, false},
      {"offset drifting over the loop", sine(44100, 0.2), false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(seamJump(c.x, 1) < kSeamLimit, c.clean1) << seamJump(c.x, 1);
    EXPECT_EQ(seamJump(c.x, 2) < kSeamLimit, c.clean2) << seamJump(c.x, 2);
  }
}

TEST(Synth, MusicLoopsWithoutASeam) {
  const synth::Pcm p = synth::render("bgSound");
  for (int c = 0; c < 2; ++c) {
    const std::vector<double> x = channel(p, c);
    for (int order : {1, 2}) {
      EXPECT_LT(seamJump(x, order), kSeamLimit) << "channel " << c << ", order " << order;
    }
  }
}

TEST(Synth, WavCarriesTheRenderedSamples) {
  const synth::Pcm p = synth::render("object");
  const std::vector<uint8_t> w = synth::wav("object");
  ASSERT_EQ(w.size(), 44 + p.samples.size() * 2);
  auto tag = [&](std::size_t at) { return std::string(w.begin() + at, w.begin() + at + 4); };
  auto u32 = [&](std::size_t at) {
    return uint32_t(w[at]) | uint32_t(w[at + 1]) << 8 | uint32_t(w[at + 2]) << 16 |
           uint32_t(w[at + 3]) << 24;
  };
  auto u16 = [&](std::size_t at) { return uint16_t(w[at] | w[at + 1] << 8); };
  EXPECT_EQ(tag(0), "RIFF");
  EXPECT_EQ(u32(4), w.size() - 8);
  EXPECT_EQ(tag(8), "WAVE");
  EXPECT_EQ(tag(12), "fmt ");
  EXPECT_EQ(u32(16), 16u);
  EXPECT_EQ(u16(20), 1u);  // integer PCM
  EXPECT_EQ(u16(22), 2u);
  EXPECT_EQ(u32(24), 44100u);
  EXPECT_EQ(u32(28), 44100u * 4);
  EXPECT_EQ(u16(32), 4u);
  EXPECT_EQ(u16(34), 16u);
  EXPECT_EQ(tag(36), "data");
  EXPECT_EQ(u32(40), p.samples.size() * 2);
  std::vector<int16_t> back(p.samples.size());
  for (std::size_t i = 0; i < back.size(); ++i) back[i] = static_cast<int16_t>(u16(44 + 2 * i));
  EXPECT_EQ(back, p.samples);
}

TEST(Synth, UnknownNamesGiveNothing) {
  for (const char* name : {"", "Button", "bgsound", "button ", "music"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(synth::render(name).samples.empty());
    EXPECT_TRUE(synth::wav(name).empty());
  }
}

TEST(SdlSound, WithoutADeviceEveryCallIsHarmless) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  rt::FakeLog log;
  {
    SdlSound sound(&log);
    EXPECT_FALSE(sound.ready());
    sound.play("bgSound", INT_MAX);
    sound.play("button", 0);
    sound.play("nope", 0);
    EXPECT_FALSE(sound.isPlaying("bgSound"));
    sound.stopAll();
  }
  EXPECT_EQ(log.lines.size(), 1u);
  {
    SdlSound quiet(nullptr);
    quiet.play("object", 0);
    quiet.stopAll();
    EXPECT_FALSE(quiet.isPlaying("object"));
  }
  unsetenv("SDL_AUDIODRIVER");
}

TEST(SdlSound, PlaysOverlapsAndStopsOnTheDummyDevice) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
  rt::FakeLog log;
  {
    SdlSound sound(&log);
    if (!sound.ready()) {
      // The device would not open here: then all that counts is no harm.
      sound.play("bgSound", INT_MAX);
      sound.stopAll();
      EXPECT_FALSE(sound.isPlaying("bgSound"));
      EXPECT_EQ(log.lines.size(), 1u);
    } else {
      EXPECT_TRUE(log.lines.empty());
      EXPECT_FALSE(sound.isPlaying("bgSound"));

      sound.play("bgSound", INT_MAX);
      EXPECT_TRUE(sound.isPlaying("bgSound"));
      EXPECT_FALSE(sound.isPlaying("object"));
      sound.play("object", 0);
      sound.play("object", 0);
      EXPECT_TRUE(sound.isPlaying("object"));
      EXPECT_EQ(Mix_Playing(-1), 3) << "each play is a voice of its own";

      sound.stopAll();
      EXPECT_EQ(Mix_Playing(-1), 0);
      for (const char* name : {"bgSound", "object"}) EXPECT_FALSE(sound.isPlaying(name)) << name;

      // More voices at once than the mixer starts with.
      for (int i = 0; i < 20; ++i) sound.play("button", 0);
      EXPECT_EQ(Mix_Playing(-1), 20);
      sound.stopAll();

      // A one-shot ends by itself; music asked to loop forever does not.
      sound.play("bgSound", INT_MAX);
      sound.play("button", 0);
      for (int i = 0; i < 500 && sound.isPlaying("button"); ++i) SDL_Delay(10);
      EXPECT_FALSE(sound.isPlaying("button"));
      EXPECT_TRUE(sound.isPlaying("bgSound"));

      sound.play("nope", 0);
      sound.play("nope", 2);
      EXPECT_FALSE(sound.isPlaying("nope"));
      ASSERT_EQ(log.lines.size(), 1u);
      EXPECT_NE(log.lines[0].find("nope"), std::string::npos);
    }
  }
  SDL_Quit();
  unsetenv("SDL_AUDIODRIVER");
}

// A second of silence closes the device (no mixing thread wakes for it);
// the next sound opens it again and plays, from chunks made before, on as
// many channels as before. Anything sounding keeps it open.
TEST(SdlSound, ClosesTheDeviceWhenSilentAndOpensItForTheNextSound) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
  rt::FakeLog log;
  bool ready = false;
  {
    SdlSound sound(&log);
    ready = sound.ready();
    if (ready) {
      auto deviceOpen = [] { return Mix_QuerySpec(nullptr, nullptr, nullptr) != 0; };
      sound.play("object", 0);
      for (int i = 0; i < 40; ++i) sound.play("button", 0);  // more channels than at the start
      const int channels = Mix_AllocateChannels(-1);
      sound.stopAll();

      sound.rest(10000);
      sound.rest(10999);
      EXPECT_FALSE(sound.asleep());
      EXPECT_TRUE(deviceOpen());
      sound.rest(11000);
      EXPECT_TRUE(sound.asleep());
      EXPECT_FALSE(deviceOpen());
      EXPECT_FALSE(sound.isPlaying("object"));
      sound.stopAll();  // harmless while closed

      sound.play("object", 0);
      EXPECT_FALSE(sound.asleep());
      EXPECT_TRUE(deviceOpen());
      EXPECT_TRUE(sound.isPlaying("object"));
      EXPECT_EQ(Mix_AllocateChannels(-1), channels);

      // Music looping: open however long it plays.
      sound.play("bgSound", INT_MAX);
      for (std::uint64_t t : {20000, 30000, 90000}) sound.rest(t);
      EXPECT_FALSE(sound.asleep());
      EXPECT_TRUE(sound.isPlaying("bgSound"));

      // Silence counts from the first rest() that finds nothing sounding.
      sound.stopAll();
      sound.rest(100000);
      sound.play("button", 0);
      sound.stopAll();
      sound.rest(100500);
      sound.rest(101000);
      EXPECT_FALSE(sound.asleep()) << "the button reset the count";
      sound.rest(101500);
      EXPECT_TRUE(sound.asleep());
      EXPECT_TRUE(log.lines.empty());
    }
  }
  SDL_Quit();
  unsetenv("SDL_AUDIODRIVER");
  if (!ready) GTEST_SKIP() << "the dummy audio device would not open here";
}

}  // namespace
