// The building blocks every close-up is made of, written once: the entry
// dispatch to the furthest step reached, covers, use targets (one item or an
// ordered list of them), the two-use item, use steps, blocked animations and
// tweens, pick-ups, piece pick-ups, piece placements, tap steps, numbered
// controls, flags set when a frame shows, and the answer of a lock to an
// entry that cannot open it.
//
// A close-up class derives from CloseUp and reads as its frame table: its
// constructor lists, frame by frame, which blocks that frame holds. Blocks
// of one frame run in the order given; once one of them moves the clip to
// another frame, the rest of that frame's blocks do not run.
//
// Every block records which frame, child and event it uses, and the game
// flags and item ids it names (a pick-up also the picture its child must
// show). The registry
// reads those records at load time (declaredNeeds), so the layout check
// needs no second list, and it rejects two blocks that claim the same event
// of the same child: a child that takes several items is one `target` with
// an ordered list of what it takes.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "runtime/clip.h"
#include "runtime/stage.h"

class CloseUpHost;

class CloseUp : public rt::Clip {
 public:
  // A step reached: once all its flags are set the close-up opens on its
  // waiting frame, given by number or by label. Made with ifSet / ifAll.
  struct Step {
    std::vector<std::string> flags;
    int frame = 0;      // used when label is empty
    std::string label;  // the waiting frame's label
  };
  static Step ifSet(const std::string& flag, int frame) { return {{flag}, frame, {}}; }
  static Step ifSet(const std::string& flag, const std::string& label) {
    return {{flag}, 0, label};
  }
  static Step ifAll(std::vector<std::string> flags, int frame) {
    return {std::move(flags), frame, {}};
  }
  static Step ifAll(std::vector<std::string> flags, const std::string& label) {
    return {std::move(flags), 0, label};
  }

  // What a block does next, once it has acted.
  using Then = std::function<void()>;
  // A condition beyond the selected item (a clue seen, an earlier step).
  using Condition = std::function<bool()>;

  // One thing a target takes: returns true when it acted on the tap. The
  // flags and items it names go into its target's record.
  struct Take {
    std::function<bool()> act;
    std::vector<std::string> flags;
    std::vector<int> items;
  };

  std::vector<rt::Needs> declaredNeeds() const override { return uses_; }
  // The steps the entry dispatch (frame 1) reads, latest first: the far
  // view of the hotspot that holds this close-up follows the same flags.
  const std::vector<Step>& entrySteps() const { return entrySteps_; }

  // What a child armed by the blocks asks of the player.
  enum class Role { Tap, PickUp, UseTarget };
  // The role of an armed child on the frame shown (Tap for what no block
  // armed, a puzzle's own controls say).
  Role roleOf(const rt::Clip* child);
  // Every flag the blocks can set: items taken, items used, steps tapped,
  // clues shown and the latest step of each entry dispatch. Once all are
  // set the close-up holds nothing more to do. Empty for a view that only
  // shows (it is never finished).
  const std::vector<std::string>& finishFlags() const { return finish_; }
  bool finished() const;
  // Does the frame the close-up would open on now (by its entry dispatch)
  // hold a use target? Asked of a close-up made off the tree, too.
  bool opensOnUseTarget();

 protected:
  // Adds an action to a frame's entry script.
  void onFrame(int frame, std::function<void()> action);
  CloseUpHost* game();
  // Records a child the close-up's own code uses on a frame, for the check.
  void uses(int frame, std::vector<std::string> children);
  // Records the game flags the close-up's own code reads or writes (frame
  // 0: on no frame in particular), for the check.
  void usesFlags(int frame, std::vector<std::string> flags);
  // The id of the item of that name in the catalogue (assets/data/items.json,
  // which the layout generator reads too); a name it lacks is recorded as a
  // load fault.
  int item(const std::string& name);
  // The frame that the close-up's layout labels `label`. The layout module
  // (tools/layout/) numbers the frames; the class names the ones it acts on
  // by label, so a frame number is written once. A label the layout lacks
  // is a load fault (and gives 0, a frame no block runs on).
  int frame(const std::string& label);
  // A condition that the flag is set, recorded for the check.
  Condition isSet(const std::string& flag);
  Condition isUnset(const std::string& flag);

  // Moves on: play from a frame or label, or show a frame and stop there.
  Then playFrom(int frame);
  Then playFrom(const std::string& label);
  Then showFrame(int frame);
  Then showFrame(const std::string& label);

  // A frame the close-up waits on: it stops there.
  void waitingFrame(int frame);
  // Stops, then goes to the first step reached, latest step first.
  void dispatch(int frame, std::vector<Step> latestFirst);
  // A closed view: a click drops its handler and shows `toFrame`.
  void cover(int frame, const std::string& child, int toFrame = 2);

  // What a target can take; combined on one child with `target`.
  // Item `item` selected (and `also` holding): sets the used flag, consumes
  // the item, then `then` moves the close-up on.
  Take use(int item, const std::string& usedFlag, Then then, Condition also = {});
  // A use of a two-use item (13, 15, 16): the icon hides while the
  // animation from..to plays and the item leaves the bar at its second use.
  // The icon shows again at `animTo` (see twoUse).
  Take useTwice(int item, const std::string& usedFlag, int animFrom, Condition also = {});
  // One piece of a multi-piece item into the lowest free slot flag; `then`
  // learns which slot was filled.
  Take placePiece(int item, std::vector<std::string> slotFlags,
                  std::function<void(const std::string& slot)> then);
  // A child that takes the first of `takes` that acts on a click.
  void target(int frame, const std::string& child, std::vector<Take> takes);

