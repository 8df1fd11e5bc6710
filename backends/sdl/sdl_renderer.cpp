#include "backends/sdl/sdl_renderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "backends/sdl/files.h"
#include "backends/sdl/pixels.h"

namespace {

constexpr double kStageW = 960, kStageH = 640;
constexpr int kIrisPoints = 64;

// Sutherland-Hodgman against one edge of the box: keeps points where
// side(p) >= 0; `cut` gives the crossing between two points.
template <class Side>
void clipEdge(const std::vector<rt::Point>& in, std::vector<rt::Point>& out, Side side) {
  out.clear();
  std::size_t n = in.size();
  for (std::size_t i = 0; i < n; ++i) {
    const rt::Point& p = in[i];
    const rt::Point& q = in[(i + 1) % n];
    double sp = side(p), sq = side(q);
    if (sp >= 0) out.push_back(p);
    if ((sp >= 0) != (sq >= 0)) {
      double t = sp / (sp - sq);
      out.push_back({p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t});
    }
  }
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* r, std::string artDir, std::string fontDir, rt::Log* log)
    : r_(r),
      log_(log),
      info_(std::move(artDir), log_),
      maker_(r),
      cache_(info_, maker_, worker_),
      text_(std::move(fontDir), maker_, log_) {
  cache_.onLoaded = [this](RasterWorker::Done& d) {
    auto p = pendingLoads_.find(d.job.load);
    if (p == pendingLoads_.end()) {
      if (d.surface) SDL_FreeSurface(d.surface);
      return;
    }
    loaded(d.surface, d.opaque, p->second.w, p->second.h, "", std::move(p->second.done));
    pendingLoads_.erase(p);
  };
  int w = 0, h = 0;
  if (r_ && SDL_GetRendererOutputSize(r_, &w, &h) == 0 && w > 0 && h > 0) setOutputSize(w, h);
  SDL_RendererInfo ri;
  if (r_ && SDL_GetRendererInfo(r_, &ri) == 0 && ri.max_texture_width > 0 &&
      ri.max_texture_height > 0)
    cache_.setMaxTexture(std::min(ri.max_texture_width, ri.max_texture_height));
}

SdlRenderer::~SdlRenderer() {
  for (auto& [name, m] : made_) freeMade(m);
}

void SdlRenderer::setOutputSize(int pixelW, int pixelH) {
  if (pixelW <= 0 || pixelH <= 0) return;
  if (pixelW == outW_ && pixelH == outH_) return;
  outW_ = pixelW, outH_ = pixelH;
  sx_ = pixelW / kStageW, sy_ = pixelH / kStageH;
  cache_.resize(sx_, sy_);
}

void SdlRenderer::setTextureFormat(Uint32 outputFormat) {
  maker_.setOutputFormat(outputFormat);
  // The workers convert to these: made here first (see RasterWorker).
  worker_.keepFormat(maker_.format());
  worker_.keepFormat(maker_.opaqueFormat());
}

void SdlRenderer::setViewport(int x, int y, int pixelW, int pixelH) {
  if (pixelW <= 0 || pixelH <= 0) return;
  SDL_Rect vp{x, y, pixelW, pixelH};
  SDL_RenderSetViewport(r_, &vp);
  int fullW = 0, fullH = 0;
  SDL_GetRendererOutputSize(r_, &fullW, &fullH);
  boxed_ = x != 0 || y != 0 || pixelW != fullW || pixelH != fullH;
  setOutputSize(pixelW, pixelH);
}

void SdlRenderer::begin() {
  startFrame();
  clearFrame(false);
}

void SdlRenderer::beginCovered() {
  startFrame();
  clearFrame(true);
}

void SdlRenderer::clearFrame(bool covered) {
  // Bars beside a letterboxed stage still need their colour.
  if (covered && !boxed_) return;
  SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r_, 0x1F, 0x3A, 0x33, 0xFF);
  SDL_RenderClear(r_);
}

void SdlRenderer::startFrame() {
  cache_.shownElsewhere(madeBytes());
  cache_.startFrame();
}

void SdlRenderer::end() {
  clips_.clear();
  SDL_RenderSetClipRect(r_, nullptr);
  SDL_RenderFlush(r_);
}

