// The six areas in a line and the arrows between them.
#include <algorithm>
#include <map>

#include "shell/ads.h"
#include "state/my_var.h"
#include "state/saved_game.h"

using rt::PointerEvent;
using rt::PointerType;

namespace {

// Clue flag set on entering an area.
const std::map<std::string, std::string> kLetterClue = {
    {"f1", "letters_seen1"}, {"f2", "letters_seen2"}, {"f4", "letters_seen3"}};

// Labels of the areas reached from one area; a null pointer means there is no way in that
// direction.
struct Moves {
  const char* right;
  const char* left;
  const char* up;
};
// Up need not have a way back down: f1 leads up to f4, while left from f4 is f3.
const std::map<std::string, Moves> kMoves = {
    {"main", {"f1", nullptr, nullptr}}, {"f1", {"f2", "main", "f4"}},
    {"f2", {"f3", "f1", nullptr}},      {"f3", {"f4", "f2", nullptr}},
    {"f4", {"f5", "f3", nullptr}},      {"f5", {nullptr, "f4", nullptr}},
};

}  // namespace

void Ads::areaEntry(int frame) {
  stop();
  std::string label = currentLabel();
  if (frame == kFirstArea) {
    at("watch_vid")->visible = false;
    at("walk_btn")->handCursor = true;
    coomonfunscalls();
  }
  // The label goes to "pframe" and selects the clue flag below; the frame number goes to
  // "lastFrame".
  MyVar::set("pframe", label);
  at("Left_btn")->visible = frame != kFirstArea;
  at("Right_btn")->visible = true;
  at("Up_btn")->visible = false;
  at("Down_btn")->visible = false;
  // The first area has nothing to its left, so the button is hidden there and gets no handler.
  if (frame != kFirstArea)
    at("Left_btn")->arm(PointerType::Click, [this](PointerEvent&) { Left_btnFun(); });
  at("Right_btn")->arm(PointerType::Click, [this](PointerEvent&) { Right_btnFun(); });
  auto clue = kLetterClue.find(label);
  if (clue != kLetterClue.end()) MyVar::on(clue->second);
  // Kept in MyVar for this run, and written to the store as well when there is one.
  MyVar::set("lastFrame", frame);
  if (MyVar::so()) MyVar::so()->write("lastFrame", frame);
  coomonfunscalls();
}

namespace {
// `which` picks the column of the table, so one routine serves three buttons: from f2,
// &Moves::right gives "f3" and &Moves::up gives null, which ends the call without a move. The
// label is read after prev() has run.
void moveTo(Ads& root, const char* Moves::*which) {
  root.playSound("button");
  root.prev();
  auto it = kMoves.find(root.currentLabel());
  if (it == kMoves.end() || !(it->second.*which)) return;
  root.gotoAndStop(it->second.*which);
}
}  // namespace

// Lists the frames reachable in one step without moving there, in the order found: for f1 the
// frames of f2, main and f4.
std::vector<int> Ads::screensNextTo(int frame) const {
  std::vector<int> out;
  // Drops frame numbers below 1, the screen itself and repeats, so callers get each neighbour
  // once.
  auto add = [&](int f) {
    if (f > 0 && f != frame && std::find(out.begin(), out.end(), f) == out.end()) out.push_back(f);
  };
  for (const auto& [label, moves] : kMoves)
    if (frameOf(label) == frame)
      for (const char* to : {moves.right, moves.left, moves.up})
        if (to) add(frameOf(to));
  if (frame == 1 || frame == frameOf("finalpages")) add(frameOf("playpage"));
  if (frame == frameOf("instrcutionpage")) add(kFirstArea);
  if (frame == frameOf("playpage")) {
    add(frameOf("instrcutionpage"));
    // Continue goes straight to the area saved.
    if (rt::KeyValueStore* so = MyVar::so())
      if (std::optional<int> area = state::storedArea(*so, kFirstArea, kLastArea)) add(*area);
  }
  return out;
}

void Ads::Right_btnFun() { moveTo(*this, &Moves::right); }
void Ads::Left_btnFun() { moveTo(*this, &Moves::left); }
void Ads::Up_btnFun() { moveTo(*this, &Moves::up); }

void Ads::Down_btnFun() {
  playSound("button");
  prev();
}
