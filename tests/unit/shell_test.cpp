// The game shell: the layout fits the behaviour on every screen, the end
// screen and Play again, and the clock's label.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "runtime/stage_fit.h"
#include "tests/unit/game_fixture.h"

// Frames are numbered from 1. Nothing is asserted per frame: a script that misses a child reports
// it in the fake log, so each line left there after the walk becomes a failure carrying its own
// text.
TEST(Content, EveryScreenFindsEveryChildItsScriptsUse) {
  GameFixture g;
  for (int f = 1; f <= g.root().totalFrames(); ++f) g.root().gotoAndStop(f);
  for (auto& line : g.fakes.log.lines) {
    // The fixture's device has no ad or rating service; the set-ups say so.
    if (line.find("not supported on this device") != std::string::npos) continue;
    ADD_FAILURE() << line;
  }
}

// The root is itself an Ads, walked in the test above. The other classes are made on their own
// under the root here, whether or not a screen shows them.
TEST(Content, EveryClassOfTheLayoutShowsEveryFrameWithoutMissingChildren) {
  GameFixture g;
  g.startNewGame();
  for (const std::string& name : g.layouts.names()) {
    if (name == "Ads") continue;
    auto made = g.stage().make(*g.layouts.find(name), "probe");
    rt::Clip* probe = g.root().addChild(std::move(made));
    // Showing a frame runs that frame's scripts, which may end the probe, so alive() is asked
    // before each step.
    for (int f = 1; f <= probe->totalFrames() && probe->alive(); ++f) probe->gotoAndStop(f);
    g.root().removeChild(probe);
    g.stage().tick();
  }
  // Only missing clips and unknown names fail here. Other lines are let through, unlike in the
  // first test.
  for (auto& line : g.fakes.log.lines)
    if (line.find("no clip") != std::string::npos || line.find("unknown") != std::string::npos)
      ADD_FAILURE() << line;
}

// The text itself is well formed, so loadText answers with an empty string. The fault appears only
// when the registry compares the layout with what the registered classes need.
TEST(Content, AFaultyLayoutIsALoadErrorNamingClassFrameAndChild) {
  rt::Layouts layouts;
  EXPECT_EQ(layouts.loadText(R"({"Ads": {"frames": 10, "labels": {"playpage": 2}}})", "shell.json"),
            "");
  rt::Registry registry;
  Ads::registerClasses(registry);
  auto faults = registry.check(layouts);
  bool named = false;
  // The ten frames have no children, so other faults may be listed too. One exact match is enough.
  for (auto& f : faults)
    named = named || f == "class Ads, frame 2 (playpage): no child named 'loadbtn'";
  EXPECT_TRUE(named);
}

TEST(EndScreen, ShowsTheScoreAndPlayAgainStartsCleanWithOneClock) {
  GameFixture g;
  g.startNewGame();
  g.wait(3000);
  MyVar::on("dots_used");
  MyVar::set("IconCount", 2);
  MyVar::on("pause_clicked");
  g.root().inventory().array = {21, 10};
  g.root().saveFun();
  EXPECT_GT(g.fakes.store.size(), 0u);
  long score = g.root().score;
  EXPECT_EQ(score, 21);
  g.root().gotoAndStop("finalpages");
  EXPECT_EQ(g.root().find("total_txt")->text(), "21");
  EXPECT_FALSE(g.root().gametimeStart);
  g.wait(5000);
  EXPECT_EQ(g.root().score, score);  // the clock no longer counts
  EXPECT_GT(g.fakes.sound.stops, 0);
  // The finished game stays in the store until Play again.
  EXPECT_GT(g.fakes.store.size(), 0u);
  g.tap("again_btn");
  EXPECT_EQ(g.root().currentLabel(), "playpage");
  EXPECT_EQ(g.fakes.store.size(), 0u);
  EXPECT_EQ(g.root().find("loadbtn")->currentFrame(), 1);
  EXPECT_FALSE(MyVar::b("dots_used"));
  EXPECT_EQ(MyVar::n("IconCount"), 0);
  EXPECT_TRUE(MyVar::b("pause_clicked"));  // left alone by the reset
  EXPECT_TRUE(g.root().inventory().array.empty());
  EXPECT_EQ(g.root().score, 0);
  EXPECT_EQ(g.root().min, "0");
  EXPECT_FALSE(g.root().once);
  // A new game counts one second per second from zero.
  g.tap("play_btn");
  g.wait(800);
  g.tap("next_btn");
  EXPECT_EQ(g.root().find("tmt/timer_txt")->text(), "0:0");
  g.wait(3000);
  EXPECT_EQ(g.root().timerunss, 3);
  EXPECT_EQ(g.root().find("tmt/timer_txt")->text(), "00:03");
}

