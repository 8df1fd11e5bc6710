#include "backends/sdl/shape_hit.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>

#include "backends/sdl/files.h"

namespace shapes {

namespace {

// Beyond this a coordinate means nothing on a picture, and keeping values
// finite keeps every sum below well defined.
constexpr double kFar = 1e7;
double tame(double v) { return std::isfinite(v) ? std::clamp(v, -kFar, kFar) : 0.0; }

// --- transforms: x' = a x + c y + e, y' = b x + d y + f -----------------------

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

// --- numbers and lists -------------------------------------------------------

bool isSpace(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == ','; }

// Reads one number at s (after any separators); false when there is none.
bool number(const char*& s, const char* end, double& out) {
  while (s < end && isSpace(*s)) ++s;
  const char* from = s;
  if (s < end && *s == '+') ++from, ++s;
  auto r = std::from_chars(from, end, out);
  // Too large or too small to hold: read past it as nothing.
  if (r.ec == std::errc::result_out_of_range) out = 0;
  else if (r.ec != std::errc() || r.ptr == from) return false;
  s = r.ptr;
  out = tame(out);
  return true;
}

double numberOr(const std::string& v, double fallback) {
  const char* s = v.data();
  double out = 0;
  return number(s, v.data() + v.size(), out) ? out : fallback;
}

// A length that may be a percentage of `whole`; plain numbers and px as is.
struct Coord {
  double value = 0;
  bool percent = false;
};
Coord coord(const std::string& v, double fallbackPercent) {
  const char* s = v.data();
  double out = 0;
  if (!number(s, v.data() + v.size(), out)) return {fallbackPercent, true};
  return {out, s < v.data() + v.size() && *s == '%'};
}

std::vector<double> numbers(const std::string& v) {
  std::vector<double> out;
  const char* s = v.data();
  const char* end = s + v.size();
  double n = 0;
  while (number(s, end, n)) out.push_back(n);
  return out;
}

// --- the attributes a shape takes from its element and its groups ------------

enum class PaintKind { None, Colour, Url };

struct Attr {
  Xf xf;
  PaintKind fill = PaintKind::Colour, stroke = PaintKind::None;
  std::string fillUrl, strokeUrl;
  double opacity = 1, fillOpacity = 1, strokeOpacity = 1;
  double strokeWidth = 1, dashOffset = 0, miterLimit = 4;
  std::vector<double> dashes;
  Shape::Cap cap = Shape::Butt;
  Shape::Join join = Shape::Miter;
  bool evenOdd = false, visible = true;
  // On gradient stops.
  double stopOpacity = 1, offset = 0;
};

Xf parseTransform(const std::string& v) {
  Xf out;
  std::size_t at = 0;
  while (at < v.size()) {
    std::size_t open = v.find('(', at);
    if (open == std::string::npos) break;
    std::size_t close = v.find(')', open);
    if (close == std::string::npos) break;
    std::size_t nameFrom = at;
    while (nameFrom < open && (isSpace(v[nameFrom]))) ++nameFrom;
    std::string name = v.substr(nameFrom, open - nameFrom);
    while (!name.empty() && isSpace(name.back())) name.pop_back();
    std::vector<double> n = numbers(v.substr(open + 1, close - open - 1));
    Xf t;
    constexpr double kDeg = 3.14159265358979323846 / 180;
    if (name == "matrix" && n.size() >= 6) {
      t = {n[0], n[1], n[2], n[3], n[4], n[5]};
    } else if (name == "translate" && !n.empty()) {
      t.e = n[0], t.f = n.size() > 1 ? n[1] : 0;
    } else if (name == "scale" && !n.empty()) {
      t.a = n[0], t.d = n.size() > 1 ? n[1] : n[0];
    } else if (name == "rotate" && !n.empty()) {
      double cs = std::cos(n[0] * kDeg), sn = std::sin(n[0] * kDeg);
      t = {cs, sn, -sn, cs, 0, 0};
      if (n.size() >= 3) t = Xf{1, 0, 0, 1, n[1], n[2]} * t * Xf{1, 0, 0, 1, -n[1], -n[2]};
    } else if (name == "skewX" && !n.empty()) {
      t.c = std::tan(n[0] * kDeg);
    } else if (name == "skewY" && !n.empty()) {
      t.b = std::tan(n[0] * kDeg);
    }
    out = out * t;
    at = close + 1;
  }
  return out;
}

void parsePaint(const std::string& v, PaintKind& kind, std::string& url) {
  std::size_t from = v.find_first_not_of(" \t\n\r");
  std::string s = from == std::string::npos ? std::string() : v.substr(from);
  if (s.rfind("none", 0) == 0) {
    kind = PaintKind::None;
  } else if (s.rfind("url(", 0) == 0) {
    kind = PaintKind::Url;
    std::size_t hash = s.find('#'), close = s.find(')');
    url = (hash != std::string::npos && close != std::string::npos && hash < close)
              ? s.substr(hash + 1, close - hash - 1)
              : std::string();
  } else {
    kind = PaintKind::Colour;  // any colour the rasteriser reads is opaque
  }
}

double opacityOf(const std::string& v) { return std::clamp(numberOr(v, 1), 0.0, 1.0); }

bool parseStyle(Attr& a, const std::string& v);

// One presentation attribute; false when it is not one.
bool parseAttr(Attr& a, const std::string& name, const std::string& v) {
  if (name == "style") return parseStyle(a, v);
  if (name == "display") {
    if (v.find("none") != std::string::npos) a.visible = false;
  } else if (name == "fill") {
    parsePaint(v, a.fill, a.fillUrl);
  } else if (name == "stroke") {
    parsePaint(v, a.stroke, a.strokeUrl);
  } else if (name == "opacity") {
    a.opacity = opacityOf(v);
  } else if (name == "fill-opacity") {
    a.fillOpacity = opacityOf(v);
  } else if (name == "stroke-opacity") {
    a.strokeOpacity = opacityOf(v);
  } else if (name == "stroke-width") {
    a.strokeWidth = std::max(0.0, numberOr(v, 1));
  } else if (name == "stroke-dasharray") {
    a.dashes.clear();
    if (v.find("none") == std::string::npos) {
      double sum = 0;
      for (double d : numbers(v)) a.dashes.push_back(std::fabs(d)), sum += std::fabs(d);
      if (sum <= 1e-6) a.dashes.clear();
    }
  } else if (name == "stroke-dashoffset") {
    a.dashOffset = numberOr(v, 0);
  } else if (name == "stroke-linecap") {
    a.cap = v == "round" ? Shape::RoundCap : v == "square" ? Shape::Square : Shape::Butt;
  } else if (name == "stroke-linejoin") {
    a.join = v == "round" ? Shape::RoundJoin : v == "bevel" ? Shape::Bevel : Shape::Miter;
  } else if (name == "stroke-miterlimit") {
    a.miterLimit = numberOr(v, 4);
  } else if (name == "fill-rule") {
    a.evenOdd = v == "evenodd";
  } else if (name == "transform") {
    a.xf = a.xf * parseTransform(v);
  } else if (name == "stop-opacity") {
    a.stopOpacity = opacityOf(v);
  } else if (name == "offset") {
    Coord c = coord(v, 0);
    a.offset = std::clamp(c.percent ? c.value / 100 : c.value, 0.0, 1.0);
  } else {
    return false;
  }
  return true;
}

std::string trimmed(const std::string& s) {
  std::size_t from = s.find_first_not_of(" \t\n\r");
  if (from == std::string::npos) return {};
  std::size_t to = s.find_last_not_of(" \t\n\r");
  return s.substr(from, to - from + 1);
}

bool parseStyle(Attr& a, const std::string& v) {
  std::size_t at = 0;
  while (at < v.size()) {
    std::size_t semi = v.find(';', at);
    if (semi == std::string::npos) semi = v.size();
    std::string part = v.substr(at, semi - at);
    std::size_t colon = part.find(':');
    if (colon != std::string::npos)
      parseAttr(a, trimmed(part.substr(0, colon)), trimmed(part.substr(colon + 1)));
    at = semi + 1;
  }
  return true;
}

// --- the XML: elements with their attributes, nothing more -------------------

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
bool nextElement(const std::string& t, std::size_t& at, Element& el) {
  for (;;) {
    at = t.find('<', at);
    if (at == std::string::npos) return false;
    if (t.compare(at, 4, "<!--") == 0) {
      std::size_t end = t.find("-->", at + 4);
      if (end == std::string::npos) return false;
      at = end + 3;
      continue;
    }
    if (at + 1 < t.size() && (t[at + 1] == '?' || t[at + 1] == '!')) {
      std::size_t end = t.find('>', at + 1);
      if (end == std::string::npos) return false;
      at = end + 1;
      continue;
    }
    break;
  }
  std::size_t i = at + 1;
  el = Element{};
  if (i < t.size() && t[i] == '/') el.opening = false, el.closing = true, ++i;
  std::size_t nameEnd = i;
  while (nameEnd < t.size() && !std::isspace(static_cast<unsigned char>(t[nameEnd])) &&
         t[nameEnd] != '>' && t[nameEnd] != '/')
    ++nameEnd;
  el.name = t.substr(i, nameEnd - i);
  i = nameEnd;
  for (;;) {
    while (i < t.size() && std::isspace(static_cast<unsigned char>(t[i]))) ++i;
    if (i >= t.size()) return false;
    if (t[i] == '>') break;
    if (t[i] == '/') {
      el.closing = true;
      ++i;
      continue;
    }
    std::size_t eq = t.find('=', i);
    if (eq == std::string::npos) return false;
    std::string key = trimmed(t.substr(i, eq - i));
    std::size_t q = eq + 1;
    while (q < t.size() && std::isspace(static_cast<unsigned char>(t[q]))) ++q;
    if (q >= t.size() || (t[q] != '"' && t[q] != '\'')) return false;
    std::size_t close = t.find(t[q], q + 1);
    if (close == std::string::npos) return false;
    el.attrs.emplace_back(key, t.substr(q + 1, close - q - 1));
    i = close + 1;
  }
  at = i + 1;
  return true;
}

// --- paths: cubic curves with their ends, flattened as the rasteriser does ---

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

constexpr double kKappa = 0.5522847493;
constexpr double kPi = 3.14159265358979323846;

// SVG's elliptical arc from the current point, as cubics of at most 90°.
void arcTo(PathBuilder& b, double rx, double ry, double rotDeg, bool large, bool sweep, double x2,
           double y2) {
  double x1 = b.cx(), y1 = b.cy();
  rx = std::fabs(rx), ry = std::fabs(ry);
  double dx = x1 - x2, dy = y1 - y2;
  double d = std::hypot(dx, dy);
  if (d < 1e-6 || rx < 1e-6 || ry < 1e-6) {
    b.lineTo(x2, y2);
    return;
  }
  double rot = rotDeg / 180.0 * kPi;
  double sinrx = std::sin(rot), cosrx = std::cos(rot);
  double x1p = cosrx * dx / 2 + sinrx * dy / 2;
  double y1p = -sinrx * dx / 2 + cosrx * dy / 2;
  d = (x1p * x1p) / (rx * rx) + (y1p * y1p) / (ry * ry);
  if (d > 1) d = std::sqrt(d), rx *= d, ry *= d;
  double s = 0;
  double sa = (rx * rx) * (ry * ry) - (rx * rx) * (y1p * y1p) - (ry * ry) * (x1p * x1p);
  double sb = (rx * rx) * (y1p * y1p) + (ry * ry) * (x1p * x1p);
  if (sa < 0) sa = 0;
  if (sb > 0) s = std::sqrt(sa / sb);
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
  if (!sweep && da > 0) da -= 2 * kPi;
  if (sweep && da < 0) da += 2 * kPi;
  int divs = std::clamp(static_cast<int>(std::fabs(da) / (kPi * 0.5) + 1.0), 1, 64);
  double hda = (da / divs) / 2;
  if (std::fabs(hda) < 1e-9) {
    b.lineTo(x2, y2);
    return;
  }
  double kappa = std::fabs(4.0 / 3.0 * (1 - std::cos(hda)) / std::sin(hda));
  if (da < 0) kappa = -kappa;
  double px = 0, py = 0, ptx = 0, pty = 0;
  for (int i = 0; i <= divs; ++i) {
    double a = a1 + da * (static_cast<double>(i) / divs);
    double ex = std::cos(a) * rx, ey = std::sin(a) * ry;  // on the unrotated ellipse
    double x = cosrx * ex - sinrx * ey + cx, y = sinrx * ex + cosrx * ey + cy;
    double tx = -std::sin(a) * rx * kappa, ty = std::cos(a) * ry * kappa;  // its tangent
    double tanx = cosrx * tx - sinrx * ty, tany = sinrx * tx + cosrx * ty;
    if (i > 0) b.cubicTo(px + ptx, py + pty, x - tanx, y - tany, i == divs ? x2 : x, i == divs ? y2 : y);
    px = x, py = y, ptx = tanx, pty = tany;
  }
}

bool isCommand(char ch) { return std::strchr("MmLlHhVvCcSsQqTtAaZz", ch) != nullptr && ch != 0; }

// An arc's flag: one digit, which may stand right against what follows.
bool flag(const char*& s, const char* end, bool& out) {
  while (s < end && isSpace(*s)) ++s;
  if (s >= end || (*s != '0' && *s != '1')) return false;
  out = *s++ == '1';
  return true;
}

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
        b.moveTo(x, y);
        lastKind = 0;
        continue;
      }
    } else if (!cmd) {
      return;
    }
    bool rel = std::islower(static_cast<unsigned char>(cmd));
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

