// The display runtime against small inline layouts and the box-shaped art.
#include <gtest/gtest.h>

#include "runtime/clip_ref.h"
#include "runtime/fakes.h"
#include "runtime/stage.h"

using namespace rt;

namespace {

// Holder is built so that frames tell its children apart: back, top and mover live on all four,
// mid on 2 and 3, label on 1 and 2. Later children lie over earlier ones, so top covers back. The
// mover gains 10 in x per frame (0, 10, 20, 30), and the tests below rely on these numbers, so
// changing a span, size or key frame here breaks expectations far away.
const char* kLayout = R"({
  "Holder": {"frames": 4, "labels": {"a": 1, "b": 3},
    "children": [
      {"name": "back", "art": "box", "w": 100, "h": 100, "span": [1, 4]},
      {"name": "mid", "class": "Counter", "span": [2, 3], "x": 10},
      {"name": "top", "art": "ring", "w": 100, "h": 100, "span": [1, 4]},
      {"name": "label", "text": {"value": "hi", "size": 20}, "w": 100, "h": 30, "span": [1, 2]},
      {"name": "mover", "art": "box", "w": 10, "h": 10,
       "motion": [{"f": 1, "x": 0}, {"f": 4, "x": 30}]}
    ]},
  "Counter": {"frames": 3, "art": "box", "w": 20, "h": 20}
})";

// Counts constructions and runs of its frame 1 script. The counts are static, so they carry over
// from one test to the next, and a test that reads them has to zero them first.
struct Counter : Clip {
  static int made, entered;
  Counter() {
    ++made;
    frameScript(1, [] { ++entered; });
  }
};
int Counter::made = 0, Counter::entered = 0;

// One fresh runtime per test. The stage is handed the layouts, registry, art and services, so it
// is declared after them and therefore destroyed before them; keep that order.
struct World {
  Layouts layouts;
  Registry registry;
  BoxArt art;
  FakeServices fakes;
  std::unique_ptr<Stage> stage;
  Clip* root = nullptr;
  World() {
    EXPECT_EQ(layouts.loadText(kLayout, "test.json"), "");
    registry.add<Counter>("Counter");
    // Art named "ring" gets a hole, so a point such as (50, 50) passes through top to whatever
    // lies beneath, while its rim still takes hits.
    art.holes.insert("ring");
    stage = std::make_unique<Stage>(layouts, registry, &art, fakes.services());
    root = stage->start("Holder");
  }
};

}  // namespace

TEST(Timeline, ChildrenLiveOnTheirSpanAndComeBackFresh) {
  World w;
  // Other tests may have made Counters in the same process, so the counts start from zero here.
  Counter::made = Counter::entered = 0;
  EXPECT_EQ(w.root->find("mid"), nullptr);
  w.root->gotoAndStop("b");
  Clip* mid = w.root->find("mid");
  ASSERT_NE(mid, nullptr);
  EXPECT_EQ(Counter::entered, 1);
  // The token outlives the clip, so it can be asked about mid's life after the pointer itself must
  // no longer be used.
  LifeToken life = mid->life();
  mid->x = 99;
  w.root->gotoAndStop(2);  // still inside the span: same instance
  EXPECT_EQ(w.root->find("mid"), mid);
  w.root->gotoAndStop(4);  // outside: discarded
  EXPECT_EQ(w.root->find("mid"), nullptr);
  EXPECT_TRUE(life.expired());
  w.root->gotoAndStop(3);
  EXPECT_EQ(w.root->find("mid")->x, 10);  // made afresh from the layout
  // One instance for the jump to "b" and one for the return to frame 3; the move from 3 to 2 built
  // none.
  EXPECT_EQ(Counter::made, 2);
  // Stacking follows the declaration order: mid sits between back and top.
  EXPECT_EQ(w.root->childIndex(w.root->find("mid")), 1);
  // back starts at index 0, so finding it at the last index proves the move went over every other
  // child.
  w.root->bringToFront(w.root->find("back"));
  EXPECT_EQ(w.root->childIndex(w.root->find("back")), w.root->numChildren() - 1);
}

