#include "runtime/layout.h"

#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "runtime/json_limits.h"
#include "runtime/value.h"

namespace rt {

std::string ClassDef::artAt(int frame) const {
  if (frameArt.empty()) return {};
  if (frameArt.size() == 1) return frameArt[0];
  if (frame < 1 || frame > static_cast<int>(frameArt.size())) return {};
  return frameArt[frame - 1];
}

const Glow* ClassDef::glowAt(int frame) const {
  if (frame < 1 || frame > static_cast<int>(frameGlow.size())) return nullptr;
  return frameGlow[frame - 1] ? &*frameGlow[frame - 1] : nullptr;
}

int ClassDef::frameOf(const std::string& label) const {
  auto it = labels.find(label);
  return it == labels.end() ? 0 : it->second;
}

std::string ClassDef::labelOf(int frame) const {
  for (auto& [label, f] : labels)
    if (f == frame) return label;
  return {};
}

const ChildDecl* ClassDef::child(const std::string& childName, int frame) const {
  for (auto& c : children)
    if (c.name == childName && c.from <= frame && frame <= c.to) return &c;
  return nullptr;
}

namespace {

// Everything a parse step needs to name the place of a fault.
struct Where {
  std::string file, entry;
  [[noreturn]] void fail(const std::string& what) const {
    throw LayoutError(file + ": " + entry + ": " + what);
  }
};

double number(const Value& v, const char* key, double fallback, const Where& at) {
  if (!v.contains(key)) return fallback;
  if (!v[key].is_number()) at.fail(std::string("'") + key + "' must be a number");
  return v[key].get<double>();
}

Colour colour(const Value& v, const Where& at) {
  if (v.is_number_unsigned() || v.is_number_integer()) return v.get<Colour>();
  if (v.is_string()) {
    std::string s = v.get<std::string>();
    if (s.size() == 7 && s[0] == '#') {
      try {
        return static_cast<Colour>(std::stoul(s.substr(1), nullptr, 16));
      } catch (...) {
      }
    }
  }
  at.fail("colour must be \"#RRGGBB\"");
}

TextDef parseText(const Value& v, const Where& at) {
  TextDef t;
  if (v.is_string()) {
    t.value = v.get<std::string>();
    return t;
  }
  if (!v.is_object()) at.fail("'text' must be an object or a string");
  t.value = v.value("value", "");
  t.style.size = number(v, "size", 24, at);
  t.style.bold = v.value("bold", false);
  if (v.contains("color")) t.style.colour = colour(v["color"], at);
  std::string align = v.value("align", "left");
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

// Frame numbers a timeline can have; checked before any cast to int.
constexpr long kMaxFrames = 100000;

// A whole number from 1 to kMaxFrames, or 0.
int frameNumber(const Value& v) {
  std::optional<long> n = wholeNumber(v);
  return n && *n >= 1 && *n <= kMaxFrames ? static_cast<int>(*n) : 0;
}

int frameRef(const Value& v, const ClassDef& parent, const Where& at) {
  if (v.is_number()) {
    int f = frameNumber(v);
    if (f == 0)
      at.fail("span frames must be whole numbers from 1 to " + std::to_string(kMaxFrames));
    return f;
  }
  if (v.is_string()) {
    int f = parent.frameOf(v.get<std::string>());
    if (f == 0) at.fail("span names unknown label '" + v.get<std::string>() + "'");
    return f;
  }
  at.fail("span entries must be frame numbers or labels");
}

const char* const kInlineKeys[] = {"art",  "frameArt", "frameGlow", "frames", "labels",
                                   "w",    "h",        "ax",        "ay",     "autoplay",
                                   "loop", "text",     "children",  "hitArea"};

void parseClassBody(ClassDef& def, const Value& v, const Where& at);

ChildDecl parseChild(const Value& v, const ClassDef& parent, const Where& outer, int index) {
  Where at{outer.file, outer.entry + ".children[" + std::to_string(index) + "]"};
  if (!v.is_object()) at.fail("a child must be an object");
  ChildDecl c;
  c.name = v.value("name", "");
  if (!c.name.empty()) at.entry = outer.entry + "." + c.name;
  c.className = v.value("class", "");
  bool hasInline = false;
  for (auto key : kInlineKeys) hasInline = hasInline || v.contains(key);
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
    parseClassBody(*c.inlineDef, v, at);
  }
  if (v.contains("span")) {
    const Value& s = v["span"];
    if (s.is_array() && s.size() == 2) {
      c.from = frameRef(s[0], parent, at);
      c.to = frameRef(s[1], parent, at);
    } else if (s.is_number_integer() || s.is_string()) {
      c.from = c.to = frameRef(s, parent, at);
    } else {
      at.fail("'span' must be [from, to] or one frame");
    }
    if (c.from < 1 || c.to < c.from || c.to > parent.frames)
      at.fail("span outside the parent's " + std::to_string(parent.frames) + " frames");
  }
  c.x = number(v, "x", 0, at);
  c.y = number(v, "y", 0, at);
  c.scaleX = number(v, "scaleX", number(v, "scale", 1, at), at);
  c.scaleY = number(v, "scaleY", number(v, "scale", 1, at), at);
  c.rotation = number(v, "rotation", 0, at);
  c.alpha = number(v, "alpha", 1, at);
  c.visible = v.value("visible", true);
  if (v.contains("mask")) {
    const Value& m = v["mask"];
    if (!m.is_array() || m.size() != 4) at.fail("'mask' must be [x, y, w, h]");
    for (auto& e : m)
      if (!e.is_number()) at.fail("'mask' must be [x, y, w, h]");
    c.mask = Rect{m[0].get<double>(), m[1].get<double>(), m[2].get<double>(), m[3].get<double>()};
  }
  if (v.contains("motion")) {
    if (!v["motion"].is_array()) at.fail("'motion' must be a list of keyframes");
    for (auto& k : v["motion"]) {
      MotionKey m;
      m.frame = frameRef(k.value("f", Value(1)), parent, at);
      auto opt = [&](const char* key, std::optional<double>& out) {
        if (k.contains(key)) out = number(k, key, 0, at);
      };
      opt("x", m.x), opt("y", m.y), opt("scaleX", m.scaleX), opt("scaleY", m.scaleY);
      opt("rotation", m.rotation), opt("alpha", m.alpha);
      if (k.contains("scale")) m.scaleX = m.scaleY = number(k, "scale", 1, at);
      c.motion.push_back(m);
    }
    std::sort(c.motion.begin(), c.motion.end(),
              [](const MotionKey& a, const MotionKey& b) { return a.frame < b.frame; });
  }
  return c;
}

void parseClassBody(ClassDef& def, const Value& v, const Where& at) {
  def.frames = v.contains("frames") ? frameNumber(v["frames"]) : 1;
  if (def.frames < 1)
    at.fail("'frames' must be a whole number from 1 to " + std::to_string(kMaxFrames));
  if (v.contains("labels")) {
    if (!v["labels"].is_object()) at.fail("'labels' must be an object");
    for (auto& [label, f] : v["labels"].items()) {
      int frame = f.is_number_integer() ? frameNumber(f) : 0;
      if (frame < 1 || frame > def.frames)
        at.fail("label '" + label + "' must name a frame 1.." + std::to_string(def.frames));
      def.labels[label] = frame;
    }
  }
  if (v.contains("art")) {
    if (!v["art"].is_string()) at.fail("'art' must be a string");
    def.frameArt = {v["art"].get<std::string>()};
  }
  if (v.contains("frameArt")) {
    if (!v["frameArt"].is_array()) at.fail("'frameArt' must be a list");
    def.frameArt.clear();
    for (auto& a : v["frameArt"]) def.frameArt.push_back(a.is_string() ? a.get<std::string>() : "");
    // A single-entry list still means frame 1 only.
    if (def.frameArt.size() == 1) def.frameArt.push_back("");
  }
  if (v.contains("frameGlow")) {
    if (!v["frameGlow"].is_array()) at.fail("'frameGlow' must be a list");
    for (auto& g : v["frameGlow"]) {
      if (g.is_null()) {
        def.frameGlow.push_back(std::nullopt);
        continue;
      }
      if (!g.is_object()) at.fail("a 'frameGlow' entry must be an object or null");
      Glow glow;
      if (g.contains("color")) glow.colour = colour(g["color"], at);
      glow.blur = number(g, "blur", glow.blur, at);
      glow.strength = number(g, "strength", glow.strength, at);
      glow.inner = g.value("inner", false);
      def.frameGlow.push_back(glow);
    }
  }
  def.w = number(v, "w", 0, at);
  def.h = number(v, "h", 0, at);
  def.ax = number(v, "ax", 0, at);
  def.ay = number(v, "ay", 0, at);
  def.autoplay = v.value("autoplay", false);
  def.loop = v.value("loop", true);
  def.hitArea = v.value("hitArea", false);
  if (v.contains("text")) def.text = parseText(v["text"], at);
  if (v.contains("children")) {
    if (!v["children"].is_array()) at.fail("'children' must be a list");
    int i = 0;
    for (auto& c : v["children"]) def.children.push_back(parseChild(c, def, at, i++));
  }
}

// Clips are made by walking their class's children, so a class must not
// contain itself and the nesting must stay within what a stack holds.
constexpr int kMaxNesting = 64;

// The depth of the clip tree a class makes (memoised, so shared classes are
// walked once); throws on a class that contains itself or nests too deeply.
int nestingOf(const Layouts& layouts, const ClassDef& def, std::map<const ClassDef*, int>& depth,
              std::vector<const ClassDef*>& path) {
  auto known = depth.find(&def);
  if (known != depth.end()) {
    if (known->second >= 0) return known->second;
    std::string names;
    for (auto it = std::find(path.begin(), path.end(), &def); it != path.end(); ++it)
      names += ((*it)->name.empty() ? std::string("(inline)") : (*it)->name) + " > ";
    throw LayoutError(def.file + ": " + def.name + ": contains itself (" + names + def.name + ")");
  }
  if (static_cast<int>(path.size()) >= kMaxNesting)
    throw LayoutError(def.file + ": " + def.name + ": classes nest deeper than " +
                      std::to_string(kMaxNesting) + " levels");
  depth[&def] = -1;  // on the path
  path.push_back(&def);
  int deepest = 0;
  for (const ChildDecl& c : def.children)
    if (const ClassDef* child = layouts.resolve(c))
      deepest = std::max(deepest, 1 + nestingOf(layouts, *child, depth, path));
  path.pop_back();
  depth[&def] = deepest;
  return deepest;
}

}  // namespace

void Layouts::loadText(const std::string& text, const std::string& file) {
  bool tooDeep = false;
  Value doc = parseJson(text, kMaxNesting, &tooDeep);
  if (doc.is_discarded())
    throw LayoutError(file + (tooDeep
                                  ? ": nests deeper than " + std::to_string(kMaxNesting) + " levels"
                                  : ": not valid JSON"));
  if (!doc.is_object()) throw LayoutError(file + ": must hold an object of classes");
  for (auto& [name, body] : doc.items()) {
    Where at{file, name};
    if (!body.is_object()) at.fail("a class must be an object");
    if (classes_.count(name)) at.fail("class defined twice");
    auto def = std::make_shared<ClassDef>();
    def->name = name;
    def->file = file;
    try {
      parseClassBody(*def, body, at);
    } catch (const Value::exception& e) {
      // A value of the wrong type where the checks above did not look.
      at.fail(std::string("a value has the wrong type (") + e.what() + ")");
    }
    classes_[name] = def;
    variants_[name].push_back(def.get());
    addInlineVariants(*def);
  }
  // A loop through classes of several files shows once its last class is in.
  std::map<const ClassDef*, int> depth;
  std::vector<const ClassDef*> path;
  for (auto& [name, def] : classes_) nestingOf(*this, *def, depth, path);
}

void Layouts::loadDirectory(const std::string& dir) {
  DIR* d = opendir(dir.c_str());
  if (!d) throw LayoutError(dir + ": cannot open the layout directory");
  std::vector<std::string> files;
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (n.size() > 5 && n.compare(n.size() - 5, 5, ".json") == 0) files.push_back(n);
  }
  closedir(d);
  std::sort(files.begin(), files.end());
  for (auto& f : files) {
    std::ifstream in(dir + "/" + f);
    std::stringstream ss;
    ss << in.rdbuf();
    loadText(ss.str(), f);
  }
}

const ClassDef* Layouts::find(const std::string& name) const {
  auto it = classes_.find(name);
  return it == classes_.end() ? nullptr : it->second.get();
}

const ClassDef* Layouts::resolve(const ChildDecl& decl) const {
  if (decl.inlineDef) return decl.inlineDef.get();
  return find(decl.className);
}

void Layouts::addInlineVariants(const ClassDef& def) {
  for (auto& c : def.children) {
    if (!c.inlineDef) continue;
    if (!c.className.empty()) variants_[c.className].push_back(c.inlineDef.get());
    addInlineVariants(*c.inlineDef);
  }
}

std::vector<const ClassDef*> Layouts::variants(const std::string& name) const {
  auto it = variants_.find(name);
  return it == variants_.end() ? std::vector<const ClassDef*>{} : it->second;
}

std::vector<std::string> Layouts::names() const {
  std::vector<std::string> out;
  for (auto& [n, _] : classes_) out.push_back(n);
  return out;
}

}  // namespace rt
