// The book found in the crate and the machine hidden in it: a pairs game on
// the book's inspect view gives the machine, whose own inspect view plays
// the count clue.
#pragma once

#include "closeups/close_up.h"

// Symbol87_235, the book's inspect view: 24 cards in 12 pairs. Two cards
// turn per try; a pair stays up, two different cards turn back after a
// second. Nothing of a game in progress is kept once the book closes.
class CardBook : public CloseUp {
 public:
  CardBook();

 private:
  void match_fun();
  void on_clk(int card);
  void checks();
  void delay1();
  void delay2();
  rt::Clip* card(int k);
  void setGlow(int k, rt::Colour colour);

  // The current try, by card number (0 = none).
  int temp_ = 0, secondclip_ = 0;
  int count_ = 0;  // taps in the current try
  int match_ = 0;  // pairs found in this visit
  int pairs_ = 0;  // the frame of the pairs game (labelled "pairs")
};

// Symbol115_286, the machine's inspect view: the crank turns and the four
// windows light up with their counts, every time the view opens.
class MachineView : public CloseUp {
 public:
  MachineView();
};
