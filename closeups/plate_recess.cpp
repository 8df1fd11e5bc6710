#include "closeups/plate_recess.h"

PlateRecess::PlateRecess() {
  dispatch(1,
           {ifSet("tool_hitted", "s5"), ifSet("plate_removed", "s3"), ifSet("rod_hitted1", "s1")});
  twoUseStep(1, "w1", item("rod"), "rod_hitted1", 2, 5, isSet("stone_seen"));
  dispatch(6, {ifSet("plate_removed", "s3")});
  tapStep(6, "w2", "plate_removed", playFrom("s2"));
  blockedAnimation(7, 14);
  dispatch(15, {ifSet("tool_hitted", "s5")});
  useStep(15, "w3", item("tool"), "tool_hitted", 16, 27);
  waitingFrame(28);
  pickUp(28, "sk", item("plate"), "plate_taken");
}