void SdlRenderer::pushClip(const rt::Rect& stageRect) {
  int x0 = checkedInt(std::floor(stageRect.x * sx_));
  int y0 = checkedInt(std::floor(stageRect.y * sy_));
  int x1 = checkedInt(std::ceil((stageRect.x + stageRect.w) * sx_));
  int y1 = checkedInt(std::ceil((stageRect.y + stageRect.h) * sy_));
  setClip(SDL_Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)});
}

void SdlRenderer::pushPixelClip(const SDL_Rect& r) { setClip(r); }

void SdlRenderer::setClip(SDL_Rect r) {
  if (!clips_.empty()) {
    SDL_Rect both;
    if (!SDL_IntersectRect(&r, &clips_.back(), &both)) both = SDL_Rect{0, 0, 0, 0};
    r = both;
  }
  clips_.push_back(r);
  // An empty rectangle would mean "no clip" to SDL: keep one pixel off-screen.
  SDL_Rect use = r.w > 0 && r.h > 0 ? r : SDL_Rect{-2, -2, 1, 1};
  SDL_RenderSetClipRect(r_, &use);
}

void SdlRenderer::popClip() {
  if (clips_.empty()) return;
  clips_.pop_back();
  if (clips_.empty())
    SDL_RenderSetClipRect(r_, nullptr);
  else
    SDL_RenderSetClipRect(r_, &clips_.back());
}

// --- what the pictures are, and asking for them ahead ------------------------

bool SdlRenderer::opaque(const std::string& art) const {
  if (!art.empty() && art[0] == '#') {
    auto it = made_.find(art);
    return it != made_.end() && it->second.opaque;
  }
  // Once rasterised its pixels say; until then, its first shape.
  if (std::optional<bool> found = cache_.foundOpaque(art)) return *found;
  return info_.of(art).opaqueBase;
}

bool SdlRenderer::has(const std::string& art) const {
  if (!art.empty() && art[0] == '#') return made_.count(art) > 0;
  return info_.of(art).exists;
}

rt::Point SdlRenderer::naturalSize(const std::string& art) const {
  const ArtInfo& in = info_.of(art);
  return in.exists ? rt::Point{in.w, in.h} : rt::Point{};
}

void SdlRenderer::keepOnScreen(const std::string& art) { cache_.shown(art); }

void SdlRenderer::prefetch(const std::vector<std::string>& arts) {
  cache_.shownElsewhere(madeBytes());
  for (const std::string& art : arts) {
    const ArtInfo& in = info_.of(art);
    if (in.exists) cache_.prefetch(art, in);
  }
}

long SdlRenderer::madeBytes() const {
  long bytes = 0;
  for (const auto& [name, m] : made_)
    if (m.pixels) bytes += 4L * m.pixels->w * m.pixels->h * (m.tex ? 2 : 1);
  return bytes;
}

void SdlRenderer::want(const std::string& art, const rt::Affine& world, double w, double h) {
  if (art.empty() || art[0] == '#' || w <= 0 || h <= 0) return;
  const ArtInfo& in = info_.of(art);
  if (!in.exists) return;
  std::optional<int> drawn = cache_.bucketDrawn(in, rt::Affine{sx_, 0, 0, sy_, 0, 0} * world, w, h);
  if (drawn) cache_.want(art, in, *drawn);
}

void SdlRenderer::preload(const std::vector<std::string>& arts) {
  for (const std::string& art : arts) {
    const ArtInfo& in = info_.of(art);
    if (in.exists) cache_.raster(art, in, cache_.naturalBucket(in), nullptr);
  }
}

// --- drawing -----------------------------------------------------------------

