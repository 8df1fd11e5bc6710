// Every target of every close-up can be tapped: on each waiting frame of
// each close-up that exists (hotspot zooms, their nested close-ups and the
// inspect-panel views), a tap at a live child's centre and at most points of
// its area reaches that child, not the back button, the bar, the arrows,
// the clock, the round buttons or a picture lying over it.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "closeups/close_up.h"
#include "tests/unit/game_fixture.h"
#include "world/items.h"
#include "world/world_map.h"

namespace {

bool within(rt::Clip* c, rt::Clip* ancestor) {
  for (; c; c = c->parent())
    if (c == ancestor) return true;
  return false;
}

bool shown(rt::Clip* c) {
  for (; c; c = c->parent())
    if (!c->visible || !c->inputEnabled) return false;
  return true;
}

bool armed(rt::Clip* c) {
  return c->handCursor &&
         (c->hasHandler(rt::PointerType::Down) || c->hasHandler(rt::PointerType::Click));
}

struct Reach : GameFixture {
  std::vector<std::string> faults;
  std::set<std::string> walked;  // class/frame pairs checked

  // The live children under `c`; a nested close-up is walked on its own.
  void liveChildren(rt::Clip* c, std::vector<rt::Clip*>& out) {
    for (int i = 0; i < c->numChildren(); ++i) {
      rt::Clip* k = c->childAt(i);
      if (!shown(k) || dynamic_cast<CloseUp*>(k)) continue;
      if (armed(k)) out.push_back(k);
      liveChildren(k, out);
    }
  }

  // A 7 x 7 grid over the child's bounds; only points on the child's own
  // drawing count, and more than half of them must reach it.
  void checkChild(rt::Clip* cu, rt::Clip* k) {
    std::string where = cu->className() + " frame " + std::to_string(cu->currentFrame()) +
                        " child '" + k->name() + "'";
    rt::Rect b = k->bounds().intersected({0, 0, rt::Stage::kWidth, rt::Stage::kHeight});
    if (b.empty()) {
      faults.push_back(where + ": lies off the screen");
      return;
    }
    rt::Clip* atCentre = stage().hitTest(b.centre());
    if (!within(atCentre, k))
      faults.push_back(where + ": a tap at its centre reaches " +
                       (atCentre ? "'" + atCentre->path() + "'" : std::string("nothing")));
    int own = 0, reached = 0;
    for (int i = 0; i < 7; ++i)
      for (int j = 0; j < 7; ++j) {
        rt::Point p{b.x + b.w * (i + 0.5) / 7, b.y + b.h * (j + 0.5) / 7};
        if (!k->covers(p)) continue;
        ++own;
        if (within(stage().hitTest(p), k)) ++reached;
      }
    if (own > 0 && reached * 2 <= own)
      faults.push_back(where + ": only " + std::to_string(reached) + " of " + std::to_string(own) +
                       " points of its area are reached by a tap");
  }

  // Each frame the close-up can wait on: frames that block input play an
  // animation and are skipped. Nested close-ups are walked in turn.
  void walk(rt::Clip* cu) {
    for (int f = 1; f <= cu->totalFrames(); ++f) {
      if (!cu->alive()) return;
      // Input blocked from an animation's first frame to its last, as in
      // play; a frame that plays on is not one a player taps on.
      cu->gotoAndStop(f);
      bool playsOn = cu->isPlaying();
      cu->stop();
      if (playsOn || !root().inputEnabled) continue;
      walked.insert(cu->className() + "/" + std::to_string(cu->currentFrame()));
      std::vector<rt::Clip*> live;
      liveChildren(cu, live);
      for (rt::Clip* k : live) checkChild(cu, k);
      for (rt::Clip* k : nestedCloseUps(cu)) walk(k);
    }
    root().EnabledFunc();
  }

  std::vector<rt::Clip*> nestedCloseUps(rt::Clip* c) {
    std::vector<rt::Clip*> out;
    std::function<void(rt::Clip*)> visit = [&](rt::Clip* p) {
      for (int i = 0; i < p->numChildren(); ++i) {
        rt::Clip* k = p->childAt(i);
        if (dynamic_cast<CloseUp*>(k))
          out.push_back(k);
        else
          visit(k);
      }
    };
    visit(c);
    return out;
  }

