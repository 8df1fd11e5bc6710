// A whole game on fakes: the real layout and behaviour, box-shaped art and
// recording services, for tests that need to reach inside the game.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "game/game.h"
#include "runtime/fakes.h"
#include "shell/ads.h"
#include "state/my_var.h"

// The committed layout documents, as the backend would hand them over.
inline std::vector<std::pair<std::string, std::string>> layoutFiles() {
  std::vector<std::pair<std::string, std::string>> files;
  for (auto& e :
       std::filesystem::directory_iterator(std::string(TARNWYK_SOURCE_ASSETS) + "/layout")) {
    if (e.path().extension() != ".json") continue;
    std::ifstream in(e.path());
    std::stringstream ss;
    ss << in.rdbuf();
    files.emplace_back(e.path().filename().string(), ss.str());
  }
  std::sort(files.begin(), files.end());
  return files;
}

struct GameFixture {
  rt::Layouts layouts;
  rt::Registry registry;
  rt::BoxArt art;
  rt::FakeServices fakes;
  std::unique_ptr<Game> game;

  GameFixture() {
    std::string error = loadContent(layoutFiles(), layouts, registry);
    if (!error.empty()) ADD_FAILURE() << error;
    fakes.pictures.assets["effects/flake"] = {10, 10};
    boot();
  }
  void boot() {
    game.reset();
    fakes.sound = rt::FakeSound([this] { return game ? game->stage().now() : 0.0; });
    game = std::make_unique<Game>(layouts, registry, &art, fakes.services());
  }
  Ads& root() { return game->root(); }
  rt::Stage& stage() { return game->stage(); }
  void wait(double ms) { stage().advance(ms); }
  void tap(const std::string& path) {
    rt::Clip* c = root().find(path);
    ASSERT_NE(c, nullptr) << path;
    rt::Point p = c->bounds().centre();
    stage().pointerDown(p);
    stage().pointerUp(p);
  }
  // From launch to the first area of a new game.
  void startNewGame() {
    wait(8000);
    tap("play_btn");
    wait(800);
    tap("next_btn");
  }
};
