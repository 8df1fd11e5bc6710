// The textures rasterised from each SVG for the current output size.
//
// Each SVG is rasterised once per size bucket (powers of two of its natural
// size at the output scale) and kept as a texture, with the glows baked
// from it; a frame never rasterises unless it meets a size it has not seen.
// After a new output size the old textures stand in, drawn scaled, while
// the worker threads rasterise the new size. What the player can come back
// to at once is held: the screen on show (also while a close-up hides it)
// and the screens next to it, made ahead. Pictures neither held, drawn nor
// asked for lately are given back, and beyond a byte budget the one drawn
// longest ago goes first, the held ones last.
#pragma once

#include <SDL.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "backends/sdl/picture_info.h"
#include "backends/sdl/raster_worker.h"
#include "backends/sdl/texture_maker.h"
#include "runtime/geometry.h"
#include "runtime/render.h"

// Where one picture's textures stand in their life: asked for ahead and
// not drawn yet, or drawn; and when (the frame and the time) they were last
// wanted. Changed only through these steps.
class PictureUse {
 public:
  // What the last two frames drew is never given back for the budget.
  static constexpr long kRecentFrames = 1;
  // Drawn on this frame.
  void drawn(long frame, Uint64 ms) {
    stage_ = Stage::Drawn;
    frame_ = frame, ms_ = ms;
  }
  // Still on screen on this frame, though not drawn again.
  void shown(long frame, Uint64 ms) { frame_ = frame, ms_ = ms; }
  // Wanted for the frame about to be drawn (`now`) or only later: then it
  // counts as older than what is on screen, so a walk faster than the
  // budget gives it back first.
  void wanted(bool now, long frame, Uint64 ms) {
    frame_ = std::max(frame_, now ? frame : frame - kRecentFrames - 1);
    ms_ = ms;
  }
  // Unused for long enough to be given back.
  bool expired(Uint64 nowMs) const;
  // Drawn on one of the last frames.
  bool recent(long frame) const { return frame - frame_ <= kRecentFrames; }
  long lastFrame() const { return frame_; }

 private:
  enum class Stage { Ahead, Drawn } stage_ = Stage::Ahead;
  long frame_ = 0;
  Uint64 ms_ = 0;
};

class PictureCache {
 public:
  struct Raster {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
    bool opaque = false;
  };
  struct GlowTexture {
    SDL_Texture* tex = nullptr;
    int marginX = 0, marginY = 0;  // texture pixels added on each side
    int w = 0, h = 0;              // size without the margins
  };
  // Bytes of texture pixels kept, what is on screen included (about four
  // screens at 1458 x 972; what is on screen is kept whatever it costs).
  // Enough to keep an area while one of its close-ups shows: with a third
  // of it, every zoom out drew the area anew (20 ms became 80 to 150 ms).
  static constexpr long kTextureBudgetBytes = 24L * 1024 * 1024;

  PictureCache(const PictureInfo& info, const TextureMaker& maker, RasterWorker& worker)
      : info_(info), maker_(maker), worker_(worker) {}
  ~PictureCache();
  PictureCache(const PictureCache&) = delete;
  PictureCache& operator=(const PictureCache&) = delete;

  // A new output scale (pixels per stage unit each way): one texture of
  // each picture is kept to stand in until it is rasterised anew.
  void resize(double sx, double sy);
  void setMaxTexture(int px) { maxTexture_ = px; }
  // Treat the last resize as settled now.
  void settle() { resizedAt_ = 0; }
  // The size is still changing (a live drag): stand-ins are not redone yet.
  bool settling() const;
  // True when the frame drew old-size stand-ins.
  bool drewStandIns() const { return usedStale_; }

  // A frame begins: finished pixels become textures, unused ones go.
  void startFrame();
  // Pixels the worker finished for the current size become textures.
  void installFinished();
  // Told of each finished picture load (Done::job.load set).
  std::function<void(RasterWorker::Done&)> onLoaded;

