#include "backends/sdl/file_store.h"

#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <utility>

#include "backends/sdl/files.h"

void (*FileStore::afterTempHalfWrittenHook)() = nullptr;
void (*FileStore::afterTempWrittenHook)() = nullptr;

namespace {

class FileBytes : public rt::ByteStorage {
 public:
  explicit FileBytes(std::string path) : path_(std::move(path)) {
    // A temporary file is only ever complete-and-renamed or abandoned by a
    // crash; what is left over was never the save.
    files::removeLeftoverTemps(path_);
  }

  Got get(std::string& bytes, std::size_t limit, std::string& why) override {
    struct stat st;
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

  bool put(const std::string& bytes, rt::WriteFault& fault) override {
    files::WriteError error;
    if (files::writeAtomically(
            path_, bytes, error,
            {FileStore::afterTempHalfWrittenHook, FileStore::afterTempWrittenHook}))
      return true;
    fault.log = error.what;
    fault.player = files::plainReason(error.err);
    return false;
  }

  void remove() override { ::unlink(path_.c_str()); }

  std::string keepAside(const std::string&, std::string& why) override {
    int err = 0;
    std::string to = files::keepAside(path_, err);
    if (to.empty()) why = std::strerror(err);
    return to;
  }

  std::string name() const override { return "file " + path_; }
  std::string shortName(const std::string& aside) const override { return files::baseName(aside); }

 private:
  std::string path_;
};

}  // namespace

FileStore::FileStore(std::string path, rt::Log* log, std::size_t maxBytes)
    : rt::JsonStore(std::make_unique<FileBytes>(path), log, maxBytes), path_(std::move(path)) {}

rt::Value FileStore::readFile(const std::string& path) {
  std::string text;
  int err = 0;
  if (files::readBounded(path, rt::kMaxStoreBytes, text, err) != files::Read::Ok)
    return rt::Value();
  return rt::JsonStore::parse(text);
}
