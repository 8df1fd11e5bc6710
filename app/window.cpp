#include "app/window.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/frame_hash.h"
#include "app/game.h"
#include "app/window_shape.h"
#include "backends/sdl/file_store.h"
#include "backends/sdl/sdl_renderer.h"
#include "backends/sdl/sdl_sound.h"
#include "backends/sdl/system_services.h"
#include "runtime/fakes.h"

namespace {

class StderrLog : public rt::Log {
 public:
  void line(const std::string& text) override { std::fprintf(stderr, "log: %s\n", text.c_str()); }
};

// Application notices raised from SDL window and key events.
class WindowNotices : public rt::AppNotices {
 public:
  void onActivate(std::function<void()> h) override { activate_.push_back(std::move(h)); }
  void onDeactivate(std::function<void()> h) override { deactivate_.push_back(std::move(h)); }
  void onKeyDown(std::function<void(const rt::KeyEvent&)> h) override {
    keys_.push_back(std::move(h));
  }
  void keepAwake(bool on) override { on ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver(); }
  std::string cpuArchitecture() const override {
#if defined(__aarch64__) || defined(__arm__)
    return "ARM";
#else
    return "x86";
#endif
  }
  void quit() override { quit_ = true; }

  // Focus comes and goes in pairs; only real changes are raised.
  void setActive(bool active) {
    if (active == active_) return;
    active_ = active;
    auto hs = active ? activate_ : deactivate_;
    for (auto& h : hs) h();
  }
  void key(const std::string& name) {
    auto hs = keys_;
    for (auto& h : hs) h(rt::KeyEvent{name});
  }
  bool quitAsked() const { return quit_; }

 private:
  std::vector<std::function<void()>> activate_, deactivate_;
  std::vector<std::function<void(const rt::KeyEvent&)>> keys_;
  bool active_ = true;
  bool quit_ = false;
};

// Is this an OpenGL renderer whose GL is rasterised in software?
bool softwareGl(SDL_Renderer* r) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(r, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned);
  auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = get ? get(0x1F01 /* GL_RENDERER */) : nullptr;
  if (!name) return false;
  std::string s(reinterpret_cast<const char*>(name));
  return s.find("llvmpipe") != std::string::npos || s.find("softpipe") != std::string::npos ||
         s.find("Software") != std::string::npos;
}

bool displayPresent() {
  if (std::getenv("SDL_VIDEODRIVER")) return true;
  return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

}  // namespace

