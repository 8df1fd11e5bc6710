#include "backends/sdl/damage.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace {

constexpr int kTile = 32;               // damage is kept in tiles of this many pixels
constexpr int kLookAhead = 4096;        // how far on the shown list a call is looked for
constexpr double kFullAt = 0.5;         // beyond this share of the output, draw it all
constexpr std::size_t kMostRects = 16;  // beyond this many, rows are taken whole

bool empty(const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; }

bool inside(const SDL_Rect& in, const SDL_Rect& out) {
  return in.x >= out.x && in.y >= out.y && in.x + in.w <= out.x + out.w &&
         in.y + in.h <= out.y + out.h;
}

// The boxes of one list's unpaired calls that a later paired opaque
// picture does not hide.
void unpairedBoxes(const std::vector<DrawCall>& list, const std::vector<char>& paired,
                   std::vector<SDL_Rect>& out) {
  std::vector<std::size_t> covers;
  for (std::size_t k = 0; k < list.size(); ++k)
    if (paired[k] && !empty(list[k].cover)) covers.push_back(k);
  for (std::size_t k = 0; k < list.size(); ++k) {
    if (paired[k] || empty(list[k].box)) continue;
    bool hidden = false;
    for (std::size_t c : covers) hidden |= c > k && inside(list[k].box, list[c].cover);
    if (!hidden) out.push_back(list[k].box);
  }
}

struct Tiles {
  int size, w, h;
  std::vector<char> dirty;
  Tiles(int outW, int outH, int tile = kTile)
      : size(tile), w((outW + tile - 1) / tile), h((outH + tile - 1) / tile), dirty(w * h, 0) {}
  // Calls f(tile) for the tiles under r.
  template <class F>
  void under(const SDL_Rect& r, F f) {
    int x0 = std::max(0, r.x / size), y0 = std::max(0, r.y / size);
    int x1 = std::min(w - 1, (r.x + r.w - 1) / size),
        y1 = std::min(h - 1, (r.y + r.h - 1) / size);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) f(dirty[y * w + x]);
  }
  bool any(const SDL_Rect& r) {
    bool seen = false;
    under(r, [&](char& t) { seen |= t != 0; });
    return seen;
  }
  // Marks the tiles; true when one was clean.
  bool mark(const SDL_Rect& r) {
    bool added = false;
    under(r, [&](char& t) { added |= t == 0, t = 1; });
    return added;
  }
  // From the first dirty tile of each row to its last, joined down the
  // rows while they overlap.
  std::vector<SDL_Rect> spans(int outW, int outH) const {
    std::vector<SDL_Rect> out;
    for (int y = 0; y < h; ++y) {
      int x0 = w, x1 = -1;
      for (int x = 0; x < w; ++x)
        if (dirty[y * w + x]) x0 = std::min(x0, x), x1 = x;
      if (x1 < 0) continue;
      SDL_Rect r{x0 * size, y * size, (x1 + 1 - x0) * size, size};
      SDL_Rect* last = out.empty() ? nullptr : &out.back();
      if (last && last->y + last->h == r.y && r.x < last->x + last->w && last->x < r.x + r.w)
        SDL_UnionRect(last, &r, last);
      else
        out.push_back(r);
    }
    SDL_Rect all{0, 0, outW, outH};
    for (SDL_Rect& r : out) SDL_IntersectRect(&r, &all, &r);
    return out;
  }
  // Runs of dirty tiles along each row, stacked where rows repeat them.
  std::vector<SDL_Rect> rects(int outW, int outH) const {
    std::vector<SDL_Rect> out, open;
    for (int y = 0; y < h; ++y) {
      std::vector<SDL_Rect> row;
      for (int x = 0; x < w;) {
        if (!dirty[y * w + x]) {
          ++x;
          continue;
        }
        int x0 = x;
        while (x < w && dirty[y * w + x]) ++x;
        row.push_back({x0 * size, y * size, (x - x0) * size, size});
      }
      std::vector<SDL_Rect> still;
      for (SDL_Rect& r : row) {
        auto above = std::find_if(open.begin(), open.end(), [&](const SDL_Rect& o) {
          return o.x == r.x && o.w == r.w && o.y + o.h == r.y;
        });
        if (above != open.end()) {
          r.y = above->y, r.h += above->h;
          open.erase(above);
        }
        still.push_back(r);
      }
      out.insert(out.end(), open.begin(), open.end());
      open = still;
    }
    out.insert(out.end(), open.begin(), open.end());
    SDL_Rect all{0, 0, outW, outH};
    for (SDL_Rect& r : out) SDL_IntersectRect(&r, &all, &r);
    return out;
  }
};

// A stretched copy cut by a new clip samples its texture a little
// differently: one among calls[from..] that is drawn again is drawn whole.
void growForStretched(Tiles& tiles, const std::vector<DrawCall>& calls, std::size_t from) {
  for (bool grew = true; grew;) {
    grew = false;
    for (std::size_t i = from; i < calls.size(); ++i) {
      const DrawCall& c = calls[i];
      if (c.scaled && !empty(c.box) && tiles.any(c.box)) grew |= tiles.mark(c.box);
    }
  }
}

