/*
 * Reads, replaces, sets aside and locks files for the saved game. Failures travel as errno values,
 * which errorText() words for the log and plainReason() for the player. writeAtomically() works
 * through a temporary file beside the target, and removeLeftoverTemps() finds such files by name,
 * so the ".tmp" ending must stay the same in both. keepAside() moves a file out of the way under a
 * free name, or over the oldest copy when none is free.
 */
#include "backends/sdl/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace files {

namespace {

std::string errorText(int err) { return std::strerror(err); }

bool writeAll(int fd, const char* p, std::size_t n, int& err) {
  // write() may take less than asked: if 4096 of 10000 bytes go, the loop carries on with the
  // other 5904. An interrupted call is simply repeated.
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
  // For "a/b/c" this makes "a", "a/b" and "a/b/c". Starting at 1 skips the leading slash of an
  // absolute path, which would give an empty prefix.
  for (std::size_t i = 1; i <= dir.size(); ++i) {
    if (i < dir.size() && dir[i] != '/') continue;
    std::string prefix = dir.substr(0, i);
    // EEXIST is no failure, since parents usually exist; but it is also the answer when a plain
    // file has the name, so the result is checked again below.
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
  // Kept before close(), which may change errno.
  if (!ok) err = errno;
  ::close(fd);
  return ok;
}

// Renames without ever replacing what is at `to`.
bool renameNoReplace(const std::string& from, const std::string& to, int& err) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // These two mean that the kernel or file system lacks the flag. Any other error is final, and
  // EEXIST must reach keepAside() unchanged, as it tells it to try the next name.
  if (errno != EINVAL && errno != ENOSYS) {
    err = errno;
    return false;
  }
#endif
  // The file system cannot refuse to replace; check first instead.
  struct stat st;
  // lstat, so that even a link pointing nowhere counts as taken.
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

// "save.json" gives ".", "/save.json" gives "/", and "a/b/save.json" gives "a/b"; the result is
// never empty, so it can be opened as a folder.
std::string parentOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string baseName(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Leaves `out` empty on every result but Ok. A file of exactly `limit` bytes is still read.
Read readBounded(const std::string& path, std::size_t limit, std::string& out, int& err) {
  out.clear();
  err = 0;
  // O_NONBLOCK: opening a FIFO must not wait for a writer. It changes
  // nothing for a regular file, the only kind read.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    err = errno;
    // A missing parent folder is a missing file too.
    return err == ENOENT || err == ENOTDIR ? Read::Absent : Read::Failed;
  }
  struct stat st;
  // Asks about the open descriptor, not the path, so the file checked is the file read even if the
  // path changes meanwhile.
  if (::fstat(fd, &st) != 0) {
    err = errno;
    ::close(fd);
    return Read::Failed;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return Read::NotAFile;
  }
  if (static_cast<unsigned long long>(st.st_size) > limit) {
    ::close(fd);
    return Read::TooLarge;
  }
  // Reserved only after the size check, so an oversized file cannot claim the memory.
  out.reserve(static_cast<std::size_t>(st.st_size));
  char buf[16384];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      out.append(buf, static_cast<std::size_t>(n));
      // It grew while we read.
      if (out.size() > limit) {
        ::close(fd);
        out.clear();
        return Read::TooLarge;
      }
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      err = errno;
      ::close(fd);
      out.clear();
      return Read::Failed;
    }
  }
  ::close(fd);
  return Read::Ok;
}

bool readBounded(const std::string& path, std::size_t limit, std::string& out, std::string& error) {
  int err = 0;
  switch (readBounded(path, limit, out, err)) {
    case Read::Ok:
      return true;
    case Read::Absent:
      error = "cannot read " + path + ": it does not exist";
      break;
    case Read::TooLarge:
      error = "cannot read " + path + ": larger than " + std::to_string(limit) + " bytes";
      break;
    case Read::NotAFile:
      error = "cannot read " + path + ": not a regular file";
      break;
    case Read::Failed:
      error = "cannot read " + path + ": " + errorText(err);
      break;
  }
  return false;
}

