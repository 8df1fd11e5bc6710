/*
 * Turns JSON documents into class definitions, checks how the classes nest and answers lookups by
 * name. loadText() parses a document into a private map, adds it to the known classes, checks the
 * whole set for loops and size, and takes the new classes out again on a fault. The parse helpers
 * share one error string through Where: they record a fault, return a default and carry on, so the
 * caller must look at the string before it keeps a result. Lookups hand out plain pointers to
 * definitions that the shared pointers in classes_ and in the child declarations own.
 */
#include "runtime/layout.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

#include "runtime/json_limits.h"
#include "runtime/value.h"

namespace rt {

// Frames count from 1. A list of one entry serves all frames, while a longer list gives "" for a
// frame outside it.
std::string ClassDef::artAt(int frame) const {
  if (frameArt.empty()) return {};
  if (frameArt.size() == 1) return frameArt[0];
  if (frame < 1 || frame > static_cast<int>(frameArt.size())) return {};
  return frameArt[frame - 1];
}

// Unlike artAt(), a single entry here covers frame 1 only. Null means no glow, whether the list is
// too short or holds a null for that frame.
const Glow* ClassDef::glowAt(int frame) const {
  if (frame < 1 || frame > static_cast<int>(frameGlow.size())) return nullptr;
  return frameGlow[frame - 1] ? &*frameGlow[frame - 1] : nullptr;
}

// 0 can stand for "no such label" because loading accepts only label frames from 1 up.
int ClassDef::frameOf(const std::string& label) const {
  auto it = labels.find(label);
  return it == labels.end() ? 0 : it->second;
}

std::string ClassDef::labelOf(int frame) const {
  for (auto& [label, f] : labels)
    if (f == frame) return label;
  return {};
}

// Several children may share a name on different spans, so the frame decides which one is meant;
// where spans overlap, the first declared wins.
const ChildDecl* ClassDef::child(const std::string& childName, int frame) const {
  for (auto& c : children)
    if (c.name == childName && c.from <= frame && frame <= c.to) return &c;
  return nullptr;
}

namespace {

// Everything a parse step needs to name the place of a fault. The first
// fault is kept and parsing goes on with defaults, so no step needs to
// unwind: the loader works without exceptions.
struct Where {
  std::string file, entry;
  std::string* error;
  void fail(const std::string& what) const {
    if (error->empty()) *error = file + ": " + entry + ": " + what;
  }
  // The copy points at the same error string, so a fault deep inside a child reaches loadText().
  Where inside(const std::string& e) const { return {file, e, error}; }
};

// Keys a definition may hold; anything else is a typo that would load as a
// default (a child with "spn" would live on every frame).
const std::set<std::string> kBodyKeys = {"art",  "frameArt", "frameGlow", "frames", "labels",
                                         "w",    "h",        "ax",        "ay",     "autoplay",
                                         "loop", "text",     "children",  "hitArea"};
const std::set<std::string> kChildKeys = {"name",    "class",  "span",   "x",        "y",
                                          "scale",   "scaleX", "scaleY", "rotation", "alpha",
                                          "visible", "mask",   "motion"};
const std::set<std::string> kTextKeys = {"value", "size", "bold", "color", "align"};
const std::set<std::string> kGlowKeys = {"color", "blur", "strength", "inner"};
const std::set<std::string> kMotionKeys = {"f",      "x",      "y",        "scale",
                                           "scaleX", "scaleY", "rotation", "alpha"};

void onlyKeys(const Value& v, std::initializer_list<const std::set<std::string>*> allowed,
              const char* what, const Where& at) {
  // A key passes when at least one of the sets holds it; this is how a child may mix its placement
  // keys with those of a class body. Callers make sure first that the value is an object.
  for (auto& [key, _] : v.items()) {
    bool known = false;
    for (auto* set : allowed) known = known || set->count(key);
    if (!known) at.fail(std::string("unknown key '") + key + "' in " + what);
  }
}

// Positions, sizes, scales and angles: far beyond any stage, yet small
// enough that every product of them the renderer makes stays finite and
// fits an int once in pixels.
constexpr double kMaxMagnitude = 1e6;
// Text longer than any the game shows; wrapping a longer one costs seconds.
constexpr std::size_t kMaxTextBytes = 4096;
// Clips one class may build, counting every span at once: the root of the
// game builds under a thousand.
constexpr long kMaxClips = 50000;

bool inRange(double d) { return std::isfinite(d) && std::fabs(d) <= kMaxMagnitude; }

double number(const Value& v, const char* key, double fallback, const Where& at) {
  // A missing key is normal and gives the fallback without a fault. The test must come before
  // v[key], since [] on a const value has no defined result for a missing key.
  if (!v.contains(key)) return fallback;
  if (!v[key].is_number()) {
    at.fail(std::string("'") + key + "' must be a number");
    return fallback;
  }
  double d = v[key].get<double>();
  if (!inRange(d)) {
    at.fail(std::string("'") + key + "' must be a number from -1e6 to 1e6");
    return fallback;
  }
  return d;
}

bool boolean(const Value& v, const char* key, bool fallback, const Where& at) {
  if (!v.contains(key)) return fallback;
  if (!v[key].is_boolean()) {
    at.fail(std::string("'") + key + "' must be true or false");
    return fallback;
  }
  return v[key].get<bool>();
}

std::string text(const Value& v, const char* key, const Where& at) {
  if (!v.contains(key)) return {};
  if (!v[key].is_string()) {
    at.fail(std::string("'") + key + "' must be a string");
    return {};
  }
  return v[key].get<std::string>();
}

// A whole number in range, or the fallback with a fault.
int whole(const Value& v, int lo, int hi, const std::string& what, const Where& at) {
  if (v.is_number_integer() || v.is_number_unsigned()) {
    // The range is checked on the double, before the cast: read straight into an int, 4294967297
    // could wrap to 1 and pass. A value written as 3.0 is held as a fraction type and is refused.
    double d = v.get<double>();
    if (d >= lo && d <= hi) return static_cast<int>(d);
  }
  at.fail(what);
  return lo;
}

Colour colour(const Value& v, const Where& at) {
  if ((v.is_number_unsigned() || v.is_number_integer()) && v.get<double>() >= 0 &&
      v.get<double>() <= 0xFFFFFF)
    return static_cast<Colour>(v.get<double>());
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    bool hex = s.size() == 7 && s[0] == '#';
    // Each digit is checked because strtoul would also take a sign or blanks and stop quietly at a
    // bad character. "#FF8000" passes and gives 0xFF8000. The cast keeps isxdigit away from
    // negative char values, for which it is undefined.
    for (size_t i = 1; hex && i < s.size(); ++i)
      hex = std::isxdigit(static_cast<unsigned char>(s[i]));
    if (hex) return static_cast<Colour>(std::strtoul(s.c_str() + 1, nullptr, 16));
  }
  at.fail("colour must be \"#RRGGBB\"");
  return 0;
}

// Bounds both a class's frame count and a frame number used in a span or keyframe.
constexpr int kMaxFrames = 100000;

TextDef parseText(const Value& v, const Where& at) {
  TextDef t;
  // A bare string is short for an object with only a value; it keeps the style defaults of TextDef
  // instead of the ones read below.
  if (v.is_string()) {
    t.value = v.get<std::string>();
    if (t.value.size() > kMaxTextBytes)
      at.fail("a text may be at most " + std::to_string(kMaxTextBytes) + " bytes");
    return t;
  }
  if (!v.is_object()) {
    at.fail("'text' must be an object or a string");
    return t;
  }
  onlyKeys(v, {&kTextKeys}, "text", at);
  t.value = text(v, "value", at);
  if (t.value.size() > kMaxTextBytes)
    at.fail("a text may be at most " + std::to_string(kMaxTextBytes) + " bytes");
  t.style.size = number(v, "size", 24, at);
  // number() lets through anything up to 1e6 either way, so the narrower range of a size needs its
  // own check.
  if (t.style.size < 0 || t.style.size > 1000) at.fail("a text size must be from 0 to 1000");
  t.style.bold = boolean(v, "bold", false, at);
  if (v.contains("color")) t.style.colour = colour(v["color"], at);
  std::string align = v.contains("align") ? text(v, "align", at) : "left";
  if (align == "centre" || align == "center")
    t.style.align = TextStyle::Centre;
  else if (align == "right")
    t.style.align = TextStyle::Right;
  else if (align == "left")
    t.style.align = TextStyle::Left;
  else
    at.fail("unknown text align '" + align + "'");
  return t;
}

// Labels are looked up in the parent, so its labels must be parsed before its children. An unknown
// label returns 0, which is below the first frame. A number is held only to kMaxFrames here;
// parseChild() compares a span with the parent's own count.
int frameRef(const Value& v, const ClassDef& parent, const Where& at) {
  if (v.is_number())
    return whole(v, 1, kMaxFrames,
                 "span frames must be whole numbers from 1 to " + std::to_string(kMaxFrames), at);
  if (v.is_string()) {
    int f = parent.frameOf(v.get<std::string>());
    if (f == 0) at.fail("span names unknown label '" + v.get<std::string>() + "'");
    return f;
  }
  at.fail("span entries must be frame numbers or labels");
  return 1;
}

// Declared ahead because parseChild() and parseClassBody() call each other.
void parseClassBody(ClassDef& def, const Value& v, const Where& at, int depth);

// Layouts nest a few levels; a deeper one is damaged, not designed. Clips
// are made by walking their class's children, so the nesting must also
// stay within what a stack holds.
constexpr int kMaxDepth = 64;

ChildDecl parseChild(const Value& v, const ClassDef& parent, const Where& outer, int index,
                     int depth) {
  // Faults are placed by index until the name is known, then by name: the second child of "menu"
  // is "menu.children[1]" and, once read as "start", becomes "menu.start".
  Where at = outer.inside(outer.entry + ".children[" + std::to_string(index) + "]");
  ChildDecl c;
  if (!v.is_object()) {
    at.fail("a child must be an object");
    return c;
  }
  c.name = text(v, "name", at);
  if (!c.name.empty()) at.entry = outer.entry + "." + c.name;
  onlyKeys(v, {&kChildKeys, &kBodyKeys}, "a child", at);
  c.className = text(v, "class", at);
  // One body key is enough to give the child its own definition: {"class": "A", "x": 5} uses class
  // A as it is, while adding "w": 10 makes an inline definition named A. Nothing is copied into it
  // from A's body. A child with neither class nor body keys gets an empty definition, so resolve()
  // still finds one.
  bool hasInline = false;
  for (auto& key : kBodyKeys) hasInline = hasInline || v.contains(key);
  if (hasInline || c.className.empty()) {
    // A child may bring its own look; with a class it keeps that class's
    // behaviour (the six area containers share one behaviour, not one look).
    c.inlineDef = std::make_shared<ClassDef>();
    c.inlineDef->name =
        !c.className.empty()
            ? c.className
            : parent.name + "." + (c.name.empty() ? "#" + std::to_string(index) : c.name);
    c.inlineDef->file = at.file;
    c.inlineDef->isInline = true;
    // The child's own object is parsed again as a body; the placement keys in it are simply not
    // read there.
    parseClassBody(*c.inlineDef, v, at, depth + 1);
  }
  if (v.contains("span")) {
    const Value& s = v["span"];
    if (s.is_array() && s.size() == 2) {
      c.from = frameRef(s[0], parent, at);
      c.to = frameRef(s[1], parent, at);
    } else if (s.is_number_integer() || s.is_number_unsigned() || s.is_string()) {
      c.from = c.to = frameRef(s, parent, at);
    } else {
      at.fail("'span' must be [from, to] or one frame");
    }
    // Both ends count as inside the span: with 10 frames, [10, 10] passes and [3, 12] fails. A
    // label that was not found arrives as 0 and fails here too, but its earlier message is the one
    // kept.
    if (c.from < 1 || c.to < c.from || c.to > parent.frames)
      at.fail("span outside the parent's " + std::to_string(parent.frames) + " frames");
  }
  c.x = number(v, "x", 0, at);
  c.y = number(v, "y", 0, at);
  // "scale" is the fallback for both axes, so {"scale": 2, "scaleX": 3} gives 3 across and 2 down.
  c.scaleX = number(v, "scaleX", number(v, "scale", 1, at), at);
  c.scaleY = number(v, "scaleY", number(v, "scale", 1, at), at);
  c.rotation = number(v, "rotation", 0, at);
  c.alpha = number(v, "alpha", 1, at);
  c.visible = boolean(v, "visible", true, at);
  if (v.contains("mask")) {
    const Value& m = v["mask"];
    bool ok = m.is_array() && m.size() == 4;
    // `ok` guards the indexing: entries are read only once the value is known to be a list of
    // four, and the loop stops at the first bad one.
    for (size_t i = 0; ok && i < 4; ++i) ok = m[i].is_number() && inRange(m[i].get<double>());
    if (ok)
      c.mask = Rect{m[0].get<double>(), m[1].get<double>(), m[2].get<double>(), m[3].get<double>()};
    else
      at.fail("'mask' must be [x, y, w, h]");
  }
  if (v.contains("motion")) {
    if (!v["motion"].is_array())
      at.fail("'motion' must be a list of keyframes");
    else
      for (auto& k : v["motion"]) {
        if (!k.is_object()) {
          at.fail("a motion keyframe must be an object");
          continue;
        }
        onlyKeys(k, {&kMotionKeys}, "a motion keyframe", at);
        MotionKey m;
        // A keyframe without "f" belongs to frame 1.
        m.frame = k.contains("f") ? frameRef(k["f"], parent, at) : 1;
        // A property that is not given stays empty, which keeps "not set by this keyframe" apart
        // from a real 0.
        auto opt = [&](const char* key, std::optional<double>& out) {
          if (k.contains(key)) out = number(k, key, 0, at);
        };
        opt("x", m.x), opt("y", m.y), opt("scaleX", m.scaleX), opt("scaleY", m.scaleY);
        opt("rotation", m.rotation), opt("alpha", m.alpha);
        // Comes after the single axes and so replaces both, whereas in a child scaleX and scaleY
        // win over "scale".
        if (k.contains("scale")) m.scaleX = m.scaleY = number(k, "scale", 1, at);
        c.motion.push_back(m);
      }
    // Keyframes may be written in any order; afterwards they run by rising frame. Two on the same
    // frame have no fixed order between them.
    std::sort(c.motion.begin(), c.motion.end(),
              [](const MotionKey& a, const MotionKey& b) { return a.frame < b.frame; });
  }
  return c;
}

// The order of steps matters: labels are checked against def.frames, and children resolve their
// spans through both, so frames come first, then labels, with children last.
void parseClassBody(ClassDef& def, const Value& v, const Where& at, int depth) {
  if (depth > kMaxDepth) {
    at.fail("children nested too deeply");
    return;
  }
  if (v.contains("frames"))
    def.frames =
        whole(v["frames"], 1, kMaxFrames,
              "'frames' must be a whole number from 1 to " + std::to_string(kMaxFrames), at);
  if (v.contains("labels")) {
    if (!v["labels"].is_object())
      at.fail("'labels' must be an object");
    else
      for (auto& [label, f] : v["labels"].items()) {
        std::string what =
            "label '" + label + "' must name a frame 1.." + std::to_string(def.frames);
        def.labels[label] = whole(f, 1, def.frames, what, at);
      }
  }
  // Stored as a list of one, which artAt() reads as the art of all frames. A "frameArt" key
  // replaces it below.
  if (v.contains("art")) def.frameArt = {text(v, "art", at)};
  if (v.contains("frameArt")) {
    if (!v["frameArt"].is_array()) at.fail("'frameArt' must be a list");
    def.frameArt.clear();
    if (v["frameArt"].is_array())
      for (auto& a : v["frameArt"])
        def.frameArt.push_back(a.is_string() ? a.get<std::string>() : "");
    // A single-entry list still means frame 1 only.
    if (def.frameArt.size() == 1) def.frameArt.push_back("");
  }
  if (v.contains("frameGlow")) {
    if (!v["frameGlow"].is_array())
      at.fail("'frameGlow' must be a list");
    else
      for (auto& g : v["frameGlow"]) {
        if (g.is_null()) {
          // The empty entry holds the place of its frame: in [null, {...}] the glow belongs to
          // frame 2.
          def.frameGlow.push_back(std::nullopt);
          continue;
        }
        if (!g.is_object()) {
          at.fail("a 'frameGlow' entry must be an object or null");
          continue;
        }
        onlyKeys(g, {&kGlowKeys}, "a glow", at);
        Glow glow;
        if (g.contains("color")) glow.colour = colour(g["color"], at);
        glow.blur = number(g, "blur", glow.blur, at);
        glow.strength = number(g, "strength", glow.strength, at);
        glow.inner = boolean(g, "inner", false, at);
        def.frameGlow.push_back(glow);
      }
  }
  def.w = number(v, "w", 0, at);
  def.h = number(v, "h", 0, at);
  def.ax = number(v, "ax", 0, at);
  def.ay = number(v, "ay", 0, at);
  def.autoplay = boolean(v, "autoplay", false, at);
  def.loop = boolean(v, "loop", true, at);
  def.hitArea = boolean(v, "hitArea", false, at);
  if (v.contains("text")) def.text = parseText(v["text"], at);
  if (v.contains("children")) {
    int i = 0;
    if (!v["children"].is_array())
      at.fail("'children' must be a list");
    else
      for (auto& c : v["children"]) def.children.push_back(parseChild(c, def, at, i++, depth));
  }
}

// The depth of the clip tree a class makes (memoised, so shared classes are
// walked once); a fault for a class that contains itself or nests too
// deeply. Returns -1 after a fault.
int nestingOf(const Layouts& layouts, const ClassDef& def, std::map<const ClassDef*, int>& depth,
              std::vector<const ClassDef*>& path, std::string& error) {
  // The map holds two kinds of value: 0 or more is a finished depth, and -1 marks a class still
  // being walked. Meeting a -1 again means the walk has come back to a class that holds this one.
  auto known = depth.find(&def);
  if (known != depth.end()) {
    if (known->second >= 0) return known->second;
    std::string names;
    // The names start at the first meeting with the class, not at the top of the path: for X > A >
    // B > A the message shows only "A > B > A".
    for (auto it = std::find(path.begin(), path.end(), &def); it != path.end(); ++it)
      names += ((*it)->name.empty() ? std::string("(inline)") : (*it)->name) + " > ";
    error = def.file + ": " + def.name + ": contains itself (" + names + def.name + ")";
    return -1;
  }
  // The path holds the classes above this one, so this also bounds how deep the function calls
  // itself.
  if (static_cast<int>(path.size()) >= kMaxDepth) {
    error = def.file + ": " + def.name + ": classes nest deeper than " + std::to_string(kMaxDepth) +
            " levels";
    return -1;
  }
  // Must be set before the children are walked, or a loop would not be noticed when it closes.
  depth[&def] = -1;  // on the path
  path.push_back(&def);
  int deepest = 0;
  // A class without children has depth 0; if A holds B and B holds C, then C is 0, B is 1 and A is
  // 2. A child whose class is not loaded yet is passed over and looked at again on a later load.
  for (const ChildDecl& c : def.children)
    if (const ClassDef* child = layouts.resolve(c)) {
      int d = nestingOf(layouts, *child, depth, path, error);
      // The path and the -1 marks are left as they are on a fault, so the maps are of no use
      // afterwards; loadText() stops at the first fault.
      if (d < 0) return -1;
      deepest = std::max(deepest, 1 + d);
    }
  path.pop_back();
  depth[&def] = deepest;
  return deepest;
}

// How many clips a class builds at most (every child on every frame at
// once), memoised; a fault past the limit. Runs once no class contains
// itself. Returns -1 after a fault.
long clipsOf(const Layouts& layouts, const ClassDef& def, std::map<const ClassDef*, long>& clips,
             std::string& error) {
  auto known = clips.find(&def);
  if (known != clips.end()) return known->second;
  long total = 0;
  for (const ChildDecl& c : def.children) {
    // One for the child itself, then all that its class builds. Three children whose class has two
    // plain children give 3 * (1 + 2) = 9. The class being counted is not part of its own total.
    total += 1;
    if (const ClassDef* child = layouts.resolve(c)) {
      long n = clipsOf(layouts, *child, clips, error);
      if (n < 0) return -1;
      total += n;
    }
    // Checked after each child and not at the end, so the sum cannot grow far: both parts are at
    // most kMaxClips when added.
    if (total > kMaxClips) {
      error = def.file + ": " + (def.name.empty() ? "(inline)" : def.name) + ": builds more than " +
              std::to_string(kMaxClips) + " clips";
      return -1;
    }
  }
  clips[&def] = total;
  return total;
}

}  // namespace

