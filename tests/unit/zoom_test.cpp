// Every hotspot of every area, as the world map lists them, zooms into its
// close-up and back out, and the furniture around it follows: the arrows
// hide, the back button shows, TopCount and HitClip tell which one is open.
#include <gtest/gtest.h>

#include <algorithm>

#include "shell/live_things.h"
#include "tests/unit/game_fixture.h"
#include "world/world_map.h"

namespace {

bool liveNow(Ads& root, rt::Clip* c) {
  auto all = live::things(root);
  return std::any_of(all.begin(), all.end(), [c](const live::Thing& t) { return t.clip == c; });
}

bool shown(rt::Clip* c) {
  for (; c; c = c->parent())
    if (!c->visible) return false;
  return true;
}

}  // namespace

TEST(Zoom, EveryHotspotOfEveryAreaZoomsInAndBackOut) {
  GameFixture g;
  g.startNewGame();
  int zoomed = 0;
  for (const AreaInfo& area : world::areas()) {
    ASSERT_EQ(g.root().currentLabel(), area.label);
    for (size_t k = 0; k < area.hotspots.size(); ++k) {
      const HotspotInfo& h = area.hotspots[k];
      const std::string path = "area/dor/" + h.name;
      SCOPED_TRACE(area.label + " " + h.name);
      rt::Clip* spot = g.root().find(path);
      ASSERT_NE(spot, nullptr);
      // A spot that waits for an earlier step is not live on a new game.
      if (!world::isLive(h)) {
        EXPECT_FALSE(liveNow(g.root(), spot));
        continue;
      }
      ASSERT_TRUE(liveNow(g.root(), spot));
      g.tap(path);
      g.wait(40);
      EXPECT_EQ(spot->currentFrame(), 2);
      EXPECT_EQ(MyVar::get("TopCount"), static_cast<int>(k + 1));
      EXPECT_EQ(MyVar::get("HitClip"), true);
      EXPECT_FALSE(shown(g.root().find("Left_btn")));
      EXPECT_FALSE(shown(g.root().find("Right_btn")));
      EXPECT_TRUE(shown(g.root().find("area/Down_btn")));
      EXPECT_NE(g.root().find(path + "/cu"), nullptr) << "no close-up";
      g.tap("area/Down_btn");
      EXPECT_EQ(spot->currentFrame(), 1);
      EXPECT_EQ(MyVar::get("TopCount"), 0);
      EXPECT_EQ(MyVar::get("HitClip"), false);
      EXPECT_FALSE(shown(g.root().find("area/Down_btn")));
      // Nothing lies to the left of the first area.
      EXPECT_EQ(shown(g.root().find("Left_btn")), &area != &world::areas().front());
      EXPECT_TRUE(shown(g.root().find("Right_btn")));
      ++zoomed;
    }
    g.tap("Right_btn");
    g.wait(600);
  }
  // One spot of the 33 waits for the fruits at the fruit spot.
  EXPECT_EQ(zoomed, 32);
}
