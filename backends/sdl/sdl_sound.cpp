#include "backends/sdl/sdl_sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdint>

#include "synth/synth.h"

namespace {

constexpr int kRate = 44100;
// The mixing thread wakes once a buffer, and nearly all it costs is the
// waking: 2048 frames (46 ms) cost half of 1024, still soon enough for a tap.
constexpr int kBufferFrames = 2048;
// Silent this long, the device is closed: SDL's mixing thread wakes every
// buffer even while paused. By then the last sound's tail has left every
// buffer on the way, so closing cuts nothing.
constexpr std::uint64_t kQuietMs = 1000;

constexpr int kChannels = 16;
// Enough for every voice the game can start at once; past it a new sound is
// dropped rather than cutting off the music.
constexpr int kMostChannels = 64;

// Anything that would repeat for hours is the caller's way of saying
// "forever", which SDL_mixer spells -1.
constexpr int kForeverLoops = 10000;

// SDL_mixer counts repeats after the first pass: 0 plays once, 3 plays four times. Negative input
// also plays once.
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
  channelNames_.assign(kChannels, std::string());
  if (!openDevice()) {
    say(std::string("sound: cannot open the audio device (") + Mix_GetError() +
        "), playing silently");
    return;
  }
  open_ = true;
}

SdlSound::~SdlSound() {
  if (open_ && !asleep_) Mix_HaltChannel(-1);
  freeChunks();
  if (open_ && !asleep_) Mix_CloseAudio();
  if (audioInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlSound::openDevice() {
  if (Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, kBufferFrames) != 0) return false;
  int freq = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&freq, &format, &channels);
  // Chunks are held in the device's own format: another one makes them anew.
  if (freq != freq_ || format != format_ || channels != channels_) freeChunks();
  freq_ = freq, format_ = format, channels_ = channels;
  channelNames_.assign(Mix_AllocateChannels(static_cast<int>(channelNames_.size())),
                       std::string());
  return true;
}

void SdlSound::freeChunks() {
  for (auto& [name, c] : chunks_)
    if (c) Mix_FreeChunk(c);
  chunks_.clear();
}

bool SdlSound::wake() {
  if (!asleep_) return true;
  if (!openDevice()) {
    if (!toldWake_) say(std::string("sound: cannot open the audio device again (") +
                        Mix_GetError() + "), silent until it opens");
    toldWake_ = true;
    return false;
  }
  asleep_ = false;
  return true;
}

void SdlSound::rest(std::uint64_t nowMs) {
  if (!open_ || asleep_) return;
  if (Mix_Playing(-1) > 0) {
    quiet_ = false;
  } else if (!quiet_) {
    quiet_ = true;
    quietSince_ = nowMs;
  } else if (nowMs - quietSince_ >= kQuietMs) {
    Mix_CloseAudio();
    asleep_ = true;
  }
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
  if (!open_ || !wake()) return;
  quiet_ = false;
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
  if (open_ && !asleep_) Mix_HaltChannel(-1);
}

bool SdlSound::isPlaying(const std::string& name) const {
  if (!open_ || asleep_) return false;
  for (std::size_t ch = 0; ch < channelNames_.size(); ++ch) {
    if (channelNames_[ch] == name && Mix_Playing(static_cast<int>(ch))) return true;
  }
  return false;
}
