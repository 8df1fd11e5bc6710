// The frame kept between presents: each frame's draw calls are recorded,
// compared with those of the frame on screen, and only what changed is
// drawn again into a kept texture, which is then shown. Nothing is shown
// when nothing visible changed.
//
//   DrawList& list = canvas.start(viewport);
//   stage.render(list);  // and anything drawn over it
//   canvas.finish(mustDraw);
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "backends/sdl/damage.h"
#include "backends/sdl/draw_list.h"
#include "backends/sdl/sdl_renderer.h"

class Canvas {
 public:
  // `format`: the window's pixel format, for the kept frame. `inTexture`
  // keeps it in a texture even where the output itself would keep it.
  Canvas(SDL_Renderer* sdl, SdlRenderer& drawer, Uint32 format, bool inTexture = false);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // Told of every picture recorded, so its pixels can be started early.
  void onSeen(std::function<void(const std::string&, const rt::Affine&, double, double)> f) {
    now_.seen = std::move(f);
  }
  // Points the drawing at the kept frame, with the stage in this rectangle
  // of the output; returns the list to record the frame into.
  DrawList& start(const SDL_Rect& viewport);
  // Draws and presents what changed; with `everything`, the whole frame
  // (the window was covered, say). False when nothing was presented.
  bool finish(bool everything);
  // The kept frame's pixels are gone (the renderer lost its targets).
  void lost() { fresh_ = true; }

  // What the last finish() did, for measuring.
  std::uint64_t fingerprint() const { return shown_.fingerprint(); }
  int rectsDrawn() const { return rectsDrawn_; }  // -1: the whole frame, 0: nothing
  // The frame on screen is all overlay: nothing of the stage can be seen.
  bool stageHidden() const { return shown_.stageHidden(); }

 private:
  // Where the frame on screen is kept: the software renderer draws into
  // memory that stays between presents, and shows only the rectangles
  // given; another renderer's back buffer is lost at each present, so a
  // texture keeps the frame (or, with no render targets, nothing does).
  enum class Keep { Output, Texture, Nothing };
  void show(bool all, const std::vector<SDL_Rect>& rects);
  void done();
  // A frame where only a long run of calls between still ones changed
  // (the snow between its background and the menu above it).
  static constexpr std::size_t kFewestMoving = 64;
  static constexpr int kShownBand = 64;   // rows
  bool drawMoving(const Split& split);
  bool keepBelow(std::size_t below);
  void dropBelow();
  SDL_Renderer* sdl_;
  SdlRenderer& drawer_;
  Uint32 format_;
  Keep keep_ = Keep::Nothing;
  SDL_Window* window_ = nullptr;  // the software renderer's, if it has one
  SDL_Texture* kept_ = nullptr;
  std::vector<SDL_Rect> shownRects_;
  SDL_Texture* below_ = nullptr;  // what lies below the moving run
  std::uint64_t belowKey_ = 0;    // and which calls those were
  std::size_t aboveSeen_ = 0;     // calls found still above it on the last frame
  std::vector<SDL_Rect> boxes_, moved_;
  std::vector<char> still_;  // which calls of the moving run stood still
  RectIndex movedIndex_;
  std::vector<int> pairOf_;
  int keptW_ = 0, keptH_ = 0;
  SDL_Rect viewport_{0, 0, 0, 0};
  bool fresh_ = true;  // the kept frame holds nothing to build on
  bool shownStandIns_ = false;
  long shownChanges_ = 0;
  int rectsDrawn_ = 0;
  DrawList shown_, now_;
};
