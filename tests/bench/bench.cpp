// Frame and save costs: run with `make bench`.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <memory>

#include "app/game.h"
#include "backends/sdl/file_store.h"
#include "backends/sdl/resources.h"
#include "backends/sdl/sdl_renderer.h"
#include "runtime/fakes.h"
#include "shell/ads.h"

namespace {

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

  Playing() {
    IMG_Init(IMG_INIT_PNG);
    TTF_Init();
    std::string error = loadContentFrom(TARNWYK_SOURCE_ASSETS, layouts, registry);
    if (!error.empty()) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::abort();
    }
    surface = SDL_CreateRGBSurfaceWithFormat(0, 960, 640, 32, SDL_PIXELFORMAT_RGBA32);
    sdl = SDL_CreateSoftwareRenderer(surface);
    renderer =
        std::make_unique<SdlRenderer>(sdl, std::string(TARNWYK_SOURCE_ASSETS) + "/art",
                                      findResources(TARNWYK_SOURCE_ASSETS).fonts, &fakes.log);
    renderer->setOutputSize(960, 640);
    char tmpl[] = "/tmp/tarnwyk-bench-XXXXXX";
    dir = mkdtemp(tmpl);
    file = std::make_unique<FileStore>(dir + "/tarnwyk.json", &fakes.log);
    rt::Services s = fakes.services();
    s.store = file.get();
    game = std::make_unique<Game>(layouts, registry, renderer.get(), s);
    rt::Stage& st = game->stage();
    st.advance(8000);
    auto tap = [&](const char* path) {
      rt::Point p = game->root().find(path)->bounds().centre();
      st.pointerDown(p);
      st.pointerUp(p);
    };
    tap("play_btn");
    st.advance(800);
    tap("next_btn");
    game->root().array = {1, 2, 3, 10, 21};
  }
  ~Playing() {
    game.reset();
    renderer.reset();
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
    unlink((dir + "/tarnwyk.json").c_str());
    rmdir(dir.c_str());
  }
};

void RuntimeFrame(benchmark::State& state) {
  Playing p;
  for (auto _ : state) p.game->stage().tick();
}
BENCHMARK(RuntimeFrame);

void RenderedFrame(benchmark::State& state) {
  Playing p;
  p.game->stage().render(*p.renderer);  // warm the art cache first
  for (auto _ : state) {
    p.game->stage().tick();
    p.game->stage().render(*p.renderer);
  }
}
BENCHMARK(RenderedFrame)->Unit(benchmark::kMillisecond);

void SaveWithFlush(benchmark::State& state) {
  Playing p;
  for (auto _ : state) p.game->root().saveFun();
}
BENCHMARK(SaveWithFlush)->Unit(benchmark::kMillisecond);

}  // namespace
