// The driver's script runner: runs the game on the simulated clock and
// executes a script of commands (tap, wait, expect, screenshot, ...), one per
// line. It is plain C++ without SDL, files or exceptions, so the headless
// driver and the browser page run the very same commands; each gives it a
// Platform for what only it has (the store, the art, screenshots, output).
// Exit status: 0 every expectation held, 1 the first one that did not,
// 2 a script that cannot be run (unknown command, a path naming nothing).
#pragma once

#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/geometry.h"
#include "runtime/layout.h"
#include "runtime/pictures.h"
#include "runtime/registry.h"
#include "runtime/render.h"
#include "runtime/services.h"
#include "standins/stand_in.h"

class Game;
namespace rt {
class Stage;
}
namespace standins {
class Device;
}

namespace driver {

// What the runner needs from the place it runs in.
class Platform {
 public:
  virtual ~Platform() = default;
  // The saved game's store for a new game process, and the rating prompt's
  // file for the device (made once, kept across `restart`).
  virtual std::unique_ptr<rt::KeyValueStore> openStore(rt::Log* log) = 0;
  virtual std::unique_ptr<rt::KeyValueStore> openRatingFile(rt::Log* log) = 0;
  // What the saved game holds where it is kept, read past the game's store
  // (null when there is none or it cannot be read).
  virtual rt::Value storedGame() const = 0;
  virtual rt::ArtSource* art() = 0;
  virtual rt::Pictures* pictures() = 0;
  // Draws the frame with the device's overlays above it and keeps it as
  // FILE; returns "" or what went wrong.
  virtual std::string screenshot(const std::string& file, rt::Stage& stage,
                                 const standins::Device& device) = 0;
  // Runs after every display frame; a non-empty answer ends the run with
  // exit 1 (the watching window was closed).
  virtual std::string afterFrame(rt::Stage&) { return {}; }
  // Runs one line's work. The native driver catches a fault of the game or
  // the driver here, sets `fault` and answers 2, so a bad line never crashes.
  virtual int guard(const std::function<int()>& work, std::string& fault) {
    (void)fault;
    return work();
  }
  // The text of the script file at `path` (as `include` resolved it: the
  // including script's folder joined with the name), or nothing, with
  // `why` said, when it cannot be read.
  virtual std::optional<std::string> readScript(const std::string& path, std::string& why) {
    (void)path;
    why = "include is not available here";
    return std::nullopt;
  }
  // The driver's two outputs, a line at a time without the newline: what
  // `dump` prints (standard output) and messages (standard error).
  virtual void out(const std::string& line) = 0;
  virtual void err(const std::string& line) = 0;
};

struct RunnerOptions {
  std::string scriptName;  // for messages
  bool echo = false;       // print each command as it runs
  // The autoplay: `set` and `give` are refused, screenshots skipped, and the
  // run passes only on the end screen with an empty bar.
  bool autoplay = false;
  // What the stand-in ad, video and rating services do at first.
  standins::Mode services = standins::Mode::Unsupported;
  // Keys only: every tap, press and release of the script is made with the
  // cursor of keyboard play (arrows to the thing, Enter), and a drag's moves
  // with the arrows; a thing the arrows cannot reach fails the run.
  bool keys = false;
  // The simulated time one script may let pass in all (four hours: a long
  // script plays the game through in well under one); a line asking for
  // more is a script error.
  double maxSimulatedMs = 4 * 3600 * 1000.0;
};

struct Host;

class ScriptRunner {
 public:
  // `layouts` and `registry` hold the loaded content and must outlive it.
  ScriptRunner(const rt::Layouts& layouts, const rt::Registry& registry, Platform& platform,
               RunnerOptions options);
  ~ScriptRunner();
  ScriptRunner(const ScriptRunner&) = delete;
  ScriptRunner& operator=(const ScriptRunner&) = delete;

  // Runs the next line of the script: -1 to go on, or the exit status the
  // run ends with (its message has gone to err()). A caller that goes on
  // after a refused line (the monkey) may: each line starts afresh.
  int line(const std::string& text);
  // After the last line: 0, or the autoplay's verdict.
  int finish();
  // Every line of `script`, then finish().
  int run(std::istream& script);

  // The line being run, of the file being run (an included file's own).
  int lineNo() const;
  // The game process running now, started if none is (as after `restart`).
  Game& game();
  // The message of the line that ended the run ("" when none did).
  const std::string& message() const;
  // What `dump` prints now, as one line of JSON.
  std::string dump();

 private:
  std::unique_ptr<Host> host_;
};

// The script language's commands as `tarnwyk --help` and docs/driver.md
// list them, in the order of the runner's table.
struct CommandHelp {
  std::string usage;  // "tap PATH"
  std::string help;   // what it does, one line
};
std::vector<CommandHelp> commandHelp();

// The files that the `include` lines of `text` name, each as the runner
// resolves it (the folder of `file` joined with the name); a line that
// names a file the runner would refuse is left out. The page fetches these
// before it runs a script, since it cannot read a file while a line runs.
std::vector<std::string> includesOf(const std::string& file, const std::string& text);

// What `dump` prints for a game running elsewhere (the page's own game):
// the same fields, from the pages the game has opened so far.
std::string dumpGame(Game& game, const standins::Device& device,
                     const std::vector<std::string>& pagesOpened);

// Where a finger would tap the clip at PATH (as `tap PATH` does), or
// nothing when there is no such clip or it draws nothing.
std::optional<rt::Point> tapPointOf(Game& game, const std::string& path);

}  // namespace driver
