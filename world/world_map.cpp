/*
 * Builds the area tables from the compiled-in JSON on first use, and finds areas and hotspots in
 * them by class or frame. The tables stay fixed after that, so callers may keep the pointers they
 * get. Whether a hotspot is done or live is not stored but worked out from the current flags at
 * each call.
 */
#include "world/world_map.h"

#include "state/my_var.h"
#include "world/json_read.h"

namespace {

// A missing kind arrives as an empty string and, like an unknown one, becomes Plain.
HotspotInfo::Kind kindNamed(const std::string& k) {
  if (k == "state") return HotspotInfo::State;
  if (k == "clue") return HotspotInfo::Clue;
  if (k == "exit") return HotspotInfo::Exit;
  return HotspotInfo::Plain;
}

// Read once, from the file the build compiled in; a test checks that every
// area and hotspot made it (a damaged file gives empty tables, never a throw).
std::vector<AreaInfo> load() {
  std::vector<AreaInfo> out;
  rt::Value doc = rt::Value::parse(world::kWorldMapJson, nullptr, false);
  if (!doc.is_object() || !doc.contains("areas") || !doc["areas"].is_array()) return out;
  for (auto& a : doc["areas"]) {
    if (!a.is_object()) continue;
    AreaInfo area;
    area.label = world::textAt(a, "label");
    area.areaClass = world::textAt(a, "class");
    area.frame = world::numberAt(a, "frame");
    if (a.contains("hotspots") && a["hotspots"].is_array())
      for (auto& h : a["hotspots"]) {
        // A skipped entry moves later ones up: if the second of three is dropped, the third
        // becomes hotspot 2 for AreaClip.
        if (!h.is_object()) continue;
        HotspotInfo info;
        info.kind = kindNamed(world::textAt(h, "kind"));
        info.name = world::textAt(h, "name");
        info.done = world::textsAt(h, "done");
        info.hotspotClass = world::textAt(h, "class");
        info.changeFlag = world::textAt(h, "changeFlag");
        info.clueFlag = world::textAt(h, "clueFlag");
        // Each entry is a pair of strings, part first and flag second; one of another shape is
        // dropped.
        if (h.contains("hides") && h["hides"].is_array())
          for (auto& p : h["hides"])
            if (p.is_array() && p.size() == 2 && p[0].is_string() && p[1].is_string())
              info.hides.push_back({p[0].get<std::string>(), p[1].get<std::string>()});
        info.closeUp = world::textAt(h, "closeUp");
        info.liveOnlyWith = world::textAt(h, "liveOnlyWith");
        info.secondViewFlag = world::textAt(h, "secondViewFlag");
        area.hotspots.push_back(std::move(info));
      }
    if (a.contains("loose") && a["loose"].is_array())
      for (auto& l : a["loose"]) {
        if (!l.is_object()) continue;
        // The values follow the field order of LooseInfo. A missing item number reads as 0, which
        // no catalogue item has.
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
  static const std::vector<AreaInfo> all = load();
  return all;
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
  // Hotspots without a class are passed over, so an empty name finds nothing; among duplicates the
  // first in table order wins.
  for (auto& a : areas())
    for (auto& h : a.hotspots)
      if (!h.hotspotClass.empty() && cls == h.hotspotClass) return &h;
  return nullptr;
}

bool isLive(const HotspotInfo& h) {
  // A hotspot still waiting for its liveOnlyWith flag is neither live nor done.
  return !isDone(h) && (h.liveOnlyWith.empty() || MyVar::b(h.liveOnlyWith));
}

bool isDone(const HotspotInfo& h) {
  // Without this test an empty list would pass the loop below and count as done, so the hotspot
  // could never be live.
  if (h.done.empty()) return false;
  for (auto& f : h.done)
    if (!MyVar::b(f)) return false;
  return true;
}

}  // namespace world
