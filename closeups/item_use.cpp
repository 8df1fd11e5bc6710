/*
 * Describes each item-use spot as a short run of frames: a start frame that takes the item, in
 * most cases an animation, and a resting frame with a clue or pick-ups. The flag set by the use
 * makes frame 1 lead straight to the resting frame on later visits. Clue flags set here are read
 * by locks elsewhere.
 */
#include "closeups/item_use.h"

#include "closeups/host.h"

NeedleTin::NeedleTin() {
  dispatch(1, {ifSet("key_hitted", "open")});
  useTarget(1, "w1", item("key"), "key_hitted", showFrame("open"));
  waitingFrame(frame("open"));
  pickUp(frame("open"), "sk", item("second needle"), "needle_taken1", [this] {
    if (CloseUpHost* g = game()) g->needle_used_fun();
  });
}

PlateClue::PlateClue() {
  dispatch(1, {ifSet("plate_hitted", "clue")});
  useStep(1, "w1", item("plate"), "plate_hitted", frame("plate"), frame("clue") - 1);
  clueFrame(frame("clue"), "plate_seen1");
}

ShieldPieceSpot::ShieldPieceSpot() {
  waitingFrame(1);
  piecePickUp(1, "pt", item("shield piece"), "shield_taken2");
}

SandMound::SandMound() {
  // The shovel also serves EarthLump, so each place has a numbered flag of its own; sharing one
  // would mark both as dug.
  dispatch(1, {ifSet("shovel_hitted2", "s1")});
  twoUseStep(1, "w1", item("shovel"), "shovel_hitted2", frame("shovel"), frame("s1") - 1);
  waitingFrame(frame("s1"));
  pickUp(frame("s1"), "sk", item("rod"), "rod_taken");
}

BoulderCrust::BoulderCrust() {
  dispatch(1, {ifSet("hammer_hitted", "clue")});
  useStep(1, "w1", item("hammer"), "hammer_hitted", frame("hammer"), frame("clue") - 1);
  clueFrame(frame("clue"), "shape_seen2");
}

EarthLump::EarthLump() {
  dispatch(1, {ifSet("shovel_hitted1", "s1")});
  twoUseStep(1, "w1", item("shovel"), "shovel_hitted1", frame("shovel"), frame("s1") - 1);
  // QuarterDiscs does not open until angle_seen is set.
  clueFrame(frame("s1"), "angle_seen");
}

BranchLeaf::BranchLeaf() {
  const int ladder = frame("ladder"), leaf = frame("leaf"), s1 = frame("s1");
  dispatch(1, {ifSet("leaf_move", "s1"), ifSet("ladder_hitted", "ladder")});
  useTarget(1, "w1", item("ladder"), "ladder_hitted", showFrame("ladder"));
  dispatch(ladder, {ifSet("leaf_move", "s1")});
  tapSpot(ladder, "w1");
  waitingFrame(leaf);
  tapSpot(leaf, "w1");
  waitingFrame(s1);
  // Set only when the leaf has moved: a visit broken off between the two taps starts again at the
  // ladder, with the ladder still in place.
  flagOnShow(s1, "leaf_move");
  pickUp(s1, "sk", item("knot"), "knot_taken");
}

LeafPile::LeafPile() {
  dispatch(1, {ifSet("broom_hitted", "s1")});
  useStep(1, "w1", item("broom"), "broom_hitted", frame("broom"), frame("s1") - 1);
  waitingFrame(frame("s1"));
  pickUp(frame("s1"), "sk", item("can"), "can_taken");
  pickUp(frame("s1"), "sk1", item("needle"), "needle_taken");
}

PillarVines::PillarVines() {
  dispatch(1, {ifSet("knife_hitted1", "s1")});
  twoUseStep(1, "w1", item("knife"), "knife_hitted1", frame("knife"), frame("s1") - 1);
  clueFrame(frame("s1"), "shape_seen1");
}
