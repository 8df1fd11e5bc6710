// Symbol12_123, the top of the palm: a rope over a frond, a stone to weigh
// one end, the bucket on the other, then the player drags the fruits off
// the palm into the bucket.
#pragma once

#include "closeups/close_up.h"
#include "runtime/geometry.h"
#include "runtime/stage.h"

class PalmFruits : public CloseUp {
 public:
  PalmFruits();

 private:
  void armDrag();  // the drag step, each time "s2" shows
  void on_downs();
  void on_movs();
  void on_ups();
  void checkFun();
  void park();
  rt::Point pointerInDupSpace();

  bool down_ = false;    // a drag is running
  bool placed_ = false;  // the fruits are in the bucket
  rt::Point parking_;    // where the drag copy rests between drags
  rt::Stage::ListenerId upListener_ = 0;
};
