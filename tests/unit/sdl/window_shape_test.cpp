// The window's shape: where the stage sits, the opening size, and the
// settings file that remembers size and fullscreen.
#include "app/window_shape.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "runtime/fakes.h"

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
  std::string dir = testing::TempDir() + "window_settings_test";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::string path = dir + "/settings.json";
  ASSERT_TRUE(writeWindowSettings(path, {1300, 866, true, true}));
  WindowSettings s = readWindowSettings(path);
  EXPECT_EQ(s.width, 1300);
  EXPECT_EQ(s.height, 866);
  EXPECT_TRUE(s.fullscreen);
  EXPECT_TRUE(s.softwareRenderer);
  // Not JSON, or not an object: kept aside. Values out of range: ignored.
  struct Case {
    std::string text;
    bool keptAside;
    std::size_t logLines;
  } cases[] = {{"{not json", true, 1},
               {"[1,2]", true, 1},
               {"", true, 1},
               {"{\"w\": \"" + std::string(100000, 'x') + "\"}", true, 1},  // beyond any settings
               {"{\"width\": -5, \"height\": 9e99}", false, 2},
               {"{\"width\": 18446744073709551615, \"height\": 900}", false, 1},
               {"{\"width\": \"big\", \"fullscreen\": 1}", false, 2}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    std::filesystem::remove(path + ".corrupt");
    std::ofstream(path) << c.text;
    rt::FakeLog log;
    WindowSettings d = readWindowSettings(path, &log);
    EXPECT_EQ(d.width, 0);
    EXPECT_FALSE(d.fullscreen);
    EXPECT_EQ(std::filesystem::exists(path + ".corrupt"), c.keptAside);
    EXPECT_EQ(log.lines.size(), c.logLines);
  }
  std::filesystem::remove(path);
  EXPECT_EQ(readWindowSettings(path).width, 0);
  // A FIFO or a device at the path neither hangs nor fills the memory, and
  // is left where it is.
  ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
  EXPECT_EQ(readWindowSettings(path).width, 0);
  EXPECT_FALSE(writeWindowSettings(path, {1300, 866, false, false}));
  std::filesystem::remove(path);
  std::filesystem::create_symlink("/dev/zero", path);
  EXPECT_EQ(readWindowSettings(path).width, 0);
  // A write that fails leaves no temporary file.
  std::filesystem::remove(path);
  std::filesystem::create_directory(path);
  EXPECT_FALSE(writeWindowSettings(path, {1300, 866, false, false}));
  int left = 0;
  for (auto& e : std::filesystem::directory_iterator(dir))
    left += e.path().filename().string().find(".tmp") != std::string::npos;
  EXPECT_EQ(left, 0);
  std::filesystem::remove_all(dir);
}
