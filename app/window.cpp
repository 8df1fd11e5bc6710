#include "app/window.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "app/pad_input.h"
#include "app/window_shape.h"
#include "backends/sdl/canvas.h"
#include "backends/sdl/file_store.h"
#include "backends/sdl/files.h"
#include "backends/sdl/sdl_renderer.h"
#include "backends/sdl/sdl_sound.h"
#include "backends/sdl/system_services.h"
#include "game/game.h"
#include "runtime/fakes.h"
#include "shell/ads.h"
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

// The window's icon is the desktop entry's, drawn from the same SVG.
void setWindowIcon(SDL_Window* window, const std::string& assets) {
  SDL_RWops* rw = SDL_RWFromFile((assets + "/icon/tarnwyk.svg").c_str(), "rb");
  if (!rw) return;
  SDL_Surface* icon = IMG_LoadSizedSVG_RW(rw, 128, 128);
  SDL_RWclose(rw);
  if (!icon) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

// A short message in a small window of the game's own, until it is
// clicked, a key is pressed or it is closed (SDL's own message box needs a
// helper program many desktops lack).
void showMessage(const std::string& fonts, const std::vector<std::string>& lines) {
  // Drawn in plain memory: a few words need no GL.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Window* w =
      SDL_CreateWindow("tarnwyk", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 560, 170, 0);
  SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  TTF_Font* font = r ? TTF_OpenFont((fonts + "/DejaVuSans.ttf").c_str(), 20) : nullptr;
  TTF_Font* small = r ? TTF_OpenFont((fonts + "/DejaVuSans.ttf").c_str(), 15) : nullptr;
  auto line = [&](TTF_Font* f, const std::string& s, int y, SDL_Color c) {
    SDL_Surface* surf = f ? TTF_RenderUTF8_Blended_Wrapped(f, s.c_str(), c, 520) : nullptr;
    SDL_Texture* t = surf ? SDL_CreateTextureFromSurface(r, surf) : nullptr;
    if (t) {
      SDL_Rect at{(560 - surf->w) / 2, y, surf->w, surf->h};
      SDL_RenderCopy(r, t, nullptr, &at);
      SDL_DestroyTexture(t);
    }
    if (surf) SDL_FreeSurface(surf);
  };
  Uint64 until = SDL_GetTicks64() + 60000;
  for (bool open = r != nullptr; open && SDL_GetTicks64() < until;) {
    SDL_SetRenderDrawColor(r, 0xE8, 0xDC, 0xC0, 0xFF);  // paper
    SDL_RenderClear(r);
    for (size_t i = 0; i < lines.size(); ++i)
      line(font, lines[i], 36 + 30 * static_cast<int>(i), {0x2B, 0x2B, 0x2B, 0xFF});
    line(small, "Click or press a key to close.", 120, {0x5A, 0x3A, 0x22, 0xFF});
    SDL_RenderPresent(r);
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, 500))
      open = !(e.type == SDL_QUIT || e.type == SDL_KEYDOWN || e.type == SDL_MOUSEBUTTONUP ||
               (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE));
  }
  if (small) TTF_CloseFont(small);
  if (font) TTF_CloseFont(font);
  if (r) SDL_DestroyRenderer(r);
  if (w) SDL_DestroyWindow(w);
}

bool displayPresent() {
  if (std::getenv("SDL_VIDEODRIVER")) return true;
  return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

// For measuring (TARNWYK_PRESENT_LOG): one line per presented frame, with
// the wall time and a fingerprint of what it showed (0: the plain first
// frame) and how many rectangles were drawn (-1: all of it).
bool presentLogged() { return std::getenv("TARNWYK_PRESENT_LOG") != nullptr; }
void logPresent(std::uint64_t fingerprint, int rects) {
  std::fprintf(stderr, "present %lld %016llx %d\n",
               static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::system_clock::now().time_since_epoch())
                                          .count()),
               static_cast<unsigned long long>(fingerprint), rects);
}

// The splash's first picture is leaves on this ground: until it is drawn,
// the window shows the ground.
constexpr Uint8 kFirstFrameRgb[3] = {0x27, 0x3F, 0x36};