// Returns "" on success, otherwise a message with the place of the first fault; on a fault none of
// this document's classes stay.
std::string Layouts::loadText(const std::string& text, const std::string& file) {
  // Parsed without exceptions: a damaged file is a message, never a throw.
  bool tooDeep = false;
  Value doc = parseJson(text, kMaxDepth, &tooDeep);
  if (doc.is_discarded())
    return file + (tooDeep ? ": nests deeper than " + std::to_string(kMaxDepth) + " levels"
                           : ": not valid JSON");
  if (!doc.is_object()) return file + ": must hold an object of classes";
  std::string error;
  std::map<std::string, std::shared_ptr<ClassDef>> fresh;
  for (auto& [name, body] : doc.items()) {
    Where at{file, name, &error};
    if (!body.is_object()) {
      at.fail("a class must be an object");
      break;
    }
    // Compares with classes from documents loaded before. Refusing duplicates is also what lets
    // the rollback below erase by name without removing an older class.
    if (classes_.count(name)) {
      at.fail("class defined twice");
      break;
    }
    auto def = std::make_shared<ClassDef>();
    def->name = name;
    def->file = file;
    onlyKeys(body, {&kBodyKeys}, "a class", at);
    parseClassBody(*def, body, at, 0);
    // The helpers return defaults after a fault, so a definition counts as good only while the
    // error string is still empty.
    if (!error.empty()) break;
    fresh[name] = def;
  }
  if (!error.empty()) return error;
  // Only a document that loaded whole is kept; a loop through classes of
  // several files shows once its last class is in.
  for (auto& [name, def] : fresh) classes_[name] = def;
  // Built anew on each load and run over all classes, not just the fresh ones: a class loaded
  // earlier may name one that arrives now, and its depth and clip count change with it.
  std::map<const ClassDef*, int> depth;
  std::vector<const ClassDef*> path;
  for (auto& [name, def] : classes_)
    if (nestingOf(*this, *def, depth, path, error) < 0) break;
  std::map<const ClassDef*, long> clips;
  if (error.empty())
    for (auto& [name, def] : classes_)
      if (clipsOf(*this, *def, clips, error) < 0) break;
  if (!error.empty()) {
    // The names were new to classes_, so this puts the set back as it was before the call.
    for (auto& [name, def] : fresh) classes_.erase(name);
    return error;
  }
  // Variants are raw pointers, so they are recorded only after the last check; recorded earlier, a
  // rollback would leave them pointing at freed definitions.
  for (auto& [name, def] : fresh) {
    variants_[name].push_back(def.get());
    addInlineVariants(*def);
  }
  return {};
}