void SdlRenderer::drawTexture(SDL_Texture* tex, const rt::Affine& full, double x0, double y0,
                              double x1, double y1, double alpha, const rt::Iris* iris,
                              bool opaque) {
  Uint8 a = toByte(alpha);
  if (!tex || a == 0 || x1 <= x0 || y1 <= y0) return;

  // Unturned and unclipped: a plain copy, much cheaper than geometry in
  // the software renderer.
  if (!iris && full.b == 0 && full.c == 0 && full.a > 0 && full.d > 0) {
    SDL_FRect dst{static_cast<float>(full.a * x0 + full.tx),
                  static_cast<float>(full.d * y0 + full.ty), static_cast<float>(full.a * (x1 - x0)),
                  static_cast<float>(full.d * (y1 - y0))};
    // Within a pixel of the texture's own size: copy it pixel for pixel,
    // which skips the scaling blitter altogether.
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    if (std::fabs(dst.w - tw) < 1 && std::fabs(dst.h - th) < 1) {
      dst.x = std::round(dst.x), dst.y = std::round(dst.y);
      dst.w = static_cast<float>(tw), dst.h = static_cast<float>(th);
    }
    if (probe_) return probeCopy(dst, tw, th, opaque && a == 255);
    SDL_SetTextureAlphaMod(tex, a);
    SDL_SetTextureBlendMode(tex, opaque && a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderCopyF(r_, tex, nullptr, &dst);
    return;
  }
  poly_.clear();
  poly_.push_back({x0, y0});
  poly_.push_back({x1, y0});
  poly_.push_back({x1, y1});
  poly_.push_back({x0, y1});
  if (iris) {
    double r = iris->radius;
    bool coversBox = true;
    for (const rt::Point& p : poly_)
      coversBox &= std::hypot(p.x - iris->centre.x, p.y - iris->centre.y) <= r;
    if (!coversBox) {
      poly_.clear();
      for (int i = 0; i < kIrisPoints; ++i) {
        double t = 2 * M_PI * i / kIrisPoints;
        poly_.push_back({iris->centre.x + r * std::cos(t), iris->centre.y + r * std::sin(t)});
      }
      clipEdge(poly_, polyTmp_, [&](rt::Point p) { return p.x - x0; });
      clipEdge(polyTmp_, poly_, [&](rt::Point p) { return x1 - p.x; });
      clipEdge(poly_, polyTmp_, [&](rt::Point p) { return p.y - y0; });
      clipEdge(polyTmp_, poly_, [&](rt::Point p) { return y1 - p.y; });
    }
  }
  if (poly_.size() < 3) return;

  verts_.clear();
  if (probe_) {
    for (rt::Point& p : poly_) p = full.apply(p);
    return probePolygon();
  }
  for (const rt::Point& p : poly_) {
    rt::Point q = full.apply(p);
    SDL_Vertex v;
    v.position = {static_cast<float>(q.x), static_cast<float>(q.y)};
    // Geometry ignores the texture's alpha mod, so the fade rides on the
    // vertex colour.
    v.color = {255, 255, 255, a};
    v.tex_coord = {static_cast<float>((p.x - x0) / (x1 - x0)),
                   static_cast<float>((p.y - y0) / (y1 - y0))};
    verts_.push_back(v);
  }
  indices_.clear();
  for (int i = 1; i + 1 < static_cast<int>(verts_.size()); ++i) {
    indices_.push_back(0);
    indices_.push_back(i);
    indices_.push_back(i + 1);
  }
  SDL_RenderGeometry(r_, tex, verts_.data(), static_cast<int>(verts_.size()), indices_.data(),
                     static_cast<int>(indices_.size()));
}

void SdlRenderer::art(const std::string& art, const rt::Affine& world, double w, double h,
                      double alpha, const rt::Glow* glow, const rt::Iris* iris) {
  if (alpha <= 0 || w <= 0 || h <= 0) return;
  if (iris && iris->radius == 0) return;
  const rt::Iris* seen = iris && iris->radius > 0 ? iris : nullptr;
  if (!art.empty() && art[0] == '#') {
    auto it = made_.find(art);
    if (it == made_.end()) return;
    Made& m = it->second;
    SDL_Texture* t = madeTexture(m);
    if (!t) return;
    double x0 = 0, y0 = 0, x1 = w, y1 = h;
    if (m.kind == Made::Flake && m.kept.w > 0) {
      // The trimmed pixels, where they sat in the full bitmap.
      x0 = m.kept.x / m.density, y0 = m.kept.y / m.density;
      x1 = x0 + m.kept.w / m.density, y1 = y0 + m.kept.h / m.density;
    }
    drawTexture(t, rt::Affine{sx_, 0, 0, sy_, 0, 0} * world, x0, y0, x1, y1, alpha, seen, m.opaque);
    return;
  }
  const ArtInfo& in = info_.of(art);
  if (!in.exists) return;

  rt::Affine full = rt::Affine{sx_, 0, 0, sy_, 0, 0} * world;
  std::optional<int> drawn = cache_.bucketDrawn(in, full, w, h);
  if (!drawn) return;
  int bucket = *drawn;

  // Not yet rasterised at this size: the old texture stands in while the
  // size is still changing, then while the worker rasterises it anew.
  if (const PictureCache::Raster* old = cache_.standIn(art, in, bucket)) {
    drawTexture(old->tex, full, 0, 0, w, h, alpha, seen, old->opaque);
    return;
  }

  if (glow && !glow->inner) {
    if (const PictureCache::GlowTexture* g = cache_.glow(art, in, bucket, *glow)) {
      double mx = g->marginX * w / g->w, my = g->marginY * h / g->h;
      drawTexture(g->tex, full, -mx, -my, w + mx, h + my, alpha, seen);
    }
  }
  if (const PictureCache::Raster* ras = cache_.raster(art, in, bucket, nullptr))
    drawTexture(ras->tex, full, 0, 0, w, h, alpha, seen, ras->opaque);
  if (glow && glow->inner) {
    if (const PictureCache::GlowTexture* g = cache_.glow(art, in, bucket, *glow))
      drawTexture(g->tex, full, 0, 0, w, h, alpha, seen);
  }
}

void SdlRenderer::text(const std::string& value, const rt::TextStyle& style,
                       const rt::Affine& world, double w, double h, double alpha) {
  if (value.empty() || alpha <= 0 || w <= 0 || style.size <= 0) return;
  rt::Affine full = rt::Affine{sx_, 0, 0, sy_, 0, 0} * world;
  // One font size for both axes: the geometric mean of the scales, so a
  // stretched stage stays about as sharp one way as the other.
  double scale = std::sqrt(std::fabs(full.a * full.d - full.b * full.c));
  if (scale < 1e-6) return;
  int px = std::clamp(checkedInt(style.size * scale), 1, 1000);
  double perUnit = px / style.size;  // texture pixels per local unit
  int wrap = std::max(1, checkedInt(std::floor(w * perUnit)));

  const TextCache::Entry* e = text_.get(value, {px, style.bold, style.colour, wrap, style.align});
  if (!e) return;
  double tw = e->w / perUnit, th = e->h / perUnit;
  // Unturned: the font size was rounded to whole pixels, so draw the text at
  // its own pixel size rather than stretch it by that rounding. Sharper, and
  // a plain copy is several times cheaper than a scaled blend.
  if (full.b == 0 && full.c == 0 && full.a > 0 && full.d > 0)
    tw = e->w / full.a, th = e->h / full.d;
  double x0 = style.align == rt::TextStyle::Centre  ? (w - tw) / 2
              : style.align == rt::TextStyle::Right ? w - tw
                                                    : 0;
  double y0 = (h - th) / 2;
  drawTexture(e->tex, full, x0, y0, x0 + tw, y0 + th, alpha, nullptr);
}

// --- hit-testing and screenshots ----------------------------------------------

double SdlRenderer::coverage(const std::string& art, double u, double v) const {
  if (!(u >= 0 && u <= 1 && v >= 0 && v <= 1)) return 0;
  // Pictures made at run time (snow, backgrounds) never take a tap.
  if (art.empty() || art[0] == '#' || !info_.of(art).exists) return 0;
  return hits_.coverage(info_.pathOf(art), u, v);
}

namespace {
// SDL_image writes the PNG through this into memory, so that a place that
// cannot take it is found before anything is written there.
size_t appendTo(SDL_RWops* rw, const void* p, size_t size, size_t n) {
  static_cast<std::string*>(rw->hidden.unknown.data1)
      ->append(static_cast<const char*>(p), size * n);
  return n;
}
}  // namespace

std::string SdlRenderer::savePng(const std::string& path) {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(r_, &w, &h) != 0 || w <= 0 || h <= 0)
    return "no output to read: " + std::string(SDL_GetError());
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return "cannot make the picture: " + std::string(SDL_GetError());
  std::string png;
  SDL_RWops* rw = SDL_AllocRW();
  bool made = false;
  if (rw) {
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &png;
    rw->write = appendTo;
    rw->close = [](SDL_RWops* self) {
      SDL_FreeRW(self);
      return 0;
    };
    made = SDL_RenderReadPixels(r_, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) == 0 &&
           IMG_SavePNG_RW(s, rw, 1) == 0 && !png.empty();
  }
  SDL_FreeSurface(s);
  if (!made) return "cannot make the picture: " + std::string(SDL_GetError());
  // Whole or not at all, into a folder that is there: never a 0-byte
  // picture, never a folder made somewhere else, never over a device.
  files::WriteError error;
  if (!files::writeAtomically(path, png, error, {}, /*makeFolders=*/false))
    return "cannot write " + path + ": " + error.what;
  return {};
}
