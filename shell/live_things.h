// What a tap would act on now, on the screen shown: hotspots, pick-ups,
// close-up taps and use targets, the inspect panel's targets, bar icons,
// the arrows and the buttons. Built afresh on each call from the display
// tree and the game flags; nothing is kept. The places hint outlines the
// scene's part of it; a cursor for keys and controllers walks all of it.
//
// A thing is listed when it is armed (a handler and the hand cursor), shown
// (itself and every parent visible, with input on and not see-through),
// on the stage, and a tap at `tapAt` reaches it: something drawn on top of
// it (the open inspect panel over the area, say) hides it. While all input
// is blocked the list is empty.
#pragma once

#include <vector>

#include "runtime/clip.h"
#include "runtime/geometry.h"

class Ads;

namespace live {

enum class Kind {
  Tap,        // a tap acts: a hotspot, a cover, a button, a puzzle control
  PickUp,     // a tap takes an item into the bar
  UseTarget,  // an item selected in the bar goes here
};

enum class Place {
  Scene,   // the area, its close-ups and the inspect panel's view
  Bar,     // the inventory bar's icons and scroll arrows
  Button,  // the screen's furniture: arrows, back, settings, menu buttons
};

struct Thing {
  rt::Clip* clip = nullptr;
  rt::LifeToken life;  // expires with the clip
  Kind kind = Kind::Tap;
  Place place = Place::Scene;
  rt::Rect bounds;  // stage units, the part on the stage
  rt::Point tapAt;  // a stage point where a tap reaches it
  // An area hotspot that is still live but whose close-up holds nothing
  // more to do: every pick-up taken, every target used, its last waiting
  // frame reached.
  bool done = false;
  // An area hotspot whose close-up opens on a place where an item goes.
  bool awaitsItem = false;
};

// Everything live on the root's screen, in drawing order (bottom first).
std::vector<Thing> things(Ads& root);

// Does the area hotspot's close-up hold nothing more to do? (False for a
// view that only shows a clue, and for the exit.)
bool hotspotFinished(rt::Clip* hotspot);
// Would the hotspot's close-up open now on a place where an item goes?
bool hotspotAwaitsItem(rt::Clip* hotspot);

}  // namespace live
