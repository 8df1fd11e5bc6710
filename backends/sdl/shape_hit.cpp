#include "backends/sdl/shape_hit.h"

#include <algorithm>
#include <cmath>

#include "backends/sdl/files.h"

namespace shapes {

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
