#include "app/driver.h"

#include <SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include "app/game.h"
#include "backends/sdl/file_store.h"
#include "backends/sdl/sdl_renderer.h"
#include "backends/sdl/system_services.h"
#include "effects/snow_effect.h"
#include "runtime/fakes.h"
#include "runtime/json_limits.h"
#include "shell/ads.h"
#include "standins/device.h"
#include "state/my_var.h"
#include "world/area_clip.h"

namespace {

// A script line that cannot be run (exit 2) or an expectation that failed (exit 1).
struct ScriptError {
  int code;
  std::string message;
};

// Every number a script gives is bounded, so no line can run for ever:
// a wait of at most a simulated day, at most a little more than a day of
// display frames for `frames` and the steps of `moveto`.
constexpr double kMaxWaitMs = 24 * 3600 * 1000.0;
// Also the outer bound for ids and piece counts, so that they fit an int when passed on.
constexpr long kMaxFrames = 3000000;
constexpr double kMaxCoordinate = 1e6;

// The most words a command's line may have; a longer line is a mistake.
// Commands whose last argument is the rest of the line are not listed.
const std::map<std::string, size_t> kMostWords = {
    {"tap", 2},      {"tapxy", 3},   {"press", 2},  {"release", 1}, {"moveto", 4},
    {"select", 2},   {"wait", 2},    {"frames", 2}, {"key", 2},     {"deactivate", 1},
    {"activate", 1}, {"restart", 1}, {"give", 3},   {"dump", 1}};
// The counts include `expect` itself: `expect frame PATH N` is four words.
const std::map<std::string, size_t> kMostExpectWords = {
    {"frame", 4}, {"visible", 4}, {"exists", 4}, {"live", 4}, {"music", 3}, {"store-size", 3}};

// Everything a headless process has; `restart` makes a new one.

// Sound on the simulated clock that also notes every effect started (the
// music is not an effect) for `expect sounds`, across restarts.
class NotedSound : public rt::FakeSound {
 public:
  // The clock is asked for the time rather than copied, because it belongs to a game that is built
  // after this object.
  NotedSound(std::function<double()> clock, std::vector<std::string>* effects)
      : FakeSound(std::move(clock)), effects_(effects) {}
  void play(const std::string& name, int loops) override {
    FakeSound::play(name, loops);
    // The looping music is checked with `expect music` instead.
    if (name != "bgSound") effects_->push_back(name);
  }

 private:
  // Not owned: it points to Host::effects, so the list outlasts this object when `restart` makes a
  // new one.
  std::vector<std::string>* effects_;
};

// Everything a headless device has. The device itself (its stand-in
// services and their settings, its network, the browser's record, the
// rating prompt's file) lasts across `restart`; the game process on it is
// made when a line first needs it, so `service` lines before any time
// passes set up the device the game is built on.
struct Host {
  DriverOptions opt;
  rt::Layouts layouts;
  rt::Registry registry;
  StderrLog log;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<SdlRenderer> renderer;
  std::unique_ptr<FileStore> store;
  std::unique_ptr<NotedSound> sound;
  std::unique_ptr<rt::FakeApp> app;
  std::unique_ptr<rt::FakeNetwork> network;
  // Carries the network's state from one process to the next, since boot makes a new FakeNetwork
  // each time.
  bool networkUp = true;
  std::vector<std::string> effects;
  rt::FakeBrowser browser;
  std::unique_ptr<FileStore> ratingFile;
  std::unique_ptr<standins::Device> device;
  std::unique_ptr<Game> game;
  // Called after every frame while a window watches the run (autoplay).
  std::function<void()> watch;

  std::string storePath() const { return opt.dataDir + "/tarnwyk.json"; }

  // The rating file is made first because the device keeps using it through a bare pointer.
  void makeDevice() {
    ratingFile = std::make_unique<FileStore>(opt.dataDir + "/rating.json", &log);
    // No calendar in a scripted run: every launch is on day 0.
    device =
        std::make_unique<standins::Device>(&browser, ratingFile.get(), &log, [] { return 0L; });
    device->setAll(opt.services);
  }

  // The process ends without any notice; the next line starts a new one.
  void end() {
    // The state is saved while the network object still exists. The game goes before the device is
    // detached, so the device stays attached for as long as the game lives. With nothing running
    // yet this does no harm, which lets boot call it every time.
    if (network) networkUp = network->up;
    game.reset();
    if (device) device->detach();
  }

  // The process is built on demand; after end() the next call here makes the new one.
  Game& running() {
    if (!game) boot();
    return *game;
  }

