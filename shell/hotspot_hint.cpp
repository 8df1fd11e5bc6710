/*
 * Turns the list from live::things() into short-lived outlines over the scene. A press on empty
 * ground starts a timer, which a drift or a lift cancels; that timer or a key calls show(). show()
 * adds one HintOutline per scene thing to the `hint` layer and records it in lit_, then follow()
 * refits the boxes each frame until the fade ends in clear(). install() must come first, since the
 * rest works through root_.
 */
#include "shell/hotspot_hint.h"

#include <cmath>

#include "shell/ads.h"
#include "shell/live_things.h"

namespace {

// Same test as armed() in live_things.cpp; keep the two alike, or a hold could start on something
// that is itself listed as live.
bool armed(const rt::Clip* c) {
  return c->handCursor &&
         (c->hasHandler(rt::PointerType::Down) || c->hasHandler(rt::PointerType::Click));
}

// Room between a thing and its outline.
constexpr double kPad = 4;
// The pictures, each drawn at one size only, so each is rasterised once.
constexpr double kCorner = 24, kCornerAt = 4;  // the bracket's corner in its box
constexpr double kDashW = 14, kDashH = 8, kDashGap = 9;
constexpr double kMark = 32;
constexpr double kFaint = 0.35;

rt::Affine place(const rt::Affine& world, double x, double y, double degrees) {
  return world * rt::Affine::make(x, y, 1, 1, degrees);
}

// One picture serves all four corners, turned in steps of 90 degrees. The shift by -kCornerAt
// applies before the turn, so the picture's point (4, 4) lands on the box corner at each angle.
void corners(rt::Renderer& r, const rt::Affine& world, const rt::Rect& b, double alpha) {
  struct Corner {
    double x, y, degrees;
  } at[] = {
      {b.x, b.y, 0}, {b.x + b.w, b.y, 90}, {b.x + b.w, b.y + b.h, 180}, {b.x, b.y + b.h, 270}};
  for (auto& c : at)
    r.art("hud/hint_corner",
          place(world, c.x, c.y, c.degrees) * rt::Affine::make(-kCornerAt, -kCornerAt, 1, 1, 0),
          kCorner, kCorner, alpha, nullptr, nullptr);
}

// Dashes along one edge from `from` for `length`, centred on it.
void dashes(rt::Renderer& r, const rt::Affine& world, rt::Point from, double length, double degrees,
            double alpha) {
  // N dashes need only n - 1 gaps, hence the extra gap in the sum. Length 100 gives 109 / 23, so 4
  // dashes using 83, starting 8.5 in. An edge shorter than one dash still gets one, overhanging
  // both ends equally.
  int n = std::max(1, static_cast<int>((length + kDashGap) / (kDashW + kDashGap)));
  double used = n * kDashW + (n - 1) * kDashGap;
  double start = (length - used) / 2;
  double rad = degrees * M_PI / 180;
  for (int k = 0; k < n; ++k) {
    double along = start + k * (kDashW + kDashGap) + kDashW / 2;
    double cx = from.x + along * std::cos(rad), cy = from.y + along * std::sin(rad);
    r.art("hud/hint_dash",
          place(world, cx, cy, degrees) * rt::Affine::make(-kDashW / 2, -kDashH / 2, 1, 1, 0),
          kDashW, kDashH, alpha, nullptr, nullptr);
  }
}

// The item mark sits on the top right corner, kept on the stage.
void mark(rt::Renderer& r, const rt::Affine& world, const rt::Rect& b, double alpha) {
  // Centred on the corner, half the mark would leave the stage for a box at its edge: with b.y =
  // 2, my would be -14 and is held at 0.
  double mx = std::clamp(b.x + b.w - kMark / 2, 0.0, rt::Stage::kWidth - kMark);
  double my = std::clamp(b.y - kMark / 2, 0.0, rt::Stage::kHeight - kMark);
  r.art("hud/hint_mark", place(world, mx, my, 0), kMark, kMark, alpha, nullptr, nullptr);
}

}  // namespace

void HintOutline::drawOwn(rt::Renderer& r, const rt::Affine& world, double alpha) const {
  if (box.empty()) return;
  const rt::Rect& b = box;
  switch (currentFrame()) {
    case kUse: {
      // The edges run clockwise, each starting at the corner where the last one ended, so the
      // angle grows by 90 each time.
      dashes(r, world, {b.x, b.y}, b.w, 0, alpha);
      dashes(r, world, {b.x + b.w, b.y}, b.h, 90, alpha);
      dashes(r, world, {b.x + b.w, b.y + b.h}, b.w, 180, alpha);
      dashes(r, world, {b.x, b.y + b.h}, b.h, 270, alpha);
      mark(r, world, b, alpha);
      break;
    }
    case kInside:
      corners(r, world, b, alpha);
      mark(r, world, b, alpha);
      break;
    case kDone:
      corners(r, world, b, alpha * kFaint);
      break;
    default:
      corners(r, world, b, alpha);
      break;
  }
}

