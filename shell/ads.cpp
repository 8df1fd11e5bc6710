#include "shell/ads.h"

#include "shell/area_container.h"
#include "shell/snow_screens.h"
#include "shell/splash.h"
#include "state/my_var.h"
#include "state/saved_game.h"

using rt::PointerEvent;
using rt::PointerType;

Ads::Ads() {
  buildFields();
  frameScript(1, [this] { startupFrame(); });
  frameScript(2, [this] { menuFrame(); });
  frameScript(3, [this] { introFrame(); });
  // f is captured by value because the script runs long after the loop variable has gone.
  for (int f = kFirstArea; f <= kLastArea; ++f) frameScript(f, [this, f] { areaEntry(f); });
  frameScript(10, [this] { endFrame(); });
}

// The services are set up as the game object is made, before its first frame.
void Ads::created() { adverts_.setUpServices(); }

// Gives nullptr for a null clip and also when the tree's root is some other class, so callers must
// check the result.
Ads* Ads::of(rt::Clip* any) { return any ? dynamic_cast<Ads*>(any->root()) : nullptr; }

void Ads::registerClasses(rt::Registry& r) {
  std::vector<std::string> furniture = {
      "Right_btn",     "Left_btn", "Up_btn",        "Down_btn", "pannals",   "called", "panel",
      "mute_btn",      "mute_bg",  "tmt/timer_txt", "walk_btn", "watch_vid", "nMc",    "area/dor",
      "area/Down_btn", "popUp",    "txt1",          "ftxt",     "ctxt",      "hint"};
  std::vector<rt::Needs> needs = {
      {1, "", {"popUp", "splash", "txt1", "ftxt", "ctxt"}},
      {0, "playpage", {"play_btn", "loadbtn", "rateBtn", "notice"}},
      {0, "instrcutionpage", {"next_btn", "rateBtn"}},
      {0, "finalpages", {"total_txt", "again_btn", "rateBtn"}},
  };
  for (const char* area : {"main", "f1", "f2", "f3", "f4", "f5"})
    needs.push_back({0, area, furniture});
  r.add<Ads>("Ads", needs);
  r.add<Splash>("Symbol1copy173_27");
  r.add<HintOutline>("HintOutline");
  r.add<AreaContainer>("Symbol85_114", {{1, "", {"dor", "Down_btn"}}});
}

// --- start-up ------------------------------------------------------------------

void Ads::startupFrame() {
  at("popUp")->visible = false;
  adverts_.watchNetwork();
  stop();
  gametimePause = gameStatus = timedeactive = gametimeStart = timeback = false;
  adverts_.timeCnt = 0;
  hint.install(this);
  cursor.install(this);
  if (!noticesSubscribed_ && services().app) {
    // Every device gets the notices: a desktop player's game must be saved
    // when the window goes away just like a phone's.
    noticesSubscribed_ = true;
    rt::LifeToken life = this->life();
    services().app->onActivate([this, life] {
      if (life.expired()) return;
      handleActivate();
      onResume();
    });
    services().app->onDeactivate([this, life] {
      if (!life.expired()) handleDeactivate();
    });
    services().app->onKeyDown([this, life](const rt::KeyEvent& k) {
      if (life.expired()) return;
      cursor.key(k.key);
      hint.key(k.key);
      handleKeys(k.key);
    });
  }
  inventory_.array.clear();
  min = sec = "0";
  timerunss = score = 0;
  once = false;
  bg_mut = ef_mut = mutStart = false;
  inventory_.total = kTotalItems;
}

// --- menu and intro -----------------------------------------------------------------

bool Ads::canContinue() const {
  rt::KeyValueStore* so = MyVar::so();
  return so && state::storedArea(*so, kFirstArea, kLastArea);
}

// What the store must tell the player (a save kept aside, a save that could
// not be written) lies over the screen until it is tapped away.
void Ads::showStoreNotice() {
  rt::Clip* box = find("notice");
  rt::KeyValueStore* so = MyVar::so();
  if (!box || !so) return;
  std::string text = so->notice();
  box->visible = !text.empty();
  if (text.empty()) return box->disarm();
  // Above the bar and the buttons, which the areas bring forward.
  bringToFront(box);
  box->at("text")->setText(text);
  box->arm(PointerType::Click, [this](PointerEvent&) {
    if (rt::KeyValueStore* so = MyVar::so()) so->dismissNotice();
    at("notice")->visible = false;
    at("notice")->disarm();
  });
}

