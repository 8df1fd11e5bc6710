// Frame, snow, start-up and save costs against the game's budgets: run with
// `make bench`. docs/performance.md keeps the figures and the budgets.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "backends/sdl/canvas.h"
#include "backends/sdl/file_store.h"
#include "backends/sdl/resources.h"
#include "backends/sdl/sdl_renderer.h"
#include "backends/sdl/shape_hit.h"
#include "effects/snow_effect.h"
#include "game/game.h"
#include "runtime/fakes.h"
#include "runtime/frame_hash.h"
#include "shell/ads.h"

namespace {

const char* const kAreas[] = {"main", "f1", "f2", "f3", "f4", "f5"};

int clipsIn(rt::Clip* c) {
  int n = 1;
  for (int i = 0; i < c->numChildren(); ++i) n += clipsIn(c->childAt(i));
  return n;
}

// A game on the software renderer at a given output size, on the menu.
struct Playing {
  rt::Layouts layouts;
  rt::Registry registry;
  rt::FakeServices fakes;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<SdlRenderer> renderer;
  std::unique_ptr<FileStore> file;
  std::unique_ptr<Game> game;
  std::string dir;

  explicit Playing(int w = 960, int h = 640, FileStore::Writing writing = FileStore::Writing::Now) {
    IMG_Init(IMG_INIT_PNG);
    TTF_Init();
    std::string error = loadContentFrom(TARNWYK_SOURCE_ASSETS, layouts, registry);
    if (!error.empty()) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::abort();
    }
    // The window's surface on X11 is 24-bit colour in 32-bit pixels.
    surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
    sdl = SDL_CreateSoftwareRenderer(surface);
    renderer = std::make_unique<SdlRenderer>(sdl, std::string(TARNWYK_SOURCE_ASSETS) + "/art",
                                             findResources().fonts, &fakes.log);
    renderer->setOutputSize(w, h);
    renderer->setTextureFormat(surface->format->format);
    char tmpl[] = "/tmp/tarnwyk-bench-XXXXXX";
    dir = mkdtemp(tmpl);
    file = std::make_unique<FileStore>(dir + "/tarnwyk.json", &fakes.log, rt::kMaxStoreBytes, writing);
    rt::Services s = fakes.services();
    s.store = file.get();
    s.pictures = renderer.get();
    game = std::make_unique<Game>(layouts, registry, renderer.get(), s);
    stage().advance(8000);
  }
  ~Playing() {
    game.reset();
    renderer.reset();
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
    unlink((dir + "/tarnwyk.json").c_str());
    rmdir(dir.c_str());
  }
  rt::Stage& stage() { return game->stage(); }
  void tap(const std::string& path) {
    rt::Point p = game->root().find(path)->bounds().centre();
    stage().pointerDown(p);
    stage().pointerUp(p);
  }
  void startGame() {
    tap("play_btn");
    stage().advance(800);
    tap("next_btn");
    game->root().inventory().array = {1, 2, 3, 10, 21};
  }
  // The area with the most clips on screen; returns its label and count.
  std::string busiestArea() {
    startGame();
    int best = 0;
    std::string at = "main";
    for (const char* a : kAreas) {
      game->root().gotoAndStop(a);
      stage().advance(100);
      int n = clipsIn(game->root().root());
      if (n > best) best = n, at = a;
    }
    game->root().gotoAndStop(at);
    stage().advance(100);
    return at + ", " + std::to_string(best) + " clips";
  }
  // ahead: as the window does, the fingerprint pass first asks the worker
  // threads for the pictures the frame is missing.
  void frame(bool ahead = false) {
    stage().tick();
    if (ahead) {
      FrameHash hash;
      hash.drawer = renderer.get();
      hash.seen = [this](const std::string& art, const rt::Affine& world, double w, double h) {
        renderer->want(art, world, w, h);
      };
      stage().render(hash);
    }
    stage().render(*renderer);
    renderer->end();
  }
};

void RuntimeStepBusiestArea(benchmark::State& state) {
  Playing p;
  state.SetLabel(p.busiestArea());
  for (auto _ : state) p.stage().tick();
}
BENCHMARK(RuntimeStepBusiestArea)->Unit(benchmark::kMicrosecond);

void RenderedFrameBusiestArea(benchmark::State& state) {
  Playing p(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  p.busiestArea();
  p.frame();  // the art cache is warm from here
  for (auto _ : state) p.frame();
}
BENCHMARK(RenderedFrameBusiestArea)
    ->Args({960, 640})
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond);

// As the window draws: the frame recorded, compared with the one shown and
// drawn into the kept frame, which is then copied to the output.
struct Windowed {
  Playing& p;
  Canvas canvas;
  int w, h;
  Windowed(Playing& playing, int w, int h)
      : p(playing), canvas(p.sdl, *p.renderer, p.surface->format->format), w(w), h(h) {}
  void frame(bool whole) {
    p.stage().tick();
    DrawList& list = canvas.start(SDL_Rect{0, 0, w, h});
    p.stage().render(list);
    canvas.finish(whole);
  }
};