TEST(Timeline, AClipRefReadsAsGoneOnceItsClipIsDiscarded) {
  World w;
  w.root->gotoAndStop("b");
  // The three ways to make a reference: from a live clip, by default and from null. The last two
  // have to read as null from the start.
  ClipRef held = w.root->find("mid"), empty, none = nullptr;
  EXPECT_EQ(held.get(), w.root->find("mid"));
  EXPECT_TRUE(held);
  EXPECT_FALSE(empty);
  EXPECT_EQ(none.get(), nullptr);
  w.root->gotoAndStop(4);  // mid's span is left
  EXPECT_EQ(held.get(), nullptr);
  w.stage->tick();  // and its memory goes
  EXPECT_EQ(held.get(), nullptr);
  // The reference follows the instance and not the name or path, so a new clip called "mid" must
  // not revive it.
  w.root->gotoAndStop(3);  // a fresh mid is another clip
  EXPECT_EQ(held.get(), nullptr);
  // A clip taken out by hand goes the same way.
  ClipRef top = w.root->find("top");
  w.root->removeChild(w.root->find("top"));
  EXPECT_FALSE(top);
}

TEST(Timeline, PlayLoopsNextFrameStopsAtTheEndAndMotionInterpolates) {
  World w;
  // Four steps from frame 1 in a four-frame clip: 2, 3, 4, and the last one stays on 4 instead of
  // wrapping to 1.
  w.root->nextFrame(), w.root->nextFrame(), w.root->nextFrame(), w.root->nextFrame();
  EXPECT_EQ(w.root->currentFrame(), 4);
  EXPECT_DOUBLE_EQ(w.root->find("mover")->x, 30);
  w.root->gotoAndPlay(3);
  // Linear between the key frames: 30 * (3 - 1) / (4 - 1) = 20.
  EXPECT_DOUBLE_EQ(w.root->find("mover")->x, 20);
  w.stage->tick();
  EXPECT_EQ(w.root->currentFrame(), 4);
  // A playing clip wraps from its last frame to the first, unlike nextFrame above, which holds at
  // the end.
  w.stage->tick();
  EXPECT_EQ(w.root->currentFrame(), 1);
  w.root->stop();
  w.stage->tick();
  EXPECT_EQ(w.root->currentFrame(), 1);
  EXPECT_EQ(w.root->currentLabel(), "a");
}

TEST(Timeline, ScriptThatMovesItsOwnClipOnRunsOnlyTheNewFrame) {
  World w;
  std::vector<int> ran;
  // The script jumps away from the very frame it is running for. The expected order 2, 4 shows
  // that frame 4's script runs once for the nested jump and is not run again when the outer
  // gotoAndStop(2) finishes.
  w.root->frameScript(2, [&] { ran.push_back(2), w.root->gotoAndStop(4); });
  w.root->frameScript(4, [&] { ran.push_back(4); });
  w.root->gotoAndStop(2);
  EXPECT_EQ(ran, (std::vector<int>{2, 4}));
  EXPECT_EQ(w.root->currentFrame(), 4);
  w.root->gotoAndStop(4);  // same frame: no second run
  EXPECT_EQ(ran.size(), 2u);
}

TEST(Input, ClickNeedsDownAndUpOnTheSameClipAndBubbles) {
  World w;
  std::vector<std::string> got;
  Clip* back = w.root->find("back");
  // Each handler records its own clip and the event's target, so the result shows both the
  // bubbling order and that the target stays back when the event reaches the root.
  back->on(PointerType::Click, [&](PointerEvent& e) { got.push_back("back:" + e.target->name()); });
  w.root->on(PointerType::Click,
             [&](PointerEvent& e) { got.push_back("root:" + e.target->name()); });
  // The ring's hole shows the box beneath: taps there reach "back".
  w.stage->pointerDown({50, 50});
  w.stage->pointerUp({50, 50});
  EXPECT_EQ(got, (std::vector<std::string>{"back:back", "root:back"}));
  got.clear();
  w.stage->pointerDown({5, 5});  // on the ring
  w.stage->pointerUp({50, 50});  // released elsewhere: no click
  EXPECT_TRUE(got.empty());
  // Arming again replaces the handler, so one tap acts once.
  int n = 0;
  back->on(PointerType::Click, [&](PointerEvent&) { ++n; });
  // This handler does the same as the one before it, so if both were kept a single tap would count
  // 2.
  back->on(PointerType::Click, [&](PointerEvent&) { ++n; });
  w.root->off(PointerType::Click);
  w.stage->pointerDown({50, 50});
  w.stage->pointerUp({50, 50});
  EXPECT_EQ(n, 1);
}

