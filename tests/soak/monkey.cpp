// The monkey: the headless game under a seeded random stream of events aimed
// at what is live now (arrows, hotspots, the bar, close-up children found
// through the tree), random taps, drags, keys, background and foreground,
// restarts, and late-game states set up through `give` and `set flag`.
// After every event the game's invariants are checked.
//
// Every event is one line of the headless driver's script language, so a
// failing run is printed as a script: the shortest prefix-and-subset of the
// lines that still fails. `--replay FILE` runs such a script with the
// checks (the regression cases in tests/soak/cases/).
//
//   monkey --seed S --events N [--report]
//   monkey --replay FILE
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/game.h"
#include "backends/sdl/file_store.h"
#include "backends/sdl/resources.h"
#include "backends/sdl/sdl_renderer.h"
#include "driver/script_runner.h"
#include "runtime/fakes.h"
#include "shell/ads.h"
#include "state/my_var.h"
#include "world/area_clip.h"

namespace {

// Longer than any animation that blocks input (the exit sequence is the
// longest, under two seconds).
constexpr double kLongestBlockMs = 4000;

// A small generator of our own, so a seed means the same run everywhere.
struct Rng {
  unsigned long long s;
  explicit Rng(unsigned long long seed) : s(seed * 0x9E3779B97F4A7C15ULL + 1) {}
  unsigned long long next() {
    s ^= s << 13, s ^= s >> 7, s ^= s << 17;
    return s;
  }
  long below(long n) { return static_cast<long>(next() % static_cast<unsigned long long>(n)); }
};

class NullLog : public rt::Log {
 public:
  void line(const std::string&) override {}
};

// The driver's platform for the monkey: the store on disk in the run's
// folder, the art rasterised off screen, no screenshots, no output (a line
// the driver refuses is only left out of the run).
class MonkeyPlatform : public driver::Platform {
 public:
  MonkeyPlatform(std::string dir, SdlRenderer* renderer)
      : dir_(std::move(dir)), renderer_(renderer) {}
  std::unique_ptr<rt::KeyValueStore> openStore(rt::Log* log) override {
    return std::make_unique<FileStore>(dir_ + "/tarnwyk.json", log);
  }
  std::unique_ptr<rt::KeyValueStore> openRatingFile(rt::Log* log) override {
    return std::make_unique<FileStore>(dir_ + "/rating.json", log);
  }
  rt::Value storedGame() const override { return FileStore::readFile(dir_ + "/tarnwyk.json"); }
  rt::ArtSource* art() override { return renderer_; }
  rt::Pictures* pictures() override { return renderer_; }
  std::string screenshot(const std::string&, rt::Stage&, const standins::Device&) override {
    return "the monkey takes no screenshots";
  }
  void out(const std::string&) override {}
  void err(const std::string&) override {}

 private:
  std::string dir_;
  SdlRenderer* renderer_;
};

// The driver's own runner on a fresh data folder: every event is a line it
// runs, so a reproducer replays the same in `tarnwyk --headless`.
struct Host {
  std::string assets, dir;
  rt::Layouts layouts;
  rt::Registry registry;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* sdl = nullptr;
  NullLog log;
  std::unique_ptr<SdlRenderer> renderer;
  std::unique_ptr<MonkeyPlatform> platform;
  std::unique_ptr<driver::ScriptRunner> runner;

