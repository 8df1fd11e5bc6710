#include "closeups/route_puzzle.h"

#include <algorithm>

#include "closeups/host.h"
#include "runtime/stage.h"
#include "state/my_var.h"

// Row 0 is padding so that a node number indexes its own row: node 1 joins 2, 5 and 8.
const int RoutePuzzle::kNext[21][3] = {
    {0, 0, 0},   {2, 5, 8},   {1, 10, 3},   {2, 12, 4},  {3, 14, 5},   {4, 6, 1},    {5, 7, 15},
    {6, 8, 17},  {9, 7, 1},   {10, 8, 18},  {2, 9, 11},  {10, 19, 12}, {3, 11, 13},  {12, 20, 14},
    {13, 15, 4}, {14, 6, 16}, {20, 17, 15}, {18, 16, 7}, {19, 9, 17},  {11, 18, 20}, {19, 16, 13}};
const int RoutePuzzle::kRouteA[20] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                      11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
const int RoutePuzzle::kRouteB[20] = {1,  5,  4,  3,  2,  10, 9,  8,  7,  6,
                                      15, 14, 13, 12, 11, 19, 18, 17, 16, 20};

namespace {
// Node frames.
constexpr int kToken = 1, kFree = 2, kVisited = 3;
const rt::Glow kSelectGlow{0xFFFF00, 6, 2, false};
// Where the last node travels on success, in the puzzle's own units.
constexpr double kEndX = 4.5, kEndY = 26;
}  // namespace

RoutePuzzle::RoutePuzzle() {
  armNumbered(1, "m", 20, [this](int n, rt::Clip*) { fun1(n); });
  onFrame(1, [this] {
    stop();
    setUp();
  });
  uses(1, {"ss", "m21"});
  usesFlags(1, {"puzzle_solved"});
  // "reset" sends the puzzle back to its first frame, whose set-up runs again.
  onFrame(frame("reset"), [this] { gotoAndStop(1); });
}

rt::Clip* RoutePuzzle::node(int n) { return at("m" + std::to_string(n)); }

void RoutePuzzle::setUp() {
  arr_.clear();
  temp_ = second_ = 0;
  at("ss")->on(rt::PointerType::Click, [this](rt::PointerEvent&) { on_reset(); });
  at("ss")->handCursor = false;
  bool solved = MyVar::b("puzzle_solved");
  for (int n = 1; n <= 20; ++n) {
    rt::Clip* c = node(n);
    c->glow.reset();
    if (solved) {
      c->disarm();
      continue;
    }
    c->gotoAndStop(n == 1 ? kToken : kFree);
    // Nodes stand at rest here, so these are the places endFun returns them to after each move.
    home_[n] = {c->x, c->y};
  }
}

void RoutePuzzle::fun1(int n) {
  rt::Clip* tapped = node(n);
  if (!temp_) {
    if (tapped->currentFrame() != kToken) return;
    temp_ = n;
    tapped->glow = kSelectGlow;
    return;
  }
  // While second_ is set a move is still running, and further taps are dropped.
  if (second_) return;
  const int* next = kNext[temp_];
  // From node 1 a tap on 10 is refused because row 1 lacks it. No row lists its own node, so
  // tapping the token again does nothing either.
  if (std::find(next, next + 3, n) == next + 3 || tapped->currentFrame() != kFree) return;
  second_ = n;
  tapped->glow = kSelectGlow;
  rt::Clip* from = node(temp_);
  frameOfTemp_ = from->currentFrame();
  frameOfSecond_ = tapped->currentFrame();
  blockedTweens(0.4,
                {{from, {.x = tapped->x, .y = tapped->y}}, {tapped, {.x = from->x, .y = from->y}}},
                rt::Ease::QuadOut, [this] { endFun(); });
}

void RoutePuzzle::endFun() {
  // Both tweens of the move have ended.
  rt::Clip* left = node(temp_);
  rt::Clip* target = node(second_);
  // Each clip goes back to its own place, so mN stays node N and only the frames move. After 1 to
  // 2, m1 shows visited and m2 shows the token.
  left->x = home_[temp_].x, left->y = home_[temp_].y;
  target->x = home_[second_].x, target->y = home_[second_].y;
  left->glow.reset();
  target->glow.reset();
  left->gotoAndStop(frameOfSecond_);
  target->gotoAndStop(frameOfTemp_);
  left->gotoAndStop(kVisited);
  arr_.push_back(temp_);
  temp_ = second_ = 0;
  checkFun();
}

void RoutePuzzle::checkFun() {
  // The record holds the nodes left; the 19th move leaves node 19 of a route
  // and enters its last node, 20.
  int a = 1, b = 1;
  for (size_t i = 0; i < arr_.size() && i < 19; ++i) {
    if (arr_[i] == kRouteA[i]) ++a;
    if (arr_[i] == kRouteB[i]) ++b;
  }
  if (a >= 20 || b >= 20) return ends();
  // A token with no free neighbour (every route of twenty nodes ends so)
  // cannot go on: the board answers, and its reset button is the retry.
  int token = 0;
  for (int n = 1; n <= 20 && !token; ++n)
    if (node(n)->currentFrame() == kToken) token = n;
  if (!token) return;
  for (int n : kNext[token])
    if (node(n)->currentFrame() == kFree) return;
  answerWrongEntry({this}, at("ss"));
}

void RoutePuzzle::ends() {
  MyVar::on("puzzle_solved");
  for (int n = 1; n <= 20; ++n) node(n)->disarm();
  at("m21")->gotoAndStop(2);
  blockedTweens(0.5, {{node(20), {.x = kEndX, .y = kEndY}}}, rt::Ease::QuadOut, [this] {
    if (parent()) parent()->gotoAndPlay("s1");
  });
}

void RoutePuzzle::on_reset() {
  // setUp attaches this handler again on frame 1, so it comes off first.
  at("ss")->off(rt::PointerType::Click);
  gotoAndStop("reset");
}
