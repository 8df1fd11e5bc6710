#include "shell/snow_screens.h"

#include "effects/snow_effect.h"

namespace {

// Each entry holds for its duration, then the next fades in over it. The
// menu starts on the picture it already shows; the end screen goes straight
// into dusk, where the snow shows best.
const char* const kMenuList =
    "<backgrounds>"
    "<bg url=\"shell/menu_bg.svg\" duration=\"14\" wind=\"0.4\" gravity=\"0.4\"/>"
    "<bg url=\"shell/menu_dusk.svg\" duration=\"14\" wind=\"1.2\" gravity=\"0.5\"/>"
    "<bg url=\"shell/menu_night.svg\" duration=\"14\" wind=\"-0.6\" gravity=\"0.7\"/>"
    "</backgrounds>";

const char* const kEndList =
    "<backgrounds>"
    "<bg url=\"shell/end_dusk.svg\" duration=\"12\" wind=\"0.8\" gravity=\"0.5\"/>"
    "<bg url=\"shell/end_night.svg\" duration=\"12\" wind=\"0.2\" gravity=\"0.6\"/>"
    "<bg url=\"shell/end_bg.svg\" duration=\"12\" wind=\"-0.3\" gravity=\"0.4\"/>"
    "</backgrounds>";

void place(rt::Clip* clip, const char* list) {
  auto* snow = dynamic_cast<effects::SnowEffect*>(clip);
  if (!snow || snow->built()) return;
  snow->setComponentInspectorSetting(true);
  snow->flakeSamples = {"effects/flake"};
  snow->numOfFlakes = 1000;
  snow->setComponentInspectorSetting(false);
  snow->load(list);
}

}  // namespace

void placeMenuSnow(rt::Clip* snow) { place(snow, kMenuList); }
void placeEndSnow(rt::Clip* snow) { place(snow, kEndList); }
