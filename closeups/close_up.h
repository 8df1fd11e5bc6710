// The building blocks every close-up is made of, written once: the entry
// dispatch to the furthest step reached, covers, use targets, the two-use
// item, blocked animations, pick-ups, piece pick-ups, clue frames and piece
// placements.
//
// A close-up class derives from CloseUp and reads as its frame table: its
// constructor lists, frame by frame, which blocks that frame holds. Blocks
// of one frame run in the order given; once one of them moves the clip to
// another frame, the rest of that frame's blocks do not run.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "runtime/clip.h"

class Ads;

class CloseUp : public rt::Clip {
 public:
  // A step reached: once all its flags are set the close-up opens on its
  // waiting frame (by number, or by label when `label` is given).
  struct Step {
    std::vector<const char*> flags;
    int frame = 0;
    const char* label = nullptr;
  };

 protected:
  // Adds an action to a frame's entry script.
  void on(int frame, std::function<void()> action);
  Ads* game();

  // A frame the close-up waits on: it stops there.
  void waitingFrame(int frame);
  // Stops, then goes to the first step reached, latest step first.
  void dispatch(int frame, std::vector<Step> latestFirst);
  // A closed view: a click drops its handler and shows `toFrame`.
  void cover(int frame, const char* child, int toFrame = 2);
  // Takes item `item` when it is selected (and `also` holds): sets the used
  // flag, consumes the item, then `then` moves the close-up on.
  void useTarget(int frame, const char* child, int item, const char* usedFlag,
                 std::function<void()> then, std::function<bool()> also = {});
  // A use of a two-use item (13, 15, 16): the icon hides during the
  // animation from..to and leaves the bar at the item's second use.
  void twoUse(int frame, const char* child, int item, const char* usedFlag, int animFrom,
              int animTo, std::function<bool()> also = {});
  // Frames from..to play with pointer input blocked; the clip then plays
  // on into the next waiting frame.
  void blockedAnimation(int from, int to);
  // A whole item lying ready: hidden once taken, else taken on pointer down.
  // `beforeTake` runs just before the item enters the bar (an inspected item
  // it replaces leaves first).
  void pickUp(int frame, const char* child, int item, const char* takenFlag,
              std::function<void()> beforeTake = {});
  // A plain tap spot: a click drops its handler and shows the next frame.
  void tapSpot(int frame, const char* child);
  // One piece of a multi-piece item (10, 14, 19, 24).
  void piecePickUp(int frame, const char* child, int item, const char* takenFlag);
  // Sets a clue flag each time the frame shows.
  void clueFrame(int frame, const char* flag);
  // Takes one piece of a multi-piece item into the lowest free slot flag;
  // `then` learns which slot was filled.
  void piecePlacement(int frame, const char* child, int item, std::vector<const char*> slotFlags,
                      std::function<void(const char* slot)> then);

 private:
  void runFrame(int frame);
  std::map<int, std::vector<std::function<void()>>> actions_;
};
