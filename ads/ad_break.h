// The ad-break clip `nMc` (class Symbol70copy_30) and its animations.
//
// nMc stops on frame 1 (idle), "adv" (the ad break) and "ends" (after it),
// and takes no pointer input at all: taps reach the game beneath. On "adv"
// it holds `ins` (class Symbol2copy37_33), 100 frames that play from frame 1:
// frame 94 shows the preloaded interstitial, frame 100 ends the break.
// Symbol69copy6_31 is the longer variant (122 frames, an interstitial that
// shows itself when loaded); the layout does not place it.
#pragma once

#include "runtime/clip.h"

class AdBreak : public rt::Clip {
 public:
  AdBreak();
};

class AdBreakAnimation : public rt::Clip {
 public:
  static constexpr int kShowAt = 94, kLastFrame = 100;
  AdBreakAnimation();
};

class AdBreakLongAnimation : public rt::Clip {
 public:
  static constexpr int kLastFrame = 122;
  AdBreakLongAnimation();
};
