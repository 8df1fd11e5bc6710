#include "backends/web/web_sound.h"

#include <algorithm>

#include "backends/sdl/synth.h"
#include "backends/web/host_calls.h"

namespace {
// Anything that would repeat for hours means "forever", as in the SDL build.
constexpr int kForeverLoops = 10000;
}  // namespace

void WebSound::play(const std::string& name, int loops) {
  auto it = lengthMs_.find(name);
  if (it == lengthMs_.end()) {
    synth::Pcm pcm = synth::render(name);
    double frames = pcm.channels > 0 ? double(pcm.samples.size()) / pcm.channels : 0;
    it = lengthMs_.emplace(name, frames * 1000.0 / pcm.rate).first;
  }
  if (it->second <= 0) return;
  loops = std::max(0, loops);
  double now = clock_();
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                               [now](const Voice& v) { return v.until <= now; }),
                voices_.end());
  voices_.push_back({name, loops >= kForeverLoops ? 1e300 : now + it->second * (loops + 1)});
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
