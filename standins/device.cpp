/*
 * Puts the three services behind one front for drawing, pointer events and '@' paths. Drawing runs
 * from the ads up to the rating prompt, and hit tests run the other way, so what is seen on top
 * gets the tap. A press is remembered in pressed_ until its release or until the process changes.
 * The modes survive attach and detach.
 */
#include "standins/device.h"

namespace standins {

Device::Device(rt::Browser* browser, rt::KeyValueStore* ratingFile, rt::Log* log,
               std::function<long()> today)
    : rating(ratingFile, browser, log, std::move(today)) {}

bool Device::set(const std::string& service, Mode mode) {
  if (service == "ads")
    ads.setMode(mode);
  else if (service == "video")
    video.setMode(mode);
  else if (service == "rating")
    rating.setMode(mode);
  else
    return false;
  return true;
}

void Device::setAll(Mode mode) {
  ads.setMode(mode);
  video.setMode(mode);
  rating.setMode(mode);
}

void Device::attach(rt::Stage& stage, rt::NetworkStatus* network) {
  // A press begun in the previous process must not be completed in this one.
  pressed_ = nullptr;
  ads.attach(&stage);
  video.attach(&stage);
  rating.attach(&stage);
  rating.setNetwork(network);
}

void Device::detach() {
  pressed_ = nullptr;
  focus_.reset();
  ads.detach();
  video.detach();
  rating.detach();
  // Without a network status the rating service counts itself as online.
  rating.setNetwork(nullptr);
}

// Drawn bottom first: the banner, an interstitial, the video, the prompt.
void Device::render(rt::Renderer& r) const {
  ads.render(r);
  video.render(r);
  rating.render(r);
  if (focus_) {
    // A white frame in an ink one just outside the button: it reads on
    // the dark ads and on the paper of the prompt alike.
    const rt::Rect& b = *focus_;
    // Draws four strips of thickness t, `out` units outside the button. The side strips are
    // shortened by 2 * t so the corners are not drawn twice.
    auto frame = [&](const char* art, double out, double t) {
      rt::Rect o{b.x - out, b.y - out, b.w + 2 * out, b.h + 2 * out};
      for (const rt::Rect& edge : {rt::Rect{o.x, o.y, o.w, t}, rt::Rect{o.x, o.y + o.h - t, o.w, t},
                                   rt::Rect{o.x, o.y + t, t, o.h - 2 * t},
                                   rt::Rect{o.x + o.w - t, o.y + t, t, o.h - 2 * t}})
        drawArt(r, art, edge);
    };
    // The ink fills the band from 7 units out to the button's edge; the white then covers 5 to 2
    // units out, leaving 2 units of ink on either side.
    frame("hud/focus_edge_ink", 7, 7);
    frame("hud/focus_edge", 5, 3);
  }
  r.end();
}

std::vector<rt::Rect> Device::buttons() const {
  std::vector<rt::Rect> out;
  // Top first: the prompt lies over the video, the video over an ad.
  for (const char* path : {"@rating/later", "@rating/rate", "@rating/never"})
    if (std::optional<rt::Rect> r = find(path)) out.push_back(*r);
  // While the prompt shows, the close buttons beneath it are out of reach and are left out.
  if (!out.empty()) return out;
  for (const char* path : {"@video/close", "@interstitial/close"})
    if (std::optional<rt::Rect> r = find(path)) return {*r};
  return out;
}

StandIn* Device::top(rt::Point p) const {
  // The reverse of the order in render(); change both together.
  const StandIn* order[] = {&rating, &video, &ads};
  for (const StandIn* s : order)
    if (s->takes(p)) return const_cast<StandIn*>(s);
  return nullptr;
}

bool Device::takes(rt::Point p) const { return top(p) != nullptr; }

bool Device::pointerDown(rt::Point p) {
  pressed_ = top(p);
  return pressed_ != nullptr;
}

bool Device::pointerUp(rt::Point p) {
  StandIn* s = pressed_;
  // Cleared before the tap, so the press is over whatever the tap sets off.
  pressed_ = nullptr;
  if (!s) return false;
  // Like a button: the release must land where the press did.
  if (s == top(p)) s->tap(p);
  // The release is taken even when it landed elsewhere, as the game never got the press.
  return true;
}

// Splits at the first slash: "@rating/later" gives "@rating" and "later", a bare "@rating" an
// empty part that stands for the whole overlay. An unknown path and an overlay not on screen both
// return nothing; only `known` tells them apart.
std::optional<rt::Rect> Device::find(const std::string& path, bool* known) const {
  auto say = [&](bool k) {
    if (known) *known = k;
  };
  size_t slash = path.find('/');
  std::string head = path.substr(0, slash),
              rest = slash == std::string::npos ? "" : path.substr(slash + 1);
  static const std::vector<std::pair<std::string, std::vector<std::string>>> kPaths = {
      {"@banner", {""}},
      {"@interstitial", {"", "close"}},
      {"@video", {"", "close"}},
      {"@rating", {"", "rate", "later", "never"}}};
  bool ok = false;
  for (auto& [name, parts] : kPaths)
    if (name == head)
      for (auto& part : parts) ok = ok || part == rest;
  say(ok);
  if (!ok) return std::nullopt;
  if (head == "@banner") return ads.bannerPart(rest);
  if (head == "@interstitial") return ads.interstitialPart(rest);
  if (head == "@video") return video.part(rest);
  return rating.part(rest);
}

std::string Device::pathAt(rt::Point p) const {
  StandIn* s = top(p);
  if (!s) return "";
  std::string head = s == &rating ? "@rating" : s == &video ? "@video" : "";
  // Banner and interstitial share one service, so its state decides the name.
  if (s == &ads) head = ads.interstitialShowing() ? "@interstitial" : "@banner";
  std::string part = s->partAt(p);
  return part.empty() ? head : head + "/" + part;
}

}  // namespace standins
