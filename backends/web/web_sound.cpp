#include "backends/web/web_sound.h"

#include <algorithm>
#include <map>

#include "synth/synth.h"
#include "backends/web/host_calls.h"

namespace {
// Anything that would repeat for hours means "forever", as in the SDL build.
constexpr int kForeverLoops = 10000;
}  // namespace

const synth::Pcm& WebSound::pcm(const std::string& name) {
  // A map's entries stay in place as others are added, so references already handed out remain
  // valid.
  static std::map<std::string, synth::Pcm> made;
  auto it = made.find(name);
  if (it == made.end()) it = made.emplace(name, synth::render(name)).first;
  return it->second;
}

void WebSound::play(const std::string& name, int loops) {
  loops = std::max(0, loops);
  double now = clock_();
  double until = 1e300;
  if (loops < kForeverLoops) {
    const synth::Pcm& p = pcm(name);
    double frames = p.channels > 0 ? double(p.samples.size()) / p.channels : 0;
    double lengthMs = frames * 1000.0 / p.rate;
    if (lengthMs <= 0) return;
    until = now + lengthMs * (loops + 1);
  } else {
    // A sound for ever needs no length: the music is not made here, where
    // the buffers it is mixed in would stay in the module's memory for
    // good (the page makes it in a worker of its own).
    std::vector<std::string> known = synth::names();
    if (std::find(known.begin(), known.end(), name) == known.end()) return;
  }
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                               [now](const Voice& v) { return v.until <= now; }),
                voices_.end());
  voices_.push_back({name, until});
  host_sound_play(name.data(), static_cast<int>(name.size()), loops >= kForeverLoops ? -1 : loops);
}

void WebSound::stopAll() {
  voices_.clear();
  host_sound_stop_all();
}

bool WebSound::isPlaying(const std::string& name) const {
  double now = clock_();
  for (auto& v : voices_)
    if (v.name == name && v.until > now) return true;
  return false;
}
