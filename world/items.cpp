#include "world/items.h"

namespace {

const std::vector<Item>& catalogue() {
  static const std::vector<Item> all = {
      {1, "bucket", {"bucket_taken"}, nullptr},
      {2, "bag", {"bag_taken"}, nullptr},
      {3, "rope", {"rope_taken"}, nullptr},
      {4, "broom", {"broom_taken"}, nullptr},
      {5, "stick", {"stick_taken"}, nullptr},
      {6, "bottle", {"bottle_taken"}, nullptr},
      {7, "bamboo", {"bamboo_taken"}, nullptr},
      {8, "stone", {"stone_taken"}, nullptr},
      {9, "ladder", {"ladder_taken"}, nullptr},
      {10,
       "black piece",
       {"black_taken1", "black_taken2", "black_taken3", "black_taken4"},
       "IconCount"},
      {11, "second bottle", {"bottle_taken1"}, nullptr},
      {12, "third bottle", {"bottle_taken2"}, nullptr},
      {13, "knife", {"knife_taken"}, nullptr},
      {14, "flower", {"flower_taken1", "flower_taken2"}, "IconCount1"},
      {15, "shovel", {"shovel_taken"}, nullptr},
      {16, "rod", {"rod_taken"}, nullptr},
      {17, "liquid", {"liquid_taken"}, nullptr},
      {18, "tool", {"tool_taken"}, nullptr},
      {19,
       "shield piece",
       {"shield_taken1", "shield_taken2", "shield_taken3", "shield_taken4"},
       "IconCount2"},
      {20, "plate", {"plate_taken"}, nullptr},
      {21, "key", {"key_taken"}, nullptr},
      {22, "jute", {"jute_taken"}, nullptr},
      {23, "cloth", {"cloth_taken"}, nullptr},
      {24,
       "wheel piece",
       {"wheel_taken1", "wheel_taken2", "wheel_taken3", "wheel_taken4", "wheel_taken5",
        "wheel_taken6"},
       "IconCount3"},
      {25, "shell", {"shell_taken"}, nullptr},
      {26, "knot", {"knot_taken"}, nullptr},
      {27, "deer", {"deer_taken"}, nullptr},
      {28, "hammer", {"hammer_taken"}, nullptr},
      {29, "second key", {"key_taken1"}, nullptr},
      {30, "can", {"can_taken"}, nullptr},
      {31, "needle", {"needle_taken"}, nullptr},
      {32, "second needle", {"needle_taken1"}, nullptr},
      {33, "handle", {"handle_taken"}, nullptr},
      {34, "wheel", {"wheel_taken"}, nullptr},
      {35, "fan", {"fan_taken"}, nullptr},
      {36, "fruits", {"fruits_taken"}, nullptr},
      {37, "book", {"book_taken"}, nullptr},
      {38, "machine", {"machine_taken"}, nullptr},
  };
  return all;
}

}  // namespace

namespace items {

const Item* byId(int id) {
  if (id < 1 || id > static_cast<int>(catalogue().size())) return nullptr;
  return &catalogue()[id - 1];
}

bool isMultiPiece(int id) {
  const Item* i = byId(id);
  return i && i->counter;
}

std::string counterOf(int id) {
  const Item* i = byId(id);
  return i && i->counter ? i->counter : "";
}

int panelFrame(int id) {
  switch (id) {
    case 6:
      return 2;
    case 12:
      return 3;
    case 37:
      return 4;
    case 38:
      return 5;
    case 31:
      return 6;
    default:
      return 0;
  }
}

std::vector<const char*> twoUseFlags(int id) {
  switch (id) {
    case 13:
      return {"knife_hitted1", "knife_hitted2"};
    case 15:
      return {"shovel_hitted1", "shovel_hitted2"};
    case 16:
      return {"rod_hitted1", "rod_hitted2"};
    default:
      return {};
  }
}

}  // namespace items
