// Draws the display tree with an SDL renderer: SVG art rasterised into
// textures, text through SDL_ttf, glows and the iris reveal. Also answers the
// runtime's hit-test questions from the same pictures, so a tap lands on what
// the player sees.
//
// The 960 x 640 stage is stretched to fill the output exactly. The parts,
// each a member: what each art file is (picture_info.h), its textures at the
// output's size (picture_cache.h, with the glows of glow_baker.h), the
// threads that rasterise ahead, a large picture in strips side by side
// (raster_worker.h, svg_strips.h), the text textures
// (text_cache.h), and measuring draw calls for the damage tracker
// (sdl_probe.cpp, draw_list.h). Works on a software renderer, which the
// headless driver uses, so a headless screenshot is what the window shows.
//
// Owned by the backend; the stage calls begin/art/text/end once per frame.
// Create after TTF_Init and destroy before TTF_Quit. Not thread-safe.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "backends/sdl/once_log.h"
#include "backends/sdl/picture_cache.h"
#include "backends/sdl/picture_info.h"
#include "backends/sdl/raster_worker.h"
#include "backends/sdl/shape_hit.h"
#include "backends/sdl/text_cache.h"
#include "backends/sdl/texture_maker.h"
#include "runtime/geometry.h"
#include "runtime/pictures.h"
#include "runtime/render.h"
#include "runtime/services.h"

// It is also the Pictures service: flakes, loaded pictures and bitmaps live
// in the same art cache (names starting with '#') and draw like any art.
class SdlRenderer : public rt::Renderer, public rt::ArtSource, public rt::Pictures {
 public:
  // `log` may be null. Art "a/b" is read from <artDir>/a/b.svg.
  SdlRenderer(SDL_Renderer* r, std::string artDir, std::string fontDir, rt::Log* log);
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  // Output size in pixels; the stage is stretched to fill it exactly (x and
  // y scale independently), anchored top-left. After a new size the old
  // textures are drawn scaled while the size keeps changing (a live drag);
  // once it has held still for a moment the art is rasterised anew, a few
  // milliseconds' worth per frame, the old textures standing in meanwhile.
  void setOutputSize(int pixelW, int pixelH);
  // The pixel order of the output (the window's), so textures match it.
  void setTextureFormat(Uint32 outputFormat);
  // Loaded pictures are rasterised on the worker thread (the window: a
  // frame never waits for one); off, they are ready on the next delivery,
  // which keeps headless runs the same from run to run.
  void setLoadsOnWorker(bool on) { loadsOnWorker_ = on; }
  // Treat the last resize as settled now (tests and benchmarks).
  void settle() { cache_.settle(); }
  // True while old-size stand-ins are drawn: draw again soon.
  bool catchingUp() const { return cache_.drewStandIns() || worker_.busy(); }
  // True when the last frame drew old-size stand-ins.
  bool drewStandIns() const { return cache_.drewStandIns(); }
  // Draws the stage into this rectangle of the output only (letterboxing);
  // what lies outside is cleared to the deep shade.
  void setViewport(int x, int y, int pixelW, int pixelH);

  // The two halves of begin(): the frame's bookkeeping, and the clearing
  // (which a frame covered by its pictures needs only for the bars).
  void startFrame();
  void clearFrame(bool covered);
  void begin() override;  // clears to the deep shade
  void beginCovered() override;
  void art(const std::string& art, const rt::Affine& world, double w, double h, double alpha,
           const rt::Glow* glow, const rt::Iris* iris) override;
  void text(const std::string& value, const rt::TextStyle& style, const rt::Affine& world, double w,
            double h, double alpha) override;
  void end() override;  // does not present
  void pushClip(const rt::Rect& stageRect) override;
  void popClip() override;

  // What one draw call would touch, in output pixels (viewport-relative),
  // for the damage tracker (backends/sdl/draw_list.h).
  struct Probe {
    SDL_Rect box{0, 0, 0, 0};    // everything it may touch, clip applied
    SDL_Rect cover{0, 0, 0, 0};  // what it surely paints over with opaque pixels
    bool scaled = false;         // stretched or turned: clipping it anew may move its samples
  };
  // While set, calls are measured into the probe (widened) instead of drawn;
  // textures are still made, as drawing would.
  void setProbe(Probe* p) { probe_ = p; }
  // A clip in output pixels below the stage's own; the stage's nest inside it.
  void pushPixelClip(const SDL_Rect& r);
  // A picture still on screen, though not drawn again this frame: its
  // textures are not to be forgotten as unused.
  void keepOnScreen(const std::string& art);
  // Paints a rectangle of output pixels in the background colour.
  void clearPixels(const SDL_Rect& r);
  // Counts changes to the pixels of a picture under a name already drawn:
  // what was shown of it may be stale.
  long contentChanges() const { return contentChanges_; }

  bool has(const std::string& art) const override;
  bool opaque(const std::string& art) const override;
  double coverage(const std::string& art, double u, double v) const override;

  // Natural size of an art from its SVG, in stage units; (0,0) if missing.
  rt::Point naturalSize(const std::string& art) const;

  // Writes what has been drawn so far to a PNG.
  std::string savePng(const std::string& path);

