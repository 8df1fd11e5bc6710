// The item-use chains: several steps, each waiting for one item (or a
// plain tap), ending in a pick-up. Each class is its frame table.
#pragma once

#include "closeups/close_up.h"

// Symbol85_227, the bottle's inspect view: the rope makes the second bottle.
class BottleRope : public CloseUp {
 public:
  BottleRope();
};
// ufguSymbol67_155, the water jar: the second bottle comes up full.
class WaterJar : public CloseUp {
 public:
  WaterJar();
};
// hgSymbol71_558, the boat: jute, can and threaded needle give the second key.
class BoatChest : public CloseUp {
 public:
  BoatChest();
};
// Symbol61_530, the stone board: cover, the deer, the route puzzle, the knife.
class StoneBoard : public CloseUp {
 public:
  StoneBoard();
};
// Symbol9_119, the coconut: six taps roll it off the jute.
class Coconut : public CloseUp {
 public:
  Coconut();
};
