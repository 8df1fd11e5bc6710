// The close-up building blocks against a small fixture close-up, played in
// a real game on fakes.
#include "closeups/close_up.h"

#include <gtest/gtest.h>

#include "tests/unit/game_fixture.h"

namespace {

// Frame table of the fixture:
//   1      waiting: dispatch; use target w1 takes item 21 (key_hitted)
//   2..5   blocked animation
//   6 s1   waiting: pick-up sk (item 25); two-use w2 for item 13 (knife_hitted1)
//   7..8   blocked animation of the knife
//   9 s2   waiting: piece placement w3 (item 24, three slots); piece pick-up pt (item 19)
//   10     clue frame (dots_seen)
class FixtureCloseUp : public CloseUp {
 public:
  FixtureCloseUp() {
    // The later step comes first in the list, and frame 6 has a rule of its own for knife_hitted1.
    // With both flags set a visit therefore ends on frame 9 whichever rule of frame 1 applies.
    dispatch(1, {ifSet("knife_hitted1", "s2"), ifSet("key_hitted", "s1")});
    useTarget(1, "w1", 21, "key_hitted", playFrom(2));
    // The block covers the frames 2 to 5 that playFrom(2) runs through. Input is free again on
    // frame 5 itself, while the clip still has one step to go to the waiting frame 6.
    blockedAnimation(2, 5);
    waitingFrame(6);
    pickUp(6, "sk", 25, "shell_taken");
    dispatch(6, {ifSet("knife_hitted1", 9)});
    // Only the flag of this use is passed. The flag of the knife's other use, knife_hitted2,
    // appears nowhere in the fixture; the two-use test sets it by hand to make this use the second
    // one.
    twoUse(6, "w2", 13, "knife_hitted1", 7, 8);
    blockedAnimation(7, 8);
    waitingFrame(9);
    // The callback receives the flag of the slot just filled. It captures this, so it records into
    // the very object it was made in, and a copy of the close-up would still write to the first
    // one's list.
    piecePlacement(9, "w3", 24, {"wheel_hitted1", "wheel_hitted2", "wheel_hitted3"},
                   [this](const std::string& slot) { placed.push_back(slot); });
    piecePickUp(9, "pt", 19, "shield_taken1");
    clueFrame(10, "dots_seen");
  }
  // Slot flags in the order they were filled. The list belongs to one visit: open() makes a new
  // object, which starts with an empty list.
  std::vector<std::string> placed;
};

// The labels must agree with the frame numbers in the constructor, which uses both: s1 is frame 6
// and s2 is frame 9. A child's span has to match the frame its block is declared on, for instance
// w2 on 6.
const char* kFixture = R"({"FixtureCloseUp": {"frames": 10, "labels": {"s1": 6, "s2": 9},
  "art": "box", "w": 600, "h": 500, "children": [
    {"name": "w1", "art": "box", "w": 100, "h": 100, "x": 100, "y": 100, "span": 1},
    {"name": "sk", "art": "box", "w": 60, "h": 60, "x": 300, "y": 100, "span": 6},
    {"name": "w2", "art": "box", "w": 100, "h": 100, "x": 100, "y": 300, "span": 6},
    {"name": "w3", "art": "box", "w": 100, "h": 100, "x": 100, "y": 100, "span": 9},
    {"name": "pt", "art": "box", "w": 60, "h": 60, "x": 300, "y": 300, "span": 9}
  ]}})";

