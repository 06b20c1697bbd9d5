// Feeds the fuzz targets of the records' readers a corpus made here: records
// the game writes, every truncation of them, and copies with single bytes
// changed. Any crash or sanitizer report fails the run.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fuzz/targets.h"
#include "game/records/key_def.h"
#include "game/records/score_b.h"
#include "game/state/record_codec.h"
#include "tests/support/fuzz_corpus.h"

namespace game {
namespace {

template <class Record>
std::vector<uint8_t> ImageOf(const Record& record) {
  const auto image = encodeRecord(record);
  return {image.begin(), image.end()};
}

std::vector<uint8_t> SaveSeed() {
  SaveGameRec r;
  r.GLevel = 14;
  r.Width = 25;
  r.TScore = 123456;
  for (int x = 0; x < BoardColumns; ++x) r.Board(x, MaxIconY) = static_cast<BlkNumType>(x % 16);
  ResetKeyDef(r.KeyDef);
  return ImageOf(r);
}

std::vector<uint8_t> TableSeed() {
  ScoreBType t = BlankScoreTable();
  t[0] = {"Zorvant", 23, 99999, {1996, 12, 24}};
  t[1] = {std::string(255, 'x'), 65535, -1, {65535, 12, 31}};
  return ImageOf(t);
}

std::vector<uint8_t> Text(std::string_view text) {
  return {text.begin(), text.end()};
}

struct Target {
  std::string name;
  int (*entry)(const uint8_t*, size_t);
  std::vector<std::vector<uint8_t>> seeds;
  size_t stride;
};

std::vector<Target> Targets() {
  std::vector<uint8_t> longSave = SaveSeed();
  longSave.resize(longSave.size() + 40, 0xAB);
  return {
      {"Save", fuzz::saveTarget, {SaveSeed(), longSave}, 3},
      {"Scores", fuzz::scoresTarget, {TableSeed()}, 13},
      {"Uinfo",
       fuzz::uinfoTarget,
       {Text("BOB\r\n"), Text("a.b c\nrest\r\n"), Text(std::string(300, 'n') + "\x1A")},
       1},
  };
}

class RecordsFuzzCorpus : public ::testing::TestWithParam<Target> {};

TEST_P(RecordsFuzzCorpus, EveryInputIsHandled) {
  testsupport::KeepSeeds(GetParam().name, GetParam().seeds);
  for (const auto& input : testsupport::variantsOf(GetParam().seeds, GetParam().stride))
    EXPECT_EQ(GetParam().entry(input.data(), input.size()), 0);
  EXPECT_EQ(GetParam().entry(nullptr, 0), 0);
}

INSTANTIATE_TEST_SUITE_P(Targets, RecordsFuzzCorpus, ::testing::ValuesIn(Targets()),
                         [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace game
