/*
 * Fills the layouts and the class registry, then builds a running game on them. Callers run
 * loadContent first and go on only if it returns an empty string, since Game takes both objects as
 * const. The constructor starts the flags, makes the stage, runs the caller's hook and only then
 * starts "Ads", which root() relies on.
 */
#include "app/game.h"

#include "ads/register.h"
#include "closeups/register.h"
#include "effects/snow_effect.h"
#include "inventory/inventory_bar.h"
#include "shell/ads.h"
#include "shell/settings_popup.h"
#include "state/my_var.h"
#include "world/area_clip.h"
#include "world/hotspots.h"

std::string loadContent(const std::vector<std::pair<std::string, std::string>>& layoutFiles,
                        rt::Layouts& layouts, rt::Registry& registry) {
  // Stops at the first text that fails to load, before any class has been registered.
  for (auto& [name, text] : layoutFiles)
    if (std::string error = layouts.loadText(text, name); !error.empty()) return error;
  Ads::registerClasses(registry);
  AreaClip::registerClasses(registry);
  world::registerHotspots(registry);
  closeups::registerClasses(registry);
  ads::registerClasses(registry);
  registry.add<InventoryBar>("Symbol407copy_381", {{1, "", {"content", "Up_Arr", "Down_Arr"}}});
  registry.add<effects::SnowEffect>("SnowEffect");
  registry.add<SettingsPopup>("Symbol199copy_294",
                              {{1, "", {"bg_snd", "e_snd", "hint_btn", "cls", "rateBtn"}}});
  // Runs after every registration, because it compares the layouts with the classes known by then.
  auto faults = registry.check(layouts);
  if (faults.empty()) return {};
  std::string all = "the layout does not fit the game:";
  for (auto& f : faults) all += "\n  " + f;
  return all;
}

Game::Game(const rt::Layouts& layouts, const rt::Registry& registry, const rt::ArtSource* art,
           rt::Services services, std::function<void(rt::Stage&)> beforeStart) {
  // A new process: the flags start from their initial values.
  MyVar::launch(services.store, services.log);
  stage_ = std::make_unique<rt::Stage>(layouts, registry, art, services);
  if (beforeStart) beforeStart(*stage_);
  stage_->start("Ads");
}

Game::~Game() = default;

// The cast is unchecked: it holds only while the stage is started with "Ads" and that name makes
// an Ads object.
Ads& Game::root() { return *static_cast<Ads*>(stage_->root()); }
