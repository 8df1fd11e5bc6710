#include "backends/sdl/picture_cache.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <cmath>
#include <iterator>
#include <utility>

#include "backends/sdl/glow_baker.h"
#include "backends/sdl/pixels.h"

namespace {

// Lowest and highest power-of-two bucket; far beyond anything the game draws.
constexpr int kMinBucket = -10, kMaxBucket = 6;
// A size that has held this long is no longer being dragged.
constexpr Uint64 kSettleMs = 250;
// Art not drawn for this long gives its textures back; the screens next to
// the one shown are asked for ahead, so walking on finds theirs ready. (In
// time, not frames: a still screen draws a frame a second or none.)
constexpr Uint64 kForgetMs = 5000;
// Art asked for ahead and not drawn yet waits longer: the start-up screen
// holds for seconds while the menu's pictures are made. The byte budget
// still gives it back first.
constexpr Uint64 kKeepAheadMs = 30000;

// Big pictures leave holes the allocator would otherwise keep.
void trimHeap() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

}  // namespace

bool PictureUse::expired(Uint64 nowMs) const {
  return nowMs - ms_ >= (stage_ == Stage::Drawn ? kForgetMs : kKeepAheadMs);
}

PictureCache::~PictureCache() {
  dropAll();
  for (auto& [name, ras] : stale_) SDL_DestroyTexture(ras.tex);
}

void PictureCache::destroy(Picture& p) {
  for (auto& [b, ras] : p.rasters)
    if (ras.tex) SDL_DestroyTexture(ras.tex);
  for (auto& [params, g] : p.glows) SDL_DestroyTexture(g.tex);
}

void PictureCache::dropAll() {
  for (auto& [name, p] : pictures_) destroy(p);
  pictures_.clear();
}

void PictureCache::resize(double sx, double sy) {
  sx_ = sx, sy_ = sy;
  // Keep one texture of each art (the natural-size one if there is one) to
  // stand in, scaled, until it is rasterised at the new size.
  for (auto& [name, p] : pictures_) {
    auto keep = p.rasters.find(0);
    if (keep == p.rasters.end()) keep = p.rasters.begin();
    if (keep == p.rasters.end() || !keep->second.tex) continue;
    auto old = stale_.find(name);
    if (old != stale_.end()) SDL_DestroyTexture(old->second.tex);
    stale_[name] = keep->second;
    keep->second.tex = nullptr;
  }
  dropAll();
  askedAhead_.clear();  // the worker drops what was asked for the old size
  resizedAt_ = std::max<Uint64>(1, SDL_GetTicks64());
  ++generation_;
}

bool PictureCache::settling() const {
  return resizedAt_ != 0 && SDL_GetTicks64() - resizedAt_ < kSettleMs;
}

void PictureCache::startFrame() {
  usedStale_ = false;
  ++frame_;
  installFinished();
  if (frame_ % 30 == 0 || grew_) forgetUnused();
}

long PictureCache::bytesOf(const Picture& p) {
  long bytes = 0;
  for (const auto& [b, ras] : p.rasters) bytes += 4L * ras.w * ras.h;
  return bytes;
}

long PictureCache::textureBytes() const {
  long bytes = 0;
  for (const auto& [art, p] : pictures_) bytes += bytesOf(p);
  return bytes;
}

long PictureCache::aheadBytes() const {
  long bytes = 0;
  for (const auto& [key, b] : askedAhead_) bytes += b;
  return bytes;
}

PictureCache::Hold PictureCache::holdOf(const std::string& art) const {
  auto it = holds_.find(art);
  return it == holds_.end() ? Hold::None : it->second;
}

long PictureCache::recentBytes() const {
  long bytes = 0;
  for (const auto& [art, p] : pictures_)
    if (p.use.recent(frame_)) bytes += bytesOf(p);
  return bytes;
}

void PictureCache::forgetUnused() {
  bool freed = false;
  auto drop = [&](std::unordered_map<std::string, Picture>::iterator it) {
    freed = true;
    destroy(it->second);
    return pictures_.erase(it);
  };
  grew_ = false;
  Uint64 now = SDL_GetTicks64();
  // What the player can come back to at once does not go by time.
  for (auto it = pictures_.begin(); it != pictures_.end();)
    it = holdOf(it->first) == Hold::None && it->second.use.expired(now) ? drop(it) : std::next(it);
  long bytes = alsoShown_ + textureBytes();
  // A quick walk through many screens keeps them all within the time above:
  // beyond a byte budget, the least held goes first and of those the art
  // drawn longest ago (never what is on screen). So a close-up keeps the
  // area beneath it, and the screens made ahead go before.
  auto rank = [&](const auto& it) {
    return std::pair(holdOf(it->first), it->second.use.lastFrame());
  };
  while (bytes > kTextureBudgetBytes) {
    auto oldest = pictures_.end();
    for (auto it = pictures_.begin(); it != pictures_.end(); ++it)
      if (!it->second.use.recent(frame_) && (oldest == pictures_.end() || rank(it) < rank(oldest)))
        oldest = it;
    if (oldest == pictures_.end()) break;
    bytes -= bytesOf(oldest->second);
    drop(oldest);
  }
  if (freed) trimHeap();
}

