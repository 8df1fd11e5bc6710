// The places hint: what it lights, when, and that it changes nothing else.
#include <gtest/gtest.h>

#include "tests/unit/game_fixture.h"

namespace {

bool armedChain(rt::Clip* c) {
  for (; c; c = c->parent())
    if (c->handCursor) return true;
  return false;
}

// A point on the area's own ground: nothing there would take a tap.
rt::Point emptyGround(GameFixture& g) {
  for (double y = 600; y > 100; y -= 20)
    for (double x = 100; x < 800; x += 20) {
      rt::Clip* hit = g.stage().hitTest({x, y});
      if (hit && !armedChain(hit)) return {x, y};
    }
  ADD_FAILURE() << "no empty ground found";
  return {};
}

struct HintFixture : GameFixture {
  HintFixture() {
    startNewGame();
    wait(100);
  }
  // Outlined: the hint layer holds an outline for the clip.
  bool lit(const std::string& path) {
    rt::Clip* c = root().find(path);
    return c && root().find("hint/" + HotspotHint::outlineName(c)) != nullptr;
  }
  void hold(rt::Point p, double ms) {
    stage().pointerDown(p);
    wait(ms);
  }
};

}  // namespace

TEST(HotspotHint, HKeyLightsLiveHotspotsAndPickUpsThenFadesChangingNothing) {
  HintFixture g;
  rt::Value flags = MyVar::changed();
  auto items = g.root().inventory().array;
  g.fakes.app.raiseKey("H");
  EXPECT_TRUE(g.lit("area/dor/m1"));
  EXPECT_TRUE(g.lit("area/dor/sk"));     // a loose pick-up
  EXPECT_FALSE(g.lit("area/Down_btn"));  // furniture, not the scene
  EXPECT_FALSE(g.lit("Right_btn"));
  g.wait(HotspotHint::kShowMs + 100);
  EXPECT_FALSE(g.lit("area/dor/m1"));
  EXPECT_FALSE(g.lit("area/dor/sk"));
  EXPECT_EQ(MyVar::changed(), flags);
  EXPECT_EQ(g.root().inventory().array, items);
}

TEST(HotspotHint, AHoldOnEmptyGroundLightsThemAndTheReleaseTakesNoTap) {
  HintFixture g;
  rt::Point ground = emptyGround(g);
  rt::Value flags = MyVar::changed();
  g.hold(ground, 400);
  EXPECT_FALSE(g.lit("area/dor/m1")) << "lit before 0.6 s";
  g.wait(300);
  EXPECT_TRUE(g.lit("area/dor/m1"));
  g.stage().pointerUp(ground);
  EXPECT_EQ(g.root().currentLabel(), "main");
  EXPECT_EQ(MyVar::changed(), flags);
  // A hold that wanders off is a drag, not a hold.
  g.wait(2000);
  g.hold(ground, 200);
  g.stage().pointerMove({ground.x + 40, ground.y});
  g.wait(600);
  EXPECT_FALSE(g.lit("area/dor/m1"));
  g.stage().pointerUp({ground.x + 40, ground.y});
  // A hold on a hotspot is that hotspot's tap, not the hint.
  rt::Point spot = g.root().find("area/dor/m1")->bounds().centre();
  g.hold(spot, 700);
  EXPECT_FALSE(g.lit("area/dor/m2"));
  g.stage().pointerUp(spot);
}

TEST(HotspotHint, TheSettingsSwitchTurnsItOff) {
  HintFixture g;
  g.tap("mute_btn");
  g.wait(1000);
  g.tap("mute_bg/hint_btn");
  EXPECT_FALSE(g.root().hintsShown);
  EXPECT_EQ(g.root().find("mute_bg/hint_btn")->currentFrame(), 2);
  g.tap("mute_bg/cls");
  g.wait(1000);
  g.fakes.app.raiseKey("H");
  EXPECT_FALSE(g.lit("area/dor/m1"));
  g.hold(emptyGround(g), 700);
  EXPECT_FALSE(g.lit("area/dor/m1"));
}

TEST(HotspotHint, AnOutlineGoesWithItsThingAndTheLayerTakesNoTap) {
  HintFixture g;
  g.fakes.app.raiseKey("H");
  ASSERT_TRUE(g.lit("area/dor/sk"));
  rt::Clip* layer = g.root().find("hint");
  ASSERT_NE(layer, nullptr);
  EXPECT_FALSE(layer->inputEnabled);
  // Taken while outlined: the bucket leaves, and so does its outline.
  g.tap("area/dor/sk");
  g.wait(100);
  EXPECT_EQ(g.root().find("hint/area.dor.sk"), nullptr);
  EXPECT_TRUE(g.lit("area/dor/m1"));
  g.wait(HotspotHint::kShowMs);
  EXPECT_EQ(layer->numChildren(), 0);
}
