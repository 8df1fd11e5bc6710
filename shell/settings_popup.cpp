/*
 * Shows the game's sound and hint switches and flips them directly in Ads, so the popup holds no
 * copy of its own. The script of frame 1 arms the buttons and sets each toggle's picture from the
 * game's fields. Ads slides the popup in and sets mutStart; closing clears that flag and slides it
 * out again.
 */
#include "shell/settings_popup.h"

#include "shell/ads.h"

using rt::PointerEvent;
using rt::PointerType;

SettingsPopup::SettingsPopup() {
  frameScript(1, [this] {
    stop();
    at("bg_snd")->arm(PointerType::Click, [this](PointerEvent&) { bg_fun(); });
    at("e_snd")->arm(PointerType::Click, [this](PointerEvent&) { e_fun(); });
    at("cls")->arm(PointerType::Click, [this](PointerEvent&) { cls_fun(); });
    at("hint_btn")->arm(PointerType::Click, [this](PointerEvent&) { hint_fun(); });
    Ads* game = Ads::of(this);
    at("bg_snd")->gotoAndStop(game && game->bg_mut ? 2 : 1);
    at("e_snd")->gotoAndStop(game && game->ef_mut ? 2 : 1);
    // The test is turned round because hintsShown is true when on, while the two mute fields are
    // true when off.
    at("hint_btn")->gotoAndStop(game && !game->hintsShown ? 2 : 1);
    if (game) game->adverts().armRateButton(at("rateBtn"));
  });
}

void SettingsPopup::bg_fun() {
  Ads* game = Ads::of(this);
  if (!game) return;
  if (!game->bg_mut) {
    game->bg_mut = true;
    // stopAll silences effects still sounding too, not the music alone.
    if (stage()->services().sound) stage()->services().sound->stopAll();
    at("bg_snd")->gotoAndStop(2);
  } else {
    game->bg_mut = false;
    // BgonFun starts the music and also puts this button back on frame 1.
    game->BgonFun();
  }
}

void SettingsPopup::e_fun() {
  Ads* game = Ads::of(this);
  if (!game) return;
  // playSound looks at this field as a sound starts, so one already playing runs on.
  game->ef_mut = !game->ef_mut;
  at("e_snd")->gotoAndStop(game->ef_mut ? 2 : 1);
}

void SettingsPopup::cls_fun() {
  Ads* game = Ads::of(this);
  // mutStart is cleared before the slide begins, so a second tap during its 0.8 seconds does
  // nothing.
  if (!game || !game->mutStart) return;
  at("cls")->gotoAndStop(2);
  game->mutStart = game->gametimePause = false;
  game->DisabledFunc();
  stage()->tween(this, 0.8, {.x = 0, .y = kClosedY}, rt::Ease::QuadOut, [this] {
    at("cls")->gotoAndStop(1);
    // Ends the DisabledFunc state entered above, once the popup is out of the way.
    if (Ads* g = Ads::of(this)) g->mutTween();
  });
}

// The places hint on or off; frame 2 shows it off.
void SettingsPopup::hint_fun() {
  Ads* game = Ads::of(this);
  if (!game) return;
  game->hintsShown = !game->hintsShown;
  at("hint_btn")->gotoAndStop(game->hintsShown ? 1 : 2);
}
