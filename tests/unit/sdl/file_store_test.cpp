/*
 * Runs the store that keeps a save as a JSON file through real files in a fresh folder under /tmp,
 * from plain round trips to damaged files and failed flushes. Most tests share one shape: put
 * something at the save path, construct a FileStore on it, then compare the bytes on disk, the log
 * lines and the notice with what is expected. A second store on the same path stands for the next
 * session, since construction is when the file is loaded, leftovers are swept and damage is moved
 * aside. Tests that must die midway, lose permissions or hit a size limit do so in a forked child
 * and report through its exit code.
 */
#include "backends/sdl/file_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/fakes.h"
#include "runtime/json_store.h"

namespace fs = std::filesystem;

namespace {

// An ASSERT needs a void function and leaves only this helper when it fails, so the calling test
// carries on after the failure is recorded.
void writeText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  ASSERT_TRUE(out.good()) << path;
}

// A file that is absent or cannot be opened reads as "", the same as an empty one. Checks that
// must tell the two apart need exists() or a non-empty expectation.
std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// lstat looks at the name itself and does not follow links, so a link counts as existing even when
// its target is gone.
bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// The temporary files of writers beside `path` ("<path>.tmp.<unique>").
std::vector<std::string> tempsBeside(const std::string& path) {
  std::vector<std::string> found;
  const fs::path p(path);
  // The match is on the start of the name, so for save.json both save.json.tmp and
  // save.json.tmp.a1B2c3 are found, while save.json.corrupt is not.
  for (auto& e : fs::directory_iterator(p.parent_path()))
    if (e.path().filename().string().rfind(p.filename().string() + ".tmp", 0) == 0)
      found.push_back(e.path().string());
  return found;
}

// Starts `body` in a child process whose return value is its exit code.
// Unprivileged children cannot write where their owner can: as root the
// child becomes "nobody", since root ignores permission bits.
pid_t startChild(const std::function<int()>& body, bool unprivileged) {
  pid_t pid = ::fork();
  if (pid == 0) {
    // The group has to go first: once setuid has given up root, setgid would no longer be
    // permitted. Exit code 100 marks a failed switch and is used by none of the bodies.
    if (unprivileged && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
      _exit(100);
    // _exit skips the exit handlers and stdio buffers copied from the parent, and keeps the child
    // from returning into the test runner and going on with the remaining tests.
    _exit(body());
  }
  return pid;
}

// The child's exit code, or -1 when it did not exit normally.
int waitFor(pid_t pid) {
  int status = 0;
  // The check for a failed fork comes first because waitpid(-1) would wait for whichever child
  // ends next. A child killed by a signal also gives -1, so a crash never looks like one of the
  // bodies' own codes.
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

int runUnprivileged(const std::function<int()>& body) { return waitFor(startChild(body, true)); }

// Gives each test its own folder, a save path in it that does not exist yet, and a log whose lines
// can be counted.
class FileStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/file_store_test.XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root_ = pattern;
    path_ = root_ + "/save.json";
  }
  void TearDown() override {
    // Tests may leave folders read-only; make everything removable again.
    std::error_code ec;
    // Removing an entry needs write permission on the folder that holds it. The iterator goes into
    // a folder only on its next step, after the permissions have been put back.
    for (auto& e : fs::recursive_directory_iterator(root_, ec))
      if (e.is_directory()) fs::permissions(e.path(), fs::perms::owner_all, ec);
    fs::remove_all(root_, ec);
    // The hooks are static and shared by all stores in the process, so one left set would fire in
    // the flushes of later tests.
    FileStore::afterTempHalfWrittenHook = nullptr;
    FileStore::afterTempWrittenHook = nullptr;
  }

  // A save written through the store itself, as a previous session would.
  rt::Value saveSomething(const std::string& path) {
    FileStore store(path, nullptr);
    store.write("area", "cellar");
    store.write("inventory", rt::Value::array({"key", "rope"}));
    store.write("clock", 1234);
    EXPECT_TRUE(store.flush());
    // Returns what reached the disk, not what was passed in, so later comparisons are file against
    // file.
    return FileStore::readFile(path);
  }

  std::string root_;
  std::string path_;
  rt::FakeLog log_;
};

