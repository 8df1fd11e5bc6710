// What every local stand-in service shares: a switch between "fills",
// "fails" and "unsupported", the clock its answers wait on, and an overlay
// drawn above the game in stage units that can take taps.
//
// Owned by a Device (device.h), which outlives the game processes it serves:
// attach() hands it the stage of a new process, detach() drops whatever was
// pending or on screen when that process ended. Answers are never given
// inside the request: a fill or a failure comes 1 s later, everything else
// on the next frame, so a failed ad asked for again at once cannot spin.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "runtime/geometry.h"
#include "runtime/render.h"
#include "runtime/stage.h"

namespace standins {

enum class Mode { Fills, Fails, Unsupported };

// The whole stage, and the close control of a full-screen overlay.
inline const rt::Rect kScreen{0, 0, rt::Stage::kWidth, rt::Stage::kHeight};
inline const rt::Rect kClose{872, 20, 64, 64};
std::optional<Mode> modeNamed(const std::string& name);

class StandIn {
 public:
  virtual ~StandIn() = default;
  void setMode(Mode m) { mode_ = m; }
  Mode mode() const { return mode_; }

  void attach(rt::Stage* stage);
  void detach();

  virtual void render(rt::Renderer& r) const = 0;
  // The stage rectangle of an overlay part ("" = the whole overlay);
  // nothing when that part is not on screen.
  virtual std::optional<rt::Rect> part(const std::string& name) const = 0;
  // Does the overlay take a pointer at p (the whole screen for a modal one)?
  virtual bool takes(rt::Point p) const = 0;
  // A press and release on the overlay, released at p.
  virtual void tap(rt::Point p) = 0;
  // The overlay part at p, for messages ("close", "" for its body).
  virtual std::string partAt(rt::Point p) const = 0;

  static constexpr double kAnswerMs = 1000;

 protected:
  // Runs fn on the game clock `ms` from now, at the earliest on the next
  // frame; dropped when the process ends first.
  void later(double ms, std::function<void()> fn);
  double now() const { return stage_ ? stage_->now() : 0; }
  // A new process starts with nothing on screen and nobody subscribed.
  virtual void reset() = 0;

  Mode mode_ = Mode::Unsupported;

 private:
  rt::Stage* stage_ = nullptr;
  std::shared_ptr<int> life_;
};

// Drawing helpers for the overlays: a picture or a text in a stage box.
void drawArt(rt::Renderer& r, const std::string& art, const rt::Rect& box, double alpha = 1,
             double rotation = 0);
void drawText(rt::Renderer& r, const std::string& text, const rt::Rect& box, double size, bool bold,
              rt::Colour colour, rt::TextStyle::Align align = rt::TextStyle::Centre);

}  // namespace standins
