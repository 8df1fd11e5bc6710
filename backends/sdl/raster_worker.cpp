#include "backends/sdl/raster_worker.h"

#include <SDL_image.h>

#include <algorithm>

#include "backends/sdl/files.h"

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
  // A stage stretched more one way than the other would make every frame
  // scale the picture: stretch it once here instead, so frames copy it
  // pixel for pixel.
  if (exactW > 0 && exactH > 0 && (exactW != s->w || exactH != s->h)) {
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
std::pair<std::string, int> keyOf(const RasterWorker::Job& job) {
  return {job.art + "#" + std::to_string(job.generation), job.bucket};
}
}  // namespace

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
  int spare = static_cast<int>(std::thread::hardware_concurrency()) - 1;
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
      // Asked for before and still waiting: move it up if it is now urgent.
      if (!job.urgent) return;
      for (auto it = queue_.begin(); it != queue_.end(); ++it)
        if (keyOf(*it) == key) {
          it->urgent = true;
          urgent_.push_back(std::move(*it));
          queue_.erase(it);
          break;
        }
      return;
    }
    (job.urgent ? urgent_ : queue_).push_back(std::move(job));
  }
  wake_.notify_one();
}

std::vector<RasterWorker::Done> RasterWorker::take(int generation) {
  std::vector<Done> all, mine;
  {
    std::lock_guard<std::mutex> lock(m_);
    all.swap(done_);
    // Jobs for an older size are not wanted any more.
    for (std::deque<Job>* q : {&urgent_, &queue_})
      for (auto it = q->begin(); it != q->end();) {
        if (it->generation == generation || it->load) {
          ++it;
          continue;
        }
        asked_.erase(keyOf(*it));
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
  for (std::deque<Job>* q : {&urgent_, &queue_})
    for (auto it = q->begin(); it != q->end(); ++it)
      if (!it->load && keyOf(*it) == key) {
        q->erase(it);
        asked_.erase(key);
        return Claim::Taken;
      }
  finished_.wait(lock, [&] { return !working_.count(key); });
  return Claim::Finished;
}

void RasterWorker::run() {
  std::unique_lock<std::mutex> lock(m_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !urgent_.empty() || !queue_.empty(); });
    if (stop_) return;
    std::deque<Job>& q = urgent_.empty() ? queue_ : urgent_;
    Job job = std::move(q.front());
    q.pop_front();
    auto key = keyOf(job);
    working_.insert(key);
    lock.unlock();
    SDL_Surface* s = rasteriseSvg(job.path, job.w, job.h, job.exactW, job.exactH);
    // A loaded picture stays RGBA32 and is looked at where it is kept.
    bool opaque = !job.load && allOpaque(s);
    Uint32 want = opaque && job.opaqueFormat ? job.opaqueFormat : job.format;
    if (s && !job.load && want && s->format->format != want) {
      if (SDL_Surface* c = SDL_ConvertSurfaceFormat(s, want, 0)) {
        SDL_FreeSurface(s);
        s = c;
      }
    }
    lock.lock();
    working_.erase(key);
    done_.push_back({std::move(job), s, opaque});
    finished_.notify_all();
  }
}
