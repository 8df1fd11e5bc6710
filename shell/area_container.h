// The area container on every area frame: the area clip `dor` and the back
// button that leaves a close-up.
#pragma once

#include "runtime/clip.h"

class AreaContainer : public rt::Clip {
 public:
  AreaContainer();
  void dfun();
};