// --- gradients ---------------------------------------------------------------

struct GradientDef {
  bool radial = false, userSpace = false;
  Coord x1{0, true}, y1{0, true}, x2{100, true}, y2{0, true};
  Coord cx{50, true}, cy{50, true}, r{50, true};
  Xf transform;
  std::vector<std::pair<float, float>> stops;  // offset, alpha
};

double toUnits(const Coord& c, double origin, double length) {
  return c.percent ? origin + c.value / 100 * length : c.value;
}

}  // namespace

float Paint::alphaAt(Pt p) const {
  if (kind == Flat) return alpha;
  if (kind == None || stops.empty()) return 0;
  const float* m = toGradient;
  float gx = m[0] * p.x + m[2] * p.y + m[4], gy = m[1] * p.x + m[3] * p.y + m[5];
  float t = kind == Linear ? gy : std::sqrt(gx * gx + gy * gy);
  t = std::clamp(t, 0.0f, 1.0f);
  if (t <= stops.front().first) return stops.front().second;
  for (std::size_t i = 1; i < stops.size(); ++i)
    if (t <= stops[i].first) {
      auto [o0, a0] = stops[i - 1];
      auto [o1, a1] = stops[i];
      float k = o1 > o0 ? (t - o0) / (o1 - o0) : 1.0f;
      return a0 + (a1 - a0) * k;
    }
  return stops.back().second;
}

