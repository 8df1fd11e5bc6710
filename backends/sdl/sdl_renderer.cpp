#include "backends/sdl/sdl_renderer.h"

#include <SDL_image.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "backends/sdl/files.h"
#include "backends/sdl/pixels.h"

namespace {

constexpr double kStageW = 960, kStageH = 640;
constexpr int kIrisPoints = 64;
constexpr std::size_t kTextCacheSize = 96;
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
// What the last two frames drew is never given back for the budget.
constexpr long kRecentFrames = 1;

Uint8 toByte(double v) { return static_cast<Uint8>(std::clamp(std::lround(v * 255.0), 0L, 255L)); }

// Value of attribute `name` in the tag text, or "" when absent. The name must
// start the attribute, so "width" does not match inside "stroke-width".
std::string attribute(const std::string& tag, const std::string& name) {
  std::size_t at = 0;
  while ((at = tag.find(name, at)) != std::string::npos) {
    std::size_t end = at + name.size();
    bool starts = at > 0 && std::isspace(static_cast<unsigned char>(tag[at - 1]));
    std::size_t eq = end;
    while (eq < tag.size() && std::isspace(static_cast<unsigned char>(tag[eq]))) ++eq;
    if (starts && eq < tag.size() && tag[eq] == '=') {
      std::size_t q = eq + 1;
      while (q < tag.size() && std::isspace(static_cast<unsigned char>(tag[q]))) ++q;
      if (q < tag.size() && (tag[q] == '"' || tag[q] == '\'')) {
        std::size_t close = tag.find(tag[q], q + 1);
        if (close != std::string::npos) return tag.substr(q + 1, close - q - 1);
      }
    }
    at = end;
  }
  return {};
}

// A length in user units; percentages and empty values do not give a size.
double length(const std::string& v) {
  if (v.empty() || v.find('%') != std::string::npos) return 0;
  return std::strtod(v.c_str(), nullptr);
}

// The tag (without its brackets) starting at `at`, and where it ends.
std::string tagAt(const std::string& text, std::size_t at, std::size_t& end) {
  end = text.find('>', at);
  if (end == std::string::npos) end = text.size();
  return text.substr(at + 1, end - at - 1);
}

// Does the picture begin with a plain rectangle over all of it, painted in
// an opaque colour or an opaque gradient? Then nothing beneath it shows,
// which is worth knowing before it is rasterised: the stage skips drawing
// (and rasterising) what lies under it. Anything unsure answers no.
bool opaqueBase(const std::string& text, std::size_t from, const double box[4]) {
  std::size_t at = from, end = 0;
  std::string tag;
  for (;;) {
    at = text.find('<', at);
    if (at == std::string::npos) return false;
    tag = tagAt(text, at, end);
    if (tag.rfind("defs", 0) == 0) {
      std::size_t close = text.find("</defs>", end);
      if (close == std::string::npos) return false;
      at = close + 7;
      continue;
    }
    if (tag.rfind("!--", 0) == 0 || tag.rfind("title", 0) == 0 || tag.rfind("desc", 0) == 0 ||
        tag.rfind("/", 0) == 0) {
      at = end;
      continue;
    }
    break;
  }
  if (tag.rfind("rect", 0) != 0 || !std::isspace(static_cast<unsigned char>(tag[4]))) return false;
  for (const char* risky :
       {"opacity", "fill-opacity", "transform", "style", "rx", "ry", "mask", "clip-path", "filter"})
    if (!attribute(tag, risky).empty()) return false;
  double x = std::strtod(attribute(tag, "x").c_str(), nullptr);
  double y = std::strtod(attribute(tag, "y").c_str(), nullptr);
  double w = length(attribute(tag, "width")), h = length(attribute(tag, "height"));
  if (x > box[0] || y > box[1] || x + w < box[0] + box[2] || y + h < box[1] + box[3]) return false;
  std::string fill = attribute(tag, "fill");
  if (!fill.empty() && fill[0] == '#') return fill.size() == 4 || fill.size() == 7;
  if (fill.rfind("url(#", 0) != 0 || fill.back() != ')') return false;
  // A gradient is opaque when none of its stops is see-through and it takes
  // no stops from another.
  std::string id = fill.substr(5, fill.size() - 6);
  std::size_t g = text.find("id=\"" + id + "\"");
  if (g == std::string::npos) return false;
  std::size_t open = text.rfind('<', g);
  tag = tagAt(text, open, end);
  if (tag.find("Gradient") == std::string::npos || !attribute(tag, "href").empty() ||
      !attribute(tag, "xlink:href").empty())
    return false;
  std::size_t close = text.find("Gradient>", end);
  if (close == std::string::npos) return false;
  std::string stops = text.substr(end, close - end);
  if (stops.find("stop-color") == std::string::npos) return false;
  for (std::size_t s = stops.find("<stop"); s != std::string::npos;
       s = stops.find("<stop", s + 1)) {
    std::size_t e = 0;
    std::string stop = tagAt(stops, s, e);
    std::string o = attribute(stop, "stop-opacity");
    if (!attribute(stop, "style").empty() || (!o.empty() && std::strtod(o.c_str(), nullptr) < 1))
      return false;
  }
  return true;
}

// Art is drawn in stage units (960 x 640); no picture is bigger than this.
constexpr double kMaxArtUnits = 100000;

// Natural size from the root element: width/height, else the viewBox; and
// whether an opaque rectangle covers it from the start. A size that is not
// finite or beyond kMaxArtUnits is `refused` (it would reach the pixel
// conversions): the art is then not drawn at all.
bool svgSize(const std::string& path, double& w, double& h, bool& opaque, bool& refused) {
  opaque = refused = false;
  std::string text;
  int err = 0;
  if (files::readBounded(path, files::kMaxAssetBytes, text, err) != files::Read::Ok) return false;
  std::size_t open = text.find("<svg");
  if (open == std::string::npos) return false;
  std::size_t close = text.find('>', open);
  std::string tag =
      text.substr(open, close == std::string::npos ? std::string::npos : close - open);
  w = length(attribute(tag, "width"));
  h = length(attribute(tag, "height"));
  double box[4] = {0, 0, 0, 0};
  std::string vb = attribute(tag, "viewBox");
  bool hasBox = std::sscanf(vb.c_str(), "%lf%*[ ,]%lf%*[ ,]%lf%*[ ,]%lf", &box[0], &box[1], &box[2],
                            &box[3]) == 4 &&
                box[2] > 0 && box[3] > 0;
  if (!(w > 0 && h > 0)) {
    if (!hasBox) return false;
    w = box[2], h = box[3];
  }
  auto fits = [](double v) { return std::isfinite(v) && v <= kMaxArtUnits; };
  if (!fits(w) || !fits(h) || (hasBox && (!fits(box[2]) || !fits(box[3])))) {
    refused = true;
    return false;
  }
  if (!hasBox) box[0] = box[1] = 0, box[2] = w, box[3] = h;
  if (close != std::string::npos) opaque = opaqueBase(text, close + 1, box);
  return true;
}

// One box-blur pass along a line of n samples `stride` apart; samples beyond
// the ends count as zero, which is what the transparent margins hold.
void boxLine(float* line, int n, int stride, int radius, std::vector<float>& tmp) {
  tmp.resize(n);
  for (int i = 0; i < n; ++i) tmp[i] = line[i * stride];
  float sum = 0;
  for (int i = 0; i < std::min(radius, n); ++i) sum += tmp[i];
  float inv = 1.0f / (2 * radius + 1);
  for (int i = 0; i < n; ++i) {
    int add = i + radius, drop = i - radius - 1;
    if (add < n) sum += tmp[add];
    if (drop >= 0) sum -= tmp[drop];
    line[i * stride] = sum * inv;
  }
}

// Three box passes each way come close to a Gaussian and cost the same at any
// radius.
void blur(std::vector<float>& a, int w, int h, int radius) {
  if (radius <= 0) return;
  std::vector<float> tmp;
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < h; ++y) boxLine(&a[static_cast<std::size_t>(y) * w], w, 1, radius, tmp);
    for (int x = 0; x < w; ++x) boxLine(&a[x], h, w, radius, tmp);
  }
}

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

