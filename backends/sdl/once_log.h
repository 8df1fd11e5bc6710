// The renderer's notes to the log: a broken picture or a missing font is
// said once, not on every frame that meets it.
#pragma once

#include <set>
#include <string>

#include "runtime/services.h"

class OnceLog {
 public:
  explicit OnceLog(rt::Log* log) : log_(log) {}  // `log` may be null
  void say(const std::string& text) const {
    if (log_) log_->line(text);
  }
  // Says `text` the first time `what` goes wrong.
  void once(const std::string& what, const std::string& text) const {
    if (said_.insert(what).second) say(text);
  }

 private:
  rt::Log* log_;
  mutable std::set<std::string> said_;
};