// Shows the window filled with that colour at once, through the window's
// own surface: no renderer is needed yet, so neither the probe of the GPU
// renderer nor anything else the game loads holds it up.
bool presentPlainFrame(SDL_Window* window) {
  // Through SDL's plain framebuffer: an accelerated one would make a GL
  // context first, which is what the probe costs.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Surface* s = SDL_GetWindowSurface(window);
  bool shown = s &&
               SDL_FillRect(s, nullptr,
                            SDL_MapRGB(s->format, kFirstFrameRgb[0], kFirstFrameRgb[1],
                                       kFirstFrameRgb[2])) == 0 &&
               SDL_UpdateWindowSurface(window) == 0;
#if SDL_VERSION_ATLEAST(2, 28, 0)
  // Newer SDL refuses a renderer for a window that keeps a surface.
  SDL_DestroyWindowSurface(window);
#endif
  return shown;
}

// SDL's start looks for the desktop's message bus and opens the X input
// method, which reads the compose table of the locale: on a display without
// a session bus the first means starting a helper program to look for one,
// the second parsing thousands of lines, together most of SDL's start here
// (about 14 of 21 ms). The game reads no typed text and uses no bus, so
// where the session names neither, SDL starts without them; the variables
// are taken back after, so what the game opens later (a browser) gets the
// session's own.
class QuickVideoStart {
 public:
  QuickVideoStart() {
    for (Var& v : vars_) v.set = !std::getenv(v.name) && setenv(v.name, v.value, 0) == 0;
  }
  ~QuickVideoStart() {
    for (Var& v : vars_)
      if (v.set) unsetenv(v.name);
  }
  QuickVideoStart(const QuickVideoStart&) = delete;
  QuickVideoStart& operator=(const QuickVideoStart&) = delete;

 private:
  struct Var {
    const char* name;
    const char* value;
    bool set;
  } vars_[2] = {{"DBUS_SESSION_BUS_ADDRESS", "disabled:", false},
                {"XCOMPOSEFILE", "/dev/null", false}};
};

// The game in its window: one step() takes the events that have come,
// lets the simulated clock catch up with the real one and presents the
// frame when it changed. The SDL loop calls it until the window closes.
class WindowGame {
 public:
  WindowGame(const WindowOptions& options, SDL_Window* window, SDL_Renderer* sdl,
             const rt::Layouts& layouts, rt::Log& log, const std::string& dataDir,
             WindowSettings& settings)
      : options_(options),
        window_(window),
        sdl_(sdl),
        layouts_(layouts),
        log_(log),
        settings_(settings),
        settingsPath_(dataDir + "/settings.json"),
        renderer_(sdl, options.assets + "/art", options.fonts, &log),
        store_(dataDir + "/tarnwyk.json", &log, rt::kMaxStoreBytes, FileStore::Writing::Behind),
        sound_(&log),
        browser_(&log),
        ratingFile_(dataDir + "/rating.json", &log),
        device_(&browser_, &ratingFile_, &log,
                [] { return static_cast<long>(std::time(nullptr) / 86400); }),
        canvas_(sdl, renderer_, SDL_GetWindowPixelFormat(window)) {
    renderer_.setTextureFormat(SDL_GetWindowPixelFormat(window));
    renderer_.setLoadsOnWorker(true);
    device_.setAll(options.services);
    network_.poll();
    arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    hand_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    freq_ = SDL_GetPerformanceFrequency();
    tickLen_ = freq_ / rt::Stage::kFps;
    nextTick_ = SDL_GetPerformanceCounter();
    presentLog_ = presentLogged();
    // Each frame's pictures are recorded before they are drawn: what is
    // missing is started on the worker threads there.
    canvas_.onSeen([this](const std::string& art, const rt::Affine& world, double w, double h) {
      renderer_.want(art, world, w, h);
    });
  }

