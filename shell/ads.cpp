#include "shell/ads.h"

#include "shell/area_container.h"
#include "shell/snow_screens.h"
#include "shell/splash.h"
#include "state/my_var.h"

using rt::PointerEvent;
using rt::PointerType;

Ads::Ads() {
  frameScript(1, [this] { startupFrame(); });
  frameScript(2, [this] { menuFrame(); });
  frameScript(3, [this] { introFrame(); });
  for (int f = kFirstArea; f <= kLastArea; ++f) frameScript(f, [this, f] { areaEntry(f); });
  frameScript(10, [this] { endFrame(); });
}

Ads* Ads::of(rt::Clip* any) { return any ? dynamic_cast<Ads*>(any->root()) : nullptr; }

void Ads::registerClasses(rt::Registry& r) {
  std::vector<std::string> furniture = {"Right_btn", "Left_btn",      "Up_btn",       "Down_btn",
                                        "pannals",   "called",        "panel",        "mute_btn",
                                        "mute_bg",   "tmt/timer_txt", "walk_btn",     "watch_vid",
                                        "nMc",       "area/dor",      "area/Down_btn"};
  std::vector<rt::Needs> needs = {
      {1, "", {"popUp", "splash"}},
      {0, "playpage", {"play_btn", "loadbtn", "rateBtn"}},
      {0, "instrcutionpage", {"next_btn", "rateBtn"}},
      {0, "finalpages", {"total_txt", "again_btn", "rateBtn"}},
  };
  for (const char* area : {"main", "f1", "f2", "f3", "f4", "f5"})
    needs.push_back({0, area, furniture});
  r.add<Ads>("Ads", needs);
  r.add<Splash>("Symbol1copy173_27");
  r.add<AreaContainer>("Symbol85_114", {{1, "", {"dor", "Down_btn"}}});
}

std::optional<rt::Value> Ads::field(const std::string& name) const {
  auto clipName = [](rt::Clip* c) { return c ? rt::Value(c->name()) : rt::Value(); };
  if (name == "once") return once;
  if (name == "gametimeStart") return gametimeStart;
  if (name == "gameStatus") return gameStatus;
  if (name == "timedeactive") return timedeactive;
  if (name == "gametimePause") return gametimePause;
  if (name == "timeback") return timeback;
  if (name == "timeCnt") return timeCnt;
  if (name == "timerunss") return timerunss;
  if (name == "min") return min;
  if (name == "sec") return sec;
  if (name == "score") return score;
  if (name == "array") return array;
  if (name == "total") return total;
  if (name == "anothermov") return clipName(anothermovLife.expired() ? nullptr : anothermov);
  if (name == "ans") return ans;
  if (name == "bg_mut") return bg_mut;
  if (name == "ef_mut") return ef_mut;
  if (name == "mutStart") return mutStart;
  if (name == "adStatus") return adStatus;
  if (name == "gid") return gid;
  if (name == "clueArr") return clueArr;
  if (name == "backArray") return backArray;
  if (name == "puzzlearry") return puzzlearry;
  if (name == "arr") return arr;
  if (name == "dummyarry") return dummyarry;
  if (name == "pFrame") return pFrame;
  if (name == "sizingMc") return sizingMc;
  if (name == "cleartimer") return cleartimer;
  if (name == "dummymovieclip")
    return clipName(dummymovieclipLife.expired() ? nullptr : dummymovieclip);
  if (name == "subSoundObj") return subSoundObj.empty() ? rt::Value() : rt::Value(subSoundObj);
  if (name == "bgSndObj") return once ? rt::Value("bgSound") : rt::Value();
  if (name == "ksk") return ksk;
  if (name == "objectTaken") return objectTaken;
  if (name == "gesec") return gesec;
  if (name == "sub") return sub;
  if (name == "mm") return mm;
  return std::nullopt;
}

// --- start-up ------------------------------------------------------------------

