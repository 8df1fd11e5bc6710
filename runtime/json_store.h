// The saved game as one JSON object kept as bytes somewhere: a file (the
// SDL backend) or a browser's localStorage (the web backend). The store owns
// what damaged means (not JSON, not an object, nested too deeply, larger
// than any game writes) and what happens then: the bytes are kept aside,
// never overwritten or dropped, the store starts empty, the log says why
// and notice() tells the player. The storage below it only moves bytes.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "runtime/services.h"
#include "runtime/value.h"

namespace rt {

// A save is a few kilobytes; anything this large was not written by the game.
constexpr std::size_t kMaxStoreBytes = 1 << 20;
// How many damaged copies are kept aside; a newer one replaces the oldest.
constexpr int kKeptCopies = 5;

// A failed write, for the log and for the player.
struct WriteFault {
  std::string log;     // what failed, with the place and the system's reason
  std::string player;  // "" or why, in a player's words ("the disk is full")
};

class ByteStorage {
 public:
  enum class Got { Absent, Ok, TooLarge, NotOurs, Failed };
  virtual ~ByteStorage() = default;
  // What is stored, when it is at most `limit` bytes. `why` is set for
  // NotOurs (something that is not a plain stored value) and Failed.
  virtual Got get(std::string& bytes, std::size_t limit, std::string& why) = 0;
  // Replaces what is stored by `bytes`, whole or not at all; false with why.
  virtual bool put(const std::string& bytes, WriteFault& fault) = 0;
  virtual void remove() = 0;
  // Moves what is stored now aside, never over an earlier copy of the last
  // few. Returns the name it now has ("" when it could not, then `why`).
  // `bytes` is what get() gave, for a storage that must copy them.
  virtual std::string keepAside(const std::string& bytes, std::string& why) = 0;
  // How the log names the stored value, and how a player would.
  virtual std::string name() const = 0;
  virtual std::string shortName(const std::string& asideName) const = 0;
};

class JsonStore : public KeyValueStore {
 public:
  // Reads the storage now. `log` may be null.
  JsonStore(std::unique_ptr<ByteStorage> storage, Log* log, std::size_t maxBytes = kMaxStoreBytes);

  std::size_t size() const override;
  Value read(const std::string& key) const override;
  void write(const std::string& key, const Value& value) override;
  bool flush() override;
  void clear() override;
  bool keepAside(const std::string& why) override;
  std::string notice() const override;
  void dismissNotice() override;

  // The object stored bytes hold, or null when the store would keep them
  // aside (not JSON, not an object, nested too deeply). Touches nothing.
  static Value parse(const std::string& bytes);

 protected:
  ByteStorage& storage() { return *storage_; }

 private:
  void load();
  bool moveAside(const std::string& why, const std::string& tell);
  void say(const std::string& text) const;

  std::unique_ptr<ByteStorage> storage_;
  Log* log_;
  std::size_t maxBytes_;
  Value data_;
  // A damaged value we failed to move aside is still in place; it must be
  // moved before anything replaces or removes it.
  bool damagedInPlace_ = false;
  // The storage holds something that is not ours (a link, a FIFO): it is
  // neither read nor replaced.
  bool notOurs_ = false;
  std::string loaded_;  // the bytes read at the start, while still in place
  std::string keptNotice_, writeNotice_;
};

}  // namespace rt
