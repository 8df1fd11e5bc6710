#include "backends/sdl/canvas.h"

#include <cstring>

#include "backends/sdl/damage.h"

Canvas::Canvas(SDL_Renderer* sdl, SdlRenderer& drawer, Uint32 format, bool inTexture)
    : sdl_(sdl), drawer_(drawer), format_(format), shown_(drawer), now_(drawer) {
  SDL_RendererInfo info;
  if (!inTexture && SDL_GetRendererInfo(sdl, &info) == 0 &&
      std::strcmp(info.name, "software") == 0) {
    keep_ = Keep::Output;
    window_ = SDL_RenderGetWindow(sdl);
  } else if (SDL_RenderTargetSupported(sdl)) {
    keep_ = Keep::Texture;
  }
}

Canvas::~Canvas() {
  if (kept_) SDL_DestroyTexture(kept_);
  dropBelow();
}

DrawList& Canvas::start(const SDL_Rect& viewport) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(sdl_, &w, &h);
  if (w != keptW_ || h != keptH_) {
    if (kept_) SDL_DestroyTexture(kept_);
    kept_ = nullptr;
    dropBelow();
    keptW_ = w, keptH_ = h;
    if (keep_ == Keep::Texture) {
      kept_ = SDL_CreateTexture(sdl_, format_, SDL_TEXTUREACCESS_TARGET, w, h);
      if (!kept_) keep_ = Keep::Nothing;
    }
    fresh_ = true;
  }
  if (kept_ && SDL_SetRenderTarget(sdl_, kept_) != 0) {
    SDL_DestroyTexture(kept_);
    kept_ = nullptr;
    keep_ = Keep::Nothing;
  }
  if (!SDL_RectEquals(&viewport, &viewport_)) fresh_ = true;
  viewport_ = viewport;
  drawer_.setViewport(viewport.x, viewport.y, viewport.w, viewport.h);
  return now_;
}

bool Canvas::finish(bool everything) {
  now_.close();
  // Old-size stand-ins, on screen or about to be, and pictures redrawn
  // under their old names are not told apart by their calls: all anew.
  bool all = everything || fresh_ || shownStandIns_ || drawer_.contentChanges() != shownChanges_;
  // A call drawn as it was on the frame shown is not measured again.
  pairOf_.clear();
  std::optional<Split> split;
  if (!all && keep_ != Keep::Nothing)
    split = splitFrame(shown_.calls(), now_.calls(), kFewestMoving);
  if (split) {
    // Calls that stood still for one frame may move on the next (slow
    // flakes): what lies above is what stayed in both of the last frames.
    std::size_t found = split->above;
    if (aboveSeen_ > 0) split->above = std::min(found, aboveSeen_);
    aboveSeen_ = found;
    const std::size_t n = now_.calls().size(), m = shown_.calls().size();
    pairOf_.assign(n, -1);
    for (std::size_t i = 0; i < split->below; ++i) pairOf_[i] = static_cast<int>(i);
    for (std::size_t i = 0; i < split->above; ++i)
      pairOf_[n - 1 - i] = static_cast<int>(m - 1 - i);
  } else if (!all) {
    pairCalls(shown_.calls(), now_.calls(), pairOf_);
  }
  now_.measure(all ? nullptr : &shown_.calls(), all ? nullptr : &pairOf_);
  all |= drawer_.drewStandIns();
  if (split && !all && drawMoving(*split)) return true;
  dropBelow();
  aboveSeen_ = 0;
  Damage damage;
  if (!all) {
    damage = damageBetween(shown_.calls(), now_.calls(), pairOf_, viewport_.w, viewport_.h);
    // Without a kept frame, a frame is drawn whole or not at all.
    all = damage.full || (keep_ == Keep::Nothing && !damage.rects.empty());
  }
  bool drew = all || !damage.rects.empty();
  rectsDrawn_ = 0;
  if (all) {
    now_.drawAll();
    rectsDrawn_ = -1;
  } else if (drew) {
    now_.drawIn(damage.rects);
    rectsDrawn_ = static_cast<int>(damage.rects.size());
  }
  if (kept_) SDL_SetRenderTarget(sdl_, nullptr);
  if (drew) show(all, damage.rects);
  done();
  return drew;
}

void Canvas::done() {
  fresh_ = false;
  shownStandIns_ = drawer_.drewStandIns();
  shownChanges_ = drawer_.contentChanges();
  // What is hidden changed nothing seen: the screen is this frame either way.
  shown_.swapWith(now_);
}

