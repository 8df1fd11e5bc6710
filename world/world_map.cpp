/*
 * Turns the world map JSON into the tables of areas, hotspots and loose items that the scene clips
 * read, and works out a hotspot's state from the game flags. areas() loads the built-in map once,
 * and the lookups by class or frame return pointers into it. load() skips malformed entries and
 * leaves missing fields empty, while check() reports unknown flags, items and close-up classes as
 * text. farLook(), isLive() and isDone() read the flags afresh on every call, so their answers
 * change as the game goes on.
 */
#include "world/world_map.h"

#include "state/my_var.h"
#include "world/items.h"
#include "world/json_read.h"

namespace {

// Keeps only entries that are a pair of strings; a list of one or three strings is dropped.
std::vector<HiddenPart> partsAt(const rt::Value& v, const char* key) {
  std::vector<HiddenPart> out;
  if (v.contains(key) && v[key].is_array())
    for (auto& p : v[key])
      if (p.is_array() && p.size() == 2 && p[0].is_string() && p[1].is_string())
        out.push_back({p[0].get<std::string>(), p[1].get<std::string>()});
  return out;
}

// An empty list counts as all set. farLook() uses that for a look without conditions, while
// isDone() has to rule it out.
bool allSet(const std::vector<std::string>& flags) {
  for (auto& f : flags)
    if (!MyVar::b(f)) return false;
  return true;
}

// Any other word, or a missing kind read as empty, gives a plain hotspot.
HotspotInfo::Kind kindNamed(const std::string& k) {
  if (k == "state") return HotspotInfo::State;
  if (k == "clue") return HotspotInfo::Clue;
  if (k == "exit") return HotspotInfo::Exit;
  return HotspotInfo::Plain;
}

// Read once, from the file the build compiled in; a test checks that every
// area and hotspot made it (a damaged file gives empty tables, never a throw).
std::vector<AreaInfo> load(const char* json) {
  std::vector<AreaInfo> out;
  rt::Value doc = rt::Value::parse(json, nullptr, false);
  if (!doc.is_object() || !doc.contains("areas") || !doc["areas"].is_array()) return out;
  for (auto& a : doc["areas"]) {
    if (!a.is_object()) continue;
    AreaInfo area;
    area.label = world::textAt(a, "label");
    area.areaClass = world::textAt(a, "class");
    area.frame = world::numberAt(a, "frame");
    if (a.contains("hotspots") && a["hotspots"].is_array())
      for (auto& h : a["hotspots"]) {
        // A skipped entry takes no place, so the hotspots after it move down one number, and
        // TopCount goes by that number.
        if (!h.is_object()) continue;
        HotspotInfo info;
        info.kind = kindNamed(world::textAt(h, "kind"));
        info.name = world::textAt(h, "name");
        info.done = world::textsAt(h, "done");
        info.hotspotClass = world::textAt(h, "class");
        info.changeFlag = world::textAt(h, "changeFlag");
        info.clueFlag = world::textAt(h, "clueFlag");
        info.hides = partsAt(h, "hides");
        info.closeUp = world::textAt(h, "closeUp");
        info.liveOnlyWith = world::textAt(h, "liveOnlyWith");
        info.secondViewFlag = world::textAt(h, "secondViewFlag");
        if (h.contains("farViews") && h["farViews"].is_array())
          for (auto& look : h["farViews"])
            if (look.is_object())
              info.farViews.push_back(
                  {world::textsAt(look, "when"), partsAt(look, "hides"), partsAt(look, "shows")});
        // The generator names the class the same way (tools/make_layout.py).
        if (!info.farViews.empty()) info.farClass = "FarView_" + area.label + "_" + info.name;
        area.hotspots.push_back(std::move(info));
      }
    if (a.contains("loose") && a["loose"].is_array())
      for (auto& l : a["loose"]) {
        if (!l.is_object()) continue;
        area.loose.push_back(
            {world::textAt(l, "name"), world::numberAt(l, "item"), world::textAt(l, "flag")});
      }
    out.push_back(std::move(area));
  }
  return out;
}

}  // namespace