SDL_Texture* SdlRenderer::makeTexture(SDL_Renderer* r, SDL_Surface* s, bool opaque) const {
  // Pixels in the output's own order are copied and blended on the fast
  // path; any other order is converted pixel by pixel on every frame. An
  // opaque picture goes without its alpha channel: then a plain copy is a
  // row copy, and a fade takes the fast constant-alpha blend rather than
  // SDL's per-pixel one with a modulated alpha, several times dearer.
  SDL_Texture* t = nullptr;
  Uint32 want = opaque && opaqueFormat_ ? opaqueFormat_ : textureFormat_;
  if (want && s->format->format != want) {
    if (SDL_Surface* c = SDL_ConvertSurfaceFormat(s, want, 0)) {
      t = SDL_CreateTextureFromSurface(r, c);
      SDL_FreeSurface(c);
    }
  }
  if (!t) t = SDL_CreateTextureFromSurface(r, s);
  if (!t) return nullptr;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  return t;
}

SdlRenderer::SdlRenderer(SDL_Renderer* r, std::string artDir, std::string fontDir, rt::Log* log)
    : r_(r), artDir_(std::move(artDir)), fontDir_(std::move(fontDir)), log_(log) {
  int w = 0, h = 0;
  if (r_ && SDL_GetRendererOutputSize(r_, &w, &h) == 0 && w > 0 && h > 0) setOutputSize(w, h);
  SDL_RendererInfo ri;
  if (r_ && SDL_GetRendererInfo(r_, &ri) == 0 && ri.max_texture_width > 0 &&
      ri.max_texture_height > 0)
    maxTexture_ = std::min(ri.max_texture_width, ri.max_texture_height);
}

