// The saved game on disk: one JSON object mapping keys to values.
//
// Losing a saved game is the worst thing the game can do to a player, so:
// flush() replaces the file atomically (temp file, fsync, rename, fsync of
// the directory), and a file that cannot be read back is never overwritten
// or deleted - it is moved aside to "<path>.corrupt" (or ".corrupt.1", ...)
// and the store starts empty.
#pragma once

#include <cstddef>
#include <string>

#include "runtime/services.h"
#include "runtime/value.h"

class FileStore : public rt::KeyValueStore {
 public:
  // Reads `path` if it exists. `log` may be null.
  FileStore(std::string path, rt::Log* log);

  std::size_t size() const override;
  rt::Value read(const std::string& key) const override;
  void write(const std::string& key, const rt::Value& value) override;
  bool flush() override;
  void clear() override;

  const std::string& path() const { return path_; }

  // The object stored at `path`, or null when the file is absent or cannot
  // be parsed. Touches nothing on disk; the test driver uses it to check
  // what really got saved.
  static rt::Value readFile(const std::string& path);
  // The object a file's bytes hold, or null when load() would move the file
  // aside (not JSON, not an object, nested too deeply).
  static rt::Value parse(const std::string& text);

  // Test seams for killing the process in the middle of flush(). Both are
  // null in the game. The first runs when half of the temp file's bytes are
  // written, the second once the temp file is complete and synced but not
  // yet renamed over the real file.
  static void (*afterTempHalfWrittenHook)();
  static void (*afterTempWrittenHook)();

 private:
  void load();
  bool moveAside(const std::string& why);
  void say(const std::string& text) const;

  std::string path_;
  rt::Log* log_;
  rt::Value data_;
  // A damaged file we failed to move aside is still at path_; it must be
  // moved before anything replaces or removes it.
  bool damagedInPlace_ = false;
};
