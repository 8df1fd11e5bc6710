// The snow effect on fakes: layer counts and speeds, the wind and gravity
// tween, resizing, the background list and its failures, and taps through.
#include "effects/snow_effect.h"

#include <gtest/gtest.h>

#include <cmath>

#include "effects/xml_entries.h"
#include "runtime/fakes.h"
#include "runtime/stage.h"

using effects::SnowEffect;

namespace {

const char* kSnowLayout = R"({
  "Screen": {"children": [
    {"name": "button", "art": "box", "x": 400, "y": 300, "w": 160, "h": 80},
    {"name": "snow", "class": "SnowEffect"}
  ]},
  "SnowEffect": {"frames": 1}
})";

struct SnowWorld {
  rt::Layouts layouts;
  rt::Registry registry;
  rt::BoxArt art;
  rt::FakeServices fakes;
  std::unique_ptr<rt::Stage> stage;
  SnowEffect* snow = nullptr;

  explicit SnowWorld(int flakes = 1000) {
    EXPECT_EQ(layouts.loadText(kSnowLayout, "test.json"), "");
    registry.add<SnowEffect>("SnowEffect");
    fakes.pictures.assets["flake"] = {10, 10};
    fakes.pictures.files["day.png"] = {480, 320};
    fakes.pictures.files["night.png"] = {1000, 500};
    stage = std::make_unique<rt::Stage>(layouts, registry, &art, fakes.services());
    snow = static_cast<SnowEffect*>(stage->start("Screen")->find("snow"));
    snow->numOfFlakes = flakes;
  }
  void build() { snow->setComponentInspectorSetting(false); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) stage->tick();
  }
};

}  // namespace

// The sizes follow 330 / (55 + 20 * depth): depth 0 gives 330/55 = 6 and depth 1 gives 330/75 =
// 4.4. The blur drops by 0.8 a layer from 5.6 and stops at 0.8, which it reaches at depth 6, so
// depth 7 does not fall to 0.
TEST(Snow, LayerConstantsSizeAndBlur) {
  SnowWorld w;
  struct Row {
    int depth;
    double size, blur;
  } rows[] = {{0, 6, 5.6},
              {1, 4.4, 4.8},
              {6, 330.0 / 175, 0.8},
              {7, 330.0 / 195, 0.8},
              {31, 330.0 / 675, 0.8}};
  for (const Row& r : rows) {
    EXPECT_NEAR(SnowEffect::sizeFactor(r.depth), r.size, 1e-9) << r.depth;
    EXPECT_NEAR(w.snow->blurOf(r.depth), r.blur, 1e-9) << r.depth;
  }
}

// Each layer gets 1 + asked / 32 in whole numbers. Asking for 1000 gives 1 + 31 = 32 a layer, 1024
// in all, and asking for 0 still leaves one flake in each.
TEST(Snow, FlakesPerLayerFromTheNumberAskedFor) {
  struct Row {
    int asked, perLayer;
  } rows[] = {{1000, 32}, {0, 1}, {31, 1}, {32, 2}, {10000, 313}};
  for (const Row& r : rows) {
    SnowWorld w(r.asked);
    w.build();
    EXPECT_EQ(w.snow->flakesPerLayer(), r.perLayer) << r.asked;
    for (int d = 0; d < SnowEffect::kLayers; ++d)
      ASSERT_EQ(static_cast<int>(w.snow->layer(d).size()), r.perLayer) << r.asked;
  }
}

