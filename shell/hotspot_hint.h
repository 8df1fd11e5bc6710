// The places hint: holding a finger (or the mouse button) still on empty
// ground for 0.6 s, or pressing H, briefly outlines every live hotspot and
// pick-up of the area screen in the accent colour, then fades. It only
// draws: no flag, no game state, no tap is touched. The settings popup has a
// switch for it (Ads::hintsShown).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "runtime/clip.h"
#include "runtime/stage.h"

class Ads;

class HotspotHint {
 public:
  static constexpr double kHoldMs = 600;
  static constexpr double kShowMs = 1500;
  // Stays put while the pointer moves less than this (stage units).
  static constexpr double kSlack = 12;

  // Listens to the stage's pointer for the root's life.
  void install(Ads* root);
  // The root's key notices come here first; H shows the hint.
  void key(const std::string& name);
  // Outlines what is live now; false when there is nothing to show here.
  bool show();
  bool showing() const { return !lit_.empty(); }

 private:
  struct Lit {
    rt::Clip* clip;
    rt::LifeToken life;
    std::optional<rt::Glow> before;
  };
  void cancelHold();
  void fade(int step);
  void clear();
  bool emptyGround(rt::Clip* hit) const;
  bool onArea() const;

  Ads* root_ = nullptr;
  std::vector<Lit> lit_;
  rt::Stage::TimerId hold_ = 0, fadeTimer_ = 0;
  rt::Point downAt_;
  int shown_ = 0;  // counts shows, so a late fade step of an older one stops
};
