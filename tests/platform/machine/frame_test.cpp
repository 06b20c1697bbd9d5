#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/machine/frame.h"
#include "platform/machine/mouse.h"
#include "platform/machine/video.h"

namespace platform {
namespace {

std::vector<int> rowsOf(const std::vector<bool>& changed) {
  std::vector<int> rows;
  for (size_t r = 0; r < changed.size(); ++r) {
    if (changed[r]) rows.push_back(static_cast<int>(r));
  }
  return rows;
}

std::vector<int> range(int first, int end) {
  std::vector<int> rows;
  for (int r = first; r < end; ++r) rows.push_back(r);
  return rows;
}

TEST(FrameComposer, RedrawsTheRowsThatChangedAndStaysTheWholeComposition) {
  VideoMemory video;
  video.setMode(VideoMode::Ega640x350);
  auto page = video.page(0);
  for (size_t i = 0; i < page.size(); ++i) page[i] = static_cast<uint8_t>(i / 640 % 16);
  MouseState mouse;
  mouse.present = true;
  mouse.moveTo(50, 100);
  mouse.show();
  FrameComposer composer;
  Frame whole;
  const auto composesAsAWhole = [&] {
    composeFrame(video, mouse, 0, whole);
    return composer.frame().pixels == whole.pixels;
  };

  composer.compose(video, mouse, 0);
  EXPECT_EQ(rowsOf(composer.changedRows()), range(0, 350)) << "the first frame";
  EXPECT_TRUE(composesAsAWhole());

  composer.compose(video, mouse, 0);
  EXPECT_EQ(rowsOf(composer.changedRows()), range(0, 0)) << "nothing new";

  std::fill_n(&page[10 * 640 + 300], 3 * 640, uint8_t{9});
  mouse.moveTo(300, 340);
  composer.compose(video, mouse, 0);
  std::vector<int> expected = range(10, 14);  // the fill ends in row 13
  for (int r : range(100, 116)) expected.push_back(r);
  for (int r : range(340, 350)) expected.push_back(r);
  EXPECT_EQ(rowsOf(composer.changedRows()), expected) << "the page, where the cursor was and is";
  EXPECT_TRUE(composesAsAWhole());

  video.attributePalette()[9] = 0x3F;
  composer.compose(video, mouse, 0);
  EXPECT_EQ(rowsOf(composer.changedRows()), range(0, 350)) << "a new palette";
  EXPECT_TRUE(composesAsAWhole());

  mouse.hide();
  composer.compose(video, mouse, 0);
  EXPECT_EQ(rowsOf(composer.changedRows()), range(340, 350)) << "the cursor hidden";
  EXPECT_TRUE(composesAsAWhole());
}

}  // namespace
}  // namespace platform
