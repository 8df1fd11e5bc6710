/*
 * Ends the ad break from timeline scripts: an animation that reaches its last frame stops and
 * sends the clip it hangs in to "ends". The short one shows an interstitial loaded beforehand; the
 * long one asks for its own only at the end.
 */
#include "ads/ad_break.h"

#include "ads/adverts.h"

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
    if (AdvertsHost* game = AdvertsHost::of(this)) game->adverts().showPendingInterstitial();
  });
  frameScript(kLastFrame, [this] {
    stop();
    if (rt::Clip* b = breakClipOf(this)) b->gotoAndStop("ends");
  });
}

AdBreakLongAnimation::AdBreakLongAnimation() {
  frameScript(kLastFrame, [this] {
    stop();
    if (AdvertsHost* game = AdvertsHost::of(this)) game->adverts().showInterstitialAd();
    if (rt::Clip* b = breakClipOf(this)) b->gotoAndStop("ends");
  });
}
