/*
 * Loads the item catalogue from the built-in JSON on first use and answers lookups by id or name.
 * An item's id is its index plus one, a rule load() enforces and byId() relies on. Unknown ids
 * give null, false, 0 or empty results instead of failing.
 */
#include "world/items.h"

#include "world/json_read.h"
#include "world/world_map.h"

namespace {

// Item k sits at index k - 1; a test checks all 38 made it.
std::vector<Item> load() {
  std::vector<Item> out;
  rt::Value doc = rt::Value::parse(world::kItemsJson, nullptr, false);
  if (!doc.is_object() || !doc.contains("items") || !doc["items"].is_array()) return out;
  for (auto& v : doc["items"]) {
    if (!v.is_object() || !v.contains("id") || !v["id"].is_number_integer()) continue;
    Item i;
    i.id = v["id"].get<int>();
    // A gap ends the list, as later items would sit at the wrong index: with ids 1, 2, 4 the third
    // is refused and two items remain.
    if (i.id != static_cast<int>(out.size()) + 1) break;  // ids run 1, 2, 3...
    i.name = world::textAt(v, "name");
    i.label = world::textAt(v, "label");
    i.taken = world::textsAt(v, "taken");
    if (v.contains("counter") && v["counter"].is_string())
      i.counter = v["counter"].get<std::string>();
    if (v.contains("panelFrame") && v["panelFrame"].is_number_integer())
      i.panelFrame = v["panelFrame"].get<int>();
    i.usedAt = world::textsAt(v, "usedAt");
    out.push_back(std::move(i));
  }
  return out;
}

const std::vector<Item>& catalogue() {
  // Built once and never changed, so pointers from byId() stay good.
  static const std::vector<Item> all = load();
  return all;
}

}  // namespace

namespace items {

const Item* byId(int id) {
  if (id < 1 || id > static_cast<int>(catalogue().size())) return nullptr;
  return &catalogue()[id - 1];
}

int idOf(const std::string& name) {
  for (const Item& i : catalogue())
    if (i.name == name) return i.id;
  return 0;
}

int count() { return static_cast<int>(catalogue().size()); }

bool isMultiPiece(int id) {
  const Item* i = byId(id);
  // A counter name is what makes an item multi-piece.
  return i && !i->counter.empty();
}

std::string counterOf(int id) {
  const Item* i = byId(id);
  return i ? i->counter : "";
}

int panelFrame(int id) {
  const Item* i = byId(id);
  return i ? i->panelFrame : 0;
}

std::vector<std::string> twoUseFlags(int id) {
  const Item* i = byId(id);
  return i ? i->usedAt : std::vector<std::string>{};
}

}  // namespace items
