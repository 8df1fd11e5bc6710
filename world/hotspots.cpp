/*
 * Gives hotspots, far views and clue clips their frame scripts and registers their classes. The
 * table-driven clips look up their world map entry by class name in created(), and their scripts
 * then read the game flags to choose a frame or hide taken parts, or set a clue flag. Without an
 * entry those scripts just stop the clip.
 */
#include "world/hotspots.h"

#include "state/my_var.h"

// The class is known only once the layout has named the clip, so the table
// entry is looked up when the clip is placed, before its frame-1 script.
StateHotspot::StateHotspot() {
  frameScript(1, [this] {
    stop();
    if (info_ && !info_->changeFlag.empty() && MyVar::b(info_->changeFlag)) gotoAndStop(3);
  });
  frameScript(2, [this] { stop(); });
  frameScript(3, [this] {
    stop();
    if (!info_) return;
    for (auto& h : info_->hides)
      if (MyVar::b(h.flag))
        if (rt::Clip* part = find(h.part)) part->visible = false;
  });
}

void StateHotspot::created() { info_ = world::hotspotByClass(className()); }

ClueHotspot::ClueHotspot() {
  frameScript(2, [this] {
    stop();
    if (info_ && !info_->clueFlag.empty()) MyVar::on(info_->clueFlag);
  });
}

void ClueHotspot::created() { info_ = world::hotspotByClass(className()); }

FarView::FarView() {
  frameScript(1, [this] { showLook(1); });
}

// One frame per look; the table is known once the layout has named the clip.
void FarView::created() {
  info_ = world::hotspotByFarClass(className());
  if (!info_) return;
  // Frame 1 has its script from the constructor, so a view with three looks adds frames 2 and 3
  // here.
  for (int f = 2; f <= static_cast<int>(info_->farViews.size()); ++f)
    frameScript(f, [this, f] { showLook(f); });
}

void FarView::showLook(int frame) {
  stop();
  if (!info_) return;
  int look = world::farLook(*info_);
  if (look < 0) return;
  // Looks count from 0 and frames from 1: look 2 found from frame 1 jumps to frame 3, whose own
  // script calls showLook(3) and goes on to the parts.
  if (look + 1 != frame) return gotoAndStop(look + 1);
  for (auto& h : info_->farViews[look].hides)
    if (rt::Clip* part = find(h.part)) part->visible = !MyVar::b(h.flag);
  for (auto& s : info_->farViews[look].shows)
    if (rt::Clip* part = find(s.part)) part->visible = MyVar::b(s.flag);
}

ClueClip::ClueClip(const char* flag) {
  // Only the pointer is kept, so the flag name must outlive the clip, as a string literal does.
  frameScript(1, [this, flag] {
    stop();
    MyVar::on(flag);
  });
}

namespace world {

void registerHotspots(rt::Registry& r) {
  for (auto& area : areas())
    for (auto& h : area.hotspots) {
      if (h.hotspotClass.empty()) continue;  // the world map's check names it
      if (h.kind == HotspotInfo::State) {
        std::vector<std::string> parts;
        for (auto& p : h.hides) parts.push_back(p.part);
        r.add<StateHotspot>(h.hotspotClass, {{3, "", parts}});
      } else if (h.kind == HotspotInfo::Clue) {
        r.add<ClueHotspot>(h.hotspotClass);
      }
    }
  // A second pass over all kinds, since far views do not depend on kind or hotspotClass: a plain
  // hotspot can have them too.
  for (auto& area : areas())
    for (auto& h : area.hotspots) {
      if (h.farClass.empty()) continue;
      std::vector<rt::Needs> needs;
      for (size_t i = 0; i < h.farViews.size(); ++i) {
        std::vector<std::string> parts;
        for (auto& p : h.farViews[i].hides) parts.push_back(p.part);
        for (auto& p : h.farViews[i].shows) parts.push_back(p.part);
        needs.push_back({static_cast<int>(i) + 1, "", parts});
      }
      r.add<FarView>(h.farClass, needs);
    }
  r.add("Symbol57_492", [] { return std::unique_ptr<rt::Clip>(new ClueClip("plate_seen2")); });
  r.add("Symbol75_568", [] { return std::unique_ptr<rt::Clip>(new ClueClip("stone_seen")); });
}

}  // namespace world
