#include "app/window_shape.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "backends/sdl/files.h"
#include "runtime/json_limits.h"
#include "runtime/layout.h"
#include "runtime/stage.h"
#include "runtime/value.h"

namespace {
// Room left for the desktop's panels and the window's frame.
constexpr double kComfortable = 0.9;
constexpr int kMinW = 480, kMinH = 320;
}  // namespace

rt::Rect fitStage(double windowW, double windowH, bool letterbox) {
  if (!letterbox || windowW <= 0 || windowH <= 0) return {0, 0, windowW, windowH};
  double scale = std::min(windowW / rt::Stage::kWidth, windowH / rt::Stage::kHeight);
  double w = rt::Stage::kWidth * scale, h = rt::Stage::kHeight * scale;
  return {(windowW - w) / 2, (windowH - h) / 2, w, h};
}

rt::Point windowToStage(const rt::Rect& fit, double wx, double wy) {
  if (fit.w <= 0 || fit.h <= 0) return {};
  return {(wx - fit.x) * rt::Stage::kWidth / fit.w, (wy - fit.y) * rt::Stage::kHeight / fit.h};
}

WindowSettings readWindowSettings(const std::string& path, rt::Log* log) {
  WindowSettings s;
  auto say = [&](const std::string& text) {
    if (log) log->line("window settings " + path + " " + text);
  };
  std::string text;
  int err = 0;
  switch (files::readBounded(path, files::kMaxSmallFileBytes, text, err)) {
    case files::Read::Absent:
      return s;
    case files::Read::NotAFile:
      say("is not a regular file; using the defaults and leaving it alone");
      return s;
    case files::Read::Ok:
    case files::Read::TooLarge:
    case files::Read::Failed:
      break;
  }
  rt::Value v = text.empty() ? rt::Value() : rt::parseJson(text);
  if (!v.is_object()) {
    // Damaged: kept aside as a damaged save is, and the defaults used.
    std::string to = files::keepAside(path, err);
    say("cannot be read; " + (to.empty() ? "could not move it aside" : "moved it to " + to) +
        " and using the defaults");
    return s;
  }
  // Each value is checked before it is used; one that does not fit is
  // left at its default.
  auto whole = [&](const char* key, long lo, long hi) -> long {
    if (!v.contains(key)) return 0;
    std::optional<long> n = v[key].is_number_integer() ? rt::wholeNumber(v[key]) : std::nullopt;
    if (n && *n >= lo && *n <= hi) return *n;
    if (!(n && *n == 0)) say(std::string("ignores ") + key + " = " + rt::dumpSafe(v[key]));
    return 0;
  };
  auto flag = [&](const char* key) {
    if (!v.contains(key)) return false;
    if (v[key].is_boolean()) return v[key].get<bool>();
    say(std::string("ignores ") + key + " = " + rt::dumpSafe(v[key]));
    return false;
  };
  long w = whole("width", kMinW, 16384), h = whole("height", kMinH, 16384);
  if (w && h) s.width = int(w), s.height = int(h);
  s.fullscreen = flag("fullscreen");
  s.softwareRenderer = flag("softwareRenderer");
  return s;
}

bool writeWindowSettings(const std::string& path, const WindowSettings& s) {
  rt::Value v = {{"width", s.width},
                 {"height", s.height},
                 {"fullscreen", s.fullscreen},
                 {"softwareRenderer", s.softwareRenderer}};
  files::WriteError error;
  return files::writeAtomically(path, v.dump() + "\n", error);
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
  if (depth > 32) return;
  std::string art = def.artAt(frame);
  if (!art.empty() && std::find(out.begin(), out.end(), art) == out.end()) out.push_back(art);
  for (const rt::ChildDecl& c : def.children) {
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