void Ads::startupFrame() {
  at("popUp")->visible = false;
  stop();
  gametimePause = gameStatus = timedeactive = gametimeStart = timeback = false;
  timeCnt = 0;
  hint.install(this);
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
      hint.key(k.key);
      handleKeys(k.key);
    });
  }
  array.clear();
  min = sec = "0";
  timerunss = score = 0;
  once = false;
  bg_mut = ef_mut = mutStart = false;
  total = kTotalItems;
}

// --- menu and intro -----------------------------------------------------------------

bool Ads::canContinue() const {
  rt::KeyValueStore* so = MyVar::so();
  if (!so || so->size() == 0) return false;
  rt::Value last = so->read("lastFrame");
  if (!last.is_number_integer()) return false;
  long f = last.get<long>();
  return f >= kFirstArea && f <= kLastArea;
}

// The rating page belongs to the ad and rating subsystem; until it is in,
// a rate button only asks the rating service.
void Ads::armRateButton(rt::Clip* button) {
  button->arm(PointerType::Down, [this](PointerEvent&) {
    if (services().rating) services().rating->prompt();
  });
}

void Ads::menuFrame() {
  stop();
  placeMenuSnow(at("snow"));
  armRateButton(at("rateBtn"));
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
  if (MyVar::so()) MyVar::so()->clear();
  gotoAndStop("instrcutionpage");
}

void Ads::introFrame() {
  stop();
  armRateButton(at("rateBtn"));
  at("next_btn")->disarm();
  st().after(
      800, [this] { ttd(); }, life());
}

void Ads::ttd() {
  if (currentLabel() != "instrcutionpage") return;
  at("next_btn")->arm(PointerType::Down, [this](PointerEvent&) { nxtpage(); });
}

void Ads::nxtpage() {
  playSound("button");
  MyVar::on("monopen");
  at("next_btn")->disarm();
  gameStatus = false;
  timeCnt = 0;
  gametimeStart = true;
  MyVar::set("bgf", 2);
  // The ad countdown and the banner come with the ad placements.
  timeCnt = 480;
  gotoAndStop("main");
}

void Ads::loadbtn_fun() {
  if (!canContinue()) return;
  at("loadbtn")->disarm();
  MyVar::on("monopen");
  gametimeStart = true;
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
  if (gid) st().cancel(gid);
  gid = st().every(
      1000, [this] { gametimer(); }, life());
  at("watch_vid")->visible = false;
  // The walkthrough offer belongs to its own subsystem; the button is there.
  at("walk_btn")->handCursor = true;
  rt::Clip* content = at("pannals")->find("content");
  for (size_t k = 0; k < array.size() && content; ++k) {
    rt::Clip* icon = content->find("md" + std::to_string(array[k]));
    rt::Clip* slot = content->find("nn" + std::to_string(k));
    if (icon && slot) icon->x = slot->x, icon->y = slot->y;
  }
  same_obj_funs();
  inventrys();
}

// --- the end screen and Play again ------------------------------------------------

void Ads::endFrame() {
  stop();
  placeEndSnow(at("snow"));
  armRateButton(at("rateBtn"));
  if (services().sound) services().sound->stopAll();
  gametimeStart = false;
  timeCnt = 480;
  at("total_txt")->setText(std::to_string(score));
  at("again_btn")->arm(PointerType::Down, [this](PointerEvent&) { playNow(); });
}

void Ads::playNow() {
  playSound("button");
  at("again_btn")->disarm();
  if (gid) st().cancel(gid);
  gid = 0;
  resetvaribl();
  MyVar::reset_fun();
  if (MyVar::so()) MyVar::so()->clear();
  gametimeStart = false;
  gotoAndStop("playpage");
}

void Ads::resetvaribl() {
  array.clear();
  score = timerunss = ans = 0;
  min = sec = "0";
  once = false;
  mutStart = bg_mut = ef_mut = false;
  total = kTotalItems;
  clueArr = rt::Value::array({""});
  backArray = puzzlearry = arr = dummyarry = rt::Value::array();
  pFrame = sizingMc = cleartimer = rt::Value();
  dummymovieclip = nullptr;
  subSoundObj.clear();
  ksk = objectTaken = gesec = sub = mm = 0;
}