namespace {

struct Parser {
  std::vector<Attr> stack{Attr{}};
  std::map<std::string, GradientDef> gradients;
  GradientDef* gradient = nullptr;  // the one whose stops are being read
  struct Pending {
    Shape shape;
    Attr attr;
    float localBox[4];
  };
  std::vector<Pending> pending;
  double w = 0, h = 0, viewW = 0, viewH = 0;

  void attribs(const Element& el) {
    for (auto& [k, v] : el.attrs) parseAttr(stack.back(), k, v);
  }
  double get(const Element& el, const char* key, double fallback = 0) const {
    const std::string* v = el.get(key);
    return v ? numberOr(*v, fallback) : fallback;
  }

  void svg(const Element& el) {
    attribs(el);
    w = get(el, "width"), h = get(el, "height");
    if (const std::string* v = el.get("width"); v && v->find('%') != std::string::npos) w = 0;
    if (const std::string* v = el.get("height"); v && v->find('%') != std::string::npos) h = 0;
    std::vector<double> vb = el.get("viewBox") ? numbers(*el.get("viewBox")) : std::vector<double>{};
    if (vb.size() == 4 && vb[2] > 0 && vb[3] > 0) {
      viewW = vb[2], viewH = vb[3];
      if (!(w > 0 && h > 0)) w = vb[2], h = vb[3];
      // The view box fitted into the picture's box, centred.
      double s = std::min(w / vb[2], h / vb[3]);
      Xf fit{s, 0, 0, s, (w - vb[2] * s) / 2 - vb[0] * s, (h - vb[3] * s) / 2 - vb[1] * s};
      stack.back().xf = fit * stack.back().xf;
    }
  }

