// Selecting an item in the bar, the inspect panel, and the operations by
// which close-ups use items up.
#include <algorithm>

#include "inventory/inventory.h"
#include "state/my_var.h"
#include "world/items.h"

namespace {
// Where a used-up icon is put, well outside the visible bar.
constexpr double kParkX = 1500, kParkY = 1000;
// The closed inspect panel rests off-stage to the right.
constexpr double kPanelAwayX = 1000;
}  // namespace

bool Inventory::isSelected(int id) { return icon(id)->currentFrame() == 2; }

void Inventory::pannalscontentclicks(rt::Clip* tapped) {
  // The id follows the two-letter prefix of the clip's name: "md12" gives 12.
  int id = std::atoi(tapped->name().c_str() + 2);
  if (id < 1 || id > total) return;
  ans = id;
  anothermov = tapped;
  dummymovieclip = root_.find("called");
  // Must come before the icon goes to frame 2, since prev puts every icon back on frame 1.
  prev();
  tapped->gotoAndStop(2);
  auto it = std::find(array.begin(), array.end(), id);
  if (it != array.end())
    if (rt::Clip* slot = root_.find("pannals/content/nn" + std::to_string(it - array.begin())))
      slot->gotoAndStop(2);
  same_obj_funs();
  showItemName(id);
  int frame = items::panelFrame(id);
  rt::Clip* panel = root_.at("panel");
  // Opens the panel only when it is closed (frame 1) or already shows this item. While another
  // item's panel is open, the tap just selects, so that the item can be used on that view.
  if (frame && (panel->currentFrame() == 1 || panel->currentFrame() == frame)) {
    panel->x = 0, panel->y = 0;
    panel->gotoAndStop(frame);
    if (rt::Clip* close = panel->find("btn"))
      close->arm(rt::PointerType::Down, [this](rt::PointerEvent&) { btncloserfuns(); });
  }
  showPanelLine();
}

void Inventory::prev() {
  rt::Clip* content = root_.find("pannals/content");
  if (!content) return;
  if (rt::Clip* name = root_.find("pannals/itemname")) name->visible = false;
  for (int id = 1; id <= total; ++id)
    if (rt::Clip* icon = content->find("md" + std::to_string(id))) icon->gotoAndStop(1);
  for (size_t k = 0; k < array.size(); ++k)
    if (rt::Clip* slot = content->find("nn" + std::to_string(k))) slot->gotoAndStop(1);
  showPanelLine();
}

void Inventory::showPanelLine() {
  rt::Clip* panel = root_.find("panel");
  rt::Clip* line = panel ? panel->find("usehint") : nullptr;
  if (!line) return;
  bool other = false;
  // An item whose panel frame is the one shown does not count as another, so selecting the
  // inspected item itself keeps the line visible.
  for (int id : array)
    other = other || (items::panelFrame(id) != panel->currentFrame() && isSelected(id));
  line->visible = !other;
}

// The name shows beside the icon's slot, level with it, and goes after a
// moment or at the next deselect (prev).
void Inventory::showItemName(int id) {
  rt::Clip* label = root_.find("pannals/itemname");
  rt::Clip* content = root_.find("pannals/content");
  const Item* item = items::byId(id);
  if (!label || !content || !item || item->label.empty()) return;
  rt::Clip* icon = this->icon(id);
  label->setText(item->label);
  // The icon's y is inside `content`, so the scroll offset is added: an icon at 500 with content
  // at -390 and a label 20 high gives 500 - 390 - 10 = 100.
  label->y = icon->y + content->y - label->artBox().h / 2;
  label->inputEnabled = false;
  label->visible = true;
  // Without this, the timer of an earlier tap would hide the new name too soon: after taps at 0
  // and 1500 ms, it would go at 2000 instead of 3500.
  stage().cancel(nameTimer_);
  nameTimer_ = stage().after(
      kItemNameMs,
      [this] {
        if (rt::Clip* l = root_.find("pannals/itemname")) l->visible = false;
      },
      label->life());
}

void Inventory::btncloserfuns() {
  prev();
  rt::Clip* panel = root_.at("panel");
  panel->x = kPanelAwayX, panel->y = 0;
  panel->gotoAndStop(1);
  std::string back = MyVar::s("pframe");
  if (!back.empty()) root_.gotoAndStop(back);
}

void Inventory::coomonremo() {
  // Deselecting leaves anothermov set, so this is the icon last tapped; once its clip is
  // discarded, nothing is consumed.
  rt::Clip* mov = anothermov.get();
  if (!mov) return;
  int id = std::atoi(mov->name().c_str() + 2);
  mov->gotoAndStop(1);
  prev();
  array.erase(std::remove(array.begin(), array.end(), id), array.end());
  prev();
  mov->x = kParkX, mov->y = kParkY;
  funloop();
}

void Inventory::removeItem(int id) {
  // Runs before the erase because prev resets only as many slot markers as there are items held:
  // with three held it reaches nn0 to nn2, after the erase only nn0 and nn1.
  prev();
  rt::Clip* c = icon(id);
  // funloop places only icons still in the array, so a removed one has to be moved away here or it
  // would stay over its old slot.
  c->x = kParkX, c->y = kParkY;
  array.erase(std::remove(array.begin(), array.end(), id), array.end());
  funloop();
}
