#include "closeups/clue_reveals.h"

#include "world/area_clip.h"

FanNiche::FanNiche() {
  // The frames, by the labels of tools/layout/clue_reveals.py.
  const int hung = frame("hung");
  dispatch(1, {ifSet("fan_clicked", "s1"), ifSet("fan_hitted", "hung")});
  useTarget(1, "w1", item("fan"), "fan_hitted", showFrame("hung"));
  // Hanging the fan is not enough: it has to be set going.
  dispatch(hung, {ifSet("fan_clicked", "s1")});
  tapStep(hung, "w2", "fan_clicked", playFrom("turning"));
  blockedAnimation(frame("turning"), frame("s1") - 1);
  clueFrame(frame("s1"), "num_3524_seen");
}

ClothLedge::ClothLedge() {
  dispatch(1, {ifSet("cloth_hitted", "clue")});
  useStep(1, "w1", item("cloth"), "cloth_hitted", frame("cloth"), frame("clue") - 1);
  clueFrame(frame("clue"), "dir_seen");
}

LiquidBoard::LiquidBoard() {
  dispatch(1, {ifSet("liquid_hitted", "clue")});
  useStep(1, "w1", item("liquid"), "liquid_hitted", frame("liquid"), frame("clue") - 1);
  clueFrame(frame("clue"), "dots_seen");
}

FruitSpot::FruitSpot() {
  dispatch(1, {ifSet("fruits_hitted", "open")});
  // The scene's hotspots are refreshed at once, so the slab can be opened
  // without leaving the area.
  useTarget(1, "w1", item("fruits"), "fruits_hitted", [this] {
    if (auto* area = dynamic_cast<AreaClip*>(parent())) area->clipFuns1();
    gotoAndStop("open");
  });
  waitingFrame(frame("open"));
}