TEST(EndScreen, SavesAfterTheEndNameNoClipThatIsGone) {
  GameFixture g;
  g.startNewGame();
  g.root().inventory().giveItem(5, 1);
  g.tap("pannals/content/md5");
  EXPECT_EQ(*g.root().field("anothermov"), "md5");
  EXPECT_EQ(*g.root().field("dummymovieclip"), "called");
  g.root().gotoAndStop("finalpages");
  g.wait(100);  // the left screens' clips are freed
  g.fakes.app.raiseDeactivate();
  EXPECT_TRUE(g.fakes.store.disk["anothermov"].is_null());
  EXPECT_TRUE(g.fakes.store.disk["dummymovieclip"].is_null());
  // Play again, then a save in the new game.
  g.tap("again_btn");
  g.tap("play_btn");
  g.wait(800);
  g.tap("next_btn");
  g.fakes.app.raiseDeactivate();
  EXPECT_EQ(g.fakes.store.disk["lastFrame"], 4);
  EXPECT_TRUE(g.fakes.store.disk["anothermov"].is_null());
  EXPECT_TRUE(g.root().field("anothermov")->is_null());
}

TEST(EndScreen, PlayAndNextAndPlayAgainActOnceForADoubleTap) {
  GameFixture g;
  auto doubleTap = [&](const char* path) {
    // The point is taken once, before the first tap. That tap may change the screen, and the
    // second must still land on the same spot when the button is no longer there.
    rt::Point p = g.root().find(path)->bounds().centre();
    for (int i = 0; i < 2; ++i) g.stage().pointerDown(p), g.stage().pointerUp(p);
  };
  g.wait(8000);
  doubleTap("play_btn");
  EXPECT_EQ(g.fakes.sound.count("button"), 1);
  g.wait(800);
  doubleTap("next_btn");
  EXPECT_EQ(g.root().currentLabel(), "main");
  EXPECT_EQ(g.fakes.sound.count("button"), 2);
  g.root().gotoAndStop("finalpages");
  doubleTap("again_btn");
  EXPECT_EQ(g.root().currentLabel(), "playpage");
  EXPECT_EQ(g.fakes.sound.count("button"), 3);
}

// Minutes grow past two digits instead of carrying into hours: 6000 s is 100 minutes, so the label
// is 100:00.
TEST(Clock, LabelReadsMinutesAndSecondsWithoutAnHourField) {
  struct Case {
    long seconds;
    const char* label;
  } cases[] = {{0, "00:00"}, {59, "00:59"}, {60, "01:00"}, {600, "10:00"}, {6000, "100:00"}};
  for (auto& c : cases) EXPECT_EQ(Ads::clockLabel(c.seconds), c.label) << c.seconds;
}

TEST(Navigation, EveryMoveOfTheTableIncludingTheHiddenUpArrow) {
  struct Case {
    const char* from;
    void (Ads::*move)();
    const char* to;
  } cases[] = {
      {"main", &Ads::Right_btnFun, "f1"}, {"main", &Ads::Left_btnFun, "main"},
      {"main", &Ads::Up_btnFun, "main"},  {"f1", &Ads::Right_btnFun, "f2"},
      {"f1", &Ads::Left_btnFun, "main"},  {"f1", &Ads::Up_btnFun, "f4"},
      {"f2", &Ads::Right_btnFun, "f3"},   {"f2", &Ads::Left_btnFun, "f1"},
      {"f2", &Ads::Up_btnFun, "f2"},      {"f3", &Ads::Right_btnFun, "f4"},
      {"f3", &Ads::Left_btnFun, "f2"},    {"f4", &Ads::Right_btnFun, "f5"},
      {"f4", &Ads::Left_btnFun, "f3"},    {"f5", &Ads::Right_btnFun, "f5"},
      {"f5", &Ads::Left_btnFun, "f4"},    {"f3", &Ads::Down_btnFun, "f3"},
  };
  GameFixture g;
  g.startNewGame();
  for (auto& c : cases) {
    g.root().gotoAndStop(c.from);
    g.root().inventory().giveItem(5, 1);
    g.root().inventory().pannalscontentclicks(g.root().icon(5));
    int clicks = g.fakes.sound.count("button");
    (g.root().*c.move)();
    EXPECT_EQ(g.root().currentLabel(), c.to) << c.from;
    EXPECT_EQ(g.fakes.sound.count("button"), clicks + 1) << c.from;
    EXPECT_FALSE(g.root().isSelected(5)) << "every arrow deselects";
    g.root().inventory().array.clear();
  }
}

