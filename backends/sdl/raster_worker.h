// Rasterises SVG pictures on a thread of its own, so that a new window size
// never stalls a frame: the renderer asks for a picture, draws the old-size
// texture scaled meanwhile, and takes the finished pixels on a later frame
// (textures are made on the renderer's thread only).
#pragma once

#include <SDL.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Reads the SVG at `path` rasterised to fit w x h (uniform scale), then, if
// exactW x exactH differs and is given, stretched to that once. RGBA32;
// nullptr on failure. Safe on any thread.
SDL_Surface* rasteriseSvg(const std::string& path, int w, int h, int exactW, int exactH);

class RasterWorker {
 public:
  struct Job {
    std::string art, path;
    int bucket = 0;
    int w = 0, h = 0, exactW = 0, exactH = 0;
    int generation = 0;  // the output size it was asked for
    int load = 0;        // a picture load's ticket: kept whatever the size
  };
  struct Done {
    Job job;
    SDL_Surface* surface = nullptr;  // owned by the taker
  };

  RasterWorker();
  ~RasterWorker();
  RasterWorker(const RasterWorker&) = delete;
  RasterWorker& operator=(const RasterWorker&) = delete;

  // Asking again for an art and bucket already asked for does nothing.
  void ask(Job job);
  // Finished jobs of this generation and loads; older ones are freed here.
  std::vector<Done> take(int generation);
  bool busy() const;

 private:
  void run();
  mutable std::mutex m_;
  std::condition_variable wake_;
  std::deque<Job> queue_;
  std::vector<Done> done_;
  std::set<std::pair<std::string, int>> asked_;
  bool stop_ = false;
  int working_ = 0;
  std::thread thread_;
};
