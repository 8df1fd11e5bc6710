/*
 * Waits 5000 ms, then steps three frames per tick from 1 to 250, which takes 83 ticks, and sends
 * the root to "playpage". Frame scripts on the way request an interstitial and show it.
 */
#include "shell/splash.h"

#include "runtime/stage.h"
#include "shell/ads.h"

Splash::Splash() {
  frameScript(1, [this] {
    if (Ads* game = Ads::of(this)) game->adverts().preloadInterstitialAd();
  });
  frameScript(kShowAdAt, [this] {
    if (Ads* game = Ads::of(this)) game->adverts().showPendingInterstitial();
  });
  frameScript(kLastFrame, [this] {
    stop();
    running_ = false;
    offEnterFrame();
    // A splash that is itself the root has no menu to go to.
    if (Clip* r = root(); r != this) r->gotoAndStop("playpage");
  });
}

void Splash::created() {
  stop();
  stage()->after(
      5000,
      [this] {
        running_ = true;
        onEnterFrame([this] {
          // Step frame by frame so no frame's script is skipped.
          for (int i = 0; i < kFramesPerTick && running_; ++i) nextFrame();
        });
      },
      life());
}