TEST(Input, DisabledSubtreeLetsTapsThroughAndTextIsNeverATarget) {
  World w;
  Clip* top = w.root->find("top");
  // The point (20, 5) is on the ring's rim, inside the label's 100 x 30 box and to the right of
  // the 10-wide mover. The label lies over top, yet the hit goes to top because text takes none.
  EXPECT_EQ(w.stage->hitTest({20, 5}), top);
  top->inputEnabled = false;
  EXPECT_EQ(w.stage->hitTest({20, 5}), w.root->find("back"));
  EXPECT_EQ(w.stage->hitTest({20, 20}), w.root->find("back"));  // under the text
  // Switching off the root takes its whole subtree out of hit testing, even though back is still
  // enabled itself.
  w.root->inputEnabled = false;
  EXPECT_EQ(w.stage->hitTest({20, 5}), nullptr);
  // Input is restored on both clips first, so that the next result depends on visibility alone.
  top->inputEnabled = true;
  w.root->inputEnabled = true;
  top->visible = false;
  EXPECT_EQ(w.stage->hitTest({20, 5}), w.root->find("back"));
  EXPECT_EQ(w.stage->hitTest({500, 500}), nullptr);
}

TEST(Input, StageListenersHearUpsAndMovesAnywhereUntilRemoved) {
  World w;
  int ups = 0, moves = 0;
  // The id is the only handle for removing this listener later; the Move listener is left in place
  // to the end.
  auto id = w.stage->listen(PointerType::Up, [&](PointerEvent&) { ++ups; });
  w.stage->listen(PointerType::Move, [&](PointerEvent&) { ++moves; });
  // Far outside the 100 x 100 art, where no clip is hit, so the listener must hear it from the
  // stage itself.
  w.stage->pointerUp({800, 600});
  w.stage->pointerMove({1, 1});
  w.stage->unlisten(id);
  w.stage->pointerUp({1, 1});
  EXPECT_EQ(ups, 1);
  EXPECT_EQ(moves, 1);
}

TEST(Timers, OneShotRepeatCancelAndOwnerLife) {
  World w;
  std::vector<double> fired;
  w.stage->after(800, [&] { fired.push_back(w.stage->now()); });
  int ticks = 0;
  auto rep = w.stage->every(1000, [&] { ++ticks; });
  w.root->gotoAndStop(2);
  // Tied to mid's life token. It would push -1 at 100 ms, but the jump to frame 4 discards mid
  // first, so the -1 must never appear in fired.
  w.stage->after(
      100, [&] { fired.push_back(-1); }, w.root->find("mid")->life());
  w.root->gotoAndStop(4);  // the owner is gone before its timer is due
  w.stage->advance(760);   // 23 frames: not yet
  EXPECT_TRUE(fired.empty());
  w.stage->advance(60);
  ASSERT_EQ(fired.size(), 1u);
  // Timers fire on frame steps, so a callback may come late by less than one frame (33.3 ms at 30
  // a second) but never early.
  EXPECT_GE(fired[0], 800);
  EXPECT_LT(fired[0], 800 + 1000.0 / 30);
  // Runs the clock up to 4000 ms in total, whatever it stands at now, so the repeat falls due at
  // 1000, 2000, 3000 and 4000.
  w.stage->advance(4000 - w.stage->now());
  EXPECT_EQ(ticks, 4);
  w.stage->cancel(rep);
  w.stage->advance(3000);
  EXPECT_EQ(ticks, 4);
  // A fired one-shot, a cancelled repeat and a timer whose owner is gone must all have left the
  // list, or timers would pile up over a long game.
  EXPECT_EQ(w.stage->activeTimers(), 0);
}