// ... and within one rectangle: those it reaches into are joined, with any
// the join then overlaps, so the rectangles stay apart.
void keepStretchedWhole(std::vector<SDL_Rect>& rects, const std::vector<DrawCall>& calls,
                        std::size_t from) {
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t i = from; i < calls.size(); ++i) {
      const DrawCall& c = calls[i];
      if (!c.scaled || empty(c.box)) continue;
      int reached = 0;
      bool within = false;
      for (const SDL_Rect& r : rects)
        if (SDL_HasIntersection(&r, &c.box)) ++reached, within |= inside(c.box, r);
      if (reached == 0 || (reached == 1 && within)) continue;
      SDL_Rect joined = c.box;
      for (bool grew = true; grew;) {
        grew = false;
        std::vector<SDL_Rect> kept;
        for (const SDL_Rect& r : rects)
          if (SDL_HasIntersection(&r, &joined))
            SDL_UnionRect(&joined, &r, &joined), grew = true;
          else
            kept.push_back(r);
        rects = std::move(kept);
      }
      rects.push_back(joined);
      merged = true;
    }
  }
}

}  // namespace

// Any common subsequence will do: a pixel that no unpaired call touches
// sees the same calls in the same order in both frames. Each call is looked
// up by its key and paired unless that would pass over more than one call
// of the frame on screen that could have been paired later on.
void pairCalls(const std::vector<DrawCall>& shown, const std::vector<DrawCall>& now,
               std::vector<int>& pairOf) {
  std::unordered_map<std::uint64_t, int> inShown, inNow;
  inShown.reserve(shown.size());
  inNow.reserve(now.size());
  for (std::size_t k = shown.size(); k-- > 0;) inShown[shown[k].key] = static_cast<int>(k);
  for (std::size_t k = 0; k < now.size(); ++k) inNow[now[k].key] = static_cast<int>(k);
  pairOf.assign(now.size(), -1);
  int from = 0;
  for (std::size_t j = 0; j < now.size(); ++j) {
    auto it = inShown.find(now[j].key);
    if (it == inShown.end() || it->second < from || !shown[it->second].sameAs(now[j])) continue;
    int lost = 0;
    for (int m = from; m < it->second && lost < 2; ++m) {
      if (m - from > kLookAhead) lost = 2;
      auto later = inNow.find(shown[m].key);
      if (later != inNow.end() && later->second > static_cast<int>(j)) ++lost;
    }
    if (lost > 1) continue;
    pairOf[j] = it->second;
    from = it->second + 1;
  }
}

Damage damageBetween(const std::vector<DrawCall>& shown, const std::vector<DrawCall>& now,
                     const std::vector<int>& pairOf, int outW, int outH) {
  Damage d;
  std::vector<char> inShown(shown.size(), 0), inNow(now.size(), 0);
  for (std::size_t j = 0; j < now.size(); ++j)
    if (pairOf[j] >= 0) inNow[j] = inShown[pairOf[j]] = 1;
  std::vector<SDL_Rect> boxes;
  unpairedBoxes(shown, inShown, boxes);
  unpairedBoxes(now, inNow, boxes);
  if (boxes.empty()) return d;

  Tiles tiles(outW, outH);
  for (const SDL_Rect& b : boxes) tiles.mark(b);
  growForStretched(tiles, now, 0);
  d.rects = tiles.rects(outW, outH);
  // Each rectangle draws again every call that reaches into it: many small
  // ones cost more than the pixels they save. Then each row's dirty span
  // is taken whole, rows joined while their spans meet.
  if (d.rects.size() > kMostRects) d.rects = tiles.spans(outW, outH);
  // ... and whole within one rectangle.
  keepStretchedWhole(d.rects, now, 0);
  double area = 0;
  for (const SDL_Rect& r : d.rects) area += static_cast<double>(r.w) * r.h;
  if (area > kFullAt * outW * outH) d.full = true, d.rects.clear();
  return d;
}

std::optional<Split> splitFrame(const std::vector<DrawCall>& shown, const std::vector<DrawCall>& now,
                                std::size_t fewestMoving) {
  std::size_t most = std::min(shown.size(), now.size());
  Split s;
  while (s.below < most && now[s.below].sameAs(shown[s.below])) ++s.below;
  while (s.above < most - s.below &&
         now[now.size() - 1 - s.above].sameAs(shown[shown.size() - 1 - s.above]))
    ++s.above;
  if (s.below == 0 || now.size() - s.below - s.above < fewestMoving) return std::nullopt;
  return s;
}

