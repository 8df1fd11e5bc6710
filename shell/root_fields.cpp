// The root game fields, listed once: the full save, the checked restore,
// the reset of a new game and the driver's `field` all read this table.
#include <limits>

#include "shell/ads.h"
#include "state/my_var.h"
#include "state/saved_game.h"
#include "world/items.h"
#include "world/world_map.h"

using state::RootField;
using state::Stored;

namespace {

// Accessors for a member of a plain value type.
template <class T>
std::function<rt::Value()> reads(const T& member) {
  return [&member] { return rt::Value(member); };
}
template <class T>
std::function<void(const rt::Value&)> writes(T& member) {
  return [&member](const rt::Value& v) {
    if constexpr (std::is_same_v<T, rt::Value>)
      member = v;
    else if constexpr (std::is_same_v<T, std::vector<int>>)
      member = v.is_array() ? v.get<std::vector<int>>() : std::vector<int>{};
    else if (!v.is_null())
      member = v.get<T>();
  };
}
// A clip kept by a field reads as its name while it lives; nothing of it
// comes back from the store (runtime objects are made anew).
std::function<rt::Value()> readsClip(const rt::ClipRef& ref) {
  return [&ref] { return ref.get() ? rt::Value(ref.get()->name()) : rt::Value(); };
}
std::function<void(const rt::Value&)> clearsClip(rt::ClipRef& ref) {
  return [&ref](const rt::Value&) { ref = nullptr; };
}
void ignore(const rt::Value&) {}

const Stored kUnsaved{Stored::Unsaved}, kWritten{Stored::Written}, kFlag{Stored::Flag};
const Stored kList{Stored::List}, kClock{Stored::ClockText};
Stored whole(double hi) { return {Stored::Whole, 0, hi}; }
const Stored kHeldItems{Stored::Items, 0, Ads::kTotalItems};
const Stored kCountdown{Stored::Number, 0, Adverts::kAdBreakEvery};
const rt::Value kEmpty = rt::Value::array();

}  // namespace

