// The content is checked when it loads: a flag, an item id, a pick-up's
// picture or a close-up class mistyped anywhere is a load error naming
// where it is, not a fault a player finds when they get there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "closeups/close_up.h"
#include "tests/unit/game_fixture.h"
#include "world/world_map.h"

namespace {

std::string fileText(const std::string& path) {
  std::ifstream in(std::string(TARNWYK_SOURCE_ASSETS) + "/" + path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// `text` with its one `from` replaced by `to`.
std::string typo(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  EXPECT_EQ(text.find(from, at + 1), std::string::npos) << from << " is not unique";
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

bool hasFault(const std::vector<std::string>& faults, const std::string& want) {
  for (auto& f : faults)
    if (f == want) return true;
  ADD_FAILURE() << "no fault '" << want << "' among " << faults.size() << ":\n"
                << ::testing::PrintToString(faults);
  return false;
}

// A close-up written with a mistyped flag, item name and item id.
class Misspelt : public CloseUp {
 public:
  Misspelt() {
    waitingFrame(1);
    pickUp(1, "sk", item("plate"), "plate_takn");
    useTarget(1, "w1", 39, "tool_hitted", showFrame(1), isSet("stone_sen"));
    iconBackAt(1, item("plat"));
  }
};

}  // namespace

TEST(ContentCheck, AFlagOrItemABlockNamesMustBeTheGamesOwn) {
  rt::Layouts layouts;
  ASSERT_EQ(layouts.loadText(R"({"Misspelt": {"frames": 1, "children": [
      {"name": "sk", "art": "items/item_20", "w": 10, "h": 10},
      {"name": "w1", "w": 10, "h": 10, "hitArea": true}]}})",
                             "probe.json"),
            "");
  rt::Registry registry;
  registry.add<Misspelt>("Misspelt");
  auto faults = checkContent(layouts, registry, {});
  hasFault(faults, "class Misspelt, frame 1: no game flag named 'plate_takn'");
  hasFault(faults, "class Misspelt, frame 1: no item 39 in the catalogue");
  hasFault(faults, "class Misspelt: no game flag named 'stone_sen'");
  hasFault(faults, "class Misspelt: no item named 'plat'");
}

TEST(ContentCheck, APickUpMustShowItsItemsPicture) {
  auto files = layoutFiles();
  for (auto& [name, text] : files)
    if (name == "world.json")
      // The plate lying in the recess drawn as the wrong item.
      text = typo(text,
                  "\"name\": \"sk\",\n    \"x\": 370,\n    \"y\": 205,\n    \"w\": 220,\n"
                  "    \"h\": 220,\n    \"art\": \"items/item_20\"",
                  "\"name\": \"sk\",\n    \"x\": 370,\n    \"y\": 205,\n    \"w\": 220,\n"
                  "    \"h\": 220,\n    \"art\": \"items/item_21\"");
  rt::Layouts layouts;
  rt::Registry registry;
  std::string error = loadContent(files, layouts, registry);
  EXPECT_NE(error.find("class Symbol34_454, frame 28 (s5): 'sk' shows items/item_21, not the "
                       "picture of item 20 (items/item_20)"),
            std::string::npos)
      << error;
}

// A close-up's frame numbers are written once, in its layout module: the
// class names its frames by label. A copy of the code lock's layout with a
// label mistyped, or a frame moved, is refused at load.
TEST(ContentCheck, AFrameTheClassNamesByLabelIsTheLayoutsOwn) {
  const std::string labels = "\"puzzle\": 2,\n   \"opening\": 3,\n   \"s1\": 17\n";
  struct Case {
    std::string to, fault;
  } cases[] = {
      {"\"puzzle\": 2,\n   \"openin\": 3,\n   \"s1\": 17\n",
       "class Symbol38_464: no frame labelled 'opening'"},
      {"\"puzzle\": 2,\n   \"opening\": 3,\n   \"s1\": 16\n",
       "class Symbol38_464, frame 16 (s1): no child named 'sk'"},
  };
  for (auto& c : cases) {
    auto files = layoutFiles();
    for (auto& [name, text] : files)
      if (name == "world.json") text = typo(text, labels, c.to);
    rt::Layouts layouts;
    rt::Registry registry;
    std::string error = loadContent(files, layouts, registry);
    EXPECT_NE(error.find(c.fault), std::string::npos) << c.fault << "\n" << error;
  }
}

TEST(ContentCheck, TheWorldMapNamesRegisteredClassesKnownFlagsAndItems) {
  rt::Layouts layouts;
  rt::Registry registry;
  ASSERT_EQ(loadContent(layoutFiles(), layouts, registry), "");
  std::string map = fileText("data/world_map.json");
  map = typo(map, R"("closeUp": "Symbol34_454")", R"("closeUp": "Symbol34_45")");
  map = typo(map, R"("done": ["key_taken"])", R"("done": ["key_takn"])");
  map = typo(map, R"({"name": "sk", "item": 1, "flag": "bucket_taken"})",
             R"({"name": "sk", "item": 40, "flag": "bucket_taken"})");
  map = typo(map, R"("class": "Symbol35_461", )", "");
  auto faults = checkContent(layouts, registry, world::parseWorldMap(map.c_str()));
  EXPECT_EQ(faults.size(), 4u);
  hasFault(
      faults,
      "world map, area f2, hotspot m4: a state or clue hotspot names its own class (\"class\")");
  hasFault(faults, "world map, area f1, hotspot m5: close-up class Symbol34_45 is not registered");
  hasFault(faults, "world map, area main, hotspot m1: no game flag named 'key_takn'");
  hasFault(faults, "world map, area main, loose sk: no item 40 in the catalogue");
}

// Every picture a layout names is a file of assets/art/: a far view or a
// close-up picture forgotten would otherwise be only a log line once seen.
TEST(ContentCheck, EveryPictureTheLayoutNamesIsShipped) {
  rt::Layouts layouts;
  rt::Registry registry;
  ASSERT_EQ(loadContent(layoutFiles(), layouts, registry), "");
  std::set<std::string> missing;
  std::function<void(const rt::ClassDef&)> visit = [&](const rt::ClassDef& def) {
    for (const std::string& art : def.frameArt)
      if (!art.empty() &&
          !std::filesystem::exists(std::string(TARNWYK_SOURCE_ASSETS) + "/art/" + art + ".svg"))
        missing.insert(art + " (class " + def.name + ")");
    for (const rt::ChildDecl& c : def.children)
      if (c.inlineDef) visit(*c.inlineDef);
  };
  for (const std::string& name : layouts.names()) visit(*layouts.find(name));
  EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}
