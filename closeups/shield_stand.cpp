#include "closeups/shield_stand.h"

namespace {
const std::vector<std::string> kShieldSlots = {"shield_hitted1", "shield_hitted2", "shield_hitted3",
                                               "shield_hitted4"};
}

ShieldStand::ShieldStand() {
  slotsFromFlags(1, "b", "shield_hitted", 4);
  dispatch(1, {ifSet("shield_hitted4", "s1")});
  cover(1, "w1", 2);
  slotsFromFlags(2, "b", "shield_hitted", 4);
  dispatch(2, {ifSet("shield_hitted4", "s1")});
  piecePlacement(2, "ww", item("shield piece"), kShieldSlots, [this](const std::string& slot) {
    at("b" + slot.substr(slot.size() - 1))->gotoAndStop(2);
    if (slot == kShieldSlots.back()) gotoAndPlay(3);
  });
  blockedAnimation(3, 11);
  waitingFrame(12);
  pickUp(12, "sk", item("wheel"), "wheel_taken");
}
