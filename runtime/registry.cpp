/*
 * Keeps a factory and a list of needed children for each behaviour class name, and compares those
 * needs with the layouts. add() fills the table, make() builds clips from it, and check() goes
 * through each entry for each layout variant of its class, gathering faults as text instead of
 * stopping at the first. Since check() sees just what has been added so far, it belongs after the
 * last add().
 */
#include "runtime/registry.h"

#include <map>
#include <tuple>

#include "runtime/clip.h"

namespace rt {

// Adding a name a second time replaces both its factory and its needs.
void Registry::add(const std::string& className, Factory make, std::vector<Needs> needs) {
  entries_[className] = Entry{std::move(make), std::move(needs)};
}

std::unique_ptr<Clip> Registry::make(const std::string& className) const {
  auto it = entries_.find(className);
  // Null tells Stage::make to fall back to a plain Clip.
  if (it == entries_.end()) return nullptr;
  return it->second.make();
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
  // With path "panel/btn" on frame 2, "panel" is looked up on frame 2, then "btn" on frame 1 of
  // the panel's own definition. An empty result means the whole path was found; otherwise the
  // result names the step that failed.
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
  return path;
}

}  // namespace

namespace {

const char* eventName(int event) {
  static const char* names[] = {"pointer down", "pointer up", "click", "pointer move"};
  return event >= 0 && event < kPointerTypes ? names[event] : "event";
}

// Two blocks claiming one event of one child on one frame: the second
// handler would replace the first.
void doubleClaims(const std::string& name, const std::vector<Needs>& needs,
                  std::vector<std::string>& faults) {
  std::map<std::tuple<int, std::string, std::string, int>, int> first;
  for (auto& n : needs) {
    // A claim is on the first child listed; needs with a negative event claim nothing.
    if (n.event < 0 || n.children.empty()) continue;
    auto key = std::make_tuple(n.frame, n.label, n.children[0], n.event);
    // emplace keeps the first claimant, so a repeat by the same block passes and a different later
    // one is reported.
    auto [it, fresh] = first.emplace(key, n.claimant);
    if (fresh || it->second == n.claimant) continue;
    faults.push_back("class " + name + ", frame " + std::to_string(n.frame) +
                     ": two blocks claim " + eventName(n.event) + " of '" + n.children[0] +
                     "'; make them one target with an ordered list");
  }
}

}  // namespace

std::vector<std::string> Registry::check(const Layouts& layouts) const {
  std::vector<std::string> faults;
  for (auto& [name, entry] : entries_) {
    doubleClaims(name, entry.needs, faults);
    auto defs = layouts.variants(name);
    if (defs.empty() && !entry.needs.empty()) faults.push_back("class " + name + ": no layout");
    for (const ClassDef* def : defs)
      for (auto& need : entry.needs) {
        std::vector<int> frames;
        // A label wins over a frame number; with neither, the need holds on each frame of the
        // layout.
        if (!need.label.empty()) {
          int f = def->frameOf(need.label);
          if (f == 0) {
            faults.push_back("class " + name + ": no frame labelled '" + need.label + "'");
            continue;
          }
          frames.push_back(f);
        } else if (need.frame > 0) {
          frames.push_back(need.frame);
        } else {
          for (int f = 1; f <= def->frames; ++f) frames.push_back(f);
        }
        for (int f : frames) {
          if (f > def->frames) {
            faults.push_back("class " + name + ": no frame " + std::to_string(f));
            continue;
          }
          std::string label = def->labelOf(f);
          for (auto& path : need.children) {
            std::string miss = missingStep(layouts, def, f, path);
            if (miss.empty()) continue;
            // missingStep names one step, so for a deeper path the message adds the full path:
            // 'btn' (in 'panel/btn').
            faults.push_back("class " + name + ", frame " + std::to_string(f) +
                             (label.empty() ? "" : " (" + label + ")") + ": no child named '" +
                             miss + "'" + (miss == path ? "" : " (in '" + path + "')"));
          }
        }
      }
  }
  return faults;
}

}  // namespace rt