// Args: output size; 1 to draw the whole frame, 0 only what changed. The
// whole frame includes recording and copying, so the two compare directly.
void WindowFrameBusiestArea(benchmark::State& state) {
  int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  Playing p(w, h);
  p.busiestArea();
  Windowed win(p, w, h);
  win.frame(true);
  for (auto _ : state) win.frame(true);
}
BENCHMARK(WindowFrameBusiestArea)->Args({3840, 2160})->Unit(benchmark::kMillisecond);

// The menu with its snow as the window draws it, between two background
// changes (a fade draws whole frames, 2 s of every 14, and is left out of
// the timing). Arg 2: 1 to draw it whole without looking for what changed.
void WindowFrameMenuWithSnow(benchmark::State& state) {
  int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  Playing p(w, h);
  p.stage().advance(20000);  // into the second background, past its fade
  auto* snow = dynamic_cast<effects::SnowEffect*>(p.game->root().root()->find("snow"));
  Windowed win(p, w, h);
  win.frame(true);
  int rects = 0;
  for (auto _ : state) {
    // The next background loads and fades in: on past it, untimed.
    if (snow && (snow->framesToNextEntry() < 2 || snow->fadeFramesLeft() >= 0)) {
      state.PauseTiming();
      while (snow->framesToNextEntry() < 2 || snow->fadeFramesLeft() >= 0) win.frame(false);
      state.ResumeTiming();
    }
    win.frame(state.range(2) != 0);
    rects += std::max(0, win.canvas.rectsDrawn());
  }
  state.counters["rects"] = benchmark::Counter(rects, benchmark::Counter::kAvgIterations);
}
BENCHMARK(WindowFrameMenuWithSnow)
    ->Args({1458, 972, 0})
    ->Args({1458, 972, 1})
    ->Unit(benchmark::kMillisecond);

// A frame of the first area where one digit of the play clock changed.
// Args: output size; 1 to draw it whole, 0 only what changed.
void WindowFrameClockDigit(benchmark::State& state) {
  int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  bool whole = state.range(2) != 0;
  Playing p(w, h);
  p.startGame();
  p.stage().advance(500);
  Windowed win(p, w, h);
  win.frame(true);
  // On to the frame where the clock turns: from there, every 30th frame.
  for (int i = 0; i < 60; ++i) {
    win.frame(false);
    if (win.canvas.rectsDrawn() > 0) break;
  }
  int drawn = 0, rects = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < rt::Stage::kFps - 1; ++i) win.frame(false);
    state.ResumeTiming();
    win.frame(whole);
    drawn += win.canvas.rectsDrawn() != 0;
    rects += std::max(0, win.canvas.rectsDrawn());
  }
  state.counters["frames_drawn"] = benchmark::Counter(drawn, benchmark::Counter::kAvgIterations);
  state.counters["rects"] = benchmark::Counter(rects, benchmark::Counter::kAvgIterations);
  state.SetLabel(whole ? "whole frame" : "what changed");
}
BENCHMARK(WindowFrameClockDigit)
    ->Args({960, 640, 0})
    ->Args({960, 640, 1})
    ->Args({3840, 2160, 0})
    ->Args({3840, 2160, 1})
    ->Unit(benchmark::kMillisecond);

// The dots close-up, the costliest of the close-ups to draw.
void RenderedFrameCloseUp(benchmark::State& state) {
  Playing p;
  p.startGame();
  p.tap("area/dor/m1");
  p.stage().advance(100);
  p.frame();
  for (auto _ : state) p.frame();
}
BENCHMARK(RenderedFrameCloseUp)->Unit(benchmark::kMillisecond);

