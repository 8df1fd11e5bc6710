/*
 * Cuts two flowers from the bush and works them into the bottle in a fixed order: first flower,
 * second flower, stick. Each step sets its own flag, and the dispatches use those flags to skip
 * the steps already done.
 */
#include "closeups/flowers.h"

#include "closeups/host.h"

FlowerCutting::FlowerCutting() {
  // The frames, by the labels of tools/layout/flowers.py.
  const int s1 = frame("s1");
  dispatch(1, {ifSet("knife_hitted2", "s1")});
  twoUseStep(1, "w1", item("knife"), "knife_hitted2", frame("cutting"), s1 - 1);
  waitingFrame(s1);
  piecePickUp(s1, "pt", item("flower"), "flower_taken1");
  piecePickUp(s1, "pt1", item("flower"), "flower_taken2");
}

FlowerBottle::FlowerBottle() {
  // The frames, by the labels of tools/layout/flowers.py.
  const int s1 = frame("s1"), s2 = frame("s2"), s3 = frame("s3"), s4 = frame("s4"),
            s5 = frame("s5");
  // The most advanced state is listed first, since the flags of earlier steps are set by then too.
  dispatch(1, {ifSet("stick_hitted", "s5"), ifSet("flower_hitted2", "s3"),
               ifSet("flower_hitted1", "s1")});
  piecePlacement(1, "w1", item("flower"), {"flower_hitted1"},
                 [this](const std::string&) { gotoAndPlay("first"); });
  blockedAnimation(frame("first"), s1 - 1);
  dispatch(s1, {ifSet("flower_hitted2", "s3")});
  // "s2" and "s4" begin animations; the view rests on "s1", "s3" and "s5".
  piecePlacement(s1, "w2", item("flower"), {"flower_hitted2"},
                 [this](const std::string&) { gotoAndPlay("s2"); });
  blockedAnimation(s2, s3 - 1);
  dispatch(s3, {ifSet("stick_hitted", "s5")});
  useStep(s3, "w3", item("stick"), "stick_hitted", s4, s5 - 1);
  waitingFrame(s5);
  pickUp(s5, "sk", item("liquid"), "liquid_taken", [this] {
    if (CloseUpHost* g = game()) g->bottle_used_fun2();
  });
}
