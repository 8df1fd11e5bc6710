// The WebAssembly module's C API, called by the page (host/module.js).
//
// The page first hands over the layout documents (tw_add_layout) and the
// art's names and sizes (tw_add_art), then loads them (tw_load). After that
// it either plays: tw_start, then per display frame tw_step, input by
// tw_pointer / tw_key / tw_active, and tw_render for the draw list; or it
// runs a driver script line by line (tw_script_*) with the same runner as
// the headless driver. Texts come back through tw_text / tw_text_size.
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backends/web/draw_list.h"
#include "backends/web/host_calls.h"
#include "backends/web/local_store.h"
#include "backends/web/web_art.h"
#include "backends/web/web_sound.h"
#include "driver/script_runner.h"
#include "game/game.h"
#include "runtime/fakes.h"
#include "runtime/frame_hash.h"
#include "runtime/stage_fit.h"
#include "shell/ads.h"
#include "standins/device.h"
#include "synth/synth.h"

#define TW_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace {

const char* const kStoreKey = "tarnwyk";
const char* const kRatingKey = "tarnwyk.rating";

class PageLog : public rt::Log {
 public:
  void line(const std::string& text) override {
    std::string l = "log: " + text;
    host_err(l.data(), static_cast<int>(l.size()));
  }
};

// Outside pages open in a new tab; only http(s) addresses, as natively. A
// build with no address for a page says so instead of opening nothing.
class PageBrowser : public rt::Browser {
 public:
  std::vector<std::string> opened;
  void open(const std::string& url) override {
    opened.push_back(url);
    if (url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0)
      host_open_url(url.data(), static_cast<int>(url.size()));
    else if (url.empty())
      host_open_url(nullptr, 0);
  }
};

// The page's notices are plain dispatchers, raised from the page's events;
// the recording ones of the runtime do exactly that.
class PageNotices : public rt::FakeApp {
 public:
  void keepAwake(bool on) override {
    rt::FakeApp::keepAwake(on);
    host_keep_awake(on);
  }
  std::string cpuArchitecture() const override { return "wasm32"; }
  bool canQuit() const override { return false; }
};

std::string g_text;  // the last text answered to the page
PageLog g_log;
WebArt g_art;
rt::Layouts g_layouts;
rt::Registry g_registry;
std::vector<std::pair<std::string, std::string>> g_layoutFiles;
bool g_loaded = false;

// The game as the player plays it in the page.
struct Play {
  LocalStore store{kStoreKey, &g_log};
  LocalStore ratingFile{kRatingKey, &g_log};
  std::unique_ptr<Game> game;
  WebSound sound{[this] { return game ? game->stage().now() : 0.0; }};
  PageNotices notices;
  rt::FakeNetwork network;
  PageBrowser browser;
  standins::Device device{&browser, &ratingFile, &g_log,
                          [] { return static_cast<long>(std::time(nullptr) / 86400); }};
  DrawList draw{g_art};
  FrameHash fingerprint;
  std::uint64_t shown = 0;
  bool active = true;
  ~Play() {
    game.reset();
    device.detach();
  }
};
std::unique_ptr<Play> g_play;

// The driver's side of a run in the page: the saved game in localStorage,
// the page's art, screenshots drawn onto the canvas.
class PagePlatform : public driver::Platform {
 public:
  std::unique_ptr<rt::KeyValueStore> openStore(rt::Log* log) override {
    return std::make_unique<LocalStore>(kStoreKey, log);
  }
  std::unique_ptr<rt::KeyValueStore> openRatingFile(rt::Log* log) override {
    return std::make_unique<LocalStore>(kRatingKey, log);
  }
  rt::Value storedGame() const override { return LocalStore::readStored(kStoreKey); }
  rt::ArtSource* art() override { return &g_art; }
  rt::Pictures* pictures() override { return &g_art; }
  std::string screenshot(const std::string& file, rt::Stage& stage,
                         const standins::Device& device) override {
    stage.render(draw);
    device.render(draw);
    host_screenshot(file.data(), static_cast<int>(file.size()));
    return {};
  }
  // The page fetches every file a script includes before it runs
  // (tw_script_file), since nothing can be fetched while a line runs.
  std::optional<std::string> readScript(const std::string& path, std::string& why) override {
    auto it = files.find(path);
    if (it != files.end() && it->second) return it->second;
    why = "cannot read " + path;
    return std::nullopt;
  }
  void out(const std::string& line) override {
    host_out(line.data(), static_cast<int>(line.size()));
  }
  void err(const std::string& line) override {
    host_err(line.data(), static_cast<int>(line.size()));
  }