void PictureCache::dropStandIn(const std::string& art) {
  auto old = stale_.find(art);
  if (old == stale_.end()) return;
  SDL_DestroyTexture(old->second.tex);
  stale_.erase(old);
}

void PictureCache::installFinished() {
  std::vector<RasterWorker::Done> finished = worker_.take(generation_);
  for (RasterWorker::Done& d : finished) {
    info_.countRasterisation();
    if (d.job.load) {
      if (onLoaded)
        onLoaded(d);
      else if (d.surface)
        SDL_FreeSurface(d.surface);
      continue;
    }
    Raster ras;
    if (d.surface) {
      ras = {maker_.make(d.surface, d.opaque), d.surface->w, d.surface->h, d.opaque};
      opaque_[d.job.art] = ras.opaque;
      SDL_FreeSurface(d.surface);
    }
    askedAhead_.erase({d.job.art, d.job.bucket});
    Picture& p = pictures_[d.job.art];
    p.use.wanted(d.job.urgent, frame_, SDL_GetTicks64());
    if (p.rasters.count(d.job.bucket)) {
      if (ras.tex) SDL_DestroyTexture(ras.tex);
      continue;
    }
    p.rasters.emplace(d.job.bucket, ras);
    dropStandIn(d.job.art);
  }
  if (!finished.empty()) grew_ = true;
}

// The rasteriser only scales uniformly, so a bucket is one scale for both
// axes, based on the larger of the two output scales; the quad stretches it.
double PictureCache::bucketScale(int bucket) const {
  return std::max(sx_, sy_) * std::ldexp(1.0, bucket);
}

int PictureCache::bucketFor(const ArtInfo& in, double pixelsPerUnit) const {
  // The smallest bucket at least 0.8 of the drawn size: a little softness
  // while growing is cheaper than rasterising on every step of a tween.
  double want = 0.8 * pixelsPerUnit / std::max(sx_, sy_);
  int k = checkedInt(std::ceil(std::log2(want) - 1e-9));
  k = std::clamp(k, kMinBucket, kMaxBucket);
  while (k > kMinBucket && std::max(in.w, in.h) * bucketScale(k) > maxTexture_) --k;
  return k;
}

std::optional<int> PictureCache::bucketDrawn(const ArtInfo& in, const rt::Affine& full, double w,
                                             double h) const {
  double drawnW = w * full.scaleX(), drawnH = h * full.scaleY();
  if (drawnW < 1e-3 || drawnH < 1e-3) return std::nullopt;
  return bucketFor(in, std::max(drawnW / in.w, drawnH / in.h));
}

void PictureCache::rasterSize(const ArtInfo& in, int bucket, int& w, int& h, int& exactW,
                              int& exactH) const {
  double s = bucketScale(bucket);
  w = std::max(1, checkedInt(in.w * s));
  h = std::max(1, checkedInt(in.h * s));
  exactW = exactH = 0;
  if (bucket == 0) {
    exactW = checkedInt(in.w * sx_);
    exactH = checkedInt(in.h * sy_);
  }
}

RasterWorker::Job PictureCache::jobFor(const std::string& art, const ArtInfo& in, int bucket,
                                       bool urgent) const {
  RasterWorker::Job job{art, info_.pathOf(art), bucket};
  rasterSize(in, bucket, job.w, job.h, job.exactW, job.exactH);
  job.generation = generation_;
  job.urgent = urgent;
  job.format = maker_.format(), job.opaqueFormat = maker_.opaqueFormat();
  return job;
}

bool PictureCache::has(const std::string& art, int bucket) const {
  auto mine = pictures_.find(art);
  return mine != pictures_.end() && mine->second.rasters.count(bucket);
}

const PictureCache::Raster* PictureCache::standIn(const std::string& art, const ArtInfo& in,
                                                  int bucket) {
  if (has(art, bucket)) return nullptr;
  auto old = stale_.find(art);
  if (old == stale_.end()) return nullptr;
  if (!settling()) worker_.ask(jobFor(art, in, bucket, false));
  usedStale_ = true;
  return &old->second;
}

