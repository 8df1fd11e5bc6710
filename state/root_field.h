// A root game field described once: its name, how it is read and written,
// whether the saved game keeps it, its start and reset values and the range
// a stored value must fall in. The root object lists its fields in one
// table (shell/root_fields.cpp); the full save, the checked restore, the
// reset of a new game and the driver's `field` all read that table.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/value.h"

namespace state {

// How a stored value is checked on the way back in.
struct Stored {
  enum Kind {
    Unsaved,    // never written; a store holding it is told off in the log
    Written,    // written, but nothing of it comes back (runtime objects)
    Whole,      // a whole number in [lo, hi]
    Number,     // any number in [lo, hi]
    Flag,       // true or false
    ClockText,  // the decimal digits a clock label shows
    Items,      // held item ids, each once, 1..hi
    List,       // any list
  } kind = Unsaved;
  double lo = 0, hi = 0;
};

struct RootField {
  std::string name;
  Stored stored;
  rt::Value start;                 // at construction
  std::optional<rt::Value> reset;  // on a new game; none leaves the field as it is
  std::function<rt::Value()> get;
  std::function<void(const rt::Value&)> set;
  // The value a damaged or missing stored value gives (unset: the rule's
  // own empty value).
  std::function<rt::Value()> fallback = {};
};

using RootFields = std::vector<RootField>;

const RootField* fieldNamed(const RootFields& fields, const std::string& name);

}  // namespace state
