// The flowers: the bush whose two flowers the knife cuts, and the third
// bottle's inspect view, where the flowers go in one at a time and the
// stick stirs them into the liquid.
#pragma once

#include "closeups/close_up.h"

// Symbol73_565, the flowering bush by the shore.
class FlowerCutting : public CloseUp {
 public:
  FlowerCutting();
};
// Symbol86_230, the third bottle on the inspect panel.
class FlowerBottle : public CloseUp {
 public:
  FlowerBottle();
};