// The base constructor has already booted a game on the shipped layouts. The fixture's layout and
// class go into the same layouts and registry, and boot() then replaces that game with one built
// after they were added.
struct BlocksFixture : GameFixture {
  // Not owned: the area holds the clip. Null until the first open(), so a test must call open()
  // before tapChild().
  FixtureCloseUp* cu = nullptr;
  BlocksFixture() {
    EXPECT_EQ(layouts.loadText(kFixture, "fixture.json"), "");
    registry.add<FixtureCloseUp>("FixtureCloseUp");
    boot();
    startNewGame();
  }
  // Opens a fresh visit of the close-up, as a zoom would.
  void open() {
    // The previous visit is taken off first, so two close-ups never lie on the area together. Clip
    // pointers a test got from the old visit must be looked up again afterwards.
    if (cu) root().find("area")->removeChild(cu);
    auto made = stage().make(*layouts.find("FixtureCloseUp"), "cu");
    // The raw pointer is read before the move below, which leaves made empty. The static_cast
    // holds because the registry maps this name to FixtureCloseUp.
    cu = static_cast<FixtureCloseUp*>(made.get());
    // Entry dispatch has already run when this returns: the tests read the frame or label straight
    // after open(), without a tick.
    root().find("area")->addChild(std::move(made));
  }
  void tapChild(const char* name) {
    rt::Point p = cu->find(name)->bounds().centre();
    stage().pointerDown(p);
    stage().pointerUp(p);
  }
  // Calls the bar's own click handler with the icon, so the selection is made without depending on
  // where the icon lies on the screen.
  void select(int id) {
    rt::Clip* icon = root().icon(id);
    root().inventory().pannalscontentclicks(icon);
  }
  // Asks the bar's list and not the icon, because the icon clip still exists after its item has
  // left the bar.
  bool held(int id) {
    const std::vector<int>& bar = root().inventory().array;
    return std::find(bar.begin(), bar.end(), id) != bar.end();
  }
};

}  // namespace

TEST(Blocks, EntryDispatchOpensOnTheFurthestStepReached) {
  BlocksFixture f;
  f.open();
  EXPECT_EQ(f.cu->currentFrame(), 1);
  MyVar::on("key_hitted");
  f.open();
  EXPECT_EQ(f.cu->currentLabel(), "s1");
  MyVar::on("knife_hitted1");
  f.open();
  EXPECT_EQ(f.cu->currentLabel(), "s2");  // straight through s1's own dispatch
}

TEST(Blocks, UseTargetShakesTheWrongItemAndPlaysABlockedAnimation) {
  BlocksFixture f;
  f.root().inventory().giveItem(21, 1);
  f.root().inventory().giveItem(5, 1);
  f.open();
  rt::Clip* icon = f.root().icon(5);
  f.tapChild("w1");  // nothing selected: nothing at all
  // A shake shows in the rotation only after a tick, so without this one the check for zero would
  // prove nothing.
  f.stage().tick();
  EXPECT_EQ(icon->rotation, 0);
  f.select(5);
  // Counted after the selection, so that a sound made by selecting is not blamed on the wrong tap.
  size_t sounds = f.fakes.sound.played.size();
  f.tapChild("w1");  // the wrong item: only the icon shakes
  EXPECT_FALSE(MyVar::b("key_hitted"));
  EXPECT_EQ(f.cu->currentFrame(), 1);
  EXPECT_TRUE(f.root().isSelected(5));
  EXPECT_TRUE(f.held(5) && f.held(21));
  EXPECT_EQ(f.fakes.sound.played.size(), sounds);
  f.stage().tick();
  EXPECT_NE(icon->rotation, 0);
  f.stage().advance(400);
  EXPECT_EQ(icon->rotation, 0) << "the shake ends level after about 0.3 s";
  EXPECT_TRUE(f.root().isSelected(5));
  f.select(21);
  f.tapChild("w1");
  EXPECT_TRUE(MyVar::b("key_hitted"));
  EXPECT_FALSE(f.held(21));
  EXPECT_TRUE(f.held(5));
  EXPECT_FALSE(f.root().isSelected(5));
  EXPECT_FALSE(f.root().inputEnabled);  // blocked from the first animation frame
  // The tap put the clip on frame 2, and three ticks bring it to 5, the last frame of the block.
  f.stage().tick(), f.stage().tick(), f.stage().tick();
  EXPECT_EQ(f.cu->currentFrame(), 5);
  EXPECT_TRUE(f.root().inputEnabled);
  // Far longer than the single step still needed, so resting on 6 shows that the clip stopped
  // there and was not merely caught passing.
  f.stage().advance(500);
  EXPECT_EQ(f.cu->currentFrame(), 6);  // the waiting frame stops the clip
}