// Args: output size (1458 x 972 is the window on a 1920 x 1080 screen).
void RenderedFrameMenuWithSnow(benchmark::State& state) {
  Playing p(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  p.stage().advance(20000);  // into the second background, past its fade
  p.frame();
  for (auto _ : state) p.frame();
}
BENCHMARK(RenderedFrameMenuWithSnow)
    ->Args({960, 640})
    ->Args({1458, 972})
    ->Unit(benchmark::kMillisecond);

// The snow alone, on the real renderer's Pictures; arg 1 re-blurs every
// layer's flakes on every frame, which is what baking them once saves.
void SnowStep(benchmark::State& state) {
  Playing p;
  auto owned = std::make_unique<effects::SnowEffect>();
  owned->numOfFlakes = static_cast<int>(state.range(0));
  auto* snow = static_cast<effects::SnowEffect*>(p.game->root().addChild(std::move(owned)));
  snow->flakeSamples = {"effects/flake"};
  snow->setComponentInspectorSetting(false);
  bool reblur = state.range(1) != 0;
  for (auto _ : state) {
    snow->step();
    if (reblur) snow->rebakeFlakes();
  }
  state.SetLabel(reblur ? "re-blurring every frame" : "baked once");
}
BENCHMARK(SnowStep)
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({1000, 1})
    ->Unit(benchmark::kMicrosecond);

// From nothing to the first frame drawn: content loaded, game made, the
// start-up screen rendered.
void StartUpToFirstFrame(benchmark::State& state) {
  IMG_Init(IMG_INIT_PNG);
  TTF_Init();
  for (auto _ : state) {
    rt::Layouts layouts;
    rt::Registry registry;
    rt::FakeServices fakes;
    if (!loadContentFrom(TARNWYK_SOURCE_ASSETS, layouts, registry).empty()) std::abort();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 960, 640, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    {
      SdlRenderer renderer(sdl, std::string(TARNWYK_SOURCE_ASSETS) + "/art", findResources().fonts,
                           &fakes.log);
      renderer.setOutputSize(960, 640);
      Game game(layouts, registry, &renderer, fakes.services());
      game.stage().tick();
      game.stage().render(renderer);
      renderer.end();
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
  }
}
BENCHMARK(StartUpToFirstFrame)->Unit(benchmark::kMillisecond);

// A live drag: a new window size on every frame, about 1280 x 800.
void LiveResizeDragFrame(benchmark::State& state) {
  Playing p(1600, 1000);
  p.busiestArea();
  p.frame();
  int w = 1280;
  for (auto _ : state) {
    w = w == 1280 ? 1281 : 1280;  // every frame a size not drawn just before
    p.renderer->setOutputSize(w, 800 + (w & 1));
    p.frame();
  }
}
BENCHMARK(LiveResizeDragFrame)->Unit(benchmark::kMillisecond);

// The first frame once the new size has settled (its art is redone a few
// milliseconds' worth a frame), and how many frames until all of it is.
void FirstFrameAfterResize(benchmark::State& state) {
  Playing p(1600, 1000);
  p.busiestArea();
  p.frame();
  int w = 1280, frames = 0, resizes = 0;
  for (auto _ : state) {
    w = w == 1280 ? 1281 : 1280;
    p.renderer->setOutputSize(w, 800);
    p.renderer->settle();
    p.frame();
    state.PauseTiming();
    ++resizes;
    for (++frames; p.renderer->catchingUp(); ++frames) p.frame();
    state.ResumeTiming();
  }
  state.counters["frames_to_sharp"] = double(frames) / resizes;
}
BENCHMARK(FirstFrameAfterResize)->Unit(benchmark::kMillisecond);

// The first frame of each area, never drawn before (art cache cold for it).
// Arg 0: rasterised on the drawing thread alone (the headless driver);
// arg 1: as the window draws it, with the worker threads asked first.
void FirstFrameOfANewScreen(benchmark::State& state) {
  bool ahead = state.range(0) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    Playing p;
    p.startGame();
    p.frame();
    state.ResumeTiming();
    p.tap("Right_btn");
    p.frame(ahead);
  }
  state.SetLabel(ahead ? "with the worker threads" : "drawing thread alone");
}
BENCHMARK(FirstFrameOfANewScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

void SaveWithFlush(benchmark::State& state) {
  Playing p;
  p.startGame();
  for (auto _ : state) p.game->root().saveFun();
}
BENCHMARK(SaveWithFlush)->Unit(benchmark::kMillisecond);

// The same as the window saves: the frame's share only (the saved game put
// into words and handed to the writer thread), the disk's time behind it.
void SaveWrittenBehind(benchmark::State& state) {
  Playing p(960, 640, FileStore::Writing::Behind);
  p.startGame();
  for (auto _ : state) p.game->root().saveFun();
  p.file->finishWrites();
}
BENCHMARK(SaveWrittenBehind)->Unit(benchmark::kMillisecond);

// Hit-testing one point from the picture's shapes, over a grid of points
// across it (edges, holes and empty corners among them): the largest
// picture, with the most shapes, and three small ones of long dashed or
// curved strokes, the dearest per point.
const char* const kHitPictures[] = {"shell/menu_bg", "cu/fr_wheel", "cu/fr_rim", "hud/slot_marker"};

std::string artText(const std::string& art) {
  std::ifstream in(std::string(TARNWYK_SOURCE_ASSETS) + "/art/" + art + ".svg");
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void HitTestOnePoint(benchmark::State& state) {
  const std::string art = kHitPictures[state.range(0)];
  shapes::Picture pic = shapes::Picture::parse(artText(art));
  constexpr int kGrid = 61;
  int i = 0;
  double sum = 0;
  for (auto _ : state) {
    int x = i % kGrid, y = (i / kGrid) % kGrid;
    sum += pic.coverage((x + 0.37) / kGrid, (y + 0.61) / kGrid);
    ++i;
  }
  benchmark::DoNotOptimize(sum);
  state.SetLabel(art + ", " + std::to_string(pic.shapes().size()) + " shapes");
}
BENCHMARK(HitTestOnePoint)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// The first test on a picture: its file read and its shapes made, then one point.
void HitTestFirstPoint(benchmark::State& state) {
  const std::string path = std::string(TARNWYK_SOURCE_ASSETS) + "/art/shell/menu_bg.svg";
  for (auto _ : state) {
    shapes::HitCache cache;
    benchmark::DoNotOptimize(cache.coverage(path, 0.5, 0.5));
  }
  state.SetLabel("shell/menu_bg");
}
BENCHMARK(HitTestFirstPoint)->Unit(benchmark::kMillisecond);

}  // namespace