// A sweep down the output: between two rows where a box starts or ends,
// the boxes there join into runs along the row, and a run that the rows
// above had too goes on down as one rectangle.
std::vector<SDL_Rect> unionRects(const std::vector<SDL_Rect>& boxes, int outW, int outH) {
  const SDL_Rect all{0, 0, outW, outH};
  std::vector<SDL_Rect> in;
  in.reserve(boxes.size());
  for (const SDL_Rect& b : boxes) {
    SDL_Rect r;
    if (!empty(b) && SDL_IntersectRect(&b, &all, &r)) in.push_back(r);
  }
  auto byLeft = [](const SDL_Rect& a, const SDL_Rect& b) { return a.x < b.x; };
  // A box that meets no other is a rectangle of its own (most flakes):
  // only the others are swept.
  std::vector<SDL_Rect> out;
  std::sort(in.begin(), in.end(), byLeft);
  std::vector<char> meets(in.size(), 0);
  for (std::size_t i = 0; i < in.size(); ++i)
    for (std::size_t j = i + 1; j < in.size() && in[j].x < in[i].x + in[i].w; ++j)
      if (in[j].y < in[i].y + in[i].h && in[i].y < in[j].y + in[j].h) meets[i] = meets[j] = 1;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < in.size(); ++i)
    if (meets[i])
      in[kept++] = in[i];
    else
      out.push_back(in[i]);
  in.resize(kept);
  std::sort(in.begin(), in.end(), [](const SDL_Rect& a, const SDL_Rect& b) { return a.y < b.y; });

  std::vector<SDL_Rect> open, still, across;  // across: the boxes in the band, by left edge
  std::size_t next = 0;
  int y0 = in.empty() ? 0 : in[0].y;
  while (next < in.size() || !across.empty()) {
    if (across.empty()) y0 = std::max(y0, in[next].y);
    while (next < in.size() && in[next].y == y0)
      across.insert(std::upper_bound(across.begin(), across.end(), in[next], byLeft), in[next]),
          ++next;
    // The band ends where a box across it ends or the next one starts.
    int y1 = next < in.size() ? in[next].y : outH;
    for (const SDL_Rect& r : across) y1 = std::min(y1, r.y + r.h);
    // Its runs, each carrying on an open rectangle of the same span or
    // starting one; both lists go left to right.
    still.clear();
    std::size_t o = 0;
    for (std::size_t i = 0; i < across.size();) {
      int x0 = across[i].x, x1 = across[i].x + across[i].w;
      for (++i; i < across.size() && across[i].x <= x1; ++i)
        x1 = std::max(x1, across[i].x + across[i].w);
      while (o < open.size() && open[o].x < x0) out.push_back(open[o++]);
      if (o < open.size() && open[o].x == x0 && open[o].w == x1 - x0 &&
          open[o].y + open[o].h == y0) {
        still.push_back(open[o++]);
        still.back().h = y1 - still.back().y;
      } else {
        still.push_back({x0, y0, x1 - x0, y1 - y0});
      }
    }
    out.insert(out.end(), open.begin() + static_cast<long>(o), open.end());
    open.swap(still);
    across.erase(std::remove_if(across.begin(), across.end(),
                                [&](const SDL_Rect& r) { return r.y + r.h <= y1; }),
                 across.end());
    y0 = y1;
  }
  out.insert(out.end(), open.begin(), open.end());
  return out;
}

std::vector<SDL_Rect> coverRects(const std::vector<SDL_Rect>& boxes, const std::vector<DrawCall>& calls,
                                 std::size_t from, int outW, int outH) {
  std::vector<SDL_Rect> rects = unionRects(boxes, outW, outH);
  keepStretchedWhole(rects, calls, from);
  return rects;
}

std::vector<SDL_Rect> bandsOf(const std::vector<SDL_Rect>& rects, int band, int outW, int outH) {
  Tiles rows(outW, outH, band);
  for (const SDL_Rect& r : rects) rows.mark(r);
  return rows.spans(outW, outH);
}

void RectIndex::build(const std::vector<SDL_Rect>& rects, int outW, int outH) {
  rects_ = &rects;
  w_ = std::max(1, (outW + kCell - 1) / kCell), h_ = std::max(1, (outH + kCell - 1) / kCell);
  first_.assign(static_cast<std::size_t>(w_ * h_ + 1), 0);
  seen_.assign(rects.size(), 0);
  stamp_ = 0;
  // Counted, then listed, cell by cell.
  auto cells = [&](const SDL_Rect& r, auto f) {
    if (r.w <= 0 || r.h <= 0) return;
    int x0 = std::max(0, r.x / kCell), y0 = std::max(0, r.y / kCell);
    int x1 = std::min(w_ - 1, (r.x + r.w - 1) / kCell), y1 = std::min(h_ - 1, (r.y + r.h - 1) / kCell);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) f(y * w_ + x);
  };
  for (const SDL_Rect& r : rects) cells(r, [&](int c) { ++first_[c + 1]; });
  for (std::size_t c = 1; c < first_.size(); ++c) first_[c] += first_[c - 1];
  listed_.resize(static_cast<std::size_t>(first_.back()));
  std::vector<int> at(first_.begin(), first_.end() - 1);
  for (std::size_t r = 0; r < rects.size(); ++r)
    cells(rects[r], [&](int c) { listed_[at[c]++] = static_cast<int>(r); });
}
