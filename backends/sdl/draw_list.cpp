/*
 * Records a frame's draw calls into a reused list, then measures them and replays all or part of
 * them through the drawer. record() lets the stage and overlays fill the list through art(),
 * text() and the clip methods. close() then trims it and sets the keys, which fingerprint() and
 * sameAs() need. measure() must follow before the methods that draw inside rectangles, since they
 * pick calls by box. Until close() runs, calls_ may hold entries of an earlier frame beyond size_.
 */
#include "backends/sdl/draw_list.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "runtime/stage.h"

namespace {

// Mixes whole words of plain values (FNV-style, a multiply a word).
struct Hasher {
  std::uint64_t h = 1469598103934665603ull;
  // The shift brings high bits down, since a multiply only carries upwards; each word depends on
  // the ones before, so order counts.
  void word(std::uint64_t v) { h = (h ^ v) * 1099511628211ull, h ^= h >> 29; }
  template <class T>
  void mix(const T& v) {
    static_assert(sizeof(T) <= 8);
    // Starts at zero so the bytes a shorter value does not fill are defined. Doubles go in by
    // their bits: 0.0 and -0.0 give different keys, and such calls count as changed.
    std::uint64_t w = 0;
    std::memcpy(&w, &v, sizeof(T));
    word(w);
  }
  // std::hash may differ from one run to the next, so keys mean something only within one process.
  void mix(const std::string& s) { word(std::hash<std::string>{}(s)), word(s.size()); }
  void mix(const rt::Affine& m) { mix(m.a), mix(m.b), mix(m.c), mix(m.d), mix(m.tx), mix(m.ty); }
};

bool sameAffine(const rt::Affine& a, const rt::Affine& b) {
  return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
}

}  // namespace

bool DrawCall::sameAs(const DrawCall& o) const {
  // Different keys settle it at once; the fields are still compared because two different calls
  // can share a key.
  if (key != o.key || kind != o.kind || name != o.name || !sameAffine(world, o.world) || w != o.w ||
      h != o.h || alpha != o.alpha || hasGlow != o.hasGlow || hasIris != o.hasIris ||
      clipped != o.clipped)
    return false;
  // Read only when the flag is set: a reused entry keeps the glow of an earlier call, which must
  // not count as a difference. The iris, style and clip follow the same rule.
  if (hasGlow && (glow.colour != o.glow.colour || glow.blur != o.glow.blur ||
                  glow.strength != o.glow.strength || glow.inner != o.glow.inner))
    return false;
  if (hasIris && (iris.centre.x != o.iris.centre.x || iris.centre.y != o.iris.centre.y ||
                  iris.radius != o.iris.radius))
    return false;
  if (kind == Text && (style.size != o.style.size || style.bold != o.style.bold ||
                       style.colour != o.style.colour || style.align != o.style.align))
    return false;
  return !clipped ||
         (clip.x == o.clip.x && clip.y == o.clip.y && clip.w == o.clip.w && clip.h == o.clip.h);
}

void DrawList::start(bool covered) {
  size_ = 0;
  covered_ = covered;
  clips_.clear();
}

DrawCall* DrawList::next() {
  // Nothing shows through a clip that has shut.
  if (!clips_.empty() && (clips_.back().w <= 0 || clips_.back().h <= 0)) return nullptr;
  // Growing may move the entries, so the pointer returned holds only until the next call is
  // recorded.
  if (size_ == calls_.size()) calls_.emplace_back();
  DrawCall* c = &calls_[size_++];
  c->clipped = !clips_.empty();
  if (c->clipped) c->clip = clips_.back();
  return c;
}

void DrawList::art(const std::string& art, const rt::Affine& world, double w, double h,
                   double alpha, const rt::Glow* glow, const rt::Iris* iris) {
  // Told before the clip is looked at, so a picture inside a shut clip is announced though not
  // recorded.
  if (seen && alpha > 0) seen(art, world, w, h);
  DrawCall* c = next();
  if (!c) return;
  c->kind = DrawCall::Art;
  c->name = art;
  c->world = world, c->w = w, c->h = h, c->alpha = alpha;
  c->hasGlow = glow != nullptr, c->hasIris = iris != nullptr;
  if (glow) c->glow = *glow;
  if (iris) c->iris = *iris;
}

