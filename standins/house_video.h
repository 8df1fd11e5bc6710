// The house video ad service: a few seconds of a boat crossing the bay on
// a full-screen card, with a close control.
//
// Fills: 1 s after a request for the configured zone the request is filled
// with a new ad; shown, it raises "opened", and closing it raises "closed".
// Fails: 1 s after the request, "request not filled".
#pragma once

#include <vector>

#include "runtime/services.h"
#include "standins/stand_in.h"

namespace standins {

class HouseVideo : public rt::VideoAds, public StandIn {
 public:
  // The card's animation runs this long, then holds its last picture.
  static constexpr double kLengthMs = 6000;

  bool supported() const override { return mode_ != Mode::Unsupported; }
  void configure(const std::string& appId, const std::string& zoneId) override;
  void onNotice(std::function<void(const rt::VideoNotice&)> handler) override;
  void request(const std::string& zoneId) override;
  void show(const rt::VideoAd& ad) override;

  void render(rt::Renderer& r) const override;
  std::optional<rt::Rect> part(const std::string& name) const override;
  bool takes(rt::Point) const override { return showing_.has_value(); }
  void tap(rt::Point p) override;
  std::string partAt(rt::Point p) const override;

  bool showing() const { return showing_.has_value(); }

 protected:
  void reset() override;

 private:
  void raise(rt::VideoNotice notice);

  std::vector<std::function<void(const rt::VideoNotice&)>> handlers_;
  std::string appId_, zoneId_;
  int serial_ = 0;
  std::vector<int> filled_;  // ads handed out and not yet shown
  std::optional<rt::VideoAd> showing_;
  double startedAt_ = 0;
};

}  // namespace standins
