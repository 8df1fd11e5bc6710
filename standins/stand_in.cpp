/*
 * Ties a service's delayed answers to the process it serves, and holds the shared drawing helpers.
 * attach() creates a fresh life_ token, later() passes it along with each timer, and detach()
 * drops it before calling the service's own reset(). The mode is not touched by either.
 */
#include "standins/stand_in.h"

namespace standins {

std::optional<Mode> modeNamed(const std::string& name) {
  if (name == "fills") return Mode::Fills;
  if (name == "fails") return Mode::Fails;
  if (name == "unsupported") return Mode::Unsupported;
  return std::nullopt;
}

void StandIn::attach(rt::Stage* stage) {
  detach();
  stage_ = stage;
  life_ = std::make_shared<int>(0);
}

void StandIn::detach() {
  stage_ = nullptr;
  life_.reset();
  reset();
}

void StandIn::later(double ms, std::function<void()> fn) {
  // Without a stage there is no clock to wait on, so the call is dropped.
  if (!stage_) return;
  // One millisecond is enough to land on the next frame: a timer due now
  // could still run inside the frame that asked.
  stage_->after(ms < 1 ? 1 : ms, std::move(fn), life_);
}

void drawArt(rt::Renderer& r, const std::string& art, const rt::Rect& box, double alpha,
             double rotation) {
  // An empty box draws nothing, as with a progress bar still at zero width.
  if (box.w <= 0 || box.h <= 0) return;
  if (rotation == 0) {
    r.art(art, rt::Affine::make(box.x, box.y, 1, 1, 0), box.w, box.h, alpha, nullptr, nullptr);
    return;
  }
  // Turn about the box's centre.
  rt::Point c = box.centre();
  // The right-hand factor applies first and puts the picture's centre on the origin: a 200 by 160
  // box shifts by -100, -80. The left one then turns it and moves it to c.
  rt::Affine turn = rt::Affine::make(c.x, c.y, 1, 1, rotation) *
                    rt::Affine::make(-box.w / 2, -box.h / 2, 1, 1, 0);
  r.art(art, turn, box.w, box.h, alpha, nullptr, nullptr);
}

void drawText(rt::Renderer& r, const std::string& text, const rt::Rect& box, double size, bool bold,
              rt::Colour colour, rt::TextStyle::Align align) {
  rt::TextStyle style;
  style.size = size;
  style.bold = bold;
  style.colour = colour;
  style.align = align;
  r.text(text, style, rt::Affine::make(box.x, box.y, 1, 1, 0), box.w, box.h, 1);
}

}  // namespace standins
