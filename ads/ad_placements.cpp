// The bottom banner, the full-screen interstitials and the ad countdown
// that brings an ad break after every 480 seconds of counted play.
#include "ads/adverts.h"
#include "ads/settings.h"
#include "state/my_var.h"

namespace {
// Whole values print without a fraction, so 479.0 gives "479"; others take the text form of
// rt::Value. The value must fit a long, since it is cast before the comparison.
std::string number(double v) {
  long whole = static_cast<long>(v);
  return whole == v ? std::to_string(whole) : rt::Value(v).dump();
}
}  // namespace

rt::BannerAds* Adverts::bannerAds() {
  rt::BannerAds* a = services().ads;
  return a && a->supported() ? a : nullptr;
}

rt::VideoAds* Adverts::videoAds() {
  rt::VideoAds* v = services().video;
  return v && v->supported() ? v : nullptr;
}

// --- set-up at construction ----------------------------------------------------

void Adverts::setUpServices() {
  setUpBannerAds();
  setUpRatingPrompt();
  setUpVideoAds();
}

void Adverts::setUpBannerAds() {
  rt::BannerAds* a = bannerAds();
  if (!a) {
    stage().log("ads: the banner and interstitial service is not supported on this device");
    return;
  }
  a->init(settings::kBannerAdUnit);
  // The handler holds a bare pointer to this object. The token is tested first, so a notice that
  // comes after the root has gone is dropped before a member is touched.
  rt::LifeToken life = root_.life();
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

void Adverts::setUpVideoAds() {
  rt::VideoAds* v = videoAds();
  if (!v) return;
  rt::LifeToken life = root_.life();
  v->onNotice([this, life](const rt::VideoNotice& n) {
    if (!life.expired()) onVideoNotice(n);
  });
  // The handler is set before configure, so a notice raised while configuring already has
  // somewhere to go.
  v->configure(settings::kVideoAppId, settings::kVideoZoneId);
}

// --- banner ---------------------------------------------------------------------

void Adverts::showSmartBanner() {
  rt::BannerAds* a = bannerAds();
  // A standard banner keeps the adaptive one away. Past this test, destroyAd takes down an earlier
  // adaptive banner; it clears smartVis2 alone, so smartVis1 stays true.
  if (!a || smartVis2) return;
  smartVis1 = true;
  destroyAd();
  a->showBanner(rt::BannerSize::Adaptive);
}

void Adverts::showAdBottomCenter() {
  rt::BannerAds* a = bannerAds();
  // The mirror of the test in showSmartBanner: whichever flag is set first shuts out the other
  // kind.
  if (!a || smartVis1) return;
  smartVis2 = true;
  a->showBanner(rt::BannerSize::Standard);
}

void Adverts::destroyAd() {
  rt::BannerAds* a = bannerAds();
  if (!a) return;
  smartVis2 = false;
  a->removeBanner();
}

void Adverts::onFailedReceiveAd(const rt::AdNotice& notice) {
  // Must be cleared before showAdBottomCenter below, which returns while smartVis1 is set. In this
  // way a failed adaptive banner gives way to a standard one during counted play.
  smartVis1 = false;
  if (notice.format == rt::AdFormat::Interstitial) preloadInterstitialAd();
  if (host_.play().gametimeStart) showAdBottomCenter();
  if (rt::Clip* t = root_.find("ftxt")) t->setText("Fail");
}

void Adverts::onReceiveAd() {
  if (rt::Clip* t = root_.find("ftxt")) t->setText("success");
  if (smartVis1) smartVis2 = false;
}

// The ad just closed has been used, so the next is fetched now, well ahead of the break that will
// want it.
void Adverts::onScreenDismissed() { preloadInterstitialAd(); }
void Adverts::onScreenPresented() { stage().log("ads: full-screen ad presented"); }
void Adverts::onLeaveApplication() {
  stage().log("ads: the player left the application through an ad");
}

// --- interstitials ---------------------------------------------------------------

void Adverts::preloadInterstitialAd() {
  rt::BannerAds* a = bannerAds();
  if (!a) return;
  // With false the ad is only loaded and waits for showPendingInterstitial; showInterstitialAd
  // passes true instead. A text that comes back is the reason for a refusal and goes to the log.
  std::string refused = a->loadInterstitial(settings::kInterstitialAdUnit, false);
  if (!refused.empty()) stage().log("ads: interstitial not loaded: " + refused);
}

void Adverts::showPendingInterstitial() {
  rt::BannerAds* a = bannerAds();
  if (!a) return;
  // Nothing here waits for a load: if no ad is ready at this moment, the break goes on without
  // one.
  bool ready = a->interstitialReady();
  if (rt::Clip* t = root_.find("ctxt")) t->setText(ready ? "true" : "false");
  if (ready) a->showInterstitial();
}

// Asks without checking support first: a refusal is all that can happen.
void Adverts::showInterstitialAd() {
  if (!services().ads) return;
  std::string refused = services().ads->loadInterstitial(settings::kInterstitialAdUnit, true);
  if (!refused.empty()) stage().log("ads: interstitial not loaded: " + refused);
}

// --- the ad countdown ------------------------------------------------------------

void Adverts::startAdTimer() {
  // The old timer goes first. Two running together would take two seconds off the countdown for
  // each one that passes.
  stopAdTimer();
  tInt = stage().every(
      1000, [this] { timerFun(); }, root_.life());
}

void Adverts::stopAdTimer() {
  if (tInt) stage().cancel(tInt);
  // Zero stands for no timer, so a second stop cancels nothing.
  tInt = 0;
}

void Adverts::initAds() {
  // Once the game is over the timer is stopped and timeCnt keeps its value; otherwise the count
  // starts again at 480.
  if (host_.play().gameStatus) {
    stopAdTimer();
    return;
  }
  timeCnt = kAdBreakEvery;
  startAdTimer();
}

void Adverts::timerFun() {
  AdvertsHost::Play play = host_.play();
  // The timer itself keeps ticking through pauses, lost network and the open offer; such ticks
  // return early and the count stands still. That is why timeCnt measures counted play and not
  // time on the clock.
  if (!play.gametimeStart || play.held || play.gameStatus) return;
  if (MyVar::b("monVal") || MyVar::b("Hint_clicked")) return;
  rt::Clip* breakClip = root_.find("nMc");
  // The seconds of a running break are not counted towards the next one.
  if (breakClip && breakClip->currentLabel() == "adv") return;
  timeCnt -= 1;
  if (rt::Clip* t = root_.find("txt1")) t->setText(number(timeCnt));
  // From 480, the 480th counted tick brings the count to 0 and opens the break. The text was set
  // before the reset, so it reads "0" until the next counted tick writes "479".
  if (timeCnt > 0) return;
  timeCnt = kAdBreakEvery;
  if (breakClip) breakClip->gotoAndStop("adv");
  // The next countdown starts on a fresh second.
  startAdTimer();
}

// --- the ad break and the background -----------------------------------------------

void Adverts::adBreakDeactivate() {
  rt::Clip* breakClip = root_.find("nMc");
  if (!breakClip || breakClip->currentLabel() != "adv") return;
  rt::Clip* ins = breakClip->find("ins");
  if (!ins) return;
  // Frames 2 to 88 lie before the ad call on frame 94. An animation at frame 50 is held in the
  // background; one at frame 90 is left to run on to its ad and its end.
  if (ins->currentFrame() >= 2 && ins->currentFrame() <= 88) {
    adStatus = true;
    ins->stop();
  }
}

void Adverts::adBreakResume() {
  rt::Clip* breakClip = root_.find("nMc");
  // adStatus is true only if adBreakDeactivate stopped the animation, so coming back does not call
  // play on one that was never held.
  if (!breakClip || breakClip->currentLabel() != "adv" || !adStatus) return;
  adStatus = false;
  if (rt::Clip* ins = breakClip->find("ins")) ins->play();
}
