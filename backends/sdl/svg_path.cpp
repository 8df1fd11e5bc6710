/*
 * Turns the text of an SVG path into moves, lines and cubic curves on a PathBuilder. parsePathData
 * reads one segment per pass, makes relative coordinates absolute, and rewrites quadratics itself
 * and arcs through arcTo, so the builder gets nothing but lines and cubics. It keeps its own pen
 * position beside the builder's, and each segment must move both on. The last subpath, when not
 * closed, stays in the builder until the caller takes the paths.
 */
#include "backends/sdl/svg_path.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace shapes {

namespace {

constexpr double kPi = 3.14159265358979323846;

// SVG's elliptical arc from the current point, as cubics of at most 90°.
void arcTo(PathBuilder& b, double rx, double ry, double rotDeg, bool large, bool sweep, double x2,
           double y2) {
  double x1 = b.cx(), y1 = b.cy();
  rx = std::fabs(rx), ry = std::fabs(ry);
  double dx = x1 - x2, dy = y1 - y2;
  double d = std::hypot(dx, dy);
  // With no chord or a flat radius there is no ellipse to solve, and the divisions below would be
  // by nearly zero.
  if (d < 1e-6 || rx < 1e-6 || ry < 1e-6) {
    b.lineTo(x2, y2);
    return;
  }
  double rot = rotDeg / 180.0 * kPi;
  double sinrx = std::sin(rot), cosrx = std::cos(rot);
  // Half the chord, turned into the ellipse's own axes, where the centre is simple to find.
  double x1p = cosrx * dx / 2 + sinrx * dy / 2;
  double y1p = -sinrx * dx / 2 + cosrx * dy / 2;
  d = (x1p * x1p) / (rx * rx) + (y1p * y1p) / (ry * ry);
  // Radii too short to span the chord grow until they just do: radii of 1 over a chord of 4 give d
  // = 4 and become 2, a half circle.
  if (d > 1) d = std::sqrt(d), rx *= d, ry *= d;
  double s = 0;
  double sa = (rx * rx) * (ry * ry) - (rx * rx) * (y1p * y1p) - (ry * ry) * (x1p * x1p);
  double sb = (rx * rx) * (y1p * y1p) + (ry * ry) * (x1p * x1p);
  // After that growth this is zero but for rounding, which could leave it negative and the root
  // NaN.
  if (sa < 0) sa = 0;
  if (sb > 0) s = std::sqrt(sa / sb);
  // Two ellipses pass through both ends; the sign picks the centre that suits the two flags.
  if (large == sweep) s = -s;
  double cxp = s * rx * y1p / ry, cyp = s * -ry * x1p / rx;
  double cx = (x1 + x2) / 2 + cosrx * cxp - sinrx * cyp;
  double cy = (y1 + y2) / 2 + sinrx * cxp + cosrx * cyp;
  auto angle = [](double ux, double uy, double vx, double vy) {
    double r = (ux * vx + uy * vy) / (std::hypot(ux, uy) * std::hypot(vx, vy));
    return ((ux * vy < uy * vx) ? -1.0 : 1.0) * std::acos(std::clamp(r, -1.0, 1.0));
  };
  double ux = (x1p - cxp) / rx, uy = (y1p - cyp) / ry;
  double vx = (-x1p - cxp) / rx, vy = (-y1p - cyp) / ry;
  double a1 = angle(1, 0, ux, uy), da = angle(ux, uy, vx, vy);
  // The angle comes back within half a turn, so a full turn is added or taken when its direction
  // disagrees with sweep.
  if (!sweep && da > 0) da -= 2 * kPi;
  if (sweep && da < 0) da += 2 * kPi;
  // A half circle gives 2 + 1 = 3 pieces of 60° each.
  int divs = std::clamp(static_cast<int>(std::fabs(da) / (kPi * 0.5) + 1.0), 1, 64);
  double hda = (da / divs) / 2;
  if (std::fabs(hda) < 1e-9) {
    b.lineTo(x2, y2);
    return;
  }
  // The handle length for a piece spanning twice hda: 45° gives 0.5523, the usual quarter circle
  // value.
  double kappa = std::fabs(4.0 / 3.0 * (1 - std::cos(hda)) / std::sin(hda));
  if (da < 0) kappa = -kappa;
  double px = 0, py = 0, ptx = 0, pty = 0;
  for (int i = 0; i <= divs; ++i) {
    double a = a1 + da * (static_cast<double>(i) / divs);
    double ex = std::cos(a) * rx, ey = std::sin(a) * ry;  // on the unrotated ellipse
    double x = cosrx * ex - sinrx * ey + cx, y = sinrx * ex + cosrx * ey + cy;
    double tx = -std::sin(a) * rx * kappa, ty = std::cos(a) * ry * kappa;  // its tangent
    double tanx = cosrx * tx - sinrx * ty, tany = sinrx * tx + cosrx * ty;
    // The first pass just records a point and tangent. The last piece ends on the given point
    // itself, so rounding leaves no gap.
    if (i > 0) b.cubicTo(px + ptx, py + pty, x - tanx, y - tany, i == divs ? x2 : x, i == divs ? y2 : y);
    px = x, py = y, ptx = tanx, pty = tany;
  }
}

// strchr also finds the string's closing zero, hence the second test.
bool isCommand(char ch) { return std::strchr("MmLlHhVvCcSsQqTtAaZz", ch) != nullptr && ch != 0; }

// An arc's flag: one digit, which may stand right against what follows.
bool flag(const char*& s, const char* end, bool& out) {
  while (s < end && isSpace(*s)) ++s;
  if (s >= end || (*s != '0' && *s != '1')) return false;
  // Takes one character, so "0110" gives the flags 0 and 1 and leaves 10 for x.
  out = *s++ == '1';
  return true;
}

}  // namespace

