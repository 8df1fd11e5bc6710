#include "driver/script_runner.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "effects/snow_effect.h"
#include "game/game.h"
#include "runtime/fakes.h"
#include "runtime/json_limits.h"
#include "shell/ads.h"
#include "shell/key_cursor.h"
#include "shell/live_things.h"
#include "standins/device.h"
#include "state/my_var.h"
#include "world/area_clip.h"

namespace driver {

// A script line that cannot be run (exit 2) or an expectation that failed
// (exit 1); code 0 while every line has run.
struct ScriptError {
  // failed() tests just this value, and ScriptRunner::line returns it as the result of the run.
  int code = 0;
  std::string message;
};

namespace {

// Every number a script gives is bounded, so no line can run for ever:
// a wait of at most a simulated day, at most a little more than a day of
// display frames for `frames` and the steps of `moveto`.
constexpr double kMaxWaitMs = 24 * 3600 * 1000.0;
constexpr long kMaxFrames = 3000000;
constexpr double kMaxCoordinate = 1e6;
// One display frame; a script's frames count against its budget of
// simulated time (RunnerOptions::maxSimulatedMs).
constexpr double kFrameMs = 1000.0 / 30;

// A number as JSON writes one: digits, a point, an exponent. Hex, "inf",
// "nan" and a leading "+" are not numbers in a script.
bool decimalNumber(const std::string& w) {
  size_t i = 0, n = w.size();
  auto digits = [&] {
    size_t from = i;
    while (i < n && w[i] >= '0' && w[i] <= '9') ++i;
    return i > from;
  };
  if (i < n && w[i] == '-') ++i;
  if (!digits()) return false;
  if (i < n && w[i] == '.' && (++i, !digits())) return false;
  if (i < n && (w[i] == 'e' || w[i] == 'E')) {
    ++i;
    if (i < n && (w[i] == '+' || w[i] == '-')) ++i;
    if (!digits()) return false;
  }
  return i == n;
}

// Included files: at most this many deep, named by the letters, digits and
// the marks below, in folders below the including script's own.
constexpr size_t kMaxIncludeDepth = 8;

// The file an include line names, resolved against the folder of the file
// that includes it; "" with `why` said when the name is refused. Names are
// relative, of plain characters, and no part of one starts with a dot, so
// an include reads nothing outside the folder of the script it started
// from (and the page fetches nothing outside its own origin).
std::string includedPath(const std::string& from, const std::string& name, std::string* why) {
  auto refuse = [&](const char* reason) {
    if (why) *why = reason;
    return std::string();
  };
  if (name.empty() || name.front() == '/')
    return refuse("the name must be relative to the script's folder");
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.' &&
        c != '/')
      return refuse("the name must be letters, digits, '_', '-', '.' and '/'");
  for (size_t at = 0; at <= name.size();) {
    size_t end = std::min(name.find('/', at), name.size());
    if (end == at) return refuse("the name has an empty part");
    if (name[at] == '.') return refuse("no part of the name may start with '.'");
    at = end + 1;
  }
  size_t slash = from.rfind('/');
  return slash == std::string::npos ? name : from.substr(0, slash + 1) + name;
}

// The lines of a file's text as getline reads them.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

// A line without its comment: a '#' inside a quoted text is part of the text.
std::string withoutComment(const std::string& line) {
  size_t hash = line.find('#');
  if (hash != std::string::npos && line.find('"') > hash) return line.substr(0, hash);
  return line;
}

// A path is instance names joined by "/": no empty name anywhere.
bool wellFormedPath(const std::string& path) {
  return !path.empty() && path.front() != '/' && path.back() != '/' &&
         path.find("//") == std::string::npos;
}

// The result is cut at 1023 characters, because vsnprintf keeps the last byte of the buffer for
// the terminator.
std::string format(const char* fmt, ...) {
  char buf[1024];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, args);
  va_end(args);
  return buf;
}

}  // namespace

// Held by Host, which the header names, so not of the anonymous namespace.
class PlatformLog : public rt::Log {
 public:
  explicit PlatformLog(Platform& p) : p_(p) {}
  void line(const std::string& text) override { p_.err("log: " + text); }

 private:
  Platform& p_;
};

// Sound on the simulated clock that also notes every effect started (the
// music is not an effect) for `expect sounds`, across restarts.
class NotedSound : public rt::FakeSound {
 public:
  NotedSound(std::function<double()> clock, std::vector<std::string>* effects)
      : FakeSound(std::move(clock)), effects_(effects) {}
  void play(const std::string& name, int loops) override {
    FakeSound::play(name, loops);
    // The same name is what `expect music` asks about, so the two must change together.
    if (name != "bgSound") effects_->push_back(name);
  }

 private:
  // Owned by Host, so the list stays when boot() replaces this sound object.
  std::vector<std::string>* effects_;
};

namespace {

// The words of a line, split at white space as a stream reads them.
std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  const char* space = " \t\n\v\f\r";
  // For "tap  a" the first word starts at 0 and ends at the blank at 3, and the search then lands
  // on the a at 5. No blank follows it, so the word runs to the end of the line and `at` becomes
  // npos, which ends the loop.
  for (size_t at = line.find_first_not_of(space); at != std::string::npos;) {
    size_t end = line.find_first_of(space, at);
    out.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
    at = end == std::string::npos ? end : line.find_first_not_of(space, end);
  }
  return out;
}

