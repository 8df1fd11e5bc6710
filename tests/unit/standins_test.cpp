// The stand-in services: answers a second after the request and never
// inside it, interstitials refused while one is in progress, the video's
// zone and ads, the rating prompt's counts across runs and its file.
#include <gtest/gtest.h>

#include "runtime/fakes.h"
#include "standins/device.h"

namespace {

using standins::Mode;

// One device with everything that outlives a run of the game: the browser, the rating file, the
// network and the log stay while launch() swaps the stage. The device is handed pointers to them,
// so they are declared before it and destroyed after it. The three notice lists are never cleared,
// so they gather notices over all runs.
struct Bench {
  rt::Layouts layouts;
  rt::Registry registry;
  rt::FakeBrowser browser;
  rt::FakeStore ratingFile;
  rt::FakeNetwork network;
  rt::FakeLog log;
  std::unique_ptr<rt::Stage> stage;
  std::unique_ptr<standins::Device> device;
  std::vector<rt::AdNotice> ads;
  std::vector<rt::VideoNotice> videos;
  std::vector<rt::RatingNotice> ratings;

  explicit Bench(Mode mode = Mode::Fills) {
    // The clock handed to the device stays at 0, so results don't depend on the day the tests run.
    device = std::make_unique<standins::Device>(&browser, &ratingFile, &log, [] { return 0L; });
    device->setAll(mode);
    launch();
  }
  // A new process on the same device.
  void launch() {
    // The device lets go of the old stage before the next line destroys it. The constructor comes
    // through here too, when nothing has been attached yet.
    device->detach();
    stage = std::make_unique<rt::Stage>(layouts, registry, nullptr, rt::Services{});
    device->attach(*stage, &network);
    device->ads.init("unit");
    device->ads.onNotice([this](const rt::AdNotice& n) { ads.push_back(n); });
    device->video.configure("app", "zone");
    device->video.onNotice([this](const rt::VideoNotice& n) { videos.push_back(n); });
    rt::RatingSetup setup;
    setup.appId = "123456";
    // The rating tests below count on this three: two launches stay quiet and the third prompts.
    setup.launchesUntilPrompt = 3;
    device->rating.create(setup);
    device->rating.onNotice([this](rt::RatingNotice n) { ratings.push_back(n); });
  }
  // Time passes only here, by advancing the stage; without a wait no answer arrives.
  void wait(double ms) { stage->advance(ms); }
  void tap(const std::string& path) {
    // The overlay must be on screen, since the result of find is used unchecked. A failed ASSERT
    // below leaves only this helper, and the calling test runs on.
    rt::Point p = device->find(path)->centre();
    ASSERT_TRUE(device->pointerDown(p));
    ASSERT_TRUE(device->pointerUp(p));
  }
};

TEST(HouseAds, AnswersASecondLaterByItsMode) {
  struct Case {
    Mode mode;
    rt::AdNotice::Kind answer;
    bool bannerShows;
  };
  for (Case c : {Case{Mode::Fills, rt::AdNotice::Received, true},
                 Case{Mode::Fails, rt::AdNotice::Failed, false}}) {
    Bench b(c.mode);
    b.device->ads.showBanner(rt::BannerSize::Standard);
    // 900 ms is just short of the second; the 200 more make 1100 and bring the answer.
    b.wait(900);
    EXPECT_TRUE(b.ads.empty());
    b.wait(200);
    ASSERT_EQ(b.ads.size(), 1u);
    EXPECT_EQ(b.ads[0].kind, c.answer);
    EXPECT_EQ(b.ads[0].format, rt::AdFormat::Banner);
    EXPECT_EQ(b.device->find("@banner").has_value(), c.bannerShows);
    if (c.bannerShows) {
      EXPECT_EQ(b.device->find("@banner")->w, 480);
    }
  }
  EXPECT_FALSE(Bench(Mode::Unsupported).device->ads.supported());
}

TEST(HouseAds, ARemovalOutdatesTheAnswerOnItsWay) {
  Bench b;
  b.device->ads.showBanner(rt::BannerSize::Adaptive);
  b.device->ads.removeBanner();
  // Well past the second, so an answer still on its way would have shown up by now.
  b.wait(1500);
  EXPECT_TRUE(b.ads.empty());
  EXPECT_FALSE(b.device->find("@banner"));
}

TEST(HouseAds, OneInterstitialAtATimeFromLoadToDismissal) {
  Bench b;
  auto& ads = b.device->ads;
  // An empty string means the load was accepted; any other text is a refusal. With false the ad
  // waits for showInterstitial(); with true it shows itself on arrival, as the end of this test
  // checks.
  EXPECT_EQ(ads.loadInterstitial("unit", false), "");
  EXPECT_NE(ads.loadInterstitial("unit", false), "");  // loading
  b.wait(1100);
  EXPECT_TRUE(ads.interstitialReady());
  EXPECT_NE(ads.loadInterstitial("unit", true), "");  // ready, not yet shown
  ads.showInterstitial();
  EXPECT_NE(ads.loadInterstitial("unit", false), "");  // on screen
  // Notices are checked after a short wait, because they come with the stage's time and not inside
  // the call that causes them.
  b.wait(50);
  EXPECT_EQ(b.ads.back().kind, rt::AdNotice::Presented);
  // A tap on the ad's body is the player leaving; the close control closes.
  b.tap("@interstitial");
  b.wait(50);
  EXPECT_EQ(b.ads.back().kind, rt::AdNotice::LeftApplication);
  b.tap("@interstitial/close");
  EXPECT_FALSE(b.device->find("@interstitial"));
  b.wait(50);
  EXPECT_EQ(b.ads.back().kind, rt::AdNotice::Dismissed);
  EXPECT_EQ(ads.loadInterstitial("unit", true), "");
  b.wait(1100);
  EXPECT_TRUE(b.device->find("@interstitial/close"));
}

TEST(HouseAds, AFailedInterstitialAskedForAgainAtOnceWaitsItsSecond) {
  Bench b(Mode::Fails);
  auto& ads = b.device->ads;
  // This handler joins the one Bench set, which goes on filling b.ads. It asks again from inside
  // the failure notice, so the failed load must no longer count as in progress by then.
  b.device->ads.onNotice([&](const rt::AdNotice&) { ads.loadInterstitial("unit", false); });
  ads.loadInterstitial("unit", false);
  b.wait(10000);
  // One failure a second, not one per frame.
  EXPECT_GE(b.ads.size(), 9u);
  // Ten seconds hold at most ten one-second waits; nine is allowed because each new wait starts
  // only when the notice before it is delivered.
  EXPECT_LE(b.ads.size(), 10u);
}

TEST(HouseAds, AnswersDieWithTheirProcess) {
  Bench b;
  b.device->ads.showBanner(rt::BannerSize::Adaptive);
  b.device->ads.loadInterstitial("unit", true);
  std::vector<rt::AdNotice> before = b.ads;
  // Both requests are still unanswered when the stage they were made on is replaced.
  b.launch();
  b.wait(2000);
  EXPECT_EQ(b.ads.size(), before.size());
  EXPECT_FALSE(b.device->find("@banner"));
}

TEST(HouseVideo, FillsOnlyItsZoneAndShowsEachAdOnce) {
  Bench b;
  b.device->video.request("other");
  b.wait(1100);
  ASSERT_EQ(b.videos.size(), 1u);
  EXPECT_EQ(b.videos[0].kind, rt::VideoNotice::RequestNotFilled);
  EXPECT_EQ(b.videos[0].zone.value_or(""), "other");
  b.device->video.request("zone");
  b.wait(1100);
  ASSERT_EQ(b.videos.back().kind, rt::VideoNotice::RequestFilled);
  rt::VideoAd ad = *b.videos.back().ad;
  EXPECT_EQ(ad.zoneId, "zone");
  // A serial that was never filled shows nothing, even in the right zone.
  b.device->video.show(rt::VideoAd{"zone", ad.serial + 5});
  EXPECT_FALSE(b.device->find("@video"));
  b.device->video.show(ad);
  EXPECT_TRUE(b.device->find("@video/close"));
  b.tap("@video/close");
  // The ad was used up by its first showing. Closed stays the last notice, so this second call
  // reports nothing after it.
  b.device->video.show(ad);
  EXPECT_FALSE(b.device->find("@video"));
  b.wait(50);
  EXPECT_EQ(b.videos.back().kind, rt::VideoNotice::Closed);
}

TEST(HouseRating, CountsLaunchesInItsFileAndKeepsNever) {
  Bench b;
  // Launches 1 and 2 stay below the three of the setup. The count carries over because it lives in
  // the rating file, not in the stage.
  for (int run = 1; run <= 2; ++run) {
    b.device->rating.launched();
    b.wait(1100);
    EXPECT_FALSE(b.device->find("@rating")) << run;
    b.launch();
  }
  b.device->rating.launched();
  b.wait(1100);
  ASSERT_TRUE(b.device->find("@rating/never"));
  EXPECT_EQ(b.ratings.back(), rt::RatingNotice::Shown);
  EXPECT_EQ(b.ratingFile.disk["launches"], 3);
  b.tap("@rating/never");
  EXPECT_EQ(b.ratingFile.disk["never"], true);
  // A new device on the same file: still never.
  b.device =
      std::make_unique<standins::Device>(&b.browser, &b.ratingFile, &b.log, [] { return 0L; });
  // The modes belong to the device, so the new one needs them set again.
  b.device->setAll(Mode::Fills);
  for (int run = 0; run < 4; ++run) {
    b.launch();
    b.device->rating.launched();
    b.wait(1100);
    EXPECT_FALSE(b.device->find("@rating"));
  }
  // The page is open to the rate buttons all the same.
  b.device->rating.openRatingPage();
  ASSERT_EQ(b.browser.opened.size(), 1u);
  EXPECT_EQ(b.browser.opened[0], "https://store.example.org/app/123456/rate");
}

TEST(HouseRating, OfflineOrFailingItSaysItCannotShow) {
  for (Mode mode : {Mode::Fills, Mode::Fails}) {
    Bench b(mode);
    // With two launches already stored, the one below is the third and the prompt is due, so only
    // the network or the mode can hold it back.
    b.ratingFile.disk["launches"] = b.ratingFile.memory["launches"] = 2;
    // Each run has one obstacle: Fills is offline, Fails is online. Both end in the same NoNetwork
    // notice.
    b.network.up = mode != Mode::Fills;
    b.device->rating.launched();
    b.wait(1100);
    EXPECT_FALSE(b.device->find("@rating"));
    ASSERT_EQ(b.ratings.size(), 1u);
    EXPECT_EQ(b.ratings[0], rt::RatingNotice::NoNetwork);
  }
}

TEST(HouseRating, ADamagedFileCountsAsNew) {
  // Counts no launch could reach would overflow when counted on.
  for (rt::Value bad :
       {rt::Value("many"), rt::Value(9223372036854775807L), rt::Value(18446744073709551615UL),
        rt::Value(-3), rt::Value(1e300), rt::Value(2.5)}) {
    Bench b;
    b.ratingFile.memory["launches"] = bad;
    b.ratingFile.memory["firstDay"] = bad;
    b.ratingFile.memory["never"] = "yes";
    b.device->rating.launched();
    // The bad count is dropped and this launch is counted from zero, giving 1.
    EXPECT_EQ(b.ratingFile.memory["launches"], 1) << bad.dump();
    EXPECT_TRUE(b.log.has("rating: ignoring launches")) << bad.dump();
  }
}

TEST(HouseRating, TheStorePageComesFromASixDigitIdOnly) {
  EXPECT_EQ(standins::HouseRating::ratingPage("123456"),
            "https://store.example.org/app/123456/rate");
  for (const char* bad : {"", "12345", "1234567", "12345a", "../../x", "123 45"})
    EXPECT_EQ(standins::HouseRating::ratingPage(bad), "") << bad;
}

TEST(Device, RoutesPressesToTheTopOverlayAndNamesWhatIsThere) {
  Bench b;
  EXPECT_FALSE(b.device->pointerDown({480, 620}));
  b.device->ads.showBanner(rt::BannerSize::Standard);
  b.wait(1100);
  EXPECT_EQ(b.device->pathAt({480, 620}), "@banner");
  EXPECT_EQ(b.device->pathAt({100, 620}), "");  // beside a standard banner
  // A press on the banner released over the game is the banner's, and
  // taps nothing.
  EXPECT_TRUE(b.device->pointerDown({480, 620}));
  EXPECT_TRUE(b.device->pointerUp({100, 300}));
  b.wait(50);
  // The banner's arrival is still the last notice: the release off the banner did not count as
  // leaving the game.
  EXPECT_EQ(b.ads.back().kind, rt::AdNotice::Received);
  // The flag tells two empty results apart: a path that exists but isn't on screen now, and a path
  // no overlay has.
  bool known = true;
  EXPECT_FALSE(b.device->find("@video/close", &known));
  EXPECT_TRUE(known);
  EXPECT_FALSE(b.device->find("@banner/close", &known));
  EXPECT_FALSE(known);
  EXPECT_TRUE(b.device->set("rating", Mode::Fails));
  EXPECT_FALSE(b.device->set("music", Mode::Fails));
}

}  // namespace
