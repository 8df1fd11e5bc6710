// Behaviour classes by class name, with the children each one's scripts
// expect on each frame. check() compares that with the layout at start-up,
// so a script never looks for a child the layout forgot.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "runtime/clip.h"
#include "runtime/layout.h"

namespace rt {

class Registry {
 public:
  using Factory = std::function<std::unique_ptr<Clip>()>;

  void add(const std::string& className, Factory make, std::vector<Needs> needs = {});
  // A class whose blocks record what they use (it overrides declaredNeeds)
  // is made once for each layout of the class, at check(), to read those
  // records: they depend on the frames its layout labels.
  template <class T>
  void add(const std::string& className, std::vector<Needs> needs = {}) {
    add(
        className, [] { return std::unique_ptr<Clip>(new T()); }, std::move(needs));
    if constexpr (!std::is_same_v<decltype(&T::declaredNeeds), decltype(&Clip::declaredNeeds)>)
      entries_[className].probe = [] { return T().declaredNeeds(); };
  }
  bool has(const std::string& className) const { return entries_.count(className) > 0; }
  // nullptr when the class has no behaviour of its own. `layout` is what the
  // clip is made for: its class's constructor reads it (layoutBeingMade).
  std::unique_ptr<Clip> make(const std::string& className, const ClassDef* layout = nullptr) const;
  // While a behaviour class's constructor runs inside make() or check(), the
  // layout it is made for (null when made without one): a frame table names
  // its frames by the labels of its layout, so the numbers have one owner.
  static const ClassDef* layoutBeingMade();
  // The game's own names, to check what the classes record against: the
  // runtime knows no flags or items, the game gives them here.
  struct Names {
    std::function<bool(const std::string&)> flag;  // a game flag?
    std::function<bool(int)> item;                 // an item id of the catalogue?
    std::function<std::string(int)> picture;       // the art of an item's picture
  };
  // One message per fault, e.g.
  // "class Ads, frame 2 (playpage): no child named 'loadbtn'"; with `names`,
  // also every flag, item and pick-up picture the classes record.
  std::vector<std::string> check(const Layouts& layouts, const Names* names = nullptr) const;
  std::vector<std::string> classes() const;

 private:
  struct Entry {
    Factory make;
    std::vector<Needs> needs;
    std::function<std::vector<Needs>()> probe;  // the records of one made for a layout
  };
  // What the class needs when made for `layout`.
  std::vector<Needs> needsFor(const Entry& e, const ClassDef* layout) const;
  std::map<std::string, Entry> entries_;
};

}  // namespace rt