  // The single-item forms of the above.
  void useTarget(int frame, const std::string& child, int item, const std::string& usedFlag,
                 Then then, Condition also = {});
  void twoUse(int frame, const std::string& child, int item, const std::string& usedFlag,
              int animFrom, int animTo, Condition also = {});
  void piecePlacement(int frame, const std::string& child, int item,
                      std::vector<std::string> slotFlags,
                      std::function<void(const std::string& slot)> then);
  // The icon of a two-use item shows again on the unblocking frame.
  void iconBackAt(int frame, int item);

  // A use step: the item is taken, frames animFrom..animTo play with input
  // blocked, and the clip plays on into the next waiting frame.
  void useStep(int frame, const std::string& child, int item, const std::string& usedFlag,
               int animFrom, int animTo, Condition also = {});
  // The same for a two-use item.
  void twoUseStep(int frame, const std::string& child, int item, const std::string& usedFlag,
                  int animFrom, int animTo, Condition also = {});

  // Frames from..to play with pointer input blocked; the clip then plays
  // on into the next waiting frame.
  void blockedAnimation(int from, int to);
  // Tweens clips together with pointer input blocked; once the last tween
  // has ended, input comes back and `then` runs.
  struct Move {
    rt::Clip* clip;
    rt::Stage::To to;
  };
  void blockedTweens(double seconds, std::vector<Move> moves, rt::Ease ease, Then then = {});

  // A whole item lying ready: hidden once taken, else taken on pointer down.
  // `beforeTake` runs just before the item enters the bar (an inspected item
  // it replaces leaves first).
  void pickUp(int frame, const std::string& child, int item, const std::string& takenFlag,
              Then beforeTake = {});
  // One piece of a multi-piece item (10, 14, 19, 24).
  void piecePickUp(int frame, const std::string& child, int item, const std::string& takenFlag);

  // A plain tap spot: a click drops its handler and shows the next frame.
  void tapSpot(int frame, const std::string& child);
  // A tap spot that records a step: a click drops its handler, sets
  // `stepFlag`, then `then` moves the close-up on.
  void tapStep(int frame, const std::string& child, const std::string& stepFlag, Then then);
  // Numbered controls stem1..stemN, each armed for clicks on the frame;
  // `handler` learns the number and the clip tapped.
  void armNumbered(int frame, const std::string& stem, int count,
                   std::function<void(int k, rt::Clip* c)> handler);

  // A clue frame: a waiting frame that sets a clue flag each time it shows.
  void clueFrame(int frame, const std::string& flag);
  // Sets a step flag each time the frame shows (the frame goes on as it is).
  void flagOnShow(int frame, const std::string& flag);
  // The area's back button shown or hidden when the frame shows (a view
  // with a way out of its own, an animation nothing may interrupt).
  void backButtonShown(int frame, bool shown);
  // A child shown while the flag is set, or shown until it is set.
  void shownWhile(int frame, const std::string& child, const std::string& flag);
  void shownUntil(int frame, const std::string& child, const std::string& flag);
  // A slot clip that shows frame 2 (filled) while the flag is set, else 1.
  void slotFromFlag(int frame, const std::string& slot, const std::string& flag);
  // A row of slots filled from flags: when the frame shows, slot clip
  // slotStem k shows frame 2 (filled) when flag flagStem k is set, else
  // frame 1 (empty), k = 1..count.
  void slotsFromFlags(int frame, const std::string& slotStem, const std::string& flagStem,
                      int count);

  // A lock's answer to an entry that cannot open it (a complete entry that
  // does not open, a tap on a part that cannot step further): `shaken`
  // gives a short shake and `retry` (the back plaque unless named) glows
  // briefly, fading, to say "leave and try again". It only draws: no flag,
  // no sound, no input block; a new answer restarts a running one, and
  // whatever moves the parts meanwhile (the lock opening) keeps its word.
  void answerWrongEntry(std::vector<rt::Clip*> shaken, rt::Clip* retry = nullptr);
  // The same with every child on the close-up's frame shaken.
  void answerWrongEntry();
  // The back button of the area this close-up is zoomed in, or nullptr.
  rt::Clip* backButton();

 private:
  using Key = std::tuple<int, std::string, int>;  // frame, child, event
  // `names` holds the flags, items and picture the claim uses.
  void claim(int frame, const std::string& child, rt::PointerType type, Role role,
             std::function<bool(rt::PointerEvent&)> handler, rt::Needs names = {});
  void finishesWith(const std::string& flag);
  void record(int frame, const std::string& child, rt::PointerType type, rt::Needs names);
  void runFrame(int frame);
  void shownIf(int frame, const std::string& child, const std::string& flag, bool whenSet);

  std::map<int, std::vector<std::function<void()>>> actions_;
  std::map<Key, std::vector<std::function<bool(rt::PointerEvent&)>>> claims_;
  std::map<std::pair<int, std::string>, Role> roles_;  // frame, child
  std::vector<std::string> finish_;
  std::vector<Step> entry_;  // the dispatch of frame 1
  std::vector<rt::Needs> uses_;
  std::vector<Step> entrySteps_;
  struct WrongEntry;
  std::shared_ptr<WrongEntry> wrongEntry_;  // the answer running now, if any
  int blocks_ = 0;                          // counts block calls: claims of one call share a number
};
