// The stand-in services of one device: house ads, the house video and the
// rating prompt, with their overlays drawn above the game. A device outlives
// the game processes run on it (the driver's `restart`): each service's
// fills / fails / unsupported setting is a property of the device, and so
// is the rating prompt's file; what was pending or on screen ends with the
// process.
//
// The host draws render() over each finished game frame and offers every
// pointer event to the device first; the overlays are named by paths that
// begin with '@': @banner, @interstitial, @interstitial/close, @video,
// @video/close, @rating, @rating/rate, @rating/later, @rating/never.
#pragma once

#include "standins/house_ads.h"
#include "standins/house_rating.h"
#include "standins/house_video.h"

namespace standins {

class Device {
 public:
  Device(rt::Browser* browser, rt::KeyValueStore* ratingFile, rt::Log* log,
         std::function<long()> today);

  HouseAds ads;
  HouseVideo video;
  HouseRating rating;

  // "ads", "video" or "rating"; false for another name.
  bool set(const std::string& service, Mode mode);
  void setAll(Mode mode);

  // A new game process on `stage`, with the device's network status.
  void attach(rt::Stage& stage, rt::NetworkStatus* network);
  void detach();

  void render(rt::Renderer& r) const;
  // True when an overlay took the event; a release goes to the overlay that
  // took the press.
  bool pointerDown(rt::Point p);
  bool pointerUp(rt::Point p);
  // True while an overlay would take a tap at p.
  bool takes(rt::Point p) const;
  // The stage rectangle of an '@' path, or nothing when it is not on screen;
  // `known` tells whether the path names an overlay at all.
  std::optional<rt::Rect> find(const std::string& path, bool* known = nullptr) const;
  // The '@' path of what takes a tap at p ("" when no overlay does).
  std::string pathAt(rt::Point p) const;
  // The buttons of the overlay that holds the screen (an interstitial, the
  // video, the rating prompt), the one that dismisses it first; none while
  // no such overlay shows. The cursor of keyboard play walks these.
  std::vector<rt::Rect> buttons() const;
  // The cursor's outline over one of them (nothing: none), drawn on top.
  void setFocus(std::optional<rt::Rect> box) { focus_ = box; }

 private:
  StandIn* top(rt::Point p) const;
  StandIn* pressed_ = nullptr;
  std::optional<rt::Rect> focus_;
};

}  // namespace standins