  DrawList draw{g_art};
  // The script and the files it includes, by path; nothing for one the
  // page could not fetch.
  std::map<std::string, std::optional<std::string>> files;
};

struct Script {
  PagePlatform platform;
  std::unique_ptr<driver::ScriptRunner> runner;
};
std::unique_ptr<Script> g_script;

int answer(std::string text) {
  g_text = std::move(text);
  return static_cast<int>(g_text.size());
}

std::string str(const char* p, int n) { return n > 0 ? std::string(p, n) : std::string(); }

DrawList* drawList() {
  if (g_play) return &g_play->draw;
  if (g_script) return &g_script->platform.draw;
  return nullptr;
}

}  // namespace

// --- memory shared with the page --------------------------------------------

TW_EXPORT(tw_alloc) void* tw_alloc(int n) { return std::malloc(n > 0 ? n : 1); }
TW_EXPORT(tw_free) void tw_free(void* p) { std::free(p); }
TW_EXPORT(tw_text) const char* tw_text() { return g_text.data(); }
TW_EXPORT(tw_text_size) int tw_text_size() { return static_cast<int>(g_text.size()); }

// --- content -------------------------------------------------------------------

TW_EXPORT(tw_add_layout)
void tw_add_layout(const char* name, int nameLen, const char* text, int len) {
  g_layoutFiles.emplace_back(str(name, nameLen), str(text, len));
}

// The art's number, by which the draw list and the page name it.
TW_EXPORT(tw_add_art) int tw_add_art(const char* name, int len, double w, double h) {
  return g_art.add(str(name, len), w, h);
}

// 0 when the content is loaded; otherwise the length of the fault in tw_text.
TW_EXPORT(tw_load) int tw_load() {
  if (g_loaded) return 0;
  std::string error = loadContent(g_layoutFiles, g_layouts, g_registry);
  g_layoutFiles.clear();
  if (!error.empty()) return answer(error);
  g_loaded = true;
  return 0;
}

// --- sound -------------------------------------------------------------------------

// The interleaved stereo 16-bit samples at 44100 Hz of a sound, and their
// count in tw_sound_samples; null for an unknown name.
namespace {
const synth::Pcm* g_pcm = nullptr;
}
TW_EXPORT(tw_sound_pcm) const int16_t* tw_sound_pcm(const char* name, int len) {
  g_pcm = &WebSound::pcm(str(name, len));
  return g_pcm->samples.empty() ? nullptr : g_pcm->samples.data();
}
TW_EXPORT(tw_sound_samples) int tw_sound_samples() {
  return g_pcm ? static_cast<int>(g_pcm->samples.size()) : 0;
}

// --- playing ----------------------------------------------------------------------------

// services: 0 fills, 1 fails, 2 unsupported. 0 when the game runs.
TW_EXPORT(tw_start) int tw_start(int services) {
  if (!g_loaded) return 1;
  g_script.reset();
  g_play.reset();
  g_play = std::make_unique<Play>();
  Play& p = *g_play;
  p.device.setAll(services == 0   ? standins::Mode::Fills
                  : services == 1 ? standins::Mode::Fails
                                  : standins::Mode::Unsupported);
  rt::Services s;
  s.sound = &p.sound, s.store = &p.store, s.app = &p.notices, s.network = &p.network;
  s.browser = &p.browser, s.ads = &p.device.ads, s.video = &p.device.video;
  s.rating = &p.device.rating, s.log = &g_log, s.pictures = &g_art;
  p.game = std::make_unique<Game>(g_layouts, g_registry, &g_art, s,
                                  [&p](rt::Stage& stage) { p.device.attach(stage, &p.network); });
  // Opening the page is the launch request, on the first frame.
  PageNotices* notices = &p.notices;
  p.game->stage().after(0, [notices] { notices->raiseInvoke(); });
  // The cursor of keyboard play taps as the pointer does: overlays first.
  p.game->root().cursor.route([&p](rt::PointerType type, rt::Point at) {
    rt::Stage& stage = p.game->stage();
    if (type == rt::PointerType::Down) {
      if (!p.device.pointerDown(at)) stage.pointerDown(at);
    } else if (type == rt::PointerType::Up) {
      if (!p.device.pointerUp(at)) stage.pointerUp(at);
    } else {
      stage.pointerMove(at);
    }
  });
  p.game->root().cursor.overlay({[&p] { return p.device.buttons(); },
                                 [&p](std::optional<rt::Rect> b) { p.device.setFocus(b); }});
  return 0;
}

