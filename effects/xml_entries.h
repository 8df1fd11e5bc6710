// A small reader for the snow's background list: XML elements with quoted
// attributes, e.g. <bg url="shell/menu_dusk.svg" duration="12" wind="1"/>.
// Elements that hold other elements are only wrappers; every element with no
// element inside it is an entry. It reads attributes and nothing else (no
// DTDs, no external entities), so a list cannot make it fetch or expand
// anything. A malformed entry is skipped and described in `problems`.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace effects {

struct XmlEntry {
  std::string name;
  std::map<std::string, std::string> attributes;
  // The attribute's text, or nothing when it is absent.
  std::optional<std::string> get(const std::string& attribute) const;
};

struct XmlEntries {
  std::vector<XmlEntry> entries;
  std::vector<std::string> problems;  // one line per skipped entry or fault
};

XmlEntries readXmlEntries(const std::string& text);

// The whole text (spaces around allowed) as a finite number, or nothing.
std::optional<double> readNumber(const std::optional<std::string>& text);

}  // namespace effects