// The old file stays whole until the rename puts the new one in its place. False usually means the
// old file still stands, but if only the last step, syncing the folder, fails, the new one is
// already there.
bool writeAtomically(const std::string& path, const std::string& bytes, WriteError& error,
                     const WriteHooks& hooks, bool makeFolders) {
  const std::string dir = parentOf(path);
  // An `err` of 0 marks a refusal by a rule here, not by the system, so no system text is added.
  auto fail = [&](int err, const std::string& what) {
    error.err = err;
    error.what = what + (err ? ": " + errorText(err) : "");
    return false;
  };
  int err = 0;
  struct stat st;
  if (makeFolders && !makeDirs(dir, err)) return fail(err, "cannot create " + dir);
  if (!makeFolders && (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)))
    return fail(0, "there is no folder " + dir);
  if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    return fail(0, path + " is not a regular file, so it is not replaced");

  // Made in the target's folder because rename() cannot cross file systems. mkostemp() fills in
  // the X's in place, hence the writable copy with its closing zero.
  std::string tmp = path + ".tmp.XXXXXX";
  std::vector<char> name(tmp.begin(), tmp.end());
  name.push_back('\0');
  int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return fail(errno, "cannot create a temporary file beside " + path);
  tmp = name.data();
  ::fchmod(fd, 0644);

  // Takes the error as an argument, read before close() and unlink() can change errno. An `fd` of
  // -1 says the file is closed already.
  auto failWriting = [&](const std::string& step, int e) {
    if (fd >= 0) ::close(fd);
    ::unlink(tmp.c_str());
    return fail(e, step + " " + tmp + " failed");
  };
  // Written in two parts so that a hook can run between them: 7 bytes go as 3 and 4.
  const std::size_t half = bytes.size() / 2;
  if (!writeAll(fd, bytes.data(), half, err)) return failWriting("writing", err);
  if (hooks.halfWritten) hooks.halfWritten();
  if (!writeAll(fd, bytes.data() + half, bytes.size() - half, err))
    return failWriting("writing", err);
  // The bytes must be on the disk before the rename, or a power cut could leave the real name on
  // an incomplete file.
  if (::fsync(fd) != 0) return failWriting("syncing", errno);
  // close() can report a deferred write error, so it counts too.
  int closed = ::close(fd);
  fd = -1;
  if (closed != 0) return failWriting("closing", errno);
  if (hooks.written) hooks.written();

  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    err = errno;
    ::unlink(tmp.c_str());
    return fail(err, "cannot rename " + tmp + " over " + path);
  }
  if (!syncDir(dir, err)) return fail(err, "written but not made durable: syncing " + dir);
  return true;
}

void removeLeftoverTemps(const std::string& path) {
  const std::string dir = parentOf(path), prefix = baseName(path) + ".tmp";
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  // Names are gathered first and removed after the listing is closed, so the folder does not
  // change while it is read.
  std::vector<std::string> stale;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    // For "save.json" this takes "save.json.tmp" and "save.json.tmp.Ab12Cd", but not
    // "save.json.tmpl".
    if (n == prefix || n.rfind(prefix + ".", 0) == 0) stale.push_back(dir + "/" + n);
  }
  ::closedir(d);
  // A folder in the way is removed only when empty: its contents are not ours.
  for (auto& p : stale)
    if (::unlink(p.c_str()) != 0 && (errno == EISDIR || errno == EPERM)) ::rmdir(p.c_str());
}

std::string keepAside(const std::string& path, int& err) {
  const std::string base = path + ".corrupt";
  std::string oldest;
  struct timespec oldestTime {};
  // Tries "<path>.corrupt", then ".corrupt.1" and so on; only a taken name leads to the next one.
  // Returns the name used, or an empty string with `err` set.
  for (int n = 0; n < kKeptCopies; ++n) {
    std::string to = n == 0 ? base : base + "." + std::to_string(n);
    if (renameNoReplace(path, to, err)) {
      // The move has already happened, so a failed sync does not change the answer.
      int dirErr = 0;
      syncDir(parentOf(path), dirErr);
      return to;
    }
    if (err != EEXIST) return "";
    struct stat st;
    // Only a regular file may be given up, so a link or folder in a place is left alone. Age is
    // the modification time, which a rename keeps: it tells when a copy was last written, not when
    // it was set aside.
    if (::lstat(to.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        (oldest.empty() || st.st_mtim.tv_sec < oldestTime.tv_sec ||
         (st.st_mtim.tv_sec == oldestTime.tv_sec && st.st_mtim.tv_nsec < oldestTime.tv_nsec)))
      oldest = to, oldestTime = st.st_mtim;
  }
  // Every place is taken: the oldest copy gives way to the newest damage.
  if (oldest.empty()) {
    err = EEXIST;
    return "";
  }
  if (::rename(path.c_str(), oldest.c_str()) != 0) {
    err = errno;
    return "";
  }
  int dirErr = 0;
  syncDir(parentOf(path), dirErr);
  return oldest;
}

std::string plainReason(int err) {
  switch (err) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return "the disk is full";
    case EROFS:
    case EACCES:
    case EPERM:
      return "its folder cannot be written to";
    default:
      return "";
  }
}

// The lock lasts as long as the returned object. `busy` is true only when another holder has the
// lock, which sets that case apart from a folder that cannot be used.
std::unique_ptr<DataFolderLock> DataFolderLock::take(const std::string& dir, std::string& why,
                                                     bool& busy) {
  busy = false;
  int err = 0;
  if (!makeDirs(dir, err)) {
    why = "cannot create the data folder " + dir + ": " + errorText(err);
    return nullptr;
  }
  const std::string path = dir + "/tarnwyk.lock";
  // A link is refused, and a FIFO does not hold up the open. O_CLOEXEC keeps the descriptor from a
  // program started later, which would otherwise go on holding the lock after the game ends.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    why = "cannot open " + path + ": " + errorText(errno);
    return nullptr;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    why = path + " is not a regular file";
    return nullptr;
  }
  // Does not wait for another holder. The system drops the lock when its holder ends, even by a
  // crash, so a lock file left behind blocks nobody.
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    int e = errno;
    ::close(fd);
    busy = e == EWOULDBLOCK;
    why = busy ? "the game is already running on the data folder " + dir
               : "cannot lock " + path + ": " + errorText(e);
    return nullptr;
  }
  return std::unique_ptr<DataFolderLock>(new DataFolderLock(fd));
}

// Closing releases the lock; the file itself stays and is opened again next time.
DataFolderLock::~DataFolderLock() { ::close(fd_); }

}  // namespace files
