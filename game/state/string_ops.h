#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace game {

// Only "A".."Z" and "a".."z" ever change case.
char UpCase(char c);
char LowCase(char c);
std::string LowCaseStr(std::string_view s);
// Lower case with a capital first character.
std::string Capital(std::string_view s);
// Lower case with a capital at the start, after every space and after every
// full stop: a name typed in any mix of cases comes out as a name.
std::string Capitalize(std::string_view s);
// Decimal, with a minus sign when negative.
std::string ToStr(int32_t value);

}  // namespace game
