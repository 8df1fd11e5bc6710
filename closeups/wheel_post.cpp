#include "closeups/wheel_post.h"

#include "state/my_var.h"

namespace {
const std::vector<std::string> kWheelSlots = {"wheel_hitted1", "wheel_hitted2", "wheel_hitted3",
                                              "wheel_hitted4", "wheel_hitted5", "wheel_hitted6"};
}  // namespace

WheelPost::WheelPost() {
  dispatch(1, {ifAll({"wheel_hitted6", "wheel_hitted"}, "s1")});
  cover(1, "w1", 2);
  slotsFromFlags(2, "b", "wheel_hitted", 6);
  // The wheel itself is one more part in place.
  slotFromFlag(2, "bb", "wheel_hitted");
  dispatch(2, {ifAll({"wheel_hitted6", "wheel_hitted"}, "s1")});
  // One target takes the wheel and the pieces, in any order.
  target(2, "ww",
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
  dispatch(3, {ifSet("wheelhandle_clicked", "s3")});
  tapStep(3, "ws", "wheelhandle_clicked", playFrom("s2"));
  blockedAnimation(4, 49);
  clueFrame(50, "letters_seen4");
  pickUp(50, "sk", item("handle"), "handle_taken");
}

void WheelPost::wheelDone() {
  if (MyVar::b("wheel_hitted6") && MyVar::b("wheel_hitted")) gotoAndStop("s1");
}
