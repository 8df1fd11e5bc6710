// Fuzz target: the saved-game store's bytes, read the way a start reads
// them, then Continue. Whatever the bytes, the restored game must hold its
// invariants, and its next save must read back and restore to the same save.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "game/game.h"
#include "backends/sdl/file_store.h"
#include "runtime/fakes.h"
#include "runtime/json_limits.h"
#include "shell/ads.h"
#include "state/my_var.h"

namespace {

struct Content {
  rt::Layouts layouts;
  rt::Registry registry;
  rt::BoxArt art;
  Content() {
    if (!loadContentFrom(TARNWYK_SOURCE_ASSETS, layouts, registry).empty()) std::abort();
  }
};

Content& content() {
  static Content c;
  return c;
}

void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "store fuzz: invariant broken: %s\n", what);
  std::abort();
}

// Continue from a store holding `saved`; the save the game writes then.
rt::Value continueAndSave(const rt::Value& saved) {
  rt::FakeServices fakes;
  fakes.store.memory = fakes.store.disk = saved;
  Game game(content().layouts, content().registry, &content().art, fakes.services());
  Ads& root = game.root();
  root.gotoAndStop("playpage");
  if (!root.canContinue()) return rt::Value();
  root.loadbtn_fun();

  require(root.currentFrame() >= Ads::kFirstArea && root.currentFrame() <= Ads::kLastArea,
          "Continue leads to an area");
  std::set<int> held;
  for (int id : root.inventory().array) {
    require(id >= 1 && id <= Ads::kTotalItems, "held ids are 1..38");
    require(held.insert(id).second, "no id is held twice");
  }
  require(root.timerunss >= 0 && root.score >= 0, "clock and score are not negative");
  for (const std::string& name : MyVar::savedNames())
    if (MyVar::type(name) == MyVar::Type::Number || MyVar::type(name) == MyVar::Type::Int)
      require(MyVar::n(name) >= 0, "counters are not negative");
  require(root.once, "the one-time set-up ran");

  root.saveFun();
  return fakes.store.disk;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  rt::Value saved = FileStore::parse(bytes);
  if (saved.is_null()) return 0;  // moved aside on a real start
  require(rt::depthOf(saved) <= rt::kMaxJsonDepth, "what is read is no deeper than the limit");
  require(rt::dumpSafeSize(saved) == rt::dumpSafe(saved).size(), "the size counts every byte");
  rt::Value first = continueAndSave(saved);
  if (first.is_null()) return 0;
  // The save we wrote reads back, and continuing from it changes nothing.
  rt::Value reread = FileStore::parse(rt::dumpSafe(first));
  require(reread.is_object(), "our own save reads back");
  rt::Value second = continueAndSave(reread);
  require(second == first, "a save restores to itself");
  return 0;
}
