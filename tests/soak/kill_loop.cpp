// The kill loop: a child process saves in a loop, alternating two different
// game states, and is killed with SIGKILL at a random moment. After every
// kill the store must load to exactly one of the two states (never a damaged
// or empty one) and the next start must leave no temporary file behind.
// With --writers 2, two children start on the one folder as two copies of
// the game would: each takes the folder's lock first (the one that waits
// tries again until the holder is killed), and both are killed in turn.
//
//   kill_loop [--trials N] [--seed S] [--writers 1|2]
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "game/game.h"
#include "backends/sdl/file_store.h"
#include "backends/sdl/files.h"
#include "runtime/fakes.h"
#include "shell/ads.h"
#include "state/my_var.h"

namespace {

// Two states that differ in fields, flags and the held items.
void applyState(Ads& root, int which) {
  root.once = true;  // the one-time set-up of a game has run
  if (which == 0) {
    root.inventory().array = {5};
    root.score = root.timerunss = 10;
    MyVar::set("lastFrame", 4);
    MyVar::set("rope_taken", false);
    MyVar::set("IconCount", 0);
  } else {
    root.inventory().array = {21, 10, 3, 38};
    root.score = root.timerunss = 7000;
    MyVar::set("lastFrame", 8);
    MyVar::set("rope_taken", true);
    MyVar::set("IconCount", 2);
  }
}

struct Content {
  rt::Layouts layouts;
  rt::Registry registry;
  rt::BoxArt art;
};

// The object a save of each state writes, from a game on a memory store.
rt::Value expectedSave(Content& c, int which) {
  rt::FakeServices fakes;
  Game game(c.layouts, c.registry, &c.art, fakes.services());
  applyState(game.root(), which);
  game.root().saveFun();
  return fakes.store.disk;
}

[[noreturn]] void saveForever(Content& c, const std::string& path, int ready, bool lock) {
  // As a second copy of the game that is started again until it may run.
  std::unique_ptr<files::DataFolderLock> held;
  while (lock && !held) {
    std::string why;
    bool busy = false;
    held = files::DataFolderLock::take(files::parentOf(path), why, busy);
    if (!held && !busy) _exit(5);
    if (!held) ::usleep(100);
  }
  rt::FakeServices fakes;
  FileStore store(path, &fakes.log);
  rt::Services s = fakes.services();
  s.store = &store;
  Game game(c.layouts, c.registry, &c.art, s);
  for (long n = 0; n < 10000000; ++n) {
    applyState(game.root(), n % 2);
    game.root().saveFun();
    if (n == 0 && ::write(ready, "r", 1) != 1) _exit(4);
  }
  _exit(3);  // never killed: the parent is gone
}

bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// The temporary files of writers beside `path`.
std::vector<std::string> tempsBeside(const std::string& path) {
  std::vector<std::string> found;
  const std::string dir = files::parentOf(path), prefix = files::baseName(path) + ".tmp";
  for (auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().filename().string().rfind(prefix, 0) == 0) found.push_back(e.path().string());
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  long trials = 300;
  unsigned seed = 1;
  int writers = 1;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--trials") trials = std::atol(argv[i + 1]);
    if (a == "--seed") seed = static_cast<unsigned>(std::atol(argv[i + 1]));
    if (a == "--writers") writers = std::atoi(argv[i + 1]) == 2 ? 2 : 1;
  }
  Content c;
  if (std::string error = loadContentFrom(TARNWYK_SOURCE_ASSETS, c.layouts, c.registry);
      !error.empty()) {
    std::fprintf(stderr, "kill_loop: %s\n", error.c_str());
    return 2;
  }
  const rt::Value states[2] = {expectedSave(c, 0), expectedSave(c, 1)};
  if (states[0] == states[1] || states[0].empty()) {
    std::fprintf(stderr, "kill_loop: the two states must differ\n");
    return 2;
  }

  char tmpl[] = "/tmp/tarnwyk-kill-XXXXXX";
  if (!mkdtemp(tmpl)) return std::perror("mkdtemp"), 2;
  const std::string dir = tmpl, path = dir + "/tarnwyk.json";
  std::mt19937 rng(seed);
  // Up to a few saves' time, so kills land before, inside and between flushes.
  std::uniform_int_distribution<int> delayUs(0, 4000);
  long seen[2] = {0, 0}, failures = 0, insideFlush = 0;

  long tookOver = 0;
  auto tempLeft = [&] { return !tempsBeside(path).empty(); };
  for (long t = 0; t < trials && failures == 0; ++t) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return std::perror("pipe"), 2;
    std::fflush(nullptr);
    pid_t children[2] = {-1, -1};
    for (int w = 0; w < writers; ++w) {
      children[w] = ::fork();
      if (children[w] < 0) return std::perror("fork"), 2;
      if (children[w] == 0) {
        ::close(pipeFds[0]);
        saveForever(c, path, pipeFds[1], writers == 2);
      }
    }
    ::close(pipeFds[1]);
    char byte;
    bool ready = ::read(pipeFds[0], &byte, 1) == 1;
    // Each is killed in turn, at a random moment: a second copy waiting
    // for the lock takes over the folder when the first dies.
    bool killed = true;
    for (int w = 0; w < writers; ++w) {
      if (ready) ::usleep(static_cast<useconds_t>(delayUs(rng)));
      ::kill(children[w], SIGKILL);
      int status = 0;
      while (::waitpid(children[w], &status, 0) < 0 && errno == EINTR) {
      }
      killed = killed && WIFSIGNALED(status);
    }
    // Both saved, one after the other.
    if (writers == 2 && ::read(pipeFds[0], &byte, 1) == 1) ++tookOver;
    ::close(pipeFds[0]);
    if (!ready || !killed) {
      std::fprintf(stderr, "kill_loop: trial %ld: the child did not save and get killed\n", t);
      return 2;
    }

    // A temp file left behind means the kill landed inside a flush.
    if (tempLeft()) ++insideFlush;
    // The next start.
    rt::FakeLog log;
    FileStore store(path, &log);
    rt::Value disk = FileStore::readFile(path);
    int which = disk == states[0] ? 0 : disk == states[1] ? 1 : -1;
    auto fail = [&](const std::string& why) {
      std::fprintf(stderr, "kill_loop: trial %ld (seed %u): %s\n", t, seed, why.c_str());
      ++failures;
    };
    if (which < 0) fail("the store is neither state: " + rt::Value(disk).dump().substr(0, 200));
    if (tempLeft()) fail("a temporary file was left after the start");
    if (exists(path + ".corrupt")) fail("the save was moved aside as damaged");
    for (auto& line : log.lines) fail("the start logged: " + line);
    if (which >= 0) ++seen[which];
  }
  std::string cmd = "rm -rf '" + dir + "'";
  if (std::system(cmd.c_str()) != 0) std::perror("cleanup");
  std::printf(
      "kill_loop: %ld trials of %d writer(s) (%ld ended inside a flush), store loaded to state A "
      "%ld times and B %ld times, %ld faults\n",
      seen[0] + seen[1] + failures, writers, insideFlush, seen[0], seen[1], failures);
  if (writers == 2)
    std::printf("kill_loop: the second copy took over the folder and saved in %ld trials\n",
                tookOver);
  return failures == 0 ? 0 : 1;
}
