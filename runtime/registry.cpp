/*
 * Keeps a table from class name to factory and recorded needs, makes clips from it, and compares
 * those needs with the layouts. While a class is being made, a file-wide pointer holds the layout
 * it is made for, so its constructor can read frame labels from it. The check takes each class in
 * the table, gathers its needs for each layout variant, turns each need into the frames it applies
 * to, and looks its child paths up there. Faults are collected as messages instead of stopping at
 * the first.
 */
#include "runtime/registry.h"

#include <map>
#include <tuple>

#include "runtime/clip.h"

namespace rt {

// A second add() under one name replaces the whole entry, probe included. The template add()
// therefore sets its probe only after this call.
void Registry::add(const std::string& className, Factory make, std::vector<Needs> needs) {
  entries_[className] = Entry{std::move(make), std::move(needs)};
}

namespace {
// Null while nothing is being made, and also while a class is made without a layout.
const ClassDef* beingMade = nullptr;

// Sets the layout being made for as long as it lives (makes may nest).
class Making {
 public:
  // Keeps the outer layout, so a make nested in another constructor puts it back on leaving, even
  // by an exception.
  explicit Making(const ClassDef* layout) : before_(beingMade) { beingMade = layout; }
  ~Making() { beingMade = before_; }

 private:
  const ClassDef* before_;
};
}  // namespace

const ClassDef* Registry::layoutBeingMade() { return beingMade; }

// The guard must exist before the factory runs, since the constructor reads the layout during that
// call. Stage::make() answers a null result with a plain Clip.
std::unique_ptr<Clip> Registry::make(const std::string& className, const ClassDef* layout) const {
  auto it = entries_.find(className);
  if (it == entries_.end()) return nullptr;
  Making making(layout);
  return it->second.make();
}

// Fixed needs come first, then those of the probe, which builds a temporary object of the class.
// The probe runs under the guard because its records depend on the layout's labels.
std::vector<Needs> Registry::needsFor(const Entry& e, const ClassDef* layout) const {
  std::vector<Needs> needs = e.needs;
  if (e.probe) {
    Making making(layout);
    for (auto& n : e.probe()) needs.push_back(n);
  }
  return needs;
}

std::vector<std::string> Registry::classes() const {
  std::vector<std::string> out;
  for (auto& [n, _] : entries_) out.push_back(n);
  return out;
}

namespace {

// Walks a path of instance names through the layout, each step on the frame
// its parent shows (the first step on `frame`, deeper ones on frame 1).
std::string missingStep(const Layouts& layouts, const ClassDef* def, int frame,
                        const std::string& path) {
  // Empty means the whole path was found; otherwise the text names the step that failed. For "a/b"
  // on frame 3, "a" is looked up on frame 3 of this layout, then "b" on frame 1 of the layout of
  // "a".
  size_t start = 0;
  while (def) {
    size_t slash = path.find('/', start);
    std::string step =
        path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const ChildDecl* c = def->child(step, frame);
    if (!c) return step;
    if (slash == std::string::npos) return {};
    def = layouts.resolve(*c);
    if (!def) return step + " (its class " + c->className + " has no layout)";
    start = slash + 1;
    frame = 1;
  }
  // Reached only when the caller passed no layout at all.
  return path;
}

}  // namespace

namespace {

// The table needs a name for each number below kPointerTypes; numbers outside that range read as
// "event".
const char* eventName(int event) {
  static const char* names[] = {"pointer down", "pointer up", "click", "pointer move"};
  return event >= 0 && event < kPointerTypes ? names[event] : "event";
}

// Two blocks claiming one event of one child on one frame: the second
// handler would replace the first.
void doubleClaims(const std::string& name, const std::vector<Needs>& needs,
                  std::vector<std::string>& faults) {
  // Maps frame, label, first child and event to the first claimant. If claimant 1 and then
  // claimant 5 record the same key, emplace keeps 1 and the second is reported; a claimant
  // repeating its own record is accepted.
  std::map<std::tuple<int, std::string, std::string, int>, int> first;
  for (auto& n : needs) {
    if (n.event < 0 || n.children.empty()) continue;
    auto key = std::make_tuple(n.frame, n.label, n.children[0], n.event);
    auto [it, fresh] = first.emplace(key, n.claimant);
    if (fresh || it->second == n.claimant) continue;
    faults.push_back("class " + name + ", frame " + std::to_string(n.frame) +
                     ": two blocks claim " + eventName(n.event) + " of '" + n.children[0] +
                     "'; make them one target with an ordered list");
  }
}

}  // namespace

namespace {

// Where a need is, for messages: "class X, frame 3" or "class X, frame s1".
std::string placeOf(const std::string& name, const Needs& n) {
  // A label wins over a number. With neither, the need holds for the class as a whole and no frame
  // is named.
  std::string at = "class " + name;
  if (!n.label.empty()) return at + ", frame " + n.label;
  if (n.frame > 0) return at + ", frame " + std::to_string(n.frame);
  return at;
}

// The flags and items a need names, against the game's own.
void unknownNames(const std::string& name, const Needs& n, const Registry::Names& names,
                  std::vector<std::string>& faults) {
  // The functions in names are called without a test, so they must be set wherever a need lists
  // flags or items.
  for (auto& f : n.flags)
    if (!names.flag(f)) faults.push_back(placeOf(name, n) + ": no game flag named '" + f + "'");
  for (auto& m : n.missing) faults.push_back(placeOf(name, n) + ": no " + m);
  for (int id : n.items)
    if (!names.item(id))
      faults.push_back(placeOf(name, n) + ": no item " + std::to_string(id) + " in the catalogue");
}

// The picture a child shows on its first frame.
std::string artOf(const Layouts& layouts, const ChildDecl& c) {
  const ClassDef* def = c.inlineDef ? c.inlineDef.get() : layouts.resolve(c);
  return def && !def->frameArt.empty() ? def->frameArt[0] : "";
}

}  // namespace

std::vector<std::string> Registry::check(const Layouts& layouts, const Names* names) const {
  std::vector<std::string> faults;
  for (auto& [name, entry] : entries_) {
    auto defs = layouts.variants(name);
    if (defs.empty()) {
      // A class without a layout is a fault only if it needs something; the probe then runs with a
      // null layout.
      if (!needsFor(entry, nullptr).empty()) faults.push_back("class " + name + ": no layout");
      continue;
    }
    // The records of the class made for its first layout name its flags and
    // items; those made for each layout name its frames and children.
    std::vector<Needs> first = needsFor(entry, defs[0]);
    doubleClaims(name, first, faults);
    if (names)
      for (auto& need : first) unknownNames(name, need, *names, faults);
    // The first layout's needs are reused, while each other variant is probed again, as its labels
    // may sit on other frames.
    for (const ClassDef* def : defs)
      for (auto& need : def == defs[0] ? first : needsFor(entry, def)) {
        std::vector<int> frames;
        if (!need.label.empty()) {
          // Frames count from 1, so 0 is free to mean an unknown label.
          int f = def->frameOf(need.label);
          if (f == 0) {
            faults.push_back("class " + name + ": no frame labelled '" + need.label + "'");
            continue;
          }
          frames.push_back(f);
        } else if (need.frame > 0) {
          frames.push_back(need.frame);
        } else {
          // A need with neither label nor number is checked on every frame of the layout.
          for (int f = 1; f <= def->frames; ++f) frames.push_back(f);
        }
        for (int f : frames) {
          if (f > def->frames) {
            faults.push_back("class " + name + ": no frame " + std::to_string(f));
            continue;
          }
          std::string label = def->labelOf(f);
          std::string at = "class " + name + ", frame " + std::to_string(f) +
                           (label.empty() ? "" : " (" + label + ")");
          bool childrenThere = true;
          for (auto& path : need.children) {
            std::string miss = missingStep(layouts, def, f, path);
            if (miss.empty()) continue;
            childrenThere = false;
            // If "panel/btn" lacks its last step, the message names 'btn' and adds the full path;
            // for a one-step path the addition would only repeat the name.
            faults.push_back(at + ": no child named '" + miss + "'" +
                             (miss == path ? "" : " (in '" + path + "')"));
          }
          const ChildDecl* shown =
              names && need.picture > 0 && childrenThere && need.children.size() == 1
                  ? def->child(need.children[0], f)
                  : nullptr;
          // Pictures are compared only for a need with one child that was found, so a missing
          // child is not reported twice.
          if (shown) {
            std::string shows = artOf(layouts, *shown);
            std::string want = names->picture(need.picture);
            if (shows != want)
              faults.push_back(at + ": '" + need.children[0] + "' shows " +
                               (shows.empty() ? "no picture" : shows) +
                               ", not the picture of item " + std::to_string(need.picture) + " (" +
                               want + ")");
          }
        }
      }
  }
  return faults;
}

}  // namespace rt
