#include "shell/key_cursor.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "shell/ads.h"
#include "shell/live_things.h"

// White on the scenes' earth and leaf tones, and unlike the hint's accent.
const rt::Glow KeyCursor::kLook{0xFFFFFF, 6, 12, false};

namespace {

// Re-checks after an action, for the screens it leads to: a zoom waits
// 10 ms, a pick-up's flight most of a second. While nothing is live (an
// animation blocks input) it looks again a little later, for a while.
constexpr double kRecheckMs[] = {60, 400, 1000};
constexpr double kRetryMs = 200;
constexpr int kRetries = 40;

// How far `b` lies from `a` going in `d`, or nothing when it does not lie
// that way: beyond a's centre, and in a's own row (or column), or else
// within a cone of 45 degrees either side of the line of travel (`wide`:
// of 70 degrees, for when nothing lies in the narrow one). Things off the
// line count more.
std::optional<double> costTowards(const rt::Rect& a, const rt::Rect& b, KeyCursor::Dir d,
                                  bool wide = false) {
  rt::Point ca = a.centre(), cb = b.centre();
  double along, across, gap;
  bool sameRow = false;
  // Sharing a quarter of the smaller one's height (or width) is one row.
  auto overlapGap = [&sameRow](double lo1, double hi1, double lo2, double hi2) {
    double overlap = std::min(hi1, hi2) - std::max(lo1, lo2);
    sameRow = overlap > 0.25 * std::min(hi1 - lo1, hi2 - lo2);
    return std::max(0.0, -overlap);
  };
  // Right and Down run along +x and +y; Left and Up against them.
  bool horizontal = d == KeyCursor::Dir::Right || d == KeyCursor::Dir::Left;
  double sign = d == KeyCursor::Dir::Right || d == KeyCursor::Dir::Down ? 1 : -1;
  along = sign * (horizontal ? cb.x - ca.x : cb.y - ca.y);
  across = horizontal ? cb.y - ca.y : cb.x - ca.x;
  gap = horizontal ? overlapGap(a.y, a.y + a.h, b.y, b.y + b.h)
                   : overlapGap(a.x, a.x + a.w, b.x, b.x + b.w);
  double slope = wide ? 0.36 : 1;  // tan(90 - 70), tan(90 - 45)
  if (along < 1 || (!sameRow && along < slope * std::fabs(across))) return std::nullopt;
  return along + 2 * gap + 0.5 * std::fabs(across);
}

bool isBackPlaque(Ads& root, rt::Clip* c) {
  return c == root.find("area/Down_btn") || c == root.find("panel/btn");
}

}  // namespace

void KeyCursor::install(Ads* root) {
  root_ = root;
  rt::LifeToken life = root->life();
  // A real pointer takes over: the cursor hides until the next key.
  auto pointerUsed = [this](rt::PointerEvent&) {
    if (!sending_) hide();
  };
  root->stage()->listen(rt::PointerType::Move, pointerUsed, life);
  root->stage()->listen(rt::PointerType::Down, pointerUsed, life);
}

bool KeyCursor::key(const std::string& name) {
  std::string k = name.rfind("pad ", 0) == 0 ? name.substr(4) : name;
  bool pad = k.size() != name.size();
  if (k == "up")
    move(Dir::Up);
  else if (k == "down")
    move(Dir::Down);
  else if (k == "left")
    move(Dir::Left);
  else if (k == "right")
    move(Dir::Right);
  else if ((!pad && (k == "enter" || k == "space")) || (pad && k == "a"))
    press();
  else if ((!pad && k == "backspace") || (pad && k == "b"))
    back();
  else
    return false;
  return true;
}

rt::Clip* KeyCursor::at() const { return life_.expired() ? nullptr : clip_; }

void KeyCursor::send(rt::PointerType type, rt::Point p) {
  if (!root_ || !root_->stage()) return;
  sending_ = true;
  if (route_) {
    route_(type, p);
  } else if (type == rt::PointerType::Down) {
    root_->stage()->pointerDown(p);
  } else if (type == rt::PointerType::Up) {
    root_->stage()->pointerUp(p);
  } else {
    root_->stage()->pointerMove(p);
  }
  sending_ = false;
}

void KeyCursor::move(Dir d) {
  if (!root_) return;
  if (held_) {
    // A drag: the finger moves by a step, wherever that is.
    double dx = d == Dir::Left ? -kDragStep : d == Dir::Right ? kDragStep : 0;
    double dy = d == Dir::Up ? -kDragStep : d == Dir::Down ? kDragStep : 0;
    point_ = {std::clamp(point_.x + dx, 0.0, rt::Stage::kWidth),
              std::clamp(point_.y + dy, 0.0, rt::Stage::kHeight)};
    send(rt::PointerType::Move, point_);
    return;
  }
  // The first key only brings the cursor up where it is.
  if (!shown_) return show();
  refresh();
  if (overlayAt_) {
    const rt::Rect* best = nullptr;
    double bestCost = std::numeric_limits<double>::max();
    std::vector<rt::Rect> buttons = overlayButtons();
    for (const rt::Rect& b : buttons) {
      std::optional<double> cost = costTowards(*overlayAt_, b, d);
      if (cost && *cost < bestCost) bestCost = *cost, best = &b;
    }
    if (best) overlayAt_ = *best, overlay_.focus(overlayAt_);
    return;
  }
  std::vector<live::Thing> things = live::things(*root_);
  live::Thing from;
  from.clip = at();
  from.bounds = {point_.x, point_.y, 0, 0};
  for (const live::Thing& t : things)
    if (t.clip == from.clip) from = t;
  if (const live::Thing* next = step(things, from, d)) focus(next->clip, next->tapAt);
}

