// Pictures made or loaded while the game runs: flake pictures with a blur
// baked in, pictures loaded from a local path, and off-screen bitmaps. Each
// one gets an art name that the renderer draws like any layout art, so the
// game never touches pixels or files itself.
//
// Implemented by the backend, which keeps the pixels in its art cache; the
// Stage calls deliver() at the start of every display frame, which is when
// load notices arrive. Nothing here blocks a frame on a file: a load answers
// on a later frame, never inside load().
#pragma once

#include <functional>
#include <string>

#include "runtime/geometry.h"
#include "runtime/render.h"

namespace rt {

// A picture drawn once into a transparent bitmap of `w` x `h` stage units:
// the sample (an art asset, or "" for a white disc of radius 5 about its
// centre, `sampleW` x `sampleH` = 10 x 10) scaled by `scale`, its centre at
// (originX, originY), then blurred by `blur` stage units both ways.
struct FlakeRecipe {
  std::string sample;
  double sampleW = 10, sampleH = 10;
  double scale = 1, blur = 0;
  double w = 1, h = 1;
  double originX = 0.5, originY = 0.5;
};

struct LoadResult {
  bool ok = false;
  std::string art;      // the name to draw it by
  double w = 0, h = 0;  // natural size, stage units
  std::string error;    // why it failed
};

class Pictures {
 public:
  virtual ~Pictures() = default;
  // Natural size of an art asset; false when there is no such asset.
  virtual bool assetSize(const std::string& art, double& w, double& h) const = 0;
  // Bakes the picture now and returns its art name.
  virtual std::string bakeFlake(const FlakeRecipe& recipe) = 0;
  // Loads the picture at a local path (relative to the art folder) or a
  // "file:" address. `done` runs exactly once, from a later deliver().
  virtual void load(const std::string& url, std::function<void(const LoadResult&)> done) = 0;
  // A bitmap of w x h stage units filled with an opaque colour.
  virtual std::string makeBitmap(int w, int h, Colour fill) = 0;
  // Draws `art`, whose natural box is artW x artH, into the bitmap under the
  // transform (bitmap units).
  virtual void drawInto(const std::string& bitmap, const std::string& art, double artW, double artH,
                        const Affine& m) = 0;
  // Frees a loaded picture, a bitmap or a flake; unknown names are ignored.
  virtual void release(const std::string& art) = 0;
  // Runs the notices of finished loads.
  virtual void deliver() = 0;
};

}  // namespace rt
