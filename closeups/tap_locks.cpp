#include "closeups/tap_locks.h"

#include "state/my_var.h"

TapLock::TapLock(Table t) : t_(std::move(t)) {
  // The puzzle frame starts every visit with an empty entry.
  onFrame(t_.puzzleFrame, [this] {
    stop();
    strr_.clear();
    if (MyVar::b(t_.solved)) return gotoAndStop("s1");
    funs3();
  });
  armNumbered(t_.puzzleFrame, "m", t_.cells, [this](int, rt::Clip* cell) { fun13(cell); });
  std::vector<std::string> flags = t_.clues;
  flags.push_back(t_.solved);
  usesFlags(t_.puzzleFrame, flags);
  blockedAnimation(t_.animFrom, t_.animTo);
}

void TapLock::funs3() {
  for (int i = 1; i <= t_.cells; ++i) at("m" + std::to_string(i))->gotoAndStop(1);
}

void TapLock::fun13(rt::Clip* cell) {
  strr_ += cell->name();
  cell->gotoAndPlay(2);
  if (strr_ != t_.target || MyVar::b(t_.solved)) return;
  for (auto& clue : t_.clues)
    if (!MyVar::b(clue)) return;
  MyVar::on(t_.solved);
  gotoAndPlay(t_.animFrom);
}

DotsLock::DotsLock()
    : TapLock({.puzzleFrame = 2,
               .cells = 6,
               .target = "m1m2m3m4m5m6",
               .clues = {"dots_seen"},
               .solved = "dots_used",
               .animFrom = 3,
               .animTo = 11}) {
  dispatch(1, {ifSet("dots_used", "s1")});
  cover(1, "w2", 2);
  waitingFrame(12);
  pickUp(12, "sk", item("key"), "key_taken");
}

CellLock::CellLock()
    : TapLock({.puzzleFrame = 1,
               .cells = 14,
               .target = "m1m3m6m7m9m11m12m14",
               .clues = {"plate_seen1", "plate_seen2"},
               .solved = "plate_used",
               .animFrom = 2,
               .animTo = 12}) {
  waitingFrame(13);
  pickUp(13, "sk", item("book"), "book_taken");
}
