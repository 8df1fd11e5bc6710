// The scene of one area (`dor` in the area container), the same mechanism
// for all six area classes: hotspots that zoom into their close-up, the
// loose pick-ups lying in the scene, the back button's zoom out.
#pragma once

#include <vector>

#include "runtime/clip.h"
#include "runtime/registry.h"
#include "world/world_map.h"

class AreaClip : public rt::Clip {
 public:
  AreaClip();
  static void registerClasses(rt::Registry& r);

  void MoveFuns1();
  void clipFuns1();
  void zoomIn(int n);  // m1_fun1 .. m7_fun1
  void tween_fun();
  void setFun();
  void endFun();
  void takeLoose(const LooseInfo& loose);  // sk_fun_2, sk1_fun_2, sk2_fun_2
  void pt_fun_2(const LooseInfo& loose);

  // Hides the loose pick-ups whose taken flags are set.
  void hideTakenLoose();
  const AreaInfo* info() const { return info_; }

 private:
  void created() override;
  rt::Clip* hotspot(int n);

  struct HotspotState {
    bool select = false;
    int num = 0;
    int ind = 0;
  };
  const AreaInfo* info_ = nullptr;
  std::vector<HotspotState> spots_;
};
