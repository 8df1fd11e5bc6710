/*
 * Chains the post's frames from its cover through the wheel puzzle and the turning animation to
 * the clue and handle, with progress kept in flags that entry and placement both test.
 */
#include "closeups/wheel_post.h"

#include "state/my_var.h"

namespace {
const std::vector<std::string> kWheelSlots = {"wheel_hitted1", "wheel_hitted2", "wheel_hitted3",
                                              "wheel_hitted4", "wheel_hitted5", "wheel_hitted6"};
}  // namespace

WheelPost::WheelPost() {
  // The frames, by the labels of tools/layout/wheel_post.py.
  const int puzzle = frame("puzzle"), s1 = frame("s1"), s3 = frame("s3");
  // Testing the sixth flag for all six pieces relies on kWheelSlots filling in order; the wheel
  // can go on at any point, so its own flag is tested too.
  dispatch(1, {ifAll({"wheel_hitted6", "wheel_hitted"}, "s1")});
  cover(1, "w1", puzzle);
  slotsFromFlags(puzzle, "b", "wheel_hitted", 6);
  // The wheel itself is one more part in place.
  slotFromFlag(puzzle, "bb", "wheel_hitted");
  dispatch(puzzle, {ifAll({"wheel_hitted6", "wheel_hitted"}, "s1")});
  // One target takes the wheel and the pieces, in any order.
  target(puzzle, "ww",
         {use(
              item("wheel"), "wheel_hitted",
              [this] {
                at("bb")->gotoAndStop(2);
                wheelDone();
              },
              isUnset("wheel_hitted")),
          placePiece(item("wheel piece"), kWheelSlots, [this](const std::string& slot) {
            at("b" + slot.substr(slot.size() - 1))->gotoAndStop(2);
            wheelDone();
          })});
  dispatch(s1, {ifSet("wheelhandle_clicked", "s3")});
  tapStep(s1, "ws", "wheelhandle_clicked", playFrom("s2"));
  blockedAnimation(frame("s2"), s3 - 1);
  clueFrame(s3, "letters_seen4");
  pickUp(s3, "sk", item("handle"), "handle_taken");
}

// Runs after either kind of placement, so whichever part comes last moves on; six pieces without
// the wheel leave the puzzle showing.
void WheelPost::wheelDone() {
  if (MyVar::b("wheel_hitted6") && MyVar::b("wheel_hitted")) gotoAndStop("s1");
}
