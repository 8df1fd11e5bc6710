// The house banner and interstitial service: a wooden strip at the bottom
// centre of the screen (full width when adaptive, a standard-size strip
// otherwise) and a full-screen house ad with a close control.
//
// Fills: a banner or an interstitial arrives 1 s after it is asked for.
// Fails: 1 s after the request it fails. An interstitial is "in progress"
// from its load until it is dismissed, and a second load is refused then.
#pragma once

#include <vector>

#include "runtime/services.h"
#include "standins/stand_in.h"

namespace standins {

class HouseAds : public rt::BannerAds, public StandIn {
 public:
  // Thin enough that no target of the scenes lies under it.
  static constexpr double kBannerHeight = 30;
  static constexpr double kStandardWidth = 480;

  bool supported() const override { return mode_ != Mode::Unsupported; }
  void init(const std::string& bannerUnit) override;
  void onNotice(std::function<void(const rt::AdNotice&)> handler) override;
  void showBanner(rt::BannerSize size) override;
  void removeBanner() override;
  std::string loadInterstitial(const std::string& unit, bool showWhenLoaded) override;
  bool interstitialReady() const override { return interstitial_ == Interstitial::Ready; }
  void showInterstitial() override;

  void render(rt::Renderer& r) const override;
  std::optional<rt::Rect> part(const std::string& name) const override;
  std::optional<rt::Rect> bannerPart(const std::string& name) const;
  std::optional<rt::Rect> interstitialPart(const std::string& name) const;
  bool takes(rt::Point p) const override;
  void tap(rt::Point p) override;
  std::string partAt(rt::Point p) const override;

  // What shows now, for tests and the driver.
  std::optional<rt::BannerSize> banner() const { return banner_; }
  bool interstitialShowing() const { return interstitial_ == Interstitial::Showing; }

 protected:
  void reset() override;

 private:
  enum class Interstitial { None, Loading, Ready, Showing };
  void raise(rt::AdNotice::Kind kind, rt::AdFormat format);
  void present();

  std::vector<std::function<void(const rt::AdNotice&)>> handlers_;
  bool initialised_ = false;
  std::optional<rt::BannerSize> banner_;
  int bannerRequest_ = 0;  // a newer request or a removal outdates an answer
  Interstitial interstitial_ = Interstitial::None;
  double shownAt_ = 0;
};

}  // namespace standins
