// The rating prompt, the rate buttons, the pop-up panel and the links.
#include "ads/rating.h"

#include "ads/adverts.h"
#include "ads/settings.h"

using rt::PointerEvent;
using rt::PointerType;

rt::RatingPrompt* Adverts::ratingPrompt() {
  rt::RatingPrompt* r = services().rating;
  return r && r->supported() ? r : nullptr;
}

void Adverts::setUpRatingPrompt() {
  rt::RatingPrompt* r = ratingPrompt();
  if (!r) {
    stage().log("rating: the rating prompt is not supported on this device");
    return;
  }
  rt::RatingSetup setup;
  setup.appId = settings::kStoreAppId;
  setup.title = "Rate This App";
  setup.message = "If you like this app, please rate it!";
  setup.rateLabel = "Rate Now";
  setup.laterLabel = "Ask Me Later";
  setup.neverLabel = "Don't ask again";
  // With both day counts at 0, the three launches are the only wait asked for in this setup.
  setup.daysUntilPrompt = 0;
  setup.launchesUntilPrompt = 3;
  setup.daysBeforeReminding = 0;
  r->create(setup);
  rt::LifeToken life = root_.life();
  if (services().app)
    services().app->onInvoke([this, life] {
      if (life.expired()) return;
      // The service is looked up at each invoke, so its support is tested at that time and not
      // remembered from set-up.
      if (rt::RatingPrompt* p = ratingPrompt()) p->launched();
    });
  // The player's answer is only logged; no state of the game depends on it.
  r->onNotice([this, life](rt::RatingNotice n) {
    if (life.expired()) return;
    switch (n) {
      case rt::RatingNotice::Rated:
        stage().log("User did rate!");
        break;
      case rt::RatingNotice::Later:
        stage().log("user declined to rate.");
        break;
      case rt::RatingNotice::Never:
        stage().log("user will never rate!");
        break;
      case rt::RatingNotice::NoNetwork:
        stage().log("Prompt could not be shown (internet connection?)");
        break;
      case rt::RatingNotice::Shown:
        stage().log("Prompt is showing");
        break;
    }
  });
}

void Adverts::rateNow() {
  if (rt::RatingPrompt* r = ratingPrompt()) r->openRatingPage();
}

void Adverts::armRateButton(rt::Clip* button) {
  // The handler keeps this object's pointer without a life token, so the button must not outlive
  // the adverts.
  button->arm(PointerType::Down, [this](PointerEvent&) { rateNow(); });
}

// --- the pop-up panel ------------------------------------------------------------

MorePanel::MorePanel() {
  frameScript(1, [this] {
    stop();
    // If frame 1 is entered again, the list is built anew and holds one entry for each button, not
    // two.
    rests_.clear();
    for (const char* name : {"yes", "rateBtn", "no"}) {
      rt::Clip* b = at(name);
      // Only scale and position are recorded; the three flags of Rest keep their default of false.
      rests_.push_back({name, Rest{b->scaleX, b->scaleY, b->x, b->y}});
      b->glow.reset();
      // One handler per event: the rate button pops and asks for the page.
      bool rate = std::string(name) == "rateBtn";
      // b and rate are captured by value, because the loop's variables are gone by the time a
      // press arrives. All three buttons pop, but "yes" and "no" do nothing more here.
      b->arm(PointerType::Down, [this, b, rate](PointerEvent&) {
        pop(b);
        if (AdvertsHost* game = AdvertsHost::of(this); game && rate) game->adverts().rateNow();
      });
    }
  });
}

// Gives nullptr for a name that is not recorded, which includes any name before frame 1 has run.
// The pointer leads into rests_ and is good only until that list is next rebuilt.
const MorePanel::Rest* MorePanel::rest(const std::string& button) const {
  for (auto& [name, r] : rests_)
    if (name == button) return &r;
  return nullptr;
}

void MorePanel::pop(rt::Clip* button) {
  const Rest* r = rest(button->name());
  if (!r) return;
  // Always from the stored scale, so quick presses never shrink it further.
  button->scaleX = r->scalevx - 0.3;
  // The step is a fixed 0.3, not a share of the size: a button resting at scale 1 drops to 0.7 at
  // once, then the tween carries it back, running slightly past 1 before it settles.
  button->scaleY = r->scalevy - 0.3;
  stage()->tween(button, 0.2, {.scaleX = r->scalevx, .scaleY = r->scalevy}, rt::Ease::BackOut);
}

// --- links -----------------------------------------------------------------------

PrivacyLink::PrivacyLink() {
  frameScript(1, [this] {
    stop();
    arm(PointerType::Down, [this](PointerEvent&) { PrivacyFun(); });
  });
}

void PrivacyLink::PrivacyFun() {
  // The adverts are reached through the root of the tree, so a link in a tree whose root is no
  // AdvertsHost does nothing.
  if (AdvertsHost* game = AdvertsHost::of(this)) game->adverts().openPrivacyPage();
}

ExitButton::ExitButton() {
  frameScript(1, [this] {
    stop();
    // Where quitting ends nothing (the page) there is no Quit button.
    rt::AppNotices* app = stage()->services().app;
    // Hidden only when the service says that quitting is impossible; having no service at all
    // leaves the clip visible.
    visible = !app || app->canQuit();
    at("okBtn")->arm(PointerType::Click, [this](PointerEvent&) { okBtnFun(); });
  });
}

void ExitButton::okBtnFun() {
  if (stage()->services().app) stage()->services().app->quit();
}
