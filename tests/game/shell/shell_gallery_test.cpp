#include "tests/game/shell/shell_gallery.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/test_directory.h"

namespace game::test {
namespace {

TEST(ShellGallery, WritesEveryPicture) {
  testsupport::TestDirectory directory;
  ASSERT_TRUE(WriteShellGallery(directory));
  for (const char* name : {"main_menu", "closing_box", "rest_hint_bombs", "rest_hint",
                           "announcement", "world_one_message", "final_sequence"}) {
    EXPECT_GT(std::filesystem::file_size(directory.path() / (std::string(name) + ".png")), 1000u)
        << name;
  }
}

}  // namespace
}  // namespace game::test