  void boot() {
    // The old game must go first: it holds bare pointers to the sound, store, app and network
    // replaced below.
    end();
    store = std::make_unique<FileStore>(storePath(), &log);
    // `game` is still null while the Game constructor runs, so the clock answers 0 until it has
    // been assigned.
    sound =
        std::make_unique<NotedSound>([this] { return game ? game->stage().now() : 0.0; }, &effects);
    app = std::make_unique<rt::FakeApp>();
    network = std::make_unique<rt::FakeNetwork>();
    network->up = networkUp;
    rt::Services s;
    s.sound = sound.get(), s.store = store.get(), s.app = app.get(), s.network = network.get();
    s.browser = &browser, s.ads = &device->ads, s.video = &device->video;
    s.rating = &device->rating, s.log = &log, s.pictures = renderer.get();
    game = std::make_unique<Game>(layouts, registry, renderer.get(), s, [this](rt::Stage& stage) {
      device->attach(stage, network.get());
    });
    // Starting the process is a launch request; it reaches the game on its
    // first frame, so a game built anew before any time passed counts once.
    rt::FakeApp* launchedApp = app.get();
    // The bare pointer stays good because end() drops the game before boot replaces the app.
    game->stage().after(0, [launchedApp] { launchedApp->raiseInvoke(); });
  }
  ~Host() {
    // The order matters: the game uses the device and the renderer, SdlRenderer draws through the
    // SDL renderer, and that one draws into the surface. Each user goes before what it uses.
    game.reset();
    device.reset();
    renderer.reset();
    if (sdl) SDL_DestroyRenderer(sdl);
    if (surface) SDL_FreeSurface(surface);
  }
};

// Splits on any white space, so a carriage return at the end of a line does not stick to the last
// word.
std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// The rest of a line after `skip` words, as written.
std::string restAfter(const std::string& line, int skip) {
  // Steps over `skip` words and then keeps inner spacing as it stands. With skip 3, `set flag NAME
  // "a  b"` gives `"a  b"` with both spaces; a line with no more words gives an empty text.
  // Trailing blanks and a carriage return are cut.
  size_t pos = 0;
  for (int i = 0; i < skip; ++i) {
    pos = line.find_first_not_of(" \t", pos);
    pos = line.find_first_of(" \t", pos);
    if (pos == std::string::npos) return {};
  }
  pos = line.find_first_not_of(" \t", pos);
  if (pos == std::string::npos) return {};
  size_t end = line.find_last_not_of(" \t\r");
  return line.substr(pos, end - pos + 1);
}

// JSON, or a bare word as a text.
rt::Value parseValue(const std::string& text) {
  // `3` becomes a number, `true` a boolean, and `adv`, which is not JSON, the text "adv". Text
  // with blanks must be quoted: `"a b"` is read, while `a b` is refused.
  bool tooDeep = false;
  rt::Value v = rt::parseJson(text, rt::kMaxJsonDepth, &tooDeep);
  if (!v.is_discarded()) return v;
  // Tested before the bare-word case; otherwise a deeply nested value without blanks would pass as
  // plain text.
  if (tooDeep)
    throw ScriptError{
        2, "the value nests deeper than " + std::to_string(rt::kMaxJsonDepth) + " levels"};
  if (text.find_first_of(" \t") == std::string::npos) return text;
  throw ScriptError{2, "cannot read the value " + text};
}

bool sameValue(const rt::Value& a, const rt::Value& b) {
  // Numbers are compared by value with a small tolerance, so 3 equals 3.0 and rounding in a
  // computed field does not fail a check.
  if (a.is_number() && b.is_number()) return std::fabs(a.get<double>() - b.get<double>()) < 1e-9;
  return a == b;
}

bool parseBool(const std::string& w) {
  if (w == "true") return true;
  if (w == "false") return false;
  throw ScriptError{2, "expected true or false, got " + w};
}

// A finite number (stod would also take "inf" and "nan").
double parseNumber(const std::string& w) {
  try {
    // stod stops at the first character it cannot use, so `3px` would pass as 3 without the length
    // check. Its exceptions for no number or too large a one fall through to the same message.
    size_t used = 0;
    double v = std::stod(w, &used);
    if (used == w.size() && std::isfinite(v)) return v;
  } catch (...) {
  }
  throw ScriptError{2, "expected a number, got " + w};
}

double parseNumber(const std::string& w, double lo, double hi, const std::string& what) {
  double v = parseNumber(w);
  if (v < lo || v > hi) {
    std::ostringstream range;
    // The default of 6 digits would print the limit 86400000 as 8.64e+07.
    range.precision(15);
    range << lo << " to " << hi;
    throw ScriptError{2, what + " must be from " + range.str() + ", got " + w};
  }
  return v;
}

// A whole number in [lo, hi].
long parseWhole(const std::string& w, long lo, long hi, const std::string& what) {
  // The range is checked before the cast, so the conversion to long cannot overflow.
  double v = parseNumber(w, static_cast<double>(lo), static_cast<double>(hi), what);
  if (std::floor(v) != v) throw ScriptError{2, what + " must be a whole number, got " + w};
  return static_cast<long>(v);
}

// Runs one script line at a time. It keeps no game pointer of its own, because a `restart`
// replaces the game between lines.
class Runner {
 public:
  explicit Runner(Host& h) : h_(h) {}

