// The route puzzle's neighbour table against the grooves drawn on its board.
#include "closeups/route_puzzle.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

TEST(RoutePuzzle, NeighboursAreSymmetricAndAreTheDrawnEdges) {
  std::ifstream in(std::string(TARNWYK_SOURCE_ASSETS) + "/data/route_edges.json");
  ASSERT_TRUE(in) << "route_edges.json";
  std::set<std::pair<int, int>> drawn;
  nlohmann::json board = nlohmann::json::parse(in);
  for (auto& e : board["edges"]) {
    int a = e[0], b = e[1];
    drawn.insert({std::min(a, b), std::max(a, b)});
  }
  std::set<std::pair<int, int>> table;
  // Nodes count from 1 and have three neighbours each. Storing a pair smaller number first makes 3
  // -> 7 and 7 -> 3 one edge, so 60 entries give 30 edges when the table is symmetric and repeats
  // no neighbour.
  for (int n = 1; n <= 20; ++n)
    for (int k = 0; k < 3; ++k) {
      int m = RoutePuzzle::kNext[n][k];
      const int* back = RoutePuzzle::kNext[m];
      EXPECT_TRUE(back[0] == n || back[1] == n || back[2] == n) << n << " -> " << m << " only";
      table.insert({std::min(n, m), std::max(n, m)});
    }
  EXPECT_EQ(table, drawn);
}
