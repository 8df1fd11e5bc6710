/*
 * Holds the game's named flags in one process-wide table and checks each write against the flag's
 * declared type. launch() fills the table from two name lists, with declare() giving each name its
 * type and initial value; until then the table is empty, so reads give null and writes are
 * refused. The typed readers b(), i(), n() and s() go through get() and turn a value of an
 * unsuitable type into false, 0 or an empty text. The full save and restore walk savedNames(), so
 * the list a name stands in decides whether it outlives a run. Nothing here writes to the store.
 */
#include "state/my_var.h"

#include <cmath>
#include <iterator>
#include <map>
#include <set>

#include "runtime/json_limits.h"

namespace {

// A name added here is saved, restored and reset with no further change, as a Bool unless
// declare() gives it another type. The order is the order of writing, except that saveGame()
// writes "lastFrame" ahead of the other root fields and skips it when it walks this list.
const char* const kSaved[] = {"lastFrame",      "TopCount",
                              "HitClip",        "menu_clicked",
                              "cframe",         "bgf",
                              "DragClip",       "panelFrame",
                              "pframe",         "opens",
                              "bucket_taken",   "bag_taken",
                              "rope_taken",     "stick_taken",
                              "broom_taken",    "bottle_taken",
                              "bamboo_taken",   "stone_taken",
                              "ladder_taken",   "black_taken1",
                              "black_taken2",   "black_taken3",
                              "black_taken4",   "rope_hitted",
                              "bottle_taken1",  "bottle_hitted1",
                              "bottle_taken2",  "knife_taken",
                              "knife_hitted1",  "shape_seen1",
                              "knife_hitted2",  "flower_taken1",
                              "flower_taken2",  "colours_seen",
                              "colours_used",   "shovel_taken",
                              "shovel_hitted1", "shovel_hitted2",
                              "rod_taken",      "rod_hitted1",
                              "plate_removed",  "tool_hitted",
                              "plate_taken",    "flower_hitted1",
                              "flower_hitted2", "stick_hitted",
                              "liquid_taken",   "liquid_hitted",
                              "dots_seen",      "dots_used",
                              "key_taken",      "key_hitted",
                              "needle_taken1",  "needle_hitted1",
                              "key_taken1",     "coconut_move",
                              "jute_taken",     "num_3524_seen",
                              "num_3524_used",  "tool_taken",
                              "shield_taken1",  "shield_taken2",
                              "plate_seen1",    "plate_hitted",
                              "round_seen",     "round_used",
                              "cloth_taken",    "shield_taken3",
                              "cloth_hitted",   "dir_seen",
                              "dir_used",       "wheel_taken1",
                              "wheel_taken2",   "wheel_taken3",
                              "wheel_taken4",   "shield_taken4",
                              "wheel_taken5",   "letters_seen1",
                              "letters_seen2",  "letters_seen3",
                              "letters_seen4",  "letters_used",
                              "shell_taken",    "ladder_hitted",
                              "leaf_move",      "knot_taken",
                              "angle_seen",     "angle_used",
                              "deer_taken",     "hammer_hitted",
                              "black_hitted1",  "black_hitted2",
                              "black_hitted3",  "black_hitted4",
                              "bamboo_hitted",  "bag_hitted",
                              "rod_hitted2",    "key_hitted1",
                              "hammer_taken",   "wheel_taken6",
                              "can_taken",      "can_hitted",
                              "broom_hitted",   "needle_taken",
                              "jute_hitted",    "stone_seen",
                              "wheel_hitted1",  "wheel_hitted2",
                              "wheel_hitted3",  "wheel_hitted4",
                              "wheel_hitted5",  "wheel_hitted6",
                              "handle_taken",   "wheel_taken",
                              "wheel_hitted",   "shield_hitted1",
                              "shield_hitted2", "shield_hitted3",
                              "shield_hitted4", "wheelhandle_clicked",
                              "fan_taken",      "fan_hitted",
                              "shape_seen2",    "shape_used",
                              "shell_hitted",   "handle_hitted",
                              "wheel_rotate",   "sym",
                              "stone_hitted",   "knot_hitted",
                              "fruits_hit",     "bucket_hitted",
                              "fruits_taken",   "fruits_hitted",
                              "plate_seen2",    "plate_used",
                              "book_taken",     "match_done",
                              "machine_taken",  "deer_hitted",
                              "num_seen",       "fan_clicked",
                              "puzzle_solved",  "ClueCount",
                              "IconCount",      "IconCount1",
                              "IconCount2",     "IconCount3",
                              "IconCount4",     "IconCount5"};

// None of these has a case in declare(), so all of them are Bools that start false, monVal
// included.
const char* const kUnsaved[] = {"pause_clicked", "monopen",    "monVal",       "Hint_clicked",
                                "yes_Clicked",   "no_Clicked", "screenDismiss"};

// The initial value is kept beside the current one so that reset_fun() can put it back and
// changed() can compare with it.
struct Flag {
  MyVar::Type type;
  rt::Value initial;
  rt::Value value;
};

// Both pointers are borrowed and must stay valid until the next launch() replaces them. A null log
// only silences the messages.
struct Flags {
  std::map<std::string, Flag> byName;
  rt::KeyValueStore* store = nullptr;
  rt::Log* log = nullptr;
};

// A function-local static is built on first use, so code that runs during static initialisation
// can call in here whatever the order of the files.
Flags& flags() {
  static Flags f;
  return f;
}

Flag declare(const std::string& name) {
  using T = MyVar::Type;
  if (name == "lastFrame" || name == "TopCount") return {T::Int, 0, 0};
  if (name == "cframe" || name == "bgf") return {T::Int, 1, 1};
  if (name == "panelFrame") return {T::Number, 1, 1};
  if (name == "pframe") return {T::Text, "", ""};
  // rfind() from position 0 can match only at the start, so this is a prefix test: it takes in
  // "IconCount" and "IconCount1" to "IconCount5", and any later name that begins the same way.
  if (name == "ClueCount" || name.rfind("IconCount", 0) == 0) return {T::Number, 0, 0};
  // A new counter or text flag needs a case above; left to this default, set() would refuse its
  // values.
  return {T::Bool, false, false};
}

// Flag numbers stay where a double counts exactly, so every read of one
// as a whole number is in range.
constexpr double kMaxMagnitude = 9007199254740992.0;  // 2^53

bool fits(MyVar::Type t, const rt::Value& v) {
  switch (t) {
    case MyVar::Type::Bool:
      return v.is_boolean();
    case MyVar::Type::Int: {
      // The value counts here, not how it is stored: 5.0 fits an Int, 5.5 does not. The size limit
      // then keeps i() exact, since that reads through a double.
      std::optional<long> n = rt::wholeNumber(v);
      return n && std::fabs(static_cast<double>(*n)) <= kMaxMagnitude;
    }
    case MyVar::Type::Number:
      // The comparison is false for NaN, and infinity is above the limit, so neither can get into
      // a Number flag.
      return v.is_number() && std::fabs(v.get<double>()) <= kMaxMagnitude;
    case MyVar::Type::Text:
      return v.is_string();
  }
  return false;
}

void say(const std::string& line) {
  if (flags().log) flags().log->line(line);
}

}  // namespace