void DrawList::text(const std::string& value, const rt::TextStyle& style, const rt::Affine& world,
                    double w, double h, double alpha) {
  DrawCall* c = next();
  if (!c) return;
  c->kind = DrawCall::Text;
  c->name = value;
  c->style = style;
  c->world = world, c->w = w, c->h = h, c->alpha = alpha;
  c->hasGlow = c->hasIris = false;
}

// Nested clips join into one rectangle, as the drawer joins them.
void DrawList::pushClip(const rt::Rect& r) {
  // An outer clip over x 0 to 100 and an inner one at 80, 50 wide, join to 80 with width 20. An
  // inner one at 120 would give -20, held at 0, and next() then drops calls until it is popped.
  rt::Rect joined = r;
  if (!clips_.empty()) {
    const rt::Rect& o = clips_.back();
    double x0 = std::max(r.x, o.x), y0 = std::max(r.y, o.y);
    double x1 = std::min(r.x + r.w, o.x + o.w), y1 = std::min(r.y + r.h, o.y + o.h);
    joined = {x0, y0, std::max(0.0, x1 - x0), std::max(0.0, y1 - y0)};
  }
  clips_.push_back(joined);
}

void DrawList::popClip() {
  if (!clips_.empty()) clips_.pop_back();
}

std::uint64_t DrawList::fingerprint() const {
  Hasher k;
  k.mix(covered_);
  for (std::size_t i = 0; i < size_; ++i) k.mix(calls_[i].key);
  return k.h;
}

void DrawList::issue(const DrawCall& c) {
  if (c.clipped) drawer_.pushClip(c.clip);
  if (c.kind == DrawCall::Art)
    drawer_.art(c.name, c.world, c.w, c.h, c.alpha, c.hasGlow ? &c.glow : nullptr,
                c.hasIris ? &c.iris : nullptr);
  else
    drawer_.text(c.name, c.style, c.world, c.w, c.h, c.alpha);
  if (c.clipped) drawer_.popClip();
}

// The call's key: a hash of all that sameAs compares.
static std::uint64_t keyOf(const DrawCall& c) {
  Hasher k;
  k.mix(c.kind), k.mix(c.name), k.mix(c.world), k.mix(c.w), k.mix(c.h), k.mix(c.alpha);
  // Fields behind a flag that is off stay out, or leftovers in a reused entry would give equal
  // calls different keys.
  if (c.hasGlow)
    k.mix(c.glow.colour), k.mix(c.glow.blur), k.mix(c.glow.strength), k.mix(c.glow.inner);
  if (c.hasIris) k.mix(c.iris.centre.x), k.mix(c.iris.centre.y), k.mix(c.iris.radius);
  if (c.kind == DrawCall::Text)
    k.mix(c.style.size), k.mix(c.style.bold), k.mix(c.style.colour),
        k.mix(static_cast<int>(c.style.align));
  if (c.clipped) k.mix(c.clip.x), k.mix(c.clip.y), k.mix(c.clip.w), k.mix(c.clip.h);
  return k.h;
}

// An opaque picture over the whole stage, unturned and unfaded.
bool DrawList::coversStage(const DrawCall& c) const {
  // With no turn or skew and positive scales, the top left and bottom right corners alone tell
  // what the picture spans.
  if (c.kind != DrawCall::Art || c.alpha < 1 || c.hasIris || c.clipped || c.world.b != 0 ||
      c.world.c != 0 || c.world.a <= 0 || c.world.d <= 0)
    return false;
  rt::Point tl = c.world.apply({0, 0}), br = c.world.apply({c.w, c.h});
  return tl.x <= 0 && tl.y <= 0 && br.x >= rt::Stage::kWidth && br.y >= rt::Stage::kHeight &&
         drawer_.opaque(c.name);
}

bool DrawList::hidesStage() const {
  for (std::size_t k = 0; k < size_; ++k)
    if (coversStage(calls_[k])) return true;
  return false;
}

