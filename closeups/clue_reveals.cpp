#include "closeups/clue_reveals.h"

#include "world/area_clip.h"

FanNiche::FanNiche() {
  dispatch(1, {ifSet("fan_clicked", "s1"), ifSet("fan_hitted", 2)});
  useTarget(1, "w1", item("fan"), "fan_hitted", showFrame(2));
  // Hanging the fan is not enough: it has to be set going.
  dispatch(2, {ifSet("fan_clicked", "s1")});
  tapStep(2, "w2", "fan_clicked", playFrom(3));
  blockedAnimation(3, 30);
  clueFrame(31, "num_3524_seen");
}

ClothLedge::ClothLedge() {
  dispatch(1, {ifSet("cloth_hitted", 18)});
  useStep(1, "w1", item("cloth"), "cloth_hitted", 2, 17);
  clueFrame(18, "dir_seen");
}

LiquidBoard::LiquidBoard() {
  dispatch(1, {ifSet("liquid_hitted", 24)});
  useStep(1, "w1", item("liquid"), "liquid_hitted", 2, 23);
  clueFrame(24, "dots_seen");
}

FruitSpot::FruitSpot() {
  dispatch(1, {ifSet("fruits_hitted", 2)});
  // The scene's hotspots are refreshed at once, so the slab can be opened
  // without leaving the area.
  useTarget(1, "w1", item("fruits"), "fruits_hitted", [this] {
    if (auto* area = dynamic_cast<AreaClip*>(parent())) area->clipFuns1();
    gotoAndStop(2);
  });
  waitingFrame(2);
}
