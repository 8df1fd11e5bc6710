// The four quarter-turn discs behind a lid (clip class Symbol53_495): each
// button turns its disc a quarter turn clockwise; with every disc upright
// and the angle clue seen, a niche opens on the deer.
#pragma once

#include "closeups/close_up.h"

class QuarterDiscs : public CloseUp {
 public:
  QuarterDiscs();

 private:
  void turn(int k);
  void test();
};