void Ads::menuFrame() {
  stop();
  showStoreNotice();
  placeMenuSnow(at("snow"));
  adverts_.armRateButton(at("rateBtn"));
  at("play_btn")->arm(PointerType::Down, [this](PointerEvent&) { playNow1(); });
  rt::Clip* load = at("loadbtn");
  if (!canContinue()) {
    load->gotoAndStop(1);
    load->disarm();
    return;
  }
  load->visible = true;
  load->gotoAndStop(2);
  load->arm(PointerType::Click, [this](PointerEvent&) { loadbtn_fun(); });
}

void Ads::playNow1() {
  playSound("button");
  at("play_btn")->disarm();
  // A new game replaces a save it can continue; one it cannot is data the
  // player may still want, so it is kept aside rather than erased.
  if (rt::KeyValueStore* so = MyVar::so()) {
    std::string why;
    if (state::storedArea(*so, kFirstArea, kLastArea, &why))
      so->clear();
    else
      so->keepAside("holds a game that cannot be continued (" + why + ")");
  }
  gotoAndStop("instrcutionpage");
  showStoreNotice();
}

void Ads::introFrame() {
  stop();
  adverts_.armRateButton(at("rateBtn"));
  at("next_btn")->disarm();
  stage()->after(
      800, [this] { ttd(); }, life());
}

void Ads::ttd() {
  // The life token only covers the clip's deletion, not a change of screen, so a timer that fires
  // after the intro was left must stop here.
  if (currentLabel() != "instrcutionpage") return;
  at("next_btn")->arm(PointerType::Down, [this](PointerEvent&) { nxtpage(); });
}

void Ads::nxtpage() {
  playSound("button");
  MyVar::on("monopen");
  at("next_btn")->disarm();
  gameStatus = false;
  adverts_.timeCnt = 0;
  gametimeStart = true;
  MyVar::set("bgf", 2);
  adverts_.initAds();
  adverts_.showSmartBanner();
  gotoAndStop("main");
}

void Ads::loadbtn_fun() {
  if (!canContinue()) return;
  at("loadbtn")->disarm();
  MyVar::on("monopen");
  gametimeStart = true;
  // The countdown goes on from the restored timeCnt.
  adverts_.startAdTimer();
  adverts_.showSmartBanner();
  loadFun();
  long f = MyVar::i("lastFrame");
  if (f < kFirstArea || f > kLastArea) f = kFirstArea;
  gotoAndStop(static_cast<int>(f));
}

// --- the one-time set-up of a game -----------------------------------------------

void Ads::coomonfunscalls() {
  if (once) return;
  once = true;
  musicOn();
  // The arrows act on click only: the area frames arm them for click too, and
  // one handler slot per event type means one tap moves exactly one area.
  at("Right_btn")->arm(PointerType::Click, [this](PointerEvent&) { Right_btnFun(); });
  at("Left_btn")->arm(PointerType::Click, [this](PointerEvent&) { Left_btnFun(); });
  at("Up_btn")->arm(PointerType::Down, [this](PointerEvent&) { Up_btnFun(); });
  at("Down_btn")->arm(PointerType::Down, [this](PointerEvent&) { Down_btnFun(); });
  at("pannals")->handCursor = true;
  at("mute_btn")->arm(PointerType::Down, [this](PointerEvent&) { mutefun(); });
  MyVar::set("HitClip", false);
  at("tmt/timer_txt")->setText(min + ":" + sec);
  if (gid) stage()->cancel(gid);
  gid = stage()->every(
      1000, [this] { gametimer(); }, life());
  at("watch_vid")->visible = false;
  at("walk_btn")->arm(PointerType::Click, [this](PointerEvent&) { adverts_.walk_fun(); });
  inventory_.setUpBar();
}

// --- the end screen and Play again ------------------------------------------------

void Ads::endFrame() {
  stop();
  placeEndSnow(at("snow"));
  adverts_.armRateButton(at("rateBtn"));
  if (services().sound) services().sound->stopAll();
  gametimeStart = false;
  adverts_.timeCnt = Adverts::kAdBreakEvery;
  adverts_.destroyAd();
  adverts_.stopAdTimer();
  at("total_txt")->setText(std::to_string(score));
  at("again_btn")->arm(PointerType::Down, [this](PointerEvent&) { playNow(); });
}

void Ads::playNow() {
  playSound("button");
  at("again_btn")->disarm();
  adverts_.stopAdTimer();
  if (gid) stage()->cancel(gid);
  gid = 0;
  resetvaribl();
  MyVar::reset_fun();
  if (MyVar::so()) MyVar::so()->clear();
  gametimeStart = false;
  adverts_.destroyAd();
  gotoAndStop("playpage");
}
