// Measuring draw calls instead of drawing them, for the damage tracker.
#include <algorithm>
#include <cmath>

#include "backends/sdl/sdl_renderer.h"

namespace {

// The rectangle both share; empty (w = 0) when none.
SDL_Rect both(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect r{0, 0, 0, 0};
  if (!SDL_IntersectRect(&a, &b, &r)) r = SDL_Rect{0, 0, 0, 0};
  return r;
}

void grow(SDL_Rect& into, const SDL_Rect& r) {
  if (r.w <= 0 || r.h <= 0) return;
  if (into.w <= 0 || into.h <= 0)
    into = r;
  else
    SDL_UnionRect(&into, &r, &into);
}

int floorInt(double v) { return static_cast<int>(std::clamp(std::floor(v), -1e9, 1e9)); }
int ceilInt(double v) { return static_cast<int>(std::clamp(std::ceil(v), -1e9, 1e9)); }

}  // namespace

void SdlRenderer::probeCopy(const SDL_FRect& dst, int texW, int texH, bool opaqueCopy) {
  // The software renderer truncates the destination to whole pixels: it
  // paints from trunc(x) for trunc(w) pixels. The box keeps a pixel's margin
  // on each side whatever the rounding; the cover is only what is surely
  // painted: from ceil(x) to floor(x) + trunc(w).
  int x = floorInt(dst.x), y = floorInt(dst.y);
  int w = static_cast<int>(dst.w), h = static_cast<int>(dst.h);
  SDL_Rect area{0, 0, outW_, outH_};
  if (!clips_.empty()) area = both(area, clips_.back());
  grow(probe_->box, both(SDL_Rect{x - 1, y - 1, w + 3, h + 3}, area));
  probe_->scaled |= w != texW || h != texH;
  if (opaqueCopy) {
    int left = ceilInt(dst.x), top = ceilInt(dst.y);
    SDL_Rect cover = both(SDL_Rect{left, top, x + w - left, y + h - top}, area);
    if (cover.w * cover.h > probe_->cover.w * probe_->cover.h) probe_->cover = cover;
  }
}

void SdlRenderer::probePolygon() {
  double x0 = poly_[0].x, y0 = poly_[0].y, x1 = x0, y1 = y0;
  for (const rt::Point& p : poly_) {
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  SDL_Rect area{0, 0, outW_, outH_};
  if (!clips_.empty()) area = both(area, clips_.back());
  int l = floorInt(x0) - 1, t = floorInt(y0) - 1;
  grow(probe_->box, both(SDL_Rect{l, t, ceilInt(x1) + 2 - l, ceilInt(y1) + 2 - t}, area));
  // Turned, or seen through the iris: whether a new clip moves its samples
  // is the software renderer's affair; drawn again, it is drawn whole.
  probe_->scaled = true;
}

void SdlRenderer::clearPixels(const SDL_Rect& r) {
  SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r_, 0x1F, 0x3A, 0x33, 0xFF);
  SDL_RenderFillRect(r_, &r);
}
