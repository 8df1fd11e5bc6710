// The exit close-up's once-per-game reveal, which scenarios cannot see.
#include <gtest/gtest.h>

#include "tests/unit/game_fixture.h"

namespace {
// Walks five areas to the right, opens the exit close-up and samples the radius of the iris on kk
// while it grows, then leaves and opens it again to see that no second reveal runs.
rt::Clip* openExit(GameFixture& g) {
  for (int i = 0; i < 5; ++i) g.tap("Right_btn");
  g.tap("area/dor/m7");
  g.wait(40);
  return g.root().find("area/dor/m7/cu");
}
}  // namespace

TEST(FinalExit, TheIrisRevealGrowsFromTheCentreOnceAndThenKkSimplyShows) {
  GameFixture g;
  g.startNewGame();
  MyVar::on("shell_hitted");
  rt::Clip* cu = openExit(g);
  ASSERT_NE(cu, nullptr);
  ASSERT_EQ(cu->currentFrame(), 2);
  rt::Clip* kk = cu->find("kk");
  ASSERT_TRUE(kk->iris.has_value());
  rt::Rect box = kk->artBox();
  // Half the diagonal is the radius that reaches the corners from the centre: a 300 by 400 box
  // gives 250.
  double full = std::hypot(box.w, box.h) / 2;
  double first = kk->iris->radius;  // one display frame into the reveal
  EXPECT_LT(first, 0.5 * full);
  EXPECT_DOUBLE_EQ(kk->iris->centre.x, box.centre().x);
  g.wait(100);
  // 100 ms is a fifth of the 0.5 s reveal, where 1 - 0.8^5 is already about 0.67.
  EXPECT_GT(kk->iris->radius, 0.6 * full) << "quintic ease-out opens fast";
  EXPECT_LT(kk->iris->radius, full);
  g.wait(400);
  EXPECT_FALSE(kk->iris.has_value()) << "all of kk shows after 0.5 s";
  g.tap("area/Down_btn");
  cu = nullptr;
  g.tap("area/dor/m7");
  g.wait(40);
  EXPECT_FALSE(g.root().find("area/dor/m7/cu/kk")->iris.has_value());
}
