#include "closeups/flowers.h"

#include "closeups/host.h"

FlowerCutting::FlowerCutting() {
  dispatch(1, {ifSet("knife_hitted2", "s1")});
  twoUseStep(1, "w1", item("knife"), "knife_hitted2", 2, 22);
  waitingFrame(23);
  piecePickUp(23, "pt", item("flower"), "flower_taken1");
  piecePickUp(23, "pt1", item("flower"), "flower_taken2");
}

FlowerBottle::FlowerBottle() {
  dispatch(1, {ifSet("stick_hitted", "s5"), ifSet("flower_hitted2", "s3"),
               ifSet("flower_hitted1", "s1")});
  piecePlacement(1, "w1", item("flower"), {"flower_hitted1"},
                 [this](const std::string&) { gotoAndPlay(2); });
  blockedAnimation(2, 10);
  dispatch(11, {ifSet("flower_hitted2", "s3")});
  piecePlacement(11, "w2", item("flower"), {"flower_hitted2"},
                 [this](const std::string&) { gotoAndPlay("s2"); });
  blockedAnimation(12, 20);
  dispatch(21, {ifSet("stick_hitted", "s5")});
  useStep(21, "w3", item("stick"), "stick_hitted", 22, 30);
  waitingFrame(31);
  pickUp(31, "sk", item("liquid"), "liquid_taken", [this] {
    if (CloseUpHost* g = game()) g->bottle_used_fun2();
  });
}
