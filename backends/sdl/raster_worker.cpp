#include "backends/sdl/raster_worker.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#ifdef __linux__
#include <sched.h>
#endif

#include "backends/sdl/files.h"
#include "backends/sdl/svg_strips.h"

SDL_Surface* rasteriseSvg(const std::string& path, int w, int h, int exactW, int exactH) {
  std::string bytes;
  int err = 0;
  if (files::readBounded(path, files::kMaxAssetBytes, bytes, err) != files::Read::Ok)
    return nullptr;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return nullptr;
  SDL_Surface* s = (w > 0 && h > 0) ? IMG_LoadSizedSVG_RW(rw, w, h) : IMG_LoadSVG_RW(rw);
  SDL_RWclose(rw);
  if (!s) return nullptr;
  if (s->format->format != SDL_PIXELFORMAT_RGBA32) {
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    s = c;
    if (!s) return nullptr;
  }
  return stretchExact(s, exactW, exactH);
}

SDL_Surface* stretchExact(SDL_Surface* s, int exactW, int exactH) {
  // A stage stretched more one way than the other would make every frame
  // scale the picture: stretch it once here instead, so frames copy it
  // pixel for pixel.
  if (s && exactW > 0 && exactH > 0 && (exactW != s->w || exactH != s->h)) {
    if (SDL_Surface* exact =
            SDL_CreateRGBSurfaceWithFormat(0, exactW, exactH, 32, SDL_PIXELFORMAT_RGBA32)) {
      if (SDL_SoftStretchLinear(s, nullptr, exact, nullptr) == 0) {
        SDL_FreeSurface(s);
        return exact;
      }
      SDL_FreeSurface(exact);
    }
  }
  return s;
}

namespace {
// The processors this process may run on: pinned to one core, it has one
// whatever the machine has, and threads beyond that only hold more pictures
// half made at once.
int usableProcessors() {
#ifdef __linux__
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
#endif
  return static_cast<int>(std::thread::hardware_concurrency());
}

// Generation 3 of art "menu" in bucket 0 gives {"menu#3", 0}; the same art asked for at a new
// output size is therefore a separate job.
std::pair<std::string, int> keyOf(const RasterWorker::Job& job) {
  return {job.art + "#" + std::to_string(job.generation), job.bucket};
}
}  // namespace

// The strips share the file's text, read and planned by whichever strip
// starts first, and one surface, each strip writing its own rows.
struct RasterWorker::Cut {
  std::once_flag planned;
  std::string text;
  StripPlan plan;
  bool whole = false;  // it cannot be cut: the first strip draws it all
  SDL_Surface* surface = nullptr;
  int strips = 0;
  int left = 0;          // strips not yet drawn (under the worker's lock)
  bool started = false;  // (under the worker's lock)
  bool failed = false;   // (under the worker's lock)
  ~Cut() {
    if (surface) SDL_FreeSurface(surface);
  }
};

int RasterWorker::stripsFor(const Job& job) {
  if (job.load || static_cast<long>(job.w) * job.h < kStripPixels) return 1;
  return std::clamp(job.h / 200, 2, 4);
}

bool allOpaque(SDL_Surface* s) {
  if (!s || SDL_LockSurface(s) != 0) return false;
  bool all = true;
  for (int y = 0; y < s->h && all; ++y) {
    const Uint8* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
    for (int x = 0; x < s->w; ++x)
      if (row[x * 4 + 3] != 255) {
        all = false;
        break;
      }
  }
  SDL_UnlockSurface(s);
  return all;
}

RasterWorker::RasterWorker(int threads) {
  keepFormat(SDL_PIXELFORMAT_RGBA32);
  int spare = usableProcessors() - 1;
  int n = std::clamp(std::min(threads, spare), 1, 8);
  for (int i = 0; i < n; ++i) threads_.emplace_back([this] { run(); });
}

void RasterWorker::keepFormat(Uint32 format) {
  if (!format) return;
  for (SDL_PixelFormat* f : formats_)
    if (f->format == format) return;
  if (SDL_PixelFormat* f = SDL_AllocFormat(format)) formats_.push_back(f);
}