  void run(const std::vector<std::string>& w, const std::string& line) {
    // The caller must pass at least one word; runScript skips blank lines.
    const std::string& cmd = w[0];
    auto need = [&](size_t n) {
      if (w.size() < n) throw ScriptError{2, cmd + ": missing arguments"};
    };
    auto most = kMostWords.find(cmd);
    if (most != kMostWords.end() && w.size() > most->second)
      throw ScriptError{2, cmd + ": too many arguments"};
    // `service` and `restart` come before the call to game() below, so neither of them starts a
    // process.
    if (cmd == "service") {
      need(3);
      std::optional<standins::Mode> mode = standins::modeNamed(w[2]);
      if (!mode) throw ScriptError{2, "service: fills, fails or unsupported, not " + w[2]};
      if (!h_.device->set(w[1], *mode))
        throw ScriptError{2, "service: ads, video or rating, not " + w[1]};
      // Before any time has passed the game is built anew on the new device:
      // its set-ups ask at construction what the device supports.
      if (h_.game && stage().frameCount() == 0) h_.end();
      return;
    }
    if (cmd == "restart") {
      h_.end();
      return;
    }
    // Makes sure a process exists. The branches below use h_.app, h_.network and h_.sound
    // directly, and those are null until boot has run.
    game();
    if (cmd == "tap") {
      need(2);
      // The target is found once, before the press, so the release lands on the same point even if
      // the press moves or removes the clip. No frame passes between the two.
      rt::Point p = target(w[1]);
      down(p);
      up(p);
    } else if (cmd == "tapxy") {
      need(3);
      rt::Point p{parseNumber(w[1], -kMaxCoordinate, kMaxCoordinate, "tapxy: X"),
                  parseNumber(w[2], -kMaxCoordinate, kMaxCoordinate, "tapxy: Y")};
      down(p);
      up(p);
    } else if (cmd == "press") {
      need(2);
      down(target(w[1]));
    } else if (cmd == "release") {
      // Lifts at the pointer's present place, so `press`, `moveto`, `release` makes a drag.
      up(stage().pointer());
    } else if (cmd == "moveto") {
      need(2);
      rt::Point to;
      size_t stepsAt = 2;
      // Two leading numbers are coordinates, anything else is a path: `moveto 100 200 10` takes
      // ten steps to a point, while `moveto a/b 10` takes ten steps to the centre of a clip.
      if (w.size() >= 3 && isNumber(w[1]) && isNumber(w[2])) {
        to = {parseNumber(w[1], -kMaxCoordinate, kMaxCoordinate, "moveto: X"),
              parseNumber(w[2], -kMaxCoordinate, kMaxCoordinate, "moveto: Y")};
        stepsAt = 3;
      } else {
        to = w[1][0] == '@' ? overlayCentre(w[1]) : centre(clip(w[1]), w[1]);
      }
      // The limit depends on the form: at most 3 words with a path and 4 with coordinates, which
      // the table of word counts cannot express.
      if (w.size() > stepsAt + 1) throw ScriptError{2, "moveto: too many arguments"};
      long steps = w.size() > stepsAt ? parseWhole(w[stepsAt], 1, kMaxFrames, "moveto: STEPS") : 1;
      rt::Point from = stage().pointer();
      for (long i = 1; i <= steps; ++i) {
        // Starting at 1 leaves out the starting point and makes the last step end on the target:
        // from x 0 to 100 in 4 steps the pointer visits 25, 50, 75 and 100. A frame runs after
        // each move, so the game's frame code sees the whole path.
        double t = double(i) / steps;
        stage().pointerMove({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        tick();
      }
    } else if (cmd == "select") {
      need(2);
      long id = parseWhole(w[1], 1, Ads::kTotalItems, "select: ID");
      // The id is written out again from the number, so `07` also finds the icon `md7`.
      select(static_cast<int>(id), std::to_string(id));
    } else if (cmd == "wait") {
      need(2);
      advance(parseNumber(w[1], 0, kMaxWaitMs, "wait: MS"));
    } else if (cmd == "frames") {
      need(2);
      for (long i = 0, n = parseWhole(w[1], 0, kMaxFrames, "frames: N"); i < n; ++i) tick();
    } else if (cmd == "key") {
      need(2);
      // `escape` is accepted as another name for the device's back key; other names go through
      // unchanged.
      h_.app->raiseKey(w[1] == "escape" ? "back" : w[1]);
    } else if (cmd == "deactivate") {
      h_.app->raiseDeactivate();
    } else if (cmd == "activate") {
      h_.app->raiseActivate();
    } else if (cmd == "network") {
      need(2);
      if (w[1] != "on" && w[1] != "off") throw ScriptError{2, "network: on or off"};
      h_.network->set(w[1] == "on");
    } else if (h_.opt.autoplay && (cmd == "set" || cmd == "give")) {
      // This branch stands ahead of `set` and `give`, so an autoplay script cannot reach either of
      // them.
      throw ScriptError{2, cmd + ": the autoplay plays by taps and drags only"};
    } else if (cmd == "set") {
      need(4);
      if (w[1] == "snow") return setSnow(w);
      if (w[1] != "flag")
        throw ScriptError{2, "set: only 'set flag NAME VALUE' or 'set snow PATH'"};
      // Checked apart from the assignment, so a misspelt name and a value the flag cannot hold
      // give different messages.
      if (!MyVar::known(w[2])) throw ScriptError{2, "set flag: no flag named " + w[2]};
      if (!MyVar::set(w[2], parseValue(restAfter(line, 3))))
        throw ScriptError{2, "set flag: " + w[2] + " cannot hold " + restAfter(line, 3)};
    } else if (cmd == "give") {
      need(2);
      // Parsed with wide bounds first; the checks below then give messages that fit an item id or
      // a count.
      long id = parseWhole(w[1], -kMaxFrames, kMaxFrames, "give: ID");
      long pieces = w.size() > 2 ? parseWhole(w[2], -kMaxFrames, kMaxFrames, "give: N") : 1;
      if (id < 1 || id > Ads::kTotalItems) throw ScriptError{2, "give: no item " + w[1]};
      if (pieces < 1) throw ScriptError{2, "give: N must be at least 1"};
      // giveItem is tried only where the bar exists, so a script must reach a screen with the bar
      // first.
      if (game().root().find("pannals/content") == nullptr)
        throw ScriptError{2, "give: the inventory bar is not on this screen"};
      if (!game().root().giveItem(static_cast<int>(id), static_cast<int>(pieces)))
        throw ScriptError{2,
                          "give: item " + w[1] +
                              " cannot enter the bar (held already, or not that many pieces left)"};
      // A pick-up lying in the scene shown now goes, as if it had been taken.
      if (auto* area = dynamic_cast<AreaClip*>(game().root().find("area/dor")))
        area->hideTakenLoose();
    } else if (cmd == "expect") {
      need(2);
      expect(w, line);
    } else if (cmd == "screenshot") {
      need(2);
      // An autoplay run ignores screenshots but still demands the argument.
      if (!h_.opt.autoplay) screenshot(restAfter(line, 1));
    } else if (cmd == "dump") {
      std::cout << rt::dumpSafe(dump()) << std::endl;
    } else {
      throw ScriptError{2, "unknown command '" + cmd + "'"};
    }
  }

 private:
  Game& game() { return h_.running(); }
  rt::Stage& stage() { return game().stage(); }

  // Every pointer event goes to the stand-ins' overlays first, as on a
  // device where they lie above the game.
  void down(rt::Point p) {
    // An event that an overlay takes never reaches the game's stage.
    if (!h_.device->pointerDown(p)) stage().pointerDown(p);
  }
  void up(rt::Point p) {
    if (!h_.device->pointerUp(p)) stage().pointerUp(p);
  }

  // Where a tap on PATH lands, with a warning when something else takes it.
  rt::Point target(const std::string& path) {
    if (path[0] == '@') {
      // Overlay paths start with `@` and are answered by the device; they are not clips in the
      // game's tree.
      rt::Point p = overlayCentre(path);
      std::string hit = h_.device->pathAt(p);
      // A part inside the wanted overlay counts as a hit: for `@rating`, a path beginning with
      // `@rating/` gives no warning. The rfind at position 0 is a test for that prefix.
      if (hit != path && hit.rfind(path + "/", 0) != 0)
        std::fprintf(stderr, "%s: line %d: warning: tap %s at (%.0f, %.0f) reaches %s\n",
                     h_.opt.scriptName.c_str(), lineNo, path.c_str(), p.x, p.y,
                     hit.empty() ? "nothing" : hit.c_str());
      return p;
    }
    rt::Clip* c = clip(path);
    rt::Point p = centre(c, path);
    // Only a warning: the tap still goes out and lands on whatever lies on top.
    warnIfOther(p, c, path);
    return p;
  }

  // Two cases are kept apart: a name the device does not know is a mistake in the script and
  // throws, while a known overlay that is not showing gives an empty result.
  std::optional<rt::Rect> overlay(const std::string& path) {
    game();
    bool known = false;
    std::optional<rt::Rect> r = h_.device->find(path, &known);
    if (!known) throw ScriptError{2, "no overlay at path " + path};
    return r;
  }

  rt::Point overlayCentre(const std::string& path) {
    std::optional<rt::Rect> r = overlay(path);
    if (!r) throw ScriptError{2, path + " is not on screen"};
    return r->centre();
  }

  // Time passes one display frame at a time, so a watching window can show
  // each one.
  void tick() {
    // The watcher is called after the stage has moved on, so it draws the frame just finished.
    stage().tick();
    if (h_.watch) h_.watch();
  }
  void advance(double ms) {
    // Whole frames run until the end time is reached, so a wait may overshoot by part of a frame,
    // and `wait 0` runs none. The small margin absorbs rounding: if the frames add up to
    // 999.9999999, `wait 1000` does not play one more.
    double until = stage().now() + ms - 1e-6;
    while (stage().now() < until) tick();
  }

  static bool isNumber(const std::string& w) {
    // The whole word must be used up. strtod also accepts `inf`, which parseNumber then refuses
    // with a proper message.
    char* end = nullptr;
    std::strtod(w.c_str(), &end);
    return !w.empty() && end && *end == 0;
  }

  rt::Clip* clip(const std::string& path) {
    rt::Clip* c = game().root().find(path);
    if (!c) throw ScriptError{2, "no clip at path " + path};
    return c;
  }

  // Where a finger would tap what the clip draws: the centre of its part on
  // the screen (or of all of it when none is on the screen).
  static std::optional<rt::Point> tapPoint(rt::Clip* c) {
    // For a clip reaching from x -50 to 100 the visible part is 0 to 100, so the tap goes to x 50
    // and not to 25, the centre of the whole clip.
    rt::Rect b = c->bounds();
    if (b.empty()) return std::nullopt;
    rt::Rect onScreen = b.intersected({0, 0, rt::Stage::kWidth, rt::Stage::kHeight});
    return onScreen.empty() ? b.centre() : onScreen.centre();
  }

  rt::Point centre(rt::Clip* c, const std::string& path) {
    std::optional<rt::Point> p = tapPoint(c);
    if (!p) throw ScriptError{2, path + " draws nothing to tap"};
    return *p;
  }

  // A clip counts as within itself, and a null clip, such as a hit test that found nothing, is
  // within nothing.
  static bool within(rt::Clip* c, rt::Clip* ancestor) {
    for (; c; c = c->parent())
      if (c == ancestor) return true;
    return false;
  }

  void warnIfOther(rt::Point p, rt::Clip* wanted, const std::string& path) {
    // Overlays are asked first, in the same order in which down() and up() offer them the event.
    if (std::string over = h_.device->pathAt(p); !over.empty()) {
      std::fprintf(stderr, "%s: line %d: warning: tap %s at (%.0f, %.0f) reaches %s\n",
                   h_.opt.scriptName.c_str(), lineNo, path.c_str(), p.x, p.y, over.c_str());
      return;
    }
    rt::Clip* hit = stage().hitTest(p);
    if (within(hit, wanted)) return;
    std::fprintf(stderr, "%s: line %d: warning: tap %s at (%.0f, %.0f) reaches %s\n",
                 h_.opt.scriptName.c_str(), lineNo, path.c_str(), p.x, p.y,
                 hit ? ("'" + hit->path() + "'").c_str() : "nothing");
  }

  // Taps the item's icon, scrolling the bar with its arrows until it shows.
  void select(int id, const std::string& word) {
    Ads& root = game().root();
    auto it = std::find(root.array.begin(), root.array.end(), id);
    if (it == root.array.end()) throw ScriptError{2, "select: item " + word + " is not in the bar"};
    // The bar shows four items to a page: the item at index 6 is on page 6 / 4 = 1, counting from
    // 0.
    int page = static_cast<int>(it - root.array.begin()) / 4;
    rt::Clip* content = clip("pannals/content");
    // At most ten presses, so a bar that does not move cannot keep the script here for ever.
    for (int guard = 0; guard < 10; ++guard) {
      // Each page is 390 units high and the content moves up as the bar advances: y = -780 means
      // page 2. Rounding copes with a position slightly off.
      int shown = static_cast<int>(std::lround(-content->y / 390.0));
      if (shown == page) break;
      rt::Clip* arrow = clip(shown < page ? "pannals/Up_Arr" : "pannals/Down_Arr");
      rt::Point p = centre(arrow, arrow->path());
      down(p);
      up(p);
      // Lets time pass after each press, so that the bar can move before its position is read
      // again.
      advance(520);
    }
    rt::Clip* icon = clip("pannals/content/md" + word);
    rt::Point p = centre(icon, icon->path());
    // If the page was not reached, the icon may be covered or out of view; this warns before the
    // tap goes out.
    warnIfOther(p, icon, icon->path());
    down(p);
    up(p);
  }

  // Tells whether a tap would really work: the clip is alive and draws something, no overlay takes
  // the point, and the topmost clip there is this one or lies inside it.
  bool live(rt::Clip* c) {
    std::optional<rt::Point> p = c->alive() ? tapPoint(c) : std::nullopt;
    if (!p || h_.device->takes(*p)) return false;
    rt::Clip* hit = stage().hitTest(*p);
    if (!within(hit, c)) return false;
    bool handler = false, hand = false;
    // The climb goes from the clip that was hit up to the root, and the handler and the hand
    // cursor may sit on different clips. A button with its handler on the parent and the cursor on
    // the child is live.
    for (rt::Clip* k = hit; k; k = k->parent()) {
      handler =
          handler || k->hasHandler(rt::PointerType::Down) || k->hasHandler(rt::PointerType::Click);
      hand = hand || k->handCursor;
    }
    return handler && hand;
  }

  // A visible clip inside a hidden parent is not shown, so every ancestor is tested.
  static bool shown(rt::Clip* c) {
    for (; c; c = c->parent())
      if (!c->visible) return false;
    return true;
  }

  void fail(const std::string& what, const std::string& got) {
    // Code 1 marks an expectation that did not hold; a line that cannot be run uses 2.
    throw ScriptError{1, "expected " + what + ", got " + got};
  }

  void expect(const std::vector<std::string>& w, const std::string& line) {
    const std::string& kind = w[1];
    auto need = [&](size_t n) {
      if (w.size() < n) throw ScriptError{2, "expect " + kind + ": missing arguments"};
    };
    // Kinds whose last argument is a value or a list are not in the table and have no upper limit
    // here.
    auto most = kMostExpectWords.find(kind);
    if (most != kMostExpectWords.end() && w.size() > most->second)
      throw ScriptError{2, "expect " + kind + ": too many arguments"};
    if (kind == "sounds") {
      std::vector<std::string> want(w.begin() + 2, w.end()), got = h_.effects;
      // Cleared even when the check fails, so each `expect sounds` covers the effects since the
      // one before it. Without names it asserts that none were played.
      h_.effects.clear();
      auto list = [](const std::vector<std::string>& v) {
        std::string out = "[";
        for (size_t i = 0; i < v.size(); ++i) out += (i ? " " : "") + v[i];
        return out + "]";
      };
      if (want != got) fail("sounds " + list(want), list(got));
      return;
    }
    if (kind == "pages") {
      need(3);
      double want = parseNumber(w[2]);
      size_t got = h_.browser.opened.size();
      // The count is compared as a number, so a fraction such as 1.5 never matches.
      if (std::fabs(double(got) - want) > 1e-9) fail("pages " + w[2], std::to_string(got));
      return;
    }
    if (kind == "page") {
      need(3);
      std::string want = restAfter(line, 2);
      rt::Value parsed = parseValue(want);
      // A quoted address loses its quotes here; one that is not JSON is compared as written.
      // Before any page has been opened the answer is `none`.
      if (parsed.is_string()) want = parsed.get<std::string>();
      std::string got = h_.browser.opened.empty() ? "none" : h_.browser.opened.back();
      if (want != got) fail("page " + want, got);
      return;
    }
    // Overlays are settled here because root.find below looks only among clips. For them `visible`
    // and `exists` mean the same.
    if ((kind == "visible" || kind == "exists" || kind == "live") && w.size() >= 4 &&
        w[2][0] == '@') {
      bool want = parseBool(w[3]);
      bool got = overlay(w[2]).has_value();
      // Showing is not enough for `live`: the overlay must also be what the device finds at its
      // own centre.
      if (got && kind == "live") got = h_.device->pathAt(overlay(w[2])->centre()) == w[2];
      if (got != want) fail(w[2] + " " + kind + " " + w[3], got ? "true" : "false");
      return;
    }
    Ads& root = game().root();
    if (kind == "label") {
      need(3);
      rt::Value want = parseValue(restAfter(line, 2));
      // A frame without a label gives an empty text; the failure message then names the frame
      // number instead.
      std::string label = root.currentLabel();
      if (!want.is_string() || want.get<std::string>() != label)
        fail("label " + restAfter(line, 2),
             label.empty() ? "frame " + std::to_string(root.currentFrame()) : label);
    } else if (kind == "frame") {
      need(4);
      long want = parseWhole(w[3], 0, kMaxFrames, "expect frame: N");
      int got = clip(w[2])->currentFrame();
      if (got != want) fail(w[2] + " on frame " + w[3], "frame " + std::to_string(got));
    } else if (kind == "flag") {
      need(4);
      if (!MyVar::known(w[2])) throw ScriptError{2, "expect flag: no flag named " + w[2]};
      rt::Value want = parseValue(restAfter(line, 3)), got = MyVar::get(w[2]);
      if (!sameValue(want, got)) fail(w[2] + " = " + rt::dumpSafe(want), rt::dumpSafe(got));
    } else if (kind == "field") {
      need(4);
      std::optional<rt::Value> value = root.field(w[2]);
      if (!value) throw ScriptError{2, "expect field: no root field named " + w[2]};
      rt::Value want = parseValue(restAfter(line, 3)), got = *value;
      if (!sameValue(want, got)) fail(w[2] + " = " + rt::dumpSafe(want), rt::dumpSafe(got));
    } else if (kind == "inventory") {
      // The order counts as well as the contents, and `expect inventory` without ids asserts an
      // empty bar.
      rt::Value want = rt::Value::array();
      for (size_t i = 2; i < w.size(); ++i)
        want.push_back(parseWhole(w[i], -kMaxFrames, kMaxFrames, "expect inventory: ID"));
      rt::Value got = root.array;
      if (want != got) fail("inventory " + rt::dumpSafe(want), rt::dumpSafe(got));
    } else if (kind == "visible" || kind == "exists" || kind == "live") {
      need(4);
      bool want = parseBool(w[3]);
      // find is used here instead of clip(), which throws on a missing path, so that `exists PATH
      // false` can pass.
      rt::Clip* c = root.find(w[2]);
      bool got;
      if (kind == "exists")
        got = c != nullptr;
      else if (!c)
        throw ScriptError{2, "no clip at path " + w[2]};
      else
        got = kind == "visible" ? shown(c) : live(c);
      if (got != want) fail(w[2] + " " + kind + " " + w[3], got ? "true" : "false");
    } else if (kind == "text") {
      need(4);
      rt::Value want = parseValue(restAfter(line, 3));
      std::string got = clip(w[2])->text();
      // A text field holding digits is written without quotes: `480` is read as a number and
      // turned back into "480" for the comparison.
      if (!want.is_string()) want = rt::dumpSafe(want);
      if (want.get<std::string>() != got)
        fail(w[2] + " showing " + rt::dumpSafe(want), rt::dumpSafe(rt::Value(got)));
    } else if (kind == "music") {
      need(3);
      if (w[2] != "playing" && w[2] != "stopped")
        throw ScriptError{2, "expect music playing|stopped"};
      bool playing = h_.sound->isPlaying("bgSound");
      if (playing != (w[2] == "playing")) fail("music " + w[2], playing ? "playing" : "stopped");
    } else if (kind == "store-size") {
      need(3);
      // Reads the file and not the game's memory, so it checks what has really been saved. A
      // missing or empty store counts as size 0.
      rt::Value disk = FileStore::readFile(h_.storePath());
      size_t size = disk.is_object() && !disk.empty() ? rt::dumpSafeSize(disk) : 0;
      double want = parseNumber(w[2]);
      if (std::fabs(double(size) - want) > 1e-9) fail("store size " + w[2], std::to_string(size));
    } else if (kind == "store") {
      need(4);
      rt::Value disk = FileStore::readFile(h_.storePath());
      // A missing key gives null, so `expect store KEY null` passes when nothing is stored under
      // it.
      rt::Value got = disk.is_object() && disk.contains(w[2]) ? disk[w[2]] : rt::Value();
      rt::Value want = parseValue(restAfter(line, 3));
      if (!sameValue(want, got))
        fail("store " + w[2] + " = " + rt::dumpSafe(want), rt::dumpSafe(got));
    } else if (kind == "snow") {
      need(5);
      expectSnow(w[2], w[3], restAfter(line, 4));
    } else {
      throw ScriptError{2, "unknown expectation '" + kind + "'"};
    }
  }

  void screenshot(const std::string& file) {
    if (file.empty()) throw ScriptError{2, "screenshot: missing FILE"};
    if (!h_.renderer) throw ScriptError{2, "screenshot: no renderer"};
    // The game is drawn first and the overlays over it, as pointer events also reach them in front
    // of the game.
    stage().render(*h_.renderer);
    h_.device->render(*h_.renderer);
    // Make the folder the shot goes into, as a player's tool would.
    size_t slash = file.find_last_of('/');
    if (slash != std::string::npos) {
      std::string dir = file.substr(0, slash);
      // Makes each folder in turn: for `out/a/b.png` first `out`, then `out/a`. The empty part
      // before a leading slash is skipped. mkdir's result is ignored because the folder may exist
      // already; a real failure shows up in savePng.
      for (size_t i = 0; i <= dir.size(); ++i)
        if (i == dir.size() || dir[i] == '/') {
          std::string part = dir.substr(0, i);
          if (!part.empty()) ::mkdir(part.c_str(), 0755);
        }
    }
    if (!h_.renderer->savePng(file)) throw ScriptError{2, "screenshot: cannot write " + file};
  }

  rt::Value dump() {
    Ads& root = game().root();
    rt::Value fields = rt::Value::object();
    // Each name must be one that root.field knows, because the result is dereferenced without a
    // test.
    for (const char* f : {"score", "timerunss", "min", "sec", "timeCnt", "once", "gametimeStart",
                          "timedeactive", "gametimePause", "bg_mut", "ef_mut", "mutStart", "ans",
                          "smartVis1", "smartVis2", "hasWifi"})
      fields[f] = *root.field(f);
    return rt::Value{
        {"label", root.currentLabel()},
        {"frame", root.currentFrame()},
        {"zoomed", MyVar::get("TopCount")},
        {"inventory", root.array},
        {"input", root.inputEnabled},
        {"barScroll", root.find("pannals/content") ? root.find("pannals/content")->y : 0.0},
        {"flags", MyVar::changed()},
        {"fields", fields},
        {"pages", h_.browser.opened.size()},
        {"page", h_.browser.opened.empty() ? rt::Value() : rt::Value(h_.browser.opened.back())},
        {"overlays", overlays()},
        {"snow", allSnow(&root)}};
  }

  rt::Value overlays() {
    rt::Value out = rt::Value::array();
    for (const char* path : {"@banner", "@interstitial", "@video", "@rating"})
      if (h_.device->find(path)) out.push_back(path);
    // The size is listed next to `@banner`, since the path alone does not tell the adaptive banner
    // from the standard one.
    if (auto size = h_.device->ads.banner())
      out.push_back(*size == rt::BannerSize::Adaptive ? "banner:adaptive" : "banner:standard");
    return out;
  }

  // --- the snow effect -------------------------------------------------------

  effects::SnowEffect& snowAt(const std::string& path) {
    auto* snow = dynamic_cast<effects::SnowEffect*>(clip(path));
    if (!snow) throw ScriptError{2, "no snow effect at path " + path};
    return *snow;
  }

  static rt::Value snowState(const effects::SnowEffect& s) {
    rt::Value flakes = rt::Value::array();
    // Before the effect is built the list stays empty, because its layers are not read then.
    for (int d = 0; d < effects::SnowEffect::kLayers && s.built(); ++d)
      flakes.push_back(s.layer(d).size());
    int at = s.currentEntry();
    rt::Value url;
    // An index outside the entries leaves `url` null.
    if (at >= 0 && at < static_cast<int>(s.entries().size())) {
      auto u = s.entries()[at].get("url");
      if (u) url = *u;
    }
    return rt::Value{{"built", s.built()},
                     {"flakes", flakes},
                     {"wind", s.wind()},
                     {"gravity", s.gravity()},
                     {"width", s.usedWidth()},
                     {"height", s.usedHeight()},
                     {"entries", s.entries().size()},
                     {"entry", at},
                     {"url", url},
                     {"nextEntryIn", s.framesToNextEntry()},
                     {"backgroundAlpha", s.backgroundAlpha()}};
  }

  // Every snow effect on screen, by path.
  static rt::Value allSnow(rt::Clip* c, rt::Value out = rt::Value::object()) {
    if (auto* s = dynamic_cast<effects::SnowEffect*>(c)) out[c->path()] = snowState(*s);
    // The collected object is moved into each call and handed back, so the walk fills one object
    // and does not copy it for every child.
    for (int i = 0; i < c->numChildren(); ++i) out = allSnow(c->childAt(i), std::move(out));
    return out;
  }

  // expect snow PATH KEY VALUE; "flakes" with one number means every layer.
  void expectSnow(const std::string& path, const std::string& key, const std::string& text) {
    rt::Value state = snowState(snowAt(path));
    if (!state.contains(key)) throw ScriptError{2, "expect snow: no state named " + key};
    rt::Value want = parseValue(text), got = state[key];
    // `flakes` is a list with one count per layer, so a single 5 is widened to 32 fives. The 32
    // must equal SnowEffect::kLayers, or the two lists can never match.
    if (key == "flakes" && want.is_number()) want = rt::Value(std::vector<rt::Value>(32, want));
    // Single numbers get a wider tolerance here than in sameValue, 1e-6 against 1e-9.
    bool same = want.is_number() && got.is_number()
                    ? std::fabs(want.get<double>() - got.get<double>()) < 1e-6
                    : sameValue(want, got);
    if (!same) fail("snow " + key + " = " + rt::dumpSafe(want), rt::dumpSafe(got));
  }

  // set snow PATH wind|gravity|width|height VALUE
  void setSnow(const std::vector<std::string>& w) {
    // Checked again because the caller asks for only four words, enough for `set flag`.
    if (w.size() < 5) throw ScriptError{2, "set snow: PATH, property and value"};
    effects::SnowEffect& s = snowAt(w[2]);
    double v = parseNumber(w[4]);
    if (w[3] == "wind")
      s.setWind(v);
    else if (w[3] == "gravity")
      s.setGravity(v);
    else if (w[3] == "width")
      s.setWidth(v);
    else if (w[3] == "height")
      s.setHeight(v);
    else
      throw ScriptError{2, "set snow: wind, gravity, width or height, not " + w[3]};
  }

 public:
  // Advanced by runScript for every line read, blank ones included, so that warnings point at the
  // right line.
  int lineNo = 0;

 private:
  Host& h_;
};

// A window that shows each frame of a run at the normal speed of play.
class Watcher {
 public:
  // Gives null after printing the reason. A half-made watcher cleans up after itself, because the
  // destructor tests each handle.
  static std::unique_ptr<Watcher> open(Host& h) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      std::fprintf(stderr, "tarnwyk: no display to watch on: %s\n", SDL_GetError());
      return nullptr;
    }
    auto w = std::unique_ptr<Watcher>(new Watcher(h));
    w->window_ = SDL_CreateWindow("tarnwyk (autoplay)", SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, 960, 640, SDL_WINDOW_RESIZABLE);
    // Each step depends on the one before, so a failure anywhere leaves the texture null and a
    // single test covers all three.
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
    // Reverse order of creation: the texture belongs to the renderer, and the renderer to the
    // window.
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
  }
  void show() {
    // Closing the window throws out of the frame being played; runScript catches it and ends the
    // run with code 1.
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (e.type == SDL_QUIT) throw ScriptError{1, "the window was closed"};
    // The stage is drawn into the host's off-screen surface, and those pixels are then copied to
    // the window.
    h_.game->stage().render(*h_.renderer);
    SDL_UpdateTexture(texture_, nullptr, h_.surface->pixels, h_.surface->pitch);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    // next_ is the time the following frame is due. Adding to it, instead of sleeping a fixed
    // time, takes the cost of drawing out of the delay.
    next_ += 1000 / rt::Stage::kFps;
    Uint64 now = SDL_GetTicks64();
    if (next_ > now)
      SDL_Delay(static_cast<Uint32>(next_ - now));
    else
      next_ = now;  // fell behind: do not rush to catch up
  }