namespace world {

const std::vector<AreaInfo>& areas() {
  // Clips keep pointers into this list, so it must not change after loading.
  static const std::vector<AreaInfo> all = load(kWorldMapJson);
  return all;
}

// Makes a list of its own and leaves the one behind areas() alone.
std::vector<AreaInfo> parseWorldMap(const char* json) { return load(json); }

std::vector<std::string> check(const std::vector<AreaInfo>& map,
                               const std::function<bool(const std::string&)>& registered) {
  std::vector<std::string> faults;
  for (auto& a : map) {
    auto flag = [&](const std::string& where, const std::string& f) {
      // An empty name means the field is not in use and is no fault.
      if (!f.empty() && !MyVar::known(f))
        faults.push_back("world map, area " + a.label + ", " + where + ": no game flag named '" +
                         f + "'");
    };
    for (auto& h : a.hotspots) {
      std::string where = "hotspot " + h.name;
      for (auto& f : h.done) flag(where, f);
      for (auto& p : h.hides) flag(where, p.flag);
      for (auto* f : {&h.changeFlag, &h.clueFlag, &h.liveOnlyWith, &h.secondViewFlag})
        flag(where, *f);
      // A state or clue hotspot is a clip of its own class (its far views).
      if ((h.kind == HotspotInfo::State || h.kind == HotspotInfo::Clue) && h.hotspotClass.empty())
        faults.push_back("world map, area " + a.label + ", " + where +
                         ": a state or clue hotspot names its own class (\"class\")");
      if (!h.closeUp.empty() && !registered(h.closeUp))
        faults.push_back("world map, area " + a.label + ", " + where + ": close-up class " +
                         h.closeUp + " is not registered");
    }
    for (auto& l : a.loose) {
      flag("loose " + l.name, l.flag);
      // A missing item number reads as 0, which byId() refuses, so it is reported here too.
      if (!items::byId(l.item))
        faults.push_back("world map, area " + a.label + ", loose " + l.name + ": no item " +
                         std::to_string(l.item) + " in the catalogue");
    }
  }
  return faults;
}

const AreaInfo* areaByClass(const std::string& cls) {
  for (auto& a : areas())
    if (cls == a.areaClass) return &a;
  return nullptr;
}

const AreaInfo* areaByFrame(int frame) {
  for (auto& a : areas())
    if (a.frame == frame) return &a;
  return nullptr;
}

const HotspotInfo* hotspotByClass(const std::string& cls) {
  // A hotspot without a class holds an empty name; without the test for that, an empty cls would
  // match the first such hotspot.
  for (auto& a : areas())
    for (auto& h : a.hotspots)
      if (!h.hotspotClass.empty() && cls == h.hotspotClass) return &h;
  return nullptr;
}

const HotspotInfo* hotspotByFarClass(const std::string& cls) {
  for (auto& a : areas())
    for (auto& h : a.hotspots)
      if (!h.farClass.empty() && cls == h.farClass) return &h;
  return nullptr;
}

int farLook(const HotspotInfo& h) {
  // The first match wins, so order matters: with looks needing [A, B], [A] and nothing, A alone
  // set gives 1, and no flag set gives 2.
  for (size_t i = 0; i < h.farViews.size(); ++i)
    if (allSet(h.farViews[i].when)) return static_cast<int>(i);
  return -1;
}

bool isLive(const HotspotInfo& h) {
  return !isDone(h) && (h.liveOnlyWith.empty() || MyVar::b(h.liveOnlyWith));
}

// With an empty done list a hotspot is never done; with two flags in it, one set is not enough.
bool isDone(const HotspotInfo& h) { return !h.done.empty() && allSet(h.done); }

}  // namespace world