// The screens a player can go to at once from each screen are the ones the
// window makes ahead and keeps, and a screen not among them is given back
// when left: every move the game offers must be there, and nothing more.
TEST(Navigation, TheScreensNextToEachAreTheOnesItsButtonsLeadTo) {
  GameFixture g;
  auto frameOf = [&](const char* label) { return g.root().frameOf(label); };
  const char* kLabels[] = {"playpage", "instrcutionpage", "main", "f1", "f2", "f3", "f4",
                           "f5",       "finalpages"};
  auto labels = [&](int frame) {
    std::set<std::string> out;
    for (int f : g.root().screensNextTo(frame)) {
      std::string name = "frame " + std::to_string(f);
      for (const char* l : kLabels)
        if (frameOf(l) == f) name = l;
      out.insert(name);
    }
    return out;
  };
  // The areas: where each arrow leads.
  g.startNewGame();
  for (const char* from : {"main", "f1", "f2", "f3", "f4", "f5"}) {
    std::set<std::string> reached;
    for (void (Ads::*move)() : {&Ads::Right_btnFun, &Ads::Left_btnFun, &Ads::Up_btnFun}) {
      g.root().gotoAndStop(from);
      (g.root().*move)();
      if (g.root().currentLabel() != from) reached.insert(g.root().currentLabel());
    }
    EXPECT_EQ(labels(frameOf(from)), reached) << from;
  }
  // The screens before the game and after it; the menu also leads to the
  // area a save continues in.
  using Set = std::set<std::string>;
  EXPECT_EQ(labels(1), Set{"playpage"});
  EXPECT_EQ(labels(frameOf("instrcutionpage")), Set{"main"});
  EXPECT_EQ(labels(frameOf("finalpages")), Set{"playpage"});
  MyVar::so()->clear();
  EXPECT_EQ(labels(frameOf("playpage")), Set{"instrcutionpage"});
  g.root().gotoAndStop("f3");
  g.wait(100);
  ASSERT_TRUE(g.root().canContinue());
  EXPECT_EQ(labels(frameOf("playpage")), (Set{"instrcutionpage", "f3"}));
}

// What the window holds and makes ahead for a screen leaves out what the
// layout hides there (the network popup's dim is a screen of pixels).
TEST(Navigation, TheArtsShownOnEntryLeaveOutWhatTheLayoutHides) {
  GameFixture g;
  for (int frame : {1, 2, 3, 4}) {
    std::vector<std::string> all = artsOnEntry(g.layouts, "Ads", frame);
    std::vector<std::string> shown = artsOnEntry(g.layouts, "Ads", frame, true);
    auto has = [](const std::vector<std::string>& v, const char* art) {
      return std::find(v.begin(), v.end(), art) != v.end();
    };
    EXPECT_TRUE(has(all, "ads/dim")) << frame;
    EXPECT_FALSE(has(shown, "ads/dim")) << frame;
    EXPECT_FALSE(has(shown, "ads/net_popup")) << frame;
    for (const std::string& art : shown) EXPECT_TRUE(has(all, art.c_str())) << art;
  }
  std::vector<std::string> menu = artsOnEntry(g.layouts, "Ads", 2, true);
  EXPECT_TRUE(std::count(menu.begin(), menu.end(), "shell/menu_bg"));
}
