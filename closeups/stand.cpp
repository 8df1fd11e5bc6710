#include "closeups/stand.h"

#include "state/my_var.h"

namespace {

bool compartmentEmpty() { return MyVar::b("hammer_taken") && MyVar::b("wheel_taken6"); }
}  // namespace

BlackPieceStand::BlackPieceStand() {
  dispatch(1, {ifSet("bamboo_hitted", 2)});
  useTarget(1, "w1", item("bamboo"), "bamboo_hitted", showFrame(2));
  dispatch(2, {ifSet("bag_hitted", 3)});
  useTarget(2, "w2", item("bag"), "bag_hitted", showFrame(3));
  pieceStep(3, 1, "s2", 4, 13);
  pieceStep(14, 2, "s4", 15, 23);
  pieceStep(24, 3, "s6", 25, 34);
  pieceStep(35, 4, "s8", 36, 47);
  dispatch(48, {ifSet("rod_hitted2", "s10")});
  slotsFromFlags(48, "b", "black_hitted", 4);
  twoUseStep(48, "ws", item("rod"), "rod_hitted2", 49, 54);
  // "s10": the compartment stands open to the inner zoom until both of
  // its pick-ups are taken.
  waitingFrame(55);
  // The pieces stay in the ring once the rod has turned it.
  slotsFromFlags(55, "b", "black_hitted", 4);
  backButtonShown(55, true);
  cover(55, "kk", 56);
  usesFlags(55, {"hammer_taken", "wheel_taken6"});
  onFrame(55, [this] {
    if (compartmentEmpty()) at("kk")->disarm();
  });
  // "s11": the inner zoom; its own way out replaces the back button.
  waitingFrame(56);
  backButtonShown(56, false);
  cover(56, "dd", 55);
  uses(56, {"comp"});
}

void BlackPieceStand::pieceStep(int frame, int k, const std::string& reached, int animFrom,
                                int animTo) {
  std::string slot = "black_hitted" + std::to_string(k);
  dispatch(frame, {ifSet(slot, reached)});
  slotsFromFlags(frame, "b", "black_hitted", 4);
  piecePlacement(frame, "ww", item("black piece"), {slot},
                 [this, animFrom](const std::string&) { gotoAndPlay(animFrom); });
  blockedAnimation(animFrom, animTo);
}

CompartmentBox::CompartmentBox() {
  dispatch(1, {ifSet("key_hitted1", 2)});
  waitingFrame(2);
  shownUntil(2, "sk", "hammer_taken");
  shownUntil(2, "pt6", "wheel_taken6");
}

HammerCompartment::HammerCompartment() {
  dispatch(1, {ifSet("key_hitted1", "s1")});
  useStep(1, "w1", item("second key"), "key_hitted1", 2, 4);
  waitingFrame(5);
  pickUp(5, "sk", item("hammer"), "hammer_taken");
  piecePickUp(5, "pt6", item("wheel piece"), "wheel_taken6");
}
