#include "closeups/register.h"

#include "closeups/chains.h"
#include "closeups/final_exit.h"
#include "closeups/item_use.h"
#include "closeups/route_puzzle.h"
#include "closeups/tap_locks.h"

namespace closeups {

void registerClasses(rt::Registry& r) {
  std::vector<std::string> six, fourteen, twenty;
  for (int i = 1; i <= 6; ++i) six.push_back("m" + std::to_string(i));
  for (int i = 1; i <= 14; ++i) fourteen.push_back("m" + std::to_string(i));
  for (int i = 1; i <= 20; ++i) twenty.push_back("m" + std::to_string(i));
  twenty.push_back("m21");
  twenty.push_back("ss");

  r.add<DotsLock>("Symbol4_196", {{1, "", {"w2"}}, {2, "", six}, {12, "", {"sk"}}});
  r.add<CellLock>("Symbol14_133", {{1, "", fourteen}, {13, "", {"sk"}}});
  r.add<RoutePuzzle>("Symbol1copy3_534", {{1, "", twenty}});
  r.add<StoneBoard>("Symbol61_530",
                    {{1, "", {"w1"}}, {2, "", {"w2"}}, {3, "", {"route"}}, {18, "", {"sk"}}});
  r.add<NeedleTin>("Symbol116_291", {{1, "", {"w1"}}, {2, "", {"sk"}}});
  r.add<PlateClue>("Symbol17_161", {{1, "", {"w1"}}});
  r.add<ShieldPieceSpot>("Symbol193_159", {{1, "", {"pt"}}});
  r.add<SandMound>("Symbol19_415", {{1, "", {"w1"}}, {11, "", {"sk"}}});
  r.add<BoulderCrust>("Symbol21_419", {{1, "", {"w1"}}});
  r.add<EarthLump>("Symbol36_462", {{1, "", {"w1"}}});
  r.add<BranchLeaf>("Symbol40_470",
                    {{1, "", {"w1"}}, {2, "", {"w1"}}, {3, "", {"w1"}}, {4, "", {"sk"}}});
  r.add<LeafPile>("Symbol48_489", {{1, "", {"w1"}}, {8, "", {"sk", "sk1"}}});
  r.add<PillarVines>("Symbol55_522", {{1, "", {"w1"}}});
  r.add<BottleRope>("Symbol85_227", {{1, "", {"w1"}}, {8, "", {"sk"}}});
  r.add<WaterJar>("ufguSymbol67_155", {{1, "", {"w1"}}, {22, "", {"sk"}}});
  r.add<BoatChest>("hgSymbol71_558",
                   {{1, "", {"w1"}}, {2, "", {"w2"}}, {49, "", {"w3"}}, {58, "", {"sk"}}});
  r.add<Coconut>("Symbol9_119", {{1, "", {"w1"}}, {6, "", {"w1"}}, {7, "", {"sk"}}});
  r.add<ExitHotspot>("Symbol82_579", {{1, "", {"wh", "sk"}}, {2, "", {"cu"}}});
  r.add<ExitCloseUp>("Symbol83_584", {{1, "", {"w1"}}, {2, "", {"w2", "kk"}}, {3, "", {"wh/ss"}}});
}

}  // namespace closeups
