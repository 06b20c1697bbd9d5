#include "game/state/string_ops.h"

#include <algorithm>

namespace game {

namespace {

bool StartsWord(char previous) {
  return previous == ' ' || previous == '.';
}

}  // namespace

char UpCase(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

char LowCase(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string LowCaseStr(std::string_view s) {
  std::string result(s);
  std::ranges::transform(result, result.begin(), LowCase);
  return result;
}

std::string Capital(std::string_view s) {
  std::string result = LowCaseStr(s);
  if (!result.empty()) result[0] = UpCase(result[0]);
  return result;
}

std::string Capitalize(std::string_view s) {
  std::string result = Capital(s);
  for (size_t i = 1; i < result.size(); ++i) {
    if (StartsWord(result[i - 1])) result[i] = UpCase(result[i]);
  }
  return result;
}

std::string ToStr(int32_t value) {
  return std::to_string(value);
}

}  // namespace game