RasterWorker::~RasterWorker() {
  {
    std::lock_guard<std::mutex> lock(m_);
    stop_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
  for (SDL_PixelFormat* f : formats_) SDL_FreeFormat(f);
  for (Done& d : done_)
    if (d.surface) SDL_FreeSurface(d.surface);
}

void RasterWorker::ask(Job job) {
  {
    std::lock_guard<std::mutex> lock(m_);
    auto key = keyOf(job);
    if (!asked_.insert(key).second) {
      // Asked for before and still waiting: move it up (all its strips) if
      // it is now urgent.
      if (!job.urgent) return;
      for (auto it = queue_.begin(); it != queue_.end();)
        if (keyOf(it->job) == key) {
          it->job.urgent = true;
          urgent_.push_back(std::move(*it));
          it = queue_.erase(it);
        } else {
          ++it;
        }
      return;
    }
    int strips = stripsFor(job);
    std::shared_ptr<Cut> cut;
    if (strips > 1) {
      cut = std::make_shared<Cut>();
      cut->strips = cut->left = strips;
    }
    std::deque<Piece>& q = job.urgent ? urgent_ : queue_;
    for (int i = 0; i < strips; ++i) q.push_back({job, cut, i});
  }
  wake_.notify_all();
}

std::vector<RasterWorker::Done> RasterWorker::take(int generation) {
  std::vector<Done> all, mine;
  {
    std::lock_guard<std::mutex> lock(m_);
    all.swap(done_);
    // Jobs for an older size are not wanted any more.
    // (A cut begun is seen through: its strips share one surface.)
    for (std::deque<Piece>* q : {&urgent_, &queue_})
      for (auto it = q->begin(); it != q->end();) {
        if (it->job.generation == generation || it->job.load || (it->cut && it->cut->started)) {
          ++it;
          continue;
        }
        asked_.erase(keyOf(it->job));
        it = q->erase(it);
      }
    for (const Done& d : all) asked_.erase(keyOf(d.job));
  }
  for (Done& d : all) {
    if (d.job.generation == generation || d.job.load)
      mine.push_back(d);
    else if (d.surface)
      SDL_FreeSurface(d.surface);
  }
  return mine;
}

bool RasterWorker::busy() const {
  std::lock_guard<std::mutex> lock(m_);
  return !urgent_.empty() || !queue_.empty() || !working_.empty() || !done_.empty();
}

RasterWorker::Claim RasterWorker::claim(const std::string& art, int bucket, int generation) {
  std::pair<std::string, int> key{art + "#" + std::to_string(generation), bucket};
  std::unique_lock<std::mutex> lock(m_);
  if (!asked_.count(key)) return Claim::NotAsked;
  bool queued = false;
  for (std::deque<Piece>* q : {&urgent_, &queue_})
    for (auto it = q->begin(); it != q->end(); ++it)
      if (!it->job.load && keyOf(it->job) == key) {
        // A cut is drawn by the threads side by side, also for the
        // drawing thread: moved up, and waited for.
        if (it->cut) {
          queued = true;
          continue;
        }
        q->erase(it);
        asked_.erase(key);
        return Claim::Taken;
      }
  if (queued) {
    for (auto it = queue_.begin(); it != queue_.end();)
      if (keyOf(it->job) == key) {
        urgent_.push_back(std::move(*it));
        it = queue_.erase(it);
      } else {
        ++it;
      }
    wake_.notify_all();
  }
  auto pending = [&] {
    if (working_.count(key)) return true;
    for (std::deque<Piece>* q : {&urgent_, &queue_})
      for (const Piece& p : *q)
        if (keyOf(p.job) == key) return true;
    return false;
  };
  finished_.wait(lock, [&] { return !pending(); });
  return Claim::Finished;
}

void RasterWorker::run() {
  std::unique_lock<std::mutex> lock(m_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !urgent_.empty() || !queue_.empty(); });
    if (stop_) return;
    std::deque<Piece>& q = urgent_.empty() ? queue_ : urgent_;
    Piece piece = std::move(q.front());
    q.pop_front();
    auto key = keyOf(piece.job);
    working_.insert(key);
    if (piece.cut) piece.cut->started = true;
    lock.unlock();
    Done done;
    bool finished = draw(piece, done);
    lock.lock();
    if (piece.cut && !finished) continue;  // other strips are still being drawn
    working_.erase(key);
    done_.push_back(std::move(done));
    finished_.notify_all();
  }
}

