#include "shell/hotspot_hint.h"

#include <cmath>

#include "shell/ads.h"
#include "shell/live_things.h"

namespace {

bool armed(const rt::Clip* c) {
  return c->handCursor &&
         (c->hasHandler(rt::PointerType::Down) || c->hasHandler(rt::PointerType::Click));
}

}  // namespace

bool HotspotHint::onArea() const {
  int f = root_->currentFrame();
  return f >= Ads::kFirstArea && f <= Ads::kLastArea;
}

void HotspotHint::install(Ads* root) {
  if (root_ || !root || !root->stage()) return;
  root_ = root;
  rt::Stage* st = root->stage();
  rt::LifeToken life = root->life();
  st->listen(
      rt::PointerType::Down,
      [this](rt::PointerEvent& e) {
        cancelHold();
        if (!root_->hintsShown || !emptyGround(e.target)) return;
        downAt_ = e.stage;
        hold_ = root_->stage()->after(
            kHoldMs, [this] { show(); }, root_->life());
      },
      life);
  st->listen(
      rt::PointerType::Move,
      [this](rt::PointerEvent& e) {
        if (std::hypot(e.stage.x - downAt_.x, e.stage.y - downAt_.y) > kSlack) cancelHold();
      },
      life);
  st->listen(
      rt::PointerType::Up, [this](rt::PointerEvent&) { cancelHold(); }, life);
}

void HotspotHint::key(const std::string& name) {
  if ((name == "H" || name == "h") && root_ && root_->hintsShown) show();
}

void HotspotHint::cancelHold() {
  if (hold_ && root_) root_->stage()->cancel(hold_);
  hold_ = 0;
}

// Empty ground: nothing there would act on the tap (the scene's own art,
// or nothing at all), on an area screen with input open.
bool HotspotHint::emptyGround(rt::Clip* hit) const {
  if (!onArea() || !root_->inputEnabled) return false;
  for (rt::Clip* c = hit; c; c = c->parent())
    if (armed(c)) return false;
  return true;
}

bool HotspotHint::show() {
  if (!root_ || !onArea() || !root_->inputEnabled) return false;
  clear();
  for (const live::Thing& t : live::things(*root_)) {
    if (t.place != live::Place::Scene) continue;
    lit_.push_back({t.clip, t.life, t.clip->glow});
    t.clip->glow = rt::Glow{0xF2B134, 8, 6, false};
  }
  if (lit_.empty()) return false;
  int serial = ++shown_;
  // Three steps down to nothing: each step's glow picture is made once.
  fadeTimer_ = root_->stage()->after(
      kShowMs * 0.6,
      [this, serial] {
        if (serial == shown_) fade(1);
      },
      root_->life());
  return true;
}

void HotspotHint::fade(int step) {
  if (step >= 3) return clear();
  double strength[] = {6, 3, 1.2};
  for (Lit& l : lit_)
    if (!l.life.expired()) l.clip->glow = rt::Glow{0xF2B134, 8, strength[step], false};
  int serial = shown_;
  fadeTimer_ = root_->stage()->after(
      kShowMs * 0.2,
      [this, serial, step] {
        if (serial == shown_) fade(step + 1);
      },
      root_->life());
}

void HotspotHint::clear() {
  for (Lit& l : lit_)
    if (!l.life.expired()) l.clip->glow = l.before;
  lit_.clear();
}
