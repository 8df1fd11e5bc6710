// The saved game in the browser's localStorage: one JSON object under one
// key. As with the file store, a stored value that cannot be read back is
// never overwritten or dropped: it is moved aside to "<key>.corrupt" (or
// ".corrupt.1", ...) and the store starts empty.
#pragma once

#include <string>

#include "runtime/services.h"
#include "runtime/value.h"

class LocalStore : public rt::KeyValueStore {
 public:
  // Reads `key` now. `log` may be null.
  LocalStore(std::string key, rt::Log* log);

  std::size_t size() const override;
  rt::Value read(const std::string& key) const override;
  void write(const std::string& key, const rt::Value& value) override;
  bool flush() override;
  void clear() override;

  // The object stored under `key`, or null when there is none or it cannot
  // be read. Touches nothing.
  static rt::Value readStored(const std::string& key);

 private:
  bool moveAside(const std::string& text, const std::string& why);
  void say(const std::string& text) const;

  std::string key_;
  rt::Log* log_;
  rt::Value data_;
  // A damaged value we failed to move aside is still under key_; nothing
  // may replace it before it is moved.
  bool damagedInPlace_ = false;
  std::string damaged_;
};
