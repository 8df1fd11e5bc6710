// Game controllers in the window: each is opened as it is plugged in and
// closed as it goes, while the game runs. Its A, B and pad buttons and its
// left stick become the names the game's cursor takes ("pad a", "pad b",
// "pad up", ...): a button press is a key press (it reaches the game as a
// key notice and saves as every key does), letting A go lifts the cursor's
// finger, and the stick moves the cursor without counting as a key.
#pragma once

#include <SDL.h>

#include <functional>
#include <map>
#include <string>

class PadInput {
 public:
  struct Out {
    std::function<void(const std::string&)> button;  // "pad a", "pad up", ...
    std::function<void()> releaseA;
    std::function<void(const std::string&)> stick;  // "up", "down", "left", "right"
  };
  // Pushed past this the stick moves the cursor; back under the lower
  // mark it is let go.
  static constexpr int kStickOn = 16000, kStickOff = 9000;
  static constexpr Uint32 kFirstRepeatMs = 400, kRepeatMs = 160, kDragRepeatMs = 40;

  explicit PadInput(Out out) : out_(std::move(out)) {}
  ~PadInput();
  PadInput(const PadInput&) = delete;
  PadInput& operator=(const PadInput&) = delete;

  // Takes a controller's event; false for any other event.
  bool handle(const SDL_Event& e, Uint32 nowMs);
  // The stick's repeats while it is held over; `dragging` repeats faster.
  void tick(Uint32 nowMs, bool dragging);
  bool stickHeld() const { return stick_ != nullptr; }
  int controllers() const { return static_cast<int>(pads_.size()); }

 private:
  void stickAxis(Uint8 axis, Sint16 value, Uint32 nowMs);

  Out out_;
  std::map<SDL_JoystickID, SDL_GameController*> pads_;
  int stickX_ = 0, stickY_ = 0;
  const char* stick_ = nullptr;  // the way the stick is held, or none
  Uint32 stickNext_ = 0;
};
