/*
 * Ties the names of clip classes to the C++ classes that give them their behaviour. Each close-up
 * sets up its own frames in its constructor, so this table holds nothing but the pairs.
 */
#include "closeups/register.h"

#include "closeups/book.h"
#include "closeups/chains.h"
#include "closeups/clue_reveals.h"
#include "closeups/dials.h"
#include "closeups/final_exit.h"
#include "closeups/flowers.h"
#include "closeups/item_use.h"
#include "closeups/palm_fruits.h"
#include "closeups/plate_recess.h"
#include "closeups/quarter_discs.h"
#include "closeups/route_puzzle.h"
#include "closeups/shield_stand.h"
#include "closeups/stand.h"
#include "closeups/tap_locks.h"
#include "closeups/wheel_post.h"

namespace closeups {

// What each class uses on each frame comes from its blocks' own records.
void registerClasses(rt::Registry& r) {
  // The compiler checks the type on each line but not the string, so a mistyped name still builds.
  // A new close-up needs its header above and a line here.
  r.add<DotsLock>("Symbol4_196");
  r.add<CellLock>("Symbol14_133");
  r.add<RoutePuzzle>("Symbol1copy3_534");
  r.add<StoneBoard>("Symbol61_530");
  r.add<NeedleTin>("Symbol116_291");
  r.add<PlateClue>("Symbol17_161");
  r.add<ShieldPieceSpot>("Symbol193_159");
  r.add<SandMound>("Symbol19_415");
  r.add<BoulderCrust>("Symbol21_419");
  r.add<EarthLump>("Symbol36_462");
  r.add<BranchLeaf>("Symbol40_470");
  r.add<LeafPile>("Symbol48_489");
  r.add<PillarVines>("Symbol55_522");
  r.add<BottleRope>("Symbol85_227");
  // The name counts as a whole, with the letters in front of "Symbol".
  r.add<WaterJar>("ufguSymbol67_155");
  r.add<BoatChest>("hgSymbol71_558");
  r.add<Coconut>("Symbol9_119");
  // The hotspot and its close-up are separate clips, so each has its own entry.
  r.add<ExitHotspot>("Symbol82_579");
  r.add<ExitCloseUp>("Symbol83_584");
  // From here to ShapeDials the classes share the Dials mechanism and differ in their tables and
  // pick-ups.
  r.add<CodeLock>("Symbol38_464");
  r.add<DirectionLock>("Symbol43_474");
  r.add<CountLock>("Symbol31_444");
  r.add<ColourDiscs>("Symbol23_422");
  r.add<LetterGrid>("Symbol7_165");
  r.add<ShapeDials>("Symbol77_588");
  r.add<QuarterDiscs>("Symbol53_495");
  r.add<PlateRecess>("Symbol34_454");
  r.add<ShieldStand>("Symbol81_573");
  r.add<FlowerBottle>("Symbol86_230");
  r.add<FlowerCutting>("Symbol73_565");
  r.add<BlackPieceStand>("Symbol67_546");
  r.add<CompartmentBox>("Symbol302_549");
  r.add<HammerCompartment>("Symbol69_552");
  r.add<CardBook>("Symbol87_235");
  r.add<MachineView>("Symbol115_286");
  r.add<FanNiche>("Symbol63_542");
  r.add<ClothLedge>("Symbol65_544");
  r.add<LiquidBoard>("Symbol79_570");
  r.add<FruitSpot>("Symbol58_523");
  r.add<PalmFruits>("Symbol12_123");
  r.add<WheelPost>("Symbol51_502");
}

}  // namespace closeups
