// The walkthrough button, its offer and the video ad before the page.
#include "ads/walkthrough.h"

#include "ads/adverts.h"
#include "ads/settings.h"
#include "state/my_var.h"

using rt::PointerEvent;
using rt::PointerType;

WalkthroughOffer::WalkthroughOffer() {
  frameScript(1, [this] {
    stop();
    // Both answers take one road: each sets its own flag and calls playVideo, which reads the
    // flags to tell them apart.
    at("vid_Btn")->arm(PointerType::Click, [this](PointerEvent&) { videocall_Fun(); });
    at("vidNo_Btn")->arm(PointerType::Click, [this](PointerEvent&) { videoNo_Fun(); });
  });
}

void WalkthroughOffer::videocall_Fun() {
  // Set before the call, since playVideo does nothing when it finds neither flag.
  MyVar::set("yes_Clicked", true);
  if (AdvertsHost* game = AdvertsHost::of(this)) game->adverts().playVideo();
}

void WalkthroughOffer::videoNo_Fun() {
  MyVar::set("no_Clicked", true);
  if (AdvertsHost* game = AdvertsHost::of(this)) game->adverts().playVideo();
}

void Adverts::walk_fun() {
  // Holds the ad countdown as long as the offer is open, because timerFun skips its ticks while
  // this is set; closeOffer lets it go on.
  MyVar::set("Hint_clicked", true);
  if (services().sound) services().sound->stopAll();
  if (rt::Clip* offer = root_.find("watch_vid")) offer->visible = true;
}

// Puts the offer's three flags back for the next opening. screenDismiss is left alone, as it has
// to outlast the offer.
void Adverts::closeOffer() {
  MyVar::set("no_Clicked", false);
  if (rt::Clip* offer = root_.find("watch_vid")) offer->visible = false;
  MyVar::set("Hint_clicked", false);
  MyVar::set("yes_Clicked", false);
}

void Adverts::playVideo() {
  if (MyVar::b("yes_Clicked")) {
    // The answer is used up before anything else happens, so one yes cannot be acted on twice.
    MyVar::set("yes_Clicked", false);
    rt::VideoAds* v = videoAds();
    if (v && !MyVar::b("screenDismiss")) {
      // The offer stays open; the service's notices decide what follows.
      v->request(settings::kVideoZoneId);
    } else if (MyVar::b("screenDismiss")) {
      // A video has already been closed earlier, so the page opens at once without another.
      closeOffer();
      openWalkthroughPage();
    }
    return;
  }
  if (MyVar::b("no_Clicked")) {
    // walk_fun stopped every sound when the offer opened, so a no also has to ask for the music
    // back.
    closeOffer();
    host_.soundFun_new();
  }
}

void Adverts::onVideoNotice(const rt::VideoNotice& n) {
  if (n.ad) {
    zoneStr = n.ad->zoneId;
    // An ad is kept only if it belongs to the configured zone; for another zone just the name is
    // noted.
    if (zoneStr == settings::kVideoZoneId) interstitialVideoAd = *n.ad;
  } else if (n.zone) {
    zoneStr = *n.zone;
  }
  switch (n.kind) {
    case rt::VideoNotice::RequestFilled:
      if (interstitialVideoAd && services().video) {
        // The ad is copied out and the slot emptied before show, so a second fill notice without a
        // new ad finds nothing to show again.
        rt::VideoAd ad = *interstitialVideoAd;
        interstitialVideoAd.reset();
        services().video->show(ad);
      }
      break;
    case rt::VideoNotice::RequestNotFilled:
      // Having no ad does not cost the player the page. screenDismiss stays as it was, so a later
      // yes may still ask for a video.
      if (MyVar::b("Hint_clicked")) closeOffer();
      stage().log("video: no ad for the zone " + zoneStr + "; opening the walkthrough");
      openWalkthroughPage();
      break;
    case rt::VideoNotice::Closed:
      stage().log("video: ad closed");
      // The first close counts as the video seen: it opens the page and makes later answers skip
      // the video. Further closes open nothing.
      if (!MyVar::b("screenDismiss")) {
        MyVar::set("screenDismiss", true);
        closeOffer();
        openWalkthroughPage();
      }
      break;
    case rt::VideoNotice::Opened:
      stage().log("video: ad opened");
      break;
    case rt::VideoNotice::Clicked:
      stage().log("video: ad clicked");
      break;
    case rt::VideoNotice::Expiring:
      stage().log("video: ad expiring");
      break;
    case rt::VideoNotice::LeftApplication:
      stage().log("video: left the application");
      break;
    default:
      stage().log("video: notice");
      break;
  }
}

void Adverts::openWalkthroughPage() {
  if (services().browser) services().browser->open(settings::kWalkthroughPage);
}

void Adverts::openPrivacyPage() {
  if (services().browser) services().browser->open(settings::kPrivacyPage);
}
