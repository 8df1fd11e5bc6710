// The full save and the restore of a game.
//
// The store is outside input: a file may be damaged, edited or written by
// an older build. Every value is checked on the way in; a value that does
// not fit is treated as absent (false, 0, empty) and a log line names it,
// so a bad save can cost progress but never crash or corrupt the game.
#include <set>

#include "runtime/json_limits.h"
#include "shell/ads.h"
#include "state/my_var.h"
#include "world/items.h"
#include "world/world_map.h"

namespace {

// Pieces a piece counter can hold: as many as its item comes in. The
// counters nothing uses only need to be sane.
long counterLimit(const std::string& name) {
  for (int id = 1; id <= Ads::kTotalItems; ++id)
    if (items::counterOf(id) == name) return static_cast<long>(items::byId(id)->taken.size());
  return 1000000;
}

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
      bool ok = !s.empty() && s.size() <= 7;
      for (char c : s) ok = ok && c >= '0' && c <= '9';
      if (ok) return s;
    }
    reject(key, v, "not a clock text");
    return fallback;
  }
  // The held items in bar order. A bad element costs only itself: the
  // valid ids are kept and the dropped ones named.
  std::vector<int> items(const std::string& key) const {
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
      std::optional<long> id = e.is_number_integer() ? rt::wholeNumber(e) : std::nullopt;
      if (id && *id >= 1 && *id <= Ads::kTotalItems && seen.insert(static_cast<int>(*id)).second)
        out.push_back(static_cast<int>(*id));
      else
        dropped.push_back(e);
    }
    if (!dropped.empty())
      reject(key, dropped, "dropped from the bar: item ids must be 1..38, each once");
    return out;
  }
};

}  // namespace

void Ads::saveFun() {
  rt::KeyValueStore* so = MyVar::so();
  if (!once || !so) return;
  // The order of writing: "clueArr", "lastFrame", the other root fields,
  // then the game flags.
  static const char* const kRootKeys[] = {
      "timeCnt",   "gameStatus",     "bgSndObj", "gid",        "cleartimer", "backArray",
      "sizingMc",  "dummymovieclip", "min",      "sec",        "ksk",        "objectTaken",
      "timerunss", "subSoundObj",    "score",    "anothermov", "ans",        "pFrame",
      "gesec",     "puzzlearry",     "arr",      "sub",        "mm",         "array"};
  so->write("clueArr", clueArr);
  so->write("lastFrame", MyVar::get("lastFrame"));
  for (const char* key : kRootKeys) so->write(key, field(key).value_or(rt::Value()));
  for (auto& name : MyVar::savedNames())
    if (name != "lastFrame") so->write(name, MyVar::get(name));
  if (!so->flush() && services().log) services().log->line("saved game: flush failed");
}

void Ads::loadFun() {
  rt::KeyValueStore* so = MyVar::so();
  if (!so) return;
  Reader in{*so, services().log};
  long last = in.integer("lastFrame", kFirstArea, kLastArea);
  MyVar::set("lastFrame", last);
  timeCnt = in.number("timeCnt", 0, 480);
  gameStatus = in.boolean("gameStatus");
  array = in.items("array");
  clueArr = in.list("clueArr", rt::Value::array({""}));
  cleartimer = rt::Value();
  backArray = in.list("backArray", rt::Value::array());
  sizingMc = rt::Value();
  // Runtime objects of the last run are of no use now; they are made anew.
  dummymovieclip = anothermov = nullptr;
  // A long game is fine; a clock of more than a thousand hours is not a save.
  timerunss = in.integer("timerunss", 0, 3600L * 1000);
  // A damaged clock text is made again from the restored seconds.
  std::string label = clockLabel(timerunss);
  size_t colon = label.find(':');
  min = in.digits("min", timerunss ? label.substr(0, colon) : "0");
  sec = in.digits("sec", timerunss ? label.substr(colon + 1) : "0");
  ksk = in.integer("ksk", 0, 1000000);
  objectTaken = in.integer("objectTaken", 0, 1000000);
  subSoundObj.clear();
  score = in.integer("score", 0, 7L * 3600 * 1000);
  // "once" is never written; whatever a store holds there, the one-time
  // set-up must run for the continued game.
  if (!so->read("once").is_null()) in.reject("once", so->read("once"), "never saved");
  once = false;
  ans = in.integer("ans", 0, kTotalItems);
  pFrame = rt::Value();
  gesec = in.integer("gesec", 0, 1000000);
  puzzlearry = in.list("puzzlearry", rt::Value::array());
  arr = dummyarry = in.list("arr", rt::Value::array());
  sub = in.integer("sub", 0, 1000000);
  mm = in.integer("mm", 0, 1000000);
  // A zoomed hotspot must be one of the stored area's.
  const AreaInfo* area = world::areaByFrame(static_cast<int>(last));
  long hotspots = area ? static_cast<long>(area->hotspots.size()) : 0;
  for (auto& name : MyVar::savedNames()) {
    if (name == "lastFrame") continue;
    switch (MyVar::type(name)) {
      case MyVar::Type::Bool:
        MyVar::set(name, in.boolean(name));
        break;
      case MyVar::Type::Int:
        if (name == "TopCount")
          MyVar::set(name, in.integer(name, 0, hotspots));
        else
          MyVar::set(name, in.integer(name, 0, 1000, 1));  // cframe and bgf start at 1
        break;
      case MyVar::Type::Number:
        MyVar::set(name, in.number(name, 0, counterLimit(name), name == "panelFrame" ? 1 : 0));
        break;
      case MyVar::Type::Text: {
        rt::Value v = so->read(name);
        static const std::set<std::string> areas = {"", "main", "f1", "f2", "f3", "f4", "f5"};
        if (v.is_string() && areas.count(v.get<std::string>()))
          MyVar::set(name, v);
        else {
          if (!v.is_null()) in.reject(name, v, "not an area label");
          MyVar::set(name, "");
        }
        break;
      }
    }
  }
}