  void start(const rt::Registry& registry) {
    rt::Services services;
    services.sound = &sound_, services.store = &store_, services.app = &notices_;
    services.network = &network_, services.browser = &browser_, services.ads = &device_.ads;
    services.video = &device_.video, services.rating = &device_.rating, services.log = &log_;
    services.pictures = &renderer_;
    game_ = std::make_unique<Game>(layouts_, registry, &renderer_, services,
                                   [this](rt::Stage& s) { device_.attach(s, &network_); });
    // The start of the window is the launch request, on the first frame.
    stage().after(0, [this] { notices_.launched(); });
    // The cursor of keyboard and controller play taps as the mouse does.
    game_->root().cursor.route([this](rt::PointerType type, rt::Point p) {
      if (type == rt::PointerType::Down)
        down(p);
      else if (type == rt::PointerType::Up)
        up(p);
      else
        stage().pointerMove(p);
    });
    game_->root().cursor.overlay({[this] { return device_.buttons(); },
                                  [this](std::optional<rt::Rect> b) { device_.setFocus(b); }});
  }

  ~WindowGame() {
    game_.reset();
    SDL_FreeCursor(arrow_);
    SDL_FreeCursor(hand_);
    if (!settings_.fullscreen) SDL_GetWindowSize(window_, &settings_.width, &settings_.height);
    if (!writeWindowSettings(settingsPath_, settings_))
      log_.line("cannot write the window settings to " + settingsPath_);
  }

  // One pass of the loop; false once the window is to close.
  bool step() {
    if (!running_ || notices_.quitAsked()) return false;
    // Sleep until the next display frame or the next event, whichever
    // first; on a still screen, until the next timer is due.
    Uint64 now = SDL_GetPerformanceCounter();
    // Rounded up: a wait cut short of the boundary would wake to find
    // nothing due and go round again, polling, until it passed.
    int waitMs =
        now >= nextTick_ ? 0 : static_cast<int>(((nextTick_ - now) * 1000 + freq_ - 1) / freq_);
    // Frames are ticked on their boundaries only: a timer due sooner waits
    // for the next one.
    if (idle_) {
      double due = stage().msToNextTimer();
      waitMs = std::max(waitMs, static_cast<int>(due < 0 ? 1000 : std::min(1000.0, due)));
    }
    // A stick held over: wake for its next repeat.
    if (pads_.stickHeld()) waitMs = std::min(waitMs, 40);
    SDL_Event e;
    // Until the first frame is up, input waits: the pointer resting over
    // the new window would be hit-tested against pictures not yet made.
    if (presented_ && SDL_WaitEventTimeout(&e, waitMs)) {
      // The frames slept through happened before this input; what the
      // input starts is drawn on the next frame.
      if (idle_) catchUp(), idle_ = false;
      do handle(e);
      while (running_ && SDL_PollEvent(&e));
    }
    pads_.tick(SDL_GetTicks(), game_->root().cursor.held());
    if (!catchUp()) return true;
    // A new screen gives back what the player cannot come back to before
    // its pictures are made.
    enterScreen();
    SDL_Cursor* cursor = pointerSeen_ && overHand(stage().pointer()) ? hand_ : arrow_;
    // Setting it talks to the display even when it is the same one.
    if (cursor != cursorShown_) SDL_SetCursor(cursor), cursorShown_ = cursor;
    present();
    // Nothing moves, or nothing of the stage is seen (an overlay hides it
    // all), and no art is still being made: only a timer or input can
    // change what shows. Judged by the frame just shown: judged before it,
    // the frame that closed the house ad still had the ad over the stage,
    // and the snow stood still for a second.
    idle_ = (!stage().animating() || canvas_.stageHidden()) && !renderer_.catchingUp();
    // While an overlay hides the stage nothing beneath it is made: the
    // stage's pictures and the neighbours' wait until it shows again.
    stage().setUnseen(canvas_.stageHidden());
    // After this screen is drawn: its own pictures go first.
    if (!canvas_.stageHidden()) prefetchNext();
    sound_.rest(SDL_GetTicks64());
    return true;
  }

 private:
  rt::Stage& stage() { return game_->stage(); }

  // Ticks the frames that are due by now; false when none was. Catches up
  // at most a few frames after a stall rather than racing; after an idle
  // spell, every frame slept through (each costs next to nothing, and so
  // the clocks and whatever moves unseen keep time).
  bool catchUp() {
    Uint64 now = SDL_GetPerformanceCounter();
    if (now < nextTick_) return false;
    int ticks = 0, most = idle_ ? 30 * 60 : 4;
    bool lookAtNetwork = false;
    while (now >= nextTick_ && ticks < most) {
      // The network is looked at a few times a second (once for a run of
      // frames); the interfaces are read only after the system said
      // something changed.
      lookAtNetwork |= stage().frameCount() % 8 == 0;
      stage().tick();
      nextTick_ += tickLen_;
      ++ticks;
    }
    if (now >= nextTick_) nextTick_ = now + tickLen_;
    if (lookAtNetwork) network_.check();
    return true;
  }

