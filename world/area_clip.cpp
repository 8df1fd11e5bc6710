/*
 * Runs one area scene, whose hotspots zoom into close-ups and whose loose pick-ups go to the game
 * root. created() finds the scene's table entry and sizes spots_, then the frame-1 script notes
 * where each hotspot sits among the children and arms the taps. A tap runs zoomIn(), which opens
 * the close-up after a delay; endFun() undoes this and arms the live hotspots again. TopCount
 * holds the open hotspot's number, 0 for none, so a scene made while it is set comes up zoomed in.
 */
#include "world/area_clip.h"

#include "runtime/stage.h"
#include "state/my_var.h"
#include "world/host.h"
#include "world/items.h"

AreaClip::AreaClip() {
  frameScript(1, [this] {
    stop();
    // MoveFuns1() must come before clipFuns1(), which may bring an open hotspot to the front and
    // so change the child indexes to be recorded.
    MoveFuns1();
    clipFuns1();
    if (!info_) return;
    hideTakenLoose();
    for (auto& loose : info_->loose) {
      rt::Clip* c = at(loose.name);
      c->tabEnabled = false;
      if (MyVar::b(loose.flag)) continue;
      // The handler outlives this loop; the pointer stays good because the entry lives in the
      // static list behind world::areas().
      const LooseInfo* l = &loose;
      c->arm(rt::PointerType::Down, [this, l](rt::PointerEvent&) {
        if (items::isMultiPiece(l->item))
          pt_fun_2(*l);
        else
          takeLoose(*l);
      });
    }
  });
}

void AreaClip::hideTakenLoose() {
  if (!info_) return;
  for (auto& loose : info_->loose)
    if (MyVar::b(loose.flag)) {
      rt::Clip* c = at(loose.name);
      c->visible = false;
      c->disarm();
    }
}

void AreaClip::created() {
  info_ = world::areaByClass(className());
  if (info_) spots_.assign(info_->hotspots.size(), {});
}

void AreaClip::registerClasses(rt::Registry& r) {
  for (auto& area : world::areas()) {
    std::vector<std::string> needs;
    for (auto& h : area.hotspots) needs.push_back(h.name);
    for (auto& l : area.loose) needs.push_back(l.name);
    r.add<AreaClip>(area.areaClass, {{1, "", needs}});
  }
}

rt::Clip* AreaClip::hotspot(int n) {
  // n counts from 1 and is not range-checked, so callers must keep to 1..spots_.size().
  return info_ ? at(info_->hotspots[n - 1].name) : stage()->standIn();
}

void AreaClip::MoveFuns1() {
  for (size_t i = 0; i < spots_.size(); ++i) {
    rt::Clip* h = hotspot(static_cast<int>(i) + 1);
    spots_[i] = {false, static_cast<int>(i) + 1, childIndex(h)};
    h->tabEnabled = false;
  }
}

void AreaClip::clipFuns1() {
  if (!info_) return;
  long top = MyVar::i("TopCount");
  // A TopCount outside 1..spots_.size() counts as nothing open: with five hotspots, 0 and 6 both
  // go on to the arming below.
  if (top >= 1 && top <= static_cast<long>(spots_.size())) {
    rt::Clip* r = root();
    r->at("Left_btn")->visible = false;
    r->at("Right_btn")->visible = false;
    if (parent()) parent()->at("Down_btn")->visible = true;
    MyVar::set("HitClip", true);
    rt::Clip* h = hotspot(static_cast<int>(top));
    h->gotoAndStop(2);
    bringToFront(h);
    return;
  }
  for (int n = 1; n <= static_cast<int>(spots_.size()); ++n) {
    rt::Clip* h = hotspot(n);
    if (!world::isLive(info_->hotspots[n - 1])) {
      // A handler armed earlier stays, but zoomIn() ignores its taps.
      h->handCursor = false;
      continue;
    }
    h->arm(rt::PointerType::Click, [this, n](rt::PointerEvent&) { zoomIn(n); });
  }
}

void AreaClip::zoomIn(int n) {
  if (!info_ || world::isDone(info_->hotspots[n - 1])) return;
  rt::Clip* h = hotspot(n);
  h->off(rt::PointerType::Click);
  h->handCursor = false;
  h->tabEnabled = false;
  bringToFront(h);
  MyVar::set("HitClip", true);
  // Marked now so that setFun(), run after the delay, can turn it into TopCount.
  spots_[n - 1].select = true;
  stage()->after(
      10,
      [this, n] {
        tween_fun();
        setFun();
        const std::string& second = info_->hotspots[n - 1].secondViewFlag;
        hotspot(n)->gotoAndStop(!second.empty() && MyVar::b(second) ? 3 : 2);
      },
      life());
}

void AreaClip::tween_fun() {
  rt::Clip* r = root();
  r->at("Left_btn")->visible = false;
  r->at("Right_btn")->visible = false;
  if (parent()) parent()->at("Down_btn")->visible = true;
}

void AreaClip::setFun() {
  for (auto& s : spots_)
    if (s.select) MyVar::set("TopCount", s.num);
}

void AreaClip::endFun() {
  if (parent()) parent()->at("Down_btn")->visible = false;
  rt::Clip* r = root();
  // Nothing lies to the left of the first area: its arrow stays hidden.
  r->at("Left_btn")->visible = !world::areas().empty() && info_ != &world::areas().front();
  r->at("Right_btn")->visible = true;
  for (size_t i = 0; i < spots_.size(); ++i) {
    rt::Clip* h = hotspot(static_cast<int>(i) + 1);
    spots_[i].select = false;
    // Undoes bringToFront() with the index MoveFuns1() noted.
    setChildIndex(h, spots_[i].ind);
    h->gotoAndStop(1);
  }
  // TopCount must be 0 before clipFuns1() runs, or that would open the close-up again and return
  // without arming anything.
  MyVar::set("TopCount", 0);
  MyVar::set("HitClip", false);
  clipFuns1();
}

void AreaClip::takeLoose(const LooseInfo& loose) {
  MyVar::on(loose.flag);
  rt::Clip* c = at(loose.name);
  c->visible = false;
  c->disarm();
  if (world::PickUpHost* game = world::PickUpHost::of(this)) game->subtakeInv(loose.item);
}

void AreaClip::pt_fun_2(const LooseInfo& loose) {
  // Unlike takeLoose(), this leaves the flag and the clip to the host, which is given both.
  if (world::PickUpHost* game = world::PickUpHost::of(this))
    game->pickUpPiece(10, loose.flag, at(loose.name));
}