  // The bucket of a picture drawn w x h through `full` (stage to output);
  // none when it is too small to see. Asking ahead and drawing share it.
  std::optional<int> bucketDrawn(const ArtInfo& in, const rt::Affine& full, double w,
                                 double h) const;
  // The bucket of a picture at its natural size.
  int naturalBucket(const ArtInfo& in) const { return bucketFor(in, std::max(sx_, sy_)); }
  // Not rasterised at this bucket yet, but an old-size texture stands in:
  // that one (the worker is asked for the new one once the size settles).
  const Raster* standIn(const std::string& art, const ArtInfo& in, int bucket);
  // The texture for a bucket, rasterising it if needed. When `keep` is given
  // and a rasterisation happens, the surface is handed over instead of freed.
  const Raster* raster(const std::string& art, const ArtInfo& in, int bucket, SDL_Surface** keep);
  const GlowTexture* glow(const std::string& art, const ArtInfo& in, int bucket,
                          const rt::Glow& glow);
  // The next frame draws this art at this bucket: the worker starts on it
  // now, ahead of other work, unless it is there already.
  void want(const std::string& art, const ArtInfo& in, int bucket);
  // A later frame may draw this art at its natural size. Not made when what
  // is on screen leaves the budget no room for it: it would be given back
  // as soon as it was made.
  void prefetch(const std::string& art, const ArtInfo& in);
  // Bytes of pictures kept elsewhere that the screen draws (made at run
  // time): the budget counts them as on screen.
  void shownElsewhere(long bytes) { alsoShown_ = bytes; }
  // Still on screen, though not drawn again this frame.
  void shown(const std::string& art);
  // A new screen is on show: its pictures and those of the screens next to
  // it are held from now on. `leftBehind` are given back at once (those of
  // a screen the player cannot step back to soon), before the new screen's
  // pictures are made; what either list holds is kept.
  void screenShown(const std::vector<std::string>& screen, const std::vector<std::string>& next,
                   const std::vector<std::string>& leftBehind);
  // Whether its pixels, once rasterised, covered all of it.
  std::optional<bool> foundOpaque(const std::string& art) const;
  long textureBytes() const;

 private:
  struct GlowParams {
    int bucket;
    rt::Colour colour;
    double blur, strength;
    bool inner;
    bool operator<(const GlowParams& o) const {
      return std::tie(bucket, colour, blur, strength, inner) <
             std::tie(o.bucket, o.colour, o.blur, o.strength, o.inner);
    }
  };
  // Who may come back to a picture at once, least to most: the budget gives
  // back the least held first.
  enum class Hold { None, NextScreen, Screen };
  Hold holdOf(const std::string& art) const;
  // Everything rasterised from one SVG for the current output size.
  struct Picture {
    std::map<int, Raster> rasters;  // by bucket
    std::map<GlowParams, GlowTexture> glows;
    PictureUse use;
  };
  static long bytesOf(const Picture& p);
  // Bytes of what the last frames drew, which the budget never gives back.
  long recentBytes() const;
  // Bytes asked for ahead and not made yet.
  long aheadBytes() const;
  int bucketFor(const ArtInfo& in, double pixelsPerUnit) const;
  double bucketScale(int bucket) const;
  // Natural-size pictures are stretched to the exact pixel size.
  void rasterSize(const ArtInfo& in, int bucket, int& w, int& h, int& exactW, int& exactH) const;
  RasterWorker::Job jobFor(const std::string& art, const ArtInfo& in, int bucket,
                           bool urgent) const;
  bool has(const std::string& art, int bucket) const;
  void dropStandIn(const std::string& art);
  void destroy(Picture& p);
  void dropAll();
  // Frees the textures of arts neither drawn nor asked for lately.
  void forgetUnused();

  const PictureInfo& info_;
  const TextureMaker& maker_;
  RasterWorker& worker_;
  double sx_ = 1, sy_ = 1;
  int maxTexture_ = 4096;
  std::unordered_map<std::string, Picture> pictures_;
  // One texture per art from before the last resize, until it is redone.
  std::unordered_map<std::string, Raster> stale_;
  // The screen on show's pictures and those of the screens next to it.
  std::unordered_map<std::string, Hold> holds_;
  // Pictures asked for ahead and not made yet, with their bytes.
  std::map<std::pair<std::string, int>, long> askedAhead_;
  // Arts found, when first rasterised, to cover every pixel of their box.
  std::unordered_map<std::string, bool> opaque_;
  Uint64 resizedAt_ = 0;  // SDL ticks of the last size change; 0 = settled
  bool usedStale_ = false;
  long alsoShown_ = 0;  // see shownElsewhere()
  int generation_ = 0;  // counts output sizes, so late pixels of an old one are dropped
  long frame_ = 0;      // counts frames
  bool grew_ = false;   // textures added since the budget was last looked at
};
