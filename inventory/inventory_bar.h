// The inventory bar `pannals`: a column of slots that scrolls 390 units a
// step between five positions with its two arrows.
#pragma once

#include "runtime/clip.h"

class InventoryBar : public rt::Clip {
 public:
  static constexpr double kStep = 390, kLowest = -1560;
  static constexpr int kSlotsPerPage = 4;
  InventoryBar();
  void armArrows();
  void scrollUp();    // Up_Arr: later slots
  void scrollDown();  // Down_Arr: earlier slots
  // With `held` items in the bar: when the page in view holds none of them,
  // scrolls back to the last page that does. Input is not blocked: the
  // close-up whose use emptied the page may be blocking it for its own
  // animation.
  void showHeldPage(size_t held);
};
