// What changed on screen between two frames' draw lists: the output
// rectangles to draw again. A call that is in one list and not the other
// damages its box; calls in both, in the same order, damage nothing. What
// lies wholly under an opaque picture that is in both frames is not seen.
#pragma once

#include <SDL.h>

#include <vector>

#include "backends/sdl/draw_list.h"

struct Damage {
  bool full = false;            // cheaper, or safer, to draw everything
  std::vector<SDL_Rect> rects;  // otherwise these; none: nothing to draw
};

// Pairs the calls the two lists share, in the same order: pairOf[j] is the
// index in `shown` of now[j], or -1.
void pairCalls(const std::vector<DrawCall>& shown, const std::vector<DrawCall>& now,
               std::vector<int>& pairOf);

// `shown` and `now` are measured lists paired as above; the output is
// outW x outH pixels.
Damage damageBetween(const std::vector<DrawCall>& shown, const std::vector<DrawCall>& now,
                     const std::vector<int>& pairOf, int outW, int outH);
