// The item catalogue: the 38 items, which come in pieces, which are used
// twice, which open the inspect panel. The facts live in
// assets/data/items.json, which the layout generator reads too.
#pragma once

#include <string>
#include <vector>

struct Item {
  int id = 0;
  std::string name;
  std::string label;  // the short name a player reads when it is selected
  // Taken flags: one for a whole item, one per piece for a multi-piece item.
  std::vector<std::string> taken;
  std::string counter;              // piece counter of a multi-piece item, else ""
  int panelFrame = 0;               // inspect panel frame (2..6), 0 for none
  std::vector<std::string> usedAt;  // the two use flags of a two-use item
};

namespace items {

const Item* byId(int id);
// The id of the item with that name ("plate": 20), 0 when there is none.
int idOf(const std::string& name);
bool isMultiPiece(int id);
// The piece counter's flag name, or "" for a whole item.
std::string counterOf(int id);
// Inspect panel frame of an item (2..6), 0 when it has none.
int panelFrame(int id);
// The two use flags of a two-use item (13, 15, 16), empty otherwise.
std::vector<std::string> twoUseFlags(int id);
// How many items the catalogue holds (38).
int count();

}  // namespace items