// A second call starts afresh: each flag is declared anew, and the values of an earlier game
// process in the same program are gone.
void MyVar::launch(rt::KeyValueStore* store, rt::Log* log) {
  Flags& f = flags();
  f.byName.clear();
  f.store = store;
  f.log = log;
  for (auto n : kSaved) f.byName[n] = declare(n);
  for (auto n : kUnsaved) f.byName[n] = declare(n);
}

// This works in memory only, so the stored game keeps its old values until the next save.
// "lastFrame" goes back to 0 like the rest.
void MyVar::reset_fun() {
  for (auto& [name, flag] : flags().byName)
    if (name != "pause_clicked") flag.value = flag.initial;
}

// The flag table, before any launch too: the load check asks it.
bool MyVar::known(const std::string& name) {
  static const std::set<std::string> names = [] {
    std::set<std::string> all(std::begin(kSaved), std::end(kSaved));
    all.insert(std::begin(kUnsaved), std::end(kUnsaved));
    return all;
  }();
  return names.count(name) > 0;
}

// An unknown name answers Bool without a log line; ask known() first where the difference matters.
MyVar::Type MyVar::type(const std::string& name) {
  auto it = flags().byName.find(name);
  return it == flags().byName.end() ? Type::Bool : it->second.type;
}

// Null can only mean an unknown name, because no flag starts as null and fits() admits none.
rt::Value MyVar::get(const std::string& name) {
  auto it = flags().byName.find(name);
  if (it == flags().byName.end()) {
    say("MyVar: read of unknown flag '" + name + "'");
    return {};
  }
  return it->second.value;
}

// Both checks come before the assignment, so a refused write leaves the old value in place. on()
// drops the result, and then the log line is the only trace.
bool MyVar::set(const std::string& name, const rt::Value& v) {
  auto it = flags().byName.find(name);
  if (it == flags().byName.end()) {
    say("MyVar: write of unknown flag '" + name + "' refused");
    return false;
  }
  if (!fits(it->second.type, v)) {
    say("MyVar: '" + name + "' cannot hold " + rt::dumpSafe(v));
    return false;
  }
  // An Int is kept in whole form, so 5.0 becomes 5 and is saved that way. The dereference is valid
  // because fits() has already found a whole number in v.
  it->second.value = it->second.type == Type::Int ? rt::Value(*rt::wholeNumber(v)) : v;
  return true;
}

// Numbers are not taken as truth values: b("TopCount") is false even when the count is 3.
bool MyVar::b(const std::string& name) {
  rt::Value v = get(name);
  return v.is_boolean() && v.get<bool>();
}

// Int and Number flags both work here; a Number loses its fraction towards zero, so 2.7 reads as
// 2.
long MyVar::i(const std::string& name) {
  rt::Value v = get(name);
  // set() keeps every number within 2^53, so the cast is in range.
  return v.is_number() ? static_cast<long>(v.get<double>()) : 0;
}

double MyVar::n(const std::string& name) {
  rt::Value v = get(name);
  return v.is_number() ? v.get<double>() : 0;
}

std::string MyVar::s(const std::string& name) {
  rt::Value v = get(name);
  return v.is_string() ? v.get<std::string>() : std::string();
}

// Null until launch() has been given a store.
rt::KeyValueStore* MyVar::so() { return flags().store; }

const std::vector<std::string>& MyVar::savedNames() {
  static const std::vector<std::string> names(std::begin(kSaved), std::end(kSaved));
  return names;
}

const std::vector<std::string>& MyVar::unsavedNames() {
  static const std::vector<std::string> names(std::begin(kUnsaved), std::end(kUnsaved));
  return names;
}

// The test is against the initial value alone: cframe starts at 1, so it is listed at 0 and left
// out at 1.
rt::Value MyVar::changed() {
  rt::Value out = rt::Value::object();
  for (auto& [name, flag] : flags().byName)
    if (flag.value != flag.initial) out[name] = flag.value;
  return out;
}
