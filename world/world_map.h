// The world map as data: for every area its hotspots (when each stops being
// live, which far view it shows and when that changes, which close-up its
// zoom holds) and the loose pick-ups lying in the scene. The area clips
// (area_clip.h) and the state hotspots (hotspots.h) read these tables.
#pragma once

#include <string>
#include <vector>

struct HiddenPart {
  const char* part;  // instance on the changed far view: sk, pt, pt1...
  const char* flag;  // hidden once this taken flag is set
};

struct HotspotInfo {
  enum Kind { Plain, State, Clue, Exit } kind = Plain;
  const char* name;               // m1..m7
  std::vector<const char*> done;  // all set: the hotspot is no longer live
  const char* hotspotClass;       // state, clue or exit class, or nullptr
  const char* changeFlag;         // state: frame 1 shows frame 3 once set; clue: the clue flag
  std::vector<HiddenPart> hides;  // state: pictures frame 3 hides
  const char* closeUp;            // the class on the close-up frame
  // Live only once this flag is set (besides not being done).
  const char* liveOnlyWith = nullptr;
  // The zoom opens frame 3 instead of 2 once this flag is set.
  const char* secondViewFlag = nullptr;
};

struct LooseInfo {
  const char* name;  // sk, sk1, sk2, pt
  int item;
  const char* flag;  // taken flag (a black piece's own flag for pt)
};

struct AreaInfo {
  const char* label;
  const char* areaClass;
  int frame;
  std::vector<HotspotInfo> hotspots;
  std::vector<LooseInfo> loose;
};

namespace world {

const std::vector<AreaInfo>& areas();
const AreaInfo* areaByClass(const std::string& cls);
const AreaInfo* areaByFrame(int frame);
// The hotspot that has this state, clue or exit class.
const HotspotInfo* hotspotByClass(const std::string& cls);
// Are all the hotspot's done flags set? (Never, for one with none.)
bool isDone(const HotspotInfo& h);
// Would a tap on the hotspot zoom in now?
bool isLive(const HotspotInfo& h);

}  // namespace world
