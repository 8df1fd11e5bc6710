// The Pictures service of the SDL renderer: flakes baked with our own blur,
// pictures loaded from local files, and bitmaps drawn into off-screen.
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "backends/sdl/blur.h"
#include "backends/sdl/files.h"
#include "backends/sdl/pixels.h"
#include "backends/sdl/sdl_renderer.h"

namespace {

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Rounds to nearest and clamps: 0.5 gives 128, and 1.2 gives 255.
Uint8 byteOf(float v) { return static_cast<Uint8>(std::clamp(std::lround(v * 255.0f), 0L, 255L)); }

}  // namespace

// The counter is shared by flakes, pictures and bitmaps, so names never repeat: "#flake1" may be
// followed by "#picture2". The leading '#' is how art() and assetSize() tell them from art files.
std::string SdlRenderer::newName(const char* kind) {
  return std::string("#") + kind + std::to_string(++madeCount_);
}

bool SdlRenderer::assetSize(const std::string& art, double& w, double& h) const {
  if (art.empty() || art[0] == '#') return false;
  const ArtInfo& in = info_.of(art);
  if (!in.exists) return false;
  w = in.w, h = in.h;
  return true;
}

// The sample is drawn in premultiplied floats, blurred, then stored straight.
SDL_Surface* SdlRenderer::bakePixels(const rt::FlakeRecipe& r, double d, SDL_Rect& kept) {
  ++flakeBakes_;
  int pw = std::max(1, checkedInt(r.w * d));
  int ph = std::max(1, checkedInt(r.h * d));
  std::vector<float> px(static_cast<size_t>(pw) * ph * 4, 0.0f);
  double cx = r.originX * d, cy = r.originY * d;
  if (r.sample.empty()) {
    // The default flake: a white disc of radius 5, its edge one pixel soft.
    double radius = 5 * r.scale * d;
    for (int y = 0; y < ph; ++y)
      for (int x = 0; x < pw; ++x) {
        double dist = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
        float cov = static_cast<float>(std::clamp(radius - dist + 0.5, 0.0, 1.0));
        float* p = &px[(static_cast<size_t>(y) * pw + x) * 4];
        p[0] = p[1] = p[2] = p[3] = cov;
      }
  } else {
    int sw = std::max(1, checkedInt(r.sampleW * r.scale * d));
    int sh = std::max(1, checkedInt(r.sampleH * r.scale * d));
    if (const SDL_Surface* s = flakeSample(r.sample, sw, sh)) {
      int ox = checkedInt(cx - s->w / 2.0);
      int oy = checkedInt(cy - s->h / 2.0);
      for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
          int tx = x + ox, ty = y + oy;
          if (tx < 0 || ty < 0 || tx >= pw || ty >= ph) continue;
          const Uint8* sp = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
          float a = sp[3] / 255.0f;
          float* p = &px[(static_cast<size_t>(ty) * pw + tx) * 4];
          p[0] = sp[0] / 255.0f * a, p[1] = sp[1] / 255.0f * a, p[2] = sp[2] / 255.0f * a;
          p[3] = a;
        }
    }
  }
  // A blur of b units spreads about as far as two box passes of width b.
  gaussianBlur(px, pw, ph, r.blur * d / 2.5);
  // Only the part with something in it is kept: a small flake's bitmap is
  // mostly empty margin, and every frame would blend it for nothing.
  int left = pw, top = ph, right = -1, bottom = -1;
  for (int y = 0; y < ph; ++y)
    for (int x = 0; x < pw; ++x)
      if (px[(static_cast<size_t>(y) * pw + x) * 4 + 3] >= 0.5f / 255) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  if (right < 0) left = top = right = bottom = 0;
  kept = {left, top, right - left + 1, bottom - top + 1};
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, kept.w, kept.h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!out) return nullptr;
  for (int y = 0; y < kept.h; ++y) {
    Uint8* row = static_cast<Uint8*>(out->pixels) + y * out->pitch;
    for (int x = 0; x < kept.w; ++x) {
      const float* p = &px[(static_cast<size_t>(y + top) * pw + x + left) * 4];
      float a = std::min(1.0f, p[3]);
      float inv = a > 1e-6f ? 1.0f / a : 0.0f;
      row[x * 4 + 0] = byteOf(p[0] * inv), row[x * 4 + 1] = byteOf(p[1] * inv);
      row[x * 4 + 2] = byteOf(p[2] * inv), row[x * 4 + 3] = byteOf(a);
    }
  }
  return out;
}

