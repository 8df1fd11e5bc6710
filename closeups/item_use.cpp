#include "closeups/item_use.h"

#include "closeups/host.h"

NeedleTin::NeedleTin() {
  dispatch(1, {ifSet("key_hitted", 2)});
  useTarget(1, "w1", item("key"), "key_hitted", showFrame(2));
  waitingFrame(2);
  pickUp(2, "sk", item("second needle"), "needle_taken1", [this] {
    if (CloseUpHost* g = game()) g->needle_used_fun();
  });
}

PlateClue::PlateClue() {
  dispatch(1, {ifSet("plate_hitted", 7)});
  useStep(1, "w1", item("plate"), "plate_hitted", 2, 6);
  clueFrame(7, "plate_seen1");
}

ShieldPieceSpot::ShieldPieceSpot() {
  waitingFrame(1);
  piecePickUp(1, "pt", item("shield piece"), "shield_taken2");
}

SandMound::SandMound() {
  dispatch(1, {ifSet("shovel_hitted2", "s1")});
  twoUseStep(1, "w1", item("shovel"), "shovel_hitted2", 2, 10);
  waitingFrame(11);
  pickUp(11, "sk", item("rod"), "rod_taken");
}

BoulderCrust::BoulderCrust() {
  dispatch(1, {ifSet("hammer_hitted", 12)});
  useStep(1, "w1", item("hammer"), "hammer_hitted", 2, 11);
  clueFrame(12, "shape_seen2");
}

EarthLump::EarthLump() {
  dispatch(1, {ifSet("shovel_hitted1", "s1")});
  twoUseStep(1, "w1", item("shovel"), "shovel_hitted1", 2, 8);
  clueFrame(9, "angle_seen");
}

BranchLeaf::BranchLeaf() {
  dispatch(1, {ifSet("leaf_move", "s1"), ifSet("ladder_hitted", 2)});
  useTarget(1, "w1", item("ladder"), "ladder_hitted", showFrame(2));
  dispatch(2, {ifSet("leaf_move", "s1")});
  tapSpot(2, "w1");
  waitingFrame(3);
  tapSpot(3, "w1");
  waitingFrame(4);
  flagOnShow(4, "leaf_move");
  pickUp(4, "sk", item("knot"), "knot_taken");
}

LeafPile::LeafPile() {
  dispatch(1, {ifSet("broom_hitted", "s1")});
  useStep(1, "w1", item("broom"), "broom_hitted", 2, 7);
  waitingFrame(8);
  pickUp(8, "sk", item("can"), "can_taken");
  pickUp(8, "sk1", item("needle"), "needle_taken");
}

PillarVines::PillarVines() {
  dispatch(1, {ifSet("knife_hitted1", "s1")});
  twoUseStep(1, "w1", item("knife"), "knife_hitted1", 2, 20);
  clueFrame(21, "shape_seen1");
}
