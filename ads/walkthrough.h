// The walkthrough offer `watch_vid` (class Symbol2copy38_406): yes plays a
// video ad first (once per run) and then opens the walkthrough page, no
// closes the offer.
#pragma once

#include "runtime/clip.h"

class WalkthroughOffer : public rt::Clip {
 public:
  WalkthroughOffer();
  void videocall_Fun();
  void videoNo_Fun();
};