SdlRenderer::~SdlRenderer() {
  dropArtTextures();
  for (auto& [name, ras] : stale_) SDL_DestroyTexture(ras.tex);
  for (auto& [name, m] : made_) freeMade(m);
  for (auto& [text, byParams] : texts_)
    for (auto& [p, e] : byParams) SDL_DestroyTexture(e.tex);
  for (auto& [key, f] : fonts_)
    if (f) TTF_CloseFont(f);
}

void SdlRenderer::setOutputSize(int pixelW, int pixelH) {
  if (pixelW <= 0 || pixelH <= 0) return;
  if (pixelW == outW_ && pixelH == outH_) return;
  outW_ = pixelW, outH_ = pixelH;
  sx_ = pixelW / kStageW, sy_ = pixelH / kStageH;
  // Keep one texture of each art (the natural-size one if there is one) to
  // stand in, scaled, until it is rasterised at the new size.
  for (auto& [name, t] : textures_) {
    auto keep = t.rasters.find(0);
    if (keep == t.rasters.end()) keep = t.rasters.begin();
    if (keep == t.rasters.end() || !keep->second.tex) continue;
    auto old = stale_.find(name);
    if (old != stale_.end()) SDL_DestroyTexture(old->second.tex);
    stale_[name] = keep->second;
    keep->second.tex = nullptr;
  }
  dropArtTextures();
  resizedAt_ = std::max<Uint64>(1, SDL_GetTicks64());
  ++generation_;
}

bool SdlRenderer::settling() const {
  return resizedAt_ != 0 && SDL_GetTicks64() - resizedAt_ < kSettleMs;
}

