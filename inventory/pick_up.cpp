// Items entering the inventory bar: the pick-up animation, further pieces
// of multi-piece items and their count texts, and the slot layout.
#include <algorithm>

#include "inventory/inventory_bar.h"
#include "shell/ads.h"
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

rt::Clip* Ads::icon(int id) {
  rt::Clip* content = find("pannals/content");
  rt::Clip* c = content ? content->find("md" + std::to_string(id)) : nullptr;
  return c ? c : stage()->standIn();
}

void Ads::funloop() {
  rt::Clip* content = find("pannals/content");
  if (!content) return;
  for (size_t k = 0; k < array.size(); ++k) {
    rt::Clip* slot = content->find("nn" + std::to_string(k));
    if (!slot) continue;
    rt::Clip* c = icon(array[k]);
    c->x = slot->x;
    c->y = slot->y;
  }
  if (auto* bar = dynamic_cast<InventoryBar*>(find("pannals"))) bar->showHeldPage(array.size());
}

void Ads::subtakeInv(int id) {
  if (id < 1 || id > total) return;
  DisabledFunc();
  playSound("object");
  array.erase(std::remove(array.begin(), array.end(), id), array.end());
  array.insert(array.begin(), id);
  prev();
  icon(id)->y = 74.2;
  rt::Clip* called = at("called");
  called->gotoAndStop(id);
  called->alpha = 1;
  called->visible = true;
  called->x = kCalledX, called->y = kCalledY;
  called->scaleX = called->scaleY = 0;
  stage()->tween(at("pannals/content"), 0.2, {.y = 0});
  stage()->tween(called, 0.4, {.scaleX = 0.4, .scaleY = 0.4}, rt::Ease::SineIn, [this] {
    parkCalled(at("called"));
    funloop();
    if (array.empty()) return EnabledFunc();
    rt::Clip* fresh = icon(array[0]);
    fresh->scaleX = fresh->scaleY = 0.8;
    stage()->tween(fresh, 0.5, {.scaleX = 1, .scaleY = 1}, rt::Ease::BounceOut,
                   [this] { EnabledFunc(); });
  });
}

void Ads::subtakeInv1(int id) {
  DisabledFunc();
  std::string counter = items::counterOf(id);
  if (counter.empty()) {
    // Only the four multi-piece items count pieces; anything else must not
    // leave input blocked.
    EnabledFunc();
    return;
  }
  playSound("object");
  prev();
  rt::Clip* called = at("called");
  called->gotoAndStop(id);
  called->y = 200;
  parkCalled(called);
  MyVar::set(counter, MyVar::n(counter) + 1);
  same_obj_funs();
  funloop();
  EnabledFunc();
}

namespace {
void writeCount(Ads& root, int id) {
  rt::Clip* text = root.icon(id)->find("gtxt");
  if (!text) return;
  long n = static_cast<long>(MyVar::n(items::counterOf(id)));
  text->setText(std::to_string(n));
}

// The operations the game names for each multi-piece item.
struct PieceOps {
  int id;
  void (Ads::*countText)();
  void (Ads::*usedCountText)();
  void (Ads::*remove)();
};
const PieceOps kPieces[] = {
    {10, &Ads::icon_text, &Ads::icon_hitted_text, &Ads::black_used_fun},
    {14, &Ads::icon_text1, &Ads::icon_hitted_text1, &Ads::flower_used_fun},
    {19, &Ads::icon_text2, &Ads::icon_hitted_text2, &Ads::shield_used_fun},
    {24, &Ads::icon_text3, &Ads::icon_hitted_text3, &Ads::wheel_used_fun},
};
const PieceOps* piecesOf(int id) {
  for (auto& p : kPieces)
    if (p.id == id) return &p;
  return nullptr;
}
}  // namespace

void Ads::icon_text() { writeCount(*this, 10); }
void Ads::icon_text1() { writeCount(*this, 14); }
void Ads::icon_text2() { writeCount(*this, 19); }
void Ads::icon_text3() { writeCount(*this, 24); }
void Ads::icon_hitted_text() { writeCount(*this, 10); }
void Ads::icon_hitted_text1() { writeCount(*this, 14); }
void Ads::icon_hitted_text2() { writeCount(*this, 19); }
void Ads::icon_hitted_text3() { writeCount(*this, 24); }

void Ads::pickUpPiece(int id, const std::string& takenFlag, rt::Clip* piece) {
  const PieceOps* ops = piecesOf(id);
  if (!ops) return;
  std::string counter = items::counterOf(id);
  MyVar::on(takenFlag);
  piece->visible = false;
  piece->disarm();
  if (MyVar::n(counter) <= 0) {
    MyVar::set(counter, MyVar::n(counter) + 1);
    (this->*ops->countText)();
    subtakeInv(id);
  } else {
    (this->*ops->countText)();
    subtakeInv1(id);
  }
}

void Ads::usePiece(int id) {
  const PieceOps* ops = piecesOf(id);
  if (!ops) return;
  std::string counter = items::counterOf(id);
  MyVar::set(counter, MyVar::n(counter) - 1);
  icon(id)->gotoAndStop(1);
  prev();
  if (MyVar::n(counter) >= 1)
    (this->*ops->usedCountText)();
  else
    (this->*ops->remove)();
}

void Ads::same_obj_funs() {
  icon_text(), icon_text1(), icon_text2(), icon_text3();
  icon_hitted_text(), icon_hitted_text1(), icon_hitted_text2(), icon_hitted_text3();
}

void Ads::inventrys() {
  for (int id = 1; id <= total; ++id) {
    rt::Clip* c = icon(id);
    c->arm(rt::PointerType::Down, [this, c](rt::PointerEvent&) { pannalscontentclicks(c); });
  }
  // The panel's close button lives only while the panel is open; opening it
  // arms the button (pannalscontentclicks).
}

bool Ads::giveItem(int id, int pieces) {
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
