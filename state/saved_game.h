// The full save and the checked restore of a game: the root fields of the
// table and every saved game flag, written to and read from the store.
//
// The store is outside input: a file may be damaged, edited or written by
// an older build. Every value is checked on the way in; a value that does
// not fit is treated as absent (false, 0, empty) and a log line names it,
// so a bad save can cost progress but never crash or corrupt the game.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "runtime/services.h"
#include "state/root_field.h"

namespace state {

// What the restore needs to know of the world to check stored flags.
struct WorldLimits {
  int firstArea = 0, lastArea = 0;                 // root frames of the areas
  std::function<long(int areaFrame)> hotspots;     // how many the area has
  std::function<long(const std::string&)> pieces;  // a piece counter's most
};

// The area a stored game goes on in: "lastFrame" as a whole number (5 and
// 5.0 alike) of one of the area frames; nothing otherwise, and then `why`
// says what is there. The menu's Continue and the restore both ask this.
std::optional<int> storedArea(const rt::KeyValueStore& so, int firstArea, int lastArea,
                              std::string* why = nullptr);

// Writes "clueArr", "lastFrame", the other saved root fields in table
// order, then the game flags; then flushes. False when the flush failed.
bool saveGame(const RootFields& fields, rt::KeyValueStore& so, rt::Log* log);
void restoreGame(const RootFields& fields, rt::KeyValueStore& so, rt::Log* log,
                 const WorldLimits& limits);

}  // namespace state
