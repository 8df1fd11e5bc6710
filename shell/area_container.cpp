/*
 * Frame 1 hides the back button and arms it; a click runs dfun(), which zeroes TopCount, hides the
 * button again and ends the area clip if `dor` holds one.
 */
#include "shell/area_container.h"

#include "state/my_var.h"
#include "world/area_clip.h"

AreaContainer::AreaContainer() {
  frameScript(1, [this] {
    stop();
    rt::Clip* back = at("Down_btn");
    back->visible = false;
    back->tabEnabled = false;
    back->arm(rt::PointerType::Click, [this](rt::PointerEvent&) { dfun(); });
  });
}

void AreaContainer::dfun() {
  MyVar::set("TopCount", 0);
  rt::Clip* back = at("Down_btn");
  back->visible = false;
  back->gotoAndStop(1);
  if (auto* area = dynamic_cast<AreaClip*>(find("dor"))) area->endFun();
}