  // The hand over what takes a tap. Asked only once the pointer has come
  // into the window: before, there is nothing under it to test (and testing
  // rasterises the picture there).
  bool overHand(rt::Point p) {
    if (!device_.takes(p)) return stage().handCursorAt(p);
    std::string path = device_.pathAt(p);
    return path.find('/') != std::string::npos || path == "@banner";
  }

  void handle(const SDL_Event& e) {
    if (pads_.handle(e, SDL_GetTicks())) return;
    if (e.type == SDL_MOUSEMOTION || e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_FINGERDOWN)
      pointerSeen_ = true;
    switch (e.type) {
      case SDL_QUIT:
        // Closing is leaving: the game saves as it would going to the background.
        notices_.setActive(false);
        running_ = false;
        break;
      // The system may end the process from here on without a word: the
      // save made on leaving goes to the disk before this returns.
      case SDL_APP_WILLENTERBACKGROUND:
      case SDL_APP_TERMINATING:
        notices_.setActive(false);
        store_.finishWrites();
        break;
      // The kept frame's pixels went with the renderer's targets.
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        canvas_.lost();
        break;
      case SDL_WINDOWEVENT:
        // Whatever was on screen may be gone: draw the next frame anew.
        mustDraw_ = true;
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
            e.window.event == SDL_WINDOWEVENT_MINIMIZED)
          notices_.setActive(false);
        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                 e.window.event == SDL_WINDOWEVENT_RESTORED)
          notices_.setActive(true);
        break;
      case SDL_KEYDOWN: {
        SDL_Keycode sym = e.key.keysym.sym;
        // A held arrow walks on; the repeats are not key presses (no save).
        if (e.key.repeat) {
          if (const char* arrow = cursorKey(sym); arrow && isArrow(sym)) moveCursor(arrow);
          break;
        }
        if (sym == SDLK_F11 || (sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)))
          toggleFullscreen();
        else if (sym == SDLK_ESCAPE || sym == SDLK_AC_BACK)
          notices_.key("back");
        else if (const char* name = cursorKey(sym))
          notices_.key(name);
        else
          notices_.key(SDL_GetKeyName(sym));
        break;
      }
      case SDL_KEYUP:
        // Enter and Space are a finger: down with the key, up with it.
        if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER ||
            e.key.keysym.sym == SDLK_SPACE)
          game_->root().cursor.release();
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
          stage().pointerMove(toStage(e.motion.x, e.motion.y));
        break;
      // One touch point: the first finger down is the pointer.
      case SDL_FINGERDOWN:
        if (!fingerDown_) {
          fingerDown_ = true;
          finger_ = e.tfinger.fingerId;
          down(fingerToStage(e.tfinger));
        }
        break;
      case SDL_FINGERMOTION:
        if (fingerDown_ && e.tfinger.fingerId == finger_)
          stage().pointerMove(fingerToStage(e.tfinger));
        break;
      case SDL_FINGERUP:
        if (fingerDown_ && e.tfinger.fingerId == finger_) {
          fingerDown_ = false;
          up(fingerToStage(e.tfinger));
        }
        break;
    }
  }

  static bool isArrow(SDL_Keycode k) {
    return k == SDLK_UP || k == SDLK_DOWN || k == SDLK_LEFT || k == SDLK_RIGHT;
  }
  // The keys of keyboard play, by the names the game's cursor takes.
  static const char* cursorKey(SDL_Keycode k) {
    switch (k) {
      case SDLK_UP:
        return "up";
      case SDLK_DOWN:
        return "down";
      case SDLK_LEFT:
        return "left";
      case SDLK_RIGHT:
        return "right";
      case SDLK_RETURN:
      case SDLK_KP_ENTER:
        return "enter";
      case SDLK_SPACE:
        return "space";
      case SDLK_BACKSPACE:
        return "backspace";
      default:
        return nullptr;
    }
  }
  void moveCursor(const std::string& dir) { game_->root().cursor.key(dir); }

  // The stand-ins' overlays lie above the game and see every event first.
  void down(rt::Point p) {
    if (!device_.pointerDown(p)) stage().pointerDown(p);
  }
  void up(rt::Point p) {
    if (!device_.pointerUp(p)) stage().pointerUp(p);
  }

  // Window units for the pointer; touch comes as 0..1 of the window.
  rt::Point toStage(double px, double py) {
    int w = 1, h = 1;
    SDL_GetWindowSize(window_, &w, &h);
    return windowToStage(fitStage(w, h, options_.letterbox), px, py);
  }
  rt::Point fingerToStage(const SDL_TouchFingerEvent& f) {
    int w = 1, h = 1;
    SDL_GetWindowSize(window_, &w, &h);
    return toStage(f.x * w, f.y * h);
  }

  // The size remembered is the windowed one: taken on the way into full
  // screen, or at the end.
  void toggleFullscreen() {
    if (!settings_.fullscreen) SDL_GetWindowSize(window_, &settings_.width, &settings_.height);
    settings_.fullscreen = !settings_.fullscreen;
    SDL_SetWindowFullscreen(window_, settings_.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    mustDraw_ = true;
  }

  // On each new screen, before its pictures are made: the pictures of the
  // screen left are given back at once when the player cannot step back to
  // it from here (the splash, the menu, the intro), with those made ahead
  // for it; this screen's and those of the screens next to it are held.
  void enterScreen() {
    int f = stage().root()->currentFrame();
    if (f == screen_) return;
    std::vector<int> next = game_->root().screensNextTo(f);
    std::vector<std::string> leftBehind;
    if (screen_ > 0 && std::find(next.begin(), next.end(), screen_) == next.end())
      for (int left : screenAndNext_) append(leftBehind, artsOnEntry(layouts_, "Ads", left));
    nextArts_.clear();
    // Popups and notices the layout hides are neither held nor made ahead.
    for (int n : next) append(nextArts_, artsOnEntry(layouts_, "Ads", n, true));
    renderer_.screenShown(artsOnEntry(layouts_, "Ads", f, true), nextArts_, leftBehind);
    screen_ = f;
    screenAndNext_ = next;
    screenAndNext_.push_back(f);
    prefetchDue_ = true;
  }
  static void append(std::vector<std::string>& to, const std::vector<std::string>& arts) {
    to.insert(to.end(), arts.begin(), arts.end());
  }

  // Once a new screen is drawn, with all its pictures (those it loads too),
  // the worker rasterises the art of the screens next to it while this one
  // is looked at, so that walking on does not wait; as much as the texture
  // budget has room for beside what the screen shows.
  void prefetchNext() {
    if (!prefetchDue_ || renderer_.catchingUp()) return;
    renderer_.prefetch(nextArts_);
    prefetchDue_ = false;
  }

  // Draws and presents what changed since the frame on screen, if anything.
  void present() {
    int pw = 960, ph = 640;
    SDL_GetRendererOutputSize(sdl_, &pw, &ph);
    rt::Rect fit = fitStage(pw, ph, options_.letterbox);
    SDL_Rect viewport{static_cast<int>(std::lround(fit.x)), static_cast<int>(std::lround(fit.y)),
                      static_cast<int>(std::lround(fit.w)), static_cast<int>(std::lround(fit.h))};
    canvas_.start(viewport).record([this](rt::Renderer& r) { stage().render(r); },
                                   [this](rt::Renderer& r) { device_.render(r); });
    bool shown = canvas_.finish(mustDraw_);
    mustDraw_ = false;
    if (shown) presented_ = true;
    // For measuring: one line per presented frame, with what it showed.
    if (shown && presentLog_) logPresent(canvas_.fingerprint(), canvas_.rectsDrawn());
  }

  const WindowOptions& options_;
  SDL_Window* window_;
  SDL_Renderer* sdl_;
  const rt::Layouts& layouts_;
  rt::Log& log_;
  WindowSettings& settings_;
  std::string settingsPath_;
  SdlRenderer renderer_;
  FileStore store_;
  SdlSound sound_;
  WindowNotices notices_;
  SystemNetwork network_;
  SystemBrowser browser_;
  FileStore ratingFile_;
  standins::Device device_;
  std::unique_ptr<Game> game_;
  Canvas canvas_;

  SDL_Cursor* arrow_ = nullptr;
  SDL_Cursor* hand_ = nullptr;
  SDL_Cursor* cursorShown_ = nullptr;
  SDL_FingerID finger_ = 0;
  bool fingerDown_ = false;
  Uint64 freq_ = 1, tickLen_ = 1, nextTick_ = 0;
  bool running_ = true;
  bool mustDraw_ = true;
  int screen_ = -1;                    // the root frame on show
  std::vector<int> screenAndNext_;     // it and the frames next to it
  std::vector<std::string> nextArts_;  // the arts of those next to it
  bool prefetchDue_ = false;
  bool presentLog_ = false;
  bool pointerSeen_ = false;
  bool presented_ = false;  // the first frame is up
  bool idle_ = false;       // nothing moves: sleep until a timer is due or input comes

  PadInput pads_{{[this](const std::string& b) { notices_.key(b); },
                  [this] { game_->root().cursor.release(); },
                  [this](const std::string& dir) { moveCursor(dir); }}};
};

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
  // The desktop matches the window to tarnwyk.desktop by this class
  // (StartupWMClass there); a class the user set is left alone.
  SDL_SetHint(SDL_HINT_APP_NAME, "tarnwyk");
  setenv("SDL_VIDEO_X11_WMCLASS", "tarnwyk", 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", "tarnwyk", 0);
  bool started;
  {
    QuickVideoStart quick;
    started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) == 0;
  }
  if (!started) {
    std::fprintf(stderr, "tarnwyk: no display to open a window on: %s\n", SDL_GetError());
    return 3;
  }
  std::string dataDir = options.dataDir;
  if (dataDir.empty()) {
    char* pref = SDL_GetPrefPath("tarnwyk", "tarnwyk");
    dataDir = pref ? pref : ".";
    SDL_free(pref);
  }
  // One game per data folder: a second writer would damage the save.
  std::string why;
  bool busy = false;
  auto lock = files::DataFolderLock::take(dataDir, why, busy);
  if (busy) {
    std::fprintf(stderr, "tarnwyk: %s; it is left alone\n", why.c_str());
    showMessage(options.fonts, {"The game is already running.", "Close the other copy first."});
    SDL_Quit();
    return 2;
  }
  if (!lock) std::fprintf(stderr, "tarnwyk: %s; going on without the lock\n", why.c_str());
  StderrLog settingsLog;
  WindowSettings settings = readWindowSettings(dataDir + "/settings.json", &settingsLog);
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
  if (settings.fullscreen) SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
  if (!settings.fullscreen) settings.width = openW, settings.height = openH;
  // The first frame, before anything that can wait.
  if (presentPlainFrame(window) && presentLogged()) logPresent(0, -1);
  setWindowIcon(window, options.assets);
  // Controllers are welcome, not needed: plugged in now or later, each
  // arrives as a device-added event.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    std::fprintf(stderr, "tarnwyk: no game controller support: %s\n", SDL_GetError());
  bool probed = !settings.softwareRenderer;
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
  if (probed) {
    // Trying the GPU renderer may have made the window anew, without the
    // first frame: show it again.
    SDL_SetRenderDrawColor(sdl, kFirstFrameRgb[0], kFirstFrameRgb[1], kFirstFrameRgb[2], 0xFF);
    SDL_RenderClear(sdl);
    SDL_RenderPresent(sdl);
  }

  int status = 0;
  {
    StderrLog log;
    rt::Layouts layouts;
    rt::Registry registry;
    if (std::string error = loadContentFrom(options.assets, layouts, registry); !error.empty()) {
      std::fprintf(stderr, "tarnwyk: %s\n", error.c_str());
      status = 2;
    } else {
      WindowGame run(options, window, sdl, layouts, log, dataDir, settings);
      run.start(registry);
      while (run.step()) {
      }
    }
  }
  SDL_DestroyRenderer(sdl);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return status;
}
