// A large SVG rasterised in horizontal strips, each on a thread of its own,
// so one big picture does not keep a new screen waiting on one thread.
// SDL_image draws a whole picture only; a strip is drawn as the whole
// picture with its root's view box moved down to the strip's rows and cut
// to their height. The rows come out as the whole picture's to within the
// rounding of the moved coordinates: an anti-aliased edge pixel here and
// there differs a little (tests/unit/sdl/svg_strips_test.cpp says how much).
#pragma once

#include <SDL.h>

#include <string>

struct StripPlan {
  int w = 0, h = 0;                        // the whole picture's pixels, as SDL_image makes them
  int fitW = 0;           // the width it was fitted to
  bool byHeight = false;  // its height set the scale
  float scale = 1;                         // its pixels per unit of the root's width and height
  double unitsW = 0, unitsH = 0;           // the root's width and height
  double box[4] = {0, 0, 0, 0};            // and its view box
  std::size_t rootStart = 0, rootEnd = 0;  // where the root tag lies in the text
};

// Whether the SVG text, rasterised to fit w x h, can be cut in strips: its
// root gives width, height and a view box, and nothing is measured in
// percent of the view box (which a strip's view box would change).
bool planStrips(const std::string& text, int w, int h, StripPlan& plan);

// Rows y0 to y1 (excluded) of the whole picture, drawn into the same rows
// of `into` (RGBA32, plan.w x plan.h). False if SDL_image failed (or no
// strip height gives the whole picture's scale): then draw it whole.
bool rasteriseRows(const std::string& text, const StripPlan& plan, int y0, int y1,
                   SDL_Surface* into);
