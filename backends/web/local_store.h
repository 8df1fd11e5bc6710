// The saved game in the browser's localStorage: one JSON object under one
// key, kept by the store shared with the file store (runtime/json_store.h).
// A stored value that cannot be read back is never overwritten or dropped:
// it is copied aside to "<key>.corrupt" (or ".corrupt.1", ... the last few
// kept) and the store starts empty.
#pragma once

#include <string>

#include "runtime/json_store.h"

class LocalStore : public rt::JsonStore {
 public:
  // Reads `key` now. `log` may be null.
  LocalStore(const std::string& key, rt::Log* log);

  // The object stored under `key`, or null when there is none or it cannot
  // be read. Touches nothing.
  static rt::Value readStored(const std::string& key);
};
