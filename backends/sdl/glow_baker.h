// The glow of a picture, baked from its rasterised pixels: outside, its
// silhouette spread outwards (the picture grows a margin for it); inside,
// the outside spread inwards and kept only where the shape is.
#pragma once

#include <SDL.h>

#include "runtime/render.h"

struct BakedGlow {
  SDL_Surface* pixels = nullptr;  // RGBA32, the caller's to free; nullptr on failure
  int margin = 0;                 // pixels added on each side (outer glows)
};

// `shape` is RGBA32 and stays the caller's. The glow's blur is in stage
// units, `pixelsPerUnit` of the shape's pixels to one.
BakedGlow bakeGlow(SDL_Surface* shape, const rt::Glow& glow, double pixelsPerUnit);
