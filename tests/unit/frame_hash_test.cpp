// The window skips frames whose fingerprint matches the one on screen: the
// fingerprint must change with anything drawn and only then.
#include "runtime/frame_hash.h"

#include <gtest/gtest.h>

#include "tests/unit/game_fixture.h"

TEST(FrameHash, SameSceneSameFingerprintAnyChangeANewOne) {
  GameFixture g;
  g.startNewGame();
  FrameHash f;
  auto shot = [&] {
    g.stage().render(f);
    return f.value();
  };
  std::uint64_t first = shot();
  g.stage().tick();
  EXPECT_EQ(shot(), first) << "an idle frame draws the same";
  g.root().find("Right_btn")->x += 1;
  std::uint64_t moved = shot();
  EXPECT_NE(moved, first);
  g.root().find("tmt/timer_txt")->setText("00:01");
  EXPECT_NE(shot(), moved);
  g.root().find("Right_btn")->visible = false;
  EXPECT_NE(shot(), moved);
}
