#include "closeups/pebble_box.h"

PebbleBox::PebbleBox() {
  cover(1, "w1", frame("open"));                // a tap on the lid shows it
  clueFrame(frame("open"), "pebble_seen");      // it counts the mark as seen
}