  Host() : assets(TARNWYK_SOURCE_ASSETS) {
    if (std::string error = loadContentFrom(assets, layouts, registry); !error.empty()) {
      std::fprintf(stderr, "monkey: %s\n", error.c_str());
      std::exit(2);
    }
    surface = SDL_CreateRGBSurfaceWithFormat(0, 960, 640, 32, SDL_PIXELFORMAT_RGBA32);
    sdl = SDL_CreateSoftwareRenderer(surface);
    renderer = std::make_unique<SdlRenderer>(sdl, assets + "/art", findResources().fonts, &log);
  }
  ~Host() {
    end();
    renderer.reset();
    if (sdl) SDL_DestroyRenderer(sdl);
    if (surface) SDL_FreeSurface(surface);
  }
  std::string storePath() const { return dir + "/tarnwyk.json"; }
  // A fresh data directory and a first start, as for every driver run.
  void fresh() {
    end();
    char tmpl[] = "/tmp/tarnwyk-monkey-XXXXXX";
    dir = mkdtemp(tmpl);
    platform = std::make_unique<MonkeyPlatform>(dir, renderer.get());
    driver::RunnerOptions options{"monkey"};
    // The monkey's run is as long as its events make it, not a script's.
    options.maxSimulatedMs = std::numeric_limits<double>::infinity();
    runner = std::make_unique<driver::ScriptRunner>(layouts, registry, *platform, options);
  }
  void end() {
    runner.reset();
    platform.reset();
    if (dir.empty()) return;
    std::string cmd = "rm -rf '" + dir + "'";
    if (std::system(cmd.c_str()) != 0) std::perror("cleanup");
    dir.clear();
  }
  Ads& root() { return runner->game().root(); }
  rt::Stage& stage() { return runner->game().stage(); }
};

// Where the driver's `tap PATH` presses.
std::optional<rt::Point> tapPoint(rt::Clip* c) {
  rt::Rect b = c->bounds();
  if (b.empty()) return std::nullopt;
  rt::Rect onScreen = b.intersected({0, 0, rt::Stage::kWidth, rt::Stage::kHeight});
  return onScreen.empty() ? b.centre() : onScreen.centre();
}

bool within(rt::Clip* c, rt::Clip* ancestor) {
  for (; c; c = c->parent())
    if (c == ancestor) return true;
  return false;
}

// Everything a tap would act on now: armed, shown, reachable by hit-testing.
std::vector<std::string> liveThings(Host& h) {
  std::vector<std::string> out;
  std::vector<rt::Clip*> todo{&h.root()};
  while (!todo.empty()) {
    rt::Clip* c = todo.back();
    todo.pop_back();
    if (!c->alive() || !c->visible || !c->inputEnabled) continue;
    for (int i = 0; i < c->numChildren(); ++i) todo.push_back(c->childAt(i));
    if (c == &h.root() || !c->handCursor) continue;
    if (!c->hasHandler(rt::PointerType::Down) && !c->hasHandler(rt::PointerType::Click)) continue;
    std::optional<rt::Point> p = tapPoint(c);
    if (!p || !within(h.stage().hitTest(*p), c)) continue;
    // The path must lead back to this clip.
    std::string path = c->path();
    if (h.root().find(path) != c) continue;
    // Close-up children are where the puzzles are: three times as likely
    // as the furniture around them.
    int weight = path.find("/cu/") != std::string::npos ? 3 : 1;
    out.insert(out.end(), weight, path);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// One event: a driver line made from the random stream and what is live.
std::vector<std::string> makeEvent(Host& h, Rng& rng) {
  auto num = [](double v) {
    std::ostringstream s;
    s << static_cast<long>(v);
    return s.str();
  };
  long roll = rng.below(100);
  if (roll < 42) {
    std::vector<std::string> live = liveThings(h);
    if (!live.empty()) return {"tap " + live[rng.below(static_cast<long>(live.size()))]};
    return {"wait " + num(rng.below(400))};  // the splash, an animation
  }
  if (roll < 50) return {"tapxy " + num(rng.below(960)) + " " + num(rng.below(640))};
  if (roll < 54) {
    std::vector<std::string> live = liveThings(h);
    if (live.empty()) return {"wait 50"};
    std::string what = live[rng.below(static_cast<long>(live.size()))];
    // Close-ups have the drags that count moves (the wheel needs 200), so
    // drags there are long half the time.
    bool longDrag = what.find("/cu/") != std::string::npos && rng.below(2);
    return {"press " + what,
            "moveto " + num(rng.below(960)) + " " + num(rng.below(640)) + " " +
                num(longDrag ? 150 + rng.below(150) : 1 + rng.below(10)),
            "release"};
  }
  if (roll < 75) return {"wait " + num(rng.below(60))};
  if (roll < 78) return {rng.below(4) ? "key back" : "key space"};
  if (roll < 81) return {rng.below(2) ? "deactivate" : "activate"};
  if (roll < 82) return {rng.below(10) ? "wait 300" : "restart"};
  if (roll < 89) {
    long id = 1 + rng.below(Ads::kTotalItems);
    return {"give " + num(id) + (rng.below(3) == 0 ? " 2" : "")};
  }
  if (roll < 97) {
    const auto& names = MyVar::savedNames();
    std::string name = names[rng.below(static_cast<long>(names.size()))];
    // A turned wheel without the exit played is no state of a real game,
    // and it would keep the end out of reach.
    if (MyVar::type(name) != MyVar::Type::Bool || name == "wheel_rotate") return {"wait 50"};
    return {"set flag " + name + " true"};
  }
  // The way out but for the turns of the wheel: shell and handle in place,
  // so a long drag of the grip in the exit close-up plays the end.
  return {"set flag shell_hitted true", "set flag handle_hitted true", "set flag sym true"};
}

// Runs one line as the driver does. False when the driver refuses it (a
// path that names nothing, an item that cannot enter the bar); such lines
// are left out of a reproducer.
bool run(Host& h, const std::string& line) { return h.runner->line(line) < 0; }

// What the checks remember between events.
struct Watch {
  double blockedSince = -1;
  double lastNow = 0, simulatedMs = 0;
  long lastClock = 0, mostClock = 0;
  std::map<std::string, long> labels;  // how far the run got: checks per screen
};

// Empty when every invariant holds, otherwise what broke.
std::string check(Host& h, Watch& watch, bool restarted) {
  Ads& root = h.root();
  std::set<int> held;
  for (int id : root.inventory().array) {
    if (id < 1 || id > Ads::kTotalItems) return "held id " + std::to_string(id) + " is not 1..38";
    if (!held.insert(id).second) return "item " + std::to_string(id) + " is held twice";
  }
  for (const std::string& name : MyVar::savedNames())
    if (MyVar::type(name) != MyVar::Type::Bool && MyVar::type(name) != MyVar::Type::Text &&
        MyVar::n(name) < 0)
      return "counter " + name + " is negative";
  if (root.score < 0 || root.timerunss < 0) return "the score or the clock is negative";
  int f = root.currentFrame();
  if (f < 1 || f > root.totalFrames()) return "the root is on frame " + std::to_string(f);
  ++watch.labels[root.currentLabel().empty() ? "frame" + std::to_string(f) : root.currentLabel()];
  double now = h.stage().now();
  if (restarted) watch.blockedSince = -1, watch.lastNow = now, watch.lastClock = root.timerunss;
  watch.simulatedMs += now - watch.lastNow;
  // Input blocked for longer than any animation means a player is stuck.
  if (root.inputEnabled) {
    watch.blockedSince = -1;
  } else {
    if (watch.blockedSince < 0) watch.blockedSince = now;
    if (now - watch.blockedSince > kLongestBlockMs)
      return "input blocked for " + std::to_string(long(now - watch.blockedSince)) + " ms";
  }
  // One clock: the counted seconds never run ahead of simulated time, except
  // for a restore of a clock seen before.
  long allowed = std::max(watch.mostClock,
                          watch.lastClock + static_cast<long>((now - watch.lastNow) / 1000) + 1);
  if (root.timerunss > allowed)
    return "the clock counted " + std::to_string(root.timerunss - watch.lastClock) + " s in " +
           std::to_string(long(now - watch.lastNow)) + " ms: more than one clock";
  watch.lastNow = now, watch.lastClock = root.timerunss;
  watch.mostClock = std::max(watch.mostClock, root.timerunss);
  // The store always loads: absent, or an object that is not moved aside.
  if (::access(h.storePath().c_str(), F_OK) == 0 && FileStore::readFile(h.storePath()).is_null())
    return "the store on disk cannot be read";
  if (::access((h.storePath() + ".corrupt").c_str(), F_OK) == 0)
    return "the store was moved aside as damaged";
  return {};
}

struct Outcome {
  std::string fault;             // empty: every check held
  size_t at = 0;                 // the line after which it broke
  std::vector<std::string> ran;  // the lines that acted
  double simulatedMs = 0;
};

// Runs a script from a fresh start, checking after every line.
Outcome replay(Host& h, const std::vector<std::string>& lines) {
  h.fresh();
  Watch watch;
  Outcome out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!run(h, lines[i])) continue;
    out.ran.push_back(lines[i]);
    out.fault = check(h, watch, lines[i] == "restart");
    if (!out.fault.empty()) {
      out.at = i;
      break;
    }
  }
  out.simulatedMs = watch.simulatedMs;
  return out;
}

// Drops chunks of lines, halving the chunk size, while the run still fails
// the same way; gives up refining after `budget` replays.
std::vector<std::string> shrink(Host& h, std::vector<std::string> lines, const std::string& fault,
                                int budget) {
  auto kind = [](const std::string& f) { return f.substr(0, f.find_first_of("0123456789")); };
  for (size_t chunk = lines.size() / 2; chunk >= 1 && budget > 0; chunk /= 2) {
    for (size_t start = 0; start < lines.size() && budget > 0;) {
      std::vector<std::string> fewer(lines.begin(), lines.begin() + start);
      fewer.insert(fewer.end(), lines.begin() + std::min(lines.size(), start + chunk), lines.end());
      --budget;
      Outcome o = replay(h, fewer);
      if (!o.fault.empty() && kind(o.fault) == kind(fault)) {
        lines.assign(o.ran.begin(), o.ran.begin() + std::min(o.ran.size(), o.at + 1));
      } else {
        start += chunk;
      }
    }
    if (chunk == 1) break;
  }
  return lines;
}

// Neighbouring waits as one: the same display frames pass, in fewer lines.
// A wait runs whole frames, so it is the frames that add up, not the times.
std::vector<std::string> mergeWaits(const std::vector<std::string>& lines) {
  const double frameMs = 1000.0 / rt::Stage::kFps;
  std::vector<std::string> out;
  long frames = 0;
  auto flush = [&] {
    if (frames) out.push_back("wait " + std::to_string(static_cast<long>(frames * frameMs)));
    frames = 0;
  };
  for (const std::string& line : lines) {
    if (line.rfind("wait ", 0) == 0) {
      frames += static_cast<long>(std::ceil(std::stod(line.substr(5)) / frameMs - 1e-9));
      continue;
    }
    flush();
    out.push_back(line);
  }
  flush();
  return out;
}

int usage() {
  std::fprintf(stderr, "usage: monkey --seed S --events N | monkey --replay FILE\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  unsigned long long seed = 1;
  long events = 1000;
  std::string replayFile;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--seed" && i + 1 < argc)
      seed = std::strtoull(argv[++i], nullptr, 10);
    else if (a == "--events" && i + 1 < argc)
      events = std::atol(argv[++i]);
    else if (a == "--replay" && i + 1 < argc)
      replayFile = argv[++i];
    else
      return usage();
  }
  IMG_Init(IMG_INIT_PNG);
  TTF_Init();
  int status = 0;
  {
    Host h;
    if (!replayFile.empty()) {
      std::ifstream in(replayFile);
      if (!in) return usage();
      std::vector<std::string> lines;
      for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') lines.push_back(line);
      Outcome o = replay(h, lines);
      if (!o.fault.empty())
        std::printf("monkey: %s: after line %zu: %s\n", replayFile.c_str(), o.at + 1,
                    o.fault.c_str());
      status = o.fault.empty() ? 0 : 1;
    } else {
      auto started = std::chrono::steady_clock::now();
      h.fresh();
      Rng rng(seed);
      Watch watch;
      std::vector<std::string> lines;
      std::string fault;
      long done = 0;
      for (; done < events && fault.empty(); ++done) {
        for (const std::string& line : makeEvent(h, rng)) {
          if (!run(h, line)) continue;
          lines.push_back(line);
          fault = check(h, watch, line == "restart");
          if (!fault.empty()) break;
        }
      }
      double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
      std::string reached;
      for (auto& [label, n] : watch.labels) reached += " " + label + " " + std::to_string(n);
      long playAgain = std::count(lines.begin(), lines.end(), "tap again_btn");
      std::printf(
          "monkey: seed %llu: %ld events, %zu driver lines, %.0f simulated s, %.1f s; "
          "checks per screen:%s; Play again tapped %ld times\n",
          seed, done, lines.size(), watch.simulatedMs / 1000, seconds, reached.c_str(), playAgain);
      if (!fault.empty()) {
        std::printf("monkey: seed %llu FAILED after event %ld: %s\n", seed, done, fault.c_str());
        std::vector<std::string> shortest = shrink(h, lines, fault, 400);
        std::vector<std::string> merged = mergeWaits(shortest);
        Outcome o = replay(h, merged);
        if (!o.fault.empty()) shortest = shrink(h, merged, fault, 200);
        std::printf("# shortest reproducer (%zu lines; keep it in tests/soak/cases/):\n",
                    shortest.size());
        for (auto& l : shortest) std::printf("%s\n", l.c_str());
        status = 1;
      }
    }
    h.end();
  }
  TTF_Quit();
  IMG_Quit();
  return status;
}
