// The world map as data: for every area its hotspots (when each stops being
// live, which far view it shows and when that changes, which close-up its
// zoom holds) and the loose pick-ups lying in the scene. The facts live in
// assets/data/world_map.json, which the layout generator reads too; the
// build compiles the file in. The area clips (area_clip.h) and the state
// hotspots (hotspots.h) read these tables.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct HiddenPart {
  std::string part;  // instance on the changed far view: sk, pt, pt1...
  std::string flag;  // hidden once this taken flag is set
};

// One look of a hotspot's far view: shown once every flag of `when` is set
// (an empty `when` is the look a new game finds). The item pictures and
// marks lying on it come and go with flags of their own.
struct FarLook {
  std::vector<std::string> when;
  std::vector<HiddenPart> hides;  // item pictures hidden once taken
  std::vector<HiddenPart> shows;  // marks shown once their flag is set
};

struct HotspotInfo {
  enum Kind { Plain, State, Clue, Exit } kind = Plain;
  std::string name;               // m1..m7
  std::vector<std::string> done;  // all set: the hotspot is no longer live
  std::string hotspotClass;       // state, clue or exit class, or ""
  std::string changeFlag;         // state: frame 1 shows frame 3 once set
  std::string clueFlag;           // clue: set each time the clue shows
  std::vector<HiddenPart> hides;  // state: pictures frame 3 hides
  std::string closeUp;            // the class on the close-up frame
  // Live only once this flag is set (besides not being done).
  std::string liveOnlyWith;
  // The zoom opens frame 3 instead of 2 once this flag is set.
  std::string secondViewFlag;
  // The far view's looks, latest first, read like the close-up's entry
  // dispatch: the first whose flags are all set shows. Empty: the hotspot's
  // own frame art is its far view.
  std::vector<FarLook> farViews;
  std::string farClass;  // the class of its far-view clip `far`, or ""
};

struct LooseInfo {
  std::string name;  // sk, sk1, sk2, pt
  int item = 0;
  std::string flag;  // taken flag (a black piece's own flag for pt)
};

struct AreaInfo {
  std::string label;
  std::string areaClass;
  int frame = 0;
  std::vector<HotspotInfo> hotspots;
  std::vector<LooseInfo> loose;
};

namespace world {

const std::vector<AreaInfo>& areas();
// The areas of a world map document (empty tables for a damaged one).
std::vector<AreaInfo> parseWorldMap(const char* json);
// One message per fault of a world map: a flag the game does not know, an
// item outside the catalogue, a close-up class `registered` does not know,
// each named with its area and hotspot.
std::vector<std::string> check(const std::vector<AreaInfo>& map,
                               const std::function<bool(const std::string&)>& registered);
const AreaInfo* areaByClass(const std::string& cls);
const AreaInfo* areaByFrame(int frame);
// The hotspot that has this state, clue or exit class.
const HotspotInfo* hotspotByClass(const std::string& cls);
// The hotspot whose far-view clip has this class.
const HotspotInfo* hotspotByFarClass(const std::string& cls);
// The look the far view shows now (an index into farViews), -1 for none.
int farLook(const HotspotInfo& h);
// Are all the hotspot's done flags set? (Never, for one with none.)
bool isDone(const HotspotInfo& h);
// Would a tap on the hotspot zoom in now?
bool isLive(const HotspotInfo& h);

// The data files compiled in (world_data.cpp, made by the build).
extern const char* const kWorldMapJson;
extern const char* const kItemsJson;

}  // namespace world
