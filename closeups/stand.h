// The black-piece stand in the cave and the compartment it opens: the
// longest chain of item uses in the game. Each class is its frame table.
#pragma once

#include <string>

#include "closeups/close_up.h"

// Symbol67_546, the bench in the cave: bamboo drains the socket, sand beds
// it, four black pieces fill the ring, the rod turns it and the compartment
// rises; its inner zoom holds the compartment.
class BlackPieceStand : public CloseUp {
 public:
  BlackPieceStand();

 private:
  // The waiting frame of black piece k: the next piece goes into slot k,
  // then frames animFrom..animTo play into the next waiting frame.
  void pieceStep(int frame, int k, const std::string& reached, int animFrom);
  // The area's back button, reached through the parents.
};

// Symbol302_549, the compartment seen from outside on the stand: closed
// until the second key has opened it, then showing what is still inside.
class CompartmentBox : public CloseUp {
 public:
  CompartmentBox();
};

// Symbol69_552, the compartment in the inner zoom: the second key opens it
// on the hammer and the sixth wheel piece.
class HammerCompartment : public CloseUp {
 public:
  HammerCompartment();
};