// What lies below the moving run is kept drawn in a texture of its own:
// where a call of the run moved (then or now), that is copied back, the
// run drawn over it and what lies above drawn again, clipped there. A call
// of the run that moved is drawn whole (it lies inside those places); one
// that stood still (the far flakes, every other frame) only where they
// reach it. The pixels are those of a whole frame, and the still parts are
// not blended anew.
bool Canvas::drawMoving(const Split& split) {
  const std::vector<DrawCall>& now = now_.calls();
  const std::vector<DrawCall>& shown = shown_.calls();
  const std::size_t movingEnd = now.size() - split.above;
  if (!keepBelow(split.below)) return false;
  // Where each call of the run was and is: a flake that moved a little
  // takes one box over both. Told apart one by one when the run has as
  // many calls as before.
  boxes_.clear();
  const std::size_t wasN = shown.size() - split.above - split.below;
  const std::size_t isN = movingEnd - split.below;
  still_.assign(isN, 0);
  for (std::size_t k = 0; k < std::max(wasN, isN); ++k) {
    const std::size_t i = split.below + k;
    if (wasN == isN && now[i].sameAs(shown[i])) {
      still_[k] = 1;
      continue;
    }
    SDL_Rect was = k < wasN ? shown[i].box : SDL_Rect{0, 0, 0, 0};
    SDL_Rect is = k < isN ? now[i].box : SDL_Rect{0, 0, 0, 0};
    if (SDL_HasIntersection(&was, &is)) {
      SDL_UnionRect(&was, &is, &was);
      boxes_.push_back(was);
    } else {
      boxes_.push_back(was), boxes_.push_back(is);
    }
  }
  moved_ = coverRects(boxes_, now, split.below, viewport_.w, viewport_.h);
  drawer_.setViewport(viewport_.x, viewport_.y, viewport_.w, viewport_.h);
  SDL_SetTextureBlendMode(below_, SDL_BLENDMODE_NONE);
  for (const SDL_Rect& r : moved_) {
    SDL_Rect from{r.x + viewport_.x, r.y + viewport_.y, r.w, r.h};
    SDL_RenderCopy(sdl_, below_, &from, &r);
  }
  movedIndex_.build(moved_, viewport_.w, viewport_.h);
  for (std::size_t k = 0; k < isN; ++k) {
    const std::size_t i = split.below + k;
    if (!still_[k])
      now_.drawOne(i);
    else
      movedIndex_.forEachOver(now[i].box, [&](const SDL_Rect& r) { now_.drawOneIn(i, r); });
  }
  now_.drawRangeIn(movingEnd, now.size(), moved_);
  drawer_.end();
  if (kept_) SDL_SetRenderTarget(sdl_, nullptr);
  rectsDrawn_ = static_cast<int>(moved_.size());
  // Shown in bands: far fewer rectangles for the display to take.
  show(false, bandsOf(moved_, kShownBand, viewport_.w, viewport_.h));
  done();
  return true;
}

// Draws the calls below the moving run into their texture, unless it
// already holds them. False when there is no texture to keep them in.
bool Canvas::keepBelow(std::size_t below) {
  std::uint64_t key = 1469598103934665603ull;
  auto mix = [&key](std::uint64_t v) { key = (key ^ v) * 1099511628211ull; };
  for (std::size_t i = 0; i < below; ++i) mix(now_.calls()[i].key);
  mix(below), mix(static_cast<std::uint64_t>(keptW_) << 32 | static_cast<std::uint32_t>(keptH_));
  mix(static_cast<std::uint64_t>(viewport_.x) << 32 | static_cast<std::uint32_t>(viewport_.y));
  mix(static_cast<std::uint64_t>(viewport_.w) << 32 | static_cast<std::uint32_t>(viewport_.h));
  if (below_ && key == belowKey_) return true;
  if (!below_) below_ = SDL_CreateTexture(sdl_, format_, SDL_TEXTUREACCESS_TARGET, keptW_, keptH_);
  bool made = below_ && SDL_SetRenderTarget(sdl_, below_) == 0;
  if (made) {
    drawer_.setViewport(viewport_.x, viewport_.y, viewport_.w, viewport_.h);
    now_.drawRange(0, below);
    drawer_.end();
    belowKey_ = key;
  } else {
    dropBelow();
  }
  // Back to where the frame is drawn: the kept frame, or the output itself
  // (no texture), which a target left set would silently replace.
  SDL_SetRenderTarget(sdl_, kept_);
  return made;
}

void Canvas::dropBelow() {
  if (below_) SDL_DestroyTexture(below_);
  below_ = nullptr;
}

void Canvas::show(bool all, const std::vector<SDL_Rect>& rects) {
  if (kept_) {
    SDL_RenderSetViewport(sdl_, nullptr);
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_SetTextureBlendMode(kept_, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(sdl_, kept_, nullptr, nullptr);
  }
  if (keep_ != Keep::Output || !window_ || all) {
    SDL_RenderPresent(sdl_);
    return;
  }
  // The software renderer's present shows the whole window surface; only
  // these rectangles of it changed.
  SDL_RenderFlush(sdl_);
  shownRects_ = rects;
  for (SDL_Rect& r : shownRects_) r.x += viewport_.x, r.y += viewport_.y;
  SDL_UpdateWindowSurfaceRects(window_, shownRects_.data(), static_cast<int>(shownRects_.size()));
}
