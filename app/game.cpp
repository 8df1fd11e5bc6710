#include "app/game.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "closeups/register.h"
#include "effects/snow_effect.h"
#include "inventory/inventory_bar.h"
#include "shell/ads.h"
#include "shell/settings_popup.h"
#include "state/my_var.h"
#include "world/area_clip.h"
#include "world/hotspots.h"

namespace {
bool isDir(const std::string& p) {
  struct stat st {};
  return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
}  // namespace

std::string findAssets(const std::string& argv0) {
  if (const char* env = std::getenv("TARNWYK_ASSETS"); env && isDir(env)) return env;
  char exe[PATH_MAX] = {};
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  std::string self = n > 0 ? std::string(exe, n) : argv0;
  std::string dir = self.substr(0, self.find_last_of('/') + 1);
  for (const std::string& c : {dir + "assets", dir + "../assets", dir + "../share/tarnwyk/assets"})
    if (isDir(c + "/layout")) return c;
#ifdef TARNWYK_SOURCE_ASSETS
  if (isDir(std::string(TARNWYK_SOURCE_ASSETS) + "/layout")) return TARNWYK_SOURCE_ASSETS;
#endif
  return "assets";
}

void loadContent(const std::string& assets, rt::Layouts& layouts, rt::Registry& registry) {
  layouts.loadDirectory(assets + "/layout");
  Ads::registerClasses(registry);
  AreaClip::registerClasses(registry);
  world::registerHotspots(registry);
  closeups::registerClasses(registry);
  registry.add<InventoryBar>("Symbol407copy_381", {{1, "", {"content", "Up_Arr", "Down_Arr"}}});
  registry.add<effects::SnowEffect>("SnowEffect");
  registry.add<SettingsPopup>("Symbol199copy_294",
                              {{1, "", {"bg_snd", "e_snd", "hint_btn", "cls", "rateBtn"}}});
  auto faults = registry.check(layouts);
  if (faults.empty()) return;
  std::string all = "the layout does not fit the game:";
  for (auto& f : faults) all += "\n  " + f;
  throw rt::LayoutError(all);
}

Game::Game(const rt::Layouts& layouts, const rt::Registry& registry, const rt::ArtSource* art,
           rt::Services services) {
  // A new process: the flags start from their initial values.
  MyVar::launch(services.store, services.log);
  stage_ = std::make_unique<rt::Stage>(layouts, registry, art, services);
  stage_->start("Ads");
}

Game::~Game() = default;

Ads& Game::root() { return *static_cast<Ads*>(stage_->root()); }
