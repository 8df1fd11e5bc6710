// tarnwyk: the window game, or the headless driver with --headless.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "app/driver.h"
#include "game/game.h"
#include "app/window.h"
#include "backends/sdl/resources.h"
#include "driver/script_runner.h"

namespace {
void usage(FILE* to = stderr) {
  std::fprintf(
      to,
      "usage: tarnwyk [--data-dir DIR] [--letterbox] [--services fills|fails|unsupported]\n"
      "       tarnwyk --headless --script FILE|- [--data-dir DIR] [--echo]\n"
      "               [--services fills|fails|unsupported] [--keys]\n"
      "       tarnwyk [--headless] --autoplay [--keys]\n"
      "  --keys: every tap and drag of the script is made with the keyboard cursor\n");
}
// --help: the options, then the script language from the runner's table.
void help() {
  usage(stdout);
  std::printf(
      "\nA script runs one command a line; '#' starts a comment. Exit status: 0 every\n"
      "expectation held, 1 the first that did not, 2 a script that cannot be run.\n\n");
  for (const driver::CommandHelp& c : driver::commandHelp()) {
    std::printf("  %s\n", c.usage.c_str());
    // The help line wrapped to the terminal's usual width.
    std::string line;
    for (size_t at = 0; at < c.help.size();) {
      size_t end = std::min(c.help.find(' ', at), c.help.size());
      std::string word = c.help.substr(at, end - at);
      if (!line.empty() && line.size() + 1 + word.size() > 72) {
        std::printf("      %s\n", line.c_str());
        line.clear();
      }
      line += (line.empty() ? "" : " ") + word;
      at = end + 1;
    }
    std::printf("      %s\n", line.c_str());
  }
  std::printf(
      "\nMore in docs/driver.md (the script language) and docs/architecture.md (the code).\n");
}
// A headless run without --data-dir gets a fresh folder of its own.
bool freshDataDir(std::string& dir) {
  char tmpl[] = "/tmp/tarnwyk-XXXXXX";
  if (!mkdtemp(tmpl)) {
    std::perror("tarnwyk: mkdtemp");
    return false;
  }
  dir = tmpl;
  return true;
}
// A window makes and frees a few screen-sized pictures on each new screen.
// glibc would put blocks that big on its heap once one has been freed (its
// mmap threshold rises to the largest block freed), where the holes they
// leave stay resident; below a fixed threshold they are mapped on their own
// and go back to the system when freed.
void keepPicturesOffTheHeap() {
#ifdef __GLIBC__
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}
}  // namespace

int main(int argc, char** argv) {
  bool headless = false, echo = false, autoplay = false, letterbox = false, keys = false;
  std::string script, dataDir;
  std::optional<standins::Mode> services;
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
    else if (a == "--services" && i + 1 < argc) {
      services = standins::modeNamed(argv[++i]);
      if (!services) {
        std::fprintf(stderr, "tarnwyk: --services takes fills, fails or unsupported\n");
        return 2;
      }
    } else if (a == "--autoplay") {
      autoplay = true;
    } else if (a == "--keys") {
      keys = true;
    } else if (a == "--help" || a == "-h") {
      help();
      return 0;
    } else {
      std::fprintf(stderr, "tarnwyk: unknown option %s\n", a.c_str());
      usage();
      return 2;
    }
  }
  ResourcePaths paths = findResources();
  const std::string& assets = paths.assets;
  IMG_Init(IMG_INIT_PNG);
  TTF_Init();
  int status;
  if (autoplay) {
    // The whole game from the menu to the end screen, by taps and drags
    // only: at full speed headless, at the speed of play in a window.
    // A folder made for this run only holds a demo's save: it goes after.
    bool ownFolder = dataDir.empty();
    if (ownFolder && !freshDataDir(dataDir)) return 2;
    std::string file = assets + "/walkthrough.scn";
    std::ifstream in(file);
    if (!in) {
      std::fprintf(stderr, "tarnwyk: cannot read %s\n", file.c_str());
      return 2;
    }
    DriverOptions opt{assets, dataDir, "walkthrough.scn", echo, paths.fonts};
    opt.services = services.value_or(standins::Mode::Unsupported);
    opt.autoplay = true;
    opt.watch = !headless;
    opt.keys = keys;
    status = runScript(in, opt);
    std::error_code ignored;
    if (ownFolder) std::filesystem::remove_all(dataDir, ignored);
  } else if (!headless) {
    keepPicturesOffTheHeap();
    status = runWindow(
        {assets, dataDir, paths.fonts, services.value_or(standins::Mode::Fills), letterbox});
  } else {
    if (script.empty()) {
      usage();
      return 2;
    }
    if (dataDir.empty() && !freshDataDir(dataDir)) return 2;
    DriverOptions opt{assets, dataDir, script == "-" ? "stdin" : script, echo, paths.fonts};
    opt.services = services.value_or(standins::Mode::Unsupported);
    opt.keys = keys;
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
