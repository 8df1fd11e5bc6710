#include "closeups/dials.h"

#include "closeups/host.h"
#include "state/my_var.h"

namespace {
// The highlight on the selected colour disc.
const rt::Glow kHighlight{0xFFFFFF, 4, 4, false};
}  // namespace

Dials::Dials(Table t) : t_(std::move(t)) {
  puzzle_ = frame("puzzle");
  // Every close-up of the family opens behind the same kind of cover.
  dispatch(1, {ifSet(t_.solved, "s1")});
  cover(1, "w2", puzzle_);
  onFrame(puzzle_, [this] {
    stop();
    count_ = 0;
    Dclip_ = nullptr;
    if (MyVar::b(t_.solved)) return gotoAndStop("s1");
    DiscountFun();
  });
  switch (t_.turn) {
    case Turn::Tap:
      armNumbered(puzzle_, t_.dial, dials(), [this](int, rt::Clip* d) { turn(d); });
      break;
    case Turn::Button:
      armNumbered(puzzle_, "s", dials(), [this](int k, rt::Clip*) { turn(dial(k)); });
      break;
    case Turn::Selector:
      armNumbered(puzzle_, "s", 2, [this](int k, rt::Clip*) {
        if (k == 1) return Funselect();
        turn(Dclip_);
      });
      break;
  }
  if (t_.turn != Turn::Tap) {
    std::vector<std::string> all;
    for (int k = 1; k <= dials(); ++k) all.push_back(t_.dial + std::to_string(k));
    uses(puzzle_, all);
  }
  std::vector<std::string> flags = t_.clues;
  flags.push_back(t_.solved);
  usesFlags(puzzle_, flags);
  blockedAnimation(frame("opening"), frame("s1") - 1);
}

std::vector<int> Dials::marked(int count, std::vector<int> numbers) {
  std::vector<int> targets(count, 1);
  for (int n : numbers) targets.at(n - 1) = 2;
  return targets;
}

rt::Clip* Dials::dial(int k) { return at(t_.dial + std::to_string(k)); }

std::vector<std::string> Dials::controls() const {
  std::vector<std::string> names;
  int n = t_.turn == Turn::Selector ? 2 : dials();
  std::string stem = t_.turn == Turn::Tap ? t_.dial : "s";
  for (int k = 1; k <= n; ++k) names.push_back(stem + std::to_string(k));
  return names;
}

// Every visit starts with the dials at rest and nothing highlighted.
void Dials::DiscountFun() {
  for (int k = 1; k <= dials(); ++k) {
    dial(k)->gotoAndStop(1);
    dial(k)->glow.reset();
  }
}

void Dials::turn(rt::Clip* d) {
  bool stepped = FunCall(d);
  if (DiscountFunDone()) return;
  if ((d && !stepped) || complete()) answerWrongEntry();
}

// One frame on; a dial on its last frame stays there.
bool Dials::FunCall(rt::Clip* d) {
  if (!d || d->currentFrame() >= d->totalFrames()) return false;
  d->gotoAndStop(d->currentFrame() + 1);
  return true;
}

// The highlight moves to the next dial, from the last back to the first.
void Dials::Funselect() {
  count_ = count_ >= dials() ? 1 : count_ + 1;
  for (int k = 1; k <= dials(); ++k) dial(k)->glow.reset();
  Dclip_ = dial(count_);
  Dclip_->glow = kHighlight;
}

bool Dials::DiscountFunDone() {
  if (MyVar::b(t_.solved)) return false;
  for (int k = 1; k <= dials(); ++k)
    if (dial(k)->currentFrame() != t_.targets[k - 1]) return false;
  for (auto& clue : t_.clues)
    if (!MyVar::b(clue)) return false;
  MyVar::on(t_.solved);
  CloseUpHost* g = game();
  if (g && t_.alsoOnSuccess) (g->*t_.alsoOnSuccess)();
  for (auto& name : controls()) at(name)->disarm();
  gotoAndPlay("opening");
  return true;
}

// Marks cannot be taken back, so a full count of them is an entry; a dial
// lock has no "enter", so only the right arrangement is.
bool Dials::complete() {
  int marked = 0, needed = 0, onTarget = 0;
  for (int k = 1; k <= dials(); ++k) {
    int frame = dial(k)->currentFrame();
    marked += frame != 1;
    needed += t_.targets[k - 1] != 1;
    onTarget += frame == t_.targets[k - 1];
  }
  if (t_.complete == Complete::Marks) return marked >= needed;
  return onTarget == dials();
}

CodeLock::CodeLock()
    : Dials({.targets = {4, 6, 3, 5},  // dial frame k shows the digit k - 1: 3524
             .clues = {"num_3524_seen"},
             .solved = "num_3524_used"}) {
  waitingFrame(frame("s1"));
  pickUp(frame("s1"), "sk", item("tool"), "tool_taken");
  piecePickUp(frame("s1"), "pt", item("shield piece"), "shield_taken1");
}

DirectionLock::DirectionLock()
    : Dials(
          {.targets = {4, 4, 2, 4, 4, 3},  // up, right, down, left: left left right left left down
           .clues = {"dir_seen"},
           .solved = "dir_used"}) {
  waitingFrame(frame("s1"));
  piecePickUp(frame("s1"), "pt", item("shield piece"), "shield_taken4");
  for (int k = 1; k <= 4; ++k)
    piecePickUp(frame("s1"), "pt" + std::to_string(k), item("wheel piece"),
                "wheel_taken" + std::to_string(k));
}

CountLock::CountLock()
    : Dials({.targets = {5, 4, 3, 2},  // dial frame k shows k dots
             .clues = {"round_seen"},
             .solved = "round_used",
             .alsoOnSuccess = &CloseUpHost::machine_used_fun}) {
  waitingFrame(frame("s1"));
  pickUp(frame("s1"), "sk", item("cloth"), "cloth_taken");
  piecePickUp(frame("s1"), "pt", item("shield piece"), "shield_taken3");
}

ColourDiscs::ColourDiscs()
    : Dials({.targets = {3, 3, 3, 3, 3, 3, 3, 3, 2, 2, 2, 2},  // eight red, then four blue
             .turn = Turn::Selector,
             .clues = {"colours_seen"},
             .solved = "colours_used"}) {
  waitingFrame(frame("s1"));
  pickUp(frame("s1"), "sk", item("shovel"), "shovel_taken");
}

LetterGrid::LetterGrid()
    : Dials({.dial = "m",
             .targets = marked(25, {5, 8, 12, 19, 21}),  // E, H, L, S, U
             .complete = Complete::Marks,
             .clues = {"letters_seen1", "letters_seen2", "letters_seen3", "letters_seen4"},
             .solved = "letters_used"}) {
  waitingFrame(frame("s1"));
  pickUp(frame("s1"), "sk", item("shell"), "shell_taken");
}

ShapeDials::ShapeDials()
    : Dials(
          {.targets = {3, 2, 4, 1},  // circle, triangle, square, star: square triangle star circle
           .turn = Turn::Button,
           .clues = {"shape_seen1", "shape_seen2", "num_seen"},
           .solved = "shape_used"}) {
  waitingFrame(frame("s1"));
  piecePickUp(frame("s1"), "pt5", item("wheel piece"), "wheel_taken5");
  pickUp(frame("s1"), "sk", item("fan"), "fan_taken");
}
