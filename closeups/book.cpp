/*
 * Runs a card-matching game and the view of the prize behind it. The constructors lay out what
 * each frame does; after that a tap goes through on_clk, the second card of a try leads to checks,
 * and a timer ends the try in delay1 or delay2. The card numbers in temp_ and secondclip_ carry
 * the try across that wait.
 */
#include "closeups/book.h"

#include "closeups/host.h"
#include "runtime/stage.h"
#include "state/my_var.h"

namespace {
// Arrays run to kCards + 1 so that a card's number is its index; entry 0 is filler.
constexpr int kCards = 24, kPairs = 12;
// The value on each card, cards 1 to 24; only equality matters.
constexpr int propArr[kCards + 1] = {0, 1,  2, 3,  1,  5,  6, 7,  6,  8, 5,  2, 8,
                                     9, 10, 7, 11, 10, 12, 3, 13, 12, 9, 13, 11};
constexpr rt::Colour kGreen = 0x00FF00, kRed = 0xFF0000;
constexpr double kResultMs = 1000, kLastPairMs = 500;
}  // namespace

CardBook::CardBook() {
  // The frames, by the labels of tools/layout/book.py.
  const int s2 = frame("s2");
  pairs_ = frame("pairs");
  dispatch(1, {ifSet("match_done", "s2")});
  cover(1, "w1", pairs_);
  onFrame(pairs_, [this] { match_fun(); });
  usesFlags(pairs_, {"match_done"});
  dispatch(pairs_, {ifSet("match_done", "s2")});
  armNumbered(pairs_, "m", kCards, [this](int k, rt::Clip*) { on_clk(k); });
  cover(pairs_, "dd", 1);
  blockedAnimation(frame("s1"), s2 - 1);
  waitingFrame(s2);
  pickUp(s2, "sk", item("machine"), "machine_taken", [this] {
    if (CloseUpHost* g = game()) g->book_used_fun();
  });
}

// A fresh deal: every card face down, nothing found yet.
void CardBook::match_fun() {
  stop();
  temp_ = secondclip_ = 0;
  count_ = match_ = 0;
}

rt::Clip* CardBook::card(int k) { return at("m" + std::to_string(k)); }

void CardBook::setGlow(int k, rt::Colour colour) {
  rt::Glow g;
  g.colour = colour;
  g.blur = 10;
  g.strength = 2;
  g.inner = true;
  card(k)->glow = g;
}

void CardBook::on_clk(int k) {
  // A set second card means a try is being judged, so further taps are dropped until the timer
  // clears it.
  if (secondclip_ != 0) return;
  ++count_;
  if (temp_ == 0) {
    card(k)->gotoAndPlay(2);
    temp_ = k;
  } else if (k != temp_) {
    card(k)->gotoAndPlay(2);
    secondclip_ = k;
    if (CloseUpHost* g = game()) g->DisabledFunc();
    checks();
  }
}

void CardBook::checks() {
  // Cards 1 and 4 both hold 1 and glow green; cards 1 and 2 hold 1 and 2 and glow red.
  bool same = propArr[temp_] == propArr[secondclip_];
  setGlow(temp_, same ? kGreen : kRed);
  setGlow(secondclip_, same ? kGreen : kRed);
  stage()->after(
      kResultMs, [this, same] { same ? delay1() : delay2(); }, life());
}

void CardBook::delay1() {
  // Undoes the DisabledFunc of on_clk before the frame test, so leaving the pairs frame during the
  // wait cannot skip it.
  if (CloseUpHost* g = game()) g->EnabledFunc();
  if (currentFrame() != pairs_) return;
  for (int k : {temp_, secondclip_}) {
    card(k)->disarm();
    card(k)->glow.reset();
  }
  temp_ = secondclip_ = 0;
  count_ = 0;
  if (++match_ < kPairs) return;
  if (CloseUpHost* g = game()) g->DisabledFunc();
  // Set before the last pause: a view opened again after closing in that half second goes to s2,
  // not to a new deal.
  MyVar::on("match_done");
  stage()->after(
      kLastPairMs,
      [this] {
        if (CloseUpHost* g = game()) g->EnabledFunc();
        gotoAndPlay("s1");
      },
      life());
}

void CardBook::delay2() {
  if (CloseUpHost* g = game()) g->EnabledFunc();
  if (currentFrame() != pairs_) return;
  for (int k : {temp_, secondclip_}) {
    card(k)->glow.reset();
    card(k)->gotoAndStop(1);
  }
  temp_ = secondclip_ = 0;
  count_ = 0;
}

MachineView::MachineView() {
  // The frames, by the labels of tools/layout/book.py.
  onFrame(1, [this] { play(); });
  blockedAnimation(frame("turning"), frame("still") - 1);
  flagOnShow(frame("counted"), "round_seen");
  waitingFrame(frame("still"));
}
