// Reading SVG text at its lowest level, for hit-testing from a picture's
// shapes: numbers and lists of them, lengths that may be percentages,
// transforms, and the XML elements with their attributes.
#pragma once

#include <cmath>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "backends/sdl/shape_hit.h"

namespace shapes {

// Beyond this a coordinate means nothing on a picture, and keeping values
// finite keeps every sum below well defined.
constexpr double kFar = 1e7;
double tame(double v);

// An affine transform: x' = a x + c y + e, y' = b x + d y + f.

struct Xf {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  Xf operator*(const Xf& o) const {  // o first, then this
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.e + c * o.f + e, b * o.e + d * o.f + f};
  }
  Pt apply(double x, double y) const {
    return {static_cast<float>(tame(a * x + c * y + e)), static_cast<float>(tame(b * x + d * y + f))};
  }
  Xf inverse() const {
    double det = a * d - b * c;
    if (std::fabs(det) < 1e-12) return {};
    double i = 1 / det;
    return {d * i, -b * i, -c * i, a * i, (c * f - d * e) * i, (b * e - a * f) * i};
  }
  // How much the transform scales lengths, as the rasteriser reckons it.
  double averageScale() const { return (std::hypot(a, c) + std::hypot(b, d)) / 2; }
};

bool isSpace(char ch);
// Reads one number at s (after any separators); false when there is none.
bool number(const char*& s, const char* end, double& out);
double numberOr(const std::string& v, double fallback);

// A length that may be a percentage of a whole.
struct Coord {
  double value = 0;
  bool percent = false;
};
Coord coord(const std::string& v, double fallbackPercent);
std::vector<double> numbers(const std::string& v);

// An SVG transform list as one matrix.
Xf parseTransform(const std::string& v);
std::string trimmed(const std::string& s);

// An XML element with its attributes, nothing more.
struct Element {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attrs;
  bool opening = true, closing = false;  // <x>, </x>, <x/> is both
  const std::string* get(const char* key) const {
    for (auto& [k, v] : attrs)
      if (k == key) return &v;
    return nullptr;
  }
};

// The next element from `at`, skipping text, comments and declarations.
bool nextElement(const std::string& t, std::size_t& at, Element& el);

}  // namespace shapes
