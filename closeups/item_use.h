// The item-use close-ups: one use target takes one item, an animation
// plays, and the last frame shows a clue or offers pick-ups. Each class is
// its frame table; the comment names its clip class.
#pragma once

#include "closeups/close_up.h"

// Symbol116_291, in the needle's inspect view: the key opens the tin.
class NeedleTin : public CloseUp {
 public:
  NeedleTin();
};
// Symbol17_161, on the jar crate once the third bottle is out: the plate clue.
class PlateClue : public CloseUp {
 public:
  PlateClue();
};
// Symbol193_159, beside it: a shield piece.
class ShieldPieceSpot : public CloseUp {
 public:
  ShieldPieceSpot();
};
// Symbol19_415, the sand mound by the river: the shovel digs out the rod.
class SandMound : public CloseUp {
 public:
  SandMound();
};
// Symbol21_419, the boulder: the hammer breaks the crust over a shape clue.
class BoulderCrust : public CloseUp {
 public:
  BoulderCrust();
};
// Symbol36_462, hard earth: the shovel uncovers the angle clue.
class EarthLump : public CloseUp {
 public:
  EarthLump();
};
// Symbol40_470, the high branch: the ladder, then two taps move the leaf.
class BranchLeaf : public CloseUp {
 public:
  BranchLeaf();
};
// Symbol48_489, the leaf pile: the broom sweeps it off a can and a needle.
class LeafPile : public CloseUp {
 public:
  LeafPile();
};
// Symbol55_522, the pillar: the knife cuts the vines over a shape clue.
class PillarVines : public CloseUp {
 public:
  PillarVines();
};
