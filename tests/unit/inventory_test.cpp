// The inventory bar's operations that scenarios cannot see from outside.
#include <gtest/gtest.h>

#include "tests/unit/game_fixture.h"

TEST(Inventory, PickUpPlaysTheSoundBlocksForItsWholeAnimationAndSettles) {
  GameFixture g;
  g.startNewGame();
  g.root().subtakeInv(3);
  EXPECT_EQ(g.fakes.sound.count("object"), 1);
  EXPECT_FALSE(g.root().inputEnabled);
  // The enlarged picture shows the frame numbered like the item, here 3.
  EXPECT_EQ(g.root().find("called")->currentFrame(), 3);
  // The two waits bracket the end of the animation: input is still blocked at 850 ms and free by
  // 950 ms.
  g.wait(850);
  EXPECT_FALSE(g.root().inputEnabled);
  g.wait(100);
  EXPECT_TRUE(g.root().inputEnabled);
  rt::Clip* icon = g.root().icon(3);
  rt::Clip* slot = g.root().find("pannals/content/nn0");
  EXPECT_EQ(icon->x, slot->x);
  EXPECT_EQ(icon->y, slot->y);
  EXPECT_DOUBLE_EQ(icon->scaleX, 1);
  EXPECT_EQ(g.root().find("called")->x, -1000);
}

TEST(Inventory, FurtherPieceCountsAtOnceAndAnUnknownIdNeverLeavesInputBlocked) {
  GameFixture g;
  g.startNewGame();
  g.root().inventory().giveItem(14, 1);
  g.root().subtakeInv1(14);
  EXPECT_EQ(MyVar::n("IconCount1"), 2);
  EXPECT_EQ(g.root().icon(14)->find("gtxt")->text(), "2");
  EXPECT_TRUE(g.root().inputEnabled);
  // Item 5 is not one this call counts as a piece: it must neither join the bar nor leave the
  // block on.
  g.root().subtakeInv1(5);
  EXPECT_TRUE(g.root().inputEnabled);
  EXPECT_EQ(g.root().inventory().array, std::vector<int>{14});
}

TEST(Inventory, ConsumingClosesTheGapAndNamedRemovalsOnlyDeselectWhenNotHeld) {
  GameFixture g;
  g.startNewGame();
  for (int id : {1, 2, 3}) g.root().inventory().giveItem(id, 1);  // bar: 3 2 1
  g.root().inventory().pannalscontentclicks(g.root().icon(2));
  // Removes whichever item is selected, here 2. Item 1 moves up from the third place to nn1, and
  // the used icon is parked at x 1500.
  g.root().coomonremo();
  EXPECT_EQ(g.root().inventory().array, (std::vector<int>{3, 1}));
  EXPECT_EQ(g.root().icon(1)->y, g.root().find("pannals/content/nn1")->y);
  EXPECT_EQ(g.root().icon(3)->y, g.root().find("pannals/content/nn0")->y);
  EXPECT_EQ(g.root().icon(2)->x, 1500);
  g.root().inventory().pannalscontentclicks(g.root().icon(3));
  // Item 3 is selected but is not the item this call removes, so it loses its selection and stays
  // on the bar.
  g.root().machine_used_fun();
  EXPECT_FALSE(g.root().isSelected(3));
  EXPECT_EQ(g.root().inventory().array, (std::vector<int>{3, 1}));
}

TEST(Inventory, TheInputBlockIsOneSwitchWithoutCounting) {
  GameFixture g;
  g.startNewGame();
  g.root().DisabledFunc();
  g.root().DisabledFunc();
  // One call undoes both blocks above; with a counter, input would still be off.
  g.root().EnabledFunc();
  EXPECT_TRUE(g.root().inputEnabled);
}

TEST(Inventory, TheParkedEnlargedItemLeavesTheStageAndTheArrowsFreeAfterEveryPickUp) {
  GameFixture g;
  g.startNewGame();
  // Both arrows are tested, and the first area hides Left_btn, so the test moves to f1.
  g.tap("Right_btn");
  ASSERT_EQ(g.root().currentLabel(), "f1");
  auto check = [&](int id) {
    rt::Rect onStage = g.root().find("called")->bounds().intersected(
        {0, 0, rt::Stage::kWidth, rt::Stage::kHeight});
    EXPECT_TRUE(onStage.empty()) << "after item " << id;
    for (const char* arrow : {"Left_btn", "Right_btn"}) {
      rt::Clip* want = g.root().find(arrow);
      // The hit may be a clip inside the arrow, so the loop climbs the parents until it meets the
      // arrow or runs out.
      rt::Clip* hit = g.stage().hitTest(want->bounds().centre());
      while (hit && hit != want) hit = hit->parent();
      EXPECT_EQ(hit, want) << arrow << " after item " << id;
    }
  };
  check(0);
  for (int id = 1; id <= Ads::kTotalItems; ++id) {
    g.root().subtakeInv(id);
    // Longer than the pick-up animation, so the picture is parked before it is checked.
    g.wait(1000);
    check(id);
  }
  g.root().subtakeInv1(14);  // a further piece parks it the other way
  check(14);
}
