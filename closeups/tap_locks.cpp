#include "closeups/tap_locks.h"

#include <algorithm>

#include "state/my_var.h"

namespace {
// The cell names of an entry in order: "m1m3" is m1, m3 (every name starts
// with "m").
std::vector<std::string> cellsOf(const std::string& entry) {
  std::vector<std::string> cells;
  for (char ch : entry) {
    if (ch == 'm') cells.emplace_back();
    if (!cells.empty()) cells.back() += ch;
  }
  return cells;
}
}  // namespace

TapLock::TapLock(Table t) : t_(std::move(t)) {
  auto cells = cellsOf(t_.target);
  targetTaps_ = static_cast<int>(cells.size());
  std::sort(cells.begin(), cells.end());
  onceEach_ = std::adjacent_find(cells.begin(), cells.end()) == cells.end();
  // The puzzle frame starts every visit with an empty entry.
  const int puzzle = frame("puzzle");
  onFrame(puzzle, [this] {
    stop();
    strr_.clear();
    taps_ = 0;
    if (MyVar::b(t_.solved)) return gotoAndStop("s1");
    funs3();
  });
  armNumbered(puzzle, "m", t_.cells, [this](int, rt::Clip* cell) { fun13(cell); });
  std::vector<std::string> flags = t_.clues;
  flags.push_back(t_.solved);
  usesFlags(puzzle, flags);
  blockedAnimation(frame("opening"), frame("s1") - 1);
}

void TapLock::funs3() {
  for (int i = 1; i <= t_.cells; ++i) at("m" + std::to_string(i))->gotoAndStop(1);
}

void TapLock::fun13(rt::Clip* cell) {
  bool litAlready = cell->currentFrame() != 1;
  strr_ += cell->name();
  ++taps_;
  cell->gotoAndPlay(2);
  if (MyVar::b(t_.solved)) return;
  bool clues = true;
  for (auto& clue : t_.clues) clues = clues && MyVar::b(clue);
  if (strr_ == t_.target && clues) {
    MyVar::on(t_.solved);
    return gotoAndPlay("opening");
  }
  // As many taps as the target has and still shut, or a lit cell tapped
  // again where the target takes each cell once: no later tap of this visit
  // can open it.
  if (taps_ >= targetTaps_ || (litAlready && onceEach_)) answerWrongEntry();
}

DotsLock::DotsLock()
    : TapLock(
          {.cells = 6, .target = "m1m2m3m4m5m6", .clues = {"dots_seen"}, .solved = "dots_used"}) {
  dispatch(1, {ifSet("dots_used", "s1")});
  cover(1, "w2", frame("puzzle"));
  waitingFrame(frame("s1"));
  pickUp(frame("s1"), "sk", item("key"), "key_taken");
}

CellLock::CellLock()
    : TapLock({.cells = 14,
               .target = "m1m3m6m7m9m11m12m14",
               .clues = {"plate_seen1", "plate_seen2"},
               .solved = "plate_used"}) {
  waitingFrame(frame("s1"));
  pickUp(frame("s1"), "sk", item("book"), "book_taken");
}
