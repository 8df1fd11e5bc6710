#include "closeups/chains.h"

#include "shell/ads.h"
#include "state/my_var.h"

BottleRope::BottleRope() {
  dispatch(1, {{{"rope_hitted"}, 0, "s1"}});
  useTarget(1, "w1", 3, "rope_hitted", [this] { gotoAndPlay(2); });
  blockedAnimation(2, 7);
  waitingFrame(8);
  pickUp(8, "sk", 11, "bottle_taken1", [this] {
    if (Ads* g = game()) g->bottle_used_fun();
  });
}

WaterJar::WaterJar() {
  dispatch(1, {{{"bottle_hitted1"}, 22}});
  useTarget(1, "w1", 11, "bottle_hitted1", [this] { gotoAndPlay(2); });
  blockedAnimation(2, 21);
  waitingFrame(22);
  pickUp(22, "sk", 12, "bottle_taken2");
}

BoatChest::BoatChest() {
  dispatch(1, {{{"needle_hitted1"}, 0, "s3"}, {{"can_hitted"}, 0, "s1"}, {{"jute_hitted"}, 2}});
  useTarget(1, "w1", 22, "jute_hitted", [this] { gotoAndStop(2); });
  dispatch(2, {{{"can_hitted"}, 0, "s1"}});
  useTarget(2, "w2", 30, "can_hitted", [this] { gotoAndPlay(3); });
  blockedAnimation(3, 48);
  dispatch(49, {{{"needle_hitted1"}, 0, "s3"}});
  useTarget(49, "w3", 32, "needle_hitted1", [this] { gotoAndPlay("s2"); });
  blockedAnimation(50, 57);
  waitingFrame(58);
  pickUp(58, "sk", 29, "key_taken1");
}

StoneBoard::StoneBoard() {
  dispatch(1, {{{"puzzle_solved"}, 0, "s2"}});
  cover(1, "w1", 2);
  dispatch(2, {{{"deer_hitted"}, 3}});
  useTarget(2, "w2", 27, "deer_hitted", [this] { gotoAndStop(3); });
  waitingFrame(3);
  blockedAnimation(4, 17);
  waitingFrame(18);
  pickUp(18, "sk", 13, "knife_taken");
}

Coconut::Coconut() {
  dispatch(1, {{{"coconut_move"}, 7}});
  for (int f = 1; f <= 6; ++f) tapSpot(f, "w1");
  on(7, [this] {
    stop();
    MyVar::on("coconut_move");
  });
  pickUp(7, "sk", 22, "jute_taken");
}
