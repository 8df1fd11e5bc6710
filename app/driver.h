// The headless driver: runs the game on the simulated clock and executes a
// script of commands (tap, wait, expect, screenshot, ...), one per line.
// Exit status: 0 every expectation held, 1 the first one that did not,
// 2 a script that cannot be run (unknown command, a path naming nothing).
#pragma once

#include <istream>
#include <string>

#include "standins/stand_in.h"

struct DriverOptions {
  std::string assets;
  std::string dataDir;     // holds tarnwyk.json
  std::string scriptName;  // for messages
  bool echo = false;       // print each command as it runs
  std::string fonts;
  // The autoplay: `set` and `give` are refused, screenshots skipped, and the
  // run passes only on the end screen with an empty bar.
  bool autoplay = false;
  bool watch = false;  // show every frame in a window at normal speed
  bool keys = false;   // taps and drags made with the cursor's keys
  // What the stand-in ad, video and rating services do at first.
  standins::Mode services = standins::Mode::Unsupported;
};

int runScript(std::istream& script, const DriverOptions& options);
