#include "backends/sdl/file_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "runtime/json_limits.h"

void (*FileStore::afterTempHalfWrittenHook)() = nullptr;
void (*FileStore::afterTempWrittenHook)() = nullptr;

namespace {

std::string errorText(int err) { return std::strerror(err); }

// One encoding for both size() and the file, so size() is what flush() writes.
// Strings that are not valid UTF-8 are replaced rather than thrown on: a bad
// string must not make the whole save unwritable.
std::string encode(const rt::Value& v) { return rt::dumpSafe(v); }

std::string parentOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

enum class ReadResult { Absent, NotAFile, Failed, Ok };

// O_NONBLOCK so a FIFO at the path cannot hang the game; it has no effect on
// regular files.
ReadResult readWhole(const std::string& path, std::string& out, int& err) {
  out.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    err = errno;
    // A missing parent folder is a missing save too.
    return err == ENOENT || err == ENOTDIR ? ReadResult::Absent : ReadResult::Failed;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    err = errno;
    ::close(fd);
    return ReadResult::Failed;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return ReadResult::NotAFile;
  }
  char buf[16384];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      out.append(buf, static_cast<std::size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      err = errno;
      ::close(fd);
      return ReadResult::Failed;
    }
  }
  ::close(fd);
  return ReadResult::Ok;
}

// Null unless the text is a JSON object no deeper than any save we write
// could be; a deeper one is damage, and walking it could exhaust the stack.
rt::Value parseObject(const std::string& text, bool* tooDeep = nullptr) {
  rt::Value v = rt::parseJson(text, rt::kMaxJsonDepth, tooDeep);
  if (v.is_discarded() || !v.is_object()) return rt::Value();
  return v;
}

bool writeAll(int fd, const char* p, std::size_t n, int& err) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

bool makeDirs(const std::string& dir, int& err) {
  struct stat st;
  if (::stat(dir.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    err = ENOTDIR;
    return false;
  }
  for (std::size_t i = 1; i <= dir.size(); ++i) {
    if (i < dir.size() && dir[i] != '/') continue;
    std::string prefix = dir.substr(0, i);
    if (::mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) {
      err = errno;
      return false;
    }
  }
  if (::stat(dir.c_str(), &st) != 0) {
    err = errno;
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    err = ENOTDIR;
    return false;
  }
  return true;
}

// Without this the rename itself may not survive a power cut.
bool syncDir(const std::string& dir, int& err) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    err = errno;
    return false;
  }
  bool ok = ::fsync(fd) == 0;
  if (!ok) err = errno;
  ::close(fd);
  return ok;
}

// Renames without ever replacing what is at `to`.
bool renameNoReplace(const std::string& from, const std::string& to, int& err) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) {
    err = errno;
    return false;
  }
#endif
  // The file system cannot refuse to replace; check first instead.
  struct stat st;
  if (::lstat(to.c_str(), &st) == 0) {
    err = EEXIST;
    return false;
  }
  if (::rename(from.c_str(), to.c_str()) != 0) {
    err = errno;
    return false;
  }
  return true;
}

}  // namespace

FileStore::FileStore(std::string path, rt::Log* log)
    : path_(std::move(path)), log_(log), data_(rt::Value::object()) {
  load();
}

std::size_t FileStore::size() const { return data_.empty() ? 0 : rt::dumpSafeSize(data_); }

rt::Value FileStore::read(const std::string& key) const {
  auto it = data_.find(key);
  return it == data_.end() ? rt::Value() : *it;
}

void FileStore::write(const std::string& key, const rt::Value& value) { data_[key] = value; }

