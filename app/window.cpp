#include "app/window.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "app/frame_hash.h"
#include "app/game.h"
#include "backends/sdl/file_store.h"
#include "backends/sdl/sdl_renderer.h"
#include "backends/sdl/sdl_sound.h"
#include "backends/sdl/system_services.h"
#include "runtime/fakes.h"
#include "standins/device.h"

namespace {

// Application notices raised from SDL window and key events.
class WindowNotices : public rt::AppNotices {
 public:
  void onActivate(std::function<void()> h) override { activate_.push_back(std::move(h)); }
  void onDeactivate(std::function<void()> h) override { deactivate_.push_back(std::move(h)); }
  void onKeyDown(std::function<void(const rt::KeyEvent&)> h) override {
    keys_.push_back(std::move(h));
  }
  void onInvoke(std::function<void()> h) override { invoke_.push_back(std::move(h)); }
  void launched() {
    auto hs = invoke_;
    for (auto& h : hs) h();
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
  std::vector<std::function<void()>> activate_, deactivate_, invoke_;
  std::vector<std::function<void(const rt::KeyEvent&)>> keys_;
  bool active_ = true;
  bool quit_ = false;
};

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
  SDL_Window* window = SDL_CreateWindow("tarnwyk", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        960, 640, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    std::fprintf(stderr, "tarnwyk: no display to open a window on: %s\n", SDL_GetError());
    SDL_Quit();
    return 3;
  }
  SDL_Renderer* sdl =
      SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!sdl) sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!sdl) {
    std::fprintf(stderr, "tarnwyk: cannot draw into the window: %s\n", SDL_GetError());
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 3;
  }

  StderrLog log;
  std::string dataDir = options.dataDir;
  if (dataDir.empty()) {
    char* pref = SDL_GetPrefPath("tarnwyk", "tarnwyk");
    dataDir = pref ? pref : ".";
    SDL_free(pref);
  }
  {
    rt::Layouts layouts;
    rt::Registry registry;
    if (std::string error = loadContentFrom(options.assets, layouts, registry); !error.empty()) {
      std::fprintf(stderr, "tarnwyk: %s\n", error.c_str());
      return 2;
    }
    SdlRenderer renderer(sdl, options.assets + "/art", options.fonts, &log);
    FileStore store(dataDir + "/tarnwyk.json", &log);
    SdlSound sound(&log);
    WindowNotices notices;
    SystemNetwork network;
    SystemBrowser browser(&log);
    FileStore ratingFile(dataDir + "/rating.json", &log);
    standins::Device device(&browser, &ratingFile, &log,
                            [] { return static_cast<long>(std::time(nullptr) / 86400); });
    device.setAll(options.services);
    network.poll();
    rt::Services services;
    services.sound = &sound, services.store = &store, services.app = &notices;
    services.network = &network, services.browser = &browser, services.ads = &device.ads;
    services.video = &device.video, services.rating = &device.rating, services.log = &log;
    services.pictures = &renderer;
    Game game(layouts, registry, &renderer, services,
              [&](rt::Stage& s) { device.attach(s, &network); });
    rt::Stage& stage = game.stage();
    // The start of the window is the launch request, on the first frame.
    stage.after(0, [&notices] { notices.launched(); });
    // The stand-ins' overlays lie above the game and see every event first.
    auto down = [&](rt::Point p) {
      if (!device.pointerDown(p)) stage.pointerDown(p);
    };
    auto up = [&](rt::Point p) {
      if (!device.pointerUp(p)) stage.pointerUp(p);
    };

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

    auto toStage = [&](double px, double py) {
      int w = 1, h = 1;
      SDL_GetWindowSize(window, &w, &h);
      return rt::Point{px * rt::Stage::kWidth / w, py * rt::Stage::kHeight / h};
    };

    while (running && !notices.quitAsked()) {
      // Sleep until the next display frame or the next event, whichever first.
      Uint64 now = SDL_GetPerformanceCounter();
      int waitMs = now >= nextTick ? 0 : static_cast<int>((nextTick - now) * 1000 / freq);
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
              if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)
                notices.key("back");
              else
                notices.key(SDL_GetKeyName(e.key.keysym.sym));
              break;
            case SDL_MOUSEBUTTONDOWN:
              if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                down(toStage(e.button.x, e.button.y));
              break;
            case SDL_MOUSEBUTTONUP:
              if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                up(toStage(e.button.x, e.button.y));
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
                down({e.tfinger.x * rt::Stage::kWidth, e.tfinger.y * rt::Stage::kHeight});
              }
              break;
            case SDL_FINGERMOTION:
              if (fingerDown && e.tfinger.fingerId == finger)
                stage.pointerMove(
                    {e.tfinger.x * rt::Stage::kWidth, e.tfinger.y * rt::Stage::kHeight});
              break;
            case SDL_FINGERUP:
              if (fingerDown && e.tfinger.fingerId == finger) {
                fingerDown = false;
                up({e.tfinger.x * rt::Stage::kWidth, e.tfinger.y * rt::Stage::kHeight});
              }
              break;
          }
        } while (running && SDL_PollEvent(&e));
      }
      now = SDL_GetPerformanceCounter();
      if (now < nextTick) continue;
      // Catch up at most a few frames after a stall rather than racing.
      int ticks = 0;
      while (now >= nextTick && ticks < 4) {
        // The network is read a few times a second.
        if (stage.frameCount() % 8 == 0) network.poll();
        stage.tick();
        nextTick += tickLen;
        ++ticks;
      }
      if (now >= nextTick) nextTick = now + tickLen;
      bool overHand = device.takes(stage.pointer())
                          ? device.pathAt(stage.pointer()).find('/') != std::string::npos ||
                                device.pathAt(stage.pointer()) == "@banner"
                          : stage.handCursorAt(stage.pointer());
      SDL_SetCursor(overHand ? hand : arrow);
      stage.render(fingerprint);
      device.render(fingerprint);
      if (!mustDraw && fingerprint.value() == shown) continue;
      int pw = 960, ph = 640;
      SDL_GetRendererOutputSize(sdl, &pw, &ph);
      renderer.setOutputSize(pw, ph);
      stage.render(renderer);
      device.render(renderer);
      SDL_RenderPresent(sdl);
      shown = fingerprint.value();
      mustDraw = false;
    }
    SDL_FreeCursor(arrow);
    SDL_FreeCursor(hand);
  }
  SDL_DestroyRenderer(sdl);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