  void gradientStart(const Element& el, bool radial) {
    std::string id = el.get("id") ? *el.get("id") : std::string();
    GradientDef g;
    g.radial = radial;
    if (const std::string* u = el.get("gradientUnits")) g.userSpace = *u == "userSpaceOnUse";
    if (const std::string* t = el.get("gradientTransform")) g.transform = parseTransform(*t);
    auto set = [&](const char* key, Coord& c) {
      if (const std::string* v = el.get(key)) c = coord(*v, 0);
    };
    set("x1", g.x1), set("y1", g.y1), set("x2", g.x2), set("y2", g.y2);
    set("cx", g.cx), set("cy", g.cy), set("r", g.r);
    gradient = &(gradients[id] = g);
  }

  void stop(const Element& el) {
    if (!gradient) return;
    Attr a;
    for (auto& [k, v] : el.attrs) parseAttr(a, k, v);
    // Kept in order of offset, as the rasteriser keeps them.
    auto& st = gradient->stops;
    std::pair<float, float> s{static_cast<float>(a.offset), static_cast<float>(a.stopOpacity)};
    auto at = std::upper_bound(st.begin(), st.end(), s,
                               [](auto& x, auto& y) { return x.first < y.first; });
    st.insert(at, s);
  }

  void addShape(std::vector<Polyline> paths) {
    const Attr& a = stack.back();
    if (paths.empty() || !a.visible) return;
    Pending p;
    Shape& s = p.shape;
    s.paths = std::move(paths);
    s.evenOdd = a.evenOdd;
    double scale = a.xf.averageScale();
    s.strokeWidth = static_cast<float>(a.strokeWidth * scale);
    s.cap = a.cap, s.join = a.join, s.miterLimit = static_cast<float>(a.miterLimit);
    if (a.fill == PaintKind::Colour)
      s.fill.kind = Paint::Flat, s.fill.alpha = static_cast<float>(a.fillOpacity * a.opacity);
    if (a.stroke == PaintKind::Colour)
      s.stroke.kind = Paint::Flat, s.stroke.alpha = static_cast<float>(a.strokeOpacity * a.opacity);
    if (s.strokeWidth <= 0.01f) s.stroke.kind = Paint::None;
    // Bounds in the shape's own units, for gradients over its box.
    Xf inv = a.xf.inverse();
    float* lb = p.localBox;
    lb[0] = lb[1] = 1e30f, lb[2] = lb[3] = -1e30f;
    for (const Polyline& pl : s.paths)
      for (Pt q : pl.pts) {
        Pt l = inv.apply(q.x, q.y);
        lb[0] = std::min(lb[0], l.x), lb[1] = std::min(lb[1], l.y);
        lb[2] = std::max(lb[2], l.x), lb[3] = std::max(lb[3], l.y);
      }
    p.attr = a;
    p.attr.dashes.clear();
    for (double d : a.dashes) p.attr.dashes.push_back(d * scale);
    p.attr.dashOffset = a.dashOffset * scale;
    pending.push_back(std::move(p));
  }

  // A gradient paint for a shape, or none when there is no such gradient.
  Paint gradientPaint(const std::string& id, const Attr& a, const float lb[4]) const {
    Paint out;
    auto it = gradients.find(id);
    if (it == gradients.end() || it->second.stops.empty()) return out;
    const GradientDef& g = it->second;
    double ox, oy, sw, sh;
    if (g.userSpace) {
      ox = 0, oy = 0, sw = viewW > 0 ? viewW : w, sh = viewH > 0 ? viewH : h;
    } else {
      ox = lb[0], oy = lb[1], sw = lb[2] - lb[0], sh = lb[3] - lb[1];
    }
    double sl = std::sqrt(sw * sw + sh * sh) / std::sqrt(2.0);
    Xf base;
    if (!g.radial) {
      double x1 = toUnits(g.x1, ox, sw), y1 = toUnits(g.y1, oy, sh);
      double x2 = toUnits(g.x2, ox, sw), y2 = toUnits(g.y2, oy, sh);
      double dx = x2 - x1, dy = y2 - y1;
      base = {dy, -dx, dx, dy, x1, y1};
    } else {
      double cx = toUnits(g.cx, ox, sw), cy = toUnits(g.cy, oy, sh), r = toUnits(g.r, 0, sl);
      base = {r, 0, 0, r, cx, cy};
    }
    Xf full = a.xf * g.transform * base;
    Xf inv = full.inverse();
    out.kind = g.radial ? Paint::Radial : Paint::Linear;
    float m[6] = {float(inv.a), float(inv.b), float(inv.c), float(inv.d), float(inv.e), float(inv.f)};
    std::copy(m, m + 6, out.toGradient);
    for (auto [o, al] : g.stops) out.stops.emplace_back(o, static_cast<float>(al * a.opacity));
    return out;
  }