TEST_F(FileStoreTest, RoundTripsValuesThroughTheFile) {
  const rt::Value nested = {{"doors", {{"gate", true}, {"hatch", false}}}, {"score", 12.5}};
  {
    // The block ends this store before the next one opens the path, so the values read below can
    // only have come from the file.
    FileStore store(path_, &log_);
    store.write("area", "tide pool");
    store.write("name", "Ærøskøbing \u2603");
    store.write("flags", nested);
    store.write("seen", rt::Value::array({1, 2, 3}));
    store.write("area", "lighthouse");  // later writes win
    ASSERT_TRUE(store.flush());
  }
  EXPECT_TRUE(tempsBeside(path_).empty());

  FileStore again(path_, &log_);
  EXPECT_EQ(again.read("area"), "lighthouse");
  EXPECT_EQ(again.read("name"), "Ærøskøbing \u2603");
  EXPECT_EQ(again.read("flags"), nested);
  EXPECT_EQ(again.read("seen"), rt::Value::array({1, 2, 3}));
  EXPECT_TRUE(again.read("missing").is_null());
  // Five writes but four keys: the second "area" replaced the first instead of adding an entry.
  EXPECT_EQ(FileStore::readFile(path_).size(), 4u);
  EXPECT_TRUE(log_.lines.empty());
}

TEST_F(FileStoreTest, WritesStayInMemoryUntilFlushed) {
  const rt::Value before = saveSomething(path_);
  FileStore store(path_, &log_);
  store.write("area", "roof");
  EXPECT_EQ(store.read("area"), "roof");
  // The new value is visible through the store at once, yet the file still holds the old save
  // until flush().
  EXPECT_EQ(FileStore::readFile(path_), before);
  ASSERT_TRUE(store.flush());
  EXPECT_EQ(FileStore::readFile(path_)["area"], "roof");
}

TEST_F(FileStoreTest, SizeIsZeroWhenEmptyAndTheSavedBytesOtherwise) {
  FileStore fresh(path_, &log_);
  EXPECT_EQ(fresh.size(), 0u);

  writeText(path_, "{}");
  // An object without entries counts as 0, not as the two bytes "{}" takes on disk.
  FileStore emptyObject(path_, &log_);
  EXPECT_EQ(emptyObject.size(), 0u);

  emptyObject.write("clock", 99);
  emptyObject.write("area", "cave");
  // Nesting, escapes, text beyond ASCII and bytes that are not UTF-8 all
  // count as the file has them.
  emptyObject.write("held", rt::Value::array({1, rt::Value::array({"a\"b\\", nullptr}),
                                              rt::Value::object({{"k\n", 2.5}, {"", false}})}));
  emptyObject.write("name", "caf\xc3\xa9 \xff");
  emptyObject.write("none", rt::Value::object());
  ASSERT_GT(emptyObject.size(), 0u);
  ASSERT_TRUE(emptyObject.flush());
  struct stat st;
  ASSERT_EQ(::stat(path_.c_str(), &st), 0);
  // The size the store works out must agree with the real file to the byte, including how the
  // invalid \xff in "name" is written out.
  EXPECT_EQ(emptyObject.size(), static_cast<std::size_t>(st.st_size));

  emptyObject.clear();
  EXPECT_EQ(emptyObject.size(), 0u);
}

