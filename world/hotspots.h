// Hotspot clips with a class of their own. A state hotspot shows its
// changed far view (frame 3) once its change flag is set and hides there
// the pictures of items already taken; a clue hotspot's close-up frame is
// the clue itself; a clue clip sets its clue flag whenever it is made.
#pragma once

#include "runtime/clip.h"
#include "runtime/registry.h"
#include "world/world_map.h"

class StateHotspot : public rt::Clip {
 public:
  StateHotspot();

 private:
  void created() override;
  const HotspotInfo* info_ = nullptr;
};

class ClueHotspot : public rt::Clip {
 public:
  ClueHotspot();

 private:
  void created() override;
  const HotspotInfo* info_ = nullptr;
};

// A hotspot's far view `far` when it has several looks: one frame per look,
// in the order of the world map's farViews. Each time it is made (the
// hotspot enters its far-view frame) it shows the first look whose flags
// are all set, then hides the item pictures already taken and shows the
// marks whose flags are set.
class FarView : public rt::Clip {
 public:
  FarView();

 private:
  void created() override;
  void showLook(int frame);
  const HotspotInfo* info_ = nullptr;
};

// A one-frame clip whose only script sets a clue flag.
class ClueClip : public rt::Clip {
 public:
  explicit ClueClip(const char* flag);
};

namespace world {
void registerHotspots(rt::Registry& r);
}
