/*
 * Acts as an ad service with one banner and one interstitial. An accepted request is answered
 * after kAnswerMs, when the mode set by then decides between a Received and a Failed notice to the
 * handlers. The interstitial moves from None through Loading and Ready to Showing, and back to
 * None when it is closed or its load fails. Drawing and hit tests share the same rectangles, so a
 * tap lands on what is seen.
 */
#include "standins/house_ads.h"

namespace standins {

namespace {
const rt::Rect kScreen{0, 0, rt::Stage::kWidth, rt::Stage::kHeight};
const rt::Rect kClose{872, 20, 64, 64};
}  // namespace

void HouseAds::reset() {
  handlers_.clear();
  initialised_ = false;
  banner_.reset();
  // A banner answer still on its way now carries an old number and cannot bring the banner back.
  ++bannerRequest_;
  interstitial_ = Interstitial::None;
}

void HouseAds::init(const std::string& bannerUnit) { initialised_ = !bannerUnit.empty(); }

void HouseAds::onNotice(std::function<void(const rt::AdNotice&)> handler) {
  handlers_.push_back(std::move(handler));
}

void HouseAds::raise(rt::AdNotice::Kind kind, rt::AdFormat format) {
  // The loop runs over a copy because a handler may call onNotice(), and growing handlers_ during
  // the loop would invalidate its iterators.
  auto hs = handlers_;
  for (auto& h : hs) h(rt::AdNotice{kind, format});
}

void HouseAds::showBanner(rt::BannerSize size) {
  int request = ++bannerRequest_;
  later(kAnswerMs, [this, request, size] {
    // Only the latest request is answered. A further showBanner() or a removeBanner() during the
    // wait raises the counter, and the older answer ends here without a notice.
    if (request != bannerRequest_) return;
    if (mode_ != Mode::Fills || !initialised_) {
      raise(rt::AdNotice::Failed, rt::AdFormat::Banner);
      return;
    }
    banner_ = size;
    raise(rt::AdNotice::Received, rt::AdFormat::Banner);
  });
}

void HouseAds::removeBanner() {
  ++bannerRequest_;
  banner_.reset();
}

// Returns an empty string when loading has begun, otherwise the reason for the refusal. A refusal
// raises no notice, so the caller learns of it only from this text.
std::string HouseAds::loadInterstitial(const std::string& unit, bool showWhenLoaded) {
  if (interstitial_ != Interstitial::None) return "an interstitial is already in progress";
  if (unit.empty()) return "no interstitial unit";
  interstitial_ = Interstitial::Loading;
  later(kAnswerMs, [this, showWhenLoaded] {
    if (interstitial_ != Interstitial::Loading) return;
    if (mode_ != Mode::Fills) {
      interstitial_ = Interstitial::None;
      raise(rt::AdNotice::Failed, rt::AdFormat::Interstitial);
      return;
    }
    interstitial_ = Interstitial::Ready;
    raise(rt::AdNotice::Received, rt::AdFormat::Interstitial);
    if (showWhenLoaded) present();
  });
  return "";
}

void HouseAds::showInterstitial() {
  // A call made while the ad is still loading is dropped, not remembered; showWhenLoaded is the
  // way to ask for that in advance.
  if (interstitial_ != Interstitial::Ready) return;
  present();
}

void HouseAds::present() {
  interstitial_ = Interstitial::Showing;
  shownAt_ = now();
  later(0, [this] { raise(rt::AdNotice::Presented, rt::AdFormat::Interstitial); });
}

// --- the overlay -------------------------------------------------------------

std::optional<rt::Rect> HouseAds::bannerPart(const std::string& name) const {
  if (!banner_ || !name.empty()) return std::nullopt;
  // An adaptive banner spans the stage, so its left edge comes out at 0; a standard one is
  // centred. Both sit on the bottom edge.
  double w = *banner_ == rt::BannerSize::Adaptive ? rt::Stage::kWidth : kStandardWidth;
  return rt::Rect{(rt::Stage::kWidth - w) / 2, rt::Stage::kHeight - kBannerHeight, w,
                  kBannerHeight};
}

std::optional<rt::Rect> HouseAds::interstitialPart(const std::string& name) const {
  if (interstitial_ != Interstitial::Showing) return std::nullopt;
  if (name.empty()) return kScreen;
  if (name == "close") return kClose;
  return std::nullopt;
}

std::optional<rt::Rect> HouseAds::part(const std::string& name) const {
  if (auto r = interstitialPart(name)) return r;
  return bannerPart(name);
}

bool HouseAds::takes(rt::Point p) const {
  // The interstitial takes every point, not just its close box, so no tap reaches the banner or
  // the game beneath.
  if (interstitial_ == Interstitial::Showing) return true;
  auto b = bannerPart("");
  return b && b->contains(p);
}

std::string HouseAds::partAt(rt::Point p) const {
  if (interstitial_ == Interstitial::Showing) return kClose.contains(p) ? "close" : "";
  return "";
}

void HouseAds::tap(rt::Point p) {
  if (interstitial_ == Interstitial::Showing) {
    if (!kClose.contains(p)) {
      // The advertiser's page would open here; the house ad has none.
      later(0, [this] { raise(rt::AdNotice::LeftApplication, rt::AdFormat::Interstitial); });
      return;
    }
    // The state is None before Dismissed goes out, so a handler of that notice can load the next
    // interstitial straight away.
    interstitial_ = Interstitial::None;
    later(0, [this] { raise(rt::AdNotice::Dismissed, rt::AdFormat::Interstitial); });
    return;
  }
  if (banner_) later(0, [this] { raise(rt::AdNotice::LeftApplication, rt::AdFormat::Banner); });
}

void HouseAds::render(rt::Renderer& r) const {
  if (auto b = bannerPart("")) {
    bool wide = b->w >= rt::Stage::kWidth;
    drawArt(r, wide ? "ads/banner_wide" : "ads/banner_std", *b);
    rt::Rect line{b->x + 50, b->y + 2, b->w - 100, b->h - 4};
    drawText(r,
             wide ? "New from the camp: the Reef Lantern escape, free to play"
                  : "Reef Lantern: a new escape",
             line, 16, true, 0xE8DCC0);
  }
  // Drawn after the banner so that it covers it, matching takes() and tap(), which also look at
  // the interstitial first.
  if (interstitial_ == Interstitial::Showing) {
    drawArt(r, "ads/interstitial", kScreen);
    drawText(r, "Reef Lantern", {180, 96, 600, 70}, 54, true, 0x3D2817);
    drawText(r, "A new escape from the camp. Light the old lighthouse and sail home.",
             {200, 168, 560, 60}, 20, false, 0x2B2B2B);
    drawText(r, "House ad", {40, 580, 200, 40}, 18, false, 0xE8DCC0, rt::TextStyle::Left);
    drawArt(r, "ads/close", kClose);
  }
}

}  // namespace standins
