/*
 * Stores a saved game as bytes under one key of the browser's storage. Small helpers wrap the host
 * calls, and StorageBytes builds on them to give rt::JsonStore its reads, writes, removal and
 * set-aside copies. readStored bypasses that object and reads a key directly.
 */
#include "backends/web/local_store.h"

#include <cstdlib>
#include <memory>

#include "backends/web/host_calls.h"

namespace {

// The text under `key`; false when there is none.
bool storeGet(const std::string& key, std::string& text) {
  char* p = host_store_get(key.data(), static_cast<int>(key.size()));
  if (!p) return false;
  text = p;
  // The block from the host is this function's to free, once its text has been copied out.
  std::free(p);
  return true;
}

bool storeSet(const std::string& key, const std::string& text) {
  return host_store_set(key.data(), static_cast<int>(key.size()), text.data(),
                        static_cast<int>(text.size())) != 0;
}

void storeRemove(const std::string& key) {
  host_store_remove(key.data(), static_cast<int>(key.size()));
}

class StorageBytes : public rt::ByteStorage {
 public:
  explicit StorageBytes(std::string key) : key_(std::move(key)) {}

  Got get(std::string& bytes, std::size_t limit, std::string&) override {
    if (!storeGet(key_, bytes)) return Got::Absent;
    return bytes.size() > limit ? Got::TooLarge : Got::Ok;
  }

  bool put(const std::string& bytes, rt::WriteFault& fault) override {
    if (storeSet(key_, bytes)) return true;
    fault.log =
        "the browser refused to store " + std::to_string(bytes.size()) + " bytes under " + key_;
    fault.player = "the browser's storage is full or turned off";
    return false;
  }

  void remove() override { storeRemove(key_); }

  // The browser cannot rename: the bytes are copied, then the key removed.
  // When every place is taken the copies move down one and the oldest goes.
  std::string keepAside(const std::string& bytes, std::string& why) override {
    auto place = [&](int n) { return key_ + ".corrupt" + (n ? "." + std::to_string(n) : ""); };
    std::string there;
    int free = 0;
    while (free < rt::kKeptCopies && storeGet(place(free), there)) ++free;
    if (free == rt::kKeptCopies) {
      // Runs upwards so that each copy is read before its place is overwritten: .corrupt.1 moves
      // to .corrupt, then .corrupt.2 to .corrupt.1, which leaves the last place for the new bytes.
      for (int n = 1; n < rt::kKeptCopies; ++n)
        if (storeGet(place(n), there)) storeSet(place(n - 1), there);
      free = rt::kKeptCopies - 1;
    }
    if (!storeSet(place(free), bytes)) {
      why = "the browser refused to store the copy";
      return "";
    }
    // The key goes only once the copy is stored; a refusal above returns with the original still
    // in place.
    storeRemove(key_);
    return place(free);
  }

  std::string name() const override { return "saved game " + key_; }
  std::string shortName(const std::string& aside) const override {
    return aside + " in the browser";
  }

 private:
  std::string key_;
};

}  // namespace

LocalStore::LocalStore(const std::string& key, rt::Log* log)
    : rt::JsonStore(std::make_unique<StorageBytes>(key), log) {}

rt::Value LocalStore::readStored(const std::string& key) {
  std::string text;
  // No StorageBytes is involved here, so an oversized value gives null and is not set aside.
  if (!storeGet(key, text) || text.size() > rt::kMaxStoreBytes) return rt::Value();
  return rt::JsonStore::parse(text);
}