// The rest of a line after `skip` words, as written.
std::string restAfter(const std::string& line, int skip) {
  // With skip 3, "set flag ans a  b" gives "a  b": blanks between the words stay as they are,
  // which is why values are taken from here and not joined from words(). The answer is empty when
  // the line ends before the skipped words do or nothing follows them.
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

// Numbers less than 1e-9 apart count as equal, whether written as 2 or 2.0. The tolerance does not
// reach into arrays or objects, which go through the plain comparison.
bool sameValue(const rt::Value& a, const rt::Value& b) {
  if (a.is_number() && b.is_number()) return std::fabs(a.get<double>() - b.get<double>()) < 1e-9;
  return a == b;
}

// The keys are the same in every state, so expectSnow can tell a wrong key from a value that is
// not there yet: flakes is an empty array until the effect is built, and url is null while the
// current entry lies outside the list.
rt::Value snowState(const effects::SnowEffect& s) {
  rt::Value flakes = rt::Value::array();
  for (int d = 0; d < effects::SnowEffect::kLayers && s.built(); ++d)
    flakes.push_back(s.layer(d).size());
  int at = s.currentEntry();
  rt::Value url;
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
rt::Value allSnow(rt::Clip* c, rt::Value out = rt::Value::object()) {
  if (auto* s = dynamic_cast<effects::SnowEffect*>(c)) out[c->path()] = snowState(*s);
  // The one object is moved into the child's call and back out again, so the whole tree is
  // collected without copying the results so far.
  for (int i = 0; i < c->numChildren(); ++i) out = allSnow(c->childAt(i), std::move(out));
  return out;
}

rt::Value overlays(const standins::Device& device) {
  rt::Value out = rt::Value::array();
  for (const char* path : {"@banner", "@interstitial", "@video", "@rating"})
    if (device.find(path)) out.push_back(path);
  // The banner's size is an entry of its own next to "@banner", since the list holds plain texts.
  // It comes from the ads service, not from the overlay search above.
  if (auto size = device.ads.banner())
    out.push_back(*size == rt::BannerSize::Adaptive ? "banner:adaptive" : "banner:standard");
  return out;
}

// What `dump` prints.
rt::Value gameState(Game& game, const standins::Device& device,
                    const std::vector<std::string>& pages) {
  Ads& root = game.root();
  rt::Value fields = rt::Value::object();
  for (const char* f : {"score", "timerunss", "min", "sec", "timeCnt", "once", "gametimeStart",
                        "timedeactive", "gametimePause", "bg_mut", "ef_mut", "mutStart", "ans",
                        "smartVis1", "smartVis2", "hasWifi"})
    fields[f] = *root.field(f);
  return rt::Value{
      {"label", root.currentLabel()},
      {"frame", root.currentFrame()},
      {"zoomed", MyVar::get("TopCount")},
      {"inventory", root.inventory().array},
      {"input", root.inputEnabled},
      {"barScroll", root.find("pannals/content") ? root.find("pannals/content")->y : 0.0},
      {"flags", MyVar::changed()},
      {"fields", fields},
      {"pages", pages.size()},
      {"page", pages.empty() ? rt::Value() : rt::Value(pages.back())},
      {"cursor",
       root.cursor.shown() && root.cursor.at() ? rt::Value(root.cursor.at()->path()) : rt::Value()},
      {"overlays", overlays(device)},
      {"snow", allSnow(&root)}};
}

}  // namespace

// Everything a scripted device has. The device itself (its stand-in
// services and their settings, its network, the browser's record, the
// rating prompt's file) lasts across `restart`; the game process on it is
// made when a line first needs it, so `service` lines before any time
// passes set up the device the game is built on.
struct Host {
  Host(const rt::Layouts& l, const rt::Registry& r, Platform& p, RunnerOptions o)
      : layouts(l), registry(r), platform(p), opt(std::move(o)), log(p) {}
  const rt::Layouts& layouts;
  const rt::Registry& registry;
  Platform& platform;
  RunnerOptions opt;
  PlatformLog log;
  std::unique_ptr<rt::KeyValueStore> store;
  std::unique_ptr<NotedSound> sound;
  std::unique_ptr<rt::FakeApp> app;
  std::unique_ptr<rt::FakeNetwork> network;
  bool networkUp = true;
  std::vector<std::string> effects;
  rt::FakeBrowser browser;
  std::unique_ptr<rt::KeyValueStore> ratingFile;
  std::unique_ptr<standins::Device> device;
  std::unique_ptr<Game> game;
  // The line being run and the error that ended the run, if one did.
  int lineNo = 0;
  ScriptError error;
  // The included files being run, innermost last, each at its line; a
  // failed line leaves them as they were, so the message names its file.
  struct Place {
    std::string file;
    int line = 0;
  };
  std::vector<Place> includes;
  const std::string& file() const {
    return includes.empty() ? opt.scriptName : includes.back().file;
  }
  int line() const { return includes.empty() ? lineNo : includes.back().line; }
  std::string where() const { return file() + ": line " + std::to_string(line()); }
  // Simulated time the script has let pass, across restarts.
  double spentMs = 0;

  // Must run before the first line, as `service` and boot() use the device without a null check;
  // the ScriptRunner constructor sees to that.
  void makeDevice() {
    ratingFile = platform.openRatingFile(&log);
    // No calendar in a scripted run: every launch is on day 0.
    device =
        std::make_unique<standins::Device>(&browser, ratingFile.get(), &log, [] { return 0L; });
    device->setAll(opt.services);
  }

  // The process ends without any notice; the next line starts a new one.
  void end() {
    // boot() calls this on the first start too, when no network exists yet. The game is dropped
    // before the device is detached and while the services it was given are still there.
    if (network) networkUp = network->up;
    game.reset();
    if (device) device->detach();
  }

  // Builds the game on demand, so `restart` itself builds nothing and the next command that needs
  // the game does. Code that wants to know whether a process exists has to look at `game` instead.
  Game& running() {
    if (!game) boot();
    return *game;
  }

  void boot() {
    end();
    store = platform.openStore(&log);
    sound =
        std::make_unique<NotedSound>([this] { return game ? game->stage().now() : 0.0; }, &effects);
    app = std::make_unique<rt::FakeApp>();
    network = std::make_unique<rt::FakeNetwork>();
    network->up = networkUp;
    rt::Services s;
    s.sound = sound.get(), s.store = store.get(), s.app = app.get(), s.network = network.get();
    s.browser = &browser, s.ads = &device->ads, s.video = &device->video;
    s.rating = &device->rating, s.log = &log, s.pictures = platform.pictures();
    game = std::make_unique<Game>(layouts, registry, platform.art(), s, [this](rt::Stage& stage) {
      device->attach(stage, network.get());
    });
    // Starting the process is a launch request; it reaches the game on its
    // first frame, so a game built anew before any time passed counts once.
    rt::FakeApp* launchedApp = app.get();
    game->stage().after(0, [launchedApp] { launchedApp->raiseInvoke(); });
    // The cursor of keyboard play taps as a finger does: overlays first.
    game->root().cursor.route([this](rt::PointerType type, rt::Point p) {
      rt::Stage& st = game->stage();
      if (type == rt::PointerType::Down) {
        if (!device->pointerDown(p)) st.pointerDown(p);
      } else if (type == rt::PointerType::Up) {
        if (!device->pointerUp(p)) st.pointerUp(p);
      } else {
        st.pointerMove(p);
      }
    });
    game->root().cursor.overlay({[this] { return device->buttons(); },
                                 [this](std::optional<rt::Rect> b) { device->setFocus(b); }});
  }
  ~Host() {
    game.reset();
    device.reset();
  }
};

namespace {

// The words of one line, and the line as written (for the commands whose
// last argument is the rest of the line).
struct Args {
  const std::vector<std::string>& w;
  const std::string& line;
  std::string rest(int skip) const { return restAfter(line, skip); }
};

class Runner;
struct Command;
int runLine(Host& h, const std::string& text);
const Command* findCommand(const std::string& name);

// Runs the commands. The first error of a line is kept and the line stops
// there: every step that can fail answers false, nullptr or a neutral value
// and the callers check failed() before they act on what they got.
class Runner {
 public:
  // A Runner keeps no state beyond this reference, so a new one can be made for every line.
  explicit Runner(Host& h) : h_(h) {}

  bool failed() const { return h_.error.code != 0; }

  // Runs the command that the line's first word names (see kCommands).
  void run(const std::vector<std::string>& w, const std::string& line) {
    const Command* c = findCommand(w[0]);
    if (!c) {
      game();
      raise(2, "unknown command '" + w[0] + "'");
      return;
    }
    call(*c, {w, line}, 1);
  }

  rt::Value dump() { return gameState(game(), *h_.device, h_.browser.opened); }

  // --- the handlers of kCommands: each finds its words counted already -----

  void service(const Args& a) {
    std::optional<standins::Mode> mode = standins::modeNamed(a.w[2]);
    if (!mode) {
      raise(2, "service: fills, fails or unsupported, not " + a.w[2]);
      return;
    }
    if (!h_.device->set(a.w[1], *mode)) {
      raise(2, "service: ads, video or rating, not " + a.w[1]);
      return;
    }
    // Before any time has passed the game is built anew on the new device:
    // its set-ups ask at construction what the device supports.
    if (h_.game && stage().frameCount() == 0) h_.end();
  }
  void restart(const Args&) { h_.end(); }

  // The lines of another file, run here as if written in place.
  void include(const Args& a) {
    const std::string& name = a.w[1];
    std::string why;
    std::string path = includedPath(h_.file(), name, &why);
    bool running = path == h_.opt.scriptName;
    for (auto& p : h_.includes) running = running || p.file == path;
    std::optional<std::string> text;
    if (path.empty()) {
      // `why` says what is wrong with the name
    } else if (h_.includes.size() >= kMaxIncludeDepth) {
      why = "more than " + std::to_string(kMaxIncludeDepth) + " files deep";
    } else if (running) {
      why = path + " is being run already";
    } else {
      text = h_.platform.readScript(path, why);
    }
    if (!text) {
      raise(2, "include " + name + ": " + why);
      return;
    }
    h_.includes.push_back({path, 0});
    for (const std::string& line : linesOf(*text)) {
      ++h_.includes.back().line;
      if (runLine(h_, line) != 0) return;  // the place stays for the message
    }
    h_.includes.pop_back();
  }
  void tap(const Args& a) {
    if (h_.opt.keys && !walkable(a.w[1])) return;
    std::optional<rt::Point> p = target(a.w[1]);
    if (!p) return;
    tapAt(*p, a.w[1]);
  }
  void tapxy(const Args& a) {
    rt::Point p{parseNumber(a.w[1], -kMaxCoordinate, kMaxCoordinate, "tapxy: X"),
                parseNumber(a.w[2], -kMaxCoordinate, kMaxCoordinate, "tapxy: Y")};
    if (failed()) return;
    down(p);
    up(p);
  }
  void press(const Args& a) {
    if (h_.opt.keys && !walkable(a.w[1])) return;
    std::optional<rt::Point> p = target(a.w[1]);
    if (!p) return;
    if (!h_.opt.keys) return down(*p);
    // Enter held down is a finger held down.
    if (cursorTo(*p, a.w[1])) h_.app->raiseKey("enter");
  }
  void pressxy(const Args& a) {
    rt::Point p{parseNumber(a.w[1], -kMaxCoordinate, kMaxCoordinate, "pressxy: X"),
                parseNumber(a.w[2], -kMaxCoordinate, kMaxCoordinate, "pressxy: Y")};
    if (failed()) return;
    down(p);
  }
  void release(const Args&) {
    KeyCursor& cursor = game().root().cursor;
    if (h_.opt.keys && cursor.held())
      cursor.release();
    else
      up(stage().pointer());
  }
  void moveto(const Args& a) { moveTo(a.w); }
  void select(const Args& a) {
    long id = parseWhole(a.w[1], 1, Ads::kTotalItems, "select: ID");
    if (!failed()) select(static_cast<int>(id), std::to_string(id));
  }
  void wait(const Args& a) {
    double ms = parseNumber(a.w[1], 0, kMaxWaitMs, "wait: MS");
    if (!failed() && withinBudget(ms)) advance(ms);
  }
  void frames(const Args& a) {
    long n = parseWhole(a.w[1], 0, kMaxFrames, "frames: N");
    if (failed() || !withinBudget(n * kFrameMs)) return;
    for (long i = 0; i < n && !failed(); ++i) tick();
  }
  void key(const Args& a) {
    h_.app->raiseKey(a.w[1] == "escape" ? "back" : a.w[1]);
    // A key is pressed and let go: Enter and Space are whole taps.
    if (a.w[1] == "enter" || a.w[1] == "space") game().root().cursor.release();
  }
  // A controller button, pressed and let go, or only pressed (`down`) or
  // only let go (`up`): A held down is a finger held down, for drags.
  void pad(const Args& a) {
    const std::string& b = a.w[1];
    if (b != "a" && b != "b" && b != "up" && b != "down" && b != "left" && b != "right") {
      raise(2, "pad: a, b, up, down, left or right, not " + b);
      return;
    }
    std::string phase = a.w.size() > 2 ? a.w[2] : "";
    if (phase != "" && phase != "down" && phase != "up") {
      raise(2, "pad: down or up after the button, not " + phase);
      return;
    }
    if (phase != "up") h_.app->raiseKey("pad " + b);
    if (b == "a" && phase != "down") game().root().cursor.release();
  }
  void deactivate(const Args&) { h_.app->raiseDeactivate(); }
  void activate(const Args&) { h_.app->raiseActivate(); }
  void network(const Args& a) {
    if (a.w[1] != "on" && a.w[1] != "off") {
      raise(2, "network: on or off");
      return;
    }
    h_.network->set(a.w[1] == "on");
  }
  // `set` and `expect` are families: their second word names the row.
  void set(const Args& a) {
    const Command* c = findCommand("set " + a.w[1]);
    if (!c) {
      raise(2, "set: only 'set flag NAME VALUE' or 'set snow PATH'");
      return;
    }
    call(*c, a, 2);
  }
  void setFlag(const Args& a) {
    const std::string& name = a.w[2];
    if (!MyVar::known(name)) {
      raise(2, "set flag: no flag named " + name);
      return;
    }
    rt::Value v = parseValue(a.rest(3));
    if (failed()) return;
    if (!MyVar::set(name, v)) raise(2, "set flag: " + name + " cannot hold " + a.rest(3));
  }
  void give(const Args& a) {
    const std::vector<std::string>& w = a.w;
    long id = parseWhole(w[1], -kMaxFrames, kMaxFrames, "give: ID");
    long pieces = w.size() > 2 ? parseWhole(w[2], -kMaxFrames, kMaxFrames, "give: N") : 1;
    if (failed()) return;
    if (id < 1 || id > Ads::kTotalItems) {
      raise(2, "give: no item " + w[1]);
    } else if (pieces < 1) {
      raise(2, "give: N must be at least 1");
    } else if (game().root().find("pannals/content") == nullptr) {
      raise(2, "give: the inventory bar is not on this screen");
    } else if (!game().root().inventory().giveItem(static_cast<int>(id),
                                                   static_cast<int>(pieces))) {
      raise(2, "give: item " + w[1] +
                   " cannot enter the bar (held already, or not that many pieces left)");
    } else if (auto* area = dynamic_cast<AreaClip*>(game().root().find("area/dor"))) {
      // A pick-up lying in the scene shown now goes, as if it had been taken.
      area->hideTakenLoose();
    }
  }
  void expect(const Args& a) {
    const Command* c = findCommand("expect " + a.w[1]);
    if (!c) {
      raise(2, "unknown expectation '" + a.w[1] + "'");
      return;
    }
    call(*c, a, 2);
  }
  void screenshot(const Args& a) {
    if (h_.opt.autoplay) return;
    std::string file = a.rest(1);
    if (file.empty()) {
      raise(2, "screenshot: missing FILE");
      return;
    }
    std::string error = h_.platform.screenshot(file, stage(), *h_.device);
    if (!error.empty()) raise(2, "screenshot: " + error);
  }
  void dump(const Args&) { h_.platform.out(rt::dumpSafe(dump())); }

  // --- expect -----------------------------------------------------------------

  void expectSounds(const Args& a) {
    std::vector<std::string> want(a.w.begin() + 2, a.w.end()), got = h_.effects;
    h_.effects.clear();
    auto list = [](const std::vector<std::string>& v) {
      std::string out = "[";
      for (size_t i = 0; i < v.size(); ++i) out += (i ? " " : "") + v[i];
      return out + "]";
    };
    if (want != got) fail("sounds " + list(want), list(got));
  }
  void expectPages(const Args& a) {
    double want = parseNumber(a.w[2]);
    if (failed()) return;
    size_t got = h_.browser.opened.size();
    if (std::fabs(double(got) - want) > 1e-9) fail("pages " + a.w[2], std::to_string(got));
  }
  void expectPage(const Args& a) {
    std::string want = a.rest(2);
    rt::Value parsed = parseValue(want);
    if (failed()) return;
    if (parsed.is_string()) want = parsed.get<std::string>();
    std::string got = h_.browser.opened.empty() ? "none" : h_.browser.opened.back();
    if (want != got) fail("page " + want, got);
  }
  void expectCursor(const Args& a) {
    const KeyCursor& cursor = game().root().cursor;
    rt::Clip* on = cursor.shown() ? cursor.at() : nullptr;
    std::string got = on ? on->path() : cursor.shown() ? "nothing" : "hidden";
    if (got != a.w[2]) fail("cursor " + a.w[2], got);
  }
  void expectLabel(const Args& a) {
    rt::Value want = parseValue(a.rest(2));
    if (failed()) return;
    Ads& root = game().root();
    std::string label = root.currentLabel();
    if (!want.is_string() || want.get<std::string>() != label)
      fail("label " + a.rest(2),
           label.empty() ? "frame " + std::to_string(root.currentFrame()) : label);
  }
  void expectFrame(const Args& a) {
    long want = parseWhole(a.w[3], 0, kMaxFrames, "expect frame: N");
    if (failed()) return;
    rt::Clip* c = clip(a.w[2]);
    if (!c) return;
    int got = c->currentFrame();
    if (got != want) fail(a.w[2] + " on frame " + a.w[3], "frame " + std::to_string(got));
  }
  void expectFlag(const Args& a) {
    const std::string& name = a.w[2];
    if (!MyVar::known(name)) {
      raise(2, "expect flag: no flag named " + name);
      return;
    }
    rt::Value want = parseValue(a.rest(3)), got = MyVar::get(name);
    if (failed()) return;
    if (!sameValue(want, got)) fail(name + " = " + rt::dumpSafe(want), rt::dumpSafe(got));
  }
  void expectField(const Args& a) {
    const std::string& name = a.w[2];
    std::optional<rt::Value> value = game().root().field(name);
    if (!value) {
      raise(2, "expect field: no root field named " + name);
      return;
    }
    rt::Value want = parseValue(a.rest(3)), got = *value;
    if (failed()) return;
    if (!sameValue(want, got)) fail(name + " = " + rt::dumpSafe(want), rt::dumpSafe(got));
  }
  void expectInventory(const Args& a) {
    rt::Value want = rt::Value::array();
    for (size_t i = 2; i < a.w.size(); ++i)
      want.push_back(parseWhole(a.w[i], -kMaxFrames, kMaxFrames, "expect inventory: ID"));
    if (failed()) return;
    rt::Value got = game().root().inventory().array;
    if (want != got) fail("inventory " + rt::dumpSafe(want), rt::dumpSafe(got));
  }
  // expect visible|exists|live PATH true|false, of a clip or an overlay.
  void expectShown(const Args& a) {
    const std::string &kind = a.w[1], &path = a.w[2];
    bool want = parseBool(a.w[3]);
    if (failed()) return;
    bool got;
    if (path[0] == '@') {
      bool known = false;
      std::optional<rt::Rect> r = overlay(path, &known);
      if (!known) return;
      got = r.has_value();
      if (got && kind == "live") got = h_.device->pathAt(r->centre()) == path;
    } else {
      if (!wellFormedPath(path)) {
        raise(2, "not a path: " + path);
        return;
      }
      rt::Clip* c = game().root().find(path);
      if (kind == "exists") {
        got = c != nullptr;
      } else if (!c) {
        raise(2, "no clip at path " + path);
        return;
      } else {
        got = kind == "visible" ? shown(c) : live(c);
      }
    }
    if (got != want) fail(path + " " + kind + " " + a.w[3], got ? "true" : "false");
  }
  void expectText(const Args& a) {
    rt::Value want = parseValue(a.rest(3));
    if (failed()) return;
    rt::Clip* c = clip(a.w[2]);
    if (!c) return;
    std::string got = c->text();
    if (!want.is_string()) want = rt::dumpSafe(want);
    if (want.get<std::string>() != got)
      fail(a.w[2] + " showing " + rt::dumpSafe(want), rt::dumpSafe(rt::Value(got)));
  }
  void expectMusic(const Args& a) {
    if (a.w[2] != "playing" && a.w[2] != "stopped") {
      raise(2, "expect music playing|stopped");
      return;
    }
    bool playing = h_.sound->isPlaying("bgSound");
    if (playing != (a.w[2] == "playing")) fail("music " + a.w[2], playing ? "playing" : "stopped");
  }
  void expectStoreSize(const Args& a) {
    rt::Value disk = h_.platform.storedGame();
    size_t size = disk.is_object() && !disk.empty() ? rt::dumpSafeSize(disk) : 0;
    double want = parseNumber(a.w[2]);
    if (failed()) return;
    if (std::fabs(double(size) - want) > 1e-9) fail("store size " + a.w[2], std::to_string(size));
  }
  void expectStore(const Args& a) {
    const std::string& key = a.w[2];
    rt::Value disk = h_.platform.storedGame();
    rt::Value got = disk.is_object() && disk.contains(key) ? disk[key] : rt::Value();
    rt::Value want = parseValue(a.rest(3));
    if (failed()) return;
    if (!sameValue(want, got)) fail("store " + key + " = " + rt::dumpSafe(want), rt::dumpSafe(got));
  }

 private:
  // Counts the words after a row's name against the row, then runs it.
  void call(const Command& c, const Args& a, size_t named);

  Game& game() { return h_.running(); }
  rt::Stage& stage() { return game().stage(); }

  // Keeps the first error of the line; always false, so a caller can
  // `return raise(...)` from a check.
  bool raise(int code, const std::string& message) {
    if (!failed()) h_.error = {code, message};
    return false;
  }
  void fail(const std::string& what, const std::string& got) {
    raise(1, "expected " + what + ", got " + got);
  }
  void warn(const std::string& text) { h_.platform.err(h_.where() + ": warning: " + text); }

  // --- reading the words of a line ------------------------------------------

  // JSON, or a bare word as a text.
  rt::Value parseValue(const std::string& text) {
    bool tooDeep = false;
    rt::Value v = rt::parseJson(text, rt::kMaxJsonDepth, &tooDeep);
    if (!v.is_discarded()) return v;
    // Must come before the test for a bare word: a value nested too deeply may hold no blank, and
    // would then be accepted as a text.
    if (tooDeep) {
      raise(2, "the value nests deeper than " + std::to_string(rt::kMaxJsonDepth) + " levels");
      return {};
    }
    // Text that is not JSON is taken as it stands if it is one word, such as s1. With a blank
    // inside it needs quotes, so a b is an error and "a b" is a text.
    if (text.find_first_of(" \t") == std::string::npos) return text;
    raise(2, "cannot read the value " + text);
    return {};
  }

  // False is also the neutral answer after an error, so a caller has to check failed() before
  // using it.
  bool parseBool(const std::string& w) {
    if (w == "true") return true;
    if (w != "false") raise(2, "expected true or false, got " + w);
    return false;
  }

  // A finite number written in full ("inf" and "nan" are not numbers here).
  double parseNumber(const std::string& w) {
    const char* s = w.c_str();
    char* end = nullptr;
    errno = 0;
    double v = decimalNumber(w) ? std::strtod(s, &end) : 0;
    if (end != s && end && *end == 0 && errno != ERANGE && std::isfinite(v)) return v;
    raise(2, "expected a number, got " + w);
    return 0;
  }

  // Both ends belong to the range. After an error the answer is 0, which may lie outside it, so
  // failed() has to be checked first.
  double parseNumber(const std::string& w, double lo, double hi, const std::string& what) {
    double v = parseNumber(w);
    if (failed()) return 0;
    if (v < lo || v > hi) {
      // Fifteen digits keep large bounds readable: the longest wait prints as 86400000, where a
      // plain %g would give 8.64e+07.
      raise(2, what + " must be from " + format("%.15g to %.15g", lo, hi) + ", got " + w);
      return 0;
    }
    return v;
  }

  // A whole number in [lo, hi].
  long parseWhole(const std::string& w, long lo, long hi, const std::string& what) {
    // Read as a double first, so 3.0 and 1e3 count as whole and 2.5 does not. The range is checked
    // before the cast to long, which therefore cannot overflow.
    double v = parseNumber(w, static_cast<double>(lo), static_cast<double>(hi), what);
    if (failed()) return 0;
    if (std::floor(v) != v) {
      raise(2, what + " must be a whole number, got " + w);
      return 0;
    }
    return static_cast<long>(v);
  }

  static bool isNumber(const std::string& w) { return decimalNumber(w); }

  // --- pointer and time -------------------------------------------------------

  // Every pointer event goes to the stand-ins' overlays first, as on a
  // device where they lie above the game.
  void down(rt::Point p) {
    if (!h_.device->pointerDown(p)) stage().pointerDown(p);
  }
  void up(rt::Point p) {
    if (!h_.device->pointerUp(p)) stage().pointerUp(p);
  }

  // Time passes one display frame at a time, so a watching window can show
  // each one.
  void tick() {
    h_.spentMs += kFrameMs;
    stage().tick();
    std::string stop = h_.platform.afterFrame(stage());
    if (!stop.empty()) raise(1, stop);
  }
  // Whether the script may still let `ms` pass; an error when not.
  bool withinBudget(double ms) {
    if (h_.spentMs + ms <= h_.opt.maxSimulatedMs + 1e-6) return true;
    return raise(2, format("the script would let more than %.0f ms of simulated time pass in all "
                           "(%.0f ms so far)",
                           h_.opt.maxSimulatedMs, h_.spentMs));
  }
  void advance(double ms) {
    double until = stage().now() + ms - 1e-6;
    while (stage().now() < until && !failed()) tick();
  }

  void moveTo(const std::vector<std::string>& w) {
    if (w.size() < 2) {
      raise(2, "moveto: missing arguments");
      return;
    }
    rt::Point to;
    size_t stepsAt = 2;
    if (w.size() >= 3 && isNumber(w[1]) && isNumber(w[2])) {
      to = {parseNumber(w[1], -kMaxCoordinate, kMaxCoordinate, "moveto: X"),
            parseNumber(w[2], -kMaxCoordinate, kMaxCoordinate, "moveto: Y")};
      stepsAt = 3;
    } else if (w[1][0] == '@') {
      std::optional<rt::Point> p = overlayCentre(w[1]);
      if (p) to = *p;
    } else {
      rt::Clip* c = clip(w[1]);
      std::optional<rt::Point> p = c ? centre(c, w[1]) : std::nullopt;
      if (p) to = *p;
    }
    if (failed()) return;
    if (w.size() > stepsAt + 1) {
      raise(2, "moveto: too many arguments");
      return;
    }
    long steps = w.size() > stepsAt ? parseWhole(w[stepsAt], 1, kMaxFrames, "moveto: STEPS") : 1;
    if (failed() || !withinBudget(steps * kFrameMs)) return;
    if (h_.opt.keys && game().root().cursor.held()) return dragByKeys(to);
    rt::Point from = stage().pointer();
    for (long i = 1; i <= steps && !failed(); ++i) {
      double t = double(i) / steps;
      stage().pointerMove({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
      tick();
    }
  }

  // --- what a line names --------------------------------------------------------

  // Where a tap on PATH lands, with a warning when something else takes it.
  std::optional<rt::Point> target(const std::string& path) {
    if (path[0] == '@') {
      std::optional<rt::Point> p = overlayCentre(path);
      if (!p) return p;
      std::string hit = h_.device->pathAt(*p);
      // A part below the named overlay, such as "@banner/x" for "@banner", counts as the overlay
      // itself. The slash in the prefix keeps out another overlay whose name merely begins the
      // same way.
      if (hit != path && hit.rfind(path + "/", 0) != 0)
        warn(format("tap %s at (%.0f, %.0f) reaches %s", path.c_str(), p->x, p->y,
                    hit.empty() ? "nothing" : hit.c_str()));
      return p;
    }
    rt::Clip* c = clip(path);
    if (!c) return std::nullopt;
    // Reaching something else is just a warning, and the point is still returned, so the tap goes
    // where a finger would have put it.
    std::optional<rt::Point> p = centre(c, path);
    if (p) warnIfOther(*p, c, path);
    return p;
  }

  // The overlay's rectangle, or nothing when it is not on screen; an error
  // when no overlay has that path (then `known` is false).
  std::optional<rt::Rect> overlay(const std::string& path, bool* known) {
    game();
    std::optional<rt::Rect> r = h_.device->find(path, known);
    if (!*known) raise(2, "no overlay at path " + path);
    return r;
  }

  std::optional<rt::Point> overlayCentre(const std::string& path) {
    bool known = false;
    std::optional<rt::Rect> r = overlay(path, &known);
    if (!known) return std::nullopt;
    // Being off screen is an error here because a pointer needs a place to go. `expect` calls
    // overlay() directly, where it is an ordinary false.
    if (!r) {
      raise(2, path + " is not on screen");
      return std::nullopt;
    }
    return r->centre();
  }

  rt::Clip* clip(const std::string& path) {
    if (!wellFormedPath(path)) {
      raise(2, "not a path: " + path);
      return nullptr;
    }
    rt::Clip* c = game().root().find(path);
    if (!c) raise(2, "no clip at path " + path);
    return c;
  }

  // Where a finger would tap what the clip draws: the centre of its part on
  // the screen (or of all of it when none is on the screen).
 public:
  // Static and public because tapPointOf needs it without a Runner. It is empty when the clip has
  // no bounds.
  static std::optional<rt::Point> tapPoint(rt::Clip* c) {
    rt::Rect b = c->bounds();
    if (b.empty()) return std::nullopt;
    // On a stage at least 300 wide, a clip from x -100 to 300 is tapped at 150, the middle of its
    // visible part, and not at 100.
    rt::Rect onScreen = b.intersected({0, 0, rt::Stage::kWidth, rt::Stage::kHeight});
    return onScreen.empty() ? b.centre() : onScreen.centre();
  }

 private:
  std::optional<rt::Point> centre(rt::Clip* c, const std::string& path) {
    std::optional<rt::Point> p = tapPoint(c);
    if (!p) raise(2, path + " draws nothing to tap");
    return p;
  }

  static bool within(rt::Clip* c, rt::Clip* ancestor) {
    // A clip counts as lying within itself, and null gives false, so the answer of hitTest can be
    // passed in even when nothing was hit.
    for (; c; c = c->parent())
      if (c == ancestor) return true;
    return false;
  }

  void warnIfOther(rt::Point p, rt::Clip* wanted, const std::string& path) {
    // Overlays are asked first, in the order down() follows: when one lies at the point, what the
    // stage would hit no longer matters.
    if (std::string over = h_.device->pathAt(p); !over.empty()) {
      warn(format("tap %s at (%.0f, %.0f) reaches %s", path.c_str(), p.x, p.y, over.c_str()));
      return;
    }
    rt::Clip* hit = stage().hitTest(p);
    if (within(hit, wanted)) return;
    // The temporary string with the path lives until the whole call has ended, so its characters
    // are still there when format() reads them.
    warn(format("tap %s at (%.0f, %.0f) reaches %s", path.c_str(), p.x, p.y,
                hit ? ("'" + hit->path() + "'").c_str() : "nothing"));
  }

  // Taps the item's icon, scrolling the bar with its arrows until it shows.
  void select(int id, const std::string& word) {
    Ads& root = game().root();
    auto it = std::find(root.inventory().array.begin(), root.inventory().array.end(), id);
    if (it == root.inventory().array.end()) {
      raise(2, "select: item " + word + " is not in the bar");
      return;
    }
    int page = static_cast<int>(it - root.inventory().array.begin()) / 4;
    rt::Clip* content = clip("pannals/content");
    if (!content) return;
    for (int guard = 0; guard < 10; ++guard) {
      int shown = static_cast<int>(std::lround(-content->y / 390.0));
      if (shown == page) break;
      rt::Clip* arrow = clip(shown < page ? "pannals/Up_Arr" : "pannals/Down_Arr");
      std::optional<rt::Point> p = arrow ? centre(arrow, arrow->path()) : std::nullopt;
      if (!p) return;
      tapAt(*p, arrow->path());
      advance(520);
      if (failed()) return;
    }
    rt::Clip* icon = clip("pannals/content/md" + word);
    std::optional<rt::Point> p = icon ? centre(icon, icon->path()) : std::nullopt;
    if (!p) return;
    warnIfOther(*p, icon, icon->path());
    tapAt(*p, icon->path());
  }

  // --- keys only ----------------------------------------------------------------

  // A finger's tap, or with --keys the cursor's: arrows to it, then Enter.
  void tapAt(rt::Point p, const std::string& path) {
    if (!h_.opt.keys) {
      down(p);
      up(p);
    } else if (cursorTo(p, path)) {
      h_.app->raiseKey("enter");
      game().root().cursor.release();
    }
  }

  bool walkable(const std::string& path) {
    if (path[0] != '@') return true;
    raise(2, "keys: the cursor walks the game's live things, not the overlay " + path);
    return false;
  }

  // Presses the arrows that bring the cursor onto what a tap at p reaches,
  // the fewest there are, as a player would find them.
  bool cursorTo(rt::Point p, const std::string& path) {
    KeyCursor& cursor = game().root().cursor;
    // The first key only brings the cursor up.
    if (!cursor.shown()) h_.app->raiseKey("down");
    cursor.refresh();
    std::vector<live::Thing> things = live::things(game().root());
    rt::Clip* hit = stage().hitTest(p);
    int goal = -1, start = -1;
    for (size_t i = 0; i < things.size(); ++i) {
      for (rt::Clip* c = hit; c; c = c->parent())
        if (c == things[i].clip) goal = static_cast<int>(i);
      if (things[i].clip == cursor.at()) start = static_cast<int>(i);
    }
    if (goal < 0) {
      raise(1, "keys: " + path + " is not among the live things the cursor walks");
      return false;
    }
    if (start < 0) {
      raise(1, "keys: the cursor is on nothing live");
      return false;
    }
    // Breadth first over the arrows' moves.
    const KeyCursor::Dir dirs[] = {KeyCursor::Dir::Up, KeyCursor::Dir::Down, KeyCursor::Dir::Left,
                                   KeyCursor::Dir::Right};
    const char* names[] = {"up", "down", "left", "right"};
    std::vector<int> from(things.size(), -1), how(things.size(), -1);
    std::vector<int> queue{start};
    from[start] = start;
    for (size_t q = 0; q < queue.size() && from[goal] < 0; ++q)
      for (int d = 0; d < 4; ++d) {
        const live::Thing* next = KeyCursor::step(things, things[queue[q]], dirs[d]);
        if (!next) continue;
        int n = static_cast<int>(next - things.data());
        if (from[n] >= 0) continue;
        from[n] = queue[q], how[n] = d;
        queue.push_back(n);
      }
    if (from[goal] < 0) {
      raise(1, "keys: the arrow keys cannot bring the cursor to " + path);
      return false;
    }
    std::vector<int> path_;
    for (int n = goal; n != start; n = from[n]) path_.push_back(how[n]);
    for (auto it = path_.rbegin(); it != path_.rend(); ++it) h_.app->raiseKey(names[*it]);
    if (cursor.at() != things[goal].clip) {
      raise(1, "keys: the arrows took the cursor elsewhere than " + path);
      return false;
    }
    return true;
  }

  // A drag's move with the arrows: a step at a time, along the axis that
  // is further off, one step a frame.
  void dragByKeys(rt::Point to) {
    KeyCursor& cursor = game().root().cursor;
    const double half = KeyCursor::kDragStep / 2;
    for (int guard = 0; guard < 1000 && !failed(); ++guard) {
      double dx = to.x - cursor.point().x, dy = to.y - cursor.point().y;
      if (std::fabs(dx) <= half && std::fabs(dy) <= half) return;
      if (std::fabs(dx) >= std::fabs(dy))
        h_.app->raiseKey(dx > 0 ? "right" : "left");
      else
        h_.app->raiseKey(dy > 0 ? "down" : "up");
      tick();
    }
  }

  // Answers whether a tap on the clip would do something: it must be alive and draw something, no
  // overlay may take the point, and the stage's hit must lie within the clip.
  bool live(rt::Clip* c) {
    std::optional<rt::Point> p = c->alive() ? tapPoint(c) : std::nullopt;
    if (!p || h_.device->takes(*p)) return false;
    rt::Clip* hit = stage().hitTest(*p);
    if (!within(hit, c)) return false;
    bool handler = false, hand = false;
    // The walk starts at the clip that was hit and goes on past c up to the root. The handler and
    // the hand cursor may sit on different clips, so a button drawn by a child of the clip that
    // listens still counts.
    for (rt::Clip* k = hit; k; k = k->parent()) {
      handler =
          handler || k->hasHandler(rt::PointerType::Down) || k->hasHandler(rt::PointerType::Click);
      hand = hand || k->handCursor;
    }
    return handler && hand;
  }

  // One hidden parent is enough to hide the clip. Position and covering clips play no part, unlike
  // in live().
  static bool shown(rt::Clip* c) {
    for (; c; c = c->parent())
      if (!c->visible) return false;
    return true;
  }

  // --- expect ---------------------------------------------------------------------

  // --- the snow effect -------------------------------------------------------

  effects::SnowEffect* snowAt(const std::string& path) {
    // Null comes with a raised error, from clip() or from the check below, so the callers simply
    // return.
    rt::Clip* c = clip(path);
    if (!c) return nullptr;
    auto* snow = dynamic_cast<effects::SnowEffect*>(c);
    if (!snow) raise(2, "no snow effect at path " + path);
    return snow;
  }

 public:
  // expect snow PATH KEY VALUE; "flakes" with one number means every layer.
  void expectSnow(const Args& a) {
    const std::string& key = a.w[3];
    effects::SnowEffect* snow = snowAt(a.w[2]);
    if (!snow) return;
    rt::Value state = snowState(*snow);
    if (!state.contains(key)) {
      raise(2, "expect snow: no state named " + key);
      return;
    }
    rt::Value want = parseValue(a.rest(4)), got = state[key];
    if (failed()) return;
    if (key == "flakes" && want.is_number()) want = rt::Value(std::vector<rt::Value>(32, want));
    bool same = want.is_number() && got.is_number()
                    ? std::fabs(want.get<double>() - got.get<double>()) < 1e-6
                    : sameValue(want, got);
    if (!same) fail("snow " + key + " = " + rt::dumpSafe(want), rt::dumpSafe(got));
  }

  // set snow PATH wind|gravity|width|height VALUE
  void setSnow(const Args& a) {
    const std::vector<std::string>& w = a.w;
    effects::SnowEffect* s = snowAt(w[2]);
    if (!s) return;
    bool size = w[3] == "width" || w[3] == "height";
    double v = parseNumber(w[4], size ? 0 : -kMaxCoordinate, kMaxCoordinate, "set snow: VALUE");
    if (failed()) return;
    if (w[3] == "wind")
      s->setWind(v);
    else if (w[3] == "gravity")
      s->setGravity(v);
    else if (w[3] == "width")
      s->setWidth(v);
    else if (w[3] == "height")
      s->setHeight(v);
    else
      raise(2, "set snow: wind, gravity, width or height, not " + w[3]);
  }

 private:
  Host& h_;
};

constexpr int kAny = -1;  // no most: the last argument is the rest of the line

// The script language: one row a command, and one a kind of the `expect`
// and `set` families (named by both words). The runner counts a line's
// words against its row before the handler runs, and `tarnwyk --help` and
// docs/driver.md list the rows with a usage and a help line (a family's own
// row has none). A new command is a row and its handler.
struct Command {
  std::string_view name;
  int least = 0, most = kAny;  // words after the name
  void (Runner::*run)(const Args&) = nullptr;
  std::string_view usage, help;
  bool boots = true;              // false: the device's own, run before the game is made
  bool setUp = false;             // test set-up, refused in the autoplay
  std::string_view missing = {};  // the message for too few words, when not the usual
};

// clang-format off
const Command kCommands[] = {
  {"tap", 1, 1, &Runner::tap, "tap PATH",
   "press and release at the centre of what PATH draws, through normal hit-testing: the tap "
   "reaches whatever is on top there, as a finger would; if something else takes it, or "
   "nothing does, a warning names what was hit"},
  {"tapxy", 2, 2, &Runner::tapxy, "tapxy X Y", "the same at a stage position"},
  {"press", 1, 1, &Runner::press, "press PATH", "the first half of a tap, for drags"},
  {"pressxy", 2, 2, &Runner::pressxy, "pressxy X Y",
   "the same at a stage position, so that a drag can start anywhere"},
  {"release", 0, 0, &Runner::release, "release", "the second half: releases where the pointer is"},
  {"moveto", 1, 3, &Runner::moveto, "moveto X Y [STEPS], moveto PATH [STEPS]",
   "the pointer moves to a stage position (or to the centre of what PATH draws) in STEPS moves "
   "(default 1), one move per display frame"},
  {"select", 1, 1, &Runner::select, "select ID",
   "tap the icon of item ID in the bar, scrolling the bar with its arrows first if the icon is "
   "out of view"},
  {"wait", 1, 1, &Runner::wait, "wait MS", "let MS milliseconds of simulated time pass"},
  {"frames", 1, 1, &Runner::frames, "frames N", "let N display frames pass"},
  {"key", 1, 1, &Runner::key, "key NAME",
   "a key press (`back` is the hardware back key; `escape` is the same key); the cursor of "
   "keyboard play moves with `up`, `down`, `left`, `right`, taps with `enter` or `space` and "
   "takes the back plaque with `backspace`"},
  {"pad", 1, 2, &Runner::pad, "pad BUTTON [down|up]",
   "a game-controller button: `a` taps where the cursor is, `b` takes the back plaque, `up`, "
   "`down`, `left`, `right` move the cursor; `pad a down` ... `pad a up` is a drag, the cursor "
   "keys moving the finger"},
  {"deactivate", 0, 0, &Runner::deactivate, "deactivate", "the application goes to the background"},
  {"activate", 0, 0, &Runner::activate, "activate", "the application comes back"},
  {"network", 1, 1, &Runner::network, "network on|off",
   "the device regains (on) or loses (off) its network; a change notice follows"},
  {"service", 2, 2, &Runner::service, "service ads|video|rating fills|fails|unsupported",
   "switches one stand-in service; headless runs start with all three `unsupported`, the window "
   "with `fills`; before any time passes the game is built anew on the changed device",
   false},
  {"include", 1, 1, &Runner::include, "include FILE",
   "runs the lines of FILE here, as if written in place: FILE is relative to the including "
   "script's folder (letters, digits, `_`, `-`, `.` and `/`, no part starting with `.`), at most "
   "8 files deep, none including itself; an error names the included file and its line", false},
  {"restart", 0, 0, &Runner::restart, "restart",
   "the process ends without any notice and starts again on the same data dir", false},
  {"set", 3, kAny, &Runner::set, "", "", true, true},
  {"set flag", 2, kAny, &Runner::setFlag, "set flag NAME VALUE",
   "test set-up only: write a game flag"},
  {"set snow", 3, 3, &Runner::setSnow, "set snow PATH wind|gravity|width|height VALUE",
   "test set-up only: set a property of the snow effect at PATH", true, false,
   "set snow: PATH, property and value"},
  {"give", 1, 2, &Runner::give, "give ID [N]",
   "test set-up only: item ID enters the bar as its pick-up would put it there (N pieces of a "
   "multi-piece item, with their taken flags)", true, true},
  {"expect", 1, kAny, &Runner::expect, "", ""},
  {"expect label", 1, kAny, &Runner::expectLabel, "expect label LABEL",
   "the root shows the frame with that label"},
  {"expect cursor", 1, 1, &Runner::expectCursor, "expect cursor PATH|hidden",
   "the cursor of keyboard play shows on the live thing at PATH (`hidden`: it does not show)"},
  {"expect frame", 2, 2, &Runner::expectFrame, "expect frame PATH N",
   "the clip at PATH shows frame N"},
  {"expect flag", 2, kAny, &Runner::expectFlag, "expect flag NAME VALUE",
   "a game flag has that value"},
  {"expect field", 2, kAny, &Runner::expectField, "expect field NAME VALUE",
   "a root game field has that value (`score`, `timerunss`, `min`, `sec`, `timeCnt`, `once`, ...)"},
  {"expect inventory", 0, kAny, &Runner::expectInventory, "expect inventory [ID ...]",
   "the held items, in bar order"},
  {"expect visible", 2, 2, &Runner::expectShown, "expect visible PATH true|false",
   "the clip (or overlay) at PATH and all its parents are visible"},
  {"expect exists", 2, 2, &Runner::expectShown, "expect exists PATH true|false",
   "a clip (or overlay) is at PATH now"},
  {"expect live", 2, 2, &Runner::expectShown, "expect live PATH true|false",
   "a tap on PATH would be acted on now (armed, hand cursor, input not blocked)"},
  {"expect text", 2, kAny, &Runner::expectText, "expect text PATH \"TEXT\"",
   "a text field shows TEXT"},
  {"expect music", 1, 1, &Runner::expectMusic, "expect music playing|stopped",
   "the background music"},
  {"expect sounds", 0, kAny, &Runner::expectSounds, "expect sounds [NAME ...]",
   "the sound effects started since the previous `expect sounds` (or the start), in order"},
  {"expect pages", 1, 1, &Runner::expectPages, "expect pages N",
   "how many pages the game has asked the browser to open"},
  {"expect page", 1, kAny, &Runner::expectPage, "expect page ADDRESS",
   "the last page the game asked the browser to open (`none` before any)"},
  {"expect store-size", 1, 1, &Runner::expectStoreSize, "expect store-size N",
   "the saved-game store on disk takes N bytes (0 when there is none)"},
  {"expect store", 2, kAny, &Runner::expectStore, "expect store KEY VALUE",
   "the saved-game store on disk holds VALUE under KEY"},
  {"expect snow", 3, kAny, &Runner::expectSnow, "expect snow PATH FIELD VALUE",
   "a field of the snow effect's state as `dump` shows it (`flakes` with one number: every "
   "layer)"},
  {"screenshot", 1, kAny, &Runner::screenshot, "screenshot FILE",
   "writes the current frame as PNG (skipped in the autoplay); a place it cannot write is a "
   "script error"},
  {"dump", 0, 0, &Runner::dump, "dump",
   "prints the state (root label, zoomed hotspot, held items, flags that are set, fields) as "
   "one JSON line"},
};
// clang-format on

const Command* findCommand(const std::string& name) {
  for (const Command& c : kCommands)
    if (c.name == name) return &c;
  return nullptr;
}

void Runner::call(const Command& c, const Args& a, size_t named) {
  const std::string name(c.name);
  size_t given = a.w.size() - named;
  if (c.most != kAny && given > static_cast<size_t>(c.most)) {
    raise(2, name + ": too many arguments");
    return;
  }
  if (c.boots) game();
  if (c.setUp && h_.opt.autoplay) {
    raise(2, name + ": the autoplay plays by taps and drags only");
    return;
  }
  if (given < static_cast<size_t>(c.least)) {
    raise(2, c.missing.empty() ? name + ": missing arguments" : std::string(c.missing));
    return;
  }
  (this->*c.run)(a);
}

// The autoplay passes when the gate is open and nothing is left in the bar.
int autoplayVerdict(Host& h) {
  Ads& root = h.running().root();
  std::string label = root.currentLabel();
  bool ended = label == "finalpages";
  std::string where =
      ended ? "reached the end screen"
            : "stopped on " +
                  (label.empty() ? "frame " + std::to_string(root.currentFrame()) : label);
  h.platform.out(
      format("autoplay: %s after %ld counted seconds, score %ld, %zu item(s) left in "
             "the bar",
             where.c_str(), root.timerunss, root.score, root.inventory().array.size()));
  return ended && root.inventory().array.empty() ? 0 : 1;
}

}  // namespace

std::vector<CommandHelp> commandHelp() {
  std::vector<CommandHelp> out;
  for (const Command& c : kCommands)
    if (!c.usage.empty()) out.push_back({std::string(c.usage), std::string(c.help)});
  return out;
}

ScriptRunner::ScriptRunner(const rt::Layouts& layouts, const rt::Registry& registry,
                           Platform& platform, RunnerOptions options)
    : host_(std::make_unique<Host>(layouts, registry, platform, std::move(options))) {
  host_->makeDevice();
}

// Defined here, where Host is a complete type, as unique_ptr needs that to destroy it.
ScriptRunner::~ScriptRunner() = default;

namespace {

// Runs one line of the script or of a file it includes: 0, or the code of
// the error it kept.
int runLine(Host& h, const std::string& text) {
  std::string line = withoutComment(text);
  auto w = words(line);
  if (w.empty()) return 0;
  if (h.opt.echo) h.platform.err("> " + line);
  std::string fault;
  int code = h.platform.guard(
      [&] {
        Runner(h).run(w, line);
        return h.error.code;
      },
      fault);
  if (code != 0 && !fault.empty() && h.error.code == 0) h.error = {code, fault};
  return code;
}

}  // namespace

std::vector<std::string> includesOf(const std::string& file, const std::string& text) {
  std::vector<std::string> out;
  for (const std::string& line : linesOf(text)) {
    auto w = words(withoutComment(line));
    if (w.size() != 2 || w[0] != "include") continue;
    std::string path = includedPath(file, w[1], nullptr);
    if (!path.empty()) out.push_back(path);
  }
  return out;
}

int ScriptRunner::line(const std::string& text) {
  Host& h = *host_;
  ++h.lineNo;
  h.error = {};
  h.includes.clear();
  int code = runLine(h, text);
  if (code == 0) return -1;
  h.platform.err(h.where() + ": " + h.error.message);
  return code;
}

// Without autoplay there is nothing more to judge: a script whose lines have all run ends with 0.
int ScriptRunner::finish() { return host_->opt.autoplay ? autoplayVerdict(*host_) : 0; }

// The first code stops the reading, so finish() and its verdict come only after a script without
// errors.
int ScriptRunner::run(std::istream& script) {
  std::string text;
  while (std::getline(script, text))
    if (int code = line(text); code >= 0) return code;
  return finish();
}

int ScriptRunner::lineNo() const { return host_->line(); }

Game& ScriptRunner::game() { return host_->running(); }

// Empty until a line has failed. The reference points into Host and is good for as long as this
// ScriptRunner lives.
const std::string& ScriptRunner::message() const { return host_->error.message; }

// Goes through running(), so asking for a dump right after `restart` starts the new process.
std::string ScriptRunner::dump() { return rt::dumpSafe(Runner(*host_).dump()); }

// Gives the point `tap PATH` would use, for a caller that has a Game but no script. It is empty
// when no clip has that path or the clip draws nothing, and raises no error.
std::optional<rt::Point> tapPointOf(Game& game, const std::string& path) {
  rt::Clip* c = game.root().find(path);
  return c ? Runner::tapPoint(c) : std::nullopt;
}

// The same state that the `dump` command prints. The pages are passed in because there is no Host
// here whose browser could be asked.
std::string dumpGame(Game& game, const standins::Device& device,
                     const std::vector<std::string>& pagesOpened) {
  return rt::dumpSafe(gameState(game, device, pagesOpened));
}

}  // namespace driver
