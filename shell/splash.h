// The start-up splash: holds its first frame for five seconds, then plays
// its animation and hands over to the menu on its last frame.
#pragma once

#include "runtime/clip.h"

class Splash : public rt::Clip {
 public:
  static constexpr int kLastFrame = 250;
  // The interstitial loaded on frame 1 shows here, just before the menu.
  static constexpr int kShowAdAt = 245;
  // Frames of the animation shown per display frame: the 250 frames then
  // take under three seconds after the hold.
  static constexpr int kFramesPerTick = 3;
  Splash();

 private:
  void created() override;
  bool running_ = false;
};
