// tarnwyk: the window game, or the headless driver with --headless.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "app/driver.h"
#include "app/game.h"
#include "app/window.h"

namespace {
void usage() {
  std::fprintf(stderr,
               "usage: tarnwyk [--data-dir DIR] [--letterbox]\n"
               "       tarnwyk --headless --script FILE|- [--data-dir DIR] [--echo]\n");
}
}  // namespace

int main(int argc, char** argv) {
  bool headless = false, echo = false, letterbox = false;
  std::string script, dataDir;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--headless")
      headless = true;
    else if (a == "--echo")
      echo = true;
    else if (a == "--letterbox")
      letterbox = true;
    else if (a == "--script" && i + 1 < argc)
      script = argv[++i];
    else if (a == "--data-dir" && i + 1 < argc)
      dataDir = argv[++i];
    else if (a == "--autoplay") {
      std::fprintf(stderr, "tarnwyk: --autoplay is not available yet\n");
      return 2;
    } else if (a == "--help" || a == "-h") {
      usage();
      return 0;
    } else {
      std::fprintf(stderr, "tarnwyk: unknown option %s\n", a.c_str());
      usage();
      return 2;
    }
  }
  std::string assets = findAssets(argv[0]);
  IMG_Init(IMG_INIT_PNG);
  TTF_Init();
  int status;
  if (!headless) {
    status = runWindow({assets, dataDir, letterbox});
  } else {
    if (script.empty()) {
      usage();
      return 2;
    }
    if (dataDir.empty()) {
      char tmpl[] = "/tmp/tarnwyk-XXXXXX";
      if (!mkdtemp(tmpl)) {
        std::perror("tarnwyk: mkdtemp");
        return 2;
      }
      dataDir = tmpl;
    }
    DriverOptions opt{assets, dataDir, script == "-" ? "stdin" : script, echo};
    if (script == "-") {
      status = runScript(std::cin, opt);
    } else {
      std::ifstream in(script);
      if (!in) {
        std::fprintf(stderr, "tarnwyk: cannot read the script %s\n", script.c_str());
        return 2;
      }
      status = runScript(in, opt);
    }
  }
  TTF_Quit();
  IMG_Quit();
  return status;
}
