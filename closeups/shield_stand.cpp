/*
 * Leads from the covered stand through the slot puzzle and its opening animation to the wheel
 * pick-up, the shield flags choosing where a visit resumes.
 */
#include "closeups/shield_stand.h"

namespace {
const std::vector<std::string> kShieldSlots = {"shield_hitted1", "shield_hitted2", "shield_hitted3",
                                               "shield_hitted4"};
}

ShieldStand::ShieldStand() {
  // The frames, by the labels of tools/layout/shield_stand.py.
  const int puzzle = frame("puzzle"), s1 = frame("s1");
  slotsFromFlags(1, "b", "shield_hitted", 4);
  dispatch(1, {ifSet("shield_hitted4", "s1")});
  cover(1, "w1", puzzle);
  slotsFromFlags(puzzle, "b", "shield_hitted", 4);
  dispatch(puzzle, {ifSet("shield_hitted4", "s1")});
  piecePlacement(puzzle, "ww", item("shield piece"), kShieldSlots, [this](const std::string& slot) {
    // The slot's last character picks the child, so "shield_hitted3" shows b3; this works only
    // while slot numbers have one digit.
    at("b" + slot.substr(slot.size() - 1))->gotoAndStop(2);
    if (slot == kShieldSlots.back()) gotoAndPlay("opening");
  });
  blockedAnimation(frame("opening"), s1 - 1);
  waitingFrame(s1);
  pickUp(s1, "sk", item("wheel"), "wheel_taken");
}
