#include "closeups/tap_locks.h"

#include "state/my_var.h"

TapLock::TapLock(Table t) : t_(std::move(t)) {
  // The puzzle frame starts every visit with an empty entry.
  on(t_.puzzleFrame, [this] {
    stop();
    strr_.clear();
    if (MyVar::b(t_.solved)) return gotoAndStop("s1");
    funs3();
  });
  blockedAnimation(t_.animFrom, t_.animTo);
}

void TapLock::funs3() {
  for (int i = 1; i <= t_.cells; ++i) {
    rt::Clip* cell = at("m" + std::to_string(i));
    cell->gotoAndStop(1);
    cell->arm(rt::PointerType::Click, [this, cell](rt::PointerEvent&) { fun13(cell); });
  }
}

void TapLock::fun13(rt::Clip* cell) {
  strr_ += cell->name();
  cell->gotoAndPlay(2);
  if (strr_ != t_.target || MyVar::b(t_.solved)) return;
  for (auto clue : t_.clues)
    if (!MyVar::b(clue)) return;
  MyVar::on(t_.solved);
  gotoAndPlay(t_.animFrom);
}

DotsLock::DotsLock()
    : TapLock({2, 6, "m1m2m3m4m5m6", {"dots_seen"}, "dots_used", 3, 11, 21, "key_taken"}) {
  dispatch(1, {{{"dots_used"}, 0, "s1"}});
  cover(1, "w2", 2);
  waitingFrame(12);
  pickUp(12, "sk", 21, "key_taken");
}

CellLock::CellLock()
    : TapLock({1,
               14,
               "m1m3m6m7m9m11m12m14",
               {"plate_seen1", "plate_seen2"},
               "plate_used",
               2,
               12,
               37,
               "book_taken"}) {
  waitingFrame(13);
  pickUp(13, "sk", 37, "book_taken");
}
