/*
 * Works out window geometry in plain numbers, keeps the window's settings as JSON, and lists the
 * art a frame needs. The rectangle from fitStage is what windowToStage takes to map positions
 * back, so both must use the same fit. Settings read at start feed openingSize, which checks them
 * against the display. The art list comes from a recursive walk over class definitions.
 */
#include "app/window_shape.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "runtime/layout.h"
#include "runtime/stage.h"
#include "runtime/value.h"

namespace {
// Room left for the desktop's panels and the window's frame.
constexpr double kComfortable = 0.9;
constexpr int kMinW = 480, kMinH = 320;
}  // namespace

// The smaller of the two ratios wins, so the whole stage stays visible. A window as high as the
// stage but twice as wide gives scale 1 and a bar of half a stage width on each side.
rt::Rect fitStage(double windowW, double windowH, bool letterbox) {
  if (!letterbox || windowW <= 0 || windowH <= 0) return {0, 0, windowW, windowH};
  double scale = std::min(windowW / rt::Stage::kWidth, windowH / rt::Stage::kHeight);
  double w = rt::Stage::kWidth * scale, h = rt::Stage::kHeight * scale;
  return {(windowW - w) / 2, (windowH - h) / 2, w, h};
}

// Nothing is clamped: a position on a bar comes out negative or past the stage's size. An empty
// fit gives a default point instead of dividing by zero.
rt::Point windowToStage(const rt::Rect& fit, double wx, double wy) {
  if (fit.w <= 0 || fit.h <= 0) return {};
  return {(wx - fit.x) * rt::Stage::kWidth / fit.w, (wy - fit.y) * rt::Stage::kHeight / fit.h};
}

WindowSettings readWindowSettings(const std::string& path) {
  WindowSettings s;
  std::ifstream in(path);
  if (!in) return s;
  std::stringstream text;
  text << in.rdbuf();
  // Exceptions are off, so bad text yields a value that is not an object and falls to the defaults
  // below.
  rt::Value v = rt::Value::parse(text.str(), nullptr, false);
  if (!v.is_object()) return s;
  auto number = [&](const char* key) {
    return v.contains(key) && v[key].is_number_integer() ? v[key].get<long>() : 0L;
  };
  long w = number("width"), h = number("height");
  // Both sides are taken or neither: 479 by 320 leaves both at 0, which openingSize reads as
  // nothing remembered.
  if (w >= kMinW && h >= kMinH && w <= 16384 && h <= 16384) s.width = int(w), s.height = int(h);
  if (v.contains("fullscreen") && v["fullscreen"].is_boolean())
    s.fullscreen = v["fullscreen"].get<bool>();
  if (v.contains("softwareRenderer") && v["softwareRenderer"].is_boolean())
    s.softwareRenderer = v["softwareRenderer"].get<bool>();
  return s;
}

bool writeWindowSettings(const std::string& path, const WindowSettings& s) {
  rt::Value v = {{"width", s.width},
                 {"height", s.height},
                 {"fullscreen", s.fullscreen},
                 {"softwareRenderer", s.softwareRenderer}};
  std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::trunc);
    if (!out) return false;
    out << v.dump() << "\n";
    // Flushing here catches write errors before the rename can replace the good file; the scope
    // then closes the stream.
    if (!out.flush()) return false;
  }
  return std::rename(tmp.c_str(), path.c_str()) == 0;
}

void openingSize(int usableW, int usableH, const WindowSettings& saved, int& w, int& h) {
  if (usableW <= 0 || usableH <= 0) {
    w = int(rt::Stage::kWidth), h = int(rt::Stage::kHeight);
    return;
  }
  if (saved.width > 0 && saved.width <= usableW && saved.height <= usableH) {
    w = saved.width, h = saved.height;
    return;
  }
  double scale = kComfortable * std::min(usableW / rt::Stage::kWidth, usableH / rt::Stage::kHeight);
  w = std::max(kMinW, int(std::floor(rt::Stage::kWidth * scale)));
  h = std::max(kMinH, int(std::floor(rt::Stage::kHeight * scale)));
}

namespace {
void collectArts(const rt::Layouts& layouts, const rt::ClassDef& def, int frame,
                 std::vector<std::string>& out, int depth) {
  // Stops a class that contains itself, directly or through others, from recursing without end.
  if (depth > 32) return;
  std::string art = def.artAt(frame);
  if (!art.empty() && std::find(out.begin(), out.end(), art) == out.end()) out.push_back(art);
  for (const rt::ChildDecl& c : def.children) {
    // Both ends are inclusive: a child from 3 to 5 is live on frames 3, 4 and 5.
    if (c.from > frame || frame > c.to) continue;
    if (const rt::ClassDef* child = layouts.resolve(c))
      collectArts(layouts, *child, 1, out, depth + 1);
  }
}
}  // namespace

std::vector<std::string> artsOnEntry(const rt::Layouts& layouts, const std::string& className,
                                     int frame) {
  std::vector<std::string> out;
  if (const rt::ClassDef* def = layouts.find(className)) collectArts(layouts, *def, frame, out, 0);
  return out;
}
