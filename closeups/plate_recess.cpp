/*
 * Leads through three steps, rod, tap and tool, to the plate. Each step has a flag that lets a
 * later visit resume after it.
 */
#include "closeups/plate_recess.h"

PlateRecess::PlateRecess() {
  // The frames, by the labels of tools/layout/plate_recess.py.
  const int rod = frame("rod"), s1 = frame("s1"), s2 = frame("s2"), s3 = frame("s3"),
            s4 = frame("s4"), s5 = frame("s5");
  // Listed from the last step back, as the earlier flags stay set while the player moves on.
  dispatch(1,
           {ifSet("tool_hitted", "s5"), ifSet("plate_removed", "s3"), ifSet("rod_hitted1", "s1")});
  twoUseStep(1, "w1", item("rod"), "rod_hitted1", rod, s1 - 1, isSet("stone_seen"));
  dispatch(s1, {ifSet("plate_removed", "s3")});
  tapStep(s1, "w2", "plate_removed", playFrom("s2"));
  blockedAnimation(s2, s3 - 1);
  dispatch(s3, {ifSet("tool_hitted", "s5")});
  useStep(s3, "w3", item("tool"), "tool_hitted", s4, s5 - 1);
  waitingFrame(s5);
  pickUp(s5, "sk", item("plate"), "plate_taken");
}
