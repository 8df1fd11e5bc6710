// Selecting an item in the bar, the inspect panel, and the operations by
// which close-ups use items up.
#include <algorithm>

#include "shell/ads.h"
#include "state/my_var.h"
#include "world/items.h"

namespace {
// Where a used-up icon is put, well outside the visible bar.
constexpr double kParkX = 1500, kParkY = 1000;
// The closed inspect panel rests off-stage to the right.
constexpr double kPanelAwayX = 1000;
}  // namespace

bool Ads::isSelected(int id) { return icon(id)->currentFrame() == 2; }

void Ads::pannalscontentclicks(rt::Clip* tapped) {
  int id = std::atoi(tapped->name().c_str() + 2);
  if (id < 1 || id > total) return;
  ans = id;
  anothermov = tapped;
  dummymovieclip = find("called");
  prev();
  tapped->gotoAndStop(2);
  auto it = std::find(array.begin(), array.end(), id);
  if (it != array.end())
    if (rt::Clip* slot = find("pannals/content/nn" + std::to_string(it - array.begin())))
      slot->gotoAndStop(2);
  same_obj_funs();
  showItemName(id);
  int frame = items::panelFrame(id);
  rt::Clip* panel = at("panel");
  if (frame && (panel->currentFrame() == 1 || panel->currentFrame() == frame)) {
    panel->x = 0, panel->y = 0;
    panel->gotoAndStop(frame);
    if (rt::Clip* close = panel->find("btn"))
      close->arm(rt::PointerType::Down, [this](rt::PointerEvent&) { btncloserfuns(); });
  }
  showPanelLine();
}

void Ads::showPanelLine() {
  rt::Clip* panel = find("panel");
  rt::Clip* line = panel ? panel->find("usehint") : nullptr;
  if (!line) return;
  bool other = false;
  for (int id : array)
    other = other || (items::panelFrame(id) != panel->currentFrame() && isSelected(id));
  line->visible = !other;
}

// The name shows beside the icon's slot, level with it, and goes after a
// moment or at the next deselect (prev).
void Ads::showItemName(int id) {
  rt::Clip* label = find("pannals/itemname");
  rt::Clip* content = find("pannals/content");
  const Item* item = items::byId(id);
  if (!label || !content || !item || item->label.empty()) return;
  rt::Clip* icon = this->icon(id);
  label->setText(item->label);
  label->y = icon->y + content->y - label->artBox().h / 2;
  label->inputEnabled = false;
  label->visible = true;
  stage()->cancel(nameTimer_);
  nameTimer_ = stage()->after(
      kItemNameMs,
      [this] {
        if (rt::Clip* l = find("pannals/itemname")) l->visible = false;
      },
      label->life());
}

void Ads::btncloserfuns() {
  prev();
  rt::Clip* panel = at("panel");
  panel->x = kPanelAwayX, panel->y = 0;
  panel->gotoAndStop(1);
  std::string back = MyVar::s("pframe");
  if (!back.empty()) gotoAndStop(back);
}

void Ads::coomonremo() {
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

void Ads::removeItem(int id) {
  prev();
  rt::Clip* c = icon(id);
  c->x = kParkX, c->y = kParkY;
  array.erase(std::remove(array.begin(), array.end(), id), array.end());
  funloop();
}

void Ads::bottle_used_fun() { removeItem(6); }
void Ads::bottle_used_fun2() { removeItem(12); }
void Ads::needle_used_fun() { removeItem(31); }
void Ads::book_used_fun() { removeItem(37); }
void Ads::machine_used_fun() { removeItem(38); }
void Ads::black_used_fun() { removeItem(10); }
void Ads::flower_used_fun() { removeItem(14); }
void Ads::shield_used_fun() { removeItem(19); }
void Ads::wheel_used_fun() { removeItem(24); }

// One switch, no counting: the first EnabledFunc frees input after any
// number of DisabledFunc calls.
void Ads::DisabledFunc() { inputEnabled = false; }
void Ads::EnabledFunc() { inputEnabled = true; }