TEST(Blocks, TwoUseItemInBothOrders) {
  for (bool otherFirst : {false, true}) {
    // A new fixture for each order. The flags are reached through static calls and the first pass
    // leaves knife_hitted1 on, so the second relies on a new game starting with it clear;
    // otherwise its visit would open on frame 9.
    BlocksFixture f;
    MyVar::on("key_hitted");
    if (otherFirst) MyVar::on("knife_hitted2");
    f.root().inventory().giveItem(13, 1);
    f.open();
    f.select(13);
    f.tapChild("w2");
    EXPECT_TRUE(MyVar::b("knife_hitted1"));
    EXPECT_FALSE(f.root().icon(13)->visible) << "hidden during the animation";
    EXPECT_EQ(f.held(13), !otherFirst) << "leaves the bar at its second use";
    f.stage().advance(500);
    EXPECT_EQ(f.cu->currentFrame(), 9);
    // Checked in both orders: the icon is made visible again even when the knife has left the bar.
    EXPECT_TRUE(f.root().icon(13)->visible);
    if (!otherFirst) {
      EXPECT_TRUE(f.root().isSelected(13)) << "still selected after the first use";
    }
  }
}

TEST(Blocks, PiecePlacementTakesTheLowestFreeSlotAndTheIconGoesAtZero) {
  BlocksFixture f;
  MyVar::on("knife_hitted1");
  // The first slot is already filled and two pieces are held, so they must go to wheel_hitted2 and
  // then wheel_hitted3, taking IconCount3 from 2 to 1 to 0.
  MyVar::on("wheel_hitted1");
  f.root().inventory().giveItem(24, 2);
  f.open();
  ASSERT_EQ(f.cu->currentLabel(), "s2");
  f.tapChild("w3");  // not selected: nothing
  EXPECT_TRUE(f.cu->placed.empty());
  f.select(24);
  f.tapChild("w3");
  f.tapChild("w3");  // one click places one piece: the selection is gone now
  EXPECT_EQ(f.cu->placed, std::vector<std::string>{"wheel_hitted2"});
  EXPECT_EQ(MyVar::n("IconCount3"), 1);
  EXPECT_EQ(f.root().icon(24)->find("gtxt")->text(), "1");
  EXPECT_TRUE(f.held(24));
  f.select(24);
  f.tapChild("w3");
  EXPECT_EQ(MyVar::n("IconCount3"), 0);
  EXPECT_FALSE(f.held(24));
  EXPECT_TRUE(MyVar::b("wheel_hitted3"));
}

TEST(Blocks, PickUpsAreHiddenByTheirTakenFlagsAndTakeOnPointerDown) {
  BlocksFixture f;
  MyVar::on("key_hitted");
  MyVar::on("shell_taken");
  f.open();
  EXPECT_FALSE(f.cu->find("sk")->visible);
  MyVar::on("knife_hitted1");
  f.open();
  rt::Clip* pt = f.cu->find("pt");
  ASSERT_TRUE(pt->visible);
  // No pointerUp follows: the press alone must set the flag, raise the count and hide the piece.
  f.stage().pointerDown(pt->bounds().centre());
  EXPECT_TRUE(MyVar::b("shield_taken1"));
  EXPECT_EQ(MyVar::n("IconCount2"), 1);
  EXPECT_EQ(f.root().inventory().array.front(), 19);
  EXPECT_FALSE(pt->visible);
  // Lets the pick-up animation, which blocks input for its whole length, run out before the next
  // visit.
  f.stage().advance(1000);
  f.open();
  EXPECT_FALSE(f.cu->find("pt")->visible);
  // Frame 9 waits and no block leads on to 10, so the test goes to the clue frame directly.
  f.cu->gotoAndStop(10);
  EXPECT_TRUE(MyVar::b("dots_seen"));
}

