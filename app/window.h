// The game in a window: SDL video, audio, input and the saved-game file.
#pragma once

#include <string>

#include "standins/stand_in.h"

struct WindowOptions {
  std::string assets;
  std::string dataDir;  // empty: the user's data directory
  std::string fonts;
  // What the stand-in ad, video and rating services do.
  standins::Mode services = standins::Mode::Fills;
  bool letterbox = false;  // keep the stage's aspect, with bars
};

// Returns the process exit status; 3 when there is no display to open.
int runWindow(const WindowOptions& options);
