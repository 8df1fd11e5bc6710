// The two tap-sequence locks of the camp: cells tapped in one fixed order
// open them, once their clues have been seen. A wrong tap spoils the visit;
// leaving and coming back starts a fresh entry. Once the entry is as long as
// the target and the lock stays shut, every tap gets the wrong-entry answer,
// and so does a lit cell tapped again.
#pragma once

#include <string>
#include <vector>

#include "closeups/close_up.h"

// Each waits for taps on the frame its layout labels "puzzle", opens from
// "opening" and offers its pick-up on "s1" (tools/make_layout.py).
class TapLock : public CloseUp {
 public:
  struct Table {
    int cells;                       // m1..mN
    std::string target;              // the cell names in the order that opens it
    std::vector<std::string> clues;  // clue flags that must be set
    std::string solved;              // the solved flag
  };
  explicit TapLock(Table t);

 protected:
  void funs3();
  void fun13(rt::Clip* cell);

 private:
  Table t_;
  int targetTaps_ = 0;     // cells in the target
  bool onceEach_ = false;  // the target names no cell twice
  std::string strr_;
  int taps_ = 0;  // cells tapped this visit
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
