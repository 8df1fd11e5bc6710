// Sound effects, the music loop, the settings popup's slides and what the
// game does when the application goes to the background and comes back.
#include "shell/ads.h"
#include "state/my_var.h"

namespace {
// "Without end in practice": the repeat count the music is started with.
constexpr int kForever = 2147483647;
}  // namespace

void Ads::playSound(const std::string& name) {
  if (ef_mut || !services().sound) return;
  services().sound->play(name, 0);
  subSoundObj = name;
}

void Ads::musicOn() {
  if (!services().sound) return;
  services().sound->play("bgSound", kForever);
}

void Ads::soundFun_new() {
  if (!gametimeStart || timedeactive || MyVar::b("monVal") || MyVar::b("Hint_clicked") || bg_mut)
    return;
  if (!services().sound) return;
  services().sound->stopAll();
  musicOn();
}

void Ads::BgonFun() {
  musicOn();
  if (rt::Clip* toggle = find("mute_bg/bg_snd")) toggle->gotoAndStop(1);
}

void Ads::mutefun() {
  if (mutStart) return;
  mutStart = gametimePause = true;
  DisabledFunc();
  stage()->tween(at("mute_bg"), 0.1, {.x = 0, .y = 0}, rt::Ease::QuadOut, [this] { mutTween(); });
}

void Ads::mutTween() { EnabledFunc(); }

void Ads::handleDeactivate() {
  if (services().sound) services().sound->stopAll();
  adverts_.adBreakDeactivate();
  if (gametimeStart) timedeactive = true;
  if (once) saveFun();
}

void Ads::handleActivate() {
  if (services().app) services().app->keepAwake(true);
  // A save that failed on the way out is told on the way back.
  showStoreNotice();
}

void Ads::onResume() {
  adverts_.adBreakResume();
  timedeactive = false;
  soundFun_new();
}

void Ads::handleKeys(const std::string&) { saveFun(); }