const SDL_Surface* SdlRenderer::flakeSample(const std::string& art, int w, int h) {
  auto key = std::make_tuple(art, w, h);
  auto it = flakeSamples_.find(key);
  if (it == flakeSamples_.end()) {
    // RGBA32 without RLE: its pixels are read without locking it.
    SDL_Surface* s = info_.rasterise(art, w, h);
    it = flakeSamples_.emplace(key, std::unique_ptr<SDL_Surface, FreeSurface>(s)).first;
  }
  return it->second.get();
}

std::string SdlRenderer::bakeFlake(const rt::FlakeRecipe& recipe) {
  Made m;
  m.kind = Made::Flake;
  m.recipe = recipe;
  m.w = recipe.w, m.h = recipe.h;
  m.density = density();
  // m.kept is in pixels at m.density, and art() divides by that density to place the trimmed part.
  // The two must change together, as they do in madeTexture().
  m.pixels = bakePixels(recipe, m.density, m.kept);
  std::string name = newName("flake");
  made_.emplace(name, m);
  return name;
}

// Local pictures only: a path inside the art folder, an absolute path or a
// file: address. Anything with another scheme is refused, not fetched.
SDL_Surface* SdlRenderer::loadPicture(const std::string& url, double& w, double& h,
                                      std::string& error, int* onWorker) {
  std::string path = url;
  if (path.rfind("file://", 0) == 0)
    path = path.substr(7);
  else if (path.rfind("file:", 0) == 0)
    path = path.substr(5);
  else if (path.find("://") != std::string::npos) {
    error = "not a local picture: " + url;
    return nullptr;
  }
  if (path.empty()) {
    error = "empty address";
    return nullptr;
  }
  if (path[0] != '/') path = info_.artDir() + "/" + path;
  SDL_Surface* s = nullptr;
  if (endsWith(path, ".svg")) {
    // Rasterised once at the output scale of the moment.
    std::string art = path.substr(0, path.size() - 4);
    const std::string& dir = info_.artDir();
    std::string rel = art.rfind(dir + "/", 0) == 0 ? art.substr(dir.size() + 1) : "";
    ArtInfo in = rel.empty() ? ArtInfo{} : info_.of(rel);
    if (!in.exists) {
      error = "cannot read " + path;
      return nullptr;
    }
    double d = density();
    int pw = std::max(1, checkedInt(in.w * d));
    int ph = std::max(1, checkedInt(in.h * d));
    w = in.w, h = in.h;
    if (onWorker) {
      // The worker rasterises it; the answer comes with its pixels.
      int ticket = ++loadTickets_;
      RasterWorker::Job job{"#load" + std::to_string(ticket), info_.pathOf(rel), 0, pw, ph};
      job.generation = -1;
      job.load = ticket;
      // In the texture's own format: its texture is then a plain copy, with
      // no third screen of pixels on the way.
      job.format = maker_.format(), job.opaqueFormat = maker_.opaqueFormat();
      worker_.ask(std::move(job));
      *onWorker = loadTickets_;
      return nullptr;
    }
    s = info_.rasterise(rel, pw, ph);
  } else {
    std::string bytes, readError;
    if (!files::readBounded(path, files::kMaxAssetBytes, bytes, readError)) {
      error = readError;
      return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    s = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (s) {
      SDL_Surface* loaded = s;
      s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(loaded);
      w = s ? s->w : 0, h = s ? s->h : 0;
    }
  }
  if (!s) error = "cannot read " + path + ": " + IMG_GetError();
  return s;
}

void SdlRenderer::load(const std::string& url, std::function<void(const rt::LoadResult&)> done) {
  rt::LoadResult res;
  double w = 0, h = 0;
  int ticket = 0;
  SDL_Surface* s = loadPicture(url, w, h, res.error, loadsOnWorker_ ? &ticket : nullptr);
  if (ticket) {
    pendingLoads_[ticket] = {std::move(done), w, h};
    return;
  }
  loaded(s, s && allOpaque(s), w, h, res.error, std::move(done));
}

void SdlRenderer::loaded(SDL_Surface* s, bool opaque, double w, double h, const std::string& error,
                         std::function<void(const rt::LoadResult&)> done) {
  rt::LoadResult res;
  res.error = error;
  if (s) {
    Made m;
    m.kind = Made::Loaded;
    m.pixels = s;
    m.w = w, m.h = h;
    m.density = s->w / std::max(1.0, w);
    m.opaque = opaque;
    res = {true, newName("picture"), w, h, ""};
    made_.emplace(res.art, m);
  } else if (res.error.empty()) {
    res.error = "cannot rasterise the picture";
  }
  loaded_.emplace_back(res, std::move(done));
}

void SdlRenderer::deliver() {
  if (!pendingLoads_.empty()) cache_.installFinished();
  if (loaded_.empty()) return;
  auto now = std::move(loaded_);
  loaded_.clear();
  for (auto& [res, done] : now)
    if (done) done(res);
}

std::string SdlRenderer::makeBitmap(int w, int h, rt::Colour fill) {
  Made m;
  m.kind = Made::Bitmap;
  m.w = std::max(1, w), m.h = std::max(1, h);
  m.density = density();
  int pw = std::max(1, checkedInt(m.w * m.density));
  int ph = std::max(1, checkedInt(m.h * m.density));
  // Opaque, so in the texture's own format where it has one for opaque
  // pictures: its texture is then a plain copy.
  Uint32 format = maker_.opaqueFormat() ? maker_.opaqueFormat() : SDL_PIXELFORMAT_RGBA32;
  m.pixels = SDL_CreateRGBSurfaceWithFormat(0, pw, ph, 32, format);
  m.opaque = true;
  if (m.pixels)
    SDL_FillRect(
        m.pixels, nullptr,
        SDL_MapRGBA(m.pixels->format, (fill >> 16) & 0xFF, (fill >> 8) & 0xFF, fill & 0xFF, 0xFF));
  std::string name = newName("bitmap");
  made_.emplace(name, m);
  return name;
}

void SdlRenderer::drawInto(const std::string& bitmap, const std::string& art, double artW,
                           double artH, const rt::Affine& m) {
  auto b = made_.find(bitmap);
  if (b == made_.end() || !b->second.pixels) return;
  SDL_Surface* src = nullptr;
  bool own = false;
  auto a = made_.find(art);
  if (a != made_.end()) {
    src = a->second.pixels;
  } else if (info_.of(art).exists) {
    src = info_.rasterise(art, std::max(1, checkedInt(artW * m.a * b->second.density)),
                          std::max(1, checkedInt(artH * m.d * b->second.density)));
    own = true;
  }
  if (!src) return;
  double d = b->second.density;
  SDL_FRect dst{static_cast<float>(m.tx * d), static_cast<float>(m.ty * d),
                static_cast<float>(artW * m.a * d), static_cast<float>(artH * m.d * d)};
  auto whole = [](float v) { return std::fabs(v - std::round(v)) < 1e-3f; };
  if (whole(dst.x) && whole(dst.y) && std::lround(dst.w) == src->w &&
      std::lround(dst.h) == src->h) {
    // Unscaled: blitted as the software renderer would copy it, without a
    // texture of it on the way (a screen of pixels for the snow's backdrop).
    SDL_Rect at{static_cast<int>(std::lround(dst.x)), static_cast<int>(std::lround(dst.y)), src->w,
                src->h};
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
    SDL_BlitSurface(src, nullptr, b->second.pixels, &at);
  } else if (SDL_Renderer* soft = SDL_CreateSoftwareRenderer(b->second.pixels)) {
    if (SDL_Texture* t = SDL_CreateTextureFromSurface(soft, src)) {
      SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
      SDL_RenderCopyF(soft, t, nullptr, &dst);
      SDL_RenderPresent(soft);
      SDL_DestroyTexture(t);
    }
    SDL_DestroyRenderer(soft);
  }
  if (own) SDL_FreeSurface(src);
  // The screen texture is made again from the new pixels.
  ++contentChanges_;
  if (b->second.tex) SDL_DestroyTexture(b->second.tex);
  b->second.tex = nullptr;
}

void SdlRenderer::freeMade(Made& m) {
  if (m.tex) SDL_DestroyTexture(m.tex);
  if (m.pixels) SDL_FreeSurface(m.pixels);
  // Cleared so that a second call, or a rebake, does not free them twice.
  m.tex = nullptr, m.pixels = nullptr;
}

void SdlRenderer::release(const std::string& art) {
  auto it = made_.find(art);
  if (it == made_.end()) return;
  freeMade(it->second);
  made_.erase(it);
}

SDL_Texture* SdlRenderer::madeTexture(Made& m) {
  // A flake follows the output scale; pictures and bitmaps keep theirs.
  if (m.kind == Made::Flake && std::fabs(m.density - density()) > 1e-6 &&
      !(m.tex && cache_.settling())) {
    freeMade(m);
    m.density = density();
    m.pixels = bakePixels(m.recipe, m.density, m.kept);
  }
  if (!m.tex && m.pixels) m.tex = maker_.make(m.pixels, m.opaque);
  return m.tex;
}
