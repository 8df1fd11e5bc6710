/*
 * Parses JSON in two passes: a SAX pass that only counts nesting, then the real parse once the
 * text is known to be shallow enough. The measuring helpers keep their pending values in a vector
 * instead of on the call stack, and the number helper tests the range before it casts.
 */
#include "runtime/json_limits.h"

#include <cmath>
#include <limits>
#include <vector>

namespace rt {

namespace {

// Counts nesting as the parser goes and stops it past the limit, before any
// value is built.
struct DepthCheck : nlohmann::json_sax<Value> {
  int maxDepth;
  int depth = 0;
  bool tooDeep = false;
  explicit DepthCheck(int limit) : maxDepth(limit) {}

  bool open() {
    // A false return makes sax_parse stop: with a limit of 16 the sixteenth open bracket passes
    // and the seventeenth ends the pass.
    if (++depth <= maxDepth) return true;
    tooDeep = true;
    return false;
  }
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return open(); }
  bool key(string_t&) override { return true; }
  bool end_object() override { return --depth, true; }
  bool start_array(std::size_t) override { return open(); }
  bool end_array() override { return --depth, true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }
};

}  // namespace

Value parseJson(const std::string& text, int maxDepth, bool* tooDeep) {
  if (tooDeep) *tooDeep = false;
  DepthCheck check(maxDepth);
  // The last argument lets text after the value through here; the strict parse below still rejects
  // it, and tooDeep then stays false.
  if (!Value::sax_parse(text, &check, nlohmann::json::input_format_t::json, false)) {
    if (tooDeep) *tooDeep = check.tooDeep;
    return Value(Value::value_t::discarded);
  }
  return Value::parse(text, nullptr, /*allow_exceptions=*/false);
}

int depthOf(const Value& v) {
  int deepest = 0;
  std::vector<std::pair<const Value*, int>> todo{{&v, 0}};
  while (!todo.empty()) {
    // depth counts the containers around the value: for [[1]] the outer array gives 1, the inner
    // one 2, and the 1 itself is skipped.
    auto [at, depth] = todo.back();
    todo.pop_back();
    if (!at->is_structured()) continue;
    deepest = std::max(deepest, depth + 1);
    for (const Value& child : *at) todo.push_back({&child, depth + 1});
  }
  return deepest;
}

std::optional<long> wholeNumber(const Value& v) {
  // is_number_integer() is also true for unsigned numbers, so this test must come first or a value
  // above long's maximum would reach the plain cast.
  if (v.is_number_unsigned()) {
    auto u = v.get<Value::number_unsigned_t>();
    if (u > static_cast<Value::number_unsigned_t>(std::numeric_limits<long>::max()))
      return std::nullopt;
    return static_cast<long>(u);
  }
  if (v.is_number_integer()) return static_cast<long>(v.get<Value::number_integer_t>());
  if (!v.is_number_float()) return std::nullopt;
  double d = v.get<double>();
  // 2^63 is exact as a double; a long holds everything below it.
  constexpr double kLimit = 9223372036854775808.0;
  if (!std::isfinite(d) || d < -kLimit || d >= kLimit || std::floor(d) != d) return std::nullopt;
  return static_cast<long>(d);
}

std::string dumpSafe(const Value& v) {
  return v.dump(-1, ' ', false, Value::error_handler_t::replace);
}

std::size_t dumpSafeSize(const Value& v) {
  // Containers add their brackets, commas and (for objects) "key": parts;
  // everything else is encoded as it stands.
  std::size_t total = 0;
  std::vector<const Value*> todo{&v};
  while (!todo.empty()) {
    const Value* at = todo.back();
    todo.pop_back();
    if (!at->is_structured()) {
      total += dumpSafe(*at).size();
      continue;
    }
    total += 2;
    // {"a":1,"b":[]} adds 2 brackets, 1 comma and 4 for each key with its colon, then 1 and 2 for
    // the values: 14.
    if (!at->empty()) total += at->size() - 1;
    if (at->is_object())
      for (auto it = at->begin(); it != at->end(); ++it) total += dumpSafe(it.key()).size() + 1;
    for (const Value& child : *at) todo.push_back(&child);
  }
  return total;
}

}  // namespace rt
