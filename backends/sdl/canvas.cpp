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
}

DrawList& Canvas::start(const SDL_Rect& viewport) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(sdl_, &w, &h);
  if (w != keptW_ || h != keptH_) {
    if (kept_) SDL_DestroyTexture(kept_);
    kept_ = nullptr;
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
  if (!all) pairCalls(shown_.calls(), now_.calls(), pairOf_);
  now_.measure(all ? nullptr : &shown_.calls(), all ? nullptr : &pairOf_);
  all |= drawer_.drewStandIns();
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
  fresh_ = false;
  shownStandIns_ = drawer_.drewStandIns();
  shownChanges_ = drawer_.contentChanges();
  // What is hidden changed nothing seen: the screen is this frame either way.
  shown_.swapWith(now_);
  return drew;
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
