/*
 * Copies a picture's alpha into a padded float buffer, blurs it there, scales it by strength and
 * writes it out under one flat colour. Inner glows take the same path from inverted alpha and are
 * masked by the shape at the end. The source stays locked until then, because the mask reads it
 * again.
 */
#include "backends/sdl/glow_baker.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "backends/sdl/blur.h"
#include "backends/sdl/pixels.h"

BakedGlow bakeGlow(SDL_Surface* src, const rt::Glow& glow, double pixelsPerUnit) {
  BakedGlow baked;
  if (!src || SDL_LockSurface(src) != 0) return baked;
  // A bucket is drawn at about one texture pixel per output pixel, so one
  // stage unit is about one output scale.
  double radiusPx = std::max(0.0, glow.blur) * pixelsPerUnit;
  // At least 1, so a faint blur still spreads: a radius of 12 gives box 6 and margin 19, a radius
  // of 0.5 gives 1 and 4.
  int box = radiusPx > 0 ? std::max(1, checkedInt(radiusPx / 2)) : 0;
  int m = box > 0 ? 3 * box + 1 : 0;  // room for the blur to spread
  int w = src->w, h = src->h, pw = w + 2 * m, ph = h + 2 * m;
  float strength = static_cast<float>(std::clamp(glow.strength, 0.0, 1e6));

  // For an inner glow the margin counts as outside the shape, so edges touching the picture's
  // border glow too.
  std::vector<float> a(static_cast<std::size_t>(pw) * ph, glow.inner ? 1.0f : 0.0f);
  auto srcAlpha = [&](int x, int y) {
    return static_cast<const Uint8*>(src->pixels)[y * src->pitch + x * 4 + 3] / 255.0f;
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float sa = srcAlpha(x, y);
      a[static_cast<std::size_t>(y + m) * pw + x + m] = glow.inner ? 1.0f - sa : sa;
    }
  boxBlur(a, pw, ph, box);

  // An inner glow keeps the picture's size, so `off` skips the margin when reading the buffer.
  int ow = glow.inner ? w : pw, oh = glow.inner ? h : ph, off = glow.inner ? m : 0;
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, ow, oh, 32, SDL_PIXELFORMAT_RGBA32);
  if (out) {
    Uint8 cr = (glow.colour >> 16) & 0xFF, cg = (glow.colour >> 8) & 0xFF, cb = glow.colour & 0xFF;
    for (int y = 0; y < oh; ++y) {
      Uint8* row = static_cast<Uint8*>(out->pixels) + y * out->pitch;
      for (int x = 0; x < ow; ++x) {
        float v = a[static_cast<std::size_t>(y + off) * pw + x + off] * strength;
        if (glow.inner) v *= srcAlpha(x, y);
        row[x * 4 + 0] = cr, row[x * 4 + 1] = cg, row[x * 4 + 2] = cb;
        // Strength can push the value past 1: 0.3 at strength 4 is 1.2, capped to full alpha.
        row[x * 4 + 3] = toByte(std::min(1.0f, v));
      }
    }
    baked = {out, glow.inner ? 0 : m};
  }
  SDL_UnlockSurface(src);
  return baked;
}
