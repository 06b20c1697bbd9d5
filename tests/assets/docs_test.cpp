/*
 * Checks the player's text files line by line as they lie in the game directory: their width, and
 * the closed frame around the key card.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Wider lines wrap on the 80-column text screen the player reads them on.
constexpr size_t kScreenColumns = 79;

// A missing file gives no lines, which the tests assert against. A '\r' before the line break
// stays in the line and counts as a column.
std::vector<std::string> readLines(const std::string& name) {
  std::ifstream in(std::string(ZORVANT_GAME_DIR) + "/" + name);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(Documents, EveryLineFitsTheTextScreen) {
  for (const char* name : {"PROGINFO.INF", "Z2HELP.HLP", "S2OBJ.HIM"}) {
    const auto lines = readLines(name);
    ASSERT_FALSE(lines.empty()) << name << " missing";
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_LE(lines[i].size(), kScreenColumns) << name << " line " << i + 1;
    }
  }
}

TEST(Documents, TheKeyCardIsAClosedBox) {
  const auto lines = readLines("S2OBJ.HIM");
  ASSERT_FALSE(lines.empty());
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE("line " + std::to_string(i + 1));
    const std::string& line = lines[i];
    ASSERT_EQ(line.size(), kScreenColumns);
    // A line that opens with '+' must close with it; any other must have '|' at both ends.
    const char edge = line.front() == '+' ? '+' : '|';
    EXPECT_EQ(line.front(), edge);
    EXPECT_EQ(line.back(), edge);
  }
}

}  // namespace