void Ads::buildFields() {
  auto clockPart = [this](bool minutes) {
    return [this, minutes]() -> rt::Value {
      if (!timerunss) return "0";
      std::string label = clockLabel(timerunss);
      size_t colon = label.find(':');
      return minutes ? label.substr(0, colon) : label.substr(colon + 1);
    };
  };
  Inventory& inv = inventory_;
  Adverts& ads = adverts_;
  // Saved fields in the order the full save writes them (after clueArr).
  fields_ = {
      {"clueArr", kList, rt::Value::array({""}), rt::Value::array({""}), reads(clueArr),
       writes(clueArr), [] { return rt::Value::array({""}); }},
      {"timeCnt", kCountdown, 0, std::nullopt, reads(ads.timeCnt), writes(ads.timeCnt)},
      {"gameStatus", kFlag, false, std::nullopt, reads(gameStatus), writes(gameStatus)},
      {"bgSndObj", kWritten, nullptr, std::nullopt,
       [this] { return once ? rt::Value("bgSound") : rt::Value(); }, ignore},
      {"gid", kWritten, 0, std::nullopt, reads(gid), ignore},
      {"cleartimer", kWritten, nullptr, nullptr, reads(cleartimer), writes(cleartimer)},
      {"backArray", kList, kEmpty, kEmpty, reads(backArray), writes(backArray)},
      {"sizingMc", kWritten, nullptr, nullptr, reads(sizingMc), writes(sizingMc)},
      {"dummymovieclip", kWritten, nullptr, nullptr, readsClip(inv.dummymovieclip),
       clearsClip(inv.dummymovieclip)},
      {"min", kClock, "0", "0", reads(min), writes(min), clockPart(true)},
      {"sec", kClock, "0", "0", reads(sec), writes(sec), clockPart(false)},
      {"ksk", whole(1000000), 0, 0, reads(ksk), writes(ksk)},
      {"objectTaken", whole(1000000), 0, 0, reads(objectTaken), writes(objectTaken)},
      // A long game is fine; a clock of more than a thousand hours is not a save.
      {"timerunss", whole(3600.0 * 1000), 0, 0, reads(timerunss), writes(timerunss)},
      {"subSoundObj", kWritten, nullptr, "",
       [this] { return subSoundObj.empty() ? rt::Value() : rt::Value(subSoundObj); },
       [this](const rt::Value&) { subSoundObj.clear(); }},
      {"score", whole(7.0 * 3600 * 1000), 0, 0, reads(score), writes(score)},
      {"anothermov", kWritten, nullptr, std::nullopt, readsClip(inv.anothermov),
       clearsClip(inv.anothermov)},
      {"ans", whole(kTotalItems), 0, 0, reads(inv.ans), writes(inv.ans)},
      {"pFrame", kWritten, nullptr, nullptr, reads(pFrame), writes(pFrame)},
      {"gesec", whole(1000000), 0, 0, reads(gesec), writes(gesec)},
      {"puzzlearry", kList, kEmpty, kEmpty, reads(puzzlearry), writes(puzzlearry)},
      // "arr" comes back into its copy "dummyarry" as well.
      {"arr", kList, kEmpty, kEmpty, reads(arr),
       [this](const rt::Value& v) { arr = dummyarry = v; }},
      {"sub", whole(1000000), 0, 0, reads(sub), writes(sub)},
      {"mm", whole(1000000), 0, 0, reads(mm), writes(mm)},
      {"array", kHeldItems, kEmpty, kEmpty, reads(inv.array), writes(inv.array)},
      // Not saved.
      {"once", kUnsaved, false, false, reads(once), writes(once)},
      {"gametimeStart", kUnsaved, false, std::nullopt, reads(gametimeStart), writes(gametimeStart)},
      {"timedeactive", kUnsaved, false, std::nullopt, reads(timedeactive), writes(timedeactive)},
      {"gametimePause", kUnsaved, false, std::nullopt, reads(gametimePause), writes(gametimePause)},
      {"timeback", kUnsaved, false, std::nullopt, reads(timeback), writes(timeback)},
      {"total", kUnsaved, kTotalItems, kTotalItems, reads(inv.total), writes(inv.total)},
      {"bg_mut", kUnsaved, false, false, reads(bg_mut), writes(bg_mut)},
      {"ef_mut", kUnsaved, false, false, reads(ef_mut), writes(ef_mut)},
      {"mutStart", kUnsaved, false, false, reads(mutStart), writes(mutStart)},
      {"adStatus", kUnsaved, false, std::nullopt, reads(ads.adStatus), writes(ads.adStatus)},
      {"dummyarry", kUnsaved, kEmpty, kEmpty, reads(dummyarry), writes(dummyarry)},
      // The places hint's switch: a preference of this run.
      {"hintsShown", kUnsaved, true, std::nullopt, reads(hintsShown), writes(hintsShown)},
      // The ads and the network watch.
      {"tInt", kUnsaved, 0, std::nullopt, reads(ads.tInt), ignore},
      {"smartVis1", kUnsaved, false, std::nullopt, reads(ads.smartVis1), writes(ads.smartVis1)},
      {"smartVis2", kUnsaved, false, std::nullopt, reads(ads.smartVis2), writes(ads.smartVis2)},
      {"hasWifi", kUnsaved, false, std::nullopt, reads(ads.hasWifi), writes(ads.hasWifi)},
      {"zoneStr", kUnsaved, "", std::nullopt, reads(ads.zoneStr), writes(ads.zoneStr)},
      {"interstitialVideoAd", kUnsaved, nullptr, std::nullopt,
       [this] {
         const auto& ad = adverts_.interstitialVideoAd;
         return ad ? rt::Value(ad->serial) : rt::Value();
       },
       ignore},
  };
  for (auto& f : fields_) f.set(f.start);
}

std::optional<rt::Value> Ads::field(const std::string& name) const {
  const RootField* f = state::fieldNamed(fields_, name);
  if (!f) return std::nullopt;
  return f->get();
}

void Ads::resetvaribl() {
  for (auto& f : fields_)
    if (f.reset) f.set(*f.reset);
}

void Ads::saveFun() {
  rt::KeyValueStore* so = MyVar::so();
  if (!once || !so) return;
  state::saveGame(fields_, *so, services().log);
}

void Ads::loadFun() {
  rt::KeyValueStore* so = MyVar::so();
  if (!so) return;
  state::WorldLimits limits;
  limits.firstArea = kFirstArea, limits.lastArea = kLastArea;
  limits.hotspots = [](int frame) {
    const AreaInfo* area = world::areaByFrame(frame);
    return area ? static_cast<long>(area->hotspots.size()) : 0L;
  };
  limits.pieces = [](const std::string& counter) {
    for (int id = 1; id <= kTotalItems; ++id)
      if (items::counterOf(id) == counter) return static_cast<long>(items::byId(id)->taken.size());
    return 1000000L;  // the counters nothing uses only need to be sane
  };
  state::restoreGame(fields_, *so, services().log, limits);
  // "once" is never written; whatever a store holds there, the one-time
  // set-up must run for the continued game.
  once = false;
}
