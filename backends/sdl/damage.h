// What changed on screen between two frames' draw lists: the output
// rectangles to draw again. A call that is in one list and not the other
// damages its box; calls in both, in the same order, damage nothing. What
// lies wholly under an opaque picture that is in both frames is not seen.
#pragma once

#include <SDL.h>

#include <algorithm>
#include <cstddef>
#include <optional>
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

// A frame where only a run of calls in the middle changed: the snow
// between the background and the menu over it. `below` calls at the start
// and `above` at the end are the same in both frames.
struct Split {
  std::size_t below = 0, above = 0;
};
// Found when at least `fewestMoving` calls lie between, and something
// lies below them.
std::optional<Split> splitFrame(const std::vector<DrawCall>& shown, const std::vector<DrawCall>& now,
                                std::size_t fewestMoving);

// Rectangles, none overlapping another, that together cover exactly the
// part of the boxes inside the outW x outH output.
std::vector<SDL_Rect> unionRects(const std::vector<SDL_Rect>& boxes, int outW, int outH);
// The same, but a stretched call among calls[from..] that they reach into
// lies wholly inside one of them (so it is drawn again whole, not cut).
std::vector<SDL_Rect> coverRects(const std::vector<SDL_Rect>& boxes, const std::vector<DrawCall>& calls,
                                 std::size_t from, int outW, int outH);
// Finds which of a set of rectangles a box reaches into, without trying
// every one: each is listed in the cells of a coarse grid it lies over.
class RectIndex {
 public:
  void build(const std::vector<SDL_Rect>& rects, int outW, int outH);
  // Calls f(rect) once for each rectangle that meets the box.
  template <class F>
  void forEachOver(const SDL_Rect& box, F f) {
    if (box.w <= 0 || box.h <= 0 || rects_ == nullptr) return;
    ++stamp_;
    int x0 = std::max(0, box.x / kCell), y0 = std::max(0, box.y / kCell);
    int x1 = std::min(w_ - 1, (box.x + box.w - 1) / kCell);
    int y1 = std::min(h_ - 1, (box.y + box.h - 1) / kCell);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const int c = y * w_ + x;
        for (int k = first_[c]; k < first_[c + 1]; ++k) {
          const int r = listed_[k];
          if (seen_[r] == stamp_) continue;
          seen_[r] = stamp_;
          if (SDL_HasIntersection(&(*rects_)[r], &box)) f((*rects_)[r]);
        }
      }
  }

 private:
  static constexpr int kCell = 64;  // pixels
  const std::vector<SDL_Rect>* rects_ = nullptr;
  int w_ = 0, h_ = 0;
  std::vector<int> first_, listed_;  // cell c lists listed_[first_[c] .. first_[c + 1])
  std::vector<unsigned> seen_;
  unsigned stamp_ = 0;
};

// Fewer, larger rectangles over the same: each band of `band` rows from the
// first rectangle in it to the last.
std::vector<SDL_Rect> bandsOf(const std::vector<SDL_Rect>& rects, int band, int outW, int outH);
