// The window's shape: where the stage sits, the opening size, and the
// settings file that remembers size and fullscreen.
#include "app/window_shape.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

TEST(WindowShape, StretchedOrLetterboxedPointerLandsOnTheSameStagePoint) {
  struct Row {
    double w, h;
    bool letterbox;
    rt::Rect fit;
  } rows[] = {
      {1920, 1080, false, {0, 0, 1920, 1080}},
      {1920, 1080, true, {150, 0, 1620, 1080}},  // bars left and right
      {960, 1000, true, {0, 180, 960, 640}},     // bars above and below
      {960, 640, true, {0, 0, 960, 640}},
  };
  for (const Row& r : rows) {
    rt::Rect f = fitStage(r.w, r.h, r.letterbox);
    EXPECT_DOUBLE_EQ(f.x, r.fit.x);
    EXPECT_DOUBLE_EQ(f.y, r.fit.y);
    EXPECT_DOUBLE_EQ(f.w, r.fit.w);
    EXPECT_DOUBLE_EQ(f.h, r.fit.h);
    // The stage's corners and centre, seen through the window and back.
    for (rt::Point s : {rt::Point{0, 0}, rt::Point{480, 320}, rt::Point{960, 640}}) {
      rt::Point win{f.x + s.x * f.w / 960, f.y + s.y * f.h / 640};
      rt::Point back = windowToStage(f, win.x, win.y);
      EXPECT_NEAR(back.x, s.x, 1e-9);
      EXPECT_NEAR(back.y, s.y, 1e-9);
    }
  }
  // A tap on a bar is off the stage.
  rt::Point bar = windowToStage(fitStage(1920, 1080, true), 50, 500);
  EXPECT_LT(bar.x, 0);
}

TEST(WindowShape, OpensAtTheLargestComfortableSizeOrTheOneRemembered) {
  int w = 0, h = 0;
  openingSize(1920, 1050, {}, w, h);
  EXPECT_NEAR(double(w) / h, 1.5, 0.01);
  EXPECT_LE(h, 1050 * 0.9 + 1);
  EXPECT_GT(w, 960);
  openingSize(1920, 1050, {1200, 700, false}, w, h);
  EXPECT_EQ(w, 1200);
  EXPECT_EQ(h, 700);
  // Remembered on a bigger display than this one: not used.
  openingSize(1280, 720, {2400, 1600, false}, w, h);
  EXPECT_LE(w, 1280);
  EXPECT_LE(h, 720);
}

TEST(WindowShape, SettingsFileRoundTripsAndADamagedOneGivesTheDefaults) {
  std::string path = testing::TempDir() + "window_settings_test.json";
  ASSERT_TRUE(writeWindowSettings(path, {1300, 866, true, true}));
  WindowSettings s = readWindowSettings(path);
  EXPECT_EQ(s.width, 1300);
  EXPECT_EQ(s.height, 866);
  EXPECT_TRUE(s.fullscreen);
  EXPECT_TRUE(s.softwareRenderer);
  for (const char* bad : {"{not json", "[1,2]", "{\"width\": -5, \"height\": 9e99}",
                          "{\"width\": \"big\", \"fullscreen\": 1}"}) {
    std::ofstream(path) << bad;
    WindowSettings d = readWindowSettings(path);
    EXPECT_EQ(d.width, 0) << bad;
    EXPECT_FALSE(d.fullscreen) << bad;
  }
  std::remove(path.c_str());
  EXPECT_EQ(readWindowSettings(path).width, 0);
}