TEST_F(FileStoreTest, AFileAsDeepAsTheLimitIsRead) {
  // 16 levels: the object and 15 lists.
  writeText(path_, "{\"zz\":" + std::string(15, '[') + "7" + std::string(15, ']') + "}");
  FileStore store(path_, &log_);
  // A seventeenth level, made by 16 lists in the object, is refused: that is the OneLevelTooDeep
  // case further down.
  EXPECT_FALSE(store.read("zz").is_null());
  EXPECT_TRUE(log_.lines.empty());
}

TEST_F(FileStoreTest, ClearEmptiesMemoryAndRemovesTheFileAtOnce) {
  saveSomething(path_);
  FileStore store(path_, &log_);
  ASSERT_EQ(store.read("area"), "cellar");

  // No flush follows: clear() itself has to delete the file, unlike write(), which waits.
  store.clear();
  EXPECT_FALSE(exists(path_));
  EXPECT_TRUE(store.read("area").is_null());
  EXPECT_TRUE(FileStore::readFile(path_).is_null());
  EXPECT_EQ(FileStore(path_, &log_).size(), 0u);

  store.clear();  // nothing left on disk is fine
  EXPECT_TRUE(log_.lines.empty());
}

TEST_F(FileStoreTest, FlushCreatesMissingFolders) {
  // Three levels are absent here, so creating just the parent folder would not be enough.
  const std::string deep = root_ + "/a/b/c/save.json";
  FileStore store(deep, &log_);
  store.write("area", "dock");
  ASSERT_TRUE(store.flush());
  EXPECT_EQ(FileStore::readFile(deep)["area"], "dock");
}

TEST_F(FileStoreTest, LeftoverTempFilesAreIgnoredAndRemoved) {
  const rt::Value saved = saveSomething(path_);
  // Both leftovers are cut-off JSON with another "area", so taking either for the save would show
  // up as a wrong value, a .corrupt file or a log line.
  writeText(path_ + ".tmp", "{\"area\": \"half-writ");
  writeText(path_ + ".tmp.a1B2c3", "{\"area\": \"half-writ");
  // An empty folder by that name goes too; one with files in it is not ours.
  ASSERT_EQ(::mkdir((path_ + ".tmp.xyzxyz").c_str(), 0755), 0);
  FileStore store(path_, &log_);
  EXPECT_EQ(store.read("area"), saved["area"]);
  EXPECT_TRUE(tempsBeside(path_).empty());
  EXPECT_FALSE(exists(path_ + ".corrupt"));
  EXPECT_TRUE(log_.lines.empty());
}

TEST_F(FileStoreTest, ReadFileIsNullForAbsentOrBadFilesAndTouchesNothing) {
  EXPECT_TRUE(FileStore::readFile(path_).is_null());
  // The first and last are valid JSON but not objects, the second is cut off and the third is
  // empty. Unlike constructing a store, readFile() must leave each where it lies.
  for (const char* text : {"[1, 2]", "{\"a\":", "", "null"}) {
    writeText(path_, text);
    EXPECT_TRUE(FileStore::readFile(path_).is_null()) << text;
    EXPECT_EQ(readText(path_), text);
    EXPECT_FALSE(exists(path_ + ".corrupt"));
  }
}

// --- damaged files -------------------------------------------------------

struct Damage {
  // Becomes part of the test's name, where googletest accepts letters, digits and underscores but
  // no spaces.
  const char* name;
  std::string bytes;
};

class DamagedFileTest : public FileStoreTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedFileTest, IsMovedAsideAndTheStoreStartsEmpty) {
  const std::string bytes = GetParam().bytes;
  writeText(path_, bytes);

  FileStore store(path_, &log_);
  EXPECT_EQ(store.size(), 0u);
  EXPECT_TRUE(store.read("area").is_null());
  EXPECT_FALSE(exists(path_));
  EXPECT_EQ(readText(path_ + ".corrupt"), bytes);
  // Exactly one line for the whole load, and it names the place the file was moved to.
  ASSERT_EQ(log_.lines.size(), 1u);
  EXPECT_NE(log_.lines[0].find(path_ + ".corrupt"), std::string::npos) << log_.lines[0];
  // The player's message gives only the file name, while the log has the full path.
  EXPECT_EQ(store.notice(), "Your saved game could not be read. It was kept as save.json.corrupt.");

