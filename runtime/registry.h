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
  // is made once here to read those records.
  template <class T>
  void add(const std::string& className, std::vector<Needs> needs = {}) {
    if constexpr (!std::is_same_v<decltype(&T::declaredNeeds), decltype(&Clip::declaredNeeds)>) {
      T probe;
      for (auto& n : probe.declaredNeeds()) needs.push_back(n);
    }
    add(
        className, [] { return std::unique_ptr<Clip>(new T()); }, std::move(needs));
  }
  bool has(const std::string& className) const { return entries_.count(className) > 0; }
  // nullptr when the class has no behaviour of its own.
  std::unique_ptr<Clip> make(const std::string& className) const;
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
  };
  std::map<std::string, Entry> entries_;
};

}  // namespace rt
