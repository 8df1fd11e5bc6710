// The scene of one area (`dor` in the area container): what the six area
// classes share.
#pragma once

#include "runtime/clip.h"
#include "runtime/registry.h"

class AreaClip : public rt::Clip {
 public:
  AreaClip();
  // Zoom out: the back button hides, the arrows show again.
  virtual void endFun();
  static void registerClasses(rt::Registry& r);
};
