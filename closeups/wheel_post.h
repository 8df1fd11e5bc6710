// Symbol51_502, the winch post: the wheel and its six pieces go on in any
// order; the finished wheel turns, lifts the shutter and shows the last
// letter and the handle.
#pragma once

#include "closeups/close_up.h"

class WheelPost : public CloseUp {
 public:
  WheelPost();

 private:
  void wheelDone();  // "s1" once all seven parts are on
};
