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
#include "runtime/fakes.h"
#include "shell/ads.h"
#include "state/my_var.h"
#include "world/area_clip.h"

namespace {

class StderrLog : public rt::Log {
 public:
  void line(const std::string& text) override { std::fprintf(stderr, "log: %s\n", text.c_str()); }
};

// A script line that cannot be run (exit 2) or an expectation that failed (exit 1).
struct ScriptError {
  int code;
  std::string message;
};

// Everything a headless process has; `restart` makes a new one.
struct Host {
  DriverOptions opt;
  rt::Layouts layouts;
  rt::Registry registry;
  StderrLog log;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<SdlRenderer> renderer;
  std::unique_ptr<FileStore> store;
  std::unique_ptr<rt::FakeSound> sound;
  std::unique_ptr<rt::FakeApp> app;
  std::unique_ptr<rt::FakeNetwork> network;
  rt::FakeBrowser browser;
  rt::FakeAds ads;
  rt::FakeRating rating;
  std::unique_ptr<Game> game;

  std::string storePath() const { return opt.dataDir + "/tarnwyk.json"; }

  void boot() {
    game.reset();
    store = std::make_unique<FileStore>(storePath(), &log);
    sound = std::make_unique<rt::FakeSound>([this] { return game ? game->stage().now() : 0.0; });
    app = std::make_unique<rt::FakeApp>();
    network = std::make_unique<rt::FakeNetwork>();
    rt::Services s{sound.get(), store.get(), app.get(), network.get(),
                   &browser,    &ads,        &rating,   &log};
    game = std::make_unique<Game>(layouts, registry, renderer.get(), s);
  }
  ~Host() {
    game.reset();
    renderer.reset();
    if (sdl) SDL_DestroyRenderer(sdl);
    if (surface) SDL_FreeSurface(surface);
  }
};

std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// The rest of a line after `skip` words, as written.
std::string restAfter(const std::string& line, int skip) {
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
  try {
    return rt::Value::parse(text);
  } catch (...) {
    if (text.find_first_of(" \t") == std::string::npos) return text;
    throw ScriptError{2, "cannot read the value " + text};
  }
}

bool sameValue(const rt::Value& a, const rt::Value& b) {
  if (a.is_number() && b.is_number()) return std::fabs(a.get<double>() - b.get<double>()) < 1e-9;
  return a == b;
}

bool parseBool(const std::string& w) {
  if (w == "true") return true;
  if (w == "false") return false;
  throw ScriptError{2, "expected true or false, got " + w};
}

double parseNumber(const std::string& w) {
  try {
    size_t used = 0;
    double v = std::stod(w, &used);
    if (used == w.size()) return v;
  } catch (...) {
  }
  throw ScriptError{2, "expected a number, got " + w};
}

class Runner {
 public:
  explicit Runner(Host& h) : h_(h) {}

