/*
 * Opens the recess in three steps, on frames 1, 6 and 15, each with its own flag.
 */
#include "closeups/plate_recess.h"

#include "state/my_var.h"

PlateRecess::PlateRecess() {
  dispatch(1,
           {ifSet("tool_hitted", "s5"), ifSet("plate_removed", "s3"), ifSet("rod_hitted1", "s1")});
  // The lambda reads stone_seen when it is called, so a clue seen after construction still counts.
  twoUseStep(1, "w1", 16, "rod_hitted1", 2, 5, [] { return MyVar::b("stone_seen"); });
  dispatch(6, {ifSet("plate_removed", "s3")});
  tapStep(6, "w2", "plate_removed", playFrom("s2"));
  blockedAnimation(7, 14);
  dispatch(15, {ifSet("tool_hitted", "s5")});
  useStep(15, "w3", 18, "tool_hitted", 16, 27);
  waitingFrame(28);
  pickUp(28, "sk", 20, "plate_taken");
}
