// The world's facts come from data files compiled into the game: every
// area, hotspot and item must have made it, and every flag they name must
// be a game flag (a typo in the file would otherwise read as never set).
#include <gtest/gtest.h>

#include <set>

#include "closeups/close_up.h"
#include "closeups/register.h"
#include "runtime/registry.h"
#include "state/my_var.h"
#include "world/items.h"
#include "world/world_map.h"

TEST(WorldData, EveryAreaHotspotAndItemLoadsWithKnownFlags) {
  MyVar::launch(nullptr, nullptr);
  const auto& areas = world::areas();
  ASSERT_EQ(areas.size(), 6u);
  size_t hotspots = 0;
  std::vector<std::string> flags;
  for (auto& a : areas) {
    EXPECT_EQ(world::areaByFrame(a.frame), &a) << a.label;
    hotspots += a.hotspots.size();
    for (auto& h : a.hotspots) {
      EXPECT_FALSE(h.name.empty()) << a.label;
      EXPECT_TRUE(h.kind == HotspotInfo::Clue || !h.closeUp.empty()) << a.label << " " << h.name;
      flags.insert(flags.end(), h.done.begin(), h.done.end());
      for (auto* f : {&h.changeFlag, &h.clueFlag, &h.liveOnlyWith, &h.secondViewFlag})
        if (!f->empty()) flags.push_back(*f);
      for (auto& p : h.hides) flags.push_back(p.flag);
      for (auto& look : h.farViews) {
        flags.insert(flags.end(), look.when.begin(), look.when.end());
        for (auto& p : look.hides) flags.push_back(p.flag);
        for (auto& p : look.shows) flags.push_back(p.flag);
      }
    }
    for (auto& l : a.loose) {
      EXPECT_NE(items::byId(l.item), nullptr) << l.name;
      flags.push_back(l.flag);
    }
  }
  EXPECT_EQ(hotspots, 33u);
  ASSERT_EQ(items::count(), 38);
  std::set<std::string> labels;
  for (int id = 1; id <= 38; ++id) {
    const Item* i = items::byId(id);
    EXPECT_FALSE(i->taken.empty()) << id;
    // A player tells items apart by these names: each has its own, short
    // enough for the label beside the bar.
    EXPECT_TRUE(labels.insert(i->label).second) << id << ": \"" << i->label << "\" twice";
    EXPECT_FALSE(i->label.empty()) << id;
    EXPECT_LE(i->label.size(), 18u) << id;
    flags.insert(flags.end(), i->taken.begin(), i->taken.end());
    flags.insert(flags.end(), i->usedAt.begin(), i->usedAt.end());
    if (!i->counter.empty()) flags.push_back(i->counter);
  }
  EXPECT_EQ(items::panelFrame(37), 4);
  EXPECT_EQ(items::twoUseFlags(15), (std::vector<std::string>{"shovel_hitted1", "shovel_hitted2"}));
  for (auto& f : flags) EXPECT_TRUE(MyVar::known(f)) << f;
}

// A far view changes with every step its close-up opens on: each flag the
// close-up's entry dispatch reads picks a look of its own (or, for a state
// hotspot with one changed look, is its change flag), and the look a new
// game finds comes last.
TEST(WorldData, FarViewsFollowTheFlagsOfTheirCloseUpsEntryDispatch) {
  rt::Registry registry;
  closeups::registerClasses(registry);
  for (auto& a : world::areas())
    for (auto& h : a.hotspots) {
      std::string where = a.label + " " + h.name;
      if (!h.farViews.empty()) {
        EXPECT_TRUE(h.farViews.back().when.empty()) << where;
        EXPECT_FALSE(h.farClass.empty()) << where;
      }
      if (h.kind == HotspotInfo::Clue || h.kind == HotspotInfo::Exit) continue;
      std::unique_ptr<rt::Clip> clip = registry.make(h.closeUp);
      auto* cu = dynamic_cast<CloseUp*>(clip.get());
      if (!cu) continue;  // a clue clip: one picture, nothing to change
      for (auto& step : cu->entrySteps()) {
        bool picked = h.farViews.empty() && step.flags == std::vector<std::string>{h.changeFlag};
        for (auto& look : h.farViews) picked = picked || look.when == step.flags;
        EXPECT_TRUE(picked) << where << ": no far view for the step reached with "
                            << step.flags.front();
      }
    }
}