bool FileStore::flush() {
  // moveAside() has already said why on failure.
  if (damagedInPlace_ && !moveAside("could not be read earlier")) return false;

  const std::string dir = parentOf(path_);
  const std::string tmp = path_ + ".tmp";
  int err = 0;
  if (!makeDirs(dir, err)) {
    say("save not written: cannot create " + dir + ": " + errorText(err));
    return false;
  }

  const std::string text = encode(data_);
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    say("save not written: cannot open " + tmp + ": " + errorText(errno));
    return false;
  }

  auto fail = [&](const std::string& step, int e) {
    if (fd >= 0) ::close(fd);
    ::unlink(tmp.c_str());
    say("save not written: " + step + " " + tmp + " failed: " + errorText(e));
    return false;
  };

  const std::size_t half = text.size() / 2;
  if (!writeAll(fd, text.data(), half, err)) return fail("writing", err);
  if (afterTempHalfWrittenHook) afterTempHalfWrittenHook();
  if (!writeAll(fd, text.data() + half, text.size() - half, err)) return fail("writing", err);
  if (::fsync(fd) != 0) return fail("syncing", errno);
  // close() can report a deferred write error, so it counts too.
  int closed = ::close(fd);
  fd = -1;
  if (closed != 0) return fail("closing", errno);
  if (afterTempWrittenHook) afterTempWrittenHook();

  if (::rename(tmp.c_str(), path_.c_str()) != 0) {
    err = errno;
    ::unlink(tmp.c_str());
    say("save not written: cannot rename " + tmp + " over " + path_ + ": " + errorText(err));
    return false;
  }
  if (!syncDir(dir, err)) {
    say("save written but not made durable: syncing " + dir + " failed: " + errorText(err));
    return false;
  }
  return true;
}

void FileStore::clear() {
  data_ = rt::Value::object();
  if (damagedInPlace_ && !moveAside("could not be read earlier")) return;
  if (::unlink(path_.c_str()) != 0 && errno != ENOENT)
    say("cannot remove " + path_ + ": " + errorText(errno));
  ::unlink((path_ + ".tmp").c_str());
}

rt::Value FileStore::readFile(const std::string& path) {
  std::string text;
  int err = 0;
  if (readWhole(path, text, err) != ReadResult::Ok) return rt::Value();
  return parseObject(text);
}

rt::Value FileStore::parse(const std::string& text) { return parseObject(text); }

void FileStore::load() {
  // A temp file is only ever complete-and-renamed or abandoned by a crash;
  // what is left over was never the save.
  const std::string tmp = path_ + ".tmp";
  if (::unlink(tmp.c_str()) != 0 && errno != ENOENT)
    say("cannot remove leftover " + tmp + ": " + errorText(errno));

  std::string text;
  int err = 0;
  switch (readWhole(path_, text, err)) {
    case ReadResult::Absent:
      return;
    case ReadResult::NotAFile:
      // Not ours to move; flush() will fail rather than replace it.
      say("save path " + path_ + " is not a regular file; starting with no save");
      return;
    case ReadResult::Failed:
      moveAside("cannot be read: " + errorText(err));
      return;
    case ReadResult::Ok:
      break;
  }
  bool tooDeep = false;
  rt::Value v = parseObject(text, &tooDeep);
  if (v.is_null()) {
    moveAside(text.empty() ? "is empty"
              : tooDeep    ? "nests deeper than " + std::to_string(rt::kMaxJsonDepth) + " levels"
                           : "is not a JSON object");
    return;
  }
  data_ = std::move(v);
}

bool FileStore::moveAside(const std::string& why) {
  const std::string base = path_ + ".corrupt";
  int err = 0;
  for (int n = 0; n < 10000; ++n) {
    std::string to = n == 0 ? base : base + "." + std::to_string(n);
    if (renameNoReplace(path_, to, err)) {
      damagedInPlace_ = false;
      int dirErr = 0;
      syncDir(parentOf(path_), dirErr);
      say("save file " + path_ + " " + why + "; moved it to " + to + " and started empty");
      return true;
    }
    if (err != EEXIST) break;
  }
  damagedInPlace_ = true;
  say("save file " + path_ + " " + why + "; could not move it aside (" + errorText(err) +
      "), so it stays where it is and nothing will replace it");
  return false;
}

void FileStore::say(const std::string& text) const {
  if (log_) log_->line(text);
}
