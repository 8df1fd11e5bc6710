// The item catalogue: the 38 items, which come in pieces, which are used
// twice, which open the inspect panel.
#pragma once

#include <string>
#include <vector>

struct Item {
  int id;
  const char* name;
  // Taken flags: one for a whole item, one per piece for a multi-piece item.
  std::vector<const char*> taken;
  const char* counter;  // piece counter of a multi-piece item, else nullptr
};

namespace items {

const Item* byId(int id);
bool isMultiPiece(int id);
// The piece counter's flag name, or "" for a whole item.
std::string counterOf(int id);
// Inspect panel frame of an item (2..6), 0 when it has none.
int panelFrame(int id);
// The two use flags of a two-use item (13, 15, 16), empty otherwise.
std::vector<const char*> twoUseFlags(int id);

}  // namespace items
