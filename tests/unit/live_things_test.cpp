// The list of what is live on the screen: kinds, places, what covers what,
// and which hotspots hold nothing more to do.
#include "shell/live_things.h"

#include <gtest/gtest.h>

#include "closeups/close_up.h"
#include "tests/unit/game_fixture.h"
#include "world/area_clip.h"
#include "world/world_map.h"

namespace {

struct LiveFixture : GameFixture {
  LiveFixture() {
    startNewGame();
    wait(100);
  }
  const live::Thing* thing(const std::string& path) {
    rt::Clip* c = root().find(path);
    EXPECT_NE(c, nullptr) << path;
    list = live::things(root());
    for (auto& t : list)
      if (t.clip == c) return &t;
    return nullptr;
  }
  std::vector<live::Thing> list;
};

}  // namespace

TEST(LiveThings, AnAreaListsItsHotspotsPickUpsBarAndButtonsWithTheirKinds) {
  LiveFixture g;
  ASSERT_TRUE(g.root().inventory().giveItem(6, 1));
  struct Case {
    const char* path;
    live::Kind kind;
    live::Place place;
  } cases[] = {
      {"area/dor/m1", live::Kind::Tap, live::Place::Scene},
      {"area/dor/sk", live::Kind::PickUp, live::Place::Scene},
      {"pannals/content/md6", live::Kind::Tap, live::Place::Bar},
      {"Right_btn", live::Kind::Tap, live::Place::Button},
  };
  for (auto& c : cases) {
    const live::Thing* t = g.thing(c.path);
    ASSERT_NE(t, nullptr) << c.path;
    EXPECT_EQ(t->kind, c.kind) << c.path;
    EXPECT_EQ(t->place, c.place) << c.path;
    EXPECT_FALSE(t->done) << c.path;
    EXPECT_EQ(g.stage().hitTest(t->tapAt), t->clip) << c.path << ": the tap point misses";
  }
  // Hidden on the first area, so not live.
  EXPECT_EQ(g.thing("Left_btn"), nullptr);
}

TEST(LiveThings, ACloseUpsTargetsAreUseTargetsAndTheAreaBelowIsGone) {
  LiveFixture g;
  g.tap("area/dor/m3");  // the palm: the knot goes on its trunk
  g.wait(100);
  const live::Thing* w1 = g.thing("area/dor/m3/cu/w1");
  ASSERT_NE(w1, nullptr);
  EXPECT_EQ(w1->kind, live::Kind::UseTarget);
  EXPECT_EQ(w1->place, live::Place::Scene);
  const live::Thing* back = g.thing("area/Down_btn");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->place, live::Place::Button);
  EXPECT_EQ(g.thing("area/dor/m1"), nullptr) << "under the close-up";
  EXPECT_EQ(g.thing("Right_btn"), nullptr) << "hidden while zoomed";
}

TEST(LiveThings, TheOpenInspectPanelCoversTheAreaAndListsItsTargets) {
  LiveFixture g;
  ASSERT_TRUE(g.root().inventory().giveItem(6, 1));
  g.tap("pannals/content/md6");  // the bottle opens its view
  ASSERT_EQ(g.root().find("panel")->currentFrame(), 2);
  int targets = 0;
  for (auto& t : live::things(g.root())) {
    EXPECT_FALSE(t.clip->path().find("/dor/") != std::string::npos) << t.clip->path();
    if (t.kind == live::Kind::UseTarget && t.clip->path().find("panel/cu/") == 0) ++targets;
  }
  EXPECT_GT(targets, 0);
  const live::Thing* close = g.thing("panel/btn");
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->place, live::Place::Button);
}

TEST(LiveThings, NothingIsLiveWhileInputIsBlocked) {
  LiveFixture g;
  g.root().DisabledFunc();
  EXPECT_TRUE(live::things(g.root()).empty());
  g.root().EnabledFunc();
  EXPECT_FALSE(live::things(g.root()).empty());
}

// The mound of earth in the ruins stays live until its clue's lock is
// solved, but once the shovel went in its close-up only shows the clue.
TEST(LiveThings, AHotspotIsDoneOnceItsCloseUpHoldsNothingMore) {
  LiveFixture g;
  g.root().gotoAndStop("f2");
  g.wait(100);
  const live::Thing* mound = g.thing("area/dor/m4");
  ASSERT_NE(mound, nullptr);
  EXPECT_FALSE(mound->done);
  MyVar::on("shovel_hitted1");
  MyVar::on("angle_seen");
  mound = g.thing("area/dor/m4");
  ASSERT_NE(mound, nullptr) << "still live: its lock is not solved";
  EXPECT_TRUE(mound->done);
  // A hotspot holding two close-ups is done only when both are.
  g.root().gotoAndStop("main");
  g.wait(100);
  for (auto f : {"bottle_hitted1", "bottle_taken2"}) MyVar::on(f);
  EXPECT_FALSE(live::hotspotFinished(g.root().find("area/dor/m6")));
}

// No hotspot is done at the start, and every flag a close-up's blocks can
// set is a game flag, so each hotspot can be done in the end.
TEST(LiveThings, EveryHotspotStartsUndoneAndFinishesOnGameFlags) {
  LiveFixture g;
  for (auto& area : world::areas()) {
    g.root().gotoAndStop(area.frame);
    g.wait(50);
    auto* scene = dynamic_cast<AreaClip*>(g.root().find("area/dor"));
    ASSERT_NE(scene, nullptr) << area.label;
    for (auto& h : area.hotspots) {
      rt::Clip* spot = scene->find(h.name);
      ASSERT_NE(spot, nullptr) << area.label << " " << h.name;
      EXPECT_FALSE(live::hotspotFinished(spot)) << area.label << " " << h.name;
    }
  }
  int closeUps = 0;
  for (auto& cls : g.registry.classes()) {
    auto probe = g.registry.make(cls);
    auto* cu = dynamic_cast<CloseUp*>(probe.get());
    if (!cu) continue;
    ++closeUps;
    for (auto& f : cu->finishFlags()) EXPECT_TRUE(MyVar::known(f)) << cls << ": " << f;
  }
  EXPECT_GT(closeUps, 30);
}
