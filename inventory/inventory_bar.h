// The inventory bar `pannals`: a column of slots that scrolls 390 units a
// step between five positions with its two arrows.
#pragma once

#include "runtime/clip.h"

class InventoryBar : public rt::Clip {
 public:
  static constexpr double kStep = 390, kLowest = -1560;
  InventoryBar();
  void armArrows();
  void scrollUp();    // Up_Arr: later slots
  void scrollDown();  // Down_Arr: earlier slots
};