// Depth 0 falls 2.4 a frame; depth 31 moves every other frame by double
// steps, about 0.2 a frame on average.
TEST(Snow, FrontLayersFallEveryFrameBackLayersEveryOtherFrameByDoubleSteps) {
  SnowWorld w;
  w.build();
  auto ys = [&](int d) {
    std::vector<double> y;
    for (auto& f : w.snow->layer(d)) y.push_back(f.y);
    return y;
  };
  auto fell = [](const std::vector<double>& a, const std::vector<double>& b, int i) {
    return b[i] - a[i];
  };
  std::vector<double> d0 = ys(0), d31 = ys(31);
  w.frames(1);
  std::vector<double> d0b = ys(0), d31b = ys(31);
  w.frames(1);
  std::vector<double> d31c = ys(31);
  // One index serves both layers because all layers hold the same number of flakes.
  for (size_t i = 0; i < d0.size(); ++i) {
    if (d0b[i] < 0 || d31c[i] < 0) continue;  // wrapped round to the top
    EXPECT_NEAR(fell(d0, d0b, i), 2.4, 1e-9);
    double one = fell(d31, d31b, i), two = fell(d31b, d31c, i);
    // A step is gravity times the layer's size factor: 0.4 * 6 = 2.4 in front, and 0.4 * 330/675
    // at the back, doubled. Which of the two frames carries the back layer's step is left open, so
    // only their sum is fixed.
    EXPECT_NEAR(one + two, 2 * 0.4 * 330.0 / 675, 1e-9);
    EXPECT_TRUE(one == 0 || two == 0) << "a back layer moved on two frames running";
  }
}

// The last of the 72 steps stands at 71/72 of the way, so a wind asked to go from 0 to 2 ends at 2
// * 71/72 = 71/36 and stays there, just short of its target.
TEST(Snow, WindTweensOverSeventyTwoFramesAndGravityStaysWhenOnlyWindIsSet) {
  SnowWorld w;
  w.build();
  w.snow->setWind(2);
  for (int i = 0; i < SnowEffect::kTweenFrames; ++i) {
    w.frames(1);
    EXPECT_DOUBLE_EQ(w.snow->gravity(), 0.4) << "frame " << i;
  }
  EXPECT_NEAR(w.snow->wind(), 71.0 / 36, 1e-12);
  w.frames(100);
  EXPECT_NEAR(w.snow->wind(), 71.0 / 36, 1e-12);
}

// Setting the other quantity later carries gravity on from where it is; it
// never jumps back to where its own tween began.
TEST(Snow, ANewTweenCarriesTheOtherQuantityOnWithoutAJump) {
  SnowWorld w;
  w.build();
  w.snow->setGravity(1);
  // Stops the gravity tween partway through its 72 frames, so setWind has an unfinished one to
  // carry on.
  w.frames(40);
  double before = w.snow->gravity();
  w.snow->setWind(1);
  double last = before;
  for (int i = 0; i < SnowEffect::kTweenFrames; ++i) {
    w.frames(1);
    EXPECT_GE(w.snow->gravity(), last - 1e-12);
    last = w.snow->gravity();
  }
  EXPECT_LE(last, 1.0);
  EXPECT_GT(last, before);
}

TEST(Snow, HalvingTheWidthHalvesEveryXOnTheNextFrame) {
  SnowWorld w;
  w.build();
  w.frames(3);
  std::vector<std::vector<SnowEffect::Flake>> before;
  // Copies each layer, so the positions stay as they were while the snow moves on. Flakes keep
  // their index, which lets the two states be compared one by one.
  for (int d = 0; d < SnowEffect::kLayers; ++d) before.push_back(w.snow->layer(d));
  w.snow->setWidth(480);
  w.frames(1);
  for (int d = 0; d < SnowEffect::kLayers; ++d) {
    // After a resize every layer moves, the back ones by a double step.
    double mult = d < 8 ? 1 : 2;
    for (size_t i = 0; i < before[d].size(); ++i) {
      // The flake takes its usual step in the old width and is scaled afterwards. In a front
      // layer, x 400 with drift 1 becomes 401 and then 200.5.
      double x = before[d][i].x + before[d][i].drift * mult;
      if (x > 960 || x < -16) continue;  // wrapped before the halving
      EXPECT_NEAR(w.snow->layer(d)[i].x, x / 2, 1e-9) << d << "/" << i;
    }
  }
  EXPECT_EQ(w.snow->usedWidth(), 480);
}