  // A new save goes to the usual place; the damaged copy is kept.
  store.write("area", "beach");
  ASSERT_TRUE(store.flush());
  EXPECT_EQ(FileStore::readFile(path_)["area"], "beach");
  EXPECT_EQ(readText(path_ + ".corrupt"), bytes);
}

// Array and Number parse as JSON but are not objects. BinaryNoise passes its length, 5, because it
// starts with a zero byte that would otherwise end the string at once. OneLevelTooDeep has 17
// levels against the 16 allowed. The last case is over the limit by the 9 bytes around its x's.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedFileTest,
    ::testing::Values(
        Damage{"TruncatedJson", "{\"area\": \"cellar\", \"inventory\": [\"ke"},
        Damage{"NotJson", "area=cellar\ninventory=key\n"}, Damage{"Empty", ""},
        Damage{"Array", "[\"area\", \"cellar\"]"}, Damage{"Number", "42"},
        Damage{"BinaryNoise", std::string("\0\xff\xfe{\x01", 5)},
        Damage{"NestedDeeperThanAnySave",
               "{\"zz\":" + std::string(75000, '[') + std::string(75000, ']') + "}"},
        Damage{"OneLevelTooDeep", "{\"zz\":" + std::string(16, '[') + std::string(16, ']') + "}"},
        // Valid, but larger than any game writes.
        Damage{"LargerThanAnySave", "{\"zz\":\"" + std::string(rt::kMaxStoreBytes, 'x') + "\"}"}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

TEST_F(FileStoreTest, LaterDamagedFilesGetNumberedNamesAndNothingIsOverwritten) {
  // With the plain name taken, "second" must go to .corrupt.1 and "third" to .corrupt.2. Each
  // store is constructed only to make it load and move the file.
  writeText(path_ + ".corrupt", "first");
  writeText(path_, "second");
  { FileStore store(path_, &log_); }
  writeText(path_, "third");
  { FileStore store(path_, &log_); }

  EXPECT_EQ(readText(path_ + ".corrupt"), "first");
  EXPECT_EQ(readText(path_ + ".corrupt.1"), "second");
  EXPECT_EQ(readText(path_ + ".corrupt.2"), "third");
  EXPECT_FALSE(exists(path_));
  ASSERT_EQ(log_.lines.size(), 2u);
  EXPECT_NE(log_.lines[1].find(".corrupt.2"), std::string::npos) << log_.lines[1];
}

TEST_F(FileStoreTest, OnlyTheLastFewDamagedFilesAreKeptHoweverManyLieAround) {
  // Thousands of copies (someone else's, or years of damage) neither block
  // the start nor grow: the newest damage takes the place of the oldest of
  // the numbered few.
  for (int n = 0; n < 2000; ++n)
    writeText(path_ + ".corrupt" + (n ? "." + std::to_string(n) : ""), "old " + std::to_string(n));
  const std::string oldest = path_ + ".corrupt.3";
  // Access and modification time are both set to 1000 seconds after the epoch, which makes
  // .corrupt.3 older than its neighbours written just now.
  struct timespec times[2] = {{1000, 0}, {1000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, oldest.c_str(), times, 0), 0);
  writeText(path_, "damaged");
  // Counts the 2000 copies and the damaged save, 2001 entries. Afterwards the damage has replaced
  // one copy and a new save stands at the path, so the total must be 2001 again.
  const auto before = std::distance(fs::directory_iterator(root_), fs::directory_iterator());
  FileStore store(path_, &log_);
  store.write("area", "beach");
  EXPECT_TRUE(store.flush());

  EXPECT_EQ(readText(oldest), "damaged");
  EXPECT_EQ(readText(path_ + ".corrupt.4"), "old 4");
  EXPECT_EQ(readText(path_ + ".corrupt.5"), "old 5");
  EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()), before);
  EXPECT_EQ(FileStore::readFile(path_)["area"], "beach");
}

