// Path data and the basic shapes' outlines as cubic curves, flattened the
// way the rasteriser flattens them, for hit-testing from a picture's shapes.
#pragma once

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "backends/sdl/svg_syntax.h"

namespace shapes {

struct Flattener {
  // The rasteriser's tolerances at the picture's natural size.
  static constexpr float kTessTol = 0.25f, kDistTol = 0.01f;
  Polyline* out = nullptr;

  void add(Pt p, bool corner) {
    if (!out->pts.empty()) {
      Pt& last = out->pts.back();
      float dx = p.x - last.x, dy = p.y - last.y;
      if (dx * dx + dy * dy < kDistTol * kDistTol) {
        if (corner) out->corner.back() = true;
        return;
      }
    }
    out->pts.push_back(p);
    out->corner.push_back(corner);
  }
  void cubic(Pt p1, Pt p2, Pt p3, Pt p4, int level, bool corner) {
    if (level > 10) return;
    float dx = p4.x - p1.x, dy = p4.y - p1.y;
    float d2 = std::fabs((p2.x - p4.x) * dy - (p2.y - p4.y) * dx);
    float d3 = std::fabs((p3.x - p4.x) * dy - (p3.y - p4.y) * dx);
    if ((d2 + d3) * (d2 + d3) < kTessTol * (dx * dx + dy * dy)) {
      add(p4, corner);
      return;
    }
    auto mid = [](Pt a, Pt b) { return Pt{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f}; };
    Pt p12 = mid(p1, p2), p23 = mid(p2, p3), p34 = mid(p3, p4);
    Pt p123 = mid(p12, p23), p234 = mid(p23, p34), p1234 = mid(p123, p234);
    cubic(p1, p12, p123, p1234, level + 1, false);
    cubic(p1234, p234, p34, p4, level + 1, corner);
  }
};

// Builds a shape's paths in its own units, then flattens them in the
// picture's under the element's transform.
class PathBuilder {
 public:
  explicit PathBuilder(const Xf& xf) : xf_(xf) {}

  void moveTo(double x, double y) {
    commit(false);
    pts_.assign({x, y});
  }
  void lineTo(double x, double y) {
    if (pts_.empty()) pts_.assign({cx(), cy()});
    double x0 = cx(), y0 = cy();
    cubicTo(x0 + (x - x0) / 3, y0 + (y - y0) / 3, x - (x - x0) / 3, y - (y - y0) / 3, x, y);
  }
  void cubicTo(double x1, double y1, double x2, double y2, double x, double y) {
    if (pts_.empty()) pts_.assign({cx(), cy()});
    pts_.insert(pts_.end(), {x1, y1, x2, y2, x, y});
  }
  // Ends the subpath; a closed one gets its closing line.
  void commit(bool closed) {
    if (pts_.size() >= 8) {
      if (closed) lineTo(pts_[0], pts_[1]);
      Polyline pl;
      pl.closed = closed;
      Flattener fl{&pl};
      fl.add(xf_.apply(pts_[0], pts_[1]), true);
      for (std::size_t i = 2; i + 5 < pts_.size() + 0; i += 6) {
        Pt p0 = xf_.apply(pts_[i - 2], pts_[i - 1]);
        fl.cubic(p0, xf_.apply(pts_[i], pts_[i + 1]), xf_.apply(pts_[i + 2], pts_[i + 3]),
                 xf_.apply(pts_[i + 4], pts_[i + 5]), 0, true);
      }
      if (pl.pts.size() >= 2) paths_.push_back(std::move(pl));
    }
    if (pts_.size() >= 2) pts_.resize(2);
  }
  double cx() const { return pts_.size() >= 2 ? pts_[pts_.size() - 2] : lastX_; }
  double cy() const { return pts_.size() >= 2 ? pts_[pts_.size() - 1] : lastY_; }
  void setCurrent(double x, double y) { lastX_ = x, lastY_ = y; }
  std::vector<Polyline> take() {
    commit(false);
    return std::move(paths_);
  }

 private:
  Xf xf_;
  std::vector<double> pts_;  // x0 y0, then 6 per cubic
  double lastX_ = 0, lastY_ = 0;
  std::vector<Polyline> paths_;
};

// The circle's kappa: a quarter circle as one cubic curve.
constexpr double kKappa = 0.5522847493;

// Reads SVG path data into the builder; what cannot be read ends it.
void parsePathData(PathBuilder& b, const std::string& d);

}  // namespace shapes
