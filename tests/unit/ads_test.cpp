// The game's side of the ads and links where a scenario cannot look: the
// rating prompt's log lines, the pop-up panel's spring, the long ad-break
// animation, the privacy link and the exit button.
#include "shell/ads.h"

#include <gtest/gtest.h>

#include "game/game.h"
#include "runtime/fakes.h"
#include "standins/device.h"
#include "state/my_var.h"
#include "tests/unit/game_fixture.h"

namespace {

// One start after another on the same fakes: the stores, the log and the browser outlive each
// Game, so what one start writes is there for the next. Member order matters: device holds
// pointers into fakes and ratingFile, so it comes after them, and game comes last so that it is
// destroyed first.
struct AdsGame {
  rt::Layouts layouts;
  rt::Registry registry;
  rt::BoxArt art;
  rt::FakeServices fakes;
  rt::FakeStore ratingFile;
  standins::Device device{&fakes.browser, &ratingFile, &fakes.log, [] { return 0L; }};
  std::unique_ptr<Game> game;

  AdsGame() {
    std::string error = loadContent(layoutFiles(), layouts, registry);
    if (!error.empty()) ADD_FAILURE() << error;
    device.setAll(standins::Mode::Fills);
    boot();
  }
  // Stands for closing the app and starting it again. The old game goes before the device is
  // detached and before a new one is built, and app.invoke is emptied so that the launch request
  // reaches the new game's handlers alone.
  void boot() {
    game.reset();
    device.detach();
    fakes.app.invoke.clear();
    rt::Services s = fakes.services();
    s.ads = &device.ads, s.video = &device.video, s.rating = &device.rating;
    game = std::make_unique<Game>(layouts, registry, &art, s,
                                  [this](rt::Stage& st) { device.attach(st, &fakes.network); });
    // Starting the process is its launch request.
    game->stage().after(0, [this] { fakes.app.raiseInvoke(); });
  }
  Ads& root() { return game->root(); }
  rt::Stage& stage() { return game->stage(); }
  void wait(double ms) { stage().advance(ms); }
  // Sends the pointer down without the up; a test that needs a whole click sends pointerUp itself.
  void press(rt::Clip* c) { stage().pointerDown(c->bounds().centre()); }
  // Overlays belong to the device, not to the stage's clips, so both the lookup and the tap go
  // through it. The overlay must be up, as the result of find is used directly.
  void tapOverlay(const std::string& path) {
    rt::Point p = device.find(path)->centre();
    device.pointerDown(p);
    device.pointerUp(p);
  }
  rt::Clip* probe(const std::string& cls, rt::Clip* parent) {
    return parent->addChild(stage().make(*layouts.find(cls), "probe"));
  }
};

// The constructor boots once and the loop twice more, so the prompt is looked for on the third
// start. After "later", three more starts bring it back, because ratingFile is kept across boots.
TEST(RatingPrompt, WritesItsLogLinesAsItsNoticesCome) {
  AdsGame g;
  for (int run = 0; run < 2; ++run) {
    g.wait(1200);
    g.boot();
  }
  g.wait(1200);
  EXPECT_TRUE(g.fakes.log.has("Prompt is showing"));
  g.tapOverlay("@rating/later");
  g.wait(100);
  EXPECT_TRUE(g.fakes.log.has("user declined to rate."));
  // Here the boot comes before the wait, so the loop ends in a running game whose prompt can be
  // tapped.
  for (int run = 0; run < 3; ++run) {
    g.boot();
    g.wait(1200);
  }
  g.tapOverlay("@rating/rate");
  g.wait(100);
  EXPECT_TRUE(g.fakes.log.has("User did rate!"));
  ASSERT_EQ(g.fakes.browser.opened.size(), 1u);
  EXPECT_EQ(g.fakes.browser.opened[0], "https://store.example.org/app/000000/rate");
}

TEST(MorePanel, APressSpringsBackFromTheStoredScaleEveryTime) {
  AdsGame g;
  g.wait(8000);
  rt::Clip* panel = g.probe("morebg_7_34", &g.root());
  g.stage().tick();
  rt::Clip* yes = panel->find("yes");
  rt::Clip* rate = panel->find("rateBtn");
  g.press(yes);
  g.stage().pointerUp(yes->bounds().centre());
  EXPECT_NEAR(yes->scaleX, 0.7, 1e-9);
  EXPECT_NEAR(yes->scaleY, 0.7, 1e-9);
  g.wait(100);
  // A second press before it settled starts from the stored scale again.
  g.press(yes);
  // Shrinking the current scale instead would give less: from 0.85, say, 0.7 times that is 0.595.
  EXPECT_NEAR(yes->scaleX, 0.7, 1e-9);
  g.wait(250);
  EXPECT_NEAR(yes->scaleX, 1, 1e-9);
  EXPECT_TRUE(g.fakes.browser.opened.empty());
  g.press(rate);
  EXPECT_NEAR(rate->scaleX, 0.7, 1e-9);
  EXPECT_EQ(g.fakes.browser.opened.size(), 1u);
}

TEST(AdBreak, TheLongAnimationEndsTheBreakWithASelfShowingInterstitial) {
  AdsGame g;
  g.wait(8000);
  g.tapOverlay("@interstitial/close");
  g.wait(1100);  // the next interstitial is loaded and waits
  g.root().gotoAndStop("main");
  rt::Clip* nMc = g.root().find("nMc");
  nMc->gotoAndStop("adv");
  // Only the long animation plays in this break.
  nMc->removeChild(nMc->find("ins"));
  rt::Clip* anim = g.probe("Symbol69copy6_31", nMc);
  anim->gotoAndPlay(1);
  // 120 frames at 30 a second take 4000 ms. This stops at 3990 ms with the break still on; the
  // next 40 ms carry it past the end.
  g.wait(120 * 1000.0 / 30 - 10);
  EXPECT_EQ(nMc->currentLabel(), "adv");
  g.wait(40);
  EXPECT_EQ(anim->currentFrame(), 122);
  EXPECT_EQ(nMc->currentLabel(), "ends");
  // One is already waiting, so the self-showing one is refused and logged.
  EXPECT_TRUE(g.fakes.log.has("interstitial not loaded"));
  EXPECT_FALSE(g.device.find("@interstitial"));
}

// The privacy link acts on the press alone, while quitting waits for the release.
TEST(Links, PrivacyOpensItsPageAndQuitClosesTheGame) {
  AdsGame g;
  g.wait(8000);
  g.tapOverlay("@interstitial/close");
  g.press(g.root().find("privacy"));
  ASSERT_EQ(g.fakes.browser.opened.size(), 1u);
  EXPECT_EQ(g.fakes.browser.opened[0], "https://www.example.org/tarnwyk/privacy");
  rt::Clip* ok = g.root().find("exit/okBtn");
  g.press(ok);
  EXPECT_FALSE(g.fakes.app.quitAsked);  // a click: down and up
  g.stage().pointerUp(ok->bounds().centre());
  EXPECT_TRUE(g.fakes.app.quitAsked);
}

TEST(Links, NoQuitButtonWhereQuittingEndsNothing) {
  AdsGame g;
  // Set after the game is built but before any time passes, which is early enough to hide the
  // button. The clip stays in the tree, just not visible.
  g.fakes.app.quits = false;
  g.wait(8000);
  g.tapOverlay("@interstitial/close");
  ASSERT_NE(g.root().find("exit"), nullptr);
  EXPECT_FALSE(g.root().find("exit")->visible);
  EXPECT_TRUE(g.root().find("privacy")->visible);
}

}  // namespace

