#include "closeups/stand.h"

#include "state/my_var.h"

namespace {
constexpr int kBamboo = 7, kBag = 2, kBlackPiece = 10, kRod = 16;
constexpr int kSecondKey = 29, kHammer = 28, kWheelPiece = 24;

bool compartmentEmpty() { return MyVar::b("hammer_taken") && MyVar::b("wheel_taken6"); }
}  // namespace

BlackPieceStand::BlackPieceStand() {
  dispatch(1, {ifSet("bamboo_hitted", 2)});
  useTarget(1, "w1", kBamboo, "bamboo_hitted", showFrame(2));
  dispatch(2, {ifSet("bag_hitted", 3)});
  useTarget(2, "w2", kBag, "bag_hitted", showFrame(3));
  pieceStep(3, 1, "s2", 4, 13);
  pieceStep(14, 2, "s4", 15, 23);
  pieceStep(24, 3, "s6", 25, 34);
  pieceStep(35, 4, "s8", 36, 47);
  dispatch(48, {ifSet("rod_hitted2", "s10")});
  slotsFromFlags(48, "b", "black_hitted", 4);
  twoUseStep(48, "ws", kRod, "rod_hitted2", 49, 54);
  // "s10": the compartment stands open to the inner zoom until both of
  // its pick-ups are taken.
  waitingFrame(55);
  // The pieces stay in the ring once the rod has turned it.
  slotsFromFlags(55, "b", "black_hitted", 4);
  onFrame(55, [this] { showBackButton(true); });
  cover(55, "kk", 56);
  onFrame(55, [this] {
    if (compartmentEmpty()) at("kk")->disarm();
  });
  // "s11": the inner zoom; its own way out replaces the back button.
  waitingFrame(56);
  onFrame(56, [this] { showBackButton(false); });
  cover(56, "dd", 55);
  uses(56, {"comp"});
}

void BlackPieceStand::pieceStep(int frame, int k, const std::string& reached, int animFrom,
                                int animTo) {
  std::string slot = "black_hitted" + std::to_string(k);
  dispatch(frame, {ifSet(slot, reached)});
  slotsFromFlags(frame, "b", "black_hitted", 4);
  piecePlacement(frame, "ww", kBlackPiece, {slot},
                 [this, animFrom](const std::string&) { gotoAndPlay(animFrom); });
  blockedAnimation(animFrom, animTo);
}

void BlackPieceStand::showBackButton(bool shown) {
  if (rt::Clip* back = backButton()) back->visible = shown;
}

CompartmentBox::CompartmentBox() {
  dispatch(1, {ifSet("key_hitted1", 2)});
  waitingFrame(2);
  uses(2, {"sk", "pt6"});
  onFrame(2, [this] {
    at("sk")->visible = !MyVar::b("hammer_taken");
    at("pt6")->visible = !MyVar::b("wheel_taken6");
  });
}

HammerCompartment::HammerCompartment() {
  dispatch(1, {ifSet("key_hitted1", "s1")});
  useStep(1, "w1", kSecondKey, "key_hitted1", 2, 4);
  waitingFrame(5);
  pickUp(5, "sk", kHammer, "hammer_taken");
  piecePickUp(5, "pt6", kWheelPiece, "wheel_taken6");
}