void parsePathData(PathBuilder& b, const std::string& d) {
  const char* s = d.data();
  const char* end = s + d.size();
  char cmd = 0;
  double startX = 0, startY = 0;   // of the subpath, for Z
  double ctrlX = 0, ctrlY = 0;     // the last control point, for S and T
  char lastKind = 0;               // 'C' or 'Q' when the last segment was one
  double x = 0, y = 0;
  while (s < end) {
    while (s < end && isSpace(*s)) ++s;
    if (s >= end) break;
    if (isCommand(*s)) {
      cmd = *s++;
      if (cmd == 'Z' || cmd == 'z') {
        b.commit(true);
        x = startX, y = startY;
        b.setCurrent(x, y);
        // A segment right after Z starts at the subpath's start, without needing an M.
        b.moveTo(x, y);
        lastKind = 0;
        continue;
      }
    } else if (!cmd) {
      return;
    }
    bool rel = std::islower(static_cast<unsigned char>(cmd));
    // Fixed before the numbers are read, so all pairs of a relative curve count from the segment's
    // start.
    double ox = rel ? x : 0, oy = rel ? y : 0;
    double n[6];
    auto read = [&](int count) {
      for (int i = 0; i < count; ++i)
        if (!number(s, end, n[i])) return false;
      return true;
    };
    char up = static_cast<char>(std::toupper(static_cast<unsigned char>(cmd)));
    bool ok = true;
    switch (up) {
      case 'M':
        if ((ok = read(2))) {
          x = ox + n[0], y = oy + n[1];
          b.setCurrent(x, y);
          b.moveTo(x, y);
          startX = x, startY = y;
          cmd = rel ? 'l' : 'L';  // more pairs are lines
          lastKind = 0;
        }
        break;
      case 'L':
        if ((ok = read(2))) x = ox + n[0], y = oy + n[1], b.lineTo(x, y), lastKind = 0;
        break;
      case 'H':
        if ((ok = read(1))) x = ox + n[0], b.lineTo(x, y), lastKind = 0;
        break;
      case 'V':
        if ((ok = read(1))) y = oy + n[0], b.lineTo(x, y), lastKind = 0;
        break;
      case 'C':
        if ((ok = read(6))) {
          b.cubicTo(ox + n[0], oy + n[1], ox + n[2], oy + n[3], ox + n[4], oy + n[5]);
          ctrlX = ox + n[2], ctrlY = oy + n[3], x = ox + n[4], y = oy + n[5], lastKind = 'C';
        }
        break;
      case 'S':
        if ((ok = read(4))) {
          // The last control point mirrored in the pen: pen at 10, control at 8 gives 12. After
          // any other kind it is the pen itself.
          double c1x = lastKind == 'C' ? 2 * x - ctrlX : x, c1y = lastKind == 'C' ? 2 * y - ctrlY : y;
          b.cubicTo(c1x, c1y, ox + n[0], oy + n[1], ox + n[2], oy + n[3]);
          ctrlX = ox + n[0], ctrlY = oy + n[1], x = ox + n[2], y = oy + n[3], lastKind = 'C';
        }
        break;
      case 'Q':
      case 'T': {
        double qx, qy, ex, ey;
        if (up == 'Q') {
          if (!(ok = read(4))) break;
          qx = ox + n[0], qy = oy + n[1], ex = ox + n[2], ey = oy + n[3];
        } else {
          if (!(ok = read(2))) break;
          qx = lastKind == 'Q' ? 2 * x - ctrlX : x, qy = lastKind == 'Q' ? 2 * y - ctrlY : y;
          ex = ox + n[0], ey = oy + n[1];
        }
        b.cubicTo(x + 2.0 / 3.0 * (qx - x), y + 2.0 / 3.0 * (qy - y), ex + 2.0 / 3.0 * (qx - ex),
                  ey + 2.0 / 3.0 * (qy - ey), ex, ey);
        // The quadratic's own control point is kept, not the cubic's, because a following T
        // mirrors that one.
        ctrlX = qx, ctrlY = qy, x = ex, y = ey, lastKind = 'Q';
        break;
      }
      case 'A': {
        bool large = false, sweep = false;
        if ((ok = read(3) && flag(s, end, large) && flag(s, end, sweep) && number(s, end, n[3]) &&
                  number(s, end, n[4]))) {
          arcTo(b, n[0], n[1], n[2], large, sweep, ox + n[3], oy + n[4]);
          x = ox + n[3], y = oy + n[4], lastKind = 0;
        }
        break;
      }
      default:
        ok = false;
    }
    if (!ok) return;  // the rest cannot be read: keep what was
  }
}

}  // namespace shapes
