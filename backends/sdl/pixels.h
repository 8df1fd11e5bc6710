// Converting sizes and positions to whole pixels. Values come from the
// layout, the art and the driver; whatever they are, the conversion must
// stay defined: NaN is 0 and anything beyond the largest picture the
// renderer could ever make is held at that bound.
#pragma once

#include <algorithm>
#include <cmath>

// Far beyond any texture (SDL's largest is 16384), far within an int.
constexpr double kMaxPixels = 1 << 24;

// The nearest int to `v` within +-kMaxPixels.
inline int checkedInt(double v) {
  if (std::isnan(v)) return 0;
  if (v > kMaxPixels) return static_cast<int>(kMaxPixels);
  if (v < -kMaxPixels) return -static_cast<int>(kMaxPixels);
  return static_cast<int>(std::lround(v));
}

// A fraction 0..1 as a byte, rounded; beyond the range held at its ends.
inline unsigned char toByte(double v) {
  return static_cast<unsigned char>(std::clamp(std::lround(v * 255.0), 0L, 255L));
}
