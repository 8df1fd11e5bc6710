/*
 * Prepares the game's content and starts one run of it. loadContent fills the layouts and the
 * registry and reports misfits as text; a Game then builds its stage from those same two objects
 * and starts it at "Ads". The flags are launched before the stage exists, so everything started on
 * it finds them at their initial values.
 */
#include "game/game.h"

#include "ads/register.h"
#include "closeups/register.h"
#include "effects/snow_effect.h"
#include "inventory/inventory_bar.h"
#include "shell/ads.h"
#include "shell/settings_popup.h"
#include "state/my_var.h"
#include "world/area_clip.h"
#include "world/hotspots.h"
#include "world/items.h"
#include "world/world_map.h"

// The game's names, for the registry's check of what the classes record.
const rt::Registry::Names& gameNames() {
  // Built on the first call and kept for the whole program, so the address checkContent passes on
  // stays valid. The last function maps an id to a name: 7 gives "items/item_7".
  static const rt::Registry::Names names{[](const std::string& flag) { return MyVar::known(flag); },
                                         [](int id) { return items::byId(id) != nullptr; },
                                         [](int id) { return "items/item_" + std::to_string(id); }};
  return names;
}

std::vector<std::string> checkContent(const rt::Layouts& layouts, const rt::Registry& registry,
                                      const std::vector<AreaInfo>& worldMap) {
  std::vector<std::string> faults = registry.check(layouts, &gameNames());
  for (auto& f : world::check(worldMap, [&](const std::string& cls) { return registry.has(cls); }))
    faults.push_back(f);
  return faults;
}

std::string loadContent(const std::vector<std::pair<std::string, std::string>>& layoutFiles,
                        rt::Layouts& layouts, rt::Registry& registry) {
  // Stops at the first layout that fails, before any class is registered; earlier layouts stay
  // loaded.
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
  // Must follow every registration above, since the world map's check asks the registry for class
  // names. All faults are gathered into one message.
  auto faults = checkContent(layouts, registry, world::areas());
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
  // The hook gets the stage built but not yet started.
  if (beforeStart) beforeStart(*stage_);
  stage_->start("Ads");
}

Game::~Game() = default;

// The cast is unchecked: it relies on the constructor having started the stage with "Ads".
Ads& Game::root() { return *static_cast<Ads*>(stage_->root()); }
