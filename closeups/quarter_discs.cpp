#include "closeups/quarter_discs.h"

#include <cmath>
#include <string>

#include "state/my_var.h"

namespace {
// Where each disc stands when the lid opens, in degrees (d1 to d4).
constexpr double kStart[4] = {180, 90, 90, 90};

// An angle read back in (-180, 180], so 270 reads as -90 and 360 as 0.
double readBack(double degrees) {
  double a = std::remainder(degrees, 360.0);
  return a == -180 ? 180 : a;
}

}  // namespace

QuarterDiscs::QuarterDiscs() {
  // The frames, by the labels of tools/layout/quarter_discs.py.
  const int puzzle = frame("puzzle"), s1 = frame("s1");
  dispatch(1, {ifSet("angle_used", "s1")});
  cover(1, "w2", puzzle);
  onFrame(puzzle, [this] {
    for (int k = 1; k <= 4; ++k) at("d" + std::to_string(k))->rotation = kStart[k - 1];
  });
  uses(puzzle, {"d1", "d2", "d3", "d4"});
  usesFlags(puzzle, {"angle_seen", "angle_used"});
  dispatch(puzzle, {ifSet("angle_used", "s1")});
  armNumbered(puzzle, "s", 4, [this](int k, rt::Clip*) { turn(k); });
  blockedAnimation(frame("opening"), s1 - 1);
  waitingFrame(s1);
  pickUp(s1, "sk", item("deer"), "deer_taken");
}

void QuarterDiscs::turn(int k) {
  rt::Clip* d = at("d" + std::to_string(k));
  blockedTweens(0.5, {{d, {.rotation = d->rotation + 90}}}, rt::Ease::QuadOut, [this] { test(); });
}

// Runs once a turn's tween has ended, never at the click.
void QuarterDiscs::test() {
  for (int k = 1; k <= 4; ++k) {
    rt::Clip* d = at("d" + std::to_string(k));
    d->rotation = readBack(d->rotation);
    if (std::fabs(d->rotation) > 0.01) return;
  }
  // Upright without the clue: the lock cannot open this visit.
  if (!MyVar::b("angle_seen")) return answerWrongEntry();
  MyVar::on("angle_used");
  for (int k = 1; k <= 4; ++k) at("s" + std::to_string(k))->disarm();
  gotoAndPlay("opening");
}