  // Rasterises these arts now at their natural size for the current output
  // size, so the first frames that show them do not have to.
  void preload(const std::vector<std::string>& arts);
  // The same on the worker thread: the pixels arrive on a later frame, if
  // the texture budget has room for them beside what is on screen, the
  // pictures made at run time included (which the budget counts in full).
  void prefetch(const std::vector<std::string>& arts);
  // A new screen is on show (see PictureCache::screenShown): its arts and
  // those of the screens next to it are held; `leftBehind` are given back.
  void screenShown(const std::vector<std::string>& screen, const std::vector<std::string>& next,
                   const std::vector<std::string>& leftBehind) {
    cache_.screenShown(screen, next, leftBehind);
  }
  // An art the next frame will draw like this: if it is not rasterised at
  // that size yet, the worker threads start on it now, ahead of other work,
  // so a new screen's pictures are made side by side, not one by one.
  void want(const std::string& art, const rt::Affine& world, double w, double h);

  // How many SVG rasterisations have happened so far.
  int rasterisations() const { return info_.rasterisations(); }
  // Bytes of texture pixels held for rasterised art, and the most kept
  // (about four full screens at 1458 x 972) beyond what is on screen.
  long textureBytes() const { return cache_.textureBytes(); }
  static constexpr long kTextureBudgetBytes = PictureCache::kTextureBudgetBytes;
  // How many flake pictures have been baked so far.
  int flakeBakes() const { return flakeBakes_; }

  // --- Pictures (sdl_pictures.cpp) ----------------------------------------
  bool assetSize(const std::string& art, double& w, double& h) const override;
  std::string bakeFlake(const rt::FlakeRecipe& recipe) override;
  void load(const std::string& url, std::function<void(const rt::LoadResult&)> done) override;
  std::string makeBitmap(int w, int h, rt::Colour fill) override;
  void drawInto(const std::string& bitmap, const std::string& art, double artW, double artH,
                const rt::Affine& m) override;
  void release(const std::string& art) override;
  void deliver() override;

 private:
  // A picture made at run time. Its pixels are kept at `density` pixels per
  // stage unit; a flake is baked again when the output scale changes.
  struct Made {
    enum Kind { Flake, Loaded, Bitmap } kind = Flake;
    rt::FlakeRecipe recipe;
    SDL_Surface* pixels = nullptr;
    double w = 0, h = 0;  // stage units
    double density = 1;
    SDL_Texture* tex = nullptr;
    bool opaque = false;        // every pixel covered (pictures and bitmaps)
    SDL_Rect kept{0, 0, 0, 0};  // flakes: where the trimmed pixels sit, in pixels
  };
  double density() const { return std::max(sx_, sy_); }
  // Bytes of the pictures made at run time (the snow's backgrounds and
  // flakes, bitmaps), their pixels and textures: all drawn by the screen on
  // show, so the texture budget counts them as on screen.
  long madeBytes() const;
  // `kept` gets the part of the full bitmap (pixels) that the surface holds.
  SDL_Surface* bakePixels(const rt::FlakeRecipe& r, double density, SDL_Rect& kept);
  // A flake's sample picture at a pixel size, rasterised once: the snow
  // bakes its layers anew each time it is built, from the same samples.
  const SDL_Surface* flakeSample(const std::string& art, int w, int h);
  struct FreeSurface {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
  };
  std::map<std::tuple<std::string, int, int>, std::unique_ptr<SDL_Surface, FreeSurface>>
      flakeSamples_;
  SDL_Texture* madeTexture(Made& m);
  void freeMade(Made& m);
  std::string newName(const char* kind);
  // With `onWorker`, an SVG is handed to the worker: nullptr comes back and
  // *onWorker gets the ticket its pixels will carry.
  SDL_Surface* loadPicture(const std::string& url, double& w, double& h, std::string& error,
                           int* onWorker = nullptr);
  // A finished load: the picture joins the cache, the notice waits for
  // deliver().
  void loaded(SDL_Surface* s, bool opaque, double w, double h, const std::string& error,
              std::function<void(const rt::LoadResult&)> done);
  struct PendingLoad {
    std::function<void(const rt::LoadResult&)> done;
    double w = 0, h = 0;
  };
  std::map<int, PendingLoad> pendingLoads_;
  int loadTickets_ = 0;
  bool loadsOnWorker_ = false;

  // Draws the texture over the local rectangle (x0,y0)-(x1,y1) under the
  // output-space transform, optionally seen through the iris circle.
  // An opaque texture drawn at full alpha is copied without blending.
  void drawTexture(SDL_Texture* tex, const rt::Affine& full, double x0, double y0, double x1,
                   double y1, double alpha, const rt::Iris* iris, bool opaque = false);

  Probe* probe_ = nullptr;
  long contentChanges_ = 0;
  void probeCopy(const SDL_FRect& dst, int texW, int texH, bool opaqueCopy);
  void probePolygon();
  void setClip(SDL_Rect r);

  SDL_Renderer* r_;
  int outW_ = 960, outH_ = 640;
  std::vector<SDL_Rect> clips_;  // nested clip rectangles, in pixels
  double sx_ = 1, sy_ = 1;       // output pixels per stage unit
  bool boxed_ = false;           // the viewport leaves bars

  // The parts, in the order they are made (and the reverse of unmade).
  OnceLog log_;
  PictureInfo info_;
  TextureMaker maker_;
  RasterWorker worker_;
  PictureCache cache_;
  TextCache text_;

  // Hit-testing reads each picture's shapes, never its pixels.
  mutable shapes::HitCache hits_;

  std::unordered_map<std::string, Made> made_;
  int madeCount_ = 0;
  int flakeBakes_ = 0;
  std::vector<std::pair<rt::LoadResult, std::function<void(const rt::LoadResult&)>>> loaded_;

  // Scratch space for the iris polygon, reused so frames do not allocate.
  std::vector<rt::Point> poly_, polyTmp_;
  std::vector<SDL_Vertex> verts_;
  std::vector<int> indices_;
};