TEST(Tweens, ReachTheirTargetOnTimeWithTheirEaseAndReplaceEachOther) {
  World w;
  Clip* back = w.root->find("back");
  bool done = false;
  // Tween lengths are in seconds while advance takes milliseconds, so the 200 ms below is half of
  // this 0.4 s.
  w.stage->tween(back, 0.4, {.x = 100}, Ease::SineIn, [&] { done = true; });
  w.stage->advance(200);
  // Sine-in is slow at first: halfway through time it is well short of half.
  EXPECT_LT(back->x, 40);
  // Sine-in at half time gives 1 - cos(45 degrees), about 0.29, so x is near 29; the limits of 20
  // and 40 leave room around it.
  EXPECT_GT(back->x, 20);
  w.stage->advance(200);
  EXPECT_TRUE(done);
  EXPECT_DOUBLE_EQ(back->x, 100);
  // A new tween of the same clip replaces the old one (its callback never runs).
  int first = 0;
  w.stage->tween(back, 1, {.y = 50}, Ease::QuadOut, [&] { ++first; });
  // Replacement is per clip and not per property: this tween moves only x, yet it also ends the
  // running one on y, which is why y stays short of 50 below.
  w.stage->tween(back, 0.1, {.x = 0});
  w.stage->advance(1500);
  EXPECT_EQ(first, 0);
  EXPECT_DOUBLE_EQ(back->x, 0);
  EXPECT_LT(back->y, 50);
  // Every curve has to start at exactly 0 and end at exactly 1, or a tweened clip would jump at
  // the start or rest beside its target.
  for (Ease e : {Ease::Linear, Ease::QuadOut, Ease::SineIn, Ease::BounceOut, Ease::BackOut,
                 Ease::QuintOut}) {
    EXPECT_DOUBLE_EQ(ease(e, 0), 0);
    EXPECT_DOUBLE_EQ(ease(e, 1), 1);
  }
  EXPECT_GT(ease(Ease::BackOut, 0.7), 1);  // overshoots
  // A fifth power gets ahead early: 1 - 0.8^5 is about 0.67, against 1 - 0.8^2 = 0.36 for the
  // quadratic.
  EXPECT_GT(ease(Ease::QuintOut, 0.2), ease(Ease::QuadOut, 0.2));
}

TEST(Geometry, BoundsAndPixelExactOverlap) {
  World w;
  Clip* top = w.root->find("top");
  Rect b = top->bounds();
  EXPECT_DOUBLE_EQ(b.w, 100);
  w.root->gotoAndStop(2);
  Clip* mid = w.root->find("mid");                            // 20 x 20 at x 10
  // Half scale makes mid 10 x 10, covering 45 to 55 both ways. Its bounds lie wholly within top's,
  // so only a test of the drawn pixels can say that they do not overlap.
  mid->x = 45, mid->y = 45, mid->scaleX = mid->scaleY = 0.5;  // in the ring's hole
  EXPECT_FALSE(mid->overlaps(*top));
  mid->x = 30;
  EXPECT_TRUE(mid->overlaps(*top));
  mid->rotation = 45;
  // A 10 x 10 square turned by 45 degrees has bounds about 14.1 wide, so bounds must follow the
  // rotation.
  EXPECT_GT(mid->bounds().w, 10);
}

TEST(Robustness, MissingPathsLogAndHandOutAStandIn) {
  World w;
  // Where find gives null for a missing path, at logs the path and returns a clip that takes calls
  // and writes, so a caller need not check the result.
  Clip* ghost = w.root->at("nothing/here");
  ASSERT_NE(ghost, nullptr);
  ghost->gotoAndStop(5);
  ghost->x = 10;
  EXPECT_TRUE(w.fakes.log.has("nothing/here"));
  EXPECT_EQ(w.root->at("back"), w.root->find("back"));
}

TEST(Robustness, DiscardingDuringAFrameStepIsSafe) {
  World w;
  w.root->gotoAndStop(2);
  Clip* mid = w.root->find("mid");
  int calls = 0;
  // The parent's per-frame callback removes a clip whose callback would run
  // later in the same step.
  w.root->onEnterFrame([&] { w.root->gotoAndStop(4); });
  // mid's own callback is what must not run. After the tick the pointer may dangle, so the test
  // looks the clip up by name instead of touching it.
  mid->onEnterFrame([&] { ++calls; });
  w.stage->tick();
  // The second tick would expose a callback that was only put off, not dropped, when its clip was
  // discarded.
  w.stage->tick();
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(w.root->find("mid"), nullptr);
}

