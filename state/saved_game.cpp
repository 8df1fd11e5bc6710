/*
 * Writes a game to the key-value store and reads it back with a check on each value. saveGame()
 * takes the root fields through their getters and the flags from MyVar, then flushes.
 * restoreGame() settles the area first, then the root fields through restoreField(), then the
 * saved flags, one of whose limits depends on that area. Reader does most of the checking: an
 * absent value falls back silently, an unusable one falls back with a log line. MyVar::launch()
 * must have run before either, or the flags read as null and their restored values are refused.
 */
#include "state/saved_game.h"

#include <set>

#include "runtime/json_limits.h"
#include "state/my_var.h"

namespace state {

// The result points into `fields`, so it holds only while that vector is neither resized nor
// destroyed. Of two fields with the same name the first is found.
const RootField* fieldNamed(const RootFields& fields, const std::string& name) {
  for (auto& f : fields)
    if (f.name == name) return &f;
  return nullptr;
}

namespace {

struct Reader {
  rt::KeyValueStore& so;
  rt::Log* log;

  void reject(const std::string& key, const rt::Value& v, const std::string& why) const {
    if (log)
      log->line("saved game: ignoring \"" + key + "\" = " + rt::dumpSafe(v) + " (" + why + ")");
  }
  // An integer in [lo, hi]; `fallback` when absent or bad.
  long integer(const std::string& key, long lo, long hi, long fallback = 0) const {
    rt::Value v = so.read(key);
    // A missing key is no damage, so it is not logged. The fallback is returned as given, without
    // the range check.
    if (v.is_null()) return fallback;
    std::optional<long> whole = rt::wholeNumber(v);
    if (!whole) {
      reject(key, v, "not a whole number");
      return fallback;
    }
    long n = *whole;
    if (n < lo || n > hi) {
      reject(key, v, "outside " + std::to_string(lo) + ".." + std::to_string(hi));
      return fallback;
    }
    return n;
  }
  double number(const std::string& key, double lo, double hi, double fallback = 0) const {
    rt::Value v = so.read(key);
    if (v.is_null()) return fallback;
    // The range test is written as a negated "inside" so that NaN, which fails both comparisons,
    // is rejected too.
    if (!v.is_number() || !(v.get<double>() >= lo && v.get<double>() <= hi)) {
      reject(key, v, "not a number in range");
      return fallback;
    }
    return v.get<double>();
  }
  bool boolean(const std::string& key) const {
    rt::Value v = so.read(key);
    if (v.is_null()) return false;
    if (!v.is_boolean()) {
      reject(key, v, "not true or false");
      return false;
    }
    return v.get<bool>();
  }
  rt::Value list(const std::string& key, rt::Value fallback) const {
    rt::Value v = so.read(key);
    if (v.is_null()) return fallback;
    if (!v.is_array()) {
      reject(key, v, "not a list");
      return fallback;
    }
    return v;
  }
  // A clock text: the decimal digits a label shows.
  std::string digits(const std::string& key, const std::string& fallback) const {
    rt::Value v = so.read(key);
    if (v.is_null()) return fallback;
    if (v.is_string()) {
      std::string s = v.get<std::string>();
      // One to seven digits pass, leading zeros included: "0125" is kept, while "", "12a" and
      // "12345678" are refused. A stored number is refused as well, since only a text gets this
      // far.
      bool ok = !s.empty() && s.size() <= 7;
      for (char c : s) ok = ok && c >= '0' && c <= '9';
      if (ok) return s;
    }
    reject(key, v, "not a clock text");
    return fallback;
  }
  // The held items in bar order. A bad element costs only itself: the
  // valid ids are kept and the dropped ones named.
  std::vector<int> items(const std::string& key, int most) const {
    rt::Value v = so.read(key);
    if (v.is_null()) return {};
    if (!v.is_array()) {
      reject(key, v, "not a list of item ids");
      return {};
    }
    std::vector<int> out;
    std::set<int> seen;
    rt::Value dropped = rt::Value::array();
    for (auto& e : v) {
      // With `most` at 40, [3, 3, 7.0, 41, 5] gives 3 and 5: the second 3 is a repeat, 7.0 is not
      // stored as an integer and 41 is too high.
      std::optional<long> id = e.is_number_integer() ? rt::wholeNumber(e) : std::nullopt;
      // The range is tested before the cast and the insert, so a huge id is neither narrowed to a
      // wrong int nor noted as seen.
      if (id && *id >= 1 && *id <= most && seen.insert(static_cast<int>(*id)).second)
        out.push_back(static_cast<int>(*id));
      else
        dropped.push_back(e);
    }
    if (!dropped.empty())
      reject(key, dropped,
             "dropped from the bar: item ids must be 1.." + std::to_string(most) + ", each once");
    return out;
  }
};

// One root field back from the store, by its rule; nothing for a field the
// store does not keep.
std::optional<rt::Value> restoreField(const RootField& f, const Reader& in) {
  // The field's own fallback goes before the rule's empty value. Where a rule uses it, it runs
  // before the store is read, even if the stored value turns out good.
  auto fallback = [&](rt::Value empty) { return f.fallback ? f.fallback() : empty; };
  const Stored& r = f.stored;
  switch (r.kind) {
    case Stored::Unsaved: {
      rt::Value v = in.so.read(f.name);
      if (!v.is_null()) in.reject(f.name, v, "never saved");
      return std::nullopt;
    }
    // The stored value is not even read; the field gets its fallback, or null without one.
    case Stored::Written:
      return fallback(rt::Value());
    case Stored::Whole: {
      // A fallback of the wrong type is itself replaced, here by 0.
      rt::Value empty = fallback(0);
      return in.integer(f.name, static_cast<long>(r.lo), static_cast<long>(r.hi),
                        empty.is_number() ? empty.get<long>() : 0);
    }
    case Stored::Number: {
      rt::Value empty = fallback(0);
      return in.number(f.name, r.lo, r.hi, empty.is_number() ? empty.get<double>() : 0);
    }
    // Flags and item lists do not ask the field's fallback: a bad flag is false and a bad list is
    // empty.
    case Stored::Flag:
      return in.boolean(f.name);
    case Stored::ClockText: {
      rt::Value empty = fallback("0");
      return in.digits(f.name, empty.is_string() ? empty.get<std::string>() : "0");
    }
    case Stored::Items:
      return in.items(f.name, static_cast<int>(r.hi));
    case Stored::List:
      return in.list(f.name, fallback(rt::Value::array()));
  }
  return rt::Value();
}

}  // namespace

std::optional<int> storedArea(const rt::KeyValueStore& so, int firstArea, int lastArea,
                              std::string* why) {
  rt::Value v = so.read("lastFrame");
  std::optional<long> f = rt::wholeNumber(v);
  if (f && *f >= firstArea && *f <= lastArea) return static_cast<int>(*f);
  // `why` is touched only on failure and may be null.
  if (why)
    *why = v.is_null() ? "no lastFrame"
                       : "lastFrame = " + rt::dumpSafe(v) + " is not an area frame " +
                             std::to_string(firstArea) + ".." + std::to_string(lastArea);
  return std::nullopt;
}

bool saveGame(const RootFields& fields, rt::KeyValueStore& so, rt::Log* log) {
  // The order of writing: "clueArr", "lastFrame", the other root fields,
  // then the game flags.
  auto write = [&](const RootField& f) { so.write(f.name, f.get()); };
  const RootField* clueArr = fieldNamed(fields, "clueArr");
  if (clueArr) write(*clueArr);
  so.write("lastFrame", MyVar::get("lastFrame"));
  // "clueArr" is told apart by address, which works because fieldNamed() returned a pointer into
  // this same vector. Fields of kind Written are stored too, although a restore ignores what they
  // hold.
  for (auto& f : fields)
    if (f.stored.kind != Stored::Unsaved && &f != clueArr) write(f);
  for (auto& name : MyVar::savedNames())
    if (name != "lastFrame") so.write(name, MyVar::get(name));
  // The result reports the flush alone.
  bool flushed = so.flush();
  if (!flushed && log) log->line("saved game: flush failed");
  return flushed;
}

void restoreGame(const RootFields& fields, rt::KeyValueStore& so, rt::Log* log,
                 const WorldLimits& limits) {
  Reader in{so, log};
  std::string why;
  // 0 stands for "no usable area". The restore still goes on with the other values, so
  // limits.hotspots may be called with 0.
  long last = storedArea(so, limits.firstArea, limits.lastArea, &why).value_or(0);
  if (!last && log) log->line("saved game: " + why);
  MyVar::set("lastFrame", last);
  // Clock texts last: a damaged one is made again from the restored seconds.
  for (bool clocks : {false, true})
    for (auto& f : fields)
      if ((f.stored.kind == Stored::ClockText) == clocks)
        if (auto v = restoreField(f, in)) f.set(*v);
  // A zoomed hotspot must be one of the stored area's.
  long hotspots = limits.hotspots ? limits.hotspots(static_cast<int>(last)) : 0;
  // Each saved flag gets a value, so one set before the restore but absent from the store is
  // cleared. Unsaved flags stay as they are.
  for (auto& name : MyVar::savedNames()) {
    // Already set from the checked area; the general case below would let in any number from 0 to
    // 1000.
    if (name == "lastFrame") continue;
    switch (MyVar::type(name)) {
      case MyVar::Type::Bool:
        MyVar::set(name, in.boolean(name));
        break;
      case MyVar::Type::Int:
        // With 3 hotspots a stored 4 is rejected and becomes 0. Without a hotspots callback the
        // limit is 0, so only 0 passes.
        if (name == "TopCount")
          MyVar::set(name, in.integer(name, 0, hotspots));
        else
          MyVar::set(name, in.integer(name, 0, 1000, 1));  // cframe and bgf start at 1
        break;
      case MyVar::Type::Number: {
        // Pieces a piece counter can hold: as many as its item comes in.
        long most = limits.pieces ? limits.pieces(name) : 1000000;
        // Fractions pass, as only the range is checked. If `most` is 4, a stored 5 gives 0, or 1
        // for panelFrame.
        MyVar::set(name, in.number(name, 0, most, name == "panelFrame" ? 1 : 0));
        break;
      }
      case MyVar::Type::Text: {
        rt::Value v = so.read(name);
        static const std::set<std::string> areas = {"", "main", "f1", "f2", "f3", "f4", "f5"};
        if (v.is_string() && areas.count(v.get<std::string>()))
          MyVar::set(name, v);
        else {
          // An absent label is normal and goes unlogged.
          if (!v.is_null()) in.reject(name, v, "not an area label");
          MyVar::set(name, "");
        }
        break;
      }
    }
  }
}

}  // namespace state