void SdlRenderer::setTextureFormat(Uint32 outputFormat) {
  if (outputFormat == SDL_PIXELFORMAT_RGB888 || outputFormat == SDL_PIXELFORMAT_ARGB8888)
    textureFormat_ = SDL_PIXELFORMAT_ARGB8888;
  else if (outputFormat == SDL_PIXELFORMAT_BGR888 || outputFormat == SDL_PIXELFORMAT_ABGR8888)
    textureFormat_ = SDL_PIXELFORMAT_ABGR8888;
  // Opaque pictures in the output's own format when it has no alpha (a
  // window's usually has none); otherwise its format is the plain copy.
  opaqueFormat_ = outputFormat == SDL_PIXELFORMAT_RGB888 || outputFormat == SDL_PIXELFORMAT_BGR888
                      ? outputFormat
                      : 0;
  // The workers convert to these: made here first (see RasterWorker).
  worker_.keepFormat(textureFormat_);
  worker_.keepFormat(opaqueFormat_);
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

void SdlRenderer::dropArtTextures() {
  for (auto& [name, t] : textures_) {
    for (auto& [b, ras] : t.rasters)
      if (ras.tex) SDL_DestroyTexture(ras.tex);
    for (auto& [p, g] : t.glows) SDL_DestroyTexture(g.tex);
  }
  textures_.clear();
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
  usedStale_ = false;
  ++frame_;
  installFinished();
  if (frame_ % 30 == 0 || grew_) forgetUnused();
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

// --- art files ---------------------------------------------------------------

std::string SdlRenderer::pathOf(const std::string& art) const {
  return artDir_ + "/" + art + ".svg";
}

const SdlRenderer::ArtInfo& SdlRenderer::info(const std::string& art) const {
  auto it = info_.find(art);
  if (it != info_.end()) return it->second;
  ArtInfo in;
  if (!art.empty()) {
    std::string path = pathOf(art);
    double w = 0, h = 0;
    bool opaque = false, refused = false;
    if (svgSize(path, w, h, opaque, refused)) {
      in = {true, w, h, opaque};
    } else if (refused) {
      sayOnce(art, "art: '" + art + "' (" + path + ") is refused: its size is not a number up to " +
                       std::to_string(static_cast<int>(kMaxArtUnits)));
      return info_.emplace(art, in).first->second;
    } else if (SDL_Surface* s = rasterise(art, 0, 0)) {
      // No size written in the file: take the rasteriser's word for it.
      in = {true, double(s->w), double(s->h)};
      SDL_FreeSurface(s);
    }
  }
  if (!in.exists) sayOnce(art, "art: missing or unreadable '" + art + "' (" + pathOf(art) + ")");
  return info_.emplace(art, in).first->second;
}

bool SdlRenderer::opaque(const std::string& art) const {
  if (!art.empty() && art[0] == '#') {
    auto it = made_.find(art);
    return it != made_.end() && it->second.opaque;
  }
  // Once rasterised its pixels say; until then, its first shape.
  auto it = opaque_.find(art);
  if (it != opaque_.end()) return it->second;
  return info(art).opaqueBase;
}

bool SdlRenderer::has(const std::string& art) const {
  if (!art.empty() && art[0] == '#') return made_.count(art) > 0;
  return info(art).exists;
}

rt::Point SdlRenderer::naturalSize(const std::string& art) const {
  const ArtInfo& in = info(art);
  return in.exists ? rt::Point{in.w, in.h} : rt::Point{};
}

SDL_Surface* SdlRenderer::rasterise(const std::string& art, int w, int h, int exactW,
                                    int exactH) const {
  SDL_Surface* s = rasteriseSvg(pathOf(art), w, h, exactW, exactH);
  ++rasterisations_;
  if (!s) sayOnce(art, "art: cannot rasterise '" + art + "': " + IMG_GetError());
  return s;
}

void SdlRenderer::rasterSize(const ArtInfo& in, int bucket, int& w, int& h, int& exactW,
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

long SdlRenderer::bytesOf(const ArtTextures& t) {
  long bytes = 0;
  for (const auto& [b, ras] : t.rasters) bytes += 4L * ras.w * ras.h;
  return bytes;
}

long SdlRenderer::textureBytes() const {
  long bytes = 0;
  for (const auto& [art, t] : textures_) bytes += bytesOf(t);
  return bytes;
}

void SdlRenderer::forgetUnused() {
  bool freed = false;
  auto drop = [&](std::unordered_map<std::string, ArtTextures>::iterator it) {
    freed = true;
    for (auto& [b, ras] : it->second.rasters)
      if (ras.tex) SDL_DestroyTexture(ras.tex);
    for (auto& [p, g] : it->second.glows) SDL_DestroyTexture(g.tex);
    return textures_.erase(it);
  };
  grew_ = false;
  Uint64 now = SDL_GetTicks64();
  for (auto it = textures_.begin(); it != textures_.end();)
    it = now - it->second.usedMs >= (it->second.drawn ? kForgetMs : kKeepAheadMs) ? drop(it)
                                                                                  : std::next(it);
  long bytes = textureBytes();
  // A quick walk through many screens keeps them all within the time above:
  // beyond a byte budget, the art drawn longest ago goes first (never what
  // is on screen).
  while (bytes > kTextureBudgetBytes) {
    auto oldest = textures_.end();
    for (auto it = textures_.begin(); it != textures_.end(); ++it)
      if (frame_ - it->second.used > kRecentFrames &&
          (oldest == textures_.end() || it->second.used < oldest->second.used))
        oldest = it;
    if (oldest == textures_.end()) break;
    bytes -= bytesOf(oldest->second);
    drop(oldest);
  }
#ifdef __GLIBC__
  // Big pictures leave holes the allocator would otherwise keep.
  if (freed) malloc_trim(0);
#endif
}

// Pixels the worker finished for the current size become textures.
void SdlRenderer::installFinished() {
  std::vector<RasterWorker::Done> finished = worker_.take(generation_);
  for (RasterWorker::Done& d : finished) {
    ++rasterisations_;
    if (d.job.load) {
      auto p = pendingLoads_.find(d.job.load);
      if (p == pendingLoads_.end()) {
        if (d.surface) SDL_FreeSurface(d.surface);
        continue;
      }
      loaded(d.surface, p->second.w, p->second.h, "", std::move(p->second.done));
      pendingLoads_.erase(p);
      continue;
    }
    Raster ras;
    if (d.surface) {
      ras = {makeTexture(r_, d.surface, d.opaque), d.surface->w, d.surface->h, d.opaque};
      opaque_[d.job.art] = ras.opaque;
      SDL_FreeSurface(d.surface);
    }
    // Asked for ahead, not yet drawn: it counts as older than what is on
    // screen, so a walk faster than the budget gives it back first.
    ArtTextures& t = textures_[d.job.art];
    t.used = std::max(t.used, d.job.urgent ? frame_ : frame_ - kRecentFrames - 1);
    t.usedMs = SDL_GetTicks64();
    auto& rasters = t.rasters;
    if (rasters.count(d.job.bucket)) {
      if (ras.tex) SDL_DestroyTexture(ras.tex);
      continue;
    }
    rasters.emplace(d.job.bucket, ras);
    auto old = stale_.find(d.job.art);
    if (old != stale_.end()) {
      SDL_DestroyTexture(old->second.tex);
      stale_.erase(old);
    }
  }
  if (!finished.empty()) grew_ = true;
}

// The rasteriser only scales uniformly, so a bucket is one scale for both
// axes, based on the larger of the two output scales; the quad stretches it.
double SdlRenderer::bucketScale(int bucket) const {
  return std::max(sx_, sy_) * std::ldexp(1.0, bucket);
}

int SdlRenderer::bucketFor(const ArtInfo& in, double pixelsPerUnit) const {
  // The smallest bucket at least 0.8 of the drawn size: a little softness
  // while growing is cheaper than rasterising on every step of a tween.
  double want = 0.8 * pixelsPerUnit / std::max(sx_, sy_);
  int k = checkedInt(std::ceil(std::log2(want) - 1e-9));
  k = std::clamp(k, kMinBucket, kMaxBucket);
  while (k > kMinBucket && std::max(in.w, in.h) * bucketScale(k) > maxTexture_) --k;
  return k;
}

std::optional<int> SdlRenderer::bucketDrawn(const ArtInfo& in, const rt::Affine& full, double w,
                                            double h) const {
  double drawnW = w * full.scaleX(), drawnH = h * full.scaleY();
  if (drawnW < 1e-3 || drawnH < 1e-3) return std::nullopt;
  return bucketFor(in, std::max(drawnW / in.w, drawnH / in.h));
}

const SdlRenderer::Raster* SdlRenderer::raster(const std::string& art, const ArtInfo& in,
                                               int bucket, SDL_Surface** keep) {
  ArtTextures& t = textures_[art];
  t.used = frame_;
  t.usedMs = SDL_GetTicks64();
  t.drawn = true;
  auto& rasters = t.rasters;
  auto it = rasters.find(bucket);
  if (it != rasters.end()) return it->second.tex ? &it->second : nullptr;
  // The worker may have just finished it, or have it in hand: then its
  // answer is awaited rather than the picture rasterised twice.
  if (worker_.busy()) {
    if (worker_.claim(art, bucket, generation_) == RasterWorker::Claim::Finished) installFinished();
    it = rasters.find(bucket);
    if (it != rasters.end()) return it->second.tex ? &it->second : nullptr;
  }
  int w, h, exactW, exactH;
  rasterSize(in, bucket, w, h, exactW, exactH);
  Raster ras;
  SDL_Surface* surf = rasterise(art, w, h, exactW, exactH);
  if (surf) {
    bool opaque = allOpaque(surf);
    ras = {makeTexture(r_, surf, opaque), surf->w, surf->h, opaque};
    opaque_[art] = ras.opaque;
    if (keep)
      *keep = surf;
    else
      SDL_FreeSurface(surf);
  }
  auto old = stale_.find(art);
  if (old != stale_.end()) {
    SDL_DestroyTexture(old->second.tex);
    stale_.erase(old);
  }
  // A failure is remembered too, so a broken file is not retried every frame.
  grew_ = true;
  Raster& stored = rasters.emplace(bucket, ras).first->second;
  return stored.tex ? &stored : nullptr;
}

const SdlRenderer::GlowTexture* SdlRenderer::glowTexture(const std::string& art, const ArtInfo& in,
                                                         int bucket, const rt::Glow& glow) {
  GlowParams key{bucket, glow.colour, glow.blur, glow.strength, glow.inner};
  auto& glows = textures_[art].glows;
  auto it = glows.find(key);
  if (it != glows.end()) return it->second.tex ? &it->second : nullptr;

  GlowTexture g;
  SDL_Surface* src = nullptr;
  const Raster* ras = raster(art, in, bucket, &src);
  if (ras && !src) src = rasterise(art, ras->w, ras->h);
  if (src && SDL_LockSurface(src) == 0) {
    // The blur is in stage units; a bucket is drawn at about one texture
    // pixel per output pixel, so one stage unit is about one output scale.
    double radiusPx = std::max(0.0, glow.blur) * std::max(sx_, sy_);
    int box = radiusPx > 0 ? std::max(1, checkedInt(radiusPx / 2)) : 0;
    int m = box > 0 ? 3 * box + 1 : 0;  // room for the blur to spread
    int w = src->w, h = src->h, pw = w + 2 * m, ph = h + 2 * m;
    float strength = static_cast<float>(std::clamp(glow.strength, 0.0, 1e6));

    // Outer glow spreads the silhouette outwards; inner glow spreads the
    // outside inwards and keeps only what lands on the shape.
    std::vector<float> a(static_cast<std::size_t>(pw) * ph, glow.inner ? 1.0f : 0.0f);
    auto srcAlpha = [&](int x, int y) {
      return static_cast<const Uint8*>(src->pixels)[y * src->pitch + x * 4 + 3] / 255.0f;
    };
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        float sa = srcAlpha(x, y);
        a[static_cast<std::size_t>(y + m) * pw + x + m] = glow.inner ? 1.0f - sa : sa;
      }
    blur(a, pw, ph, box);

    int ow = glow.inner ? w : pw, oh = glow.inner ? h : ph, off = glow.inner ? m : 0;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, ow, oh, 32, SDL_PIXELFORMAT_RGBA32);
    if (out) {
      Uint8 cr = (glow.colour >> 16) & 0xFF, cg = (glow.colour >> 8) & 0xFF,
            cb = glow.colour & 0xFF;
      for (int y = 0; y < oh; ++y) {
        Uint8* row = static_cast<Uint8*>(out->pixels) + y * out->pitch;
        for (int x = 0; x < ow; ++x) {
          float v = a[static_cast<std::size_t>(y + off) * pw + x + off] * strength;
          if (glow.inner) v *= srcAlpha(x, y);
          row[x * 4 + 0] = cr, row[x * 4 + 1] = cg, row[x * 4 + 2] = cb;
          row[x * 4 + 3] = toByte(std::min(1.0f, v));
        }
      }
      g.tex = makeTexture(r_, out);
      g.marginX = g.marginY = glow.inner ? 0 : m;
      g.w = w, g.h = h;
      SDL_FreeSurface(out);
    }
    SDL_UnlockSurface(src);
  }
  if (src) SDL_FreeSurface(src);
  GlowTexture& stored = glows.emplace(key, g).first->second;
  return stored.tex ? &stored : nullptr;
}

void SdlRenderer::prefetch(const std::vector<std::string>& arts) {
  for (const std::string& art : arts) {
    const ArtInfo& in = info(art);
    if (!in.exists) continue;
    int bucket = bucketFor(in, std::max(sx_, sy_));
    auto mine = textures_.find(art);
    if (mine != textures_.end() && mine->second.rasters.count(bucket)) {
      mine->second.used = std::max(mine->second.used, frame_ - kRecentFrames - 1);
      mine->second.usedMs = SDL_GetTicks64();
      continue;
    }
    worker_.ask(jobFor(art, in, bucket, false));
  }
}

RasterWorker::Job SdlRenderer::jobFor(const std::string& art, const ArtInfo& in, int bucket,
                                      bool urgent) const {
  RasterWorker::Job job{art, pathOf(art), bucket};
  rasterSize(in, bucket, job.w, job.h, job.exactW, job.exactH);
  job.generation = generation_;
  job.urgent = urgent;
  job.format = textureFormat_, job.opaqueFormat = opaqueFormat_;
  return job;
}

void SdlRenderer::want(const std::string& art, const rt::Affine& world, double w, double h) {
  if (art.empty() || art[0] == '#' || w <= 0 || h <= 0) return;
  const ArtInfo& in = info(art);
  if (!in.exists) return;
  std::optional<int> drawn = bucketDrawn(in, rt::Affine{sx_, 0, 0, sy_, 0, 0} * world, w, h);
  if (!drawn) return;
  int bucket = *drawn;
  auto mine = textures_.find(art);
  if (mine != textures_.end() && mine->second.rasters.count(bucket)) return;
  // While the size is still changing the old texture stands in: not yet.
  if (settling() && stale_.count(art)) return;
  worker_.ask(jobFor(art, in, bucket, true));
}

void SdlRenderer::preload(const std::vector<std::string>& arts) {
  for (const std::string& art : arts) {
    const ArtInfo& in = info(art);
    if (!in.exists) continue;
    double natural = std::max(sx_, sy_);
    raster(art, in, bucketFor(in, natural), nullptr);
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
  const ArtInfo& in = info(art);
  if (!in.exists) return;

  rt::Affine full = rt::Affine{sx_, 0, 0, sy_, 0, 0} * world;
  std::optional<int> drawn = bucketDrawn(in, full, w, h);
  if (!drawn) return;
  int bucket = *drawn;

  // Not yet rasterised at this size: the old texture stands in while the
  // size is still changing, then while the worker rasterises it anew.
  auto mine = textures_.find(art);
  bool have = mine != textures_.end() && mine->second.rasters.count(bucket);
  if (!have) {
    auto old = stale_.find(art);
    if (old != stale_.end()) {
      if (!settling()) worker_.ask(jobFor(art, in, bucket, false));
      drawTexture(old->second.tex, full, 0, 0, w, h, alpha, seen, old->second.opaque);
      usedStale_ = true;
      return;
    }
  }

  if (glow && !glow->inner) {
    if (const GlowTexture* g = glowTexture(art, in, bucket, *glow)) {
      double mx = g->marginX * w / g->w, my = g->marginY * h / g->h;
      drawTexture(g->tex, full, -mx, -my, w + mx, h + my, alpha, seen);
    }
  }
  if (const Raster* ras = raster(art, in, bucket, nullptr))
    drawTexture(ras->tex, full, 0, 0, w, h, alpha, seen, ras->opaque);
  if (glow && glow->inner) {
    if (const GlowTexture* g = glowTexture(art, in, bucket, *glow))
      drawTexture(g->tex, full, 0, 0, w, h, alpha, seen);
  }
}

// --- text --------------------------------------------------------------------

TTF_Font* SdlRenderer::font(int px, bool bold) {
  auto key = std::make_pair(px, bold);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  std::string path = fontDir_ + (bold ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf");
  // Read once through the bounded reader; every size opens the same bytes.
  auto bytes = fontBytes_.find(path);
  if (bytes == fontBytes_.end()) {
    std::string data, error;
    if (!files::readBounded(path, files::kMaxAssetBytes, data, error)) {
      sayOnce(path, "text: " + error);
      data.clear();
    }
    bytes = fontBytes_.emplace(path, std::move(data)).first;
  }
  TTF_Font* f = nullptr;
  if (!bytes->second.empty()) {
    SDL_RWops* rw =
        SDL_RWFromConstMem(bytes->second.data(), static_cast<int>(bytes->second.size()));
    f = rw ? TTF_OpenFontRW(rw, 1, px) : nullptr;
    if (!f) sayOnce(path, "text: cannot open font " + path + ": " + TTF_GetError());
  }
  fonts_.emplace(key, f);
  return f;
}

const SdlRenderer::TextEntry* SdlRenderer::textTexture(const std::string& value,
                                                       const TextParams& p) {
  auto outer = texts_.find(value);
  if (outer != texts_.end()) {
    auto inner = outer->second.find(p);
    if (inner != outer->second.end()) {
      textAge_.splice(textAge_.begin(), textAge_, inner->second.age);
      return inner->second.tex ? &inner->second : nullptr;
    }
  }

  TextEntry e;
  if (TTF_Font* f = font(p.px, p.bold)) {
    TTF_SetFontWrappedAlign(f, p.align == rt::TextStyle::Centre  ? TTF_WRAPPED_ALIGN_CENTER
                               : p.align == rt::TextStyle::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                 : TTF_WRAPPED_ALIGN_LEFT);
    SDL_Color c{Uint8((p.colour >> 16) & 0xFF), Uint8((p.colour >> 8) & 0xFF),
                Uint8(p.colour & 0xFF), 255};
    if (SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, value.c_str(), c, p.wrap)) {
      e = {makeTexture(r_, s), s->w, s->h, {}};
      SDL_FreeSurface(s);
    }
  }

  if (textAge_.size() >= kTextCacheSize) {
    auto& [oldText, oldParams] = textAge_.back();
    auto o = texts_.find(*oldText);
    auto i = o->second.find(oldParams);
    SDL_DestroyTexture(i->second.tex);
    o->second.erase(i);
    textAge_.pop_back();
    if (o->second.empty()) texts_.erase(o);
  }
  auto& byParams = texts_[value];
  const std::string* key = &texts_.find(value)->first;
  textAge_.emplace_front(key, p);
  e.age = textAge_.begin();
  TextEntry& stored = byParams.emplace(p, e).first->second;
  return stored.tex ? &stored : nullptr;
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

  const TextEntry* e = textTexture(value, {px, style.bold, style.colour, wrap, style.align});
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
  if (art.empty() || art[0] == '#' || !info(art).exists) return 0;
  return hits_.coverage(pathOf(art), u, v);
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

// --- log -----------------------------------------------------------------------

void SdlRenderer::say(const std::string& text) const {
  if (log_) log_->line(text);
}

void SdlRenderer::sayOnce(const std::string& what, const std::string& text) const {
  if (said_.insert(what).second) say(text);
}