TEST(Layout, FaultsNameTheFileAndTheEntry) {
  // Each message is a fragment that the returned fault must contain, so the wording around it can
  // change without breaking the case.
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"{", "bad.json: not valid JSON"},
      {R"({"A": {"frames": 0}})", "bad.json: A: 'frames' must be a whole number from 1"},
      // Numbers no int holds are refused before any cast.
      {R"({"A": {"frames": 1111111111111111111111111111111111111111111111111111111114}})",
       "'frames' must be a whole number"},
      {R"({"A": {"frames": 2, "labels": {"x": 4294967297}}})", "label 'x'"},
      {R"({"A": {"children": [{"name": "c", "span": [1, 1e300]}]}})", "span frames must be whole"},
      {R"({"A": {"frames": 2, "labels": {"x": 3}}})", "label 'x'"},
      {R"({"A": {"children": [{"name": "c", "span": [1, 2]}]}})", "A.c: span outside"},
      {R"({"A": {"children": [{"name": "c", "span": ["nope", 1]}]}})", "unknown label 'nope'"},
      {R"({"A": {"children": [{"name": "c", "text": {"color": "red"}}]}})", "colour"},
      {R"({"A": {"children": [{"name": "c", "text": {"color": "#12345z"}}]}})", "colour"},
      // A misspelt key would load as a default: a child living on every frame.
      {R"({"A": {"frames": 3, "children": [{"name": "c", "spn": 2}]}})",
       "bad.json: A.c: unknown key 'spn' in a child"},
      {R"({"A": {"frames": 2, "labels": {"x": 1}, "lables": {}}})", "A: unknown key 'lables'"},
      {R"({"A": {"children": [{"name": 7}]}})", "A.children[0]: 'name' must be a string"},
      {R"({"A": {"children": [{"name": "c", "visible": 1}]}})", "A.c: 'visible' must be true"},
      {R"({"A": {"frames": 1e300}})", "'frames' must be a whole number"},
      {R"({"A": {"children": [{"name": "c", "motion": [{"f": 1, "z": 3}]}]}})",
       "unknown key 'z' in a motion keyframe"},
      // Making such a class would never end.
      {R"({"Loop": {"frames": 2, "children": [{"name": "again", "class": "Loop"}]}})",
       "Loop: contains itself (Loop > Loop)"},
      {R"({"A": {"children": [{"name": "b", "class": "B"}]},
           "B": {"children": [{"name": "i", "children": [{"name": "a", "class": "A"}]}]}})",
       "contains itself"},
      {R"({"A": {"children": [{"name": "m", "visible": "yes"}]}})", "A.m: 'visible' must be true"},
      // Sizes that reach the renderer's conversions to pixels.
      {R"({"A": {"w": 1e300, "h": 10}})", "bad.json: A: 'w' must be a number from -1e6 to 1e6"},
      {R"({"A": {"w": "inf"}})", "A: 'w' must be a number"},
      {R"({"A": {"children": [{"name": "c", "scale": 1e300}]}})", "A.c: 'scale' must be a number"},
      {R"({"A": {"children": [{"name": "c", "x": -1e7}]}})", "A.c: 'x' must be a number"},
      {R"({"A": {"children": [{"name": "c", "mask": [0, 0, 1e300, 5]}]}})", "'mask' must be"},
      {R"({"A": {"children": [{"name": "c", "motion": [{"f": 1, "y": 1e300}]}]}})", "'y' must be"},
      {R"({"A": {"text": {"value": "x", "size": 5000}}})", "A: a text size must be from 0 to 1000"},
  };
  // A text longer than any the game shows, as an object and as a string.
  const std::string longText(5000, 'x');
  // Both ways of writing a text, as an object with a value and as a bare string, have to meet the
  // same limit; 5000 bytes is over its 4096.
  const std::string texts[] = {
      R"({"A": {"text": {"value": ")" + longText + R"("}}})",
      R"({"A": {"children": [{"name": "t", "text": ")" + longText + R"("}]}})"};
  for (const std::string& t : texts) {
    Layouts l;
    EXPECT_NE(l.loadText(t, "bad.json").find("a text may be at most 4096 bytes"),
              std::string::npos);
  }
  // Ten children of the next class over nine levels: 10^9 clips.
  std::string bomb = "{";
  // L0 to L8 each hold ten of the next class and L9 is empty. Counting upwards, L8 builds 10
  // clips, L7 110, L6 1110, L5 11110 and L4 111110, so the limit of 50000 is already passed at L4.
  // The document itself stays tiny, so only a count of what it would build can catch it.
  for (int i = 0; i < 9; ++i) {
    bomb += "\"L" + std::to_string(i) + "\": {\"children\": [";
    for (int k = 0; k < 10; ++k)
      bomb += std::string(k ? "," : "") + "{\"name\": \"c" + std::to_string(k) +
              "\", \"class\": \"L" + std::to_string(i + 1) + "\"}";
    bomb += "]},";
  }
  bomb += "\"L9\": {}}";
  {
    Layouts l;
    std::string error = l.loadText(bomb, "bomb.json");
    // Only the start of the class name is checked, since several of these classes are over the
    // limit and any of them may be the one named.
    EXPECT_NE(error.find("bomb.json: L"), std::string::npos) << error;
    EXPECT_NE(error.find("builds more than 50000 clips"), std::string::npos) << error;
  }
  for (auto& c : cases) {
    // A new Layouts for each case, so the empty name list below shows that this document left
    // nothing behind.
    Layouts l;
    std::string error = l.loadText(c.text, "bad.json");
    EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " gave: " << error;
    EXPECT_TRUE(l.names().empty()) << "a faulty document adds nothing";
  }
}

