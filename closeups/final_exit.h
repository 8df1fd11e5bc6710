// The way out: the exit hotspot of the beach (clip class Symbol82_579) and
// its close-up (Symbol83_584), where the shell and the handle are fitted and
// the wheel is turned by dragging its grip. The turn counts pointer moves
// while the grip is held: 200 of them open the gate.
#pragma once

#include "closeups/close_up.h"

class ExitHotspot : public CloseUp {
 public:
  ExitHotspot();
};

class ExitCloseUp : public CloseUp {
 public:
  static constexpr int kMovesPerStep = 20, kSteps = 10;
  static constexpr double kDegreesPerMove = 4;
  ExitCloseUp();

  void down_fun();
  void up_funs();
  void EnterFrame();  // one pointer move while the grip is held
  void gats_fun();
  void remove_list();

 private:
  void rots_fun();
  void reveal();
  bool downs_ = false;
  int cts_ = 0, cnt_ = 0;
  int upListener_ = 0, moveListener_ = 0;
};
