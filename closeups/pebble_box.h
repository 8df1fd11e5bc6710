// Symbol900_1: a box under a lid with a mark inside, a clue once seen.
#pragma once

#include "closeups/close_up.h"

class PebbleBox : public CloseUp {
 public:
  PebbleBox();
};