TEST(Snow, EachSampleIsBakedOncePerLayerAndAMissingOneGivesTheDefaultFlake) {
  SnowWorld w;
  w.snow->flakeSamples = {"flake", "no-such-flake"};
  w.build();
  auto& baked = w.fakes.pictures.baked;
  // Two samples for each of the 32 layers make 64 pictures. The missing sample still takes its
  // slot, so the picture indexes stay in line with the list.
  ASSERT_EQ(baked.size(), 2u * SnowEffect::kLayers);
  EXPECT_EQ(baked[0].sample, "flake");
  EXPECT_EQ(baked[1].sample, "");  // the default flake stands in
  EXPECT_TRUE(w.fakes.log.has("no-such-flake"));
  // Depth 0: blur 5.6, so 1 + int(11.2 + 10) = 22 units square, scale 1.
  EXPECT_EQ(baked[0].w, 22);
  EXPECT_EQ(baked[0].scale, 1);
  // Compared exactly, so the blur is written as a product and not as a rounded 5.6.
  EXPECT_EQ(baked[0].blur, 0.4 * 14);
  // Flakes alternate between the samples; frames bake nothing more.
  EXPECT_EQ(w.snow->layer(0)[1].picture, 1);
  w.frames(30);
  EXPECT_EQ(baked.size(), 2u * SnowEffect::kLayers);
}

// Only a duration above 3 counts, at 30 frames a second: 3.5 gives 105 and 12 gives 360. Exactly
// 3, a negative, a word or no attribute at all gives the default of 300.
TEST(Snow, DurationOfAnEntryFollowsTheRuleOfTheList) {
  struct Row {
    const char* attr;
    int frames;
  } rows[] = {{"duration=\"3\"", 300},   {"duration=\"3.5\"", 105}, {"", 300},
              {"duration=\"abc\"", 300}, {"duration=\"-5\"", 300},  {"duration=\"12\"", 360}};
  for (const Row& r : rows) {
    SnowWorld w;
    w.snow->load(std::string("<bg url=\"day.png\" ") + r.attr + "/>");
    EXPECT_EQ(w.snow->framesToNextEntry(), r.frames) << r.attr;
  }
}

TEST(Snow, APictureFadesInAndTheNextEntryComesUpWhenItsCountRunsOut) {
  SnowWorld w;
  w.snow->transitionDuration = 1;
  w.snow->load(R"(<list><bg url="day.png" duration="4" wind="1"/>
                  <bg url="night.png" duration="4" gravity="0.8"/></list>)");
  EXPECT_TRUE(w.snow->built());
  // Only the first entry's picture is asked for at load time. The second is not fetched ahead.
  EXPECT_EQ(w.fakes.pictures.requested.size(), 1u);
  w.frames(1);  // the load answers
  EXPECT_EQ(w.snow->backgroundAlpha(), 0);
  w.frames(15);
  // A one-second fade moves about 1/30 a frame, so the tolerance allows for one frame either way.
  EXPECT_NEAR(w.snow->backgroundAlpha(), 0.5, 0.04);
  w.frames(16);
  EXPECT_NEAR(w.snow->backgroundAlpha(), 1, 1e-9);
  // Covering the 960 x 640 area: the 480 x 320 picture at scale 2.
  rt::Clip* loader = w.snow->childAt(0)->childAt(1);
  EXPECT_DOUBLE_EQ(loader->scaleX, 2);
  // The count runs from 120 down past 0; the frame after, the next entry.
  w.frames(122 - 32);
  ASSERT_EQ(w.fakes.pictures.requested.size(), 2u);
  EXPECT_EQ(w.fakes.pictures.requested[1], "night.png");
  EXPECT_EQ(w.snow->currentEntry(), 1);
  // More than the 72 frames of a tween, so gravity has settled at 71/72 of the way from 0.4 to
  // 0.8.
  w.frames(80);
  EXPECT_NEAR(w.snow->gravity(), 0.4 + 0.4 * 71 / 72, 1e-9);
}

