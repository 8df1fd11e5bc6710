/*
 * Plays a script against the game on an off-screen surface of 960 by 640. runScript takes the data
 * folder's lock, loads the layouts and builds the renderer, then gives the script to a
 * ScriptRunner, which reaches saves, pictures, screenshots and output through NativePlatform. When
 * watching is asked for, a Watcher copies that same surface to a real window after each frame and
 * holds the run to normal speed. The order of teardown matters, because the drawing objects borrow
 * the SDL renderer and surface.
 */
#include "app/driver.h"

#include <SDL.h>
#include <sys/stat.h>

#include <cstdio>
#include <iostream>
#include <memory>

#include "game/game.h"
#include "backends/sdl/file_store.h"
#include "backends/sdl/files.h"
#include "backends/sdl/sdl_renderer.h"
#include "backends/sdl/system_services.h"
#include "driver/script_runner.h"
#include "runtime/stage.h"
#include "standins/device.h"

namespace {

// A window that shows each frame of a run at the normal speed of play.
class Watcher {
 public:
  // Gives nullptr after printing the reason. What was made up to that point is released by the
  // destructor, which tests each handle.
  static std::unique_ptr<Watcher> open(SdlRenderer& renderer, SDL_Surface* surface) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      std::fprintf(stderr, "tarnwyk: no display to watch on: %s\n", SDL_GetError());
      return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    auto w = std::unique_ptr<Watcher>(new Watcher(renderer, surface));
    w->window_ = SDL_CreateWindow("tarnwyk (autoplay)", SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, 960, 640, SDL_WINDOW_RESIZABLE);
    // Each handle is made only if the one before it exists, so the single test of texture_ below
    // covers all three.
    w->renderer_ = w->window_ ? SDL_CreateRenderer(w->window_, -1, 0) : nullptr;
    w->texture_ = w->renderer_ ? SDL_CreateTexture(w->renderer_, SDL_PIXELFORMAT_RGBA32,
                                                   SDL_TEXTUREACCESS_STREAMING, 960, 640)
                               : nullptr;
    if (!w->texture_) {
      std::fprintf(stderr, "tarnwyk: cannot open the window: %s\n", SDL_GetError());
      return nullptr;
    }
    w->next_ = SDL_GetTicks64();
    return w;
  }
  ~Watcher() {
    // Released in the reverse order of making: the texture belongs to the renderer, and the
    // renderer to the window.
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
  }
  // Shows the frame; false when the window was closed.
  bool show(rt::Stage& stage) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (e.type == SDL_QUIT) return false;
    // drawer_ has to be the renderer that draws into surface_, since the window gets its picture
    // from that surface's pixels.
    stage.render(drawer_);
    SDL_UpdateTexture(texture_, nullptr, surface_->pixels, surface_->pitch);
    SDL_RenderClear(renderer_);
    // Null rectangles stretch the whole picture over the whole window, whatever size it has been
    // given.
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    // next_ is the time the frame is due, so the work of drawing comes off the wait: due at 1040
    // and done at 1030, it sleeps 10 ms.
    next_ += 1000 / rt::Stage::kFps;
    Uint64 now = SDL_GetTicks64();
    if (next_ > now)
      SDL_Delay(static_cast<Uint32>(next_ - now));
    else
      next_ = now;  // fell behind: do not rush to catch up
    return true;
  }

 private:
  Watcher(SdlRenderer& renderer, SDL_Surface* surface) : drawer_(renderer), surface_(surface) {}
  // Both are borrowed from runScript and must outlive the window.
  SdlRenderer& drawer_;
  SDL_Surface* surface_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  Uint64 next_ = 0;
};

// The headless driver's side of a run: the saved game in the data folder,
// the art rasterised by an off-screen SDL renderer, screenshots as PNG
// files, output on the standard streams.
constexpr std::size_t kMaxScriptBytes = 1u << 20;

class NativePlatform : public driver::Platform {
 public:
  NativePlatform(const DriverOptions& opt, SdlRenderer* renderer)
      : opt_(opt), renderer_(renderer) {}
  std::unique_ptr<Watcher> watcher;

  // The one place that names the save, so storedGame reads the very file that openStore writes.
  std::string storePath() const { return opt_.dataDir + "/tarnwyk.json"; }

