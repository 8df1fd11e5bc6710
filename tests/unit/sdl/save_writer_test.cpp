// Saves written behind the frame: the newest wins, nothing handed over is
// lost at the end, a failure is told by the next save, and removing or
// moving the file aside is never undone by a write still waiting.
#include "backends/sdl/save_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "backends/sdl/file_store.h"
#include "runtime/fakes.h"

namespace {

// A write function that keeps what it was given and, while shut, holds the
// writer inside a write until it is opened.
struct Gate {
  std::mutex m;
  std::condition_variable cv;
  bool open = true;
  int inside = 0;  // writes begun
  std::vector<std::string> written;
  bool fail = false;

  SaveWriter::Write fn() {
    return [this](const std::string& bytes, rt::WriteFault& fault) {
      std::unique_lock<std::mutex> lock(m);
      ++inside;
      cv.notify_all();
      cv.wait(lock, [this] { return open; });
      if (fail) {
        fault.log = "no room";
        return false;
      }
      written.push_back(bytes);
      return true;
    };
  }
  void shut() {
    std::lock_guard<std::mutex> lock(m);
    open = false;
  }
  void release() {
    {
      std::lock_guard<std::mutex> lock(m);
      open = true;
    }
    cv.notify_all();
  }
  void waitInside(int n) {
    std::unique_lock<std::mutex> lock(m);
    cv.wait(lock, [&] { return inside >= n; });
  }
};

TEST(SaveWriter, TheNewestSaveWinsAndEachIsWrittenWhole) {
  Gate gate;
  SaveWriter w(gate.fn());
  gate.shut();
  w.put("one");
  gate.waitInside(1);  // "one" is being written
  w.put("two");
  w.put("three");  // "two" never reaches the disk: "three" holds it all
  gate.release();
  w.finish();
  EXPECT_EQ(gate.written, (std::vector<std::string>{"one", "three"}));
  SaveWriter::Report r = w.take();
  EXPECT_EQ(r.written, 2);
  EXPECT_EQ(r.replaced, 1);
  EXPECT_GE(r.slowestMs, r.lastMs);
  EXPECT_TRUE(r.faults.empty());
  // Taken once: the next report starts afresh.
  EXPECT_EQ(w.take().written, 0);
}

TEST(SaveWriter, WhatWaitsIsWrittenBeforeTheWriterGoes) {
  Gate gate;
  std::thread opener;
  {
    SaveWriter w(gate.fn());
    gate.shut();
    w.put("one");
    gate.waitInside(1);
    w.put("last");
    // Quitting while the writer is busy with "one" and "last" waits; the
    // disk lets "one" through in its own time.
    opener = std::thread([&] { gate.release(); });
  }
  opener.join();
  EXPECT_EQ(gate.written, (std::vector<std::string>{"one", "last"}));
}

TEST(SaveWriter, NothingDroppedIsWrittenAfterTheDrop) {
  Gate gate;
  SaveWriter w(gate.fn());
  gate.shut();
  w.put("one");
  gate.waitInside(1);
  w.put("stale");
  std::thread opener([&] { gate.release(); });
  w.drop();  // returns once the write in hand is done
  opener.join();
  std::size_t atDrop;
  {
    std::lock_guard<std::mutex> lock(gate.m);
    atDrop = gate.written.size();
  }
  w.finish();
  EXPECT_EQ(gate.written.size(), atDrop) << "a dropped save was written after the drop";
  EXPECT_EQ(gate.written.front(), "one");
  // "stale" was either dropped or, taken up before the drop, written.
  SaveWriter::Report r = w.take();
  EXPECT_EQ(r.replaced + r.written, 2);
  w.put("new");
  w.finish();
  EXPECT_EQ(gate.written.back(), "new");
}

TEST(SaveWriter, AFailedWriteIsReported) {
  Gate gate;
  gate.fail = true;
  SaveWriter w(gate.fn());
  w.put("one");
  w.finish();
  SaveWriter::Report r = w.take();
  EXPECT_EQ(r.written, 0);
  ASSERT_EQ(r.faults.size(), 1u);
  EXPECT_EQ(r.faults[0].log, "no room");
}

struct Folder {
  std::string path = std::filesystem::temp_directory_path() /
                     ("tarnwyk-behind-" + std::to_string(::getpid()) + "-" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
  Folder() { std::filesystem::create_directories(path); }
  ~Folder() { std::filesystem::remove_all(path); }
};

// The store writing behind: the file holds the last save once the store is
// gone, and a clear() is not undone by a save that was still waiting.
TEST(SaveWriter, TheStoreWritingBehindKeepsTheLastSaveAndItsClear) {
  Folder dir;
  const std::string file = dir.path + "/tarnwyk.json";
  rt::FakeLog log;
  {
    FileStore s(file, &log, rt::kMaxStoreBytes, FileStore::Writing::Behind);
    for (int i = 1; i <= 20; ++i) {
      s.write("step", i);
      EXPECT_TRUE(s.flush());
    }
  }
  rt::Value saved = FileStore::readFile(file);
  ASSERT_TRUE(saved.is_object());
  EXPECT_EQ(saved["step"], 20);
  EXPECT_TRUE(log.has("saves: ")) << "the writes' times go to the log";

  {
    FileStore s(file, &log, rt::kMaxStoreBytes, FileStore::Writing::Behind);
    EXPECT_EQ(s.read("step"), 20);
    s.write("step", 21);
    s.flush();
    s.clear();
  }
  struct stat st;
  EXPECT_NE(::lstat(file.c_str(), &st), 0) << "a save written after the clear brought the file back";
}

// A place the writer cannot write in (its folder is a file): the next
// save tells the player.
TEST(SaveWriter, AWriteThatFailedBehindIsToldByTheNextSave) {
  Folder dir;
  const std::string file = dir.path + "/plain/tarnwyk.json";
  rt::FakeLog log;
  FileStore s(file, &log, rt::kMaxStoreBytes, FileStore::Writing::Behind);
  { std::ofstream(dir.path + "/plain") << "in the way"; }
  s.write("a", 1);
  EXPECT_TRUE(s.flush());  // handed over; not yet known to fail
  s.finishWrites();
  s.write("a", 2);
  EXPECT_FALSE(s.flush());
  EXPECT_NE(s.notice().find("could not be saved"), std::string::npos) << s.notice();
}

}  // namespace