// Hidden under an overlay, the next entry is not asked for when it is due:
// the picture showing stays as it is, and the entry comes on the first
// frame the stage is seen again.
TEST(Snow, TheNextEntryWaitsWhileTheStageIsUnseen) {
  SnowWorld w;
  w.snow->load(R"(<bg url="day.png" duration="4"/><bg url="night.png" duration="4"/>)");
  w.frames(1);
  std::string shown = w.snow->backgroundArt();
  w.stage->setUnseen(true);
  w.frames(200);  // well past the 120 frames of the first entry
  EXPECT_EQ(w.fakes.pictures.requested.size(), 1u);
  EXPECT_TRUE(w.fakes.pictures.draws.empty());
  EXPECT_EQ(w.snow->currentEntry(), 0);
  EXPECT_EQ(w.snow->backgroundArt(), shown);
  w.stage->setUnseen(false);
  w.frames(1);
  ASSERT_EQ(w.fakes.pictures.requested.size(), 2u);
  EXPECT_EQ(w.fakes.pictures.requested[1], "night.png");
  EXPECT_EQ(w.snow->currentEntry(), 1);
  // What showed is the backdrop the night picture fades in over.
  ASSERT_EQ(w.fakes.pictures.draws.size(), 1u);
  EXPECT_EQ(w.fakes.pictures.draws[0].art, shown);
}

TEST(Snow, APictureThatFailsToLoadKeepsTheBackdropOfTheOneBefore) {
  SnowWorld w;
  w.snow->load(R"(<bg url="day.png" duration="4"/><bg url="missing.png" duration="4"/>)");
  w.frames(122);
  // The day picture was copied into the backdrop, then the loader emptied.
  ASSERT_EQ(w.fakes.pictures.draws.size(), 1u);
  std::string backdrop = w.snow->backdropArt();
  EXPECT_EQ(w.fakes.pictures.draws[0].bitmap, backdrop);
  EXPECT_EQ(w.fakes.pictures.draws[0].art, "#pic1");
  // Gives the failed request time to answer. Only the loader ends up empty, and the backdrop keeps
  // the day picture.
  w.frames(2);
  EXPECT_TRUE(w.fakes.log.has("missing.png"));
  EXPECT_EQ(w.snow->backdropArt(), backdrop);
  EXPECT_EQ(w.snow->backgroundArt(), "");
  // The list goes on: day again when the failed entry's count runs out,
  // drawn into the same backdrop bitmap.
  w.frames(120);
  // By now 122 + 2 + 120 = 244 frames have run, twice the 122 that a four-second entry lasts. The
  // list has two entries, so the third request wraps round to the first.
  EXPECT_EQ(w.fakes.pictures.requested.size(), 3u);
  EXPECT_EQ(w.snow->currentEntry(), 0);
  EXPECT_EQ(w.fakes.pictures.bitmaps.size(), 1u);
}

TEST(Snow, APictureThatArrivesAfterTheEffectIsGoneIsGivenBack) {
  SnowWorld w;
  w.snow->load(R"(<bg url="day.png" duration="4"/>)");
  ASSERT_EQ(w.fakes.pictures.requested.size(), 1u);
  w.snow->parent()->removeChild(w.snow);
  w.snow = nullptr;
  w.fakes.pictures.deliver();
  ASSERT_EQ(w.fakes.pictures.released.size(), 1u);
  EXPECT_EQ(w.fakes.pictures.released[0], "#pic1");
}