  void shapeElement(const Element& el) {
    stack.push_back(stack.back());
    // Presentation attributes first, whatever their order.
    for (auto& [k, v] : el.attrs)
      if (k != "d" && k != "points") parseAttr(stack.back(), k, v);
    PathBuilder b(stack.back().xf);
    const std::string& n = el.name;
    if (n == "path") {
      if (const std::string* d = el.get("d")) parsePathData(b, *d);
    } else if (n == "rect") {
      double x = get(el, "x"), y = get(el, "y"), rw = get(el, "width"), rh = get(el, "height");
      double rx = el.get("rx") ? get(el, "rx") : -1, ry = el.get("ry") ? get(el, "ry") : -1;
      if (rx < 0 && ry > 0) rx = ry;
      if (ry < 0 && rx > 0) ry = rx;
      rx = std::min(std::max(rx, 0.0), rw / 2), ry = std::min(std::max(ry, 0.0), rh / 2);
      if (rw != 0 && rh != 0) {
        if (rx < 0.00001 || ry < 0.0001) {
          b.moveTo(x, y), b.lineTo(x + rw, y), b.lineTo(x + rw, y + rh), b.lineTo(x, y + rh);
        } else {
          double k = 1 - kKappa;
          b.moveTo(x + rx, y), b.lineTo(x + rw - rx, y);
          b.cubicTo(x + rw - rx * k, y, x + rw, y + ry * k, x + rw, y + ry);
          b.lineTo(x + rw, y + rh - ry);
          b.cubicTo(x + rw, y + rh - ry * k, x + rw - rx * k, y + rh, x + rw - rx, y + rh);
          b.lineTo(x + rx, y + rh);
          b.cubicTo(x + rx * k, y + rh, x, y + rh - ry * k, x, y + rh - ry);
          b.lineTo(x, y + ry);
          b.cubicTo(x, y + ry * k, x + rx * k, y, x + rx, y);
        }
        b.commit(true);
      }
    } else if (n == "circle" || n == "ellipse") {
      double cx = get(el, "cx"), cy = get(el, "cy");
      double rx = n == "circle" ? get(el, "r") : get(el, "rx");
      double ry = n == "circle" ? rx : get(el, "ry");
      if (rx > 0 && ry > 0) {
        double kx = rx * kKappa, ky = ry * kKappa;
        b.moveTo(cx + rx, cy);
        b.cubicTo(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
        b.cubicTo(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
        b.cubicTo(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
        b.cubicTo(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
        b.commit(true);
      }
    } else if (n == "line") {
      b.moveTo(get(el, "x1"), get(el, "y1"));
      b.lineTo(get(el, "x2"), get(el, "y2"));
    } else if (n == "polyline" || n == "polygon") {
      std::vector<double> p = el.get("points") ? numbers(*el.get("points")) : std::vector<double>{};
      for (std::size_t i = 0; i + 1 < p.size(); i += 2)
        i == 0 ? b.moveTo(p[0], p[1]) : b.lineTo(p[i], p[i + 1]);
      b.commit(n == "polygon");
    }
    addShape(b.take());
    stack.pop_back();
  }

  void run(const std::string& text) {
    std::size_t at = 0;
    Element el;
    int defs = 0, depth = 0;
    bool seenSvg = false;
    while (nextElement(text, at, el)) {
      const std::string& n = el.name;
      if (el.opening) {
        if (n == "linearGradient" || n == "radialGradient") {
          gradientStart(el, n == "radialGradient");
        } else if (n == "stop") {
          stop(el);
        } else if (defs > 0) {
          // Inside definitions only gradients count.
        } else if (n == "g") {
          stack.push_back(stack.back());
          attribs(el);
          ++depth;
        } else if (n == "svg") {
          if (!seenSvg) svg(el);
          seenSvg = true;
        } else if (n == "path" || n == "rect" || n == "circle" || n == "ellipse" || n == "line" ||
                   n == "polyline" || n == "polygon") {
          shapeElement(el);
        }
        if (n == "defs") ++defs;
      }
      if (el.closing) {
        if (n == "defs" && defs > 0) --defs;
        if (n == "linearGradient" || n == "radialGradient") gradient = nullptr;
        if (n == "g" && defs == 0 && depth > 0) stack.pop_back(), --depth;
      }
      // Deeper than any picture needs: refuse what would only cost.
      if (stack.size() > 512) break;
    }
  }
};

// The pieces a stroke draws: the paths whole, or their dashes.
std::vector<Polyline> strokePieces(const std::vector<Polyline>& paths, const std::vector<double>& dashes,
                                   double dashOffset) {
  std::vector<Polyline> out;
  for (Polyline pl : paths) {
    // An open path that ends where it began is stroked as closed.
    Pt a = pl.pts.front(), z = pl.pts.back();
    if (std::hypot(a.x - z.x, a.y - z.y) < Flattener::kDistTol) {
      pl.pts.pop_back(), pl.corner.pop_back();
      pl.closed = true;
    }
    if (pl.pts.size() < 2) continue;
    if (dashes.empty()) {
      out.push_back(std::move(pl));
      continue;
    }
    if (pl.closed) pl.pts.push_back(pl.pts.front()), pl.corner.push_back(true);
    double all = 0;
    for (double d : dashes) all += d;
    if (dashes.size() % 2) all *= 2;
    double off = std::fmod(dashOffset, all);
    if (off < 0) off += all;
    std::size_t idash = 0;
    // As the rasteriser does: the pattern's place is found, but the first
    // piece is always drawn.
    for (int guard = 0; off > dashes[idash] && guard < 10000; ++guard)
      off -= dashes[idash], idash = (idash + 1) % dashes.size();
    double dashLen = dashes[idash] - off, total = 0;
    bool on = true;
    Polyline piece;
    Pt cur = pl.pts[0];
    piece.pts.push_back(cur), piece.corner.push_back(true);
    int pieces = 0;
    for (std::size_t j = 1; j < pl.pts.size() && pieces < 100000;) {
      float dx = pl.pts[j].x - cur.x, dy = pl.pts[j].y - cur.y;
      float dist = std::sqrt(dx * dx + dy * dy);
      if (total + dist > dashLen) {
        float k = static_cast<float>((dashLen - total) / dist);
        Pt cut{cur.x + dx * k, cur.y + dy * k};
        piece.pts.push_back(cut), piece.corner.push_back(true);
        if (on && piece.pts.size() > 1) out.push_back(piece);
        ++pieces;
        on = !on;
        idash = (idash + 1) % dashes.size();
        dashLen = dashes[idash];
        cur = cut, total = 0;
        piece = Polyline{};
        piece.pts.push_back(cur), piece.corner.push_back(true);
      } else {
        total += dist;
        cur = pl.pts[j];
        piece.pts.push_back(cur), piece.corner.push_back(pl.corner[j]);
        ++j;
      }
    }
    if (on && piece.pts.size() > 1) out.push_back(piece);
  }
  return out;
}

// Boxes each run of a polyline's segments (the closing one included when
// `closed`), grown by `grow`, and returns the box of them all.
Box indexRuns(std::vector<Polyline>& lines, bool closed, float grow) {
  Box all{1e30f, 1e30f, -1e30f, -1e30f};
  for (Polyline& pl : lines) {
    std::size_t n = pl.pts.size();
    std::size_t segs = (closed || pl.closed) ? n : n - 1;
    pl.runs.clear();
    pl.dir.assign(segs, Pt{1, 0});
    pl.len.assign(segs, 0);
    for (std::size_t i = 0; i < segs; ++i) {
      Pt a = pl.pts[i], b = pl.pts[(i + 1) % n];
      float len = std::hypot(b.x - a.x, b.y - a.y);
      pl.len[i] = len;
      if (len > 0) pl.dir[i] = {(b.x - a.x) / len, (b.y - a.y) / len};
    }
    for (std::size_t from = 0; from < segs; from += Polyline::kRun) {
      Box b{1e30f, 1e30f, -1e30f, -1e30f};
      for (std::size_t i = from; i <= std::min(segs, from + Polyline::kRun); ++i) {
        Pt q = pl.pts[i % n];
        b.x0 = std::min(b.x0, q.x - grow), b.y0 = std::min(b.y0, q.y - grow);
        b.x1 = std::max(b.x1, q.x + grow), b.y1 = std::max(b.y1, q.y + grow);
      }
      pl.runs.push_back(b);
      all.x0 = std::min(all.x0, b.x0), all.y0 = std::min(all.y0, b.y0);
      all.x1 = std::max(all.x1, b.x1), all.y1 = std::max(all.y1, b.y1);
    }
  }
  return all;
}

// Half a pixel's diagonal: an edge farther than this from a pixel's centre
// does not cross the pixel.
constexpr float kHalfDiag = 0.7072f;

float cross(Pt a, Pt b) { return a.x * b.y - a.y * b.x; }

float distance2(Pt p, Pt a, Pt b) {
  float dx = b.x - a.x, dy = b.y - a.y;
  float len2 = dx * dx + dy * dy;
  float t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0f, 1.0f) : 0.0f;
  float ex = a.x + dx * t - p.x, ey = a.y + dy * t - p.y;
  return ex * ex + ey * ey;
}

bool near(const Box& b, Pt p) {
  return p.x >= b.x0 - kHalfDiag && p.x <= b.x1 + kHalfDiag && p.y >= b.y0 - kHalfDiag &&
         p.y <= b.y1 + kHalfDiag;
}

// What lies within reach of a pixel: the edges or segments that may cross
// it, so the points of a pixel cost only those.
struct Near {
  bool any = false;
  std::vector<std::pair<Pt, Pt>> edges;                        // a fill's
  std::vector<std::pair<const Polyline*, std::size_t>> segs;  // a stroke's
};

// The fill's winding number at p. With `nearby`, also which edges pass close enough to
// cross the pixel around p.
int winding(const Shape& s, Pt p, Near* nearby) {
  int wn = 0;
  for (const Polyline& pl : s.paths) {
    const std::vector<Pt>& v = pl.pts;
    std::size_t n = v.size();
    for (std::size_t r = 0; r < pl.runs.size(); ++r) {
      // Only edges beside the point, or to its right, cross the ray it
      // casts to the right.
      const Box& b = pl.runs[r];
      bool close = nearby && near(b, p);
      if (!close && (p.y < b.y0 || p.y > b.y1 || p.x > b.x1)) continue;
      std::size_t to = std::min(n, (r + 1) * Polyline::kRun);
      for (std::size_t i = r * Polyline::kRun; i < to; ++i) {
        Pt a = v[i], c = v[(i + 1) % n];
        float side = (c.x - a.x) * (p.y - a.y) - (p.x - a.x) * (c.y - a.y);
        if (a.y <= p.y) {
          if (c.y > p.y && side > 0) ++wn;
        } else if (c.y <= p.y && side < 0) {
          --wn;
        }
        if (close && distance2(p, a, c) < kHalfDiag * kHalfDiag) nearby->edges.emplace_back(a, c);
      }
    }
  }
  if (nearby) nearby->any = !nearby->edges.empty();
  return wn;
}

bool filled(const Shape& s, int wn) { return s.evenOdd ? (wn & 1) != 0 : wn != 0; }

// The winding at q from the winding at p, q near p: it changes by one at
// each edge crossed on the way.
int windingFrom(int wn, Pt p, Pt q, const Near& nearby) {
  for (auto [a, b] : nearby.edges) {
    Pt e{b.x - a.x, b.y - a.y};
    float sp = cross(e, {p.x - a.x, p.y - a.y}), sq = cross(e, {q.x - a.x, q.y - a.y});
    if ((sp > 0) == (sq > 0)) continue;
    Pt m{q.x - p.x, q.y - p.y};
    float sa = cross(m, {a.x - p.x, a.y - p.y}), sb = cross(m, {b.x - p.x, b.y - p.y});
    if ((sa > 0) == (sb > 0)) continue;
    wn += sq > 0 ? 1 : -1;
  }
  return wn;
}

bool inConvex(const Pt* poly, int n, Pt p) {
  bool pos = false, neg = false;
  for (int i = 0; i < n; ++i) {
    Pt a = poly[i], b = poly[(i + 1) % n];
    float c = cross({b.x - a.x, b.y - a.y}, {p.x - a.x, p.y - a.y});
    pos = pos || c > 0, neg = neg || c < 0;
  }
  return !(pos && neg);
}

// Is p within the join at v between a segment coming in along d0 and one
// going out along d1 (both unit)?
bool inJoin(const Shape& s, Pt v, Pt d0, Pt d1, bool corner, float hw, Pt p) {
  float dx = p.x - v.x, dy = p.y - v.y;
  if (dx * dx + dy * dy > hw * hw * s.miterLimit * s.miterLimit + hw * hw) return false;
  // Inside a curve the rasteriser meets the two sides at their miter; the
  // turns there are small, so that stays close.
  if (corner && s.join == Shape::RoundJoin) return dx * dx + dy * dy <= hw * hw;
  float turn = cross(d0, d1);
  // Inside a curve the turns are a few degrees: the sliver between the two
  // bands there is far below a pixel.
  if (std::fabs(turn) < (corner ? 1e-6f : 0.05f)) return false;
  float sgn = turn > 0 ? -hw : hw;
  Pt n0{-d0.y, d0.x}, n1{-d1.y, d1.x};
  Pt a{v.x + sgn * n0.x, v.y + sgn * n0.y}, b{v.x + sgn * n1.x, v.y + sgn * n1.y};
  Pt m{(n0.x + n1.x) / 2, (n0.y + n1.y) / 2};
  float mr2 = m.x * m.x + m.y * m.y;
  bool miter = !corner || s.join == Shape::Miter;
  if (!miter || mr2 * s.miterLimit * s.miterLimit < 1.0f) {
    Pt tri[3] = {v, a, b};
    return inConvex(tri, 3, p);
  }
  if (mr2 < 1e-6f) return false;
  Pt tip{v.x + sgn * m.x / mr2, v.y + sgn * m.y / mr2};
  Pt quad[4] = {v, a, tip, b};
  return inConvex(quad, 4, p);
}

// Is p in the band of segment i of a stroke piece, or the join where it
// begins, or a round end of the piece?
bool inSegment(const Shape& s, const Polyline& pl, std::size_t i, Pt p) {
  const std::vector<Pt>& v = pl.pts;
  std::size_t n = v.size();
  std::size_t segs = pl.closed ? n : n - 1;
  float hw = s.strokeWidth / 2;
  Pt a = v[i];
  float len = pl.len[i];
  if (len > 0) {
    Pt d = pl.dir[i];
    float along = (p.x - a.x) * d.x + (p.y - a.y) * d.y;
    float across = std::fabs(cross(d, {p.x - a.x, p.y - a.y}));
    float before = 0, after = len;
    if (!pl.closed && s.cap == Shape::Square) {
      if (i == 0) before = -hw;
      if (i == segs - 1) after = len + hw;
    }
    if (across <= hw && along >= before && along <= after) return true;
    if ((pl.closed || i > 0) && inJoin(s, a, pl.dir[(i + n - 1) % n], d, pl.corner[i], hw, p))
      return true;
  }
  if (!pl.closed && s.cap == Shape::RoundCap && (i == 0 || i == segs - 1)) {
    Pt e = i == 0 ? v.front() : v.back();
    if ((p.x - e.x) * (p.x - e.x) + (p.y - e.y) * (p.y - e.y) <= hw * hw) return true;
    if (i == 0 && segs == 1) {
      e = v.back();
      if ((p.x - e.x) * (p.x - e.x) + (p.y - e.y) * (p.y - e.y) <= hw * hw) return true;
    }
  }
  return false;
}

// Does the stroke cover p? With `near`, also which segments reach close
// enough to p that the pixel around it may be covered in part.
bool strokeCovers(const Shape& s, Pt p, Near* nearby) {
  float hw = s.strokeWidth / 2;
  float reach = hw * std::max(1.5f, s.join == Shape::Miter ? s.miterLimit : 1.5f);
  bool covered = false, deep = false;
  for (const Polyline& pl : s.pieces) {
    std::size_t n = pl.pts.size();
    std::size_t segs = pl.closed ? n : n - 1;
    for (std::size_t r = 0; r < pl.runs.size(); ++r) {
      if (nearby ? !near(pl.runs[r], p) : !pl.runs[r].holds(p)) continue;
      std::size_t to = std::min(segs, (r + 1) * Polyline::kRun);
      for (std::size_t i = r * Polyline::kRun; i < to; ++i) {
        bool in = inSegment(s, pl, i, p);
        if (!nearby) {
          if (in) return true;
          continue;
        }
        covered = covered || in;
        Pt a = pl.pts[i], b = pl.pts[(i + 1) % n];
        float d = std::sqrt(distance2(p, a, b));
        // Well inside a band or a round end: the whole pixel is covered.
        deep = deep || (in && d <= hw - kHalfDiag && (s.cap == Shape::RoundCap || pl.closed ||
                                                     (i > 0 && i + 1 < segs)));
        // What may cover the pixel: the band (or a square end) close by,
        // or a miter at the vertex where the segment begins.
        float dv = std::hypot(p.x - a.x, p.y - a.y);
        bool miter = pl.corner[i] && s.join == Shape::Miter;
        if (d <= hw * 1.5f + kHalfDiag || (miter && dv <= reach + kHalfDiag))
          nearby->segs.emplace_back(&pl, i);
      }
    }
  }
  if (nearby) nearby->any = !deep && !nearby->segs.empty();
  return covered;
}

}  // namespace

Picture Picture::parse(const std::string& svg) {
  Parser ps;
  ps.run(svg);
  Picture pic;
  pic.w_ = ps.w, pic.h_ = ps.h;
  for (Parser::Pending& p : ps.pending) {
    Shape& s = p.shape;
    if (p.attr.fill == PaintKind::Url) s.fill = ps.gradientPaint(p.attr.fillUrl, p.attr, p.localBox);
    if (p.attr.stroke == PaintKind::Url && s.strokeWidth > 0.01f)
      s.stroke = ps.gradientPaint(p.attr.strokeUrl, p.attr, p.localBox);
    auto seen = [](const Paint& pt) {
      if (pt.kind == Paint::Flat) return pt.alpha > 0;
      for (auto& st : pt.stops)
        if (st.second > 0) return true;
      return false;
    };
    if (!seen(s.fill)) s.fill.kind = Paint::None;
    if (!seen(s.stroke)) s.stroke.kind = Paint::None;
    if (s.fill.kind == Paint::None && s.stroke.kind == Paint::None) continue;
    s.fillBox = indexRuns(s.paths, true, 0);
    if (s.stroke.kind != Paint::None) {
      s.pieces = strokePieces(s.paths, p.attr.dashes, p.attr.dashOffset);
      // A miter reaches out to its limit times the half width, a square
      // end's corner to 1.41 times.
      float reach = s.strokeWidth / 2 * std::max(1.5f, s.join == Shape::Miter ? s.miterLimit : 1.5f);
      s.strokeBox = indexRuns(s.pieces, false, reach);
    }
    pic.shapes_.push_back(std::move(s));
  }
  return pic;
}

namespace {

// How much of the pixel at (px, py) a shape's fill or stroke covers, as the
// rasteriser smooths it: whole or nothing when no edge is near its centre,
// else the share of a grid of points in it.
float pixelCover(const Shape& s, bool stroke, float px, float py, Near& nearby) {
  const Box& box = stroke ? s.strokeBox : s.fillBox;
  Pt centre{px + 0.5f, py + 0.5f};
  if (!near(box, centre)) return 0;
  nearby.edges.clear(), nearby.segs.clear();
  int wn = 0;
  bool in = stroke ? strokeCovers(s, centre, &nearby) : filled(s, wn = winding(s, centre, &nearby));
  if (!nearby.any) return in ? 1.0f : 0.0f;
  // The rasteriser's five rows of a pixel, each at four points across.
  constexpr int kRows = 5, kColumns = 4;
  int n = 0;
  for (int j = 0; j < kRows; ++j)
    for (int i = 0; i < kColumns; ++i) {
      Pt q{px + (i + 0.5f) / kColumns, py + (j + 0.5f) / kRows};
      if (!stroke) {
        n += filled(s, windingFrom(wn, centre, q, nearby));
        continue;
      }
      for (auto [pl, k] : nearby.segs)
        if (inSegment(s, *pl, k, q)) {
          ++n;
          break;
        }
    }
  return static_cast<float>(n) / (kRows * kColumns);
}

}  // namespace

double Picture::coverage(double u, double v) const {
  // The picture's pixel under (u, v) at its natural size, whose alpha the
  // rasterised picture would give.
  auto pixel = [](double t, double size) {
    return static_cast<float>(std::clamp(std::floor(t * size), 0.0, std::max(0.0, std::ceil(size) - 1)));
  };
  float px = pixel(u, w_), py = pixel(v, h_);
  Pt centre{px + 0.5f, py + 0.5f};
  // Alpha composites as 1 - the product of what each layer lets through,
  // whatever the order, so the top is looked at first and the walk stops
  // once nothing shows through.
  double through = 1;
  Near nearby;
  for (auto s = shapes_.rbegin(); s != shapes_.rend() && through > 1e-6; ++s) {
    if (s->stroke.kind != Paint::None)
      if (float c = pixelCover(*s, true, px, py, nearby); c > 0)
        through *= 1 - c * s->stroke.alphaAt(centre);
    if (s->fill.kind != Paint::None)
      if (float c = pixelCover(*s, false, px, py, nearby); c > 0)
        through *= 1 - c * s->fill.alphaAt(centre);
  }
  return 1 - through;
}

double HitCache::coverage(const std::string& path, double u, double v) {
  auto it = pictures_.find(path);
  if (it == pictures_.end()) {
    std::string text;
    int err = 0;
    Picture pic;
    if (files::readBounded(path, files::kMaxAssetBytes, text, err) == files::Read::Ok)
      pic = Picture::parse(text);
    it = pictures_.emplace(path, std::move(pic)).first;
  }
  return it->second.coverage(u, v);
}

}  // namespace shapes
