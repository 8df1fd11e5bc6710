// Reading the world's data files: a missing or mistyped entry reads as
// empty, never as a throw (a test checks every entry made it).
#pragma once

#include <string>
#include <vector>

#include "runtime/value.h"

namespace world {

inline std::string textAt(const rt::Value& v, const char* key) {
  return v.contains(key) && v[key].is_string() ? v[key].get<std::string>() : std::string();
}

inline std::vector<std::string> textsAt(const rt::Value& v, const char* key) {
  std::vector<std::string> out;
  if (v.contains(key) && v[key].is_array())
    for (auto& e : v[key])
      if (e.is_string()) out.push_back(e.get<std::string>());
  return out;
}

inline int numberAt(const rt::Value& v, const char* key) {
  return v.contains(key) && v[key].is_number_integer() ? v[key].get<int>() : 0;
}

}  // namespace world
