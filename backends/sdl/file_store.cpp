/*
 * Keeps the saved game's bytes in a file on behalf of the JSON store. FileBytes is the storage
 * handed to rt::JsonStore: put() either writes at once or hands the bytes to a SaveWriter, and
 * both roads end in writeFile(). Results of writes behind come back as reports, taken by a later
 * put() or by the destructor, and told() adds them to the totals.
 */
#include "backends/sdl/file_store.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "backends/sdl/files.h"
#include "backends/sdl/save_writer.h"

void (*FileStore::afterTempHalfWrittenHook)() = nullptr;
void (*FileStore::afterTempWrittenHook)() = nullptr;

namespace {

// Fills the fault with two texts: the full one for the log, and a plain one for the player that is
// empty when plainReason() has no words for the error.
bool writeFile(const std::string& path, const std::string& bytes, rt::WriteFault& fault) {
  files::WriteError error;
  if (files::writeAtomically(
          path, bytes, error,
          {FileStore::afterTempHalfWrittenHook, FileStore::afterTempWrittenHook}))
    return true;
  fault.log = error.what;
  fault.player = files::plainReason(error.err);
  return false;
}

// A write slower than this is worth a line in the log: the disk is busy.
constexpr double kSlowWriteMs = 50;

class FileBytes : public rt::ByteStorage {
 public:
  FileBytes(std::string path, rt::Log* log, FileStore::Writing writing)
      : path_(std::move(path)), log_(log) {
    // A temporary file is only ever complete-and-renamed or abandoned by a
    // crash; what is left over was never the save.
    files::removeLeftoverTemps(path_);
    // Made after the sweep above, which would take the temporary file of a write under way for a
    // leftover.
    if (writing == FileStore::Writing::Behind)
      writer_ = std::make_unique<SaveWriter>(
          [path = path_](const std::string& bytes, rt::WriteFault& fault) {
            return writeFile(path, bytes, fault);
          });
  }
  ~FileBytes() override {
    if (!writer_) return;
    // The last save is written before the game goes.
    writer_->finish();
    // Taken after finish(), so it includes the last write. No later put() will carry these faults,
    // so the log is their only way out.
    SaveWriter::Report r = writer_->take();
    for (const rt::WriteFault& f : r.faults)
      if (log_) log_->line("save not written: " + f.log);
    told(r);
    writer_.reset();
    if (log_ && written_ + failed_ > 0) {
      char line[160];
      std::snprintf(line, sizeof line,
                    "saves: %d written behind, %d replaced by a newer one before they were written, "
                    "%d failed; the slowest took %.1f ms",
                    written_, replaced_, failed_, slowestMs_);
      log_->line(line);
    }
  }

  void finish() {
    if (writer_) writer_->finish();
  }

  Got get(std::string& bytes, std::size_t limit, std::string& why) override {
    struct stat st;
    // Looked at with lstat because readBounded() opens the path and would follow a link to its
    // target.
    if (::lstat(path_.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
      why = "is a link, not a regular file";
      return Got::NotOurs;
    }
    int err = 0;
    switch (files::readBounded(path_, limit, bytes, err)) {
      case files::Read::Absent:
        return Got::Absent;
      case files::Read::Ok:
        return Got::Ok;
      case files::Read::TooLarge:
        return Got::TooLarge;
      case files::Read::NotAFile:
        why = "is not a regular file";
        return Got::NotOurs;
      case files::Read::Failed:
        why = std::strerror(err);
        return Got::Failed;
    }
    return Got::Failed;
  }

  // Behind, false may speak of an earlier save: if save 1 failed, the put() of save 2 returns save
  // 1's fault although save 2 has been handed over.
  bool put(const std::string& bytes, rt::WriteFault& fault) override {
    if (!writer_) return writeFile(path_, bytes, fault);
    writer_->put(bytes);
    // What went wrong behind is told now, once: the player hears of it with
    // this save, which may well go through.
    SaveWriter::Report r = writer_->take();
    told(r);
    if (r.faults.empty()) return true;
    // Of several faults only the last goes to the caller; told() has counted them all.
    fault = r.faults.back();
    return false;
  }

  void remove() override {
    // What waits would bring the file back.
    if (writer_) writer_->drop();
    ::unlink(path_.c_str());
  }

  std::string keepAside(const std::string&, std::string& why) override {
    // A waiting save goes first: written before the move, it would be set aside in place of the
    // damaged file.
    if (writer_) writer_->drop();
    int err = 0;
    std::string to = files::keepAside(path_, err);
    if (to.empty()) why = std::strerror(err);
    return to;
  }

  std::string name() const override { return "file " + path_; }
  std::string shortName(const std::string& aside) const override { return files::baseName(aside); }

 private:
  // Keeps the totals of a report and logs a slow write.
  void told(const SaveWriter::Report& r) {
    written_ += r.written, replaced_ += r.replaced;
    failed_ += static_cast<int>(r.faults.size());
    slowestMs_ = std::max(slowestMs_, r.slowestMs);
    // Tests this report's own time, not the running maximum, or one write of 80 ms would be logged
    // again with every later report.
    if (log_ && r.slowestMs > kSlowWriteMs) {
      char line[120];
      std::snprintf(line, sizeof line, "save: a write behind took %.0f ms (the disk is busy)",
                    r.slowestMs);
      log_->line(line);
    }
  }

  std::string path_;
  rt::Log* log_;
  std::unique_ptr<SaveWriter> writer_;
  int written_ = 0, replaced_ = 0, failed_ = 0;
  double slowestMs_ = 0;
};

}  // namespace

// The base is built before path_, so it must copy the path; moving it there would leave path_ with
// nothing to take.
FileStore::FileStore(std::string path, rt::Log* log, std::size_t maxBytes, Writing writing)
    : rt::JsonStore(std::make_unique<FileBytes>(path, log, writing), log, maxBytes),
      path_(std::move(path)) {}

// The cast holds because the constructor gives the base a FileBytes. With Writing::Now there is
// nothing to wait for, as put() has written before it returns.
void FileStore::finishWrites() { static_cast<FileBytes&>(storage()).finish(); }

rt::Value FileStore::readFile(const std::string& path) {
  std::string text;
  int err = 0;
  if (files::readBounded(path, rt::kMaxStoreBytes, text, err) != files::Read::Ok)
    return rt::Value();
  return rt::JsonStore::parse(text);
}
