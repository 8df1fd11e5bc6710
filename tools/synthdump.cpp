// synthdump: writes the game's synthesised sounds as WAV files, so a person
// can listen to what the game will play, and prints their levels.
//
//   synthdump DIR      writes DIR/button.wav, DIR/object.wav, DIR/bgSound.wav
//
// Build:
//   g++ -O2 -std=c++17 -I. tools/synthdump.cpp synth/synth.cpp -o /tmp/synthdump

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "synth/synth.h"

namespace {

double dBFS(double x) { return x > 0 ? 20 * std::log10(x) : -200; }

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: synthdump DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  int failures = 0;
  for (const std::string& name : synth::names()) {
    const std::string path = dir + "/" + name + ".wav";
    const std::vector<uint8_t> bytes = synth::wav(name);
    if (!writeFile(path, bytes)) {
      std::perror(path.c_str());
      ++failures;
      continue;
    }
    // Levels from the bytes just written, past the 44-byte header.
    std::size_t count = 0;
    int peak = 0;
    double energy = 0;
    for (std::size_t i = 44; i + 1 < bytes.size(); i += 2, ++count) {
      const int16_t s = static_cast<int16_t>(bytes[i] | bytes[i + 1] << 8);
      peak = std::max(peak, std::abs(static_cast<int>(s)));
      energy += (s / 32768.0) * (s / 32768.0);
    }
    const double rms = std::sqrt(energy / std::max<std::size_t>(1, count));
    const double seconds = count / 2.0 / 44100;  // stereo at 44.1 kHz
    std::printf("%s  %.3f s  peak %.1f dBFS  rms %.1f dBFS\n", path.c_str(), seconds,
                dBFS(peak / 32768.0), dBFS(rms));
  }
  return failures ? 1 : 0;
}
