// docs/driver.md lists the script language's commands from the runner's
// own table; a command added, renamed or reworded there shows here.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "driver/script_runner.h"

namespace {

// A bare bar would end the table cell, so a usage such as a|b is written a\|b.
std::string escapeBars(const std::string& s) {
  std::string out;
  for (char c : s) out += c == '|' ? std::string("\\|") : std::string(1, c);
  return out;
}

}  // namespace

TEST(DriverDoc, CommandsMatchTheRunnersTable) {
  std::string want = "| Command | What it does |\n|---|---|\n";
  for (const driver::CommandHelp& c : driver::commandHelp())
    want += "| `" + escapeBars(c.usage) + "` | " + escapeBars(c.help) + " |\n";

  std::ifstream in(std::string(TARNWYK_SOURCE_ASSETS) + "/../docs/driver.md");
  ASSERT_TRUE(in) << "docs/driver.md is missing";
  std::stringstream text;
  text << in.rdbuf();
  const std::string doc = text.str(), begin = "<!-- commands: begin -->\n",
                    end = "<!-- commands: end -->";
  // Both markers must be found before any arithmetic: adding to npos would wrap round to a small,
  // valid-looking offset.
  size_t from = doc.find(begin), to = doc.find(end);
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  // The begin marker includes its line break, so the compared text starts at the table's header
  // row and runs through the line break of its last row.
  from += begin.size();
  EXPECT_EQ(doc.substr(from, to - from), want) << "docs/driver.md should list the commands as:\n"
                                               << want;
}
