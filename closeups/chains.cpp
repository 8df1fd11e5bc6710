/*
 * Builds five views in which using items or tapping leads to a pick-up. Each constructor registers
 * its steps frame by frame, and the flag a step names is also what dispatch tests to skip that
 * step when the view opens again.
 */
#include "closeups/chains.h"

#include "closeups/host.h"

BottleRope::BottleRope() {
  dispatch(1, {ifSet("rope_hitted", "s1")});
  useStep(1, "w1", item("rope"), "rope_hitted", frame("rope"), frame("s1") - 1);
  waitingFrame(frame("s1"));
  pickUp(frame("s1"), "sk", item("second bottle"), "bottle_taken1", [this] {
    if (CloseUpHost* g = game()) g->bottle_used_fun();
  });
}

WaterJar::WaterJar() {
  dispatch(1, {ifSet("bottle_hitted1", "full")});
  useStep(1, "w1", item("second bottle"), "bottle_hitted1", frame("bottle"), frame("full") - 1);
  waitingFrame(frame("full"));
  pickUp(frame("full"), "sk", item("third bottle"), "bottle_taken2");
}

BoatChest::BoatChest() {
  const int plug = frame("plug"), s1 = frame("s1"), s3 = frame("s3");
  // Listed from the last step back to the first, since more than one of these flags can be set on
  // reopening.
  dispatch(
      1, {ifSet("needle_hitted1", "s3"), ifSet("can_hitted", "s1"), ifSet("jute_hitted", "plug")});
  useTarget(1, "w1", item("jute"), "jute_hitted", showFrame("plug"));
  dispatch(plug, {ifSet("can_hitted", "s1")});
  useStep(plug, "w2", item("can"), "can_hitted", frame("can"), s1 - 1);
  dispatch(s1, {ifSet("needle_hitted1", "s3")});
  // The needle starts play at s2, and the blocked range below covers those frames up to the one
  // before s3.
  useTarget(s1, "w3", item("second needle"), "needle_hitted1", playFrom("s2"));
  blockedAnimation(frame("s2"), s3 - 1);
  waitingFrame(s3);
  pickUp(s3, "sk", item("second key"), "key_taken1");
}

StoneBoard::StoneBoard() {
  const int slot = frame("slot"), route = frame("route"), s2 = frame("s2");
  dispatch(1, {ifSet("puzzle_solved", "s2")});
  cover(1, "w1", slot);
  dispatch(slot, {ifSet("deer_hitted", "route")});
  useTarget(slot, "w2", item("deer"), "deer_hitted", showFrame("route"));
  waitingFrame(route);
  uses(route, {"route"});
  blockedAnimation(frame("s1"), s2 - 1);
  waitingFrame(s2);
  pickUp(s2, "sk", item("knife"), "knife_taken");
}

Coconut::Coconut() {
  // Each tap rolls the nut one frame on, until it lies still ("s1").
  const int s1 = frame("s1");
  dispatch(1, {ifSet("coconut_move", "s1")});
  // Every frame before s1 needs its own tap spot; with s1 at frame 7, frames 1 to 6 take the six
  // taps.
  for (int f = 1; f < s1; ++f) tapSpot(f, "w1");
  waitingFrame(s1);
  flagOnShow(s1, "coconut_move");
  pickUp(s1, "sk", item("jute"), "jute_taken");
}
