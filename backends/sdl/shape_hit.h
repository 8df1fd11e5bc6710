// Hit-testing a picture from its own shapes, read from the SVG text: the
// paths with their transforms, fill rules, strokes, dashes and opacities,
// read the way the rasteriser reads them (svg_shapes.cpp, over svg_path.h
// and svg_syntax.h). The point test is shape_hit.cpp. Asking whether a point of a
// picture is covered then costs microseconds and no pixels at all, where an
// alpha map costs a rasterisation of the picture first.
//
// The answer is the alpha the picture would have there with no smoothing of
// edges: each shape covers a point or not, and what covers it is composited
// as the rasteriser composites it.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace shapes {

struct Pt {
  float x = 0, y = 0;
};

// A paint's alpha: none, a flat alpha, or a gradient's alpha along its
// axis (the picture's point mapped into the gradient's own space first).
struct Paint {
  enum Kind { None, Flat, Linear, Radial } kind = None;
  float alpha = 0;  // Flat: the paint's alpha with all opacities in
  enum Spread { Pad, Reflect, Repeat } spread = Pad;
  float toGradient[6] = {1, 0, 0, 1, 0, 0};  // picture point to gradient space
  std::vector<std::pair<float, float>> stops;  // offset, alpha (opacities in)
  float alphaAt(Pt p) const;
};

struct Box {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool holds(Pt p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
};

struct Polyline {
  std::vector<Pt> pts;
  bool closed = false;
  std::vector<bool> corner;  // a vertex where two segments of the path meet (not inside a curve)
  // The box of each run of kRun segments, grown by what a stroke reaches:
  // a point tests only the runs whose box holds it.
  static constexpr std::size_t kRun = 16;
  std::vector<Box> runs;
  // Each segment's unit direction and length, for strokes.
  std::vector<Pt> dir;
  std::vector<float> len;
};

struct Shape {
  Paint fill, stroke;
  bool evenOdd = false;
  float strokeWidth = 0;  // in picture units, the transform's scale applied
  enum Cap { Butt, RoundCap, Square } cap = Butt;
  enum Join { Miter, RoundJoin, Bevel } join = Miter;
  float miterLimit = 4;
  std::vector<Polyline> paths;   // flattened, in picture units
  std::vector<Polyline> pieces;  // what the stroke draws: the paths, or their dashes
  Box fillBox, strokeBox;  // the stroke's grown by what it reaches
};

class Picture {
 public:
  // Reads SVG text. A picture that cannot be read holds no shapes.
  static Picture parse(const std::string& svg);
  // Alpha 0..1 at (u, v), both 0..1 across the picture's box.
  double coverage(double u, double v) const;

  double width() const { return w_; }
  double height() const { return h_; }
  const std::vector<Shape>& shapes() const { return shapes_; }

 private:
  double w_ = 0, h_ = 0;
  std::vector<Shape> shapes_;  // in drawing order, bottom first
};

// The pictures of the art folder hit-tested so far, each read from its file
// on its first test and kept: a few hundred kilobytes for all the game's.
class HitCache {
 public:
  // Alpha 0..1 of the SVG file at `path` at (u, v); 0 for a file that
  // cannot be read.
  double coverage(const std::string& path, double u, double v);
  int pictures() const { return static_cast<int>(pictures_.size()); }

 private:
  std::unordered_map<std::string, Picture> pictures_;
};

}  // namespace shapes
