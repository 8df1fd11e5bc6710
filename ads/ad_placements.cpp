// The bottom banner, the full-screen interstitials and the ad countdown
// that brings an ad break after every 480 seconds of counted play.
#include "ads/settings.h"
#include "shell/ads.h"
#include "state/my_var.h"

namespace {
constexpr double kAdBreakEvery = 480;

// Drops the fraction from whole numbers so the countdown reads "479"; a value such as 1.5 goes
// through the JSON dump instead.
std::string number(double v) {
  long whole = static_cast<long>(v);
  return whole == v ? std::to_string(whole) : rt::Value(v).dump();
}
}  // namespace

// Null stands both for no service and for an unsupported one, so callers need a single test.
rt::BannerAds* Ads::bannerAds() {
  rt::BannerAds* a = services().ads;
  return a && a->supported() ? a : nullptr;
}

rt::VideoAds* Ads::videoAds() {
  rt::VideoAds* v = services().video;
  return v && v->supported() ? v : nullptr;
}

// --- set-up at construction ----------------------------------------------------

void Ads::setUpBannerAds() {
  rt::BannerAds* a = bannerAds();
  if (!a) {
    stage()->log("ads: the banner and interstitial service is not supported on this device");
    return;
  }
  a->init(settings::kBannerAdUnit);
  // The service can deliver a notice after this clip has gone, so the handler tests the life token
  // before it touches `this`.
  rt::LifeToken life = this->life();
  a->onNotice([this, life](const rt::AdNotice& n) {
    if (life.expired()) return;
    switch (n.kind) {
      case rt::AdNotice::Failed:
        onFailedReceiveAd(n);
        break;
      case rt::AdNotice::Received:
        onReceiveAd();
        break;
      case rt::AdNotice::Presented:
        onScreenPresented();
        break;
      case rt::AdNotice::Dismissed:
        onScreenDismissed();
        break;
      case rt::AdNotice::LeftApplication:
        onLeaveApplication();
        break;
    }
  });
}

void Ads::setUpVideoAds() {
  rt::VideoAds* v = videoAds();
  if (!v) return;
  rt::LifeToken life = this->life();
  v->onNotice([this, life](const rt::VideoNotice& n) {
    if (!life.expired()) onVideoNotice(n);
  });
  v->configure(settings::kVideoAppId, settings::kVideoZoneId);
}

// --- banner ---------------------------------------------------------------------

void Ads::showSmartBanner() {
  // smartVis2 marks the standard banner and blocks the adaptive one, just as smartVis1 blocks the
  // standard one in showAdBottomCenter. destroyAd clears only smartVis2, so the mark set here
  // survives it.
  rt::BannerAds* a = bannerAds();
  if (!a || smartVis2) return;
  smartVis1 = true;
  destroyAd();
  a->showBanner(rt::BannerSize::Adaptive);
}

void Ads::showAdBottomCenter() {
  rt::BannerAds* a = bannerAds();
  if (!a || smartVis1) return;
  smartVis2 = true;
  a->showBanner(rt::BannerSize::Standard);
}

void Ads::destroyAd() {
  rt::BannerAds* a = bannerAds();
  if (!a) return;
  smartVis2 = false;
  a->removeBanner();
}

void Ads::onFailedReceiveAd(const rt::AdNotice& notice) {
  // This must be cleared before showAdBottomCenter runs, which returns at once while smartVis1 is
  // set; the standard banner is the fallback for the adaptive one.
  smartVis1 = false;
  if (notice.format == rt::AdFormat::Interstitial) preloadInterstitialAd();
  if (gametimeStart) showAdBottomCenter();
  if (rt::Clip* t = find("ftxt")) t->setText("Fail");
}

void Ads::onReceiveAd() {
  if (rt::Clip* t = find("ftxt")) t->setText("success");
  if (smartVis1) smartVis2 = false;
}

void Ads::onScreenDismissed() { preloadInterstitialAd(); }
void Ads::onScreenPresented() { stage()->log("ads: full-screen ad presented"); }
void Ads::onLeaveApplication() {
  stage()->log("ads: the player left the application through an ad");
}

// --- interstitials ---------------------------------------------------------------

void Ads::preloadInterstitialAd() {
  rt::BannerAds* a = bannerAds();
  if (!a) return;
  // An empty answer means the load was accepted, otherwise it holds the reason. The `false` asks
  // only for loading; showPendingInterstitial shows the ad later, while showInterstitialAd passes
  // `true` to have it shown once loaded.
  std::string refused = a->loadInterstitial(settings::kInterstitialAdUnit, false);
  if (!refused.empty()) stage()->log("ads: interstitial not loaded: " + refused);
}

void Ads::showPendingInterstitial() {
  rt::BannerAds* a = bannerAds();
  if (!a) return;
  bool ready = a->interstitialReady();
  if (rt::Clip* t = find("ctxt")) t->setText(ready ? "true" : "false");
  if (ready) a->showInterstitial();
}

// Asks without checking support first: a refusal is all that can happen.
void Ads::showInterstitialAd() {
  if (!services().ads) return;
  std::string refused = services().ads->loadInterstitial(settings::kInterstitialAdUnit, true);
  if (!refused.empty()) stage()->log("ads: interstitial not loaded: " + refused);
}

// --- the ad countdown ------------------------------------------------------------

void Ads::startAdTimer() {
  // Cancelling first keeps a single timer alive; two would count the seconds down at double speed.
  stopAdTimer();
  tInt = stage()->every(
      1000, [this] { timerFun(); }, life());
}

void Ads::stopAdTimer() {
  if (tInt) stage()->cancel(tInt);
  tInt = 0;
}

// Every call outside gameStatus starts again from the full 480, whatever was left of the old
// count.
void Ads::initAds() {
  if (gameStatus) {
    stopAdTimer();
    return;
  }
  timeCnt = kAdBreakEvery;
  startAdTimer();
}

void Ads::timerFun() {
  // A held second is skipped, not made up later: the timer keeps firing but timeCnt stays where it
  // is. With timeCnt at 480, the 480th counted tick brings it to 0, resets it and sends the break
  // to "adv".
  if (!gametimeStart || timeback || timedeactive || gametimePause || gameStatus) return;
  if (MyVar::b("monVal") || MyVar::b("Hint_clicked")) return;
  rt::Clip* breakClip = find("nMc");
  if (breakClip && breakClip->currentLabel() == "adv") return;
  timeCnt -= 1;
  if (rt::Clip* t = find("txt1")) t->setText(number(timeCnt));
  if (timeCnt > 0) return;
  timeCnt = kAdBreakEvery;
  if (breakClip) breakClip->gotoAndStop("adv");
  // The next countdown starts on a fresh second.
  startAdTimer();
}

// --- the ad break and the background -----------------------------------------------

void Ads::adBreakDeactivate() {
  rt::Clip* breakClip = find("nMc");
  if (!breakClip || breakClip->currentLabel() != "adv") return;
  rt::Clip* ins = breakClip->find("ins");
  if (!ins) return;
  // Only frames 2 to 88 are halted; from frame 89 on the animation runs on to its ad at frame 94.
  // adStatus records that the halt was made here, so adBreakResume never starts an animation that
  // stopped for another reason.
  if (ins->currentFrame() >= 2 && ins->currentFrame() <= 88) {
    adStatus = true;
    ins->stop();
  }
}

void Ads::adBreakResume() {
  rt::Clip* breakClip = find("nMc");
  if (!breakClip || breakClip->currentLabel() != "adv" || !adStatus) return;
  adStatus = false;
  if (rt::Clip* ins = breakClip->find("ins")) ins->play();
}
