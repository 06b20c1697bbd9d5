#include "tests/soak/keys.h"

#include <map>
#include <vector>

#include "game/state/key_code.h"

namespace soak {

namespace {

std::vector<Press> MakePresses() {
  std::vector<Press> presses;
  const auto add = [&presses](platform::PcKey key, platform::Modifiers mods) {
    if (!platform::isModifierKey(key) && platform::biosKeystroke(key, mods)) {
      presses.push_back({key, mods});
    }
  };
  for (uint8_t make = 0x01; make <= 0x39; ++make) {
    for (bool shift : {false, true}) add({make, false}, {.shift = shift});
  }
  for (uint8_t make = 0x3B; make <= 0x53; ++make) add({make, false}, {});  // F1..F10, the pad
  for (uint8_t make : {0x57, 0x58}) add({make, false}, {});                // F11, F12
  for (uint8_t make : {0x47, 0x48, 0x49, 0x4B, 0x4D, 0x4F, 0x50, 0x51, 0x52, 0x53}) {
    add({make, true}, {});
  }
  return presses;
}

const std::map<std::string, Press>& PressesByCode() {
  static const std::map<std::string, Press> byCode = [] {
    std::map<std::string, Press> map;
    for (const Press& press : AllPresses()) {
      if (auto code = CodeOf(press)) map.emplace(*code, press);
    }
    return map;
  }();
  return byCode;
}

}  // namespace

std::span<const Press> AllPresses() {
  static const std::vector<Press> presses = MakePresses();
  return presses;
}

std::optional<std::string> CodeOf(const Press& press) {
  const auto stroke = platform::biosKeystroke(press.key, press.mods);
  if (!stroke) return std::nullopt;
  return std::string(game::KDStrType::Of(*stroke).text());
}

std::optional<Press> PressFor(std::string_view code) {
  const auto& byCode = PressesByCode();
  const auto found = byCode.find(std::string(code));
  if (found == byCode.end()) return std::nullopt;
  return found->second;
}

Press PressOf(char c) {
  const auto chord = platform::usKeyFor(c);
  return chord ? Press{chord->key, chord->mods} : keys::Space;
}

}  // namespace soak
