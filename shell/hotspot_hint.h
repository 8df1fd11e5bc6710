// The places hint: holding a finger (or the mouse button) still on empty
// ground for 0.6 s, or pressing H, briefly outlines what is live in the
// scene (the area, its close-up, the inspect panel), then fades. A tap or
// a pick-up gets corner brackets; a place where an item goes gets a dashed
// outline with a small item mark, whether or not an item is selected; a
// hotspot whose close-up opens on such a place gets brackets with the mark;
// a hotspot whose close-up holds nothing more to do gets faint brackets.
//
// The outlines are clips of the layer `hint` above the scene, one per
// thing, named after the thing's path with '.' for '/' (the outline of
// area/dor/m1 is hint/area.dor.m1), on frame "tap", "use", "done" or
// "inside". It only draws: no flag, no game state, no tap is touched. The
// settings popup has a switch for it (Ads::hintsShown).
#pragma once

#include <string>
#include <vector>

#include "runtime/clip.h"
#include "runtime/stage.h"

class Ads;

// One outline; `box` in stage units.
class HintOutline : public rt::Clip {
 public:
  enum Frame { kTap = 1, kUse = 2, kDone = 3, kInside = 4 };
  rt::Rect box;

 protected:
  void drawOwn(rt::Renderer& r, const rt::Affine& world, double alpha) const override;
};

class HotspotHint {
 public:
  static constexpr double kHoldMs = 600;
  static constexpr double kShowMs = 2000;
  // Stays put while the pointer moves less than this (stage units).
  static constexpr double kSlack = 12;

  // Listens to the stage's pointer for the root's life.
  void install(Ads* root);
  // The root's key notices come here first; H shows the hint.
  void key(const std::string& name);
  // Outlines what is live now; false when there is nothing to show here.
  bool show();
  bool showing() const { return !lit_.empty(); }
  // The outline's name for the clip at this path from the root.
  static std::string outlineName(const rt::Clip* target);

 private:
  struct Lit {
    rt::Clip* target;
    rt::LifeToken life;
    HintOutline* outline;
  };
  void cancelHold();
  void follow();
  void clear();
  bool emptyGround(rt::Clip* hit) const;
  bool onArea() const;

  Ads* root_ = nullptr;
  std::vector<Lit> lit_;
  rt::Stage::TimerId hold_ = 0, fadeTimer_ = 0;
  rt::Point downAt_;
  int shown_ = 0;  // counts shows, so a late fade of an older one stops
};
