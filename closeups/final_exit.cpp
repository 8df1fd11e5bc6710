/*
 * Fits the shell and the handle, then lets the player turn the wheel by hand and leave for the
 * final pages. Flags decide where the close-up resumes, while the wheel's counters start over
 * whenever its frame shows. The end of the turn sends the parent clip to "c1", the label from
 * which the hotspot plays on to "finalpages".
 */
#include "closeups/final_exit.h"

#include "closeups/host.h"
#include "runtime/stage.h"
#include "state/my_var.h"

ExitHotspot::ExitHotspot() {
  waitingFrame(1);
  shownWhile(1, "wh", "handle_hitted");
  shownWhile(1, "sk", "shell_hitted");
  waitingFrame(frame("zoom"));
  uses(frame("zoom"), {"cu"});
  // "c1": the exit animation, which nothing may interrupt.
  const int c1 = frame("c1"), end = frame("end");
  backButtonShown(c1, false);
  blockedAnimation(c1, end - 1);
  onFrame(end, [this] {
    stop();
    root()->gotoAndStop("finalpages");
  });
}

ExitCloseUp::ExitCloseUp() {
  // The frames, by the labels of tools/make_layout.py.
  const int shell = frame("shell"), wheel = frame("wheel"), s1 = frame("s1");
  // The later stage comes first, because shell_hitted is already set by the time the handle goes
  // in.
  dispatch(1, {ifSet("handle_hitted", "wheel"), ifSet("shell_hitted", "shell")});
  useTarget(1, "w1", item("shell"), "shell_hitted", showFrame("shell"));
  uses(shell, {"kk"});
  usesFlags(shell, {"sym"});
  onFrame(shell, [this] {
    stop();
    if (!MyVar::b("sym")) {
      // Set before the opening starts, so a later visit shows `kk` whole at once.
      MyVar::on("sym");
      reveal();
    }
  });
  dispatch(shell, {ifSet("handle_hitted", "wheel")});
  useTarget(shell, "w2", item("handle"), "handle_hitted", showFrame("wheel"));
  uses(wheel, {"wh/ss"});
  onFrame(wheel, [this] {
    stop();
    downs_ = false;
    cnt_ = cts_ = 0;
    if (MyVar::b("wheel_rotate")) return gotoAndStop("s1");
    rots_fun();
  });
  flagOnShow(frame("turning"), "wheel_rotate");
  blockedAnimation(frame("turning"), s1 - 1);
  // The gate opens as the wheel's last turn ends.
  onFrame(s1 - 1, [this] {
    if (parent()) parent()->gotoAndPlay("c1");
  });
  waitingFrame(s1);
}

// A circular opening grows from the centre of `kk` until all of it shows.
void ExitCloseUp::reveal() {
  rt::Clip* kk = at("kk");
  rt::Rect box = kk->artBox();
  // Half the diagonal reaches the corners: a box of 60 by 80 needs a radius of 50.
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
  // A second press while the grip is held would add another move listener and lose the first one's
  // id, so each move would count twice.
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
  // Move 20 makes cnt_ 1 and cts_ 0 again; move 200 makes cnt_ 10, with the wheel turned by 800
  // degrees. Letting go of the grip keeps both counts.
  if (cts_ >= kMovesPerStep) {
    cts_ = 0;
    ++cnt_;
  }
  if (cnt_ >= kSteps) {
    MyVar::on("wheel_rotate");
    remove_list();
    gotoAndPlay("turning");
  }
}

void ExitCloseUp::remove_list() {
  stage()->unlisten(upListener_);
  stage()->unlisten(moveListener_);
  upListener_ = moveListener_ = 0;
  downs_ = false;
}
