#include "shell/live_things.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "closeups/close_up.h"
#include "runtime/stage.h"
#include "shell/ads.h"
#include "state/my_var.h"
#include "world/area_clip.h"
#include "world/world_map.h"

namespace live {

namespace {

bool armed(const rt::Clip* c) {
  return c->handCursor &&
         (c->hasHandler(rt::PointerType::Down) || c->hasHandler(rt::PointerType::Click));
}

bool shown(const rt::Clip* c) {
  for (const rt::Clip* k = c; k; k = k->parent())
    if (!k->visible || !k->inputEnabled || k->alpha <= 0.01) return false;
  return true;
}

bool within(const rt::Clip* c, const rt::Clip* ancestor) {
  for (; c; c = c->parent())
    if (c == ancestor) return true;
  return false;
}

// Where a finger would reach the clip: the centre of its part on the stage,
// else the first point of a grid over it (a ring's centre is empty).
std::optional<rt::Point> reachAt(rt::Clip* c, const rt::Rect& b) {
  rt::Stage* st = c->stage();
  if (within(st->hitTest(b.centre()), c)) return b.centre();
  constexpr int kGrid = 5;
  for (int j = 0; j < kGrid; ++j)
    for (int i = 0; i < kGrid; ++i) {
      rt::Point p{b.x + b.w * (i + 0.5) / kGrid, b.y + b.h * (j + 0.5) / kGrid};
      if (within(st->hitTest(p), c)) return p;
    }
  return std::nullopt;
}

// Armed clips under `c`, outermost first: an armed clip's parts are its own.
void collect(rt::Clip* c, std::vector<rt::Clip*>& out) {
  if (!c->visible || !c->inputEnabled) return;
  if (armed(c)) {
    out.push_back(c);
    return;
  }
  for (int i = 0; i < c->numChildren(); ++i) collect(c->childAt(i), out);
}

CloseUp* closeUpAbove(rt::Clip* c) {
  for (rt::Clip* k = c->parent(); k; k = k->parent())
    if (auto* cu = dynamic_cast<CloseUp*>(k)) return cu;
  return nullptr;
}

Kind kindIn(CloseUp& cu, rt::Clip* c) {
  switch (cu.roleOf(c)) {
    case CloseUp::Role::PickUp:
      return Kind::PickUp;
    case CloseUp::Role::UseTarget:
      return Kind::UseTarget;
    case CloseUp::Role::Tap:
      break;
  }
  return Kind::Tap;
}

// The close-up classes a class holds on any frame, nested ones included,
// each made once off the tree to read what its blocks record (as the
// registry reads their needs). `outer` is true for the hotspot's own
// close-ups, false for those nested in them.
void eachCloseUp(rt::Stage& st, const rt::ClassDef& def, int depth,
                 const std::function<void(CloseUp&, bool outer)>& fn) {
  if (depth > 4) return;
  for (const rt::ChildDecl& decl : def.children) {
    // A hotspot's frame 1 is its far view; its close-ups live after it.
    if (depth == 0 && decl.to < 2) continue;
    const rt::ClassDef* cdef = st.layouts().resolve(decl);
    if (!cdef) continue;
    std::unique_ptr<rt::Clip> probe = st.make(*cdef, decl.name);
    if (auto* cu = dynamic_cast<CloseUp*>(probe.get())) fn(*cu, depth == 0);
    eachCloseUp(st, *cdef, depth + 1, fn);
  }
}

const HotspotInfo* infoOf(rt::Clip* hotspot) {
  auto* area = hotspot ? dynamic_cast<AreaClip*>(hotspot->parent()) : nullptr;
  if (!area || !area->info() || !hotspot->def() || !hotspot->stage()) return nullptr;
  for (auto& h : area->info()->hotspots)
    if (h.name == hotspot->name()) return &h;
  return nullptr;
}

}  // namespace

bool hotspotFinished(rt::Clip* hotspot) {
  const HotspotInfo* h = infoOf(hotspot);
  if (!h || h->kind == HotspotInfo::Exit) return false;
  bool any = false, all = true;
  eachCloseUp(*hotspot->stage(), *hotspot->def(), 0, [&](CloseUp& cu, bool) {
    any = any || !cu.finishFlags().empty();
    for (auto& f : cu.finishFlags()) all = all && MyVar::b(f);
  });
  return any && all;
}

bool hotspotAwaitsItem(rt::Clip* hotspot) {
  if (!infoOf(hotspot)) return false;
  bool awaits = false;
  eachCloseUp(*hotspot->stage(), *hotspot->def(), 0, [&](CloseUp& cu, bool outer) {
    awaits = awaits || (outer && cu.opensOnUseTarget());
  });
  return awaits;
}

std::vector<Thing> things(Ads& root) {
  std::vector<Thing> out;
  if (!root.stage()) return out;
  std::vector<rt::Clip*> armedNow;
  collect(&root, armedNow);
  rt::Clip* bar = root.find("pannals");
  rt::Clip* area = root.find("area");
  rt::Clip* panel = root.find("panel");
  const rt::Rect stageRect{0, 0, rt::Stage::kWidth, rt::Stage::kHeight};
  for (rt::Clip* c : armedNow) {
    if (!shown(c)) continue;
    rt::Rect b = c->bounds().intersected(stageRect);
    if (b.empty()) continue;
    std::optional<rt::Point> at = reachAt(c, b);
    if (!at) continue;
    Thing t;
    t.clip = c;
    t.life = c->life();
    t.bounds = b;
    t.tapAt = *at;
    bool furniture = c->name() == "Down_btn" || (panel && c == panel->find("btn"));
    if (bar && within(c, bar))
      t.place = Place::Bar;
    else if (!furniture && ((area && within(c, area)) || (panel && within(c, panel))))
      t.place = Place::Scene;
    else
      t.place = Place::Button;
    if (t.place == Place::Scene) {
      if (auto* scene = dynamic_cast<AreaClip*>(c->parent()); scene && scene->info()) {
        for (auto& l : scene->info()->loose)
          if (l.name == c->name()) t.kind = Kind::PickUp;
        if (t.kind == Kind::Tap) {
          t.done = hotspotFinished(c);
          t.awaitsItem = !t.done && hotspotAwaitsItem(c);
        }
      } else if (CloseUp* cu = closeUpAbove(c)) {
        t.kind = kindIn(*cu, c);
      }
    }
    out.push_back(t);
  }
  return out;
}

}  // namespace live
