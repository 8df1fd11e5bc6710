// The adverts: the bottom banner, the full-screen interstitials, the ad
// countdown and its break, the network watch, the walkthrough offer with
// its video ad, the rating prompt and the outside pages. The root object
// holds one; the adverts see of the game only the root's clip, whose
// children they work on (the countdown text `txt1`, the break `nMc`, the
// network popup `popUp`, the offer `watch_vid`, the notice texts `ftxt`
// and `ctxt`), and the small host interface below.
#pragma once

#include <optional>
#include <string>

#include "runtime/clip.h"
#include "runtime/services.h"
#include "runtime/stage.h"

class Adverts;

// What the adverts ask of the game they sit in. The root object implements
// it.
class AdvertsHost {
 public:
  // The root's play switches the countdown and the network watch go by.
  struct Play {
    bool once = false;           // the one-time set-up of a game has run
    bool gametimeStart = false;  // a game is on and its clock counts
    bool held = false;           // paused, in the background or counting back
    bool gameStatus = false;     // the game is over
  };
  virtual Adverts& adverts() = 0;
  virtual Play play() const = 0;
  // The music back, unless something holds it off.
  virtual void soundFun_new() = 0;

  // The host of the tree a clip hangs in, or nullptr.
  static AdvertsHost* of(rt::Clip* any) {
    return any ? dynamic_cast<AdvertsHost*>(any->root()) : nullptr;
  }

 protected:
  ~AdvertsHost() = default;
};

class Adverts {
 public:
  // Seconds of counted play between two ad breaks.
  static constexpr double kAdBreakEvery = 480;

  // `root` is the clip the countdown, the break, the popup and the offer
  // hang in.
  Adverts(rt::Clip& root, AdvertsHost& host) : root_(root), host_(host) {}
  Adverts(const Adverts&) = delete;
  Adverts& operator=(const Adverts&) = delete;

  // What the saved game and the driver read (the root's field table names
  // them): the countdown to the next break (saved), its repeating timer, the
  // banner showing (adaptive, standard), the network's last answer, the
  // video zone and ad last heard of, and a break held in the background.
  double timeCnt = 0;
  rt::Stage::TimerId tInt = 0;
  bool smartVis1 = false, smartVis2 = false, hasWifi = false;
  std::string zoneStr;
  std::optional<rt::VideoAd> interstitialVideoAd;
  bool adStatus = false;

  // The services are set up as the root is made, before its first frame.
  void setUpServices();

  // --- banner, interstitials, ad countdown (ad_placements.cpp) ----------------
  void showSmartBanner();
  void showAdBottomCenter();
  void destroyAd();
  void preloadInterstitialAd();
  void showPendingInterstitial();
  void showInterstitialAd();
  // A new game's countdown, from the full interval.
  void initAds();
  // Starts (or starts afresh) the repeating countdown timer `tInt`.
  void startAdTimer();
  void stopAdTimer();
  // The application going to the background and coming back, for a running
  // ad break.
  void adBreakDeactivate();
  void adBreakResume();

  // --- network watch (network_watch.cpp) ----------------------------------------
  // A check now, and one at every change the device tells of.
  void watchNetwork();
  void isConnectionOn();

  // --- walkthrough offer, rating, links (walkthrough.cpp, rating.cpp) -----------
  // The walkthrough button: the offer opens.
  void walk_fun();
  // The offer's yes or no (the flags say which).
  void playVideo();
  // A rate button: the store's rating page, now.
  void armRateButton(rt::Clip* button);
  void rateNow();
  // The privacy page; it and the walkthrough page are all that is opened.
  void openPrivacyPage();

 private:
  rt::Stage& stage() { return *root_.stage(); }
  rt::Services& services() { return root_.stage()->services(); }
  // The services when the device supports them, else nullptr.
  rt::BannerAds* bannerAds();
  rt::VideoAds* videoAds();
  rt::RatingPrompt* ratingPrompt();
  void setUpBannerAds();
  void setUpVideoAds();
  void setUpRatingPrompt();
  void onFailedReceiveAd(const rt::AdNotice& notice);
  void onReceiveAd();
  void onScreenPresented();
  void onScreenDismissed();
  void onLeaveApplication();
  void timerFun();
  void onNetwork_ChangeHandler();
  void banner_new();
  void onVideoNotice(const rt::VideoNotice& notice);
  void closeOffer();
  void openWalkthroughPage();

  rt::Clip& root_;
  AdvertsHost& host_;
  bool networkSubscribed_ = false;
  rt::Stage::TimerId netPopupTimer_ = 0;
};
