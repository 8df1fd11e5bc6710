// The plate recess in the stone housing by the river (clip class
// Symbol34_454): the rod prises the grille off, a tap slides the stone
// cover aside, the tool undoes the clamp, and the plate can be taken.
#pragma once

#include "closeups/close_up.h"

class PlateRecess : public CloseUp {
 public:
  PlateRecess();
};
