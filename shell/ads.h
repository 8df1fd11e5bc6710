// Ads: the root game object. It owns every screen (its ten frames), the
// root game fields (clock, score, sound settings), the inventory and the
// adverts, and the root operations every clip of the game calls.
//
// The operations are grouped by subsystem in their own files: screens and
// start-up (ads.cpp), area navigation (navigation.cpp), the play clock
// (clock.cpp), sound and the settings popup (sound.cpp), the saved game
// (state/saved_game.cpp). The inventory (inventory/inventory.h) and the
// adverts (ads/adverts.h: the ads, the network watch, the walkthrough offer,
// the rating prompt) are components of their own that the root holds.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ads/adverts.h"
#include "closeups/host.h"
#include "inventory/inventory.h"
#include "runtime/clip.h"
#include "runtime/clip_ref.h"
#include "runtime/registry.h"
#include "runtime/services.h"
#include "runtime/stage.h"
#include "runtime/value.h"
#include "shell/hotspot_hint.h"
#include "shell/key_cursor.h"
#include "state/root_field.h"

class Ads : public rt::Clip, public CloseUpHost, public InventoryHost, public AdvertsHost {
 public:
  static constexpr int kTotalItems = Inventory::kTotalItems;
  // The six areas: root frames 4 to 9.
  static constexpr int kFirstArea = 4, kLastArea = 9;

  Ads();
  // The root of the tree a clip hangs in, as the game object (nullptr when
  // the clip is not in a game tree).
  static Ads* of(rt::Clip* any);
  static void registerClasses(rt::Registry& r);

  // --- root game fields ----------------------------------------------------
  bool once = false;
  bool gametimeStart = false, gameStatus = false;
  bool timedeactive = false, gametimePause = false, timeback = false;
  long timerunss = 0;
  std::string min = "0", sec = "0";
  long score = 0;
  // The settings switch of the places hint (a preference, not saved).
  bool hintsShown = true;
  HotspotHint hint;
  // Keyboard and controller play: the cursor over what is live.
  KeyCursor cursor;
  bool bg_mut = false, ef_mut = false, mutStart = false;
  rt::Stage::TimerId gid = 0;
  // Fields that exist only to be saved and restored; nothing reads them.
  rt::Value clueArr = rt::Value::array({""});
  rt::Value backArray = rt::Value::array(), puzzlearry = rt::Value::array();
  rt::Value arr = rt::Value::array(), dummyarry = rt::Value::array();
  rt::Value pFrame, sizingMc, cleartimer;
  std::string subSoundObj;
  long ksk = 0, objectTaken = 0, gesec = 0, sub = 0, mm = 0;

  // A root field by name, for the driver; nothing for a name that is not a
  // root field. Runtime objects read as their names. Every root field is
  // described once in the table of shell/root_fields.cpp.
  std::optional<rt::Value> field(const std::string& name) const;

  // --- screens (ads.cpp) ---------------------------------------------------
  void playNow1();
  void loadbtn_fun();
  void ttd();
  void nxtpage();
  void playNow();
  void coomonfunscalls();
  void resetvaribl();
  // Continue is offered for a store that names a valid area.
  bool canContinue() const;

  // --- areas (navigation.cpp) ------------------------------------------------
  void areaEntry(int frame);
  void Right_btnFun();
  void Left_btnFun();
  void Up_btnFun();
  void Down_btnFun();
  // The root frames a player can go to from this one at once (the areas by
  // the arrows, the screens before the game by their buttons): what is
  // worth making ahead, and what a player may come back from.
  std::vector<int> screensNextTo(int frame) const;

  // --- clock (clock.cpp) -------------------------------------------------------
  void gametimer();
  static std::string clockLabel(long seconds);

  // --- sound, popup, lifecycle (sound.cpp) -------------------------------------
  void playSound(const std::string& name) override;
  void soundFun_new() override;
  void BgonFun();
  void mutefun();
  void mutTween();
  void handleActivate();
  void handleDeactivate();
  void handleKeys(const std::string& key);
  void onResume();

  // --- saved game (shell/root_fields.cpp, state/saved_game.cpp) -----------------
  void saveFun();
  void loadFun();

  // --- the input block (ads.cpp) -------------------------------------------------
  // One switch, no counting: the first EnabledFunc frees input after any
  // number of DisabledFunc calls.
  void DisabledFunc() override { inputEnabled = false; }
  void EnabledFunc() override { inputEnabled = true; }

  // --- the adverts (ads/adverts.h) ------------------------------------------------
  // The ads, the network watch, the walkthrough offer and the rating prompt;
  // they read the play switches and bring the music back through these.
  Adverts& adverts() override { return adverts_; }
  Play play() const override {
    return {once, gametimeStart, timeback || timedeactive || gametimePause, gameStatus};
  }

  // --- the inventory (inventory/inventory.h) ---------------------------------------
  // The held items, the selection and their operations; what the close-ups
  // and the world ask of it goes there.
  Inventory& inventory() override { return inventory_; }
  void subtakeInv(int id) override { inventory_.subtakeInv(id); }
  void subtakeInv1(int id) override { inventory_.subtakeInv1(id); }
  void pickUpPiece(int id, const std::string& takenFlag, rt::Clip* piece) override {
    inventory_.pickUpPiece(id, takenFlag, piece);
  }
  void usePiece(int id) override { inventory_.usePiece(id); }
  bool isSelected(int id) override { return inventory_.isSelected(id); }
  rt::Clip* icon(int id) override { return inventory_.icon(id); }
  rt::Clip* selectedIcon() override { return inventory_.selectedIcon(); }
  void prev() override { inventory_.prev(); }
  void coomonremo() override { inventory_.coomonremo(); }
  void bottle_used_fun() override { inventory_.bottle_used_fun(); }
  void bottle_used_fun2() override { inventory_.bottle_used_fun2(); }
  void needle_used_fun() override { inventory_.needle_used_fun(); }
  void book_used_fun() override { inventory_.book_used_fun(); }
  void machine_used_fun() override { inventory_.machine_used_fun(); }
  void black_used_fun() override { inventory_.black_used_fun(); }
  void flower_used_fun() override { inventory_.flower_used_fun(); }
  void shield_used_fun() override { inventory_.shield_used_fun(); }
  void wheel_used_fun() override { inventory_.wheel_used_fun(); }

 private:
  Inventory inventory_{*this, *this};
  Adverts adverts_{*this, *this};
  void buildFields();
  state::RootFields fields_;
  void created() override;
  void startupFrame();
  void menuFrame();
  void showStoreNotice();
  void introFrame();
  void endFrame();
  void musicOn();
  rt::Services& services() { return stage()->services(); }
  bool noticesSubscribed_ = false;
};
