// MyVar: the class-wide game flags every clip reads and writes by name.
//
// All progress of a game lives here as flat named values (booleans,
// integers, numbers, texts). A name that is not a flag is a programming
// error: reading it gives null and writing it is refused with a log line,
// so a typo never silently creates a new flag.
#pragma once

#include <string>
#include <vector>

#include "runtime/services.h"
#include "runtime/value.h"

class MyVar {
 public:
  enum class Type { Bool, Int, Number, Text };

  // Process start: every flag to its initial value, the store handle set.
  static void launch(rt::KeyValueStore* store, rt::Log* log);
  // A new game: every flag back to its initial value except `so` and
  // `pause_clicked`.
  static void reset_fun();

  static bool known(const std::string& name);
  static Type type(const std::string& name);
  static rt::Value get(const std::string& name);
  // Refused (false, log line) for an unknown name or a value of the wrong type.
  static bool set(const std::string& name, const rt::Value& v);

  static bool b(const std::string& name);
  static long i(const std::string& name);
  static double n(const std::string& name);
  static std::string s(const std::string& name);
  static void on(const std::string& name) { set(name, true); }

  // The saved-game store ("so").
  static rt::KeyValueStore* so();

  // The saved flags, in the order a full save writes them ("lastFrame" first).
  static const std::vector<std::string>& savedNames();
  // Flags that are neither saved nor restored.
  static const std::vector<std::string>& unsavedNames();
  // Every flag that is currently set (true, non-zero or non-empty) and
  // differs from its initial value, for the driver's dump.
  static rt::Value changed();
};
