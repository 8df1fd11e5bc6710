// The settings popup: music, effects and places-hint toggles, rating and
// close buttons.
// It rests above the stage at (0, -650) and slides down to (0, 0).
#pragma once

#include "runtime/clip.h"

class SettingsPopup : public rt::Clip {
 public:
  static constexpr double kClosedY = -650;
  SettingsPopup();
  void bg_fun();
  void e_fun();
  void cls_fun();
  void hint_fun();
};
