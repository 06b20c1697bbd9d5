#include "game/state/string_ops.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace game {
namespace {

struct Case {
  std::string in;
  std::string out;
};

TEST(StringOps, CapitalizeMakesNamesOfAnyMixOfCases) {
  const std::vector<Case> cases = {
      {"", ""},
      {"x", "X"},
      {"jOHN smith.jr", "John Smith.Jr"},
      {"MIXED case", "Mixed Case"},
      {"  two  spaces ", "  Two  Spaces "},
      {"dr. no", "Dr. No"},
      {"a.b..c", "A.B..C"},
      {"3com rocks", "3com Rocks"},
      {"\x8E\x84 \x84x", "\x8E\x84 \x84x"},  // only a..z become capitals
  };
  for (const Case& c : cases) EXPECT_EQ(Capitalize(c.in), c.out) << '"' << c.in << '"';
}

TEST(StringOps, CapitalAndLowerCase) {
  EXPECT_EQ(Capital("hELLO wORLD.yES"), "Hello world.yes");
  EXPECT_EQ(Capital(""), "");
  EXPECT_EQ(LowCaseStr("@AZ[ `az{ 09 \x8E"), "@az[ `az{ 09 \x8E");
}

TEST(StringOps, ToStrWritesSignedDecimal) {
  EXPECT_EQ(ToStr(0), "0");
  EXPECT_EQ(ToStr(-1), "-1");
  EXPECT_EQ(ToStr(1234567), "1234567");
  EXPECT_EQ(ToStr(INT32_MIN), "-2147483648");
  EXPECT_EQ(ToStr(INT32_MAX), "2147483647");
}

}  // namespace
}  // namespace game
