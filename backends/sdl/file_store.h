// The saved game on disk: one JSON object mapping keys to values, kept by
// the store shared with the browser (runtime/json_store.h) over a file.
//
// Losing a saved game is the worst thing the game can do to a player, so:
// flush() replaces the file atomically (a temporary file of this writer's
// own, fsync, rename, fsync of the folder); a file that cannot be read back
// is never overwritten or deleted - it is moved aside to "<path>.corrupt"
// (or ".corrupt.1", ... the last few kept) and the store starts empty; and
// anything at the path that is not a regular file (a link, a FIFO, a
// folder) is neither read nor replaced: every save fails instead.
#pragma once

#include <cstddef>
#include <string>

#include "runtime/json_store.h"

class FileStore : public rt::JsonStore {
 public:
  // When flush() writes: before it returns, or behind, on a writer thread
  // (the window's, so a frame never waits on the disk). Behind, the newest
  // save wins, a write that failed is told by the next flush(), and what
  // waits is written before the store goes.
  enum class Writing { Now, Behind };

  // Reads `path` if it exists, with at most `maxBytes`. `log` may be null.
  FileStore(std::string path, rt::Log* log, std::size_t maxBytes = rt::kMaxStoreBytes,
            Writing writing = Writing::Now);

  const std::string& path() const { return path_; }

  // Returns once every save handed over so far is on the disk (or failed).
  void finishWrites();

  // The object stored at `path`, or null when the file is absent or cannot
  // be parsed. Touches nothing on disk; the test driver uses it to check
  // what really got saved.
  static rt::Value readFile(const std::string& path);

  // Test seams for killing the process in the middle of flush(). Both are
  // null in the game. The first runs when half of the temp file's bytes are
  // written, the second once the temp file is complete and synced but not
  // yet renamed over the real file.
  static void (*afterTempHalfWrittenHook)();
  static void (*afterTempWrittenHook)();

 private:
  std::string path_;
};
