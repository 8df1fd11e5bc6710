#include "backends/sdl/sdl_sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdint>

#include "synth/synth.h"

namespace {

constexpr int kChannels = 16;
// Enough for every voice the game can start at once; past it a new sound is
// dropped rather than cutting off the music.
constexpr int kMostChannels = 64;

// Anything that would repeat for hours is the caller's way of saying
// "forever", which SDL_mixer spells -1.
constexpr int kForeverLoops = 10000;

int mixerLoops(int loops) {
  if (loops < 0) return 0;
  if (loops >= kForeverLoops) return -1;
  return loops;
}

}  // namespace

SdlSound::SdlSound(rt::Log* log) : log_(log) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    say(std::string("sound: no audio (") + SDL_GetError() + "), playing silently");
    return;
  }
  audioInit_ = true;
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    say(std::string("sound: cannot open the audio device (") + Mix_GetError() +
        "), playing silently");
    return;
  }
  open_ = true;
  channelNames_.assign(Mix_AllocateChannels(kChannels), std::string());
}

SdlSound::~SdlSound() {
  if (open_) {
    Mix_HaltChannel(-1);
    for (auto& [name, c] : chunks_) {
      if (c) Mix_FreeChunk(c);
    }
    Mix_CloseAudio();
  }
  if (audioInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlSound::say(const std::string& text) {
  if (log_) log_->line(text);
}

Mix_Chunk* SdlSound::chunk(const std::string& name) {
  auto it = chunks_.find(name);
  if (it != chunks_.end()) return it->second;
  Mix_Chunk* c = nullptr;
  const std::vector<uint8_t> bytes = synth::wav(name);
  if (bytes.empty()) {
    say("sound: no sound called \"" + name + "\"");
  } else {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    c = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!c) say("sound: cannot load \"" + name + "\" (" + Mix_GetError() + ")");
  }
  chunks_[name] = c;
  return c;
}

void SdlSound::play(const std::string& name, int loops) {
  if (!open_) return;
  Mix_Chunk* c = chunk(name);
  if (!c) return;
  int ch = Mix_PlayChannel(-1, c, mixerLoops(loops));
  int have = static_cast<int>(channelNames_.size());
  if (ch < 0 && have < kMostChannels) {
    have = Mix_AllocateChannels(std::min(have * 2, kMostChannels));
    channelNames_.resize(have);
    ch = Mix_PlayChannel(-1, c, mixerLoops(loops));
  }
  if (ch < 0 || ch >= have) {
    if (!toldFull_) say("sound: every channel is busy, dropping \"" + name + "\"");
    toldFull_ = true;
    return;
  }
  channelNames_[ch] = name;
}

void SdlSound::stopAll() {
  if (open_) Mix_HaltChannel(-1);
}

bool SdlSound::isPlaying(const std::string& name) const {
  if (!open_) return false;
  for (std::size_t ch = 0; ch < channelNames_.size(); ++ch) {
    if (channelNames_[ch] == name && Mix_Playing(static_cast<int>(ch))) return true;
  }
  return false;
}
