#include "app/window_shape.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "runtime/stage.h"
#include "runtime/value.h"

namespace {
// Room left for the desktop's panels and the window's frame.
constexpr double kComfortable = 0.9;
constexpr int kMinW = 480, kMinH = 320;
}  // namespace

WindowSettings readWindowSettings(const std::string& path) {
  WindowSettings s;
  std::ifstream in(path);
  if (!in) return s;
  std::stringstream text;
  text << in.rdbuf();
  rt::Value v = rt::Value::parse(text.str(), nullptr, false);
  if (!v.is_object()) return s;
  auto number = [&](const char* key) {
    return v.contains(key) && v[key].is_number_integer() ? v[key].get<long>() : 0L;
  };
  long w = number("width"), h = number("height");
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
