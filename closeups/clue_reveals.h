// The clue reveals: one item (and for the fan a tap) uncovers a clue that a
// lock elsewhere needs. The fruit spot lies in the "f3" scene itself and
// opens the way to the slab there.
#pragma once

#include "closeups/close_up.h"

// Symbol63_542, the smoky niche: the fan is hung up, then set going, and
// the smoke clears from the code carved behind it.
class FanNiche : public CloseUp {
 public:
  FanNiche();
};
// Symbol65_544, the slimy ledge behind the waterfall: the cloth wipes it
// clean of moss and the carved arrows show.
class ClothLedge : public CloseUp {
 public:
  ClothLedge();
};
// Symbol79_570, the blank signboard: the liquid brings out the painted
// dot marks in their order.
class LiquidBoard : public CloseUp {
 public:
  LiquidBoard();
};
// Symbol58_523, the offering bowl in the "f3" scene: the fruits laid in it
// make the slab spot live at once.
class FruitSpot : public CloseUp {
 public:
  FruitSpot();
};