const ClassDef* Layouts::find(const std::string& name) const {
  auto it = classes_.find(name);
  return it == classes_.end() ? nullptr : it->second.get();
}

// The child's own definition wins even when it names a class. The result is null when the named
// class is not loaded, and callers must test for that.
const ClassDef* Layouts::resolve(const ChildDecl& decl) const {
  if (decl.inlineDef) return decl.inlineDef.get();
  return find(decl.className);
}

void Layouts::addInlineVariants(const ClassDef& def) {
  for (auto& c : def.children) {
    if (!c.inlineDef) continue;
    // An inline definition that names a class is listed under that class. One without a class is
    // not listed, but its children are still walked, since they may name one.
    if (!c.className.empty()) variants_[c.className].push_back(c.inlineDef.get());
    addInlineVariants(*c.inlineDef);
  }
}

// Returns a copy of the list, empty for an unknown name; the definitions it points to still belong
// to this object.
std::vector<const ClassDef*> Layouts::variants(const std::string& name) const {
  auto it = variants_.find(name);
  return it == variants_.end() ? std::vector<const ClassDef*>{} : it->second;
}

// Lists the top-level classes only; inline definitions are reached through their parents or
// variants().
std::vector<std::string> Layouts::names() const {
  std::vector<std::string> out;
  for (auto& [n, _] : classes_) out.push_back(n);
  return out;
}

}  // namespace rt