namespace {

// A platform that lists the interfaces it is given.
class ListedNetwork : public rt::NetworkStatus {
 public:
  std::vector<rt::NetworkInterface> list;
  std::vector<rt::NetworkInterface> interfaces() const override { return list; }
  void onChange(std::function<void()>) override {}
};

TEST(NetworkWatch, AnEmptyListLeavesTheLastAnswerAndAnyActiveInterfaceConnects) {
  AdsGame g;
  g.device.setAll(standins::Mode::Unsupported);
  g.boot();
  g.wait(8000);
  g.root().playNow1();
  g.wait(800);
  g.root().nxtpage();
  ListedNetwork net;
  g.stage().services().network = &net;
  net.list = {{"eth0", false}, {"wlan0", false}};
  g.root().adverts().isConnectionOn();
  EXPECT_FALSE(g.root().adverts().hasWifi);
  EXPECT_TRUE(MyVar::b("monVal"));
  net.list = {};
  g.root().adverts().isConnectionOn();
  EXPECT_FALSE(g.root().adverts().hasWifi);
  EXPECT_TRUE(MyVar::b("monVal"));
  g.wait(2100);
  EXPECT_TRUE(g.root().find("popUp")->visible);
  // The active interface is second, so an inactive first entry must not settle the answer.
  net.list = {{"eth0", false}, {"wlan0", true}};
  g.root().adverts().isConnectionOn();
  EXPECT_TRUE(g.root().adverts().hasWifi);
  EXPECT_FALSE(MyVar::b("monVal"));
  EXPECT_FALSE(g.root().find("popUp")->visible);
  // The earlier empty list followed a "no", which an empty list read as offline would also give.
  // Repeating it after a "yes" shows that the last answer is kept.
  net.list = {};
  g.root().adverts().isConnectionOn();
  EXPECT_TRUE(g.root().adverts().hasWifi);
}

}  // namespace
