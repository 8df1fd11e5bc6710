// Picture::parse: an SVG document's elements, with the attributes each
// takes from itself and its groups, made into shapes to hit-test.
#include <algorithm>
#include <cmath>
#include <map>

#include "backends/sdl/shape_hit.h"
#include "backends/sdl/svg_path.h"
#include "backends/sdl/svg_syntax.h"

namespace shapes {

namespace {

// --- the attributes a shape takes from its element and its groups ------------

enum class PaintKind { None, Colour, Url };

// The drawing state in force at one level of the document. Entering a group or shape copies it
// whole, and parseAttr then overwrites what the element sets, so a value not mentioned is
// inherited. The defaults are a filled shape with no stroke. The transform is the exception: it is
// combined with the inherited one, not replaced.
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

// Goes by how the value begins, after leading blanks. A reference yields the name between the hash
// and the bracket: "url(#a)" gives "a". The url is left alone for the other kinds, so it means
// something just while kind is Url.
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

// Declared ahead because parseAttr and parseStyle call each other.
bool parseStyle(Attr& a, const std::string& v);

// One presentation attribute; false when it is not one.
bool parseAttr(Attr& a, const std::string& name, const std::string& v) {
  if (name == "style") return parseStyle(a, v);
  if (name == "display") {
    // Visible is turned off here and nowhere turned back on, so a shape inside a hidden group
    // stays hidden whatever its own display says.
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
    // A negative width becomes zero, which addShape then treats as no stroke.
    a.strokeWidth = std::max(0.0, numberOr(v, 1));
  } else if (name == "stroke-dasharray") {
    // Cleared first, so a list on the element replaces its group's instead of adding to it.
    a.dashes.clear();
    if (v.find("none") == std::string::npos) {
      double sum = 0;
      for (double d : numbers(v)) a.dashes.push_back(std::fabs(d)), sum += std::fabs(d);
      // A list such as "0 0" means a solid line. It must not reach strokePieces, which takes a
      // remainder by the list's sum and moves along the path by its lengths.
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
    // The element's own transform goes on the right, so it acts on a point before those of the
    // groups around it.
    a.xf = a.xf * parseTransform(v);
  } else if (name == "stop-opacity") {
    a.stopOpacity = opacityOf(v);
  } else if (name == "offset") {
    Coord c = coord(v, 0);
    // "50%" and "0.5" both come to 0.5.
    a.offset = std::clamp(c.percent ? c.value / 100 : c.value, 0.0, 1.0);
  } else {
    return false;
  }
  return true;
}

// Cuts the text at semicolons, splits each part at its first colon and hands the pair to
// parseAttr, as if it had been written as an attribute: "fill:none;stroke-width:2" makes two
// calls. A part without a colon is passed over, and names parseAttr does not know are ignored
// because its result is dropped.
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

// --- gradients ---------------------------------------------------------------

struct GradientDef {
  // Coordinates stay as written, with their percent mark, because the box they refer to is not
  // known until a shape uses the gradient. The defaults run a linear axis from the left edge to
  // the right and centre a radial one.
  bool radial = false, userSpace = false;
  Coord x1{0, true}, y1{0, true}, x2{100, true}, y2{0, true};
  Coord cx{50, true}, cy{50, true}, r{50, true};
  Xf transform;
  std::vector<std::pair<float, float>> stops;  // offset, alpha
};

// A percentage is a place along a length: 25% of a length of 40 starting at 10 is 20. A plain
// number is returned as it stands.
double toUnits(const Coord& c, double origin, double length) {
  return c.percent ? origin + c.value / 100 * length : c.value;
}

// Walks the document once and gathers shapes and gradients. The back of the stack is the state in
// force; its bottom entry belongs to the document and must never be popped, since everything reads
// stack.back(). Shapes wait in pending because a gradient may be defined after the shape that
// names it, so gradientPaint is to be called once run has finished.
struct Parser {
  std::vector<Attr> stack{Attr{}};
  std::map<std::string, GradientDef> gradients;
  GradientDef* gradient = nullptr;  // the one whose stops are being read
  struct Pending {
    Shape shape;
    Attr attr;
    // Left, top, right, bottom, before the element's transform.
    float localBox[4];
  };
  std::vector<Pending> pending;
  // The view size stays zero without a usable view box, and gradientPaint then falls back on the
  // picture's size.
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
    // A percentage is relative to something outside the picture, so it counts as no size and lets
    // the view box supply one.
    if (const std::string* v = el.get("width"); v && v->find('%') != std::string::npos) w = 0;
    if (const std::string* v = el.get("height"); v && v->find('%') != std::string::npos) h = 0;
    std::vector<double> vb = el.get("viewBox") ? numbers(*el.get("viewBox")) : std::vector<double>{};
    if (vb.size() == 4 && vb[2] > 0 && vb[3] > 0) {
      viewW = vb[2], viewH = vb[3];
      // With either side missing both come from the view box, which keeps its proportions and
      // makes the scale below 1.
      if (!(w > 0 && h > 0)) w = vb[2], h = vb[3];
      // The view box fitted into the picture's box, centred.
      double s = std::min(w / vb[2], h / vb[3]);
      // A view box of 100 by 50 in a picture of 200 by 200 gets s = min(2, 4) = 2 and is moved
      // down by (200 - 100) / 2 = 50. Subtracting the scaled corner brings the view box's own
      // origin to zero first.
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
    // A later gradient with the same id replaces the earlier. The pointer stays good while others
    // are added, since a std::map does not move its entries.
    gradient = &(gradients[id] = g);
  }

  void stop(const Element& el) {
    if (!gradient) return;
    // A fresh state, so the opacity and offset of a stop come from the stop alone.
    Attr a;
    for (auto& [k, v] : el.attrs) parseAttr(a, k, v);
    // Kept in order of offset, as the rasteriser keeps them.
    auto& st = gradient->stops;
    std::pair<float, float> s{static_cast<float>(a.offset), static_cast<float>(a.stopOpacity)};
    // upper_bound places a stop after those with an equal offset, so two stops at 0.5 keep their
    // order in the document and still make a hard edge.
    auto at = std::upper_bound(st.begin(), st.end(), s,
                               [](auto& x, auto& y) { return x.first < y.first; });
    st.insert(at, s);
  }

  // Takes outlines already in picture units and queues a shape under the state at the back of the
  // stack, so it has to run before that state is popped. Flat paints are settled here; a paint
  // that names a gradient is left as None for Picture::parse to fill in.
  void addShape(std::vector<Polyline> paths) {
    const Attr& a = stack.back();
    if (paths.empty() || !a.visible) return;
    Pending p;
    Shape& s = p.shape;
    s.paths = std::move(paths);
    s.evenOdd = a.evenOdd;
    double scale = a.xf.averageScale();
    // The outline has been through the transform but the width has not: a width of 3 under a scale
    // of 2 is 6 here.
    s.strokeWidth = static_cast<float>(a.strokeWidth * scale);
    s.cap = a.cap, s.join = a.join, s.miterLimit = static_cast<float>(a.miterLimit);
    // The two opacities multiply: 0.5 and 0.5 leave an alpha of 0.25.
    if (a.fill == PaintKind::Colour)
      s.fill.kind = Paint::Flat, s.fill.alpha = static_cast<float>(a.fillOpacity * a.opacity);
    if (a.stroke == PaintKind::Colour)
      s.stroke.kind = Paint::Flat, s.stroke.alpha = static_cast<float>(a.strokeOpacity * a.opacity);
    if (s.strokeWidth <= 0.01f) s.stroke.kind = Paint::None;
    // Bounds in the shape's own units, for gradients over its box.
    Xf inv = a.xf.inverse();
    float* lb = p.localBox;
    // Starts inside out, so the first point sets all four sides.
    lb[0] = lb[1] = 1e30f, lb[2] = lb[3] = -1e30f;
    for (const Polyline& pl : s.paths)
      for (Pt q : pl.pts) {
        Pt l = inv.apply(q.x, q.y);
        lb[0] = std::min(lb[0], l.x), lb[1] = std::min(lb[1], l.y);
        lb[2] = std::max(lb[2], l.x), lb[3] = std::max(lb[3], l.y);
      }
    p.attr = a;
    p.attr.dashes.clear();
    // Dashes are measured along the flattened outline, so they need the same scale as the width.
    // The scaling is done on the shape's copy, which leaves the inherited list as written.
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
      // Percentages in user space run over the view box, or over the picture when there is none.
      ox = 0, oy = 0, sw = viewW > 0 ? viewW : w, sh = viewH > 0 ? viewH : h;
    } else {
      ox = lb[0], oy = lb[1], sw = lb[2] - lb[0], sh = lb[3] - lb[1];
    }
    // A radius in percent is taken of the diagonal over the root of two: a box of 30 by 40 has a
    // diagonal of 50, so 100% is about 35.4.
    double sl = std::sqrt(sw * sw + sh * sh) / std::sqrt(2.0);
    Xf base;
    if (!g.radial) {
      double x1 = toUnits(g.x1, ox, sw), y1 = toUnits(g.y1, oy, sh);
      double x2 = toUnits(g.x2, ox, sw), y2 = toUnits(g.y2, oy, sh);
      double dx = x2 - x1, dy = y2 - y1;
      // Maps gradient space to the shape's: (0, 0) lands on the axis's start and (0, 1) on its
      // end. Going back through the inverse, a point's y is then its fraction along the axis. The
      // x direction is set square to it at the same length.
      base = {dy, -dx, dx, dy, x1, y1};
    } else {
      double cx = toUnits(g.cx, ox, sw), cy = toUnits(g.cy, oy, sh), r = toUnits(g.r, 0, sl);
      // The unit circle becomes the gradient's circle, so after the inverse the distance from the
      // origin is the offset.
      base = {r, 0, 0, r, cx, cy};
    }
    // Read from the right: gradient space to the gradient's units, then the gradient's transform,
    // then the element's, ending in the picture. Testing a point goes the other way, hence the
    // inverse.
    Xf full = a.xf * g.transform * base;
    Xf inv = full.inverse();
    out.kind = g.radial ? Paint::Radial : Paint::Linear;
    float m[6] = {float(inv.a), float(inv.b), float(inv.c), float(inv.d), float(inv.e), float(inv.f)};
    std::copy(m, m + 6, out.toGradient);
    // The element's opacity goes into a copy of the stops, so other shapes can use the same
    // definition with their own.
    for (auto [o, al] : g.stops) out.stops.emplace_back(o, static_cast<float>(al * a.opacity));
    return out;
  }

  void shapeElement(const Element& el) {
    // A copy for this element alone, popped at the end, so its attributes do not reach the next
    // shape.
    stack.push_back(stack.back());
    // Presentation attributes first, whatever their order.
    for (auto& [k, v] : el.attrs)
      if (k != "d" && k != "points") parseAttr(stack.back(), k, v);
    // The builder keeps a copy of the transform, so it is made after the element's own has been
    // combined in.
    PathBuilder b(stack.back().xf);
    const std::string& n = el.name;
    if (n == "path") {
      if (const std::string* d = el.get("d")) parsePathData(b, *d);
    } else if (n == "rect") {
      double x = get(el, "x"), y = get(el, "y"), rw = get(el, "width"), rh = get(el, "height");
      // -1 marks a radius not given, which then takes the other's value.
      double rx = el.get("rx") ? get(el, "rx") : -1, ry = el.get("ry") ? get(el, "ry") : -1;
      if (rx < 0 && ry > 0) rx = ry;
      if (ry < 0 && rx > 0) ry = rx;
      // Held to half the side: a width of 8 turns a radius of 5 into 4, so opposite corners meet
      // but do not cross.
      rx = std::min(std::max(rx, 0.0), rw / 2), ry = std::min(std::max(ry, 0.0), rh / 2);
      if (rw != 0 && rh != 0) {
        if (rx < 0.00001 || ry < 0.0001) {
          b.moveTo(x, y), b.lineTo(x + rw, y), b.lineTo(x + rw, y + rh), b.lineTo(x, y + rh);
        } else {
          // How far a handle lies from the corner, as a share of the radius: about 0.448, so 4.48
          // for a radius of 10.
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
        // Four quarter curves, starting at the right-hand point; a radius of zero or less draws
        // nothing.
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
      // Points are taken in pairs, so an odd number left at the end is dropped.
      for (std::size_t i = 0; i + 1 < p.size(); i += 2)
        i == 0 ? b.moveTo(p[0], p[1]) : b.lineTo(p[i], p[i + 1]);
      b.commit(n == "polygon");
    }
    // take() also ends a subpath still open, as after a line or a path without Z.
    addShape(b.take());
    stack.pop_back();
  }

  void run(const std::string& text) {
    std::size_t at = 0;
    Element el;
    // defs counts the definitions we are inside, depth the groups that pushed a state.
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
          // The first svg element alone sets the size and view; shapes inside a nested one are
          // still read, under the state around it.
          if (!seenSvg) svg(el);
          seenSvg = true;
        } else if (n == "path" || n == "rect" || n == "circle" || n == "ellipse" || n == "line" ||
                   n == "polyline" || n == "polygon") {
          shapeElement(el);
        }
        if (n == "defs") ++defs;
      }
      // An element that both opens and closes passes through both blocks, so an empty group is
      // pushed and popped at once.
      if (el.closing) {
        if (n == "defs" && defs > 0) --defs;
        if (n == "linearGradient" || n == "radialGradient") gradient = nullptr;
        // Groups inside definitions pushed nothing, so they pop nothing. The depth test keeps a
        // stray closing tag from taking the bottom entry.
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
  // Each path is worked on as a copy, because the fill still needs the outline whole.
  std::vector<Polyline> out;
  for (Polyline pl : paths) {
    // An open path that ends where it began is stroked as closed.
    Pt a = pl.pts.front(), z = pl.pts.back();
    if (std::hypot(a.x - z.x, a.y - z.y) < Flattener::kDistTol) {
      // The repeated end point goes, since the closed mark already stands for the segment back to
      // the start.
      pl.pts.pop_back(), pl.corner.pop_back();
      pl.closed = true;
    }
    if (pl.pts.size() < 2) continue;
    if (dashes.empty()) {
      out.push_back(std::move(pl));
      continue;
    }
    // The walk below follows listed points, so the start is put back at the end to cover the
    // closing segment.
    if (pl.closed) pl.pts.push_back(pl.pts.front()), pl.corner.push_back(true);
    double all = 0;
    for (double d : dashes) all += d;
    // An odd list swaps dash and gap on its second round, so the pattern repeats after twice its
    // sum: "5 3 2" after 20.
    if (dashes.size() % 2) all *= 2;
    double off = std::fmod(dashOffset, all);
    // fmod keeps the sign: with dashes 5 and 3, an offset of -2 becomes 6. The loop below then
    // takes off 5 and stops 1 into the second length, leaving 2 for the first piece.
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
    // j moves on when a whole segment fits in the current dash; after a cut the rest of the same
    // segment is tried again. A line of 10 with dashes 3 and 2 is cut at 3, 5 and 8, giving the
    // pieces 0 to 3 and 5 to 8.
    for (std::size_t j = 1; j < pl.pts.size() && pieces < 100000;) {
      float dx = pl.pts[j].x - cur.x, dy = pl.pts[j].y - cur.y;
      float dist = std::sqrt(dx * dx + dy * dy);
      if (total + dist > dashLen) {
        // A dash of length zero cuts where it stands and leaves a piece of two equal points.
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
    // For a fill an open outline counts as closed: four points make four segments there, but three
    // for a stroke.
    std::size_t segs = (closed || pl.closed) ? n : n - 1;
    pl.runs.clear();
    // A segment of no length keeps this direction, which avoids dividing by zero.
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
      // Runs to the end point of the last segment, which the next run shares: 20 closed segments
      // give points 0 to 16, then 16 to 20, where 20 wraps to the first.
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

}  // namespace

// Reads the whole text first, then finishes each shape: gradient paints are looked up, paints that
// cannot show are dropped, and the boxes the point test relies on are built. Shapes left with
// neither fill nor stroke are skipped; the others keep their drawing order.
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
      // A paint with no alpha anywhere counts as none, so the shape need not be tested for it.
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
      // The pieces know themselves whether they are closed, so dashes stay open. A width of 4 with
      // a miter limit of 4 reaches 8; with round joins it reaches 3.
      s.strokeBox = indexRuns(s.pieces, false, reach);
    }
    pic.shapes_.push_back(std::move(s));
  }
  return pic;
}

}  // namespace shapes
