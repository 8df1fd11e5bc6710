#include "closeups/stand.h"

#include "state/my_var.h"

namespace {

bool compartmentEmpty() { return MyVar::b("hammer_taken") && MyVar::b("wheel_taken6"); }
}  // namespace

BlackPieceStand::BlackPieceStand() {
  // The frames, by the labels of tools/layout/stand.py: after the bamboo and
  // the bag, a waiting frame for each black piece, each followed by that
  // piece's animation; then the rod, the open compartment and its zoom.
  const int bag = frame("bag"), s8 = frame("s8"), s9 = frame("s9"), s10 = frame("s10"),
            s11 = frame("s11");
  dispatch(1, {ifSet("bamboo_hitted", "bag")});
  useTarget(1, "w1", item("bamboo"), "bamboo_hitted", showFrame("bag"));
  dispatch(bag, {ifSet("bag_hitted", "piece1")});
  useTarget(bag, "w2", item("bag"), "bag_hitted", showFrame("piece1"));
  pieceStep(frame("piece1"), 1, "s2", frame("s1"));
  pieceStep(frame("s2"), 2, "s4", frame("s3"));
  pieceStep(frame("s4"), 3, "s6", frame("s5"));
  pieceStep(frame("s6"), 4, "s8", frame("s7"));
  dispatch(s8, {ifSet("rod_hitted2", "s10")});
  slotsFromFlags(s8, "b", "black_hitted", 4);
  twoUseStep(s8, "ws", item("rod"), "rod_hitted2", s9, s10 - 1);
  // "s10": the compartment stands open to the inner zoom until both of
  // its pick-ups are taken.
  waitingFrame(s10);
  // The pieces stay in the ring once the rod has turned it.
  slotsFromFlags(s10, "b", "black_hitted", 4);
  backButtonShown(s10, true);
  cover(s10, "kk", s11);
  usesFlags(s10, {"hammer_taken", "wheel_taken6"});
  onFrame(s10, [this] {
    if (compartmentEmpty()) at("kk")->disarm();
  });
  // "s11": the inner zoom; its own way out replaces the back button.
  waitingFrame(s11);
  backButtonShown(s11, false);
  cover(s11, "dd", s10);
  uses(s11, {"comp"});
}

// The piece animation plays up to the frame before the step it reaches.
void BlackPieceStand::pieceStep(int frame, int k, const std::string& reached, int animFrom) {
  std::string slot = "black_hitted" + std::to_string(k);
  dispatch(frame, {ifSet(slot, reached)});
  slotsFromFlags(frame, "b", "black_hitted", 4);
  piecePlacement(frame, "ww", item("black piece"), {slot},
                 [this, animFrom](const std::string&) { gotoAndPlay(animFrom); });
  blockedAnimation(animFrom, this->frame(reached) - 1);
}

CompartmentBox::CompartmentBox() {
  dispatch(1, {ifSet("key_hitted1", "open")});
  const int open = frame("open");
  waitingFrame(open);
  shownUntil(open, "sk", "hammer_taken");
  shownUntil(open, "pt6", "wheel_taken6");
}

HammerCompartment::HammerCompartment() {
  dispatch(1, {ifSet("key_hitted1", "s1")});
  useStep(1, "w1", item("second key"), "key_hitted1", frame("key"), frame("s1") - 1);
  waitingFrame(frame("s1"));
  pickUp(frame("s1"), "sk", item("hammer"), "hammer_taken");
  piecePickUp(frame("s1"), "pt6", item("wheel piece"), "wheel_taken6");
}
