// The game's sounds, made from code at start-up: no sound file ships with
// the game. Three named assets: "button" (a soft click for buttons and
// arrows), "object" (a rising chime when an item goes into the bar) and
// "bgSound" (the background music, which loops seamlessly: its last sample
// runs straight on into its first).
//
// Everything is deterministic (fixed seeds) so two renders are identical,
// and cheap enough to render all three while the game starts. Plain C++17;
// the SDL sound service turns the WAV bytes into mixer chunks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace synth {

// Interleaved signed 16-bit samples (left, right, left, ...).
struct Pcm {
  int rate = 44100;
  int channels = 2;
  std::vector<int16_t> samples;
};

// The asset with that name; empty samples for a name that is not one.
Pcm render(const std::string& name);

// render(name) as a complete RIFF WAV file (16-bit PCM); empty for an
// unknown name.
std::vector<uint8_t> wav(const std::string& name);

// The names render() knows: "button", "object", "bgSound".
std::vector<std::string> names();

}  // namespace synth