TEST(Layout, NestingTooDeepForTheStackIsAFaultAndALoopAcrossFilesIsFound) {
  Layouts l;
  // The brackets are balanced, so depth is the only thing wrong at this point, and it must come
  // back as a message and not as a stack overflow in the parser.
  EXPECT_NE(l.loadText(std::string(100000, '[') + std::string(100000, ']'), "a.json")
                .find("a.json: nests deeper than 64 levels"),
            std::string::npos);
  // A chain of 70 classes, each holding the next.
  std::string chain = "{";
  // The JSON itself is shallow here; the depth comes from classes referring to each other, C0 to
  // C70, which would nest just as deeply once built.
  for (int i = 0; i < 70; ++i)
    chain += "\"C" + std::to_string(i) + "\": {\"children\": [{\"name\": \"n\", \"class\": \"C" +
             std::to_string(i + 1) + "\"}]},";
  chain += "\"C70\": {}}";
  std::string error = l.loadText(chain, "chain.json");
  EXPECT_NE(error.find("deeper than 64"), std::string::npos) << error;
  Layouts split;
  // A class may name one that is not loaded yet, so this load succeeds. The loop closes only when
  // B arrives, so the check has to cover what earlier files added.
  EXPECT_EQ(split.loadText(R"({"A": {"children": [{"name": "b", "class": "B"}]}})", "a.json"), "");
  EXPECT_NE(split.loadText(R"({"B": {"children": [{"name": "a", "class": "A"}]}})", "b.json")
                .find("contains itself"),
            std::string::npos);
}

TEST(Layout, RegistryCheckNamesClassFrameLabelAndChild) {
  Layouts l;
  EXPECT_EQ(l.loadText(kLayout, "test.json"), "");
  Registry r;
  // Each entry gives a frame number, or 0 with a label, and the children that must exist there. At
  // "b" (frame 3) label has ended, at frame 1 mid has not begun, top is present throughout and
  // passes, and "zz" does not exist. That makes three faults, reported in the order of the
  // entries.
  r.add<Counter>(
      "Holder",
      {{0, "b", {"mid", "label"}}, {1, "", {"back", "mid"}}, {0, "", {"top"}}, {0, "zz", {}}});
  auto faults = r.check(l);
  ASSERT_EQ(faults.size(), 3u);
  EXPECT_EQ(faults[0], "class Holder, frame 3 (b): no child named 'label'");
  EXPECT_EQ(faults[1], "class Holder, frame 1 (a): no child named 'mid'");
  EXPECT_EQ(faults[2], "class Holder: no frame labelled 'zz'");
}

TEST(Timeline, ParentScriptFindsTheWholeSubtreeAndChildrenSetUpAfterIt) {
  Layouts l;
  EXPECT_EQ(l.loadText(R"({"P": {"frames": 2, "children": [{"name": "c", "class": "C", "span": 2}]},
                 "C": {"children": [{"name": "g", "art": "box", "w": 5, "h": 5}]}})",
                       "t.json"),
            "");
  // Its set-up hides g, while the parent's script below shows it; the final state therefore tells
  // which of the two ran last.
  struct C : Clip {
    C() {
      frameScript(1, [this] { find("g")->visible = false; });
    }
  };
  Registry r;
  r.add<C>("C");
  BoxArt art;
  FakeServices fakes;
  Stage stage(l, r, &art, fakes.services());
  Clip* p = stage.start("P");
  bool sawGrandchild = false;
  p->frameScript(2, [&] {
    sawGrandchild = p->find("c/g") != nullptr;
    p->find("c/g")->visible = true;
  });
  // The order on entering frame 2: c and its child g are built, then the parent's script runs and
  // can reach c/g, then c's frame 1 script runs. A parent script therefore cannot override what a
  // new child sets up for itself on its first frame.
  p->gotoAndStop(2);
  EXPECT_TRUE(sawGrandchild);
  EXPECT_FALSE(p->find("c/g")->visible);  // the child's own set-up came last
}
