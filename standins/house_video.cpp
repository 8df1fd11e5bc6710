/*
 * Plays a video ad from request to closing, reporting each step to the subscribed handlers. A
 * filled request puts a new serial into filled_; show() moves that ad into showing_, and tap()
 * reports a click or closes it. Notices go through later(), so handlers run outside the call that
 * caused them.
 */
#include "standins/house_video.h"

#include <algorithm>
#include <cmath>

namespace standins {

void HouseVideo::reset() {
  handlers_.clear();
  appId_.clear();
  zoneId_.clear();
  filled_.clear();
  showing_.reset();
}

void HouseVideo::configure(const std::string& appId, const std::string& zoneId) {
  appId_ = appId;
  zoneId_ = zoneId;
}

void HouseVideo::onNotice(std::function<void(const rt::VideoNotice&)> handler) {
  handlers_.push_back(std::move(handler));
}

void HouseVideo::raise(rt::VideoNotice notice) {
  auto hs = handlers_;
  for (auto& h : hs) h(notice);
}

void HouseVideo::request(const std::string& zoneId) {
  later(kAnswerMs, [this, zoneId] {
    // The request matches against the mode, application and zone in force when the answer falls
    // due, so configure() may still come after request().
    bool fills = mode_ == Mode::Fills && !appId_.empty() && zoneId == zoneId_;
    if (!fills) {
      raise({rt::VideoNotice::RequestNotFilled, std::nullopt, zoneId});
      return;
    }
    // reset() leaves serial_ running, so an ad kept from an earlier process cannot match a serial
    // handed out later.
    rt::VideoAd ad{zoneId, ++serial_};
    filled_.push_back(ad.serial);
    raise({rt::VideoNotice::RequestFilled, ad, std::nullopt});
  });
}

void HouseVideo::show(const rt::VideoAd& ad) {
  // Only an ad this service handed out, once, and one at a time.
  auto it = std::find(filled_.begin(), filled_.end(), ad.serial);
  if (showing_ || it == filled_.end()) return;
  filled_.erase(it);
  showing_ = ad;
  startedAt_ = now();
  later(0, [this, ad] { raise({rt::VideoNotice::Opened, ad, std::nullopt}); });
}

std::optional<rt::Rect> HouseVideo::part(const std::string& name) const {
  if (!showing_) return std::nullopt;
  if (name.empty()) return kScreen;
  if (name == "close") return kClose;
  return std::nullopt;
}

std::string HouseVideo::partAt(rt::Point p) const { return kClose.contains(p) ? "close" : ""; }

void HouseVideo::tap(rt::Point p) {
  if (!showing_) return;
  // The ad is copied first because the closed notice still needs it after showing_ is emptied.
  rt::VideoAd ad = *showing_;
  if (!kClose.contains(p)) {
    later(0, [this, ad] { raise({rt::VideoNotice::Clicked, ad, std::nullopt}); });
    return;
  }
  showing_.reset();
  later(0, [this, ad] { raise({rt::VideoNotice::Closed, ad, std::nullopt}); });
}

void HouseVideo::render(rt::Renderer& r) const {
  if (!showing_) return;
  // At 1500 ms t is 0.25: the boat is at x = 90, bob is -6 and the bar is 120 of 480 wide. The
  // clamp holds the last picture from 6000 ms on; the card stays up until it is closed.
  double t = std::clamp((now() - startedAt_) / kLengthMs, 0.0, 1.0);
  drawArt(r, "ads/video_bg", kScreen);
  // The sun climbs, the boat crosses the bay and rocks on the swell.
  drawArt(r, "ads/video_sun", {700 - 60 * t, 250 - 150 * t, 120, 120});
  double bob = std::sin(t * 6 * M_PI) * 6;
  drawArt(r, "ads/video_boat", {-160 + 1000 * t, 330 + bob, 200, 160}, 1, bob * 0.8);
  drawText(r, "Reef Lantern", {180, 40, 600, 60}, 44, true, 0xFFFFFF);
  drawText(r, "Video ad", {40, 580, 200, 40}, 18, false, 0xFFFFFF, rt::TextStyle::Left);
  // How far the video has played.
  drawArt(r, "ads/video_track", {240, 596, 480, 16});
  drawArt(r, "ads/video_fill", {240, 596, 480 * t, 16});
  drawArt(r, "ads/close", kClose);
}

}  // namespace standins
