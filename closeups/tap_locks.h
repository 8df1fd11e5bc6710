// The two tap-sequence locks of the camp: cells tapped in one fixed order
// open them, once their clues have been seen. A wrong tap spoils the visit;
// leaving and coming back starts a fresh entry.
#pragma once

#include <string>
#include <vector>

#include "closeups/close_up.h"

class TapLock : public CloseUp {
 public:
  struct Table {
    int puzzleFrame;
    int cells;
    const char* target;
    std::vector<const char*> clues;
    const char* solved;
    int animFrom, animTo;
    int item;
    const char* taken;
  };
  explicit TapLock(Table t);

 protected:
  void funs3();
  void fun13(rt::Clip* cell);

 private:
  Table t_;
  std::string strr_;
};

// Clip class Symbol4_196: the dots lock on the hut door (gives the key).
class DotsLock : public TapLock {
 public:
  DotsLock();
};

// Clip class Symbol14_133: the cell lock of the crate (gives the book).
class CellLock : public TapLock {
 public:
  CellLock();
};
