/*
 * Each constructor hangs frame scripts on its clip. The break holds still on frame 1 until other
 * code sends it to a label, and an animation that reaches its last frame sends its parent break on
 * to "ends".
 */
#include "ads/ad_break.h"

#include "shell/ads.h"

AdBreak::AdBreak() {
  frameScript(1, [this] {
    stop();
    inputEnabled = false;
  });
}

namespace {
// The ad-break clip an animation lies in.
rt::Clip* breakClipOf(rt::Clip* animation) { return animation->parent(); }
}  // namespace

AdBreakAnimation::AdBreakAnimation() {
  frameScript(kShowAt, [this] {
    if (Ads* game = Ads::of(this)) game->showPendingInterstitial();
  });
  frameScript(kLastFrame, [this] {
    stop();
    if (rt::Clip* b = breakClipOf(this)) b->gotoAndStop("ends");
  });
}

AdBreakLongAnimation::AdBreakLongAnimation() {
  frameScript(kLastFrame, [this] {
    stop();
    if (Ads* game = Ads::of(this)) game->showInterstitialAd();
    if (rt::Clip* b = breakClipOf(this)) b->gotoAndStop("ends");
  });
}