const live::Thing* KeyCursor::step(const std::vector<live::Thing>& things, const live::Thing& from,
                                   Dir d) {
  // Within the cone first; only when nothing lies there, anything that way.
  for (bool wide : {false, true}) {
    const live::Thing* best = nullptr;
    double bestCost = std::numeric_limits<double>::max();
    for (const live::Thing& t : things) {
      if (t.clip == from.clip) continue;
      std::optional<double> cost = costTowards(from.bounds, t.bounds, d, wide);
      if (cost && *cost < bestCost) bestCost = *cost, best = &t;
    }
    if (best) return best;
  }
  return nullptr;
}

void KeyCursor::press() {
  if (!root_) return;
  if (!shown_) return show();
  refresh();
  if (overlayAt_) return tapAt(overlayAt_->centre());
  if (!at()) return;
  held_ = true;
  send(rt::PointerType::Move, point_);
  send(rt::PointerType::Down, point_);
}

void KeyCursor::release() {
  if (!held_) return;
  held_ = false;
  send(rt::PointerType::Up, point_);
  recheckSoon();
}

void KeyCursor::back() {
  if (!root_ || held_) return;
  // Over the game, an overlay's first button dismisses it.
  if (std::vector<rt::Rect> buttons = overlayButtons(); !buttons.empty())
    return tapAt(buttons.front().centre());
  for (const live::Thing& t : live::things(*root_))
    if (isBackPlaque(*root_, t.clip)) {
      if (shown_) focus(t.clip, t.tapAt);
      point_ = t.tapAt;
      return tapAt(point_);
    }
}

void KeyCursor::tapAt(rt::Point p) {
  send(rt::PointerType::Move, p);
  send(rt::PointerType::Down, p);
  send(rt::PointerType::Up, p);
  recheckSoon();
}

std::vector<rt::Rect> KeyCursor::overlayButtons() const {
  return overlay_.buttons ? overlay_.buttons() : std::vector<rt::Rect>{};
}

bool KeyCursor::onOverlay() {
  std::vector<rt::Rect> buttons = overlayButtons();
  if (buttons.empty()) {
    if (overlayAt_ && overlay_.focus) overlay_.focus(std::nullopt);
    overlayAt_.reset();
    return false;
  }
  unlight();
  auto same = [this](const rt::Rect& b) {
    return overlayAt_ && b.x == overlayAt_->x && b.y == overlayAt_->y;
  };
  if (std::none_of(buttons.begin(), buttons.end(), same)) overlayAt_ = buttons.front();
  if (overlay_.focus) overlay_.focus(overlayAt_);
  return true;
}

void KeyCursor::show() {
  shown_ = true;
  refresh();
}

// Hidden, it remembers its thing: the next key brings it back there.
void KeyCursor::hide() {
  shown_ = false;
  held_ = false;
  unlight();
  if (overlayAt_ && overlay_.focus) overlay_.focus(std::nullopt);
  overlayAt_.reset();
}

void KeyCursor::refresh() {
  if (!root_ || !shown_) return;
  if (onOverlay()) return;
  std::vector<live::Thing> things = live::things(*root_);
  rt::Clip* now = at();
  for (const live::Thing& t : things)
    if (t.clip == now) return focus(t.clip, t.tapAt);
  // Nearest to where the cursor was; the scene before the furniture.
  const live::Thing* best = nullptr;
  double bestCost = std::numeric_limits<double>::max();
  for (const live::Thing& t : things) {
    rt::Point c = t.bounds.centre();
    double cost = std::hypot(c.x - point_.x, c.y - point_.y) +
                  (t.place == live::Place::Scene ? 0 : rt::Stage::kWidth);
    if (cost < bestCost) bestCost = cost, best = &t;
  }
  if (best)
    focus(best->clip, best->tapAt);
  else
    unfocus();
}

void KeyCursor::focus(rt::Clip* c, rt::Point p) {
  if (c != at()) {
    unfocus();
    clip_ = c;
    life_ = c->life();
  }
  if (!lit_) {
    before_ = c->glow;
    c->glow = kLook;
    lit_ = true;
  }
  point_ = p;
  send(rt::PointerType::Move, point_);
}

void KeyCursor::unlight() {
  // The hint may have lit the thing since: its glow is left to it.
  if (rt::Clip* c = at(); lit_ && c && c->glow && c->glow->colour == kLook.colour &&
                          c->glow->strength == kLook.strength)
    c->glow = before_;
  lit_ = false;
  before_.reset();
}

void KeyCursor::unfocus() {
  unlight();
  clip_ = nullptr;
  life_.reset();
}

void KeyCursor::recheckSoon() {
  if (!root_ || !root_->stage()) return;
  int serial = ++serial_;
  for (double ms : kRecheckMs) recheck(ms, serial, 0);
}

void KeyCursor::recheck(double ms, int serial, int retry) {
  root_->stage()->after(
      ms,
      [this, serial, retry] {
        if (serial != serial_ || held_ || !shown_) return;
        refresh();
        if (!at() && !overlayAt_ && retry < kRetries) recheck(kRetryMs, serial, retry + 1);
      },
      root_->life());
}
