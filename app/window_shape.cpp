/*
 * Loads and stores the window's size and flags as a small JSON object, and picks the size a window
 * opens at. Trouble while reading shows only in the log: the caller still gets usable settings,
 * where 0 by 0 means no remembered size. openingSize then takes those settings and uses their size
 * only if it fits the display at hand.
 */
#include "app/window_shape.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "backends/sdl/files.h"
#include "runtime/json_limits.h"
#include "runtime/stage.h"
#include "runtime/value.h"

namespace {
// Room left for the desktop's panels and the window's frame.
constexpr double kComfortable = 0.9;
// Bounds both the sizes accepted from the file and those openingSize computes.
constexpr int kMinW = 480, kMinH = 320;
}  // namespace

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
    // These go on to the parse below, where empty text becomes a null value and so counts as
    // damaged.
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
    // A stored 0 is what gets written when no size is remembered, so it passes without a log line;
    // a width of 479 is logged.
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
  // Taken only as a pair: width 800 with height 100 leaves both at 0.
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
  // Testing the width alone for 0 is enough, as the reader sets both sides or neither.
  if (saved.width > 0 && saved.width <= usableW && saved.height <= usableH) {
    w = saved.width, h = saved.height;
    return;
  }
  // The tighter side decides: room for 3 stage widths but 2 stage heights gives 0.9 * 2 = 1.8.
  double scale = kComfortable * std::min(usableW / rt::Stage::kWidth, usableH / rt::Stage::kHeight);
  w = std::max(kMinW, int(std::floor(rt::Stage::kWidth * scale)));
  h = std::max(kMinH, int(std::floor(rt::Stage::kHeight * scale)));
}
