// The answer of every lock to an entry that cannot open it: the lock
// shakes, its retry control glows, and nothing else changes (no flag, no
// sound, the same saved game to the byte); it comes at the tap that makes
// the entry hopeless, never before.
#include <gtest/gtest.h>

#include <map>

#include "tests/unit/game_fixture.h"

namespace {

struct Case {
  const char* name;
  int area;                             // Right_btn taps from "main"
  const char* spot;                     // the hotspot in that area
  std::vector<std::string> steps;       // taps under the close-up; "wait N", "select N"
  std::vector<const char*> flags = {};  // set before the visit
  const char* retry = "area/Down_btn";
  bool opens = false;  // the right entry: it opens, and no answer comes
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

using Steps = std::vector<std::string>;

Steps times(int n, const std::string& step) { return Steps(n, step); }
Steps operator+(Steps a, const Steps& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Colour discs from a fresh visit: d1..d8 twice, d9..d12 once.
Steps rightColours() {
  Steps s{"w2"};
  for (int k = 1; k <= 12; ++k) s = s + Steps{"s1"} + times(k <= 8 ? 2 : 1, "s2");
  return s;
}
Steps quarterTurns() {
  Steps s{"w2"};
  for (auto [button, n] : {std::pair{"s1", 2}, {"s2", 3}, {"s3", 3}, {"s4", 3}})
    for (int i = 0; i < n; ++i) s = s + Steps{button, "wait 500"};
  return s;
}
// Into the route board, then the token walked into a corner at node 8.
Steps routeIntoCorner() {
  Steps s{"w1", "select 27", "w2"};
  int path[] = {1, 2, 10, 9, 18, 17, 7, 8};
  for (int i = 0; i + 1 < 8; ++i)
    s = s + Steps{"route/m" + std::to_string(path[i]), "route/m" + std::to_string(path[i + 1]),
                  "wait 400"};
  return s;
}

const Case kCases[] = {
    {"dots lock, right taps, clue unseen", 0, "m1", {"w2", "m1", "m2", "m3", "m4", "m5", "m6"}},
    {"dots lock, a lit dot tapped again", 0, "m1", {"w2", "m1", "m2", "m2"}, {"dots_seen"}},
    {"cell lock, eight wrong taps",
     0,
     "m5",
     {"m1", "m2", "m3", "m4", "m5", "m6", "m7", "m8"},
     {"plate_seen1", "plate_seen2"}},
    {"letter grid, five wrong marks", 0, "m2", {"w2", "m1", "m2", "m3", "m4", "m6"}},
    {"letter grid, a marked tile again", 0, "m2", {"w2", "m5", "m5"}},
    {"letter grid, the right marks",
     0,
     "m2",
     {"w2", "m5", "m8", "m12", "m19", "m21"},
     {"letters_seen1", "letters_seen2", "letters_seen3", "letters_seen4"},
     "area/Down_btn",
     true},
    {"count lock, a dial past its last face", 1, "m1", Steps{"w2"} + times(6, "d1")},
    {"colour discs, a disc past its last colour", 1, "m4", Steps{"w2", "s1"} + times(4, "s2")},
    {"colour discs, right colours, clue unseen", 1, "m4", rightColours()},
    {"code lock, a wheel past 9", 2, "m2", Steps{"w2"} + times(10, "d1")},
    {"code lock, 3524, clue unseen", 2, "m2",
     Steps{"w2"} + times(3, "d1") + times(5, "d2") + times(2, "d3") + times(4, "d4")},
    {"code lock, 3524, clue seen",
     2,
     "m2",
     Steps{"w2"} + times(3, "d1") + times(5, "d2") + times(2, "d3") + times(4, "d4"),
     {"num_3524_seen"},
     "area/Down_btn",
     true},
    {"direction lock, right arrows, clue unseen", 2, "m3",
     Steps{"w2"} + times(3, "d1") + times(3, "d2") + times(1, "d3") + times(3, "d4") +
         times(3, "d5") + times(2, "d6")},
    {"direction lock, an arrow on its last face", 2, "m3", Steps{"w2"} + times(4, "d1")},
    {"quarter discs, upright, clue unseen", 3, "m2", quarterTurns()},
    {"route board, the token in a corner",
     4,
     "m1",
     routeIntoCorner(),
     {},
     "area/dor/m1/cu/route/ss"},
    {"shape dials, a dial past its last shape", 5, "m2", Steps{"w2"} + times(4, "s1")},
    {"shape dials, right shapes, clues unseen",
     5,
     "m2",
     {"w2", "s1", "s1", "s2", "s3", "s3", "s3"}},
};

struct LockFixture : GameFixture {
  std::string cu;
  LockFixture() { startNewGame(); }
  void open(const Case& c) {
    for (int i = 0; i < c.area; ++i) tap("Right_btn");
    for (const char* f : c.flags) MyVar::on(f);
    if (c.area == 4) root().inventory().giveItem(27, 1);
    tap(std::string("area/dor/") + c.spot);
    wait(40);
    cu = std::string("area/dor/") + c.spot + "/cu/";
  }
  void step(const std::string& s) {
    if (s.rfind("wait ", 0) == 0) return wait(std::stod(s.substr(5)));
    if (s.rfind("select ", 0) == 0)
      return root().inventory().pannalscontentclicks(root().icon(std::stoi(s.substr(7))));
    tap(cu + s);
    stage().tick();
  }
  bool lit(const char* path) {
    rt::Clip* c = root().find(path);
    return c && c->glow.has_value();
  }
  // Where every part of the lock (and the route board) stands now.
  std::map<rt::Clip*, double> positions() {
    std::map<rt::Clip*, double> at;
    rt::Clip* lock = root().find(cu.substr(0, cu.size() - 1));
    for (int i = 0; i < lock->numChildren(); ++i) at[lock->childAt(i)] = lock->childAt(i)->x;
    return at;
  }
  std::string saved() {
    fakes.app.raiseKey("k");  // any key writes the whole game
    return fakes.store.disk.dump();
  }
};

class LockAnswer : public testing::TestWithParam<Case> {};

}  // namespace

TEST_P(LockAnswer, ComesAtTheHopelessTapShakesLightsTheRetryAndChangesNothing) {
  const Case& c = GetParam();
  LockFixture f;
  f.open(c);
  size_t last = c.steps.size() - 1;
  while (c.steps[last].rfind("wait ", 0) == 0) --last;
  for (size_t i = 0; i < last; ++i) {
    f.step(c.steps[i]);
    ASSERT_FALSE(f.lit(c.retry)) << "an answer at step " << i << " (" << c.steps[i] << ")";
  }
  // The play clock stops in the background, so the saved game can only
  // differ by what the answer did.
  f.fakes.app.raiseDeactivate();
  std::string before = f.saved();
  ASSERT_NE(before.find("\"dots_used\""), std::string::npos) << "nothing was saved";
  rt::Value flags = MyVar::changed();
  size_t sounds = f.fakes.sound.played.size();
  auto rest = f.positions();
  for (size_t i = last; i < c.steps.size(); ++i) f.step(c.steps[i]);
  if (c.opens) {
    EXPECT_FALSE(f.lit(c.retry));
    EXPECT_FALSE(f.lit("area/Down_btn"));
    return;
  }
  EXPECT_TRUE(f.lit(c.retry));
  EXPECT_NE(f.positions(), rest) << "no part of the lock moved";
  f.wait(1300);
  EXPECT_FALSE(f.lit(c.retry)) << "still lit after the answer";
  EXPECT_EQ(f.positions(), rest) << "a part did not come back to rest";
  EXPECT_EQ(MyVar::changed(), flags);
  EXPECT_EQ(f.fakes.sound.played.size(), sounds);
  EXPECT_EQ(f.saved(), before);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, LockAnswer, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& i) {
                           std::string n;
                           for (const char* p = i.param.name; *p; ++p)
                             n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return n;
                         });

// A second answer while one runs, and leaving in the middle of one: the
// parts end where they rested and the plaque is not left lit.
TEST(LockAnswer, RestartsCleanlyAndGoesOutWhenTheCloseUpIsLeft) {
  LockFixture f;
  f.open(kCases[0]);
  f.step("w2");
  auto rest = f.positions();
  for (auto& s : {"m1", "m2", "m3", "m4", "m5", "m6"}) f.step(s);
  ASSERT_TRUE(f.lit("area/Down_btn"));
  f.wait(100);
  auto shaking = f.positions();
  EXPECT_NE(shaking, rest);
  f.step("m1");  // a seventh tap: answered again
  f.wait(100);
  f.wait(1300);
  EXPECT_FALSE(f.lit("area/Down_btn"));
  for (auto& [clip, x] : rest) EXPECT_EQ(clip->x, x) << clip->name();
  f.step("m2");
  f.wait(100);
  f.tap("area/Down_btn");
  EXPECT_TRUE(f.lit("area/Down_btn")) << "fades on, hidden";
  f.wait(1300);
  EXPECT_FALSE(f.lit("area/Down_btn"));
  f.tap("area/dor/m1");
  f.wait(40);
  EXPECT_FALSE(f.lit("area/Down_btn"));
}
