/*
 * Scrolls the slot column by tweening the y of `content` between 0 and kLowest. An arrow's step
 * first deselects and blocks the game's input; the tween's end unblocks it and arms the arrows
 * that the new position allows. showHeldPage moves the same clip but leaves input alone.
 */
#include "inventory/inventory_bar.h"

#include <cmath>

#include "inventory/inventory.h"
#include "runtime/stage.h"

InventoryBar::InventoryBar() {
  frameScript(1, [this] {
    stop();
    armArrows();
  });
}

void InventoryBar::armArrows() {
  double y = at("content")->y;
  if (y > kLowest)
    at("Up_Arr")->arm(rt::PointerType::Down, [this](rt::PointerEvent&) { scrollUp(); });
  if (y <= 0)
    at("Down_Arr")->arm(rt::PointerType::Click, [this](rt::PointerEvent&) { scrollDown(); });
}

namespace {
void scrollBy(InventoryBar& bar, double dy) {
  InventoryHost* game = InventoryHost::of(&bar);
  rt::Clip* content = bar.at("content");
  if (game) game->inventory().prev(), game->DisabledFunc();
  bar.stage()->tween(content, 0.5, {.y = content->y + dy}, rt::Ease::QuadOut, [&bar] {
    if (InventoryHost* g = InventoryHost::of(&bar)) g->EnabledFunc();
    bar.armArrows();
  });
}
}  // namespace

void InventoryBar::scrollUp() {
  if (at("content")->y > kLowest) scrollBy(*this, -kStep);
}

void InventoryBar::scrollDown() {
  if (at("content")->y < 0) scrollBy(*this, kStep);
}

void InventoryBar::showHeldPage(size_t held) {
  rt::Clip* content = at("content");
  if (stage()->tweening(content)) return;
  long inView = std::lround(-content->y / kStep);
  // Pages count from 0: with 5 items held, last is 4 / 4 = 1, so a bar at -780 (page 2) goes back
  // to -390.
  long last = held == 0 ? 0 : static_cast<long>(held - 1) / kSlotsPerPage;
  if (inView <= last) return;
  stage()->tween(content, 0.5, {.y = -last * kStep}, rt::Ease::QuadOut, [this] { armArrows(); });
}
