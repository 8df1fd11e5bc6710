// Sound through SDL_mixer. Plays the synthesised assets (synth.h), each made
// into a mixer chunk the first time it is asked for and kept until the
// service goes. Every play() is a new voice on a free mixer channel, so
// quick taps overlap instead of cutting each other off.
//
// When no audio device can be opened (a headless machine, a box without a
// sound card) the service says so in one log line and from then on every
// call quietly does nothing. Call it from the game thread only.
//
// Nothing sounding for a second (no effect, the music off or stopped), the
// device is closed, so that no mixing thread wakes for silence; the next
// play() opens it again before it starts its voice.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "runtime/services.h"

struct Mix_Chunk;

class SdlSound : public rt::SoundService {
 public:
  // Opens the audio device (44100 Hz, stereo, 16-bit). `log` may be null.
  explicit SdlSound(rt::Log* log);
  ~SdlSound() override;
  SdlSound(const SdlSound&) = delete;
  SdlSound& operator=(const SdlSound&) = delete;

  // loops: extra repeats; a huge count (such as INT_MAX) means forever.
  void play(const std::string& name, int loops) override;
  void stopAll() override;
  bool isPlaying(const std::string& name) const override;

  // False when the device could not be opened and everything is a no-op.
  bool ready() const { return open_; }
  // Called as time passes (the window, each pass of its loop): closes the
  // device once nothing has sounded for a while.
  void rest(std::uint64_t nowMs);
  // The device is closed for silence, until the next play().
  bool asleep() const { return asleep_; }

 private:
  bool openDevice();
  bool wake();
  void freeChunks();
  Mix_Chunk* chunk(const std::string& name);
  void say(const std::string& text);

  rt::Log* log_;
  bool audioInit_ = false;
  bool open_ = false;  // the device opened at the start: sound works here
  bool asleep_ = false;
  bool quiet_ = false;  // nothing has sounded since quietSince_
  std::uint64_t quietSince_ = 0;
  bool toldFull_ = false;
  bool toldWake_ = false;
  // The format the chunks were made in (the device's).
  int freq_ = 0, channels_ = 0;
  std::uint16_t format_ = 0;
  // A null entry is a name that could not be made into a chunk; it has been
  // reported once and is not tried again.
  std::map<std::string, Mix_Chunk*> chunks_;
  // The asset each mixer channel was last started with.
  std::vector<std::string> channelNames_;
};