const PictureCache::Raster* PictureCache::raster(const std::string& art, const ArtInfo& in,
                                                 int bucket, SDL_Surface** keep) {
  Picture& p = pictures_[art];
  p.use.drawn(frame_, SDL_GetTicks64());
  auto it = p.rasters.find(bucket);
  if (it != p.rasters.end()) return it->second.tex ? &it->second : nullptr;
  // The worker may have just finished it, or have it in hand: then its
  // answer is awaited rather than the picture rasterised twice.
  if (worker_.busy()) {
    if (worker_.claim(art, bucket, generation_) == RasterWorker::Claim::Finished) installFinished();
    it = p.rasters.find(bucket);
    if (it != p.rasters.end()) return it->second.tex ? &it->second : nullptr;
  }
  // A large picture is drawn in strips by the worker threads side by side,
  // here too: it comes out the same however it was asked for.
  RasterWorker::Job job = jobFor(art, in, bucket, true);
  if (RasterWorker::stripsFor(job) > 1) {
    worker_.ask(job);
    if (worker_.claim(art, bucket, generation_) == RasterWorker::Claim::Finished) installFinished();
    it = p.rasters.find(bucket);
    if (it != p.rasters.end()) return it->second.tex ? &it->second : nullptr;
  }
  int w, h, exactW, exactH;
  rasterSize(in, bucket, w, h, exactW, exactH);
  Raster ras;
  SDL_Surface* surf = info_.rasterise(art, w, h, exactW, exactH);
  if (surf) {
    bool opaque = allOpaque(surf);
    ras = {maker_.make(surf, opaque), surf->w, surf->h, opaque};
    opaque_[art] = ras.opaque;
    if (keep)
      *keep = surf;
    else
      SDL_FreeSurface(surf);
  }
  dropStandIn(art);
  askedAhead_.erase({art, bucket});
  // A failure is remembered too, so a broken file is not retried every frame.
  grew_ = true;
  Raster& stored = p.rasters.emplace(bucket, ras).first->second;
  return stored.tex ? &stored : nullptr;
}

const PictureCache::GlowTexture* PictureCache::glow(const std::string& art, const ArtInfo& in,
                                                    int bucket, const rt::Glow& glow) {
  GlowParams key{bucket, glow.colour, glow.blur, glow.strength, glow.inner};
  auto& glows = pictures_[art].glows;
  auto it = glows.find(key);
  if (it != glows.end()) return it->second.tex ? &it->second : nullptr;

  GlowTexture g;
  SDL_Surface* src = nullptr;
  const Raster* ras = raster(art, in, bucket, &src);
  if (ras && !src) src = info_.rasterise(art, ras->w, ras->h);
  BakedGlow baked = bakeGlow(src, glow, std::max(sx_, sy_));
  if (baked.pixels) {
    g.tex = maker_.make(baked.pixels);
    g.marginX = g.marginY = baked.margin;
    g.w = src->w, g.h = src->h;
    SDL_FreeSurface(baked.pixels);
  }
  if (src) SDL_FreeSurface(src);
  GlowTexture& stored = glows.emplace(key, g).first->second;
  return stored.tex ? &stored : nullptr;
}

void PictureCache::want(const std::string& art, const ArtInfo& in, int bucket) {
  if (has(art, bucket)) return;
  // While the size is still changing the old texture stands in: not yet.
  if (settling() && stale_.count(art)) return;
  worker_.ask(jobFor(art, in, bucket, true));
}

void PictureCache::prefetch(const std::string& art, const ArtInfo& in) {
  int bucket = naturalBucket(in);
  auto mine = pictures_.find(art);
  if (mine != pictures_.end() && mine->second.rasters.count(bucket)) {
    mine->second.use.wanted(false, frame_, SDL_GetTicks64());
    return;
  }
  if (askedAhead_.count({art, bucket})) return;
  RasterWorker::Job job = jobFor(art, in, bucket, false);
  // What is asked for ahead and not made yet counts too: a whole screen is
  // asked for at once.
  long bytes = 4L * job.w * job.h;
  if (alsoShown_ + recentBytes() + aheadBytes() + bytes > kTextureBudgetBytes) return;
  askedAhead_[{art, bucket}] = bytes;
  worker_.ask(job);
}

void PictureCache::screenShown(const std::vector<std::string>& screen,
                               const std::vector<std::string>& next,
                               const std::vector<std::string>& leftBehind) {
  holds_.clear();
  for (const std::string& art : next) holds_[art] = Hold::NextScreen;
  for (const std::string& art : screen) holds_[art] = Hold::Screen;
  bool freed = false;
  for (const std::string& art : leftBehind) {
    auto it = pictures_.find(art);
    if (it == pictures_.end() || holds_.count(art)) continue;
    destroy(it->second);
    pictures_.erase(it);
    freed = true;
  }
  if (freed) trimHeap();
}

void PictureCache::shown(const std::string& art) {
  auto it = pictures_.find(art);
  if (it != pictures_.end()) it->second.use.shown(frame_, SDL_GetTicks64());
}

std::optional<bool> PictureCache::foundOpaque(const std::string& art) const {
  auto it = opaque_.find(art);
  if (it == opaque_.end()) return std::nullopt;
  return it->second;
}
