#include "world/world_map.h"

#include "state/my_var.h"

namespace {

using H = HotspotInfo;

const std::vector<AreaInfo> kAreas = {
    {"main",
     "Symbol84_115",
     4,
     {
         {H::State,
          "m1",
          {"key_taken"},
          "Symbol3_195",
          "dots_used",
          {{"sk", "key_taken"}},
          "Symbol4_196"},
         {H::State,
          "m2",
          {"shell_taken"},
          "Symbol6_163",
          "letters_used",
          {{"sk", "shell_taken"}},
          "Symbol7_165"},
         {H::Plain, "m3", {"fruits_taken"}, nullptr, nullptr, {}, "Symbol12_123"},
         {H::Plain, "m4", {"jute_taken"}, nullptr, nullptr, {}, "Symbol9_119"},
         {H::Plain, "m5", {"book_taken"}, nullptr, nullptr, {}, "Symbol14_133"},
         {H::Plain,
          "m6",
          {"plate_used", "shield_taken2"},
          nullptr,
          nullptr,
          {},
          "ufguSymbol67_155",
          nullptr,
          "bottle_taken2"},
         {H::Clue, "m7", {"colours_used"}, "Symbol1_116", "colours_seen", {}, nullptr},
     },
     {{"pt", 10, "black_taken1"}, {"sk", 1, "bucket_taken"}, {"sk1", 2, "bag_taken"}}},
    {"f1",
     "Symbol86_413",
     5,
     {
         {H::Plain, "m1", {"cloth_taken", "shield_taken3"}, nullptr, nullptr, {}, "Symbol31_444"},
         {H::Plain, "m2", {"shape_used"}, nullptr, nullptr, {}, "Symbol21_419"},
         {H::State,
          "m3",
          {"rod_taken"},
          "Symbol18_414",
          "shovel_hitted2",
          {{"sk", "rod_taken"}},
          "Symbol19_415"},
         {H::State,
          "m4",
          {"shovel_taken"},
          "Symbol22_421",
          "colours_used",
          {{"sk", "shovel_taken"}},
          "Symbol23_422"},
         {H::State, "m5", {"plate_taken"}, "Symbol33_453", "rod_hitted1", {}, "Symbol34_454"},
     },
     {{"sk", 3, "rope_taken"}, {"pt", 10, "black_taken2"}}},
    {"f2",
     "Symbol89_460",
     6,
     {
         {H::State, "m1", {"knot_taken"}, "Symbol39_469", "ladder_hitted", {}, "Symbol40_470"},
         {H::State,
          "m2",
          {"tool_taken", "shield_taken1"},
          "Symbol37_463",
          "num_3524_used",
          {{"sk", "tool_taken"}, {"pt", "shield_taken1"}},
          "Symbol38_464"},
         {H::State,
          "m3",
          {"shield_taken4", "wheel_taken1", "wheel_taken2", "wheel_taken3", "wheel_taken4"},
          "Symbol42_473",
          "dir_used",
          {{"pt", "shield_taken4"},
           {"pt1", "wheel_taken1"},
           {"pt2", "wheel_taken2"},
           {"pt3", "wheel_taken3"},
           {"pt4", "wheel_taken4"}},
          "Symbol43_474"},
         {H::State, "m4", {"angle_used"}, "Symbol35_461", "shovel_hitted1", {}, "Symbol36_462"},
         {H::Clue, "m5", {"shape_used"}, "Symbol370_482", "num_seen", {}, nullptr},
     },
     {{"pt", 10, "black_taken3"}, {"sk", 4, "broom_taken"}}},
    {"f3",
     "Symbol91_487",
     7,
     {
         {H::State, "m1", {"shape_used"}, "Symbol54_521", "knife_hitted1", {}, "Symbol55_522"},
         {H::State,
          "m2",
          {"deer_taken"},
          "Symbol52_494",
          "angle_used",
          {{"sk", "deer_taken"}},
          "Symbol53_495"},
         {H::Plain, "m3", {"plate_used"}, nullptr, nullptr, {}, "Symbol57_492", "fruits_hitted"},
         {H::State, "m4", {"handle_taken"}, "Symbol49_501", "handle_taken", {}, "Symbol51_502"},
         {H::Plain, "m5", {"can_taken", "needle_taken"}, nullptr, nullptr, {}, "Symbol48_489"},
     },
     {{"pt", 10, "black_taken4"}, {"sk", 5, "stick_taken"}}},
    {"f4",
     "Symbol93_528",
     8,
     {
         {H::State,
          "m1",
          {"knife_taken"},
          "Symbol60_529",
          "puzzle_solved",
          {{"sk", "knife_taken"}},
          "Symbol61_530"},
         {H::Plain, "m2", {"hammer_taken", "wheel_taken6"}, nullptr, nullptr, {}, "Symbol67_546"},
         {H::Plain, "m3", {"dir_used"}, nullptr, nullptr, {}, "Symbol65_544"},
         {H::State, "m4", {"num_3524_used"}, "Symbol62_541", "fan_hitted", {}, "Symbol63_542"},
     },
     {{"sk", 6, "bottle_taken"}, {"sk1", 7, "bamboo_taken"}, {"sk2", 8, "stone_taken"}}},
    {"f5",
     "Symbol95_556",
     9,
     {
         {H::Plain, "m1", {"dots_used"}, nullptr, nullptr, {}, "Symbol79_570"},
         {H::State,
          "m2",
          {"wheel_taken5", "fan_taken"},
          "Symbol76_587",
          "shape_used",
          {{"pt5", "wheel_taken5"}, {"sk", "fan_taken"}},
          "Symbol77_588"},
         {H::State, "m3", {"key_taken1"}, "Symbol70_557", "can_hitted", {}, "hgSymbol71_558"},
         {H::State, "m4", {"wheel_taken"}, "Symbol80_572", "shield_hitted4", {}, "Symbol81_573"},
         {H::Plain, "m5", {"flower_taken1", "flower_taken2"}, nullptr, nullptr, {}, "Symbol73_565"},
         {H::Plain, "m6", {"tool_hitted"}, nullptr, nullptr, {}, "Symbol75_568"},
         {H::Exit, "m7", {}, "Symbol82_579", nullptr, {}, "Symbol83_584"},
     },
     {{"sk", 9, "ladder_taken"}}},
};

}  // namespace

namespace world {

const std::vector<AreaInfo>& areas() { return kAreas; }

const AreaInfo* areaByClass(const std::string& cls) {
  for (auto& a : kAreas)
    if (cls == a.areaClass) return &a;
  return nullptr;
}

const AreaInfo* areaByFrame(int frame) {
  for (auto& a : kAreas)
    if (a.frame == frame) return &a;
  return nullptr;
}

const HotspotInfo* hotspotByClass(const std::string& cls) {
  for (auto& a : kAreas)
    for (auto& h : a.hotspots)
      if (h.hotspotClass && cls == h.hotspotClass) return &h;
  return nullptr;
}

bool isLive(const HotspotInfo& h) {
  return !isDone(h) && (!h.liveOnlyWith || MyVar::b(h.liveOnlyWith));
}

bool isDone(const HotspotInfo& h) {
  if (h.done.empty()) return false;
  for (auto f : h.done)
    if (!MyVar::b(f)) return false;
  return true;
}

}  // namespace world
