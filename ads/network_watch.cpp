// The network watch: while play has begun, a lost network raises the
// network popup 2 s later, stops every sound and holds the clocks; a network
// that comes back hides it and brings back the banner and the music.
#include "ads/network_watch.h"

#include "ads/adverts.h"
#include "state/my_var.h"

void Adverts::watchNetwork() {
  isConnectionOn();
  if (networkSubscribed_ || !services().network) return;
  networkSubscribed_ = true;
  rt::LifeToken life = root_.life();
  services().network->onChange([this, life] {
    if (!life.expired()) onNetwork_ChangeHandler();
  });
}

void Adverts::isConnectionOn() {
  std::vector<rt::NetworkInterface> list;
  if (services().network) list = services().network->interfaces();
  // No list at all: the last answer stands.
  if (!list.empty()) {
    hasWifi = false;
    for (auto& i : list) hasWifi = hasWifi || i.active;
  }
  bool playBegun = host_.play().once || MyVar::b("monopen");
  if (hasWifi) {
    root_.at("popUp")->visible = false;
    // A loss that ends before its popup shows leaves no popup behind.
    if (netPopupTimer_) stage().cancel(netPopupTimer_);
    netPopupTimer_ = 0;
    if (playBegun && MyVar::b("monVal")) {
      MyVar::set("monVal", false);
      if (host_.play().gametimeStart) banner_new();
      host_.soundFun_new();
    }
    return;
  }
  if (!playBegun) return;
  MyVar::set("monVal", true);
  // One popup timer per loss: checks while offline must not put it off.
  if (netPopupTimer_ && stage().timerActive(netPopupTimer_)) return;
  netPopupTimer_ = stage().after(
      2000,
      [this] {
        netPopupTimer_ = 0;
        if (!MyVar::b("monVal")) return;
        if (services().sound) services().sound->stopAll();
        root_.at("popUp")->visible = true;
      },
      root_.life());
}

void Adverts::onNetwork_ChangeHandler() { isConnectionOn(); }

void Adverts::banner_new() {
  if (host_.play().gametimeStart) showSmartBanner();
}

NetCheck::NetCheck() {
  frameScript(1, [this] {
    stop();
    if (AdvertsHost* game = AdvertsHost::of(this)) game->adverts().isConnectionOn();
  });
}
