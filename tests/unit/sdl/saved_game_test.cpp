// The saved game: what a full save writes, and a restore that survives a
// damaged store.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "backends/sdl/file_store.h"
#include "tests/unit/game_fixture.h"

namespace {

// A game whose store is a real file in a fresh directory.
struct FileGame : GameFixture {
  std::string dir;
  // The game holds this store through a raw pointer, so the store must outlive it. As a member of
  // the derived struct it would be destroyed before the fixture's own game, which is why the
  // destructor resets the game by hand.
  std::unique_ptr<FileStore> file;
  FileGame() {
    // mkdtemp replaces the six X's in place, so the template has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/tarnwyk-test-XXXXXX";
    dir = mkdtemp(tmpl);
  }
  ~FileGame() {
    game.reset();
    std::string cmd = "rm -rf '" + dir + "'";
    // A failed clean-up is printed but does not fail the test that ran.
    if (std::system(cmd.c_str()) != 0) std::perror("cleanup");
  }
  std::string path() const { return dir + "/tarnwyk.json"; }
  void launchOn(const std::string& text) {
    // The unnamed stream closes at the end of this statement, so the whole text is in the file
    // before relaunch() opens a store on it.
    std::ofstream(path(), std::ios::binary) << text;
    relaunch();
  }
  void relaunch() {
    // The old game goes first because it still points at the store that the next line replaces.
    game.reset();
    file = std::make_unique<FileStore>(path(), &fakes.log);
    rt::Services s = fakes.services();
    // The other services remain the fixture's fakes; the store alone is swapped for one on a real
    // file.
    s.store = file.get();
    game = std::make_unique<Game>(layouts, registry, &art, s);
  }
};

}  // namespace

TEST(SavedGame, AFullSaveWritesEveryKeyButOnceAndRestoresInBarOrder) {
  GameFixture g;
  g.startNewGame();
  g.wait(4000);
  // The ids are deliberately out of numeric order, so a restore that sorted them would fail the
  // comparison below.
  g.root().inventory().array = {24, 3, 10};
  MyVar::set("IconCount", 2);
  MyVar::set("IconCount3", 5);
  MyVar::on("rope_taken");
  // Losing the foreground is what triggers the full save; nothing here calls save directly.
  g.fakes.app.raiseDeactivate();
  const rt::Value& disk = g.fakes.store.disk;
  // An exact count, so a variable added to or taken out of the save changes this number even when
  // no other check names it.
  EXPECT_EQ(disk.size(), 175u);
  EXPECT_FALSE(disk.contains("once"));
  for (auto& name : MyVar::unsavedNames()) EXPECT_FALSE(disk.contains(name)) << name;
  EXPECT_EQ(disk["array"], rt::Value({24, 3, 10}));
  EXPECT_EQ(disk["clueArr"], rt::Value::array({""}));
  EXPECT_EQ(disk["score"], 28);
  // Continue in a new process.
  g.boot();
  g.wait(8000);
  g.tap("loadbtn");
  EXPECT_EQ(g.root().currentLabel(), "main");
  EXPECT_EQ(g.root().inventory().array, (std::vector<int>{24, 3, 10}));
  EXPECT_EQ(MyVar::n("IconCount3"), 5);
  EXPECT_TRUE(MyVar::b("rope_taken"));
  // The four seconds come from wait(4000) before the save. The 8000 spent reaching the menu after
  // the boot must not be added, or this would read 12.
  EXPECT_EQ(g.root().timerunss, 4);
  EXPECT_TRUE(g.root().once);  // the set-up ran again
  EXPECT_FALSE(g.root().bg_mut);
}

