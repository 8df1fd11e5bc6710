#include "closeups/final_exit.h"

#include "closeups/host.h"
#include "runtime/stage.h"
#include "state/my_var.h"

ExitHotspot::ExitHotspot() {
  waitingFrame(1);
  shownWhile(1, "wh", "handle_hitted");
  shownWhile(1, "sk", "shell_hitted");
  waitingFrame(2);
  uses(2, {"cu"});
  // "c1": the exit animation, which nothing may interrupt.
  backButtonShown(3, false);
  blockedAnimation(3, 37);
  onFrame(38, [this] {
    stop();
    root()->gotoAndStop("finalpages");
  });
}

ExitCloseUp::ExitCloseUp() {
  dispatch(1, {ifSet("handle_hitted", 3), ifSet("shell_hitted", 2)});
  useTarget(1, "w1", item("shell"), "shell_hitted", showFrame(2));
  uses(2, {"kk"});
  usesFlags(2, {"sym"});
  onFrame(2, [this] {
    stop();
    if (!MyVar::b("sym")) {
      MyVar::on("sym");
      reveal();
    }
  });
  dispatch(2, {ifSet("handle_hitted", 3)});
  useTarget(2, "w2", item("handle"), "handle_hitted", showFrame(3));
  uses(3, {"wh/ss"});
  onFrame(3, [this] {
    stop();
    downs_ = false;
    cnt_ = cts_ = 0;
    if (MyVar::b("wheel_rotate")) return gotoAndStop("s1");
    rots_fun();
  });
  flagOnShow(4, "wheel_rotate");
  blockedAnimation(4, 16);
  onFrame(16, [this] {
    if (parent()) parent()->gotoAndPlay("c1");
  });
  waitingFrame(17);
}

// A circular opening grows from the centre of `kk` until all of it shows.
void ExitCloseUp::reveal() {
  rt::Clip* kk = at("kk");
  rt::Rect box = kk->artBox();
  double full = std::hypot(box.w, box.h) / 2;
  kk->iris = rt::Iris{box.centre(), 0};
  rt::LifeToken life = kk->life();
  stage()->tweenValue(
      life, 0, full, 0.5, rt::Ease::QuintOut,
      [kk, life](double r) {
        if (!life.expired()) kk->iris->radius = r;
      },
      [kk, life] {
        if (!life.expired()) kk->iris.reset();
      });
}

void ExitCloseUp::rots_fun() {
  at("wh/ss")->arm(rt::PointerType::Down, [this](rt::PointerEvent&) { down_fun(); });
  upListener_ = stage()->listen(
      rt::PointerType::Up, [this](rt::PointerEvent&) { up_funs(); }, life());
}

void ExitCloseUp::down_fun() {
  if (downs_) return;
  downs_ = true;
  moveListener_ = stage()->listen(
      rt::PointerType::Move, [this](rt::PointerEvent&) { EnterFrame(); }, life());
}

void ExitCloseUp::up_funs() {
  if (!downs_) return;
  downs_ = false;
  stage()->unlisten(moveListener_);
  moveListener_ = 0;
}

void ExitCloseUp::EnterFrame() {
  if (!downs_) return;
  ++cts_;
  at("wh")->rotation += kDegreesPerMove;
  gats_fun();
}

void ExitCloseUp::gats_fun() {
  if (cts_ >= kMovesPerStep) {
    cts_ = 0;
    ++cnt_;
  }
  if (cnt_ >= kSteps) {
    MyVar::on("wheel_rotate");
    remove_list();
    gotoAndPlay(4);
  }
}

void ExitCloseUp::remove_list() {
  stage()->unlisten(upListener_);
  stage()->unlisten(moveListener_);
  upListener_ = moveListener_ = 0;
  downs_ = false;
}