void DrawList::record(const std::function<void(rt::Renderer&)>& stage,
                      const std::function<void(rt::Renderer&)>& overlays) {
  // A trial run of the overlays alone; if one hides the stage, this list is already the frame.
  // Otherwise the overlays run a second time, so they must be able to run twice in a frame.
  start(false);
  overlays(*this);
  stageHidden_ = hidesStage();
  if (stageHidden_) return;
  stage(*this);  // begins the list anew
  overlays(*this);
}

void DrawList::close() {
  calls_.resize(size_);
  // Searched from the top down, so the uppermost cover wins: with covers at 1 and 4 among six
  // calls, calls 0 to 3 go and two remain.
  for (std::size_t k = calls_.size(); k-- > 0;)
    if (coversStage(calls_[k])) {
      if (k > 0) calls_.erase(calls_.begin(), calls_.begin() + static_cast<long>(k));
      covered_ = true;
      break;
    }
  size_ = calls_.size();
  for (DrawCall& c : calls_) c.key = keyOf(c);
}

void DrawList::measure(const std::vector<DrawCall>* shown, const std::vector<int>* pairOf) {
  drawer_.startFrame();
  for (std::size_t i = 0; i < calls_.size(); ++i) {
    DrawCall& c = calls_[i];
    if (shown && pairOf && (*pairOf)[i] >= 0) {
      // Relies on pairOf having an entry for each call here, and on `shown` having been measured
      // itself.
      const DrawCall& was = (*shown)[(*pairOf)[i]];
      c.box = was.box, c.cover = was.cover, c.scaled = was.scaled;
      // A copied call never goes through issue(), so the drawer hears of its picture here.
      if (c.kind == DrawCall::Art) drawer_.keepOnScreen(c.name);
      continue;
    }
    SdlRenderer::Probe probe;
    // The call takes the same road as when drawn, clip included, so the measure fits the drawing.
    // The probe must come off again before anything is drawn.
    drawer_.setProbe(&probe);
    issue(c);
    drawer_.setProbe(nullptr);
    c.box = probe.box, c.cover = probe.cover, c.scaled = probe.scaled;
  }
}

void DrawList::drawAll() {
  drawer_.clearFrame(covered_);
  for (const DrawCall& c : calls_) issue(c);
  drawer_.end();
}

void DrawList::drawIn(const std::vector<SDL_Rect>& rects) {
  for (const SDL_Rect& r : rects) {
    drawer_.pushPixelClip(r);
    drawer_.clearPixels(r);
    for (const DrawCall& c : calls_)
      if (SDL_HasIntersection(&c.box, &r)) issue(c);
    drawer_.popClip();
  }
  drawer_.end();
}

void DrawList::drawRange(std::size_t from, std::size_t to) {
  // A frame may be drawn in pieces: (0, 3) clears and draws calls 0 to 2, (3, 8) adds 3 to 7 over
  // them. end() is left to the caller.
  if (from == 0) drawer_.clearFrame(covered_);
  for (std::size_t i = from; i < to && i < calls_.size(); ++i) issue(calls_[i]);
}

void DrawList::drawOneIn(std::size_t i, const SDL_Rect& r) {
  drawer_.pushPixelClip(r);
  issue(calls_[i]);
  drawer_.popClip();
}

void DrawList::drawRangeIn(std::size_t from, std::size_t to, const std::vector<SDL_Rect>& rects) {
  to = std::min(to, calls_.size());
  for (const SDL_Rect& r : rects) {
    bool clipped = false;
    for (std::size_t i = from; i < to; ++i) {
      if (!SDL_HasIntersection(&calls_[i].box, &r)) continue;
      // Clipped at the first call that reaches in, so an untouched rectangle costs no clip change.
      // Nothing is cleared here: where rectangles overlapped, a translucent call would be blended
      // twice.
      if (!clipped) drawer_.pushPixelClip(r), clipped = true;
      issue(calls_[i]);
    }
    if (clipped) drawer_.popClip();
  }
}
