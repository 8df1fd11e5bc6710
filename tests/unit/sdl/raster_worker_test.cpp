// The worker threads drawing a large picture in strips: one finished
// picture, assembled row for row as the strips draw it, however the drawing
// thread asks for it.
#include "backends/sdl/raster_worker.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "backends/sdl/files.h"
#include "backends/sdl/svg_strips.h"

namespace {

const std::string kArt = "area/f1";
const std::string kPath = std::string(TARNWYK_SOURCE_ASSETS) + "/art/" + kArt + ".svg";

RasterWorker::Job bigJob(int generation) {
  RasterWorker::Job job{kArt, kPath, 0, 960, 640};
  job.generation = generation;
  job.urgent = true;
  return job;
}

std::vector<Uint8> pixelsOf(SDL_Surface* s) {
  std::vector<Uint8> px;
  for (int y = 0; y < s->h; ++y) {
    const Uint8* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
    px.insert(px.end(), row, row + s->w * 4);
  }
  return px;
}

// The strips drawn one after another on this thread.
std::vector<Uint8> stripsInTurn(const RasterWorker::Job& job) {
  std::string text;
  int err = 0;
  files::readBounded(job.path, files::kMaxAssetBytes, text, err);
  StripPlan plan;
  EXPECT_TRUE(planStrips(text, job.w, job.h, plan));
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, plan.w, plan.h, 32, SDL_PIXELFORMAT_RGBA32);
  int n = RasterWorker::stripsFor(job);
  for (int i = 0; i < n; ++i)
    EXPECT_TRUE(rasteriseRows(text, plan, plan.h * i / n, plan.h * (i + 1) / n, s));
  std::vector<Uint8> px = pixelsOf(s);
  SDL_FreeSurface(s);
  return px;
}

TEST(RasterWorkerStrips, ALargePictureIsCutAndComesBackWhole) {
  RasterWorker::Job job = bigJob(1);
  ASSERT_EQ(RasterWorker::stripsFor(job), 3);
  RasterWorker::Job small{"hud/x", kPath, 0, 300, 200};
  EXPECT_EQ(RasterWorker::stripsFor(small), 1);
  std::vector<Uint8> expected = stripsInTurn(job);

  // Asked for ahead and collected; then asked for by a drawing thread that
  // needs it now, which waits for the strips rather than drawing it alone.
  for (bool claimed : {false, true}) {
    SCOPED_TRACE(claimed ? "claimed" : "collected");
    RasterWorker worker(3);
    worker.ask(job);
    if (claimed) EXPECT_EQ(worker.claim(kArt, 0, 1), RasterWorker::Claim::Finished);
    std::vector<RasterWorker::Done> done;
    for (int i = 0; i < 2000 && done.empty(); ++i) {
      done = worker.take(1);
      if (done.empty()) SDL_Delay(1);
    }
    ASSERT_EQ(done.size(), 1u);
    ASSERT_TRUE(done[0].surface);
    EXPECT_TRUE(done[0].opaque);
    EXPECT_EQ(pixelsOf(done[0].surface), expected);
    SDL_FreeSurface(done[0].surface);
    EXPECT_FALSE(worker.busy());
  }
}

TEST(RasterWorkerStrips, AnOldSizesCutIsGivenBackAndNothingWaits) {
  RasterWorker worker(1);
  for (int g = 1; g <= 4; ++g) worker.ask(bigJob(g));
  // Only the last size is wanted: the others' strips are dropped or, once
  // begun, finished and freed.
  std::vector<RasterWorker::Done> done;
  for (int i = 0; i < 5000 && worker.busy(); ++i) {
    for (RasterWorker::Done& d : worker.take(4)) done.push_back(d);
    SDL_Delay(1);
  }
  EXPECT_FALSE(worker.busy());
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].job.generation, 4);
  SDL_FreeSurface(done[0].surface);
}

}  // namespace

namespace {

// The channels of every pixel of a 32-bit surface, read through its format
// (a format without alpha reads as opaque).
std::vector<Uint8> channelsOf(SDL_Surface* s) {
  std::vector<Uint8> out;
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x) {
      Uint32 v;
      std::memcpy(&v, static_cast<const Uint8*>(s->pixels) + y * s->pitch + 4 * x, 4);
      Uint8 c[4];
      SDL_GetRGBA(v, s->format, &c[0], &c[1], &c[2], &c[3]);
      out.insert(out.end(), c, c + 4);
    }
  return out;
}

}  // namespace

// A finished picture goes to the texture's pixel order in its own pixels:
// the same channels as SDL's own conversion gives, into each order the
// window may ask for, and its pixels are not copied.
TEST(RasterWorkerFormats, PixelsAreReorderedWhereTheyLieAsSdlWouldConvertThem) {
  SDL_Surface* art = rasteriseSvg(kPath, 300, 200, 0, 0);
  ASSERT_NE(art, nullptr);
  // Translucent pixels too, as a picture's edges have.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < art->w; ++x)
      static_cast<Uint8*>(art->pixels)[y * art->pitch + 4 * x + 3] = x;
  for (Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_RGB888,
                        SDL_PIXELFORMAT_BGR888}) {
    SDL_Surface* copy = SDL_ConvertSurfaceFormat(art, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_Surface* sdl = SDL_ConvertSurfaceFormat(art, format, 0);
    void* where = copy->pixels;
    SDL_Surface* mine = inFormat(copy, format);
    ASSERT_NE(mine, nullptr) << SDL_GetPixelFormatName(format);
    EXPECT_EQ(mine->format->format, format);
    EXPECT_EQ(mine->pixels, where) << "copied: " << SDL_GetPixelFormatName(format);
    EXPECT_EQ(channelsOf(mine), channelsOf(sdl)) << SDL_GetPixelFormatName(format);
    SDL_FreeSurface(mine);
    SDL_FreeSurface(sdl);
  }
  SDL_FreeSurface(art);
}
