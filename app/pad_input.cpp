/*
 * Turns SDL controller events into button names and stick directions, handed on through the
 * callbacks in out_. Left-stick motion goes from handle() to stickAxis(), which reports a new
 * direction at once and sets when it first repeats; the repeats come from tick(), so that must be
 * called regularly, with times from the same clock. All open pads share one stick state.
 */
#include "app/pad_input.h"

#include <algorithm>
#include <cstdlib>

namespace {

const char* buttonName(Uint8 b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
      return "pad a";
    case SDL_CONTROLLER_BUTTON_B:
      return "pad b";
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return "pad up";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return "pad down";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return "pad left";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return "pad right";
    default:
      return nullptr;
  }
}

}  // namespace

// Must run before SDL_Quit; runWindow destroys its WindowGame first.
PadInput::~PadInput() {
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
}

bool PadInput::handle(const SDL_Event& e, Uint32 nowMs) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // `which` is a device index here; the other events name the instance.
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
        SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
        if (pads_.count(id))
          SDL_GameControllerClose(pad);  // already open: SDL counts opens
        else
          pads_[id] = pad;
      }
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
        SDL_GameControllerClose(it->second);
        pads_.erase(it);
      }
      // With no pad left, no motion event can centre the stick, so tick() would repeat for ever.
      if (pads_.empty()) stick_ = nullptr, stickX_ = stickY_ = 0;
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
      if (const char* name = buttonName(e.cbutton.button)) out_.button(name);
      return true;
    case SDL_CONTROLLERBUTTONUP:
      if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A) out_.releaseA();
      return true;
    case SDL_CONTROLLERAXISMOTION:
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
        stickAxis(e.caxis.axis, e.caxis.value, nowMs);
      return true;
    default:
      return false;
  }
}

// The stick is a pad of four directions: pushed past the mark it moves the
// cursor once, then again while it is held.
void PadInput::stickAxis(Uint8 axis, Sint16 value, Uint32 nowMs) {
  (axis == SDL_CONTROLLER_AXIS_LEFTX ? stickX_ : stickY_) = value;
  // The larger axis wins: x 20000, y -18000 gives "right"; a tie goes to up or down.
  int x = stickX_, y = stickY_, most = std::max(std::abs(x), std::abs(y));
  const char* dir = nullptr;
  if (most > kStickOn)
    dir = std::abs(x) > std::abs(y) ? (x > 0 ? "right" : "left") : (y > 0 ? "down" : "up");
  else if (most > kStickOff)
    dir = stick_;  // between the two marks the stick keeps its way
  // Jitter within one direction neither moves the cursor again nor postpones the repeat.
  if (dir == stick_) return;
  stick_ = dir;
  if (!dir) return;
  out_.stick(dir);
  stickNext_ = nowMs + kFirstRepeatMs;
}

void PadInput::tick(Uint32 nowMs, bool dragging) {
  // The signed difference survives the millisecond counter wrapping: now 0xFFFFFFF0 against due
  // 0x64 gives -116, not yet due.
  if (!stick_ || static_cast<Sint32>(nowMs - stickNext_) < 0) return;
  out_.stick(stick_);
  // Counted from now, so a late call gives one move, not a burst.
  stickNext_ = nowMs + (dragging ? kDragRepeatMs : kRepeatMs);
}
