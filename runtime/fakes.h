// Recording stand-ins for every service, for unit tests and the headless
// driver: they remember what the game asked for so a test can check it.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "runtime/pictures.h"
#include "runtime/render.h"
#include "runtime/services.h"

namespace rt {

// Sound on a clock: a one-shot sound counts as playing for its length, a
// looping one until stopAll().
class FakeSound : public SoundService {
 public:
  explicit FakeSound(std::function<double()> clock = {}) : clock_(std::move(clock)) {}
  struct Play {
    std::string name;
    int loops;
    double at;
  };
  std::vector<Play> played;
  int stops = 0;
  std::map<std::string, double> lengthMs{{"button", 120}, {"object", 450}};

  void play(const std::string& name, int loops) override {
    double t = now();
    played.push_back({name, loops, t});
    double len = loops > 0 ? 1e300 : (lengthMs.count(name) ? lengthMs[name] : 1000);
    voices_.push_back({name, t + len});
  }
  void stopAll() override {
    ++stops;
    voices_.clear();
  }
  bool isPlaying(const std::string& name) const override {
    double t = now();
    for (auto& v : voices_)
      if (v.name == name && v.until > t) return true;
    return false;
  }
  int count(const std::string& name) const {
    int n = 0;
    for (auto& p : played) n += p.name == name;
    return n;
  }

 private:
  struct Voice {
    std::string name;
    double until;
  };
  double now() const { return clock_ ? clock_() : 0; }
  std::function<double()> clock_;
  std::vector<Voice> voices_;
};

class FakeStore : public KeyValueStore {
 public:
  Value memory = Value::object();
  Value disk = Value::object();
  int flushes = 0;
  std::size_t size() const override { return memory.empty() ? 0 : memory.dump().size(); }
  Value read(const std::string& key) const override {
    return memory.contains(key) ? memory[key] : Value();
  }
  void write(const std::string& key, const Value& v) override { memory[key] = v; }
  bool flush() override {
    ++flushes;
    disk = memory;
    return true;
  }
  void clear() override { memory = disk = Value::object(); }
};

class FakeApp : public AppNotices {
 public:
  std::vector<std::function<void()>> activate, deactivate, invoke;
  std::vector<std::function<void(const KeyEvent&)>> keys;
  bool awake = false;
  bool quitAsked = false;
  std::string arch = "x86_64";
  void onActivate(std::function<void()> h) override { activate.push_back(std::move(h)); }
  void onDeactivate(std::function<void()> h) override { deactivate.push_back(std::move(h)); }
  void onKeyDown(std::function<void(const KeyEvent&)> h) override { keys.push_back(std::move(h)); }
  void onInvoke(std::function<void()> h) override { invoke.push_back(std::move(h)); }
  void keepAwake(bool on) override { awake = on; }
  std::string cpuArchitecture() const override { return arch; }
  void quit() override { quitAsked = true; }
  bool canQuit() const override { return quits; }
  bool quits = true;
  void raiseActivate() {
    auto hs = activate;
    for (auto& h : hs) h();
  }
  void raiseDeactivate() {
    auto hs = deactivate;
    for (auto& h : hs) h();
  }
  void raiseInvoke() {
    auto hs = invoke;
    for (auto& h : hs) h();
  }
  void raiseKey(const std::string& key) {
    auto hs = keys;
    for (auto& h : hs) h(KeyEvent{key});
  }
};

class FakeNetwork : public NetworkStatus {
 public:
  bool up = true;
  std::vector<std::function<void()>> handlers;
  std::vector<NetworkInterface> interfaces() const override { return {{"wlan0", up}}; }
  void onChange(std::function<void()> h) override { handlers.push_back(std::move(h)); }
  void set(bool on) {
    up = on;
    auto hs = handlers;
    for (auto& h : hs) h();
  }
};

class FakeBrowser : public Browser {
 public:
  std::vector<std::string> opened;
  void open(const std::string& url) override { opened.push_back(url); }
};

class FakeLog : public Log {
 public:
  std::vector<std::string> lines;
  void line(const std::string& text) override { lines.push_back(text); }
  bool has(const std::string& part) const {
    for (auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
};

// Art where every picture covers its whole box, except those named in
// `holes`, which are rings (empty in the middle fifth) - enough to test
// hit-testing against drawn pixels.
class BoxArt : public ArtSource {
 public:
  std::set<std::string> holes;
  bool has(const std::string&) const override { return true; }
  double coverage(const std::string& art, double u, double v) const override {
    if (holes.count(art) && u > 0.4 && u < 0.6 && v > 0.4 && v < 0.6) return 0;
    return 1;
  }
};

// Pictures without pixels: assets and loadable addresses are listed with
// their sizes; a load answers at the next deliver(), as a backend would.
class FakePictures : public Pictures {
 public:
  std::map<std::string, std::pair<double, double>> assets, files;
  std::vector<FlakeRecipe> baked;
  std::vector<std::string> requested, released;
  struct Draw {
    std::string bitmap, art;
    Affine m;
  };
  std::vector<Draw> draws;
  std::map<std::string, std::pair<int, int>> bitmaps;

  bool assetSize(const std::string& art, double& w, double& h) const override {
    auto it = assets.find(art);
    if (it == assets.end()) return false;
    w = it->second.first, h = it->second.second;
    return true;
  }
  std::string bakeFlake(const FlakeRecipe& r) override {
    baked.push_back(r);
    return "#flake" + std::to_string(baked.size());
  }
  void load(const std::string& url, std::function<void(const LoadResult&)> done) override {
    requested.push_back(url);
    LoadResult res;
    auto it = files.find(url);
    if (it != files.end())
      res = {true, "#pic" + std::to_string(requested.size()), it->second.first, it->second.second,
             ""};
    else
      res.error = "no file " + url;
    pending_.push_back({res, std::move(done)});
  }
  std::string makeBitmap(int w, int h, Colour) override {
    std::string name = "#bmp" + std::to_string(bitmaps.size() + 1);
    bitmaps[name] = {w, h};
    return name;
  }
  void drawInto(const std::string& bitmap, const std::string& art, double, double,
                const Affine& m) override {
    draws.push_back({bitmap, art, m});
  }
  void release(const std::string& art) override { released.push_back(art); }
  void deliver() override {
    auto now = std::move(pending_);
    pending_.clear();
    for (auto& p : now) p.done(p.result);
  }

 private:
  struct Pending {
    LoadResult result;
    std::function<void(const LoadResult&)> done;
  };
  std::vector<Pending> pending_;
};

// A bundle of all fakes wired into one Services value. The ad, video and
// rating services are left out: a device without them (the stand-ins in
// standins/ play them where a test needs them).
struct FakeServices {
  FakeSound sound;
  FakeStore store;
  FakeApp app;
  FakeNetwork network;
  FakeBrowser browser;
  FakeLog log;
  FakePictures pictures;
  Services services() {
    Services s;
    s.sound = &sound, s.store = &store, s.app = &app, s.network = &network;
    s.browser = &browser, s.log = &log, s.pictures = &pictures;
    return s;
  }
};

}  // namespace rt
