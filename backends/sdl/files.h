// Every file the game reads or writes goes through here. Each is outside
// input: it may be missing, damaged, a link, a FIFO, a device or far too
// large, and another copy of the game may be writing beside us.
//
// - readBounded() takes regular files only, never blocks on opening, and
//   stops at a size limit.
// - writeAtomically() replaces a file whole or not at all, through a
//   temporary file of this writer's own, and refuses to replace anything
//   but a regular file.
// - keepAside() moves a damaged file to "<path>.corrupt", ".corrupt.1", ...
//   keeping the last few only.
// - DataFolderLock makes one game the only user of a data folder.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "runtime/json_store.h"

namespace files {

// Big enough for any art, layout or font the game ships.
constexpr std::size_t kMaxAssetBytes = 32u << 20;
// The settings and rating files hold a handful of numbers.
constexpr std::size_t kMaxSmallFileBytes = 64u << 10;
using rt::kKeptCopies;

enum class Read { Absent, Ok, TooLarge, NotAFile, Failed };

// Reads `path` whole into `out` when it is a regular file of at most `limit`
// bytes. `err` is the errno of a failure (for Failed).
Read readBounded(const std::string& path, std::size_t limit, std::string& out, int& err);
// The same, with a message naming the file for anything but Ok.
bool readBounded(const std::string& path, std::size_t limit, std::string& out, std::string& error);

// Test seams for killing the process in the middle of a write; null in the
// game. The first runs when half of the temporary file is written, the
// second once it is complete and synced but not yet renamed.
struct WriteHooks {
  void (*halfWritten)() = nullptr;
  void (*written)() = nullptr;
};

struct WriteError {
  int err = 0;       // errno
  std::string what;  // the step and the file, for the log
};

// Writes `bytes` to a new temporary file beside `path` (its name is
// "<path>.tmp.<unique>"), syncs it, renames it over `path` and syncs the
// folder. Creates missing folders when `makeFolders`. Refuses when `path`
// exists and is not a regular file (a link, a FIFO, a device, a folder). On
// failure the old file is as it was and no temporary file is left.
bool writeAtomically(const std::string& path, const std::string& bytes, WriteError& error,
                     const WriteHooks& hooks = {}, bool makeFolders = true);

// Removes temporary files of writeAtomically() that a killed writer left
// next to `path`. Only the holder of the folder's lock may call it while
// others could be writing.
void removeLeftoverTemps(const std::string& path);

// Moves `path` aside to the first free of "<path>.corrupt", ".corrupt.1",
// ... ".corrupt.<kKeptCopies - 1>", or over the oldest of them when all are
// taken. Returns the new name, or "" with `err` set.
std::string keepAside(const std::string& path, int& err);

// In a player's words, why a write failed ("the disk is full"), or "".
std::string plainReason(int err);

std::string parentOf(const std::string& path);
std::string baseName(const std::string& path);

// An advisory lock on "<dir>/tarnwyk.lock", held until destroyed (or the
// process ends, however it ends).
class DataFolderLock {
 public:
  // The lock, or null with `why` set: another process holds it (then
  // `busy`), or the folder cannot be made or the lock file opened.
  static std::unique_ptr<DataFolderLock> take(const std::string& dir, std::string& why, bool& busy);
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

 private:
  explicit DataFolderLock(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace files
