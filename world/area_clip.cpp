#include "world/area_clip.h"

#include "state/my_var.h"

AreaClip::AreaClip() {
  frameScript(1, [this] { stop(); });
}

void AreaClip::endFun() {
  if (parent()) parent()->at("Down_btn")->visible = false;
  rt::Clip* r = root();
  r->at("Left_btn")->visible = true;
  r->at("Right_btn")->visible = true;
  MyVar::set("TopCount", 0);
  MyVar::set("HitClip", false);
}

void AreaClip::registerClasses(rt::Registry& r) {
  for (const char* name : {"Symbol84_115", "Symbol86_413", "Symbol89_460", "Symbol91_487",
                           "Symbol93_528", "Symbol95_556"})
    r.add<AreaClip>(name);
}