std::string HotspotHint::outlineName(const rt::Clip* target) {
  std::string name;
  // Walks upwards, putting each parent's name in front. The topmost clip has no parent, so its
  // name is left out; a null target gives an empty name.
  for (const rt::Clip* c = target; c && c->parent(); c = c->parent())
    name = c->name() + (name.empty() ? "" : "." + name);
  return name;
}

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
        // Measured from where the press began, not from the last move, so slow drift adds up: (7,
        // 9) away is 11.4 and holds, (10, 8) is 12.8 and cancels.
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
  // The hit may be an unarmed part of an armed clip, so its parents count too. A null hit skips
  // the loop and is empty ground.
  for (rt::Clip* c = hit; c; c = c->parent())
    if (armed(c)) return false;
  return true;
}

namespace {
rt::Rect padded(const rt::Rect& b) {
  return {b.x - kPad, b.y - kPad, b.w + 2 * kPad, b.h + 2 * kPad};
}

int frameFor(const live::Thing& t) {
  // Tested first, though it cannot hide a waiting item: things() sets awaitsItem only when done is
  // false.
  if (t.done) return HintOutline::kDone;
  if (t.kind == live::Kind::UseTarget) return HintOutline::kUse;
  return t.awaitsItem ? HintOutline::kInside : HintOutline::kTap;
}
}  // namespace

bool HotspotHint::show() {
  if (!root_ || !onArea() || !root_->inputEnabled) return false;
  rt::Clip* layer = root_->find("hint");
  const rt::ClassDef* def = root_->stage()->layouts().find("HintOutline");
  if (!layer || !def) return false;
  // Drops an earlier show's outlines and its running fade before new ones are added. The checks
  // above come first, so a refused call leaves the current hint alone.
  clear();
  for (const live::Thing& t : live::things(*root_)) {
    if (t.place != live::Place::Scene) continue;
    auto* o = dynamic_cast<HintOutline*>(
        layer->addChild(root_->stage()->make(*def, outlineName(t.clip))));
    if (!o) continue;
    o->gotoAndStop(frameFor(t));
    o->box = padded(t.bounds);
    lit_.push_back({t.clip, t.life, o});
  }
  if (lit_.empty()) return false;
  layer->inputEnabled = false;
  layer->alpha = 1;
  layer->onEnterFrame([this] { follow(); });
  int serial = ++shown_;
  // Held still, then faded out as a whole: the outlines' pictures are drawn
  // at one size each, so the fade makes nothing new.
  fadeTimer_ = root_->stage()->after(
      kShowMs * 0.6,
      [this, serial, layer] {
        // With 2000 ms in all, the fade starts at 1200 ms and lasts 0.8 s (the tween takes
        // seconds). A show at 0 and another at 1000 leave the first timer to fire at 1200 with an
        // old serial and do nothing; the second fades from 2200.
        if (serial != shown_) return;
        root_->stage()->tween(layer, kShowMs * 0.4 / 1000, {.alpha = 0}, rt::Ease::QuadOut,
                              [this, serial] {
                                if (serial == shown_) clear();
                              });
      },
      layer->life());
  return true;
}

// Outlines follow their things (a tween may move one) and go with them.
void HotspotHint::follow() {
  rt::Clip* layer = root_ ? root_->find("hint") : nullptr;
  if (!layer) return;
  const rt::Rect stage{0, 0, rt::Stage::kWidth, rt::Stage::kHeight};
  for (size_t i = 0; i < lit_.size();) {
    Lit& l = lit_[i];
    rt::Rect b;
    // The life token is checked before the raw target pointer is used. A thing that is gone,
    // hidden or wholly off the stage leaves `b` empty and loses its outline.
    if (!l.life.expired() && l.target->visible) b = l.target->bounds().intersected(stage);
    if (b.empty()) {
      layer->removeChild(l.outline);
      // Erasing moves the next entry into slot i, so i advances only when an entry is kept.
      lit_.erase(lit_.begin() + static_cast<long>(i));
      continue;
    }
    l.outline->box = padded(b);
    ++i;
  }
}

// Empties the whole layer, not just the outlines in lit_, so nothing else should be kept in
// `hint`.
void HotspotHint::clear() {
  rt::Clip* layer = root_ ? root_->find("hint") : nullptr;
  lit_.clear();
  if (!layer) return;
  // The fade must stop before alpha goes back to 1, or it would go on dimming the layer for the
  // next show.
  root_->stage()->killTweens(layer);
  layer->offEnterFrame();
  layer->alpha = 1;
  while (layer->numChildren() > 0) layer->removeChild(layer->childAt(0));
}