  std::unique_ptr<rt::KeyValueStore> openStore(rt::Log* log) override {
    return std::make_unique<FileStore>(storePath(), log);
  }
  std::unique_ptr<rt::KeyValueStore> openRatingFile(rt::Log* log) override {
    return std::make_unique<FileStore>(opt_.dataDir + "/rating.json", log);
  }
  rt::Value storedGame() const override { return FileStore::readFile(storePath()); }
  rt::ArtSource* art() override { return renderer_; }
  rt::Pictures* pictures() override { return renderer_; }

  std::string screenshot(const std::string& file, rt::Stage& stage,
                         const standins::Device& device) override {
    // The stage is drawn afresh and the device after it, so what the device draws lies on top of
    // the game.
    stage.render(*renderer_);
    device.render(*renderer_);
    return renderer_->savePng(file);
  }

  std::string afterFrame(rt::Stage& stage) override {
    // A text means the run cannot go on; the result is empty when the frame was shown or no window
    // is open.
    if (watcher && !watcher->show(stage)) return "the window was closed";
    return {};
  }

  int guard(const std::function<int()>& work, std::string& fault) override {
    try {
      // The work's own status passes through unchanged. An exception becomes a text in fault and
      // status 2, the one for a script that cannot be run.
      return work();
    } catch (const std::exception& e) {
      // A fault of the driver or the game, never a reason to crash.
      fault = std::string("cannot run this line: ") + e.what();
    } catch (...) {
      // Something thrown that is not a std::exception carries no message to add.
      fault = "cannot run this line";
    }
    return 2;
  }

  // An included script: a regular file of at most a megabyte, as files:: reads any.
  std::optional<std::string> readScript(const std::string& path, std::string& why) override {
    std::string text;
    if (!files::readBounded(path, kMaxScriptBytes, text, why)) return std::nullopt;
    return text;
  }

  // std::endl flushes, so a reader on a pipe gets each line while the run is still going on.
  void out(const std::string& line) override { std::cout << line << std::endl; }
  void err(const std::string& line) override { std::fprintf(stderr, "%s\n", line.c_str()); }

 private:
  const DriverOptions& opt_;
  SdlRenderer* renderer_;
};

}  // namespace

int runScript(std::istream& script, const DriverOptions& options) {
  // One game per data folder: a second writer would damage the save.
  std::string why;
  bool busy = false;
  // Two ways to fail: a folder in use ends the run with status 2, while a lock that cannot be had
  // for another reason only brings a warning. The variable stays in scope until the function
  // returns, after the last write of the run.
  auto lock = files::DataFolderLock::take(options.dataDir, why, busy);
  if (busy) {
    std::fprintf(stderr, "tarnwyk: %s; it is left alone\n", why.c_str());
    return 2;
  }
  if (!lock) std::fprintf(stderr, "tarnwyk: %s; going on without the lock\n", why.c_str());
  rt::Layouts layouts;
  rt::Registry registry;
  if (std::string error = loadContentFrom(options.assets, layouts, registry); !error.empty()) {
    std::fprintf(stderr, "tarnwyk: %s\n", error.c_str());
    return 2;
  }
  // The same pixel format and size as the Watcher's texture, so the pixels can be copied over as
  // they are.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 960, 640, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!sdl) {
    std::fprintf(stderr, "tarnwyk: cannot make the off-screen renderer: %s\n", SDL_GetError());
    // The surface may exist even though its renderer could not be made.
    if (surface) SDL_FreeSurface(surface);
    return 2;
  }
  StderrLog log;
  int status;
  {
    // The inner block ends the platform, its window and this renderer before the SDL objects they
    // use are destroyed below.
    SdlRenderer renderer(sdl, options.assets + "/art", options.fonts, &log);
    renderer.setOutputSize(960, 640);
    NativePlatform platform(options, &renderer);
    if (options.watch) {
      platform.watcher = Watcher::open(renderer, surface);
      // Without the window the script is not run, and 3 tells this apart from the script's own
      // results. In every other case the runner sets the status.
      if (!platform.watcher) status = 3;
    }
    if (!options.watch || platform.watcher) {
      driver::ScriptRunner runner(
          layouts, registry, platform,
          {options.scriptName, options.echo, options.autoplay, options.services, options.keys});
      status = runner.run(script);
    }
  }
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(surface);
  return status;
}