// What the store does once a damaged file it could not move becomes movable.
class StuckDamagedFileTest : public FileStoreTest, public ::testing::WithParamInterface<bool> {};

// The damaged file sits in a read-only folder, so the child's store can neither move nor replace
// it and must fail without losing it. Once the parent unlocks the folder, the same store must move
// the file aside before its flush or clear takes effect.
TEST_P(StuckDamagedFileTest, IsNeverReplacedOrDeletedOnlyMovedAside) {
  const bool thenFlush = GetParam();
  const std::string dir = root_ + "/locked";
  const std::string path = dir + "/save.json";
  const std::string damaged = "{\"area\": ";
  ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
  writeText(path, damaged);
  ASSERT_EQ(::chmod(dir.c_str(), 0555), 0);
  // mkdtemp makes the folder for its owner alone. Without this a child running as "nobody" could
  // not even reach the locked folder inside.
  ASSERT_EQ(::chmod(root_.c_str(), 0755), 0);

  // The child loads while the folder is locked, then waits for us to unlock
  // it before its last flush or clear.
  int locked[2], unlocked[2];
  // One pipe for each direction: the child reports on `locked` that its first half is done, and
  // the parent answers on `unlocked` after changing the permissions.
  ASSERT_EQ(::pipe(locked), 0);
  ASSERT_EQ(::pipe(unlocked), 0);
  char byte = 0;
  // Exit codes name the first thing that went wrong.
  pid_t pid = startChild(
      [&] {
        // The child has its own copy of memory, so nothing it logs or expects would be seen by the
        // parent. It checks its own log and returns a code instead.
        rt::FakeLog log;
        FileStore store(path, &log);
        if (log.lines.size() != 1 || store.size() != 0) return 1;
        store.write("area", "beach");
        if (store.flush()) return 2;
        store.clear();
        // Three lines by now: one from the failed move at load, one from the flush and one from
        // the clear.
        if (log.lines.size() != 3 || readText(path) != damaged) return 3;
        if (::write(locked[1], "x", 1) != 1 || ::read(unlocked[0], &byte, 1) != 1) return 4;
        store.write("area", "beach");
        if (!thenFlush) store.clear();
        // When the test is about clear, the flush is not reached, so the save path must end up
        // empty. Code 5 means the flush still failed in the unlocked folder.
        return !thenFlush || store.flush() ? 0 : 5;
      },
      true);
  ASSERT_GE(pid, 0);
  ASSERT_EQ(::read(locked[0], &byte, 1), 1);
  EXPECT_EQ(readText(path), damaged);
  // Writable for everyone, because under root the child is not the folder's owner.
  ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
  ASSERT_EQ(::write(unlocked[1], "x", 1), 1);
  EXPECT_EQ(waitFor(pid), 0);
  EXPECT_EQ(readText(path + ".corrupt"), damaged);
  if (thenFlush)
    EXPECT_EQ(FileStore::readFile(path)["area"], "beach");
  else
    EXPECT_FALSE(exists(path));
  for (int fd : {locked[0], locked[1], unlocked[0], unlocked[1]}) ::close(fd);
}

