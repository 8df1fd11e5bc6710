// Items entering the inventory bar: the pick-up animation, further pieces
// of multi-piece items and their count texts, and the slot layout.
#include <algorithm>

#include "inventory/inventory.h"
#include "inventory/inventory_bar.h"
#include "state/my_var.h"
#include "world/items.h"

namespace {
// Where the enlarged item shows during a pick-up, and its parking place:
// far enough left that none of its 600-unit picture lies on the stage, where
// it would cover the Left arrow.
constexpr double kCalledX = 40, kCalledY = 90, kCalledAway = -1000;
// The idle enlarged item, parked after a pick-up and after a counted piece:
// one place and one look for both.
void parkCalled(rt::Clip* called) {
  called->x = kCalledAway;
  called->visible = false;
  called->scaleX = called->scaleY = 1;
}
}  // namespace

rt::Clip* Inventory::icon(int id) {
  rt::Clip* content = root_.find("pannals/content");
  rt::Clip* c = content ? content->find("md" + std::to_string(id)) : nullptr;
  return c ? c : stage().standIn();
}

void Inventory::setUpBar() {
  placeIcons();
  same_obj_funs();
  inventrys();
}

void Inventory::placeIcons() {
  rt::Clip* content = root_.find("pannals/content");
  if (!content) return;
  for (size_t k = 0; k < array.size(); ++k) {
    rt::Clip* slot = content->find("nn" + std::to_string(k));
    if (!slot) continue;
    rt::Clip* c = icon(array[k]);
    c->x = slot->x;
    c->y = slot->y;
  }
}

void Inventory::funloop() {
  placeIcons();
  if (auto* bar = dynamic_cast<InventoryBar*>(root_.find("pannals")))
    bar->showHeldPage(array.size());
}

void Inventory::subtakeInv(int id) {
  if (id < 1 || id > total) return;
  host_.DisabledFunc();
  host_.playSound("object");
  array.erase(std::remove(array.begin(), array.end(), id), array.end());
  array.insert(array.begin(), id);
  prev();
  icon(id)->y = 74.2;
  rt::Clip* called = root_.at("called");
  called->gotoAndStop(id);
  called->alpha = 1;
  called->visible = true;
  called->x = kCalledX, called->y = kCalledY;
  called->scaleX = called->scaleY = 0;
  stage().tween(root_.at("pannals/content"), 0.2, {.y = 0});
  stage().tween(called, 0.4, {.scaleX = 0.4, .scaleY = 0.4}, rt::Ease::SineIn, [this] {
    parkCalled(root_.at("called"));
    funloop();
    if (array.empty()) return host_.EnabledFunc();
    rt::Clip* fresh = icon(array[0]);
    fresh->scaleX = fresh->scaleY = 0.8;
    stage().tween(fresh, 0.5, {.scaleX = 1, .scaleY = 1}, rt::Ease::BounceOut,
                  [this] { host_.EnabledFunc(); });
  });
}

void Inventory::subtakeInv1(int id) {
  host_.DisabledFunc();
  std::string counter = items::counterOf(id);
  if (counter.empty()) {
    // Only the four multi-piece items count pieces; anything else must not
    // leave input blocked.
    host_.EnabledFunc();
    return;
  }
  host_.playSound("object");
  prev();
  rt::Clip* called = root_.at("called");
  called->gotoAndStop(id);
  called->y = 200;
  parkCalled(called);
  MyVar::set(counter, MyVar::n(counter) + 1);
  same_obj_funs();
  funloop();
  host_.EnabledFunc();
}

void Inventory::writeCount(int id) {
  rt::Clip* text = icon(id)->find("gtxt");
  if (!text) return;
  long n = static_cast<long>(MyVar::n(items::counterOf(id)));
  text->setText(std::to_string(n));
}

void Inventory::same_obj_funs() {
  for (int id = 1; id <= total; ++id)
    if (items::isMultiPiece(id)) writeCount(id);
}

void Inventory::pickUpPiece(int id, const std::string& takenFlag, rt::Clip* piece) {
  if (!items::isMultiPiece(id)) return;
  std::string counter = items::counterOf(id);
  MyVar::on(takenFlag);
  piece->visible = false;
  piece->disarm();
  if (MyVar::n(counter) <= 0) {
    MyVar::set(counter, MyVar::n(counter) + 1);
    writeCount(id);
    subtakeInv(id);
  } else {
    writeCount(id);
    subtakeInv1(id);
  }
}

void Inventory::usePiece(int id) {
  if (!items::isMultiPiece(id)) return;
  std::string counter = items::counterOf(id);
  MyVar::set(counter, MyVar::n(counter) - 1);
  icon(id)->gotoAndStop(1);
  prev();
  if (MyVar::n(counter) >= 1)
    writeCount(id);
  else
    removeItem(id);
}

void Inventory::inventrys() {
  for (int id = 1; id <= total; ++id) {
    rt::Clip* c = icon(id);
    c->arm(rt::PointerType::Down, [this, c](rt::PointerEvent&) { pannalscontentclicks(c); });
  }
  // The panel's close button lives only while the panel is open; opening it
  // arms the button (pannalscontentclicks).
}

bool Inventory::giveItem(int id, int pieces) {
  const Item* item = items::byId(id);
  if (!item) return false;
  std::string counter = items::counterOf(id);
  if (counter.empty()) {
    if (std::find(array.begin(), array.end(), id) != array.end()) return false;
    MyVar::on(item->taken[0]);
  } else {
    int given = 0;
    for (auto flag : item->taken)
      if (given < pieces && !MyVar::b(flag)) MyVar::on(flag), ++given;
    if (given < pieces) return false;
    bool held = MyVar::n(counter) > 0;
    MyVar::set(counter, MyVar::n(counter) + pieces);
    if (held) {
      same_obj_funs();
      return true;
    }
  }
  array.insert(array.begin(), id);
  prev();
  funloop();
  same_obj_funs();
  return true;
}