 private:
  explicit Watcher(Host& h) : h_(h) {}
  Host& h_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  Uint64 next_ = 0;
};

// The autoplay passes when the gate is open and nothing is left in the bar.
int autoplayVerdict(Host& h) {
  // The verdict needs both conditions: reaching the end screen with items still in the bar returns
  // 1. The summary is printed either way.
  Ads& root = h.game->root();
  std::string label = root.currentLabel();
  bool ended = label == "finalpages";
  std::string where =
      ended ? "reached the end screen"
            : "stopped on " +
                  (label.empty() ? "frame " + std::to_string(root.currentFrame()) : label);
  std::printf("autoplay: %s after %ld counted seconds, score %ld, %zu item(s) left in the bar\n",
              where.c_str(), root.timerunss, root.score, root.array.size());
  return ended && root.array.empty() ? 0 : 1;
}

}  // namespace

// Returns 0 when every line ran, 1 for a failed expectation, a closed window or an autoplay that
// did not pass, 2 when the set-up or a line could not be run, and 3 when the watching window could
// not be opened.
int runScript(std::istream& script, const DriverOptions& options) {
  Host h;
  h.opt = options;
  if (std::string error = loadContentFrom(options.assets, h.layouts, h.registry); !error.empty()) {
    std::fprintf(stderr, "tarnwyk: %s\n", error.c_str());
    return 2;
  }
  // The pixel format and size match the watcher's texture, which takes these pixels without
  // conversion.
  h.surface = SDL_CreateRGBSurfaceWithFormat(0, 960, 640, 32, SDL_PIXELFORMAT_RGBA32);
  h.sdl = h.surface ? SDL_CreateSoftwareRenderer(h.surface) : nullptr;
  if (!h.sdl) {
    std::fprintf(stderr, "tarnwyk: cannot make the off-screen renderer: %s\n", SDL_GetError());
    return 2;
  }
  h.renderer = std::make_unique<SdlRenderer>(h.sdl, options.assets + "/art", options.fonts, &h.log);
  h.renderer->setOutputSize(960, 640);
  // Must come before the first line, because `service` uses the device without starting a game.
  h.makeDevice();
  std::unique_ptr<Watcher> watcher;
  if (options.watch) {
    watcher = Watcher::open(h);
    if (!watcher) return 3;
    h.watch = [&] { watcher->show(); };
  }
  Runner runner(h);
  std::string line;
  while (std::getline(script, line)) {
    ++runner.lineNo;
    size_t hash = line.find('#');
    // A '#' inside a quoted text is part of the text.
    if (hash != std::string::npos && line.find('"') > hash) line = line.substr(0, hash);
    auto w = words(line);
    if (w.empty()) continue;
    if (options.echo) std::fprintf(stderr, "> %s\n", line.c_str());
    try {
      // The first line that throws ends the run; later lines depend on the state it should have
      // left.
      runner.run(w, line);
    } catch (const ScriptError& e) {
      std::fprintf(stderr, "%s: line %d: %s\n", options.scriptName.c_str(), runner.lineNo,
                   e.message.c_str());
      return e.code;
    } catch (const std::exception& e) {
      // A fault of the driver or the game, never a reason to crash.
      std::fprintf(stderr, "%s: line %d: cannot run this line: %s\n", options.scriptName.c_str(),
                   runner.lineNo, e.what());
      return 2;
    } catch (...) {
      std::fprintf(stderr, "%s: line %d: cannot run this line\n", options.scriptName.c_str(),
                   runner.lineNo);
      return 2;
    }
  }
  if (options.autoplay) return autoplayVerdict(h);
  return 0;
}
