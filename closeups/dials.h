// Dials that step one frame per tap and never wrap round: the code,
// direction and count locks, the colour discs, the letter grid and the
// shape dials. The mechanism is written once here; each close-up is a
// table of it plus its own pick-ups.
//
// Every one of them opens behind a cover `w2` on frame 1, waits for the
// puzzle on the frame labelled "puzzle", plays a blocked animation from
// "opening" once every dial shows its target frame and every clue has been
// seen, and offers its pick-ups on "s1" (tools/layout/dials.py numbers
// those frames). Dial positions live only in the dials: leaving the
// close-up and coming back is how a player starts again, and the lock says
// so (the wrong-entry answer) when a tap meets a dial on its last frame or
// the entry is complete and the lock stays shut.
#pragma once

#include <string>
#include <vector>

#include "closeups/close_up.h"

class CloseUpHost;

class Dials : public CloseUp {
 public:
  enum class Turn {
    Tap,       // each dial is tapped itself
    Button,    // button sN turns dial dN
    Selector,  // s1 moves a highlight along the dials, s2 turns the highlighted one
  };
  // When an entry is complete: once complete and still shut, the lock
  // answers that it cannot open this visit.
  enum class Complete {
    Arrangement,  // every dial shows its target frame (the clues are missing)
    Marks,        // as many tiles marked as the solution marks
  };
  struct Table {
    std::string dial = "d";    // stem of the dials (d1..dN, tiles m1..mN)
    std::vector<int> targets;  // the frame each dial must show, first dial first
    Turn turn = Turn::Tap;
    Complete complete = Complete::Arrangement;
    std::vector<std::string> clues;  // clue flags that must all be set
    std::string solved;              // the solved flag
    void (CloseUpHost::*alsoOnSuccess)() = nullptr;
  };
  explicit Dials(Table t);

  // Targets for tiles that only mark: the listed ones marked (frame 2),
  // every other one of `count` unmarked (frame 1).
  static std::vector<int> marked(int count, std::vector<int> numbers);

 protected:
  void DiscountFun();
  // false when the dial could not step (none selected, or on its last frame)
  bool FunCall(rt::Clip* d);
  void Funselect();
  // true when the lock opened
  bool DiscountFunDone();

 private:
  int dials() const { return static_cast<int>(t_.targets.size()); }
  int puzzle_ = 0;  // the frame labelled "puzzle"
  rt::Clip* dial(int k);
  std::vector<std::string> controls() const;
  // A tap on a control that turns dial `d` (nullptr: the selector's s2 with
  // nothing highlighted).
  void turn(rt::Clip* d);
  bool complete();

  Table t_;
  int count_ = 0;              // Selector: the highlighted dial, 0 = none yet
  rt::Clip* Dclip_ = nullptr;  // Selector: the dial s2 turns
};

// Clip class Symbol38_464: the code lock on the bamboo hut (gives the
// tool and a shield piece).
class CodeLock : public Dials {
 public:
  CodeLock();
};

// Clip class Symbol43_474: the direction lock in the hollow tree (a
// shield piece and four wheel pieces).
class DirectionLock : public Dials {
 public:
  DirectionLock();
};

// Clip class Symbol31_444: the count lock on the post by the river; it
// takes the machine (gives the cloth and a shield piece).
class CountLock : public Dials {
 public:
  CountLock();
};

// Clip class Symbol23_422: the twelve colour discs on the river stone
// (gives the shovel).
class ColourDiscs : public Dials {
 public:
  ColourDiscs();
};

// Clip class Symbol7_165: the letter grid in the camp hut's window (gives
// the shell).
class LetterGrid : public Dials {
 public:
  LetterGrid();
};

// Clip class Symbol77_588: the shape dials beside the gate (gives the fan
// and a wheel piece).
class ShapeDials : public Dials {
 public:
  ShapeDials();
};