INSTANTIATE_TEST_SUITE_P(Then, StuckDamagedFileTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Flush" : "Clear"; });

// --- crashes and failures during flush -------------------------------------

using Hook = void (**)();

// The second half of the parameter is the address of one of FileStore's static hook variables, not
// a function. The test can so set whichever it was given, and tell by comparing addresses which
// stage it is in.
class KilledFlushTest : public FileStoreTest,
                        public ::testing::WithParamInterface<std::pair<const char*, Hook>> {};

TEST_P(KilledFlushTest, PreviousSaveSurvivesWhole) {
  const rt::Value before = saveSomething(path_);
  ASSERT_TRUE(before.is_object());

  rt::Value after = before;
  after["area"] = "attic";
  after["journal"] = std::string(5000, 'x');  // big enough to be half written

  Hook hook = GetParam().second;
  // The hook is set after the fork, so only the child's copy changes and the parent's later store
  // runs without it. Code 0 can come only from the hook, as a flush that gets to its end returns
  // 3.
  int code = waitFor(startChild(
      [&] {
        *hook = [] { _exit(0); };
        FileStore store(path_, nullptr);
        for (auto& [k, v] : after.items()) store.write(k, v);
        store.flush();
        return 3;  // the hook never ran
      },
      false));
  ASSERT_EQ(code, 0) << "the child was not stopped by the hook";

  EXPECT_EQ(FileStore::readFile(path_), before);
  // The child really died midway: the temp file is what it got to.
  const std::vector<std::string> temps = tempsBeside(path_);
  ASSERT_EQ(temps.size(), 1u);
  // After the second hook's stage the temporary file is complete and parses to the new values.
  // After the first it is cut off inside the JSON, which readFile() reports as null.
  const rt::Value tmp = FileStore::readFile(temps[0]);
  if (GetParam().second == &FileStore::afterTempWrittenHook)
    EXPECT_EQ(tmp, after);
  else
    EXPECT_TRUE(tmp.is_null());

  // The next session must load the old save and sweep the temporary file away without treating
  // anything as damaged.
  FileStore next(path_, &log_);
  EXPECT_EQ(next.read("area"), before["area"]);
  EXPECT_EQ(next.read("inventory"), before["inventory"]);
  EXPECT_TRUE(tempsBeside(path_).empty());
  EXPECT_FALSE(exists(path_ + ".corrupt"));
  EXPECT_TRUE(log_.lines.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Hooks, KilledFlushTest,
    ::testing::Values(std::make_pair("HalfWritten", &FileStore::afterTempHalfWrittenHook),
                      std::make_pair("WrittenNotRenamed", &FileStore::afterTempWrittenHook)),
    [](const auto& info) { return std::string(info.param.first); });

struct Obstacle {
  const char* name;
  // Puts something in the way of the save at `path`.
  void (*place)(const std::string& path);
  // Appended to the save path: the file that must come through untouched.
  const char* kept;
};

class BlockedFlushTest : public FileStoreTest, public ::testing::WithParamInterface<Obstacle> {};

TEST_P(BlockedFlushTest, ReturnsFalseLogsOnceAndKeepsWhatWasThere) {
  saveSomething(path_);
  GetParam().place(path_);
  const std::string kept = path_ + GetParam().kept;
  const std::string keptBytes = readText(kept);
  // Guards the comparison below: a wrong `kept` path would read as "" both times and match without
  // proving anything.
  ASSERT_FALSE(keptBytes.empty());

  FileStore store(path_, &log_);
  store.write("area", "attic");
  // Taken after construction, since loading from the obstacle may log lines of its own; only those
  // from flush() are to be counted.
  const std::size_t linesBefore = log_.lines.size();
  EXPECT_FALSE(store.flush());
  EXPECT_EQ(log_.lines.size(), linesBefore + 1);

  EXPECT_EQ(readText(kept), keptBytes);
  EXPECT_FALSE(exists(path_ + ".corrupt"));
  EXPECT_TRUE(tempsBeside(path_).empty());
  EXPECT_NE(store.notice().find("could not be saved"), std::string::npos) << store.notice();
  // What is in the way is never replaced by a plain file.
  struct stat st;
  // lstat again: stat would follow the link to the .real file and report a regular file.
  ASSERT_EQ(::lstat(path_.c_str(), &st), 0);
  EXPECT_FALSE(S_ISREG(st.st_mode));
}

INSTANTIATE_TEST_SUITE_P(
    Obstacles, BlockedFlushTest,
    ::testing::Values(Obstacle{"SavePathIsALink",
                               [](const std::string& path) {
                                 // The real save moves to .real and a link takes its name, so both
                                 // writing through the link and renaming over it would be noticed.
                                 ASSERT_EQ(::rename(path.c_str(), (path + ".real").c_str()), 0);
                                 ASSERT_EQ(::symlink((path + ".real").c_str(), path.c_str()), 0);
                               },
                               ".real"},
                      Obstacle{"SavePathIsAFifo",
                               [](const std::string& path) {
                                 ASSERT_EQ(::rename(path.c_str(), (path + ".real").c_str()), 0);
                                 // Opening a FIFO the plain way waits until someone opens its
                                 // other end, so a store that did so would hang here.
                                 ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
                               },
                               ".real"},
                      Obstacle{"SavePathIsAFolder",
                               [](const std::string& path) {
                                 ASSERT_EQ(::unlink(path.c_str()), 0);
                                 ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
                                 // The file inside keeps the folder from being empty, so it cannot
                                 // be removed or replaced by a simple rename.
                                 writeText(path + "/inside", "kept");
                               },
                               "/inside"}),
    [](const ::testing::TestParamInfo<Obstacle>& info) { return std::string(info.param.name); });

TEST_F(FileStoreTest, FailedWriteLikeADiskFullFailsAndKeepsTheOldSave) {
  const rt::Value before = saveSomething(path_);
  // The old save has to be smaller than the lowest limit below, so that the limit stops only the
  // new, larger file.
  ASSERT_LT(readText(path_).size(), 400u);

  // A file size limit makes write() fail midway, as a full disk would:
  // once in the first half of the file, once in the second.
  for (rlim_t bytes : {400, 4000}) {
    SCOPED_TRACE(bytes);
    int code = waitFor(startChild(
        [&] {
          ::signal(SIGXFSZ, SIG_IGN);
          // Going past the limit raises SIGXFSZ, which by default ends the process; ignored as
          // above, it lets write() fail with an error instead. The new file has a little over 5000
          // bytes, so 400 falls in its first half and 4000 in its second. The limit is set in the
          // child and leaves the parent free.
          struct rlimit limit = {bytes, bytes};
          if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 1;
          rt::FakeLog log;
          FileStore store(path_, &log);
          store.write("journal", std::string(5000, 'x'));
          if (store.flush()) return 2;
          if (store.notice() != "The game could not be saved: the disk is full.") return 4;
          return log.lines.size() == 1 ? 0 : 3;
        },
        false));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(FileStore::readFile(path_), before);
    EXPECT_TRUE(tempsBeside(path_).empty());
  }
}

TEST_F(FileStoreTest, FlushIntoReadOnlyFolderFailsAndKeepsTheOldSave) {
  const std::string dir = root_ + "/saves";
  const std::string path = dir + "/save.json";
  ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
  // Saved before the folder is locked, as this flush has to succeed.
  const rt::Value before = saveSomething(path);
  ASSERT_EQ(::chmod(dir.c_str(), 0555), 0);
  ASSERT_EQ(::chmod(root_.c_str(), 0755), 0);

  int code = runUnprivileged([&] {
    rt::FakeLog log;
    FileStore store(path, &log);
    // A read-only folder does not stop the save from being read, so loading must work and only the
    // flush may fail.
    if (store.read("area") != before["area"]) return 1;
    store.write("area", "attic");
    if (store.flush()) return 2;
    if (store.notice() != "The game could not be saved: its folder cannot be written to.") return 4;
    return log.lines.size() == 1 ? 0 : 3;
  });
  EXPECT_EQ(code, 0);
  // Read by the parent, so this checks the disk itself and not what the child's store believed.
  EXPECT_EQ(FileStore::readFile(path), before);
  EXPECT_TRUE(tempsBeside(path).empty());
}

}  // namespace