  void run(const std::vector<std::string>& w, const std::string& line) {
    const std::string& cmd = w[0];
    auto need = [&](size_t n) {
      if (w.size() < n) throw ScriptError{2, cmd + ": missing arguments"};
    };
    if (cmd == "tap") {
      need(2);
      rt::Clip* c = clip(w[1]);
      rt::Point p = centre(c, w[1]);
      warnIfOther(p, c, w[1]);
      stage().pointerDown(p);
      stage().pointerUp(p);
    } else if (cmd == "tapxy") {
      need(3);
      rt::Point p{parseNumber(w[1]), parseNumber(w[2])};
      stage().pointerDown(p);
      stage().pointerUp(p);
    } else if (cmd == "press") {
      need(2);
      rt::Clip* c = clip(w[1]);
      rt::Point p = centre(c, w[1]);
      warnIfOther(p, c, w[1]);
      stage().pointerDown(p);
    } else if (cmd == "release") {
      stage().pointerUp(stage().pointer());
    } else if (cmd == "moveto") {
      need(2);
      rt::Point to;
      size_t stepsAt = 2;
      if (w.size() >= 3 && isNumber(w[1]) && isNumber(w[2])) {
        to = {parseNumber(w[1]), parseNumber(w[2])};
        stepsAt = 3;
      } else {
        to = centre(clip(w[1]), w[1]);
      }
      int steps = w.size() > stepsAt ? static_cast<int>(parseNumber(w[stepsAt])) : 1;
      if (steps < 1) throw ScriptError{2, "moveto: STEPS must be at least 1"};
      rt::Point from = stage().pointer();
      for (int i = 1; i <= steps; ++i) {
        double t = double(i) / steps;
        stage().pointerMove({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        stage().tick();
      }
    } else if (cmd == "select") {
      need(2);
      select(static_cast<int>(parseNumber(w[1])), w[1]);
    } else if (cmd == "wait") {
      need(2);
      stage().advance(parseNumber(w[1]));
    } else if (cmd == "frames") {
      need(2);
      for (int i = 0, n = static_cast<int>(parseNumber(w[1])); i < n; ++i) stage().tick();
    } else if (cmd == "key") {
      need(2);
      h_.app->raiseKey(w[1] == "escape" ? "back" : w[1]);
    } else if (cmd == "deactivate") {
      h_.app->raiseDeactivate();
    } else if (cmd == "activate") {
      h_.app->raiseActivate();
    } else if (cmd == "network") {
      need(2);
      if (w[1] != "on" && w[1] != "off") throw ScriptError{2, "network: on or off"};
      // Nothing in the game watches the network before the network watch
      // exists; a scenario relying on it must not pass silently.
      throw ScriptError{2, "network: not available yet (the game has no network watch)"};
    } else if (cmd == "restart") {
      h_.boot();
      soundsSeen = 0;  // a new process hears afresh
    } else if (cmd == "set") {
      need(4);
      if (w[1] != "flag") throw ScriptError{2, "set: only 'set flag NAME VALUE'"};
      if (!MyVar::known(w[2])) throw ScriptError{2, "set flag: no flag named " + w[2]};
      if (!MyVar::set(w[2], parseValue(restAfter(line, 3))))
        throw ScriptError{2, "set flag: " + w[2] + " cannot hold " + restAfter(line, 3)};
    } else if (cmd == "give") {
      need(2);
      int id = static_cast<int>(parseNumber(w[1]));
      int pieces = w.size() > 2 ? static_cast<int>(parseNumber(w[2])) : 1;
      if (id < 1 || id > Ads::kTotalItems) throw ScriptError{2, "give: no item " + w[1]};
      if (pieces < 1) throw ScriptError{2, "give: N must be at least 1"};
      if (game().root().find("pannals/content") == nullptr)
        throw ScriptError{2, "give: the inventory bar is not on this screen"};
      if (!game().root().giveItem(id, pieces))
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
      screenshot(restAfter(line, 1));
    } else if (cmd == "dump") {
      std::cout << dump().dump() << std::endl;
    } else {
      throw ScriptError{2, "unknown command '" + cmd + "'"};
    }
  }

 private:
  Game& game() { return *h_.game; }
  rt::Stage& stage() { return h_.game->stage(); }

  static bool isNumber(const std::string& w) {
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

  static bool within(rt::Clip* c, rt::Clip* ancestor) {
    for (; c; c = c->parent())
      if (c == ancestor) return true;
    return false;
  }

  void warnIfOther(rt::Point p, rt::Clip* wanted, const std::string& path) {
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
    int page = static_cast<int>(it - root.array.begin()) / 4;
    rt::Clip* content = clip("pannals/content");
    for (int guard = 0; guard < 10; ++guard) {
      int shown = static_cast<int>(std::lround(-content->y / 390.0));
      if (shown == page) break;
      rt::Clip* arrow = clip(shown < page ? "pannals/Up_Arr" : "pannals/Down_Arr");
      rt::Point p = centre(arrow, arrow->path());
      stage().pointerDown(p);
      stage().pointerUp(p);
      stage().advance(520);
    }
    rt::Clip* icon = clip("pannals/content/md" + word);
    rt::Point p = centre(icon, icon->path());
    warnIfOther(p, icon, icon->path());
    stage().pointerDown(p);
    stage().pointerUp(p);
  }

  bool live(rt::Clip* c) {
    std::optional<rt::Point> p = c->alive() ? tapPoint(c) : std::nullopt;
    if (!p) return false;
    rt::Clip* hit = stage().hitTest(*p);
    if (!within(hit, c)) return false;
    bool handler = false, hand = false;
    for (rt::Clip* k = hit; k; k = k->parent()) {
      handler =
          handler || k->hasHandler(rt::PointerType::Down) || k->hasHandler(rt::PointerType::Click);
      hand = hand || k->handCursor;
    }
    return handler && hand;
  }

  static bool shown(rt::Clip* c) {
    for (; c; c = c->parent())
      if (!c->visible) return false;
    return true;
  }

  void fail(const std::string& what, const std::string& got) {
    throw ScriptError{1, "expected " + what + ", got " + got};
  }

  void expect(const std::vector<std::string>& w, const std::string& line) {
    const std::string& kind = w[1];
    auto need = [&](size_t n) {
      if (w.size() < n) throw ScriptError{2, "expect " + kind + ": missing arguments"};
    };
    Ads& root = game().root();
    if (kind == "label") {
      need(3);
      rt::Value want = parseValue(restAfter(line, 2));
      std::string label = root.currentLabel();
      if (!want.is_string() || want.get<std::string>() != label)
        fail("label " + restAfter(line, 2),
             label.empty() ? "frame " + std::to_string(root.currentFrame()) : label);
    } else if (kind == "frame") {
      need(4);
      int want = static_cast<int>(parseNumber(w[3]));
      int got = clip(w[2])->currentFrame();
      if (got != want) fail(w[2] + " on frame " + w[3], "frame " + std::to_string(got));
    } else if (kind == "flag") {
      need(4);
      if (!MyVar::known(w[2])) throw ScriptError{2, "expect flag: no flag named " + w[2]};
      rt::Value want = parseValue(restAfter(line, 3)), got = MyVar::get(w[2]);
      if (!sameValue(want, got)) fail(w[2] + " = " + want.dump(), got.dump());
    } else if (kind == "field") {
      need(4);
      std::optional<rt::Value> value = root.field(w[2]);
      if (!value) throw ScriptError{2, "expect field: no root field named " + w[2]};
      rt::Value want = parseValue(restAfter(line, 3)), got = *value;
      if (!sameValue(want, got)) fail(w[2] + " = " + want.dump(), got.dump());
    } else if (kind == "inventory") {
      rt::Value want = rt::Value::array();
      for (size_t i = 2; i < w.size(); ++i) want.push_back(static_cast<int>(parseNumber(w[i])));
      rt::Value got = root.array;
      if (want != got) fail("inventory " + want.dump(), got.dump());
    } else if (kind == "visible" || kind == "exists" || kind == "live") {
      need(4);
      bool want = parseBool(w[3]);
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
      if (!want.is_string()) want = want.dump();
      if (want.get<std::string>() != got)
        fail(w[2] + " showing " + rt::Value(want).dump(), rt::Value(got).dump());
    } else if (kind == "music") {
      need(3);
      if (w[2] != "playing" && w[2] != "stopped")
        throw ScriptError{2, "expect music playing|stopped"};
      bool playing = h_.sound->isPlaying("bgSound");
      if (playing != (w[2] == "playing")) fail("music " + w[2], playing ? "playing" : "stopped");
    } else if (kind == "sounds") {
      // The effects started since the last look, music left out.
      std::vector<std::string> got;
      auto& played = h_.sound->played;
      for (; soundsSeen < played.size(); ++soundsSeen)
        if (played[soundsSeen].name != "bgSound") got.push_back(played[soundsSeen].name);
      std::vector<std::string> want(w.begin() + 2, w.end());
      auto list = [](const std::vector<std::string>& v) {
        std::string s = "[";
        for (auto& n : v) s += (s.size() > 1 ? " " : "") + n;
        return s + "]";
      };
      if (got != want) fail("sounds " + list(want), list(got));
    } else if (kind == "store-size") {
      need(3);
      rt::Value disk = FileStore::readFile(h_.storePath());
      size_t size = disk.is_object() && !disk.empty() ? disk.dump().size() : 0;
      double want = parseNumber(w[2]);
      if (std::fabs(double(size) - want) > 1e-9) fail("store size " + w[2], std::to_string(size));
    } else if (kind == "store") {
      need(4);
      rt::Value disk = FileStore::readFile(h_.storePath());
      rt::Value got = disk.is_object() && disk.contains(w[2]) ? disk[w[2]] : rt::Value();
      rt::Value want = parseValue(restAfter(line, 3));
      if (!sameValue(want, got)) fail("store " + w[2] + " = " + want.dump(), got.dump());
    } else {
      throw ScriptError{2, "unknown expectation '" + kind + "'"};
    }
  }

  void screenshot(const std::string& file) {
    if (file.empty()) throw ScriptError{2, "screenshot: missing FILE"};
    if (!h_.renderer) throw ScriptError{2, "screenshot: no renderer"};
    stage().render(*h_.renderer);
    // Make the folder the shot goes into, as a player's tool would.
    size_t slash = file.find_last_of('/');
    if (slash != std::string::npos) {
      std::string dir = file.substr(0, slash);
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
    for (const char* f : {"score", "timerunss", "min", "sec", "timeCnt", "once", "gametimeStart",
                          "timedeactive", "gametimePause", "bg_mut", "ef_mut", "mutStart", "ans"})
      fields[f] = *root.field(f);
    return rt::Value{
        {"label", root.currentLabel()},
        {"frame", root.currentFrame()},
        {"zoomed", MyVar::get("TopCount")},
        {"inventory", root.array},
        {"input", root.inputEnabled},
        {"barScroll", root.find("pannals/content") ? root.find("pannals/content")->y : 0.0},
        {"flags", MyVar::changed()},
        {"fields", fields}};
  }

 public:
  int lineNo = 0;
  size_t soundsSeen = 0;  // played sounds already looked at by `expect sounds`

 private:
  Host& h_;
};

}  // namespace

int runScript(std::istream& script, const DriverOptions& options) {
  Host h;
  h.opt = options;
  try {
    loadContent(options.assets, h.layouts, h.registry);
  } catch (const rt::LayoutError& e) {
    std::fprintf(stderr, "tarnwyk: %s\n", e.what());
    return 2;
  }
  h.surface = SDL_CreateRGBSurfaceWithFormat(0, 960, 640, 32, SDL_PIXELFORMAT_RGBA32);
  h.sdl = h.surface ? SDL_CreateSoftwareRenderer(h.surface) : nullptr;
  if (!h.sdl) {
    std::fprintf(stderr, "tarnwyk: cannot make the off-screen renderer: %s\n", SDL_GetError());
    return 2;
  }
  h.renderer = std::make_unique<SdlRenderer>(h.sdl, options.assets + "/art",
                                             "/usr/share/fonts/truetype/dejavu", &h.log);
  h.renderer->setOutputSize(960, 640);
  h.boot();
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
      runner.run(w, line);
    } catch (const ScriptError& e) {
      std::fprintf(stderr, "%s: line %d: %s\n", options.scriptName.c_str(), runner.lineNo,
                   e.message.c_str());
      return e.code;
    }
  }
  return 0;
}
