// Reading JSON that comes from outside (the saved game, a script line):
// a depth limit, so no later walk over a value can run out of stack, and
// whole numbers checked against the range of the type they are cast to.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "runtime/value.h"

namespace rt {

// Everything the game writes is two levels deep; this leaves room to spare.
constexpr int kMaxJsonDepth = 16;

// The parsed value, or a discarded value when the text is not JSON or nests
// deeper than `maxDepth` (then `tooDeep` is set). Never throws.
Value parseJson(const std::string& text, int maxDepth = kMaxJsonDepth, bool* tooDeep = nullptr);

// How deep a value nests (a scalar is 0, [] and [1] are 1), without recursion.
int depthOf(const Value& v);

// The value as a long when it is a whole number that a long holds exactly;
// nothing for anything else (fractions, 1e300, NaN, 2^64 - 1, texts).
std::optional<long> wholeNumber(const Value& v);

// The compact encoding, with bytes that are not UTF-8 replaced instead of
// thrown on: for logs and messages about values that came from outside.
std::string dumpSafe(const Value& v);

// dumpSafe(v).size(), worked out without recursion.
std::size_t dumpSafeSize(const Value& v);

}  // namespace rt
