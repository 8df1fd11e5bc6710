// Easing curves for tweens: t in 0..1 maps to progress (may overshoot for
// back-out). Header only.
#pragma once

#include <cmath>

namespace rt {

enum class Ease { Linear, QuadOut, SineIn, BounceOut, BackOut, QuintOut };

inline double ease(Ease e, double t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  switch (e) {
    case Ease::Linear:
      return t;
    case Ease::QuadOut:
      return t * (2 - t);
    case Ease::SineIn:
      return 1 - std::cos(t * M_PI / 2);
    case Ease::BackOut: {
      const double s = 1.70158;
      // u runs from -1 up to 0, and the cubic passes 1 before it settles: t = 0.5 gives u = -0.5
      // and 0.25 * 0.35079 + 1, about 1.088.
      double u = t - 1;
      return u * u * ((s + 1) * u + s) + 1;
    }
    case Ease::QuintOut: {
      double u = t - 1;
      return u * u * u * u * u + 1;
    }
    case Ease::BounceOut:
      // 7.5625 is 2.75 squared, so this arc reaches 1 at t = 1/2.75. The later arcs shift t to
      // their own middle and add a floor, so they meet at 1 too.
      if (t < 1 / 2.75) return 7.5625 * t * t;
      if (t < 2 / 2.75) {
        t -= 1.5 / 2.75;
        return 7.5625 * t * t + 0.75;
      }
      if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return 7.5625 * t * t + 0.9375;
      }
      t -= 2.625 / 2.75;
      return 7.5625 * t * t + 0.984375;
  }
  return t;
}

}  // namespace rt
