/*
 * Holds the saved game as a JSON object in memory and moves it to and from a byte storage. The
 * constructor loads once; read() and write() then touch only the memory copy, and flush() is what
 * stores it. Two flags steer the storage calls: notOurs_ stops writing and removing for the life
 * of the store, while damagedInPlace_ makes flush() and clear() try to move the old bytes aside
 * first and give up if that fails.
 */
#include "runtime/json_store.h"

#include <utility>

#include "runtime/json_limits.h"

namespace rt {

namespace {

// Null unless the bytes are a JSON object no deeper than any save we write
// could be; a deeper one is damage, and walking it could exhaust the stack.
Value parseObject(const std::string& bytes, bool* tooDeep = nullptr) {
  Value v = parseJson(bytes, kMaxJsonDepth, tooDeep);
  // Null is the single failure signal load() tests for; an empty object {} is not null and loads
  // as a valid, empty save.
  if (v.is_discarded() || !v.is_object()) return Value();
  return v;
}

}  // namespace

JsonStore::JsonStore(std::unique_ptr<ByteStorage> storage, Log* log, std::size_t maxBytes)
    : storage_(std::move(storage)), log_(log), maxBytes_(maxBytes), data_(Value::object()) {
  // data_ is already an empty object here, so each early return in load() leaves a store that can
  // be read and written.
  load();
}

Value JsonStore::parse(const std::string& bytes) { return parseObject(bytes); }

// An empty store counts as 0 bytes, not as the 2 bytes of "{}".
std::size_t JsonStore::size() const { return data_.empty() ? 0 : dumpSafeSize(data_); }

Value JsonStore::read(const std::string& key) const {
  auto it = data_.find(key);
  return it == data_.end() ? Value() : *it;
}

void JsonStore::write(const std::string& key, const Value& value) { data_[key] = value; }

void JsonStore::load() {
  std::string why;
  switch (storage_->get(loaded_, maxBytes_, why)) {
    case ByteStorage::Got::Absent:
      return;
    case ByteStorage::Got::NotOurs:
      notOurs_ = true;
      say("save " + storage_->name() + " " + why + "; it is left alone and nothing is saved");
      writeNotice_ = "The game could not be saved: its save file is not a plain file.";
      return;
    case ByteStorage::Got::Failed:
      moveAside("cannot be read: " + why, "could not be read");
      return;
    case ByteStorage::Got::TooLarge:
      moveAside("is larger than any saved game (over " + std::to_string(maxBytes_) + " bytes)",
                "could not be read");
      return;
    case ByteStorage::Got::Ok:
      break;
  }
  bool tooDeep = false;
  Value v = parseObject(loaded_, &tooDeep);
  if (v.is_null()) {
    moveAside(loaded_.empty() ? "is empty"
              : tooDeep       ? "nests deeper than " + std::to_string(kMaxJsonDepth) + " levels"
                              : "is not a JSON object",
              "could not be read");
    return;
  }
  data_ = std::move(v);
}

bool JsonStore::flush() {
  if (notOurs_) {
    say("save not written: " + storage_->name() + " is not a plain file, and is not replaced");
    return false;
  }
  // moveAside() has already said why on failure.
  if (damagedInPlace_ && !moveAside("could not be read earlier", "could not be read")) return false;
  std::string bytes = dumpSafe(data_);
  WriteFault fault;
  if (!storage_->put(bytes, fault)) {
    say("save not written: " + fault.log);
    writeNotice_ =
        "The game could not be saved" + (fault.player.empty() ? "" : ": " + fault.player) + ".";
    return false;
  }
  writeNotice_.clear();
  // Set only after put() succeeded, so that a later keepAside() hands the storage the bytes it now
  // holds.
  loaded_ = std::move(bytes);
  return true;
}

void JsonStore::clear() {
  data_ = Value::object();
  if (notOurs_) return;
  if (damagedInPlace_ && !moveAside("could not be read earlier", "could not be read")) return;
  storage_->remove();
  loaded_.clear();
}

// Sets aside what was last loaded or flushed; writes made since then are dropped with data_. With
// nothing in memory, or a storage that is blocked, this is just clear().
bool JsonStore::keepAside(const std::string& why) {
  if (data_.empty() || notOurs_ || damagedInPlace_) {
    clear();
    return !damagedInPlace_;
  }
  data_ = Value::object();
  bool kept = moveAside(why, "could not be continued");
  loaded_.clear();
  return kept;
}

// `why` goes to the log and `tell` into the player's sentence. The result also sets
// damagedInPlace_, so a later success lifts the block an earlier failure put on flush().
bool JsonStore::moveAside(const std::string& why, const std::string& tell) {
  std::string err;
  std::string to = storage_->keepAside(loaded_, err);
  if (!to.empty()) {
    damagedInPlace_ = false;
    say("save " + storage_->name() + " " + why + "; moved it to " + to + " and started empty");
    keptNotice_ = "Your saved game " + tell + ". It was kept as " + storage_->shortName(to) + ".";
    return true;
  }
  damagedInPlace_ = true;
  say("save " + storage_->name() + " " + why + "; could not move it aside (" + err +
      "), so it stays where it is and nothing will replace it");
  keptNotice_ = "Your saved game " + tell + ". It is left as it was, and nothing will be saved.";
  return false;
}

std::string JsonStore::notice() const {
  // With one notice empty the sum is just the other, so the line break appears only between two
  // real notices.
  if (keptNotice_.empty() || writeNotice_.empty()) return keptNotice_ + writeNotice_;
  return keptNotice_ + "\n" + writeNotice_;
}

void JsonStore::dismissNotice() { keptNotice_.clear(), writeNotice_.clear(); }

void JsonStore::say(const std::string& text) const {
  if (log_) log_->line(text);
}

}  // namespace rt
