/*
 * Builds up the palm's rope, stone and bucket by item uses, then runs a drag by hand. Pressing
 * `b1` hides it and shows the copy `dup`, which trails the finger on each frame until the release
 * either drops the fruits in the bucket or puts everything back. down_ gates the move and release
 * handlers, so they do nothing between drags.
 */
#include "closeups/palm_fruits.h"

#include "state/my_var.h"

namespace {
// The drag copy covers this share of the way to the finger each frame.
constexpr double kTrail = 0.3;
}  // namespace

PalmFruits::PalmFruits() {
  // The frames, by the labels of tools/layout/palm_fruits.py.
  const int rope = frame("rope"), s1 = frame("s1"), s2 = frame("s2"), s3 = frame("s3");
  // There is no entry for fruits_hit: "s2" is entered first, and armDrag sends the player on to
  // "s3".
  dispatch(
      1, {ifSet("bucket_hitted", "s2"), ifSet("stone_hitted", "s1"), ifSet("knot_hitted", "rope")});
  useTarget(1, "w1", item("knot"), "knot_hitted", showFrame("rope"));
  dispatch(rope, {ifSet("stone_hitted", "s1")});
  useStep(rope, "w2", item("stone"), "stone_hitted", frame("stone"), s1 - 1);
  dispatch(s1, {ifSet("bucket_hitted", "s2")});
  useTarget(s1, "w3", item("bucket"), "bucket_hitted", showFrame("s2"));
  onFrame(s2, [this] { armDrag(); });
  uses(s2, {"b1", "dup", "ff", "ff/cc"});
  usesFlags(s2, {"fruits_hit"});
  waitingFrame(s3);
  pickUp(s3, "sk", item("fruits"), "fruits_taken");
}

void PalmFruits::armDrag() {
  stop();
  down_ = false;
  rt::Clip* dup = at("dup");
  parking_ = {dup->x, dup->y};
  // Leaves before any handler is armed, so a finished drag cannot be started again.
  if (MyVar::b("fruits_hit")) return gotoAndStop("s3");
  dup->visible = false;
  dup->inputEnabled = false;  // the finger's up must not land on the copy
  placed_ = false;
  at("b1")->arm(rt::PointerType::Down, [this](rt::PointerEvent&) { on_downs(); });
  upListener_ = stage()->listen(
      rt::PointerType::Up, [this](rt::PointerEvent&) { on_ups(); }, life());
  onEnterFrame([this] { on_movs(); });
}

rt::Point PalmFruits::pointerInDupSpace() {
  rt::Clip* dup = at("dup");
  rt::Point p = stage()->pointer();
  // x and y count in the parent's space, so the stage position of the pointer has to be converted
  // first.
  return dup->parent() ? dup->parent()->worldTransform().inverse().apply(p) : p;
}

void PalmFruits::on_downs() {
  if (down_) return;
  rt::Clip* b1 = at("b1");
  rt::Clip* dup = at("dup");
  b1->visible = false;
  dup->rotation = b1->rotation;
  dup->gotoAndStop(1);
  rt::Point p = pointerInDupSpace();
  dup->x = p.x;
  dup->y = p.y;
  dup->visible = true;
  down_ = true;
}

void PalmFruits::on_movs() {
  if (!down_) return;
  rt::Clip* dup = at("dup");
  rt::Point p = pointerInDupSpace();
  // With the finger 100 units away and still, the gap shrinks to 70, then 49. The drop test uses
  // the copy's place, not the finger's.
  dup->x += (p.x - dup->x) * kTrail;
  dup->y += (p.y - dup->y) * kTrail;
}

void PalmFruits::on_ups() {
  if (!down_) return;
  down_ = false;
  // Drawn shapes, not boxes: a copy whose box only grazes the bucket's
  // mouth has missed.
  if (at("dup")->overlaps(*at("ff/cc")) && !placed_) {
    at("ff")->nextFrame();
    placed_ = true;
    MyVar::on("fruits_hit");
    return checkFun();
  }
  at("b1")->visible = true;
  park();
}

void PalmFruits::checkFun() {
  at("b1")->disarm();
  // The drag's handlers go before the frame changes, or they would live on under "s3".
  stage()->unlisten(upListener_);
  upListener_ = 0;
  offEnterFrame();
  park();
  gotoAndStop("s3");
}

void PalmFruits::park() {
  rt::Clip* dup = at("dup");
  dup->x = parking_.x;
  dup->y = parking_.y;
  dup->visible = false;
}
