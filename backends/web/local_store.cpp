/*
 * Keeps a JSON object in memory and mirrors it to one key of the browser's storage. The
 * constructor loads it, read() and write() touch only the memory copy, and flush() stores the
 * whole object. Stored text that does not parse to an object is moved to another key; if that
 * fails, flush() and clear() try again and leave the stored key alone until it works.
 */
#include "backends/web/local_store.h"

#include <cstdlib>

#include "backends/web/host_calls.h"
#include "runtime/json_limits.h"

namespace {

// The text under `key`; false when there is none.
bool get(const std::string& key, std::string& text) {
  char* p = host_store_get(key.data(), static_cast<int>(key.size()));
  if (!p) return false;
  text = p;
  std::free(p);
  return true;
}

}  // namespace

LocalStore::LocalStore(std::string key, rt::Log* log)
    : key_(std::move(key)), log_(log), data_(rt::Value::object()) {
  std::string text;
  // An absent key is a normal first start: data_ stays an empty object and nothing is logged.
  if (!get(key_, text)) return;
  bool tooDeep = false;
  rt::Value v = rt::parseJson(text, rt::kMaxJsonDepth, &tooDeep);
  if (v.is_discarded() || !v.is_object()) {
    moveAside(text, text.empty() ? "is empty"
                    : tooDeep ? "nests deeper than " + std::to_string(rt::kMaxJsonDepth) + " levels"
                              : "is not a JSON object");
    return;
  }
  data_ = std::move(v);
}

std::size_t LocalStore::size() const { return data_.empty() ? 0 : rt::dumpSafeSize(data_); }

rt::Value LocalStore::read(const std::string& key) const {
  auto it = data_.find(key);
  return it == data_.end() ? rt::Value() : *it;
}

void LocalStore::write(const std::string& key, const rt::Value& value) { data_[key] = value; }

bool LocalStore::flush() {
  if (damagedInPlace_ && !moveAside(damaged_, "could not be read earlier")) return false;
  std::string text = rt::dumpSafe(data_);
  if (host_store_set(key_.data(), static_cast<int>(key_.size()), text.data(),
                     static_cast<int>(text.size())))
    return true;
  say("save not written: the browser refused to store " + std::to_string(text.size()) +
      " bytes under " + key_);
  return false;
}

void LocalStore::clear() {
  // The memory copy is emptied even when the damaged text below cannot be moved and stays stored.
  data_ = rt::Value::object();
  if (damagedInPlace_ && !moveAside(damaged_, "could not be read earlier")) return;
  host_store_remove(key_.data(), static_cast<int>(key_.size()));
}

rt::Value LocalStore::readStored(const std::string& key) {
  std::string text;
  if (!get(key, text)) return rt::Value();
  rt::Value v = rt::parseJson(text, rt::kMaxJsonDepth);
  if (v.is_discarded() || !v.is_object()) return rt::Value();
  return v;
}

bool LocalStore::moveAside(const std::string& text, const std::string& why) {
  const std::string base = key_ + ".corrupt";
  for (int n = 0; n < 10000; ++n) {
    std::string to = n == 0 ? base : base + "." + std::to_string(n);
    std::string there;
    // Names in use are skipped, so earlier damaged saves survive: with ".corrupt" and ".corrupt.1"
    // taken, the text goes to ".corrupt.2".
    if (get(to, there)) continue;
    if (!host_store_set(to.data(), static_cast<int>(to.size()), text.data(),
                        static_cast<int>(text.size())))
      break;
    // Removed only after the copy is stored, so a refusal leaves the original in place.
    host_store_remove(key_.data(), static_cast<int>(key_.size()));
    say("saved game " + key_ + " " + why + "; moved it to " + to + " and started empty");
    damagedInPlace_ = false;
    damaged_.clear();
    return true;
  }
  damagedInPlace_ = true;
  // On a retry text refers to damaged_ itself, making this a harmless self-assignment; for the
  // same reason the clear() above must follow the last use of text.
  damaged_ = text;
  say("saved game " + key_ + " " + why +
      "; could not move it aside, so it stays where it is and nothing will replace it");
  return false;
}

void LocalStore::say(const std::string& text) const {
  if (log_) log_->line(text);
}
