#include "closeups/chains.h"

#include "closeups/host.h"

BottleRope::BottleRope() {
  dispatch(1, {ifSet("rope_hitted", "s1")});
  useStep(1, "w1", item("rope"), "rope_hitted", 2, 7);
  waitingFrame(8);
  pickUp(8, "sk", item("second bottle"), "bottle_taken1", [this] {
    if (CloseUpHost* g = game()) g->bottle_used_fun();
  });
}

WaterJar::WaterJar() {
  dispatch(1, {ifSet("bottle_hitted1", 22)});
  useStep(1, "w1", item("second bottle"), "bottle_hitted1", 2, 21);
  waitingFrame(22);
  pickUp(22, "sk", item("third bottle"), "bottle_taken2");
}

BoatChest::BoatChest() {
  dispatch(1, {ifSet("needle_hitted1", "s3"), ifSet("can_hitted", "s1"), ifSet("jute_hitted", 2)});
  useTarget(1, "w1", item("jute"), "jute_hitted", showFrame(2));
  dispatch(2, {ifSet("can_hitted", "s1")});
  useStep(2, "w2", item("can"), "can_hitted", 3, 48);
  dispatch(49, {ifSet("needle_hitted1", "s3")});
  useTarget(49, "w3", item("second needle"), "needle_hitted1", playFrom("s2"));
  blockedAnimation(50, 57);
  waitingFrame(58);
  pickUp(58, "sk", item("second key"), "key_taken1");
}

StoneBoard::StoneBoard() {
  dispatch(1, {ifSet("puzzle_solved", "s2")});
  cover(1, "w1", 2);
  dispatch(2, {ifSet("deer_hitted", 3)});
  useTarget(2, "w2", item("deer"), "deer_hitted", showFrame(3));
  waitingFrame(3);
  uses(3, {"route"});
  blockedAnimation(4, 17);
  waitingFrame(18);
  pickUp(18, "sk", item("knife"), "knife_taken");
}

Coconut::Coconut() {
  dispatch(1, {ifSet("coconut_move", 7)});
  for (int f = 1; f <= 6; ++f) tapSpot(f, "w1");
  waitingFrame(7);
  flagOnShow(7, "coconut_move");
  pickUp(7, "sk", item("jute"), "jute_taken");
}