  // Zooms into every hotspot of every area and walks what the zoom holds.
  void walkHotspots() {
    // Hotspots live only after a step elsewhere are made live before their
    // area is entered, as the area arms its hotspots on entry.
    for (auto& a : world::areas())
      for (auto& h : a.hotspots)
        if (!h.liveOnlyWith.empty()) MyVar::on(h.liveOnlyWith);
    int area = 0;
    for (auto& a : world::areas()) {
      for (; area < a.frame - 4; ++area) tap("Right_btn");
      for (auto& h : a.hotspots) {
        for (bool second : {false, true}) {
          if (second && h.secondViewFlag.empty()) continue;
          if (!h.secondViewFlag.empty()) MyVar::set(h.secondViewFlag, second);
          std::string path = std::string("area/dor/") + h.name;
          tap(path);
          wait(40);
          rt::Clip* spot = root().find(path);
          ASSERT_NE(spot, nullptr) << path;
          for (int i = 0; i < spot->numChildren(); ++i)
            if (dynamic_cast<CloseUp*>(spot->childAt(i))) walk(spot->childAt(i));
          // A close-up that hides the back button on its last frame (the
          // stand's inner zoom) offers its own way out there.
          if (h.kind != HotspotInfo::Exit && !root().find("area/Down_btn")->visible) {
            rt::Clip* out = root().find(path + "/cu/dd");
            ASSERT_NE(out, nullptr) << a.label << " " << h.name << ": no way back";
            tap(path + "/cu/dd");
          }
          tap("area/Down_btn");
          wait(40);
          // The exit walked to its end opens the gate.
          if (h.kind != HotspotInfo::Exit) {
            ASSERT_EQ(root().find(path)->currentFrame(), 1) << a.label << " " << h.name;
          }
        }
      }
    }
  }

  // Each item with an inspect view, opened from the bar.
  void walkInspectViews() {
    for (int id = 1; id <= root().inventory().total; ++id) {
      if (!items::panelFrame(id)) continue;
      root().subtakeInv(id);
      wait(1000);
      root().inventory().pannalscontentclicks(root().icon(id));
      wait(100);
      rt::Clip* cu = root().find("panel/cu");
      ASSERT_NE(cu, nullptr) << "item " << id;
      if (dynamic_cast<CloseUp*>(cu)) walk(cu);
      tap("panel/btn");
      wait(100);
    }
  }
};

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (auto& l : lines) s += "\n  " + l;
  return s;
}

}  // namespace

TEST(Reach, EveryTargetOfEveryCloseUpFrameIsReachedByATap) {
  Reach r;
  r.startNewGame();
  r.walkInspectViews();
  r.walkHotspots();
  EXPECT_TRUE(r.faults.empty()) << joined(r.faults);
  // The walk did reach the built close-ups' waiting frames.
  for (const char* f : {"Symbol4_196/1", "Symbol14_133/1", "Symbol61_530/1", "Symbol9_119/1",
                        "Symbol83_584/1", "Symbol116_291/1"})
    EXPECT_TRUE(r.walked.count(f)) << f;
}

TEST(Reach, ATargetMovedUnderTheBackButtonIsReported) {
  Reach r;
  r.startNewGame();
  r.tap("area/dor/m1");
  r.wait(40);
  r.tap("area/dor/m1/cu/w2");  // the lid off: the six buttons wait
  rt::Clip* cu = r.root().find("area/dor/m1/cu");
  ASSERT_NE(cu, nullptr);
  rt::Clip* button = cu->find("m3");
  ASSERT_NE(button, nullptr);
  r.checkChild(cu, button);
  EXPECT_TRUE(r.faults.empty()) << joined(r.faults);
  rt::Point back = r.root().find("area/Down_btn")->bounds().centre();
  rt::Point now = button->bounds().centre();
  button->x += back.x - now.x;
  button->y += back.y - now.y;
  r.checkChild(cu, button);
  ASSERT_EQ(r.faults.size(), 2u) << joined(r.faults);
  EXPECT_EQ(r.faults[0],
            "Symbol4_196 frame 2 child 'm3': a tap at its centre reaches 'area/Down_btn'");
  EXPECT_NE(r.faults[1].find("points of its area are reached"), std::string::npos) << r.faults[1];
}