bool RasterWorker::draw(Piece& piece, Done& done) {
  const Job& job = piece.job;
  done.job = job;
  if (!piece.cut) {
    done.surface = rasteriseSvg(job.path, job.w, job.h, job.exactW, job.exactH);
    finish(done);
    return true;
  }
  Cut& cut = *piece.cut;
  std::call_once(cut.planned, [&] {
    int err = 0;
    cut.whole =
        files::readBounded(job.path, files::kMaxAssetBytes, cut.text, err) != files::Read::Ok ||
        !planStrips(cut.text, job.w, job.h, cut.plan);
    if (cut.whole)
      cut.surface = rasteriseSvg(job.path, job.w, job.h, 0, 0);
    else
      cut.surface =
          SDL_CreateRGBSurfaceWithFormat(0, cut.plan.w, cut.plan.h, 32, SDL_PIXELFORMAT_RGBA32);
  });
  bool ok = cut.surface != nullptr;
  if (ok && !cut.whole) {
    int h = cut.plan.h;
    ok = rasteriseRows(cut.text, cut.plan, h * piece.strip / cut.strips,
                       h * (piece.strip + 1) / cut.strips, cut.surface);
  }
  {
    std::lock_guard<std::mutex> lock(m_);
    cut.failed |= !ok;
    if (--cut.left > 0) return false;
  }
  // The last strip: the picture is whole. (A strip that could not be drawn
  // as the whole picture draws it: all of it drawn whole, as it would be.)
  if (!cut.failed) {
    done.surface = stretchExact(cut.surface, job.exactW, job.exactH);
    cut.surface = nullptr;
  } else {
    done.surface = rasteriseSvg(job.path, job.w, job.h, job.exactW, job.exactH);
  }
  finish(done);
  return true;
}

SDL_Surface* inFormat(SDL_Surface* s, Uint32 format) {
  if (!s || s->format->format == format) return s;
  SDL_PixelFormat* to = SDL_AllocFormat(format);
  bool inPlace = to && to->BytesPerPixel == 4 && s->format->format == SDL_PIXELFORMAT_RGBA32 &&
                 !SDL_MUSTLOCK(s);
  SDL_Surface* out = nullptr;
  if (inPlace)
    out = SDL_CreateRGBSurfaceWithFormatFrom(s->pixels, s->w, s->h, 32, s->pitch, format);
  if (out) {
    for (int y = 0; y < s->h; ++y) {
      Uint8* row = static_cast<Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
      for (int x = 0; x < s->w; ++x) {
        Uint8* p = row + 4 * x;  // R, G, B, A in memory
        Uint32 v = Uint32{p[0]} << to->Rshift | Uint32{p[1]} << to->Gshift |
                   Uint32{p[2]} << to->Bshift | (to->Amask ? Uint32{p[3]} << to->Ashift : 0);
        std::memcpy(p, &v, 4);
      }
    }
    // The pixels change hands: freeing `s` leaves them to `out`.
    out->flags = (out->flags & ~SDL_PREALLOC) | (s->flags & SDL_SIMD_ALIGNED);
    s->flags |= SDL_PREALLOC;
  } else {
    out = SDL_ConvertSurfaceFormat(s, format, 0);
  }
  SDL_FreeFormat(to);
  if (!out) return s;  // kept as it is: drawn through a conversion
  SDL_FreeSurface(s);
  return out;
}

void RasterWorker::finish(Done& done) {
  SDL_Surface*& s = done.surface;
  done.opaque = s && allOpaque(s);
  Uint32 want = done.opaque && done.job.opaqueFormat ? done.job.opaqueFormat : done.job.format;
  if (s && want) s = inFormat(s, want);
}
