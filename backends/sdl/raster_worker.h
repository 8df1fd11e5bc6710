// Rasterises SVG pictures on threads of their own, so that a new window size
// never stalls a frame: the renderer asks for a picture, draws the old-size
// texture scaled meanwhile, and takes the finished pixels on a later frame
// (textures are made on the renderer's thread only). A screen's new pictures
// are asked for before its first frame is drawn, so a few threads share them.
#pragma once

#include <SDL.h>

#include <condition_variable>
#include <deque>
#include <memory>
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
// The stretch to exactW x exactH (when given and different); takes `s`.
SDL_Surface* stretchExact(SDL_Surface* s, int exactW, int exactH);

// The pixels of `s` in `format`; takes `s`. An RGBA32 surface going to
// another order of four bytes is reordered where it lies, so no second
// screen of pixels is made on the way; if it cannot be converted, it
// comes back as it was.
SDL_Surface* inFormat(SDL_Surface* s, Uint32 format);

// Every pixel fully covered? (RGBA32 surfaces)
bool allOpaque(SDL_Surface* s);

class RasterWorker {
 public:
  struct Job {
    std::string art, path;
    int bucket = 0;
    int w = 0, h = 0, exactW = 0, exactH = 0;
    int generation = 0;   // the output size it was asked for
    int load = 0;         // a picture load's ticket: kept whatever the size
    bool urgent = false;  // for the frame about to be drawn
    // The pixel format wanted for a translucent and for an opaque picture
    // (0: RGBA32 as rasterised). Converting here spares the drawing thread.
    Uint32 format = 0, opaqueFormat = 0;
  };
  struct Done {
    Job job;
    SDL_Surface* surface = nullptr;  // owned by the taker
    bool opaque = false;             // every pixel covered
  };

  // Threads: up to `threads`, never more than the processors this process
  // may run on have spare (at least one).
  explicit RasterWorker(int threads = 3);
  ~RasterWorker();
  RasterWorker(const RasterWorker&) = delete;
  RasterWorker& operator=(const RasterWorker&) = delete;

  // Asking again for an art and bucket already asked for does nothing. An
  // urgent job (for the frame about to be drawn) goes before the others.
  void ask(Job job);
  // Finished jobs of this generation and loads; older ones are freed here.
  std::vector<Done> take(int generation);
  bool busy() const;

  // The drawing thread needs this picture now. Still queued and small: it
  // is taken off the queue for the caller to rasterise (Taken). Being
  // rasterised, done, or cut in strips: waits until it is done, for take()
  // to hand over (Finished).
  enum class Claim { NotAsked, Taken, Finished };
  Claim claim(const std::string& art, int bucket, int generation);
  // Pictures of at least this many pixels are cut in strips (a quarter of
  // a 960 x 640 screen)...
  static constexpr long kStripPixels = 960L * 640 / 4;
  // ...of about this many rows, at most four: the same cut on any machine,
  // so a picture's pixels do not depend on how many threads it has.
  static int stripsFor(const Job& job);

  // SDL keeps one shared description of each pixel format, made by the
  // first thread that asks and read by every other, behind a lock of its
  // own that is invisible to the thread checker. Each format a job may ask
  // for is made here, on the thread that owns the worker and before any job
  // can need it, so the worker threads only ever find it made. RGBA32 (what
  // rasterising makes) is made before the threads start.
  void keepFormat(Uint32 format);

 private:
  struct Cut;  // a picture being drawn in strips
  // What one thread does at a time: a whole job, or one strip of a cut.
  struct Piece {
    Job job;
    std::shared_ptr<Cut> cut;
    int strip = 0;
  };
  void run();
  // Draws the piece; for a cut, the thread drawing its last strip finishes
  // it. Returns the finished job, or nothing yet.
  bool draw(Piece& piece, Done& done);
  static void finish(Done& done);
  std::vector<SDL_PixelFormat*> formats_;
  mutable std::mutex m_;
  std::condition_variable wake_, finished_;
  std::deque<Piece> urgent_, queue_;
  std::vector<Done> done_;
  std::set<std::pair<std::string, int>> asked_;
  bool stop_ = false;
  std::set<std::pair<std::string, int>> working_;  // keys as in asked_
  std::vector<std::thread> threads_;
};
