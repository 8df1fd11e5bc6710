#include "backends/sdl/raster_worker.h"

#include <SDL_image.h>

SDL_Surface* rasteriseSvg(const std::string& path, int w, int h, int exactW, int exactH) {
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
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

RasterWorker::RasterWorker() : thread_([this] { run(); }) {}

RasterWorker::~RasterWorker() {
  {
    std::lock_guard<std::mutex> lock(m_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
  for (Done& d : done_)
    if (d.surface) SDL_FreeSurface(d.surface);
}

void RasterWorker::ask(Job job) {
  {
    std::lock_guard<std::mutex> lock(m_);
    if (!asked_.insert({job.art + "#" + std::to_string(job.generation), job.bucket}).second) return;
    queue_.push_back(std::move(job));
  }
  wake_.notify_one();
}

std::vector<RasterWorker::Done> RasterWorker::take(int generation) {
  std::vector<Done> all, mine;
  {
    std::lock_guard<std::mutex> lock(m_);
    all.swap(done_);
    // Jobs for an older size are not wanted any more.
    for (auto it = queue_.begin(); it != queue_.end();) {
      if (it->generation == generation || it->load) {
        ++it;
        continue;
      }
      asked_.erase({it->art + "#" + std::to_string(it->generation), it->bucket});
      it = queue_.erase(it);
    }
    for (const Done& d : all)
      asked_.erase({d.job.art + "#" + std::to_string(d.job.generation), d.job.bucket});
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
  return !queue_.empty() || working_ > 0 || !done_.empty();
}

void RasterWorker::run() {
  std::unique_lock<std::mutex> lock(m_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
    if (stop_) return;
    Job job = std::move(queue_.front());
    queue_.pop_front();
    ++working_;
    lock.unlock();
    SDL_Surface* s = rasteriseSvg(job.path, job.w, job.h, job.exactW, job.exactH);
    lock.lock();
    --working_;
    done_.push_back({std::move(job), s});
  }
}
