// The inventory: the items held in bar order, the selection, and what is
// done with them (pick up, count pieces, select and inspect, use up). The
// root object holds one and hands the close-ups and the world its
// operations; the inventory sees of the game only the root's clip, whose
// children it works on (the bar `pannals`, the enlarged item `called`, the
// inspect panel `panel`), and the small host interface below.
#pragma once

#include <string>
#include <vector>

#include "runtime/clip.h"
#include "runtime/clip_ref.h"
#include "runtime/stage.h"

class Inventory;

// What the inventory asks of the game it sits in. The root object
// implements it.
class InventoryHost {
 public:
  virtual Inventory& inventory() = 0;
  virtual void playSound(const std::string& name) = 0;
  // Block and unblock all pointer input of the game.
  virtual void DisabledFunc() = 0;
  virtual void EnabledFunc() = 0;

  // The host of the tree a clip hangs in, or nullptr.
  static InventoryHost* of(rt::Clip* any) {
    return any ? dynamic_cast<InventoryHost*>(any->root()) : nullptr;
  }

 protected:
  ~InventoryHost() = default;
};

class Inventory {
 public:
  static constexpr int kTotalItems = 38;
  // How long the selected item's name shows beside the bar.
  static constexpr double kItemNameMs = 2000;

  // `root` is the clip the bar, the enlarged item and the panel hang in.
  Inventory(rt::Clip& root, InventoryHost& host) : root_(root), host_(host) {}
  Inventory(const Inventory&) = delete;
  Inventory& operator=(const Inventory&) = delete;

  // What the saved game and the driver read (the root's field table names
  // them): the held item ids in bar order, the number of items, the item
  // last selected (id and icon; the icon reads as gone once its clip is)
  // and the enlarged item as that selection left it.
  std::vector<int> array;
  int total = kTotalItems;
  long ans = 0;
  rt::ClipRef anothermov;
  rt::ClipRef dummymovieclip;

  // The bar of a game starting or continued: icons in their slots, the
  // piece counts written, every icon armed for selection.
  void setUpBar();

  // The icon of item `id` in the bar (a stand-in when the bar is not shown).
  rt::Clip* icon(int id);
  // Is item `id` the selected one (its icon on frame 2)?
  bool isSelected(int id);
  rt::Clip* selectedIcon() { return anothermov.get(); }

  // --- items entering the bar (pick_up.cpp) -----------------------------------
  // Item `id` enters the front of the bar with the pick-up animation.
  void subtakeInv(int id);
  // A further piece of a multi-piece item counted at once.
  void subtakeInv1(int id);
  // One piece of a multi-piece item (10, 14, 19, 24) picked up from `piece`:
  // the first piece held brings the icon in, a further one only counts.
  void pickUpPiece(int id, const std::string& takenFlag, rt::Clip* piece);
  // One held piece used up: the count goes down, at 0 the icon leaves.
  void usePiece(int id);
  // Test and driver set-up: item `id` enters the bar at once as its pick-up
  // would leave it, with `pieces` pieces of a multi-piece item.
  bool giveItem(int id, int pieces);
  // Every held icon to its slot, and the page in view one that holds items.
  void funloop();

  // --- selection, inspect panel, use (selection.cpp) --------------------------
  // A tap on an icon: it is selected, its name shows, its panel opens.
  void pannalscontentclicks(rt::Clip* icon);
  // The inspect panel's close button.
  void btncloserfuns();
  // Every icon and slot marker unselected.
  void prev();
  // Consumes the selected item.
  void coomonremo();
  // Each removes its one fixed item from the bar, selected or not.
  void bottle_used_fun() { removeItem(6); }
  void bottle_used_fun2() { removeItem(12); }
  void needle_used_fun() { removeItem(31); }
  void book_used_fun() { removeItem(37); }
  void machine_used_fun() { removeItem(38); }
  void black_used_fun() { removeItem(10); }
  void flower_used_fun() { removeItem(14); }
  void shield_used_fun() { removeItem(19); }
  void wheel_used_fun() { removeItem(24); }

 private:
  rt::Stage& stage() { return *root_.stage(); }
  void placeIcons();
  void writeCount(int id);
  void same_obj_funs();  // every piece count written
  void inventrys();      // every icon armed for selection
  void removeItem(int id);
  void showItemName(int id);
  // The open inspect panel says that items are used on its view, while no
  // item but the one inspected is selected.
  void showPanelLine();

  rt::Clip& root_;
  InventoryHost& host_;
  rt::Stage::TimerId nameTimer_ = 0;
};