// A save file an earlier build wrote (its pick-up scenario, left on the
// first area): six items held, two of them pieces counted, item 24 the last
// selected. Whatever holds the bar now, the file goes on as it was.
TEST(SavedGame, AFileAnEarlierBuildWroteContinuesWithItsBarCountsAndClock) {
  // The save goes through a real file here, so the parsing of the stored text is tested along with
  // the restore.
  FileGame g;
  std::ifstream in(std::string(TARNWYK_SOURCE_ASSETS) +
                   "/../tests/fixtures/saves/bar_with_pieces.json");
  std::stringstream text;
  text << in.rdbuf();
  // A fixture that could not be opened leaves the stream empty; stopping here keeps that from
  // looking like a failed restore.
  ASSERT_FALSE(text.str().empty());
  g.launchOn(text.str());
  g.wait(8000);
  g.tap("loadbtn");
  ASSERT_EQ(g.root().currentLabel(), "main");
  Inventory& bar = g.root().inventory();
  EXPECT_EQ(bar.array, (std::vector<int>{11, 1, 10, 24, 14, 22}));
  EXPECT_EQ(*g.root().field("ans"), 24);
  EXPECT_EQ(g.root().timerunss, 3);
  EXPECT_EQ(g.root().score, 21);
  // Slot k of the bar is marked by the clip "nn" plus k, so each held item's icon must stand at
  // the height of the slot matching its place in the array.
  for (size_t k = 0; k < bar.array.size(); ++k)
    EXPECT_EQ(bar.icon(bar.array[k])->y, g.root().find("pannals/content/nn" + std::to_string(k))->y)
        << "slot " << k;
  EXPECT_EQ(bar.icon(24)->find("gtxt")->text(), "2");
  EXPECT_EQ(bar.icon(10)->find("gtxt")->text(), "1");
  // The counted pieces are used as they were before the save.
  bar.usePiece(24);
  EXPECT_EQ(bar.icon(24)->find("gtxt")->text(), "1");
  // Item 24 came back with two pieces. The first use leaves one and the item stays; this one takes
  // the last, so 24 leaves the bar and 14 and 22 move up behind 10.
  bar.usePiece(24);
  EXPECT_EQ(bar.array, (std::vector<int>{11, 1, 10, 14, 22}));
  EXPECT_FALSE(g.fakes.log.has("saved game:")) << "nothing of the file is refused";
}

// Each case spoils one key of an otherwise good save, so a wrong result can be traced to that key.
// The restore must still reach the area, with the bad value replaced by its default or by what
// remains valid of it.
TEST(SavedGame, DamagedValuesAreTreatedAsAbsentAndNamedInTheLog) {
  struct Case {
    const char* key;
    rt::Value bad;
    const char* field;  // a root field or a flag to check
    rt::Value expected;
  } cases[] = {
      // A bad id costs only itself; the valid ones stay in bar order.
      {"array", rt::Value::array({3, 39}), "array", rt::Value::array({3})},
      {"array", rt::Value::array({3, 3}), "array", rt::Value::array({3})},
      {"array", rt::Value::array({7, 1e300, "x", 2.5, -1, 5, nullptr}), "array",
       rt::Value::array({7, 5})},
      {"array", rt::Value("3,4"), "array", rt::Value::array()},
      {"array", rt::Value::array({0}), "array", rt::Value::array()},
      {"score", -50, "score", 0},
      {"score", "lots", "score", 0},
      // Numbers no integer holds are refused before any conversion.
      {"score", 1e300, "score", 0},
      {"score", -1e300, "score", 0},
      {"timerunss", 9223372036854775807L, "timerunss", 0},
      {"timerunss", 18446744073709551615UL, "timerunss", 0},
      {"ksk", 9.3e18, "ksk", 0},
      {"TopCount", 1e300, "TopCount", 0},
      {"cframe", -9.3e18, "cframe", 1},
      {"timerunss", 1e15, "timerunss", 0},
      {"timerunss", 2.5, "timerunss", 0},
      {"timeCnt", -1, "timeCnt", 0},
      {"min", "1:0", "min", "00"},     // made again from the restored seconds
      {"TopCount", 5, "TopCount", 0},  // "f4" has four hotspots
      {"IconCount", 9, "IconCount", 0},
      {"IconCount1", -1, "IconCount1", 0},
      {"rope_taken", "yes", "rope_taken", false},
      {"pframe", "nowhere", "pframe", "f4"},
      {"once", true, "once", true},  // ignored: the set-up runs and sets it
  };
  for (auto& c : cases) {
    GameFixture g;
    // The sound base save: lastFrame 8 is area "f4", whose hotspot count limits TopCount, and ten
    // seconds on the clock is under a minute, which is why "min" is expected as "00".
    rt::Value save = {{"lastFrame", 8}, {"score", 70}, {"timerunss", 10}, {"array", {3}}};
    save[c.key] = c.bad;
    g.fakes.store.memory = save;
    g.wait(8000);
    g.tap("loadbtn");
    ASSERT_EQ(g.root().currentLabel(), "f4") << c.key;
    // The checked name may be a game flag or a field of the root, so the flags are asked first. A
    // name that is neither would dereference a missing field.
    rt::Value got = MyVar::known(c.field) ? MyVar::get(c.field) : *g.root().field(c.field);
    EXPECT_EQ(got, c.expected) << c.key << " = " << c.bad.dump();
    // No log line is demanded for these two keys; for the others the log must name the key in
    // quotes.
    if (std::string(c.key) != "pframe" && std::string(c.key) != "once") {
      EXPECT_TRUE(g.fakes.log.has(std::string("\"") + c.key + "\"")) << c.key;
    }
  }
}

