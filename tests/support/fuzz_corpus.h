#pragma once

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

using Corpus = std::vector<std::vector<uint8_t>>;

// A cut input that a format wants fixed up (a size field that says so
// itself) before it gets far into the reader.
using Fixup = void (*)(std::vector<uint8_t>&);

// The corpus the ordinary test run feeds a fuzz target: every seed, every
// prefix of it (as it is, and fixed up when the format wants it), and every
// byte (every `stride`-th past the first 256) replaced by each of a few
// telling values.
inline Corpus variantsOf(const std::vector<std::vector<uint8_t>>& seeds, size_t stride,
                         Fixup fixup = nullptr) {
  constexpr uint8_t kReplacements[] = {0x00, 0xFF, 0x80, 0x7F};
  Corpus corpus;
  for (const auto& seed : seeds) {
    corpus.push_back(seed);
    for (size_t size = 0; size < seed.size(); ++size) {
      corpus.emplace_back(seed.begin(), seed.begin() + static_cast<std::ptrdiff_t>(size));
      if (fixup) {
        corpus.push_back(corpus.back());
        fixup(corpus.back());
      }
    }
    for (size_t at = 0; at < seed.size(); at += at < 256 ? 1 : stride) {
      for (uint8_t value : kReplacements) {
        if (seed[at] == value) continue;
        corpus.push_back(seed);
        corpus.back()[at] = value;
      }
    }
  }
  return corpus;
}

// With ZORVANT_FUZZ_SEEDS set to a folder, writes `seeds` into its subfolder
// named after the fuzz target (in lower case), so a long fuzz run starts from
// the samples the tests make (scripts/fuzz.sh does this).
inline void KeepSeeds(std::string_view target, const std::vector<std::vector<uint8_t>>& seeds) {
  const char* folder = std::getenv("ZORVANT_FUZZ_SEEDS");
  if (folder == nullptr || *folder == '\0') return;
  std::string name(target);
  std::ranges::transform(name, name.begin(), [](unsigned char c) { return std::tolower(c); });
  const std::filesystem::path into = std::filesystem::path(folder) / name;
  std::filesystem::create_directories(into);
  for (size_t i = 0; i < seeds.size(); ++i) {
    std::ofstream out(into / ("test-sample-" + std::to_string(i)), std::ios::binary);
    out.write(reinterpret_cast<const char*>(seeds[i].data()),
              static_cast<std::streamsize>(seeds[i].size()));
  }
}

}  // namespace testsupport