TEST(Snow, AMalformedEntryIsSkippedWithALogLine) {
  SnowWorld w;
  // The first entry has an unquoted value and the last repeats an attribute, so both are dropped.
  // The middle one is well formed and stays, because whether its wind is a number matters only
  // when the entry is used.
  w.snow->load(R"(<bg url=day.png/><bg url="night.png" wind="x"/><bg url="a" url="b"/>)");
  ASSERT_EQ(w.snow->entries().size(), 1u);
  EXPECT_EQ(*w.snow->entries()[0].get("url"), "night.png");
  EXPECT_TRUE(w.fakes.log.has("not quoted"));
  EXPECT_TRUE(w.fakes.log.has("given twice"));
  // A wind that is not a number leaves the wind alone.
  w.frames(80);
  EXPECT_EQ(w.snow->wind(), 0);
}

TEST(Snow, ATapThroughTheSnowReachesTheButtonBeneath) {
  SnowWorld w;
  int taps = 0;
  rt::Clip* button = w.stage->root()->find("button");
  // Armed on the press, so one press and release counts once.
  button->arm(rt::PointerType::Down, [&](rt::PointerEvent&) { ++taps; });
  w.snow->load(R"(<bg url="day.png"/>)");
  w.frames(40);  // the picture is in and the flakes fall over the button
  EXPECT_EQ(w.stage->hitTest({480, 340}), button);
  w.stage->pointerDown({480, 340});
  w.stage->pointerUp({480, 340});
  EXPECT_EQ(taps, 1);
}

// Both quote styles and both ways of closing a tag are read, and blanks around a number are
// ignored. The code 41 is hexadecimal for A, hence cA.png.
TEST(XmlEntries, ReadsEntriesInsideWrappersAndDecodesEntities) {
  auto r = effects::readXmlEntries(
      "<?xml version=\"1.0\"?><!-- list --><list>\n"
      "  <bg url='a&amp;b.png' duration=\" 7 \"></bg>\n"
      "  <bg url=\"c&#x41;.png\"/>\n"
      "</list>");
  ASSERT_EQ(r.entries.size(), 2u) << (r.problems.empty() ? "" : r.problems[0]);
  EXPECT_EQ(*r.entries[0].get("url"), "a&b.png");
  EXPECT_EQ(effects::readNumber(r.entries[0].get("duration")), 7.0);
  EXPECT_EQ(*r.entries[1].get("url"), "cA.png");
  EXPECT_FALSE(r.entries[1].get("wind").has_value());
  EXPECT_TRUE(r.problems.empty());
}

// How much is lost depends on the fault. A DOCTYPE refuses the whole text, an unknown entity costs
// only its own entry, and a stray closing tag costs nothing that follows it. An entry that is
// never closed does not count.
TEST(XmlEntries, RefusesWhatItDoesNotReadWithoutACrash) {
  struct Row {
    const char* text;
    size_t entries;
  } rows[] = {
      {"<!DOCTYPE x [<!ENTITY e \"boom\">]><bg url=\"&e;\"/>", 0},
      {"<bg url=\"a.png", 0},
      {"<bg url=\"&bogus;\"/><bg url=\"ok\"/>", 1},
      {"</list><bg url=\"ok\"/>", 1},
      {"<bg url=\"ok\">", 0},
      {"", 0},
      {"<", 0},
  };
  for (const Row& r : rows) {
    auto got = effects::readXmlEntries(r.text);
    EXPECT_EQ(got.entries.size(), r.entries) << r.text;
    // Empty text has no entries but is no fault either, so it need not report a problem.
    if (r.entries == 0 && *r.text) {
      EXPECT_FALSE(got.problems.empty()) << r.text;
    }
  }
  // The C library's strtod would take 0x10, inf and nan, and would read the front part of 1e and
  // 3,5. Here the whole text must be a plain decimal number.
  for (const char* bad : {"", " ", "1e", "0x10", "inf", "nan", "3,5"})
    EXPECT_FALSE(effects::readNumber(std::string(bad)).has_value()) << bad;
  EXPECT_EQ(effects::readNumber(std::string("-2.5")), -2.5);
}