// Runs n display frames; 1 when the frame to show differs from the last one
// drawn (or nothing was drawn yet), so the page draws only then.
TW_EXPORT(tw_step) int tw_step(int n) {
  if (!g_play) return 0;
  rt::Stage& stage = g_play->game->stage();
  for (int i = 0; i < n; ++i) stage.tick();
  g_play->fingerprint.begin();
  stage.render(g_play->fingerprint);
  g_play->device.render(g_play->fingerprint);
  return g_play->fingerprint.value() != g_play->shown || g_play->shown == 0;
}

// -2 when the next frame changes something by itself (a tween, a playing
// timeline, a per-frame callback); else the milliseconds until the next
// timer is due, or -1 for none. The page sleeps through a still spell as
// the window does.
TW_EXPORT(tw_idle_ms) double tw_idle_ms() {
  if (!g_play) return -1;
  rt::Stage& stage = g_play->game->stage();
  return stage.animating() ? -2 : stage.msToNextTimer();
}

// Fills the draw list with the frame now; answers its number of records.
TW_EXPORT(tw_render) int tw_render() {
  if (g_play) {
    g_play->game->stage().render(g_play->draw);
    g_play->device.render(g_play->draw);
    g_play->fingerprint.begin();
    g_play->game->stage().render(g_play->fingerprint);
    g_play->device.render(g_play->fingerprint);
    g_play->shown = g_play->fingerprint.value();
  }
  DrawList* d = drawList();
  return d ? d->count() : 0;
}
TW_EXPORT(tw_records) const double* tw_records() {
  DrawList* d = drawList();
  return d ? d->records() : nullptr;
}
TW_EXPORT(tw_texts) const char* tw_texts() {
  DrawList* d = drawList();
  return d ? d->texts() : nullptr;
}

// kind: 0 down, 1 move, 2 up, at stage coordinates. The stand-ins'
// overlays lie above the game and see every press and release first.
TW_EXPORT(tw_pointer) void tw_pointer(int kind, double x, double y) {
  if (!g_play) return;
  rt::Stage& stage = g_play->game->stage();
  rt::Point p{x, y};
  if (kind == 0) {
    if (!g_play->device.pointerDown(p)) stage.pointerDown(p);
  } else if (kind == 2) {
    if (!g_play->device.pointerUp(p)) stage.pointerUp(p);
  } else {
    stage.pointerMove(p);
  }
}

// 1 when the pointer is over something that takes a tap (the hand cursor).
TW_EXPORT(tw_hand) int tw_hand() {
  if (!g_play) return 0;
  rt::Stage& stage = g_play->game->stage();
  standins::Device& device = g_play->device;
  rt::Point p = stage.pointer();
  if (device.takes(p))
    return device.pathAt(p).find('/') != std::string::npos || device.pathAt(p) == "@banner";
  return stage.handCursorAt(p);
}

TW_EXPORT(tw_key) void tw_key(const char* name, int len) {
  if (g_play) g_play->notices.raiseKey(str(name, len));
}

// Enter or Space let go: the keyboard cursor's finger comes up.
TW_EXPORT(tw_key_up) void tw_key_up() {
  if (g_play) g_play->game->root().cursor.release();
}

// The page shown or hidden; only real changes reach the game.
TW_EXPORT(tw_active) void tw_active(int on) {
  if (!g_play || g_play->active == (on != 0)) return;
  g_play->active = on != 0;
  on ? g_play->notices.raiseActivate() : g_play->notices.raiseDeactivate();
}