// The cases sit on the edges of the accepted range: 3 and 10 are refused while 9 opens "f5". A
// string "7" is refused although the number would be in range, and so is a save with a score but
// no lastFrame.
TEST(SavedGame, ContinueIsOfferedOnlyForAStoredArea) {
  struct Case {
    rt::Value store;
    bool offered;
  } cases[] = {
      {rt::Value::object(), false}, {{{"lastFrame", 0}}, false},   {{{"lastFrame", 3}}, false},
      {{{"lastFrame", 10}}, false}, {{{"lastFrame", "7"}}, false}, {{{"score", 5}}, false},
      {{{"lastFrame", 9}}, true},
  };
  for (auto& c : cases) {
    GameFixture g;
    g.fakes.store.memory = c.store;
    g.wait(8000);
    EXPECT_EQ(g.root().find("loadbtn")->currentFrame(), c.offered ? 2 : 1) << c.store.dump();
    // The button is tapped even when Continue is not offered: the tap must then leave the player
    // on the menu.
    g.tap("loadbtn");
    EXPECT_EQ(g.root().currentLabel(), c.offered ? "f5" : "playpage") << c.store.dump();
  }
}

TEST(SavedGame, OnlyLastFrameStoredGoesOnWithEverythingFalse) {
  GameFixture g;
  g.fakes.store.memory = {{"lastFrame", 6}};
  g.wait(8000);
  g.tap("loadbtn");
  EXPECT_EQ(g.root().currentLabel(), "f2");
  EXPECT_TRUE(g.root().inventory().array.empty());
  EXPECT_EQ(g.root().score, 0);
  EXPECT_EQ(g.root().find("tmt/timer_txt")->text(), "0:0");
  // The counts of the four names add up to the full size only if no other variable was changed.
  // None of the four is itself required to be there.
  EXPECT_EQ(MyVar::changed().size(),
            MyVar::changed().count("lastFrame") + MyVar::changed().count("pframe") +
                MyVar::changed().count("letters_seen2") + MyVar::changed().count("monopen"));
}

TEST(SavedGame, DamagedFilesGiveACleanMenuAndAreKeptAside) {
  // The nested one is about 150 KB, 75,000 levels deep.
  std::string nested = "{\"zz\":" + std::string(75000, '[') + std::string(75000, ']') + "}";
  // The texts fail in different ways: cut short, not JSON, empty, valid JSON that is not an
  // object, and an object with text after it. The nested one is well formed, so it is its depth
  // that must be refused, without exhausting the stack.
  const std::string damaged[] = {"{\"lastFrame\": 7, \"score\": 1",
                                 "not json at all",
                                 "",
                                 "[1,2,3]",
                                 "{\"lastFrame\": 7} trailing",
                                 nested};
  for (const std::string& text : damaged) {
    FileGame g;
    g.launchOn(text);
    g.wait(8000);
    EXPECT_EQ(g.root().currentLabel(), "playpage") << text.substr(0, 40);
    EXPECT_EQ(g.root().find("loadbtn")->currentFrame(), 1) << text.substr(0, 40);
    std::ifstream aside(g.path() + ".corrupt");
    std::string kept((std::istreambuf_iterator<char>(aside)), std::istreambuf_iterator<char>());
    // Compared inside EXPECT_TRUE so that a mismatch prints the first 40 characters instead of the
    // whole nested text.
    EXPECT_TRUE(kept == text) << text.substr(0, 40);
    // The player is told, over the menu, until the notice is tapped away.
    rt::Clip* notice = g.root().find("notice");
    ASSERT_TRUE(notice && notice->visible);
    EXPECT_EQ(notice->find("text")->text(),
              "Your saved game could not be read. It was kept as tarnwyk.json.corrupt.");
    // This first tap lands on the notice and dismisses it; the same tap repeated below is the one
    // that starts the game.
    g.tap("play_btn");
    EXPECT_EQ(g.root().currentLabel(), "playpage") << "the notice takes the tap";
    EXPECT_FALSE(notice->visible);
    EXPECT_EQ(g.file->notice(), "");
    // A new game saves normally next to the kept file.
    g.tap("play_btn");
    g.wait(800);
    g.tap("next_btn");
    g.fakes.app.raiseDeactivate();
    EXPECT_EQ(FileStore::readFile(g.path())["lastFrame"], 4) << text.substr(0, 40);
  }
}

