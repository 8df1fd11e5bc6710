// The twenty-node route puzzle (clip class Symbol1copy3_534): a token walks
// the edges of a dodecahedron from node 1, never onto a visited node, and
// only two complete routes are accepted. It sits on frame 3 of its holder
// (Symbol61_530), which it sends on to "s1" when solved.
#pragma once

#include <vector>

#include "closeups/close_up.h"

class RoutePuzzle : public CloseUp {
 public:
  static const int kNext[21][3];  // neighbours of nodes 1..20
  static const int kRouteA[20], kRouteB[20];
  RoutePuzzle();

  void fun1(int node);  // a node tap
  void on_reset();

 private:
  void setUp();
  void endFun();
  void checkFun();
  void ends();
  rt::Clip* node(int n);

  std::vector<int> arr_;  // nodes left, in order
  struct Home {
    double x = 0, y = 0;
  };
  Home home_[21];
  int temp_ = 0, second_ = 0;
  int frameOfTemp_ = 0, frameOfSecond_ = 0;
};
