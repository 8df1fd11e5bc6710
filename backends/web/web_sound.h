// Sound through the page's Web Audio. The module makes the synthesised
// sounds (tw_sound_pcm; the page asks a second instance of it, in a worker)
// and the page turns them into audio buffers once; play() starts a new
// voice in the page. Whether a voice still sounds is worked out here from
// the sound's length on the game's clock.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "runtime/services.h"

namespace synth {
struct Pcm;
}

class WebSound : public rt::SoundService {
 public:
  // The sound's samples, made the first time they are asked for and kept.
  static const synth::Pcm& pcm(const std::string& name);

  explicit WebSound(std::function<double()> clock) : clock_(std::move(clock)) {}
  void play(const std::string& name, int loops) override;
  void stopAll() override;
  bool isPlaying(const std::string& name) const override;

 private:
  struct Voice {
    std::string name;
    double until;
  };
  std::function<double()> clock_;
  std::vector<Voice> voices_;
};
