/*
 * Turns SVG text into finite numbers, affine matrices and elements, keeping no state between
 * calls. The number reader and the element reader are both cursors: the caller passes a position,
 * a success moves it past what was read, and a false answer ends the reading. Lists, lengths and
 * transform arguments go through the one number reader, so its separators and limits hold for them
 * too.
 */
#include "backends/sdl/svg_syntax.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace shapes {

// NaN and infinity become 0 rather than the nearest limit; std::clamp alone would let NaN through.
// Finite values stop at kFar, so 2e7 comes back as 1e7.
double tame(double v) { return std::isfinite(v) ? std::clamp(v, -kFar, kFar) : 0.0; }

// --- numbers and lists -------------------------------------------------------

bool isSpace(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == ','; }

// Reads one number at s (after any separators); false when there is none.
bool number(const char*& s, const char* end, double& out) {
  while (s < end && isSpace(*s)) ++s;
  const char* from = s;
  // from_chars accepts a minus sign but not a plus, so the plus is stepped over here.
  if (s < end && *s == '+') ++from, ++s;
  auto r = std::from_chars(from, end, out);
  // Too large or too small to hold: read past it as nothing.
  if (r.ec == std::errc::result_out_of_range) out = 0;
  else if (r.ec != std::errc() || r.ptr == from) return false;
  // The cursor stops right after the number and no separator is demanded, so "10-5" reads as 10
  // and then -5.
  s = r.ptr;
  out = tame(out);
  return true;
}

double numberOr(const std::string& v, double fallback) {
  const char* s = v.data();
  double out = 0;
  return number(s, v.data() + v.size(), out) ? out : fallback;
}

// Text with no number gives the fallback as a percentage. The sign must follow the number
// directly: "50%" gives {50, true}, "50" gives {50, false}.
Coord coord(const std::string& v, double fallbackPercent) {
  const char* s = v.data();
  double out = 0;
  if (!number(s, v.data() + v.size(), out)) return {fallbackPercent, true};
  return {out, s < v.data() + v.size() && *s == '%'};
}

// Ends at the first thing that is not a number and keeps what came before it: "1,2 x 3" gives 1
// and 2.
std::vector<double> numbers(const std::string& v) {
  std::vector<double> out;
  const char* s = v.data();
  const char* end = s + v.size();
  double n = 0;
  while (number(s, end, n)) out.push_back(n);
  return out;
}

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
    // Starts as the identity, so an unknown name or too few arguments leave the result unchanged.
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
      // Moves the centre to the origin, turns, and moves it back: rotate(90 10 10) takes (10, 0)
      // to (20, 10).
      if (n.size() >= 3) t = Xf{1, 0, 0, 1, n[1], n[2]} * t * Xf{1, 0, 0, 1, -n[1], -n[2]};
    } else if (name == "skewX" && !n.empty()) {
      t.c = std::tan(n[0] * kDeg);
    } else if (name == "skewY" && !n.empty()) {
      t.b = std::tan(n[0] * kDeg);
    }
    // The rightmost transform in the list acts on a point first: "translate(10) scale(2)" takes x
    // = 1 to 12.
    out = out * t;
    at = close + 1;
  }
  return out;
}

std::string trimmed(const std::string& s) {
  std::size_t from = s.find_first_not_of(" \t\n\r");
  if (from == std::string::npos) return {};
  std::size_t to = s.find_last_not_of(" \t\n\r");
  return s.substr(from, to - from + 1);
}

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
  // Cleared so that attributes of the caller's previous element do not linger.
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
    // Only the quote that opened the value closes it, so the other kind, or a '>', may stand
    // inside.
    std::size_t close = t.find(t[q], q + 1);
    if (close == std::string::npos) return false;
    el.attrs.emplace_back(key, t.substr(q + 1, close - q - 1));
    i = close + 1;
  }
  at = i + 1;
  return true;
}

}  // namespace shapes
