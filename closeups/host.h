// What a close-up may ask of the game: the bar's operations (select test,
// consume, pick up, place pieces), the input block and the item removals.
// The root object implements it; close-ups never see more of the root.
#pragma once

#include <string>

#include "runtime/clip.h"
#include "world/host.h"

class CloseUpHost : public world::PickUpHost {
 public:
  // Is item `id` the selected one (its icon on frame 2)?
  virtual bool isSelected(int id) = 0;
  // The icon of item `id` in the bar.
  virtual rt::Clip* icon(int id) = 0;
  // The icon last selected while it lives (nullptr once it is gone).
  virtual rt::Clip* selectedIcon() = 0;
  // Consumes the selected item.
  virtual void coomonremo() = 0;
  // A further piece counted at once, and the count texts of the pieces.
  virtual void subtakeInv1(int id) = 0;
  // One held piece used up: the count goes down, at 0 the icon leaves.
  virtual void usePiece(int id) = 0;
  // Every icon and slot marker unselected.
  virtual void prev() = 0;
  // Block and unblock all pointer input of the game.
  virtual void DisabledFunc() = 0;
  virtual void EnabledFunc() = 0;
  // Each removes its one fixed item from the bar, selected or not.
  virtual void bottle_used_fun() = 0;
  virtual void bottle_used_fun2() = 0;
  virtual void needle_used_fun() = 0;
  virtual void book_used_fun() = 0;
  virtual void machine_used_fun() = 0;
  virtual void black_used_fun() = 0;
  virtual void flower_used_fun() = 0;
  virtual void shield_used_fun() = 0;
  virtual void wheel_used_fun() = 0;

  // The host of the tree a clip hangs in, or nullptr.
  static CloseUpHost* of(rt::Clip* any) {
    return any ? dynamic_cast<CloseUpHost*>(any->root()) : nullptr;
  }

 protected:
  ~CloseUpHost() = default;
};