TEST(SavedGame, TheMenuAndTheRestoreAgreeOnLastFrameAndANewGameKeepsWhatCannotGoOn) {
  // A real save whose only damage is lastFrame.
  struct Case {
    // Raw JSON text pasted into the file, not a parsed value, so a case can spell a number its own
    // way or repeat the key. "5.0" counts as the whole number 5, while "4.0000000001" is not whole
    // and is refused.
    const char* lastFrame;
    bool offered;
  } cases[] = {{"5", true},
               {"5.0", true},
               {"\"5\"", false},
               {"-1", false},
               {"1e308", false},
               {"4.0000000001", false},
               {"5, \"lastFrame\": 6", true}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.lastFrame);
    FileGame g;
    // With the last case the file begins {"lastFrame": 5, "lastFrame": 6, "score": 70. Both values
    // are areas, so Continue is offered whichever one the parser keeps.
    const std::string text = std::string("{\"lastFrame\": ") + c.lastFrame +
                             ", \"score\": 70, \"timerunss\": 10, \"array\": [3]}";
    g.launchOn(text);
    g.wait(8000);
    EXPECT_EQ(g.root().find("loadbtn")->currentFrame(), c.offered ? 2 : 1);
    if (c.offered) {
      g.tap("loadbtn");
      // The offered cases may open different areas, so the check is for any area frame and not for
      // one label.
      EXPECT_GE(g.root().currentFrame(), Ads::kFirstArea);
      EXPECT_EQ(g.root().score, 70);
      continue;
    }
    // Play keeps the save aside before the new game clears the store.
    g.tap("play_btn");
    EXPECT_EQ(g.root().currentLabel(), "instrcutionpage");
    std::ifstream aside(g.path() + ".corrupt");
    std::string kept((std::istreambuf_iterator<char>(aside)), std::istreambuf_iterator<char>());
    // The copy must match byte for byte, odd number spellings included, so it cannot be a save
    // written out again from parsed values.
    EXPECT_EQ(kept, text);
    EXPECT_TRUE(g.fakes.log.has("cannot be continued (lastFrame = ")) << c.lastFrame;
    // The original path must no longer yield a save once the copy has been set aside.
    EXPECT_TRUE(FileStore::readFile(g.path()).is_null());
    // The player is told where it went, and the new game goes on.
    rt::Clip* notice = g.root().find("notice");
    ASSERT_TRUE(notice && notice->visible);
    EXPECT_EQ(notice->find("text")->text(),
              "Your saved game could not be continued. It was kept as tarnwyk.json.corrupt.");
    g.tap("notice");
    EXPECT_FALSE(notice->visible);
    g.wait(800);
    g.tap("next_btn");
    EXPECT_EQ(g.root().currentLabel(), "main");
  }
}

TEST(Sound, EffectsOffSilenceTapsButNotMusicAndMusicOffStopsAButton) {
  GameFixture g;
  g.startNewGame();
  auto& s = g.fakes.sound;
  EXPECT_TRUE(s.isPlaying("bgSound"));
  g.root().ef_mut = true;
  // Counted before the tap, because earlier taps in starting the game may already have played this
  // sound.
  int buttons = s.count("button");
  g.tap("Right_btn");
  EXPECT_EQ(s.count("button"), buttons);
  EXPECT_TRUE(s.isPlaying("bgSound"));
  g.root().ef_mut = false;
  g.tap("Right_btn");
  // The button sound has to be running at this point, or its silence after the music is switched
  // off would prove nothing.
  EXPECT_TRUE(s.isPlaying("button"));
  g.tap("mute_btn");
  g.wait(150);
  g.tap("mute_bg/bg_snd");
  EXPECT_FALSE(s.isPlaying("button"));
  EXPECT_FALSE(s.isPlaying("bgSound"));
}

TEST(Sound, MusicRestartsFromItsStartOnReturnAndEachNoticeIsSubscribedOnEveryDevice) {
  GameFixture g;
  EXPECT_EQ(g.fakes.app.arch, "x86_64");
  // One subscriber for each notice, checked with the fake reporting a desktop processor, so
  // subscribing cannot depend on a phone's architecture.
  EXPECT_EQ(g.fakes.app.deactivate.size(), 1u);
  EXPECT_EQ(g.fakes.app.keys.size(), 1u);
  g.startNewGame();
  // Taken before the deactivation, so the single extra play expected below covers leaving and
  // returning together: going away must start no sound, and coming back starts the music once.
  size_t plays = g.fakes.sound.played.size();
  g.fakes.app.raiseDeactivate();
  EXPECT_TRUE(g.root().timedeactive);
  g.fakes.app.raiseActivate();
  EXPECT_TRUE(g.fakes.app.awake);
  ASSERT_EQ(g.fakes.sound.played.size(), plays + 1);
  EXPECT_EQ(g.fakes.sound.played.back().name, "bgSound");
  EXPECT_EQ(g.fakes.sound.played.back().loops, 2147483647);
}
