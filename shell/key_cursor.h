// The cursor of keyboard and controller play. The arrow keys (or a
// controller's pad and stick) move it from one live thing to the next in
// the direction pressed, over the same list the places hint outlines
// (shell/live_things.h); Enter, Space or the controller's A taps where it
// is, Backspace or B taps the back plaque. Pressed and held, A (or Enter)
// is a finger down: the arrows then drag it in small steps until it is let
// go. The cursor shows, as a white outline around its thing, only after a
// key was used, and hides at the next move of a real pointer.
//
// It only sends pointer events, through the host's own route when it has
// set one (a window offers them to the stand-in overlays first), so a tap
// by keys is a tap as a finger makes it: the same hit-testing, the same
// handlers, the same saved game.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/clip.h"
#include "runtime/geometry.h"
#include "runtime/render.h"
#include "runtime/stage.h"
#include "shell/live_things.h"

class Ads;

class KeyCursor {
 public:
  enum class Dir { Up, Down, Left, Right };
  // While held, each arrow moves the finger this far (stage units).
  static constexpr double kDragStep = 12;
  static const rt::Glow kLook;

  using Route = std::function<void(rt::PointerType, rt::Point)>;

  // Listens to the stage's pointer for the root's life.
  void install(Ads* root);
  // Where the cursor's pointer events go; by default straight to the stage.
  void route(Route r) { route_ = std::move(r); }
  // The host's overlays above the game (the stand-ins' ads and prompts):
  // while `buttons` lists any, the cursor walks those instead, the first
  // one dismissing the overlay, and `focus` outlines the one it is on.
  struct Overlay {
    std::function<std::vector<rt::Rect>()> buttons;
    std::function<void(std::optional<rt::Rect>)> focus;
  };
  void overlay(Overlay o) { overlay_ = std::move(o); }

  // A key notice: true when the name is one of the cursor's ("up", "down",
  // "left", "right", "enter", "space", "backspace", and "pad a", "pad b",
  // "pad up", ... for a controller's buttons).
  bool key(const std::string& name);
  void move(Dir d);
  // The finger goes down where the cursor is; release() lifts it.
  void press();
  void release();
  // Taps the back plaque of the close-up or the inspect panel, if live.
  void back();

  // Settles on a live thing: the current one while it is live, else the
  // one nearest to where the cursor was.
  void refresh();
  // Where an arrow `d` takes the cursor from `from` among `things`
  // (nullptr: nothing lies that way).
  static const live::Thing* step(const std::vector<live::Thing>& things, const live::Thing& from,
                                 Dir d);

  bool shown() const { return shown_; }
  bool held() const { return held_; }
  // The thing the cursor is on (nullptr when none), and where it taps.
  rt::Clip* at() const;
  rt::Point point() const { return point_; }

 private:
  void send(rt::PointerType type, rt::Point p);
  void show();
  void hide();
  void focus(rt::Clip* c, rt::Point p);
  void unfocus();
  void unlight();
  void recheckSoon();
  std::vector<rt::Rect> overlayButtons() const;
  // With an overlay up: settles on one of its buttons and outlines it.
  bool onOverlay();
  void tapAt(rt::Point p);
  void recheck(double ms, int serial, int retry);

  Ads* root_ = nullptr;
  Route route_;
  Overlay overlay_;
  std::optional<rt::Rect> overlayAt_;  // the overlay button it is on
  bool shown_ = false, held_ = false, sending_ = false;
  bool lit_ = false;  // its glow is on the thing
  rt::Clip* clip_ = nullptr;
  rt::LifeToken life_;
  std::optional<rt::Glow> before_;
  rt::Point point_{480, 320};
  int serial_ = 0;  // counts actions, so an older action's re-checks stop
};
