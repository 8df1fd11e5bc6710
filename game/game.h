// One running game process: the layout, the behaviour registry, the game
// flags and the stage with the root object on it. The window and the
// headless driver each make one and feed it time and input; the driver's
// `restart` throws one away and makes the next on the same data.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/layout.h"
#include "runtime/registry.h"
#include "runtime/stage.h"

class Ads;
struct AreaInfo;

// Every fault of the content: the layout against the classes' records
// (children, frames, flags, items, pick-up pictures) and the world map
// against the flags, the items and the registered classes.
std::vector<std::string> checkContent(const rt::Layouts& layouts, const rt::Registry& registry,
                                      const std::vector<AreaInfo>& worldMap);

// Loads the layout documents (file name, text) and checks them against the
// behaviour classes. Returns "" or the fault (every check fault listed).
std::string loadContent(const std::vector<std::pair<std::string, std::string>>& layoutFiles,
                        rt::Layouts& layouts, rt::Registry& registry);
// The same from the assets folder's layout/ files.
std::string loadContentFrom(const std::string& assets, rt::Layouts& layouts,
                            rt::Registry& registry);

class Game {
 public:
  // `services.store` must stay valid for the game's life. `beforeStart`
  // runs once the stage exists, before the root object is made (the device's
  // stand-in services attach to the new process there).
  Game(const rt::Layouts& layouts, const rt::Registry& registry, const rt::ArtSource* art,
       rt::Services services, std::function<void(rt::Stage&)> beforeStart = {});
  ~Game();
  rt::Stage& stage() { return *stage_; }
  Ads& root();

 private:
  std::unique_ptr<rt::Stage> stage_;
};
