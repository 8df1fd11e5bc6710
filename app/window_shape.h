// The shape of the window: where the stage sits in it (stretched to fill it,
// as the game is designed, or kept at its own aspect with bars), the size it
// opens at, and the size and fullscreen state kept between runs in a small
// settings file of its own (never in the saved game).
#pragma once

#include <string>
#include <vector>

#include "runtime/geometry.h"
#include "runtime/services.h"
#include "runtime/stage_fit.h"

struct WindowSettings {
  int width = 0, height = 0;  // 0: none remembered
  bool fullscreen = false;
  // The GPU renderer turned out to be drawn on the processor: next time go
  // straight to SDL's software renderer, which is cheaper for this game.
  bool softwareRenderer = false;
};

// A missing or damaged file gives the defaults; a damaged one is kept
// aside (as "<path>.corrupt"), a value out of range is left at its default,
// and `log` (may be null) says which.
WindowSettings readWindowSettings(const std::string& path, rt::Log* log = nullptr);
// Written to a temporary file and renamed, so a crash or a full disk leaves
// the old one and nothing else.
bool writeWindowSettings(const std::string& path, const WindowSettings& s);

// The size to open at: the remembered one if it fits the usable display
// area, else the largest of the stage's aspect that fits comfortably in it.
void openingSize(int usableW, int usableH, const WindowSettings& saved, int& w, int& h);