namespace {

// One target that takes either a whole item or the pieces of another, in
// any order: the ordered list of what it takes.
class SharedTargetCloseUp : public CloseUp {
 public:
  SharedTargetCloseUp() {
    target(1, "w1",
           {use(34, "handle_hitted", [this] { log.push_back("handle"); }),
            placePiece(24, {"wheel_hitted1", "wheel_hitted2"},
                       [this](const std::string& slot) { log.push_back(slot); })});
  }
  std::vector<std::string> log;
};

// Faults the load-time check must find from the blocks' own records.
class DoubleClaimCloseUp : public CloseUp {
 public:
  DoubleClaimCloseUp() {
    cover(1, "w1");
    // Frame 2 exists in this layout, so the double claim on w1 is the only fault the class can
    // give.
    useTarget(1, "w1", 21, "key_hitted", showFrame(2));
  }
};
class PastTheEndCloseUp : public CloseUp {
 public:
  PastTheEndCloseUp() { pickUp(12, "sk", 25, "shell_taken"); }
};

// The third layout has 10 frames, which puts the class's frame 12 out of range. The check test
// registers only the last two classes, and the unregistered SharedTargetCloseUp layout must not
// add a fault of its own.
const char* kSmall = R"({
  "SharedTargetCloseUp": {"frames": 2, "art": "box", "w": 600, "h": 500, "children": [
    {"name": "w1", "art": "box", "w": 100, "h": 100, "x": 100, "y": 100}]},
  "DoubleClaimCloseUp": {"frames": 2, "children": [{"name": "w1", "art": "box", "w": 9, "h": 9}]},
  "PastTheEndCloseUp": {"frames": 10, "children": [{"name": "sk", "art": "box", "w": 9, "h": 9}]}})";

}  // namespace

TEST(Blocks, OneTargetTakesEachItemOfItsOrderedListInAnyOrder) {
  BlocksFixture f;
  EXPECT_EQ(f.layouts.loadText(kSmall, "small.json"), "");
  // Registered after the game was booted, and stage().make() still finds it, so no second boot()
  // is needed here.
  f.registry.add<SharedTargetCloseUp>("SharedTargetCloseUp");
  f.root().inventory().giveItem(24, 2);
  f.root().inventory().giveItem(34, 1);
  auto made = f.stage().make(*f.layouts.find("SharedTargetCloseUp"), "shared");
  auto* cu = static_cast<SharedTargetCloseUp*>(made.get());
  f.root().find("area")->addChild(std::move(made));
  rt::Point p = cu->find("w1")->bounds().centre();
  auto tap = [&] {
    f.stage().pointerDown(p);
    f.stage().pointerUp(p);
  };
  f.select(24);
  tap();
  f.select(34);
  tap();
  // The pieces are selected again because each placement ends the selection. The whole item used
  // in between must not disturb the slot order.
  f.select(24);
  tap();
  tap();  // nothing selected any more
  EXPECT_EQ(cu->log, (std::vector<std::string>{"wheel_hitted1", "handle", "wheel_hitted2"}));
  EXPECT_FALSE(f.held(24));
  EXPECT_FALSE(f.held(34));
}

TEST(Blocks, TheCheckRejectsTwoClaimsOnOneChildAndFramesPastTheEnd) {
  rt::Layouts layouts;
  EXPECT_EQ(layouts.loadText(kSmall, "small.json"), "");
  rt::Registry registry;
  registry.add<DoubleClaimCloseUp>("DoubleClaimCloseUp");
  registry.add<PastTheEndCloseUp>("PastTheEndCloseUp");
  auto faults = registry.check(layouts);
  // An ASSERT, since the lines below index the list and would read past its end if a fault were
  // missing.
  ASSERT_EQ(faults.size(), 2u);
  EXPECT_NE(faults[0].find("DoubleClaimCloseUp, frame 1: two blocks claim click of 'w1'"),
            std::string::npos)
      << faults[0];
  EXPECT_EQ(faults[1], "class PastTheEndCloseUp: no frame 12");
}

TEST(Blocks, AWholeItemIsTakenOnPointerDownAlone) {
  BlocksFixture f;
  MyVar::on("key_hitted");
  f.open();
  f.stage().pointerDown(f.cu->find("sk")->bounds().centre());
  EXPECT_TRUE(MyVar::b("shell_taken"));
  EXPECT_EQ(f.root().inventory().array.front(), 25);
}