TW_EXPORT(tw_network) void tw_network(int up) {
  if (g_play && g_play->network.up != (up != 0)) g_play->network.set(up != 0);
}

// The driver's dump of the game being played or run; its length, text in tw_text.
TW_EXPORT(tw_dump) int tw_dump() {
  if (g_script && g_script->runner) return answer(g_script->runner->dump());
  if (g_play)
    return answer(driver::dumpGame(*g_play->game, g_play->device, g_play->browser.opened));
  return answer("null");
}

// The root's frame now (the screen shown), 0 before the game starts.
TW_EXPORT(tw_screen) int tw_screen() {
  return g_play ? g_play->game->stage().root()->currentFrame() : 0;
}

// The art numbers of what root frame `frame` shows when it is entered, for
// the page to make ahead; their count, the numbers in tw_ids.
namespace {
std::vector<int> g_ids;
}
TW_EXPORT(tw_screen_arts) int tw_screen_arts(int frame) {
  g_ids.clear();
  if (!g_loaded) return 0;
  for (const std::string& art : artsOnEntry(g_layouts, "Ads", frame))
    if (int n = g_art.id(art); n >= 0) g_ids.push_back(n);
  return static_cast<int>(g_ids.size());
}
TW_EXPORT(tw_ids) const int* tw_ids() { return g_ids.data(); }

// Where a tap on the clip at PATH lands, for tests that tap it with real
// pointer events: 1 and the point in tw_point, or 0.
namespace {
double g_point[2];
}
TW_EXPORT(tw_locate) int tw_locate(const char* path, int len) {
  if (!g_play) return 0;
  std::optional<rt::Point> p = driver::tapPointOf(*g_play->game, str(path, len));
  if (!p) return 0;
  g_point[0] = p->x, g_point[1] = p->y;
  return 1;
}
TW_EXPORT(tw_point) const double* tw_point() { return g_point; }

// --- driver scripts ---------------------------------------------------------------------

// A new run named `name`; services as for tw_start. 0 when it is ready.
TW_EXPORT(tw_script_begin) int tw_script_begin(const char* name, int len, int services) {
  if (!g_loaded) return 1;
  g_play.reset();
  g_script = std::make_unique<Script>();
  driver::RunnerOptions opt;
  opt.scriptName = str(name, len);
  opt.services = services == 0   ? standins::Mode::Fills
                 : services == 1 ? standins::Mode::Fails
                                 : standins::Mode::Unsupported;
  g_script->runner =
      std::make_unique<driver::ScriptRunner>(g_layouts, g_registry, g_script->platform, opt);
  return 0;
}

// Runs the next line: -1 to go on, else the run's exit status (its message
// is in tw_text).
TW_EXPORT(tw_script_line) int tw_script_line(const char* text, int len) {
  if (!g_script) return 2;
  int code = g_script->runner->line(str(text, len));
  if (code >= 0) answer(g_script->runner->message());
  return code;
}

// A file of the run: the script itself first, then each that tw_script_wants
// names (ok 0: the page could not fetch it).
TW_EXPORT(tw_script_file)
void tw_script_file(const char* name, int nlen, const char* text, int tlen, int ok) {
  if (!g_script) return;
  std::optional<std::string> given;
  if (ok) given = str(text, tlen);
  g_script->platform.files[str(name, nlen)] = given;
}

// The next file that a file of the run includes and the page has not given
// yet (its length; the path is in tw_text), 0 when there is none. At most
// 64 files in all, so a server cannot keep the page fetching for ever.
TW_EXPORT(tw_script_wants) int tw_script_wants() {
  if (!g_script) return 0;
  auto& files = g_script->platform.files;
  if (files.size() >= 64) return 0;
  for (auto& [path, text] : files)
    if (text)
      for (const std::string& want : driver::includesOf(path, *text))
        if (!files.count(want)) return answer(want);
  return 0;
}

TW_EXPORT(tw_script_finish) int tw_script_finish() {
  return g_script ? g_script->runner->finish() : 2;
}

TW_EXPORT(tw_script_line_number) int tw_script_line_number() {
  return g_script ? g_script->runner->lineNo() : 0;
}