int runWindow(const WindowOptions& options) {
  if (!displayPresent()) {
    std::fprintf(stderr,
                 "tarnwyk: no display to open a window on (DISPLAY is not set); "
                 "try: tarnwyk --headless --script FILE\n");
    return 3;
  }
  // One finger must never give two taps: no touch-to-mouse or mouse-to-touch.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "tarnwyk: no display to open a window on: %s\n", SDL_GetError());
    return 3;
  }
  std::string dataDir = options.dataDir;
  if (dataDir.empty()) {
    char* pref = SDL_GetPrefPath("tarnwyk", "tarnwyk");
    dataDir = pref ? pref : ".";
    SDL_free(pref);
  }
  const std::string settingsPath = dataDir + "/settings.json";
  WindowSettings settings = readWindowSettings(settingsPath);
  SDL_Rect usable{0, 0, 0, 0};
  SDL_GetDisplayUsableBounds(0, &usable);
  int openW = 960, openH = 640;
  openingSize(usable.w, usable.h, settings, openW, openH);
  SDL_Window* window =
      SDL_CreateWindow("tarnwyk", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, openW, openH,
                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    std::fprintf(stderr, "tarnwyk: no display to open a window on: %s\n", SDL_GetError());
    SDL_Quit();
    return 3;
  }
  // Full screen after the window exists: this works with or without a
  // window manager to honour a flag.
  if (window && settings.fullscreen) SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
  if (!settings.fullscreen) settings.width = openW, settings.height = openH;
  SDL_Renderer* sdl =
      settings.softwareRenderer
          ? nullptr
          : SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (settings.softwareRenderer) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (sdl && softwareGl(sdl)) {
    settings.softwareRenderer = true;
    // GL drawn on the processor (a virtual display, no GPU driver) costs more
    // than SDL's own software renderer, which copies our pictures directly.
    SDL_DestroyRenderer(sdl);
    sdl = nullptr;
    // Nor may the window's own surface be shown through that GL.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  if (!sdl) sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!sdl) {
    std::fprintf(stderr, "tarnwyk: cannot draw into the window: %s\n", SDL_GetError());
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 3;
  }

  StderrLog log;
  {
    rt::Layouts layouts;
    rt::Registry registry;
    try {
      loadContent(options.assets, layouts, registry);
    } catch (const rt::LayoutError& e) {
      std::fprintf(stderr, "tarnwyk: %s\n", e.what());
      return 2;
    }
    SdlRenderer renderer(sdl, options.assets + "/art", "/usr/share/fonts/truetype/dejavu", &log);
    renderer.setTextureFormat(SDL_GetWindowPixelFormat(window));
    renderer.setLoadsOnWorker(true);
    FileStore store(dataDir + "/tarnwyk.json", &log);
    SdlSound sound(&log);
    WindowNotices notices;
    SystemNetwork network;
    SystemBrowser browser(&log);
    LocalAds ads(&log);
    LoggedRating rating(&log);
    Game game(
        layouts, registry, &renderer,
        rt::Services{&sound, &store, &notices, &network, &browser, &ads, &rating, &log, &renderer});
    rt::Stage& stage = game.stage();

    // The start-up screen's pictures: the worker takes them from the top
    // while the first frame rasterises from the bottom, meeting halfway.
    {
      std::vector<std::string> first = artsOnEntry(layouts, "Ads", 1);
      renderer.prefetch({first.rbegin(), first.rend()});
    }
    SDL_Cursor* arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    SDL_Cursor* hand = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    SDL_FingerID finger = 0;
    bool fingerDown = false;
    const Uint64 freq = SDL_GetPerformanceFrequency();
    const Uint64 tickLen = freq / rt::Stage::kFps;
    Uint64 nextTick = SDL_GetPerformanceCounter();
    bool running = true;
    FrameHash fingerprint;
    std::uint64_t shown = 0;
    bool mustDraw = true;
    // On each new screen, the worker rasterises the art of the screens next
    // to it while this one is looked at, so that walking on does not wait.
    int prefetchedFor = -1;
    auto prefetchNeighbours = [&] {
      int f = stage.root()->currentFrame();
      if (f == prefetchedFor) return;
      prefetchedFor = f;
      for (int other : {f - 1, f + 1})
        if (other > 1 && other <= stage.root()->totalFrames())
          renderer.prefetch(artsOnEntry(layouts, "Ads", other));
    };
    const bool presentLog = std::getenv("TARNWYK_PRESENT_LOG") != nullptr;
    bool idle = false;  // nothing moves: sleep until a timer is due or input comes

    // Window units for the pointer; touch comes as 0..1 of the window.
    auto toStage = [&](double px, double py) {
      int w = 1, h = 1;
      SDL_GetWindowSize(window, &w, &h);
      return windowToStage(fitStage(w, h, options.letterbox), px, py);
    };
    auto fingerToStage = [&](const SDL_TouchFingerEvent& f) {
      int w = 1, h = 1;
      SDL_GetWindowSize(window, &w, &h);
      return toStage(f.x * w, f.y * h);
    };
    // The size remembered is the windowed one: taken on the way into full
    // screen, or at the end.
    auto toggleFullscreen = [&] {
      if (!settings.fullscreen) SDL_GetWindowSize(window, &settings.width, &settings.height);
      settings.fullscreen = !settings.fullscreen;
      SDL_SetWindowFullscreen(window, settings.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
      mustDraw = true;
    };

    while (running && !notices.quitAsked()) {
      // Sleep until the next display frame or the next event, whichever
      // first; on a still screen, until the next timer is due.
      Uint64 now = SDL_GetPerformanceCounter();
      int waitMs = now >= nextTick ? 0 : static_cast<int>((nextTick - now) * 1000 / freq);
      if (idle) {
        double due = stage.msToNextTimer();
        waitMs = static_cast<int>(due < 0 ? 1000 : std::min(1000.0, due));
      }
      SDL_Event e;
      if (SDL_WaitEventTimeout(&e, waitMs)) {
        do {
          switch (e.type) {
            case SDL_QUIT:
              // Closing is leaving: the game saves as it would going to the background.
              notices.setActive(false);
              running = false;
              break;
            case SDL_WINDOWEVENT:
              // Whatever was on screen may be gone: draw the next frame anew.
              mustDraw = true;
              if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                  e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                notices.setActive(false);
              else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                       e.window.event == SDL_WINDOWEVENT_RESTORED)
                notices.setActive(true);
              break;
            case SDL_KEYDOWN:
              if (e.key.repeat) break;
              if (e.key.keysym.sym == SDLK_F11 ||
                  (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)))
                toggleFullscreen();
              else if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)
                notices.key("back");
              else
                notices.key(SDL_GetKeyName(e.key.keysym.sym));
              break;
            case SDL_MOUSEBUTTONDOWN:
              if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                stage.pointerDown(toStage(e.button.x, e.button.y));
              break;
            case SDL_MOUSEBUTTONUP:
              if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                stage.pointerUp(toStage(e.button.x, e.button.y));
              break;
            case SDL_MOUSEMOTION:
              if (e.motion.which != SDL_TOUCH_MOUSEID)
                stage.pointerMove(toStage(e.motion.x, e.motion.y));
              break;
            // One touch point: the first finger down is the pointer.
            case SDL_FINGERDOWN:
              if (!fingerDown) {
                fingerDown = true;
                finger = e.tfinger.fingerId;
                stage.pointerDown(fingerToStage(e.tfinger));
              }
              break;
            case SDL_FINGERMOTION:
              if (fingerDown && e.tfinger.fingerId == finger)
                stage.pointerMove(fingerToStage(e.tfinger));
              break;
            case SDL_FINGERUP:
              if (fingerDown && e.tfinger.fingerId == finger) {
                fingerDown = false;
                stage.pointerUp(fingerToStage(e.tfinger));
              }
              break;
          }
        } while (running && SDL_PollEvent(&e));
      }
      now = SDL_GetPerformanceCounter();
      if (now < nextTick) continue;
      // Catch up at most a few frames after a stall rather than racing; after
      // a still spell, every frame slept through (they change nothing but
      // the clock, and cost next to nothing).
      int ticks = 0, most = idle ? 30 * 60 : 4;
      while (now >= nextTick && ticks < most) {
        stage.tick();
        nextTick += tickLen;
        ++ticks;
      }
      if (now >= nextTick) nextTick = now + tickLen;
      idle = !stage.animating();
      prefetchNeighbours();
      SDL_SetCursor(stage.handCursorAt(stage.pointer()) ? hand : arrow);
      stage.render(fingerprint);
      if (!mustDraw && fingerprint.value() == shown) continue;
      int pw = 960, ph = 640;
      SDL_GetRendererOutputSize(sdl, &pw, &ph);
      rt::Rect fit = fitStage(pw, ph, options.letterbox);
      renderer.setViewport(
          static_cast<int>(std::lround(fit.x)), static_cast<int>(std::lround(fit.y)),
          static_cast<int>(std::lround(fit.w)), static_cast<int>(std::lround(fit.h)));
      stage.render(renderer);
      SDL_RenderPresent(sdl);
      shown = fingerprint.value();
      // For measuring: one line per presented frame, with what it showed.
      if (presentLog)
        std::fprintf(stderr, "present %lld %016llx\n",
                     static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                std::chrono::system_clock::now().time_since_epoch())
                                                .count()),
                     static_cast<unsigned long long>(shown));
      // Art still being redone at a new size: draw again on the next frame.
      mustDraw = renderer.catchingUp();
      if (mustDraw) idle = false;
    }
    SDL_FreeCursor(arrow);
    SDL_FreeCursor(hand);
    if (!settings.fullscreen) SDL_GetWindowSize(window, &settings.width, &settings.height);
    if (!writeWindowSettings(settingsPath, settings))
      log.line("cannot write the window settings to " + settingsPath);
  }
  SDL_DestroyRenderer(sdl);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
