/*
 * Turns render calls into fixed-size numeric records plus one shared text buffer. begin() empties
 * both and resets the clip stack to the whole stage. Art and text that cannot show, or miss the
 * innermost clip, are dropped; the rest is appended in call order.
 */
#include "backends/web/draw_list.h"

#include "runtime/stage.h"

void DrawList::begin() {
  records_.clear();
  texts_.clear();
  clips_.assign(1, rt::Rect{0, 0, rt::Stage::kWidth, rt::Stage::kHeight});
}

// The pointer holds only until the next add(), which may move the vector. Fields left unset stay
// 0.
double* DrawList::add(Op op) {
  records_.resize(records_.size() + kRecord, 0.0);
  double* r = &records_[records_.size() - kRecord];
  r[0] = op;
  return r;
}

bool DrawList::onStage(const rt::Rect& bounds) const {
  return !bounds.intersected(clips_.back()).empty();
}

static void transform(double* r, const rt::Affine& m, double w, double h, double alpha) {
  r[3] = m.a, r[4] = m.b, r[5] = m.c, r[6] = m.d, r[7] = m.tx, r[8] = m.ty;
  r[9] = w, r[10] = h, r[11] = alpha;
}

void DrawList::art(const std::string& art, const rt::Affine& world, double w, double h,
                   double alpha, const rt::Glow* glow, const rt::Iris* iris) {
  if (alpha <= 0 || w <= 0 || h <= 0) return;
  int id = art_.id(art);
  if (id < 0) return;
  rt::Rect bounds = world.map({0, 0, w, h});
  // An outer glow reaches past the box: with blur 5, a 20 by 20 box is tested as 40 by 40.
  if (glow && !glow->inner) {
    double m = glow->blur * 2;
    bounds = {bounds.x - m, bounds.y - m, bounds.w + 2 * m, bounds.h + 2 * m};
  }
  if (!onStage(bounds)) return;
  double* r = add(Art);
  r[1] = id;
  transform(r, world, w, h, alpha);
  // Zero would read as a real glow, so its absence needs a negative blur.
  r[13] = -1;
  if (glow) r[12] = glow->colour, r[13] = glow->blur, r[14] = glow->strength, r[15] = glow->inner;
  r[18] = -1;
  if (iris) r[16] = iris->centre.x, r[17] = iris->centre.y, r[18] = iris->radius;
}

void DrawList::text(const std::string& value, const rt::TextStyle& style, const rt::Affine& world,
                    double w, double h, double alpha) {
  if (value.empty() || alpha <= 0 || w <= 0 || style.size <= 0) return;
  // A text may spill out of its box a little; keep it when its box is near.
  rt::Rect bounds = world.map({-w, -h, 3 * w, 3 * h});
  if (!onStage(bounds)) return;
  double* r = add(Text);
  // Offset and length count bytes: after "ab", the text "cde" gets 2 and 3.
  r[1] = static_cast<double>(texts_.size());
  r[2] = static_cast<double>(value.size());
  texts_ += value;
  transform(r, world, w, h, alpha);
  r[12] = style.size, r[13] = style.bold, r[14] = style.colour, r[15] = style.align;
  r[18] = -1;
}

void DrawList::pushClip(const rt::Rect& rect) {
  clips_.push_back(rect.intersected(clips_.back()));
  double* r = add(PushClip);
  r[3] = rect.x, r[4] = rect.y, r[5] = rect.w, r[6] = rect.h;
}

void DrawList::popClip() {
  // The bottom entry stays because onStage() reads clips_.back().
  if (clips_.size() > 1) clips_.pop_back();
  add(PopClip);
}
