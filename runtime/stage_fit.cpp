/*
 * Maps between window and stage through one rectangle, which fitStage computes and windowToStage
 * inverts, and lists a screen's art by walking the layout's class tree depth first.
 */
#include "runtime/stage_fit.h"

#include <algorithm>

#include "runtime/layout.h"
#include "runtime/stage.h"

rt::Rect fitStage(double windowW, double windowH, bool letterbox) {
  if (!letterbox || windowW <= 0 || windowH <= 0) return {0, 0, windowW, windowH};
  // The tighter axis sets the scale: a 1200 by 640 window gives min(1.25, 1) = 1, so a 960 by 640
  // stage with bars of 120 left and right.
  double scale = std::min(windowW / rt::Stage::kWidth, windowH / rt::Stage::kHeight);
  double w = rt::Stage::kWidth * scale, h = rt::Stage::kHeight * scale;
  return {(windowW - w) / 2, (windowH - h) / 2, w, h};
}

rt::Point windowToStage(const rt::Rect& fit, double wx, double wy) {
  // An empty fit would divide by zero below. Points on the bars are not clamped, so they land
  // outside the stage.
  if (fit.w <= 0 || fit.h <= 0) return {};
  return {(wx - fit.x) * rt::Stage::kWidth / fit.w, (wy - fit.y) * rt::Stage::kHeight / fit.h};
}

namespace {
void collectArts(const rt::Layouts& layouts, const rt::ClassDef& def, int frame, bool shownOnly,
                 std::vector<std::string>& out, int depth) {
  // Ends the recursion when a class contains itself.
  if (depth > 32) return;
  std::string art = def.artAt(frame);
  if (!art.empty() && std::find(out.begin(), out.end(), art) == out.end()) out.push_back(art);
  for (const rt::ChildDecl& c : def.children) {
    // Both frame bounds are inclusive; skipping a hidden child skips its whole subtree.
    if (c.from > frame || frame > c.to || (shownOnly && !c.visible)) continue;
    if (const rt::ClassDef* child = layouts.resolve(c))
      collectArts(layouts, *child, 1, shownOnly, out, depth + 1);
  }
}
}  // namespace

std::vector<std::string> artsOnEntry(const rt::Layouts& layouts, const std::string& className,
                                     int frame, bool shownOnly) {
  std::vector<std::string> out;
  if (const rt::ClassDef* def = layouts.find(className))
    collectArts(layouts, *def, frame, shownOnly, out, 0);
  return out;
}
