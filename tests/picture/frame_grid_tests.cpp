// The grid a file of many frames is laid out in, within the picture's side limit, and the
// .aseprite reader and the loader on a file whose frames are too many to stack in one column.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "picture/frame_grid.h"
#include "picture/pic_struct.h"
#include "picture/picture_formats.h"
#include "picture/picture_loader.h"
#include "picture_writers/aseprite_writer.h"
#include "support/recording_message_sink.h"
#include "support/scratch_dir.h"

namespace tamblin::picture {
namespace {

namespace writers = picture_writers;

TEST(PlanFrameGrid, StacksWhileTheColumnFitsThenTakesAsFewColumnsAsItMust) {
  const struct {
    std::uint32_t width, height, count;
    bool planned;
    std::uint32_t columns, rows;
  } cases[] = {
      {4, 3, 1, true, 1, 1},         {64, 64, 512, true, 1, 512},  // 32768 rows exactly: still one
                                                                   // column
      {64, 64, 513, true, 2, 257},  // one row more: two columns, the rows shared out
      {64, 64, 600, true, 2, 300},   {200, 200, 200, true, 2, 100},  // 163 frames a column
      {1, 1, 65535, true, 2, 32768}, {32768, 1, 2, true, 1, 2},      // as wide as a picture may be,
                                                                     // stacked
      {32768, 32768, 1, true, 1, 1}, {32768, 32768, 2, false, 0, 0},  // side by side it would be
                                                                      // too wide
      {16384, 16384, 4, true, 2, 2}, {16384, 16384, 5, false, 0, 0}, {0, 4, 1, false, 0, 0},
      {4, 4, 0, false, 0, 0},        {4, 32769, 1, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height << " x " << c.count);
    FrameGrid grid;
    ASSERT_EQ(PlanFrameGrid(c.width, c.height, c.count, &grid), c.planned);
    if (!c.planned) continue;
    EXPECT_EQ(grid.columns, c.columns);
    EXPECT_EQ(grid.rows, c.rows);
    EXPECT_EQ(grid.width, c.width);
    EXPECT_EQ(grid.height, c.height);
    // The layout PlanFrameGrid makes is the one FrameGridIn finds in the image again.
    FrameGrid found;
    ASSERT_TRUE(FrameGridIn(c.width * c.columns, c.height * c.rows, c.count, c.columns, &found));
    EXPECT_EQ(found.width, c.width);
    EXPECT_EQ(found.height, c.height);
    EXPECT_EQ(found.rows, c.rows);
  }
  FrameGrid grid;
  EXPECT_FALSE(FrameGridIn(4, 13, 3, 2, &grid));  // 3 frames in 2 columns take 2 rows, not 13
  EXPECT_FALSE(FrameGridIn(5, 12, 4, 2, &grid));  // no whole column width
  EXPECT_FALSE(FrameGridIn(4, 12, 3, 4, &grid));  // more columns than frames
  EXPECT_FALSE(FrameGridIn(4, 12, 0, 1, &grid));
}

// 601 frames of 2 x 64 in 8-bit indices, too many to stack in 32768 rows: frame f draws index
// 1 + f % 200 at (0, 0) and 201 + f / 200 at (1, 0), and lasts 1 + f ms; index 0 is
// transparent. Palette entry i is (i, 255 - i, 7).
writers::Bytes ManyFramesFile() {
  writers::AsePalette palette;
  for (int i = 0; i < 256; ++i) {
    palette.entries.push_back(
        {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), 7, 255, std::nullopt});
  }
  writers::AseFile file;
  file.width = 2;
  file.height = 64;
  file.depth = 8;
  writers::AseLayer layer;
  layer.name = "count";
  for (int f = 0; f < 601; ++f) {
    writers::AseFrame frame;
    frame.duration_ms = static_cast<std::uint16_t>(1 + f);
    if (f == 0) frame.chunks = {writers::PaletteChunk(palette), writers::LayerChunk(layer)};
    writers::AseCel cel;
    cel.width = 2;
    cel.height = 1;
    cel.pixels = {static_cast<std::uint8_t>(1 + f % 200), static_cast<std::uint8_t>(201 + f / 200)};
    frame.chunks.push_back(writers::CelChunk(cel));
    file.frames.push_back(std::move(frame));
  }
  return file.Build();
}

TEST(AsepriteFrameGrid, FramesTooManyToStackLieInColumnsAndSplitInOrder) {
  test::RecordingMessageSink sink;
  test::ScratchDir dir;
  const std::string path = dir.Write("count.aseprite", ManyFramesFile());

  // The reader: two columns of 301 rows, the cell past the last frame a copy of the first.
  DecodedPicture decoded;
  ASSERT_TRUE(ReadPicture(path.c_str(), &decoded)) << ::testing::PrintToString(sink.Lines());
  EXPECT_EQ(decoded.frame_count, 601);
  EXPECT_EQ(decoded.columns, 2);
  ASSERT_EQ(decoded.image->width, 4u);
  ASSERT_EQ(decoded.image->height, 301u * 64);
  const std::uint8_t* data = decoded.image->data;
  const auto at = [&](std::uint32_t x, std::uint32_t y) { return data[y * 4 + x]; };
  EXPECT_EQ(at(0, 0), 1);      // frame 0
  EXPECT_EQ(at(2, 0), 1 + 1);  // frame 1, beside it
  EXPECT_EQ(at(3, 64 * 299), 201 + 599 / 200);
  EXPECT_EQ(at(0, 64 * 300), 1 + 600 % 200);
  for (std::uint32_t y = 0; y < 64; ++y) {
    EXPECT_EQ(at(2, 64 * 300 + y), at(0, y)) << y;
    EXPECT_EQ(at(3, 64 * 300 + y), at(1, y)) << y;
  }
  decoded = {};

  // The loader: every frame on its own, in order, with its duration.
  PicListReset();
  PicStruct* sheet = LoadFrameSheet(path.c_str());
  ASSERT_NE(sheet, nullptr) << ::testing::PrintToString(sink.Lines());
  ASSERT_EQ(sheet->frame_count, 601);
  EXPECT_EQ(sheet->width, 2);
  EXPECT_EQ(sheet->height, 64);
  int f = 0;
  for (const FrameNode* node = sheet->first_frame; node != nullptr; node = node->next, ++f) {
    SCOPED_TRACE(f);
    EXPECT_EQ(node->duration, 1 + f);
    const common::RgbQuad& left = sheet->bitmap_info->colours[node->data[0]];
    const common::RgbQuad& right = sheet->bitmap_info->colours[node->data[1]];
    EXPECT_EQ(left.red, 1 + f % 200);
    EXPECT_EQ(right.red, 201 + f / 200);
    EXPECT_EQ(left.green, 255 - left.red);
    // Below the drawn row the frame is transparent.
    EXPECT_EQ(sheet->bitmap_info->colours[node->data[sheet->stride * 63]].red,
              sheet->bitmap_info->colours[sheet->key_index].red);
  }
  EXPECT_TRUE(sink.Lines().empty()) << ::testing::PrintToString(sink.Lines());
  PicListClose();
  PicListReset();
}

// Frames that together are more pixels than a picture may hold are refused from the header,
// before the cels are read: a damaged chunk in the last frame is never reached. With fewer
// such frames the reader reads on and finds it.
TEST(AsepriteFrameGrid, FramesTooLargeTogetherAreRefusedBeforeTheCelsAreRead) {
  test::RecordingMessageSink sink;
  test::ScratchDir dir;
  for (const int frames : {17, 2}) {
    SCOPED_TRACE(frames);
    sink.boxes.clear();
    writers::AseFile file;
    file.width = 2048;
    file.height = 2048;
    file.frames.resize(static_cast<std::size_t>(frames));
    writers::AseChunk past_its_frame = writers::CelChunk(writers::AseCel{});
    past_its_frame.size = 1u << 20;
    file.frames.back().chunks.push_back(past_its_frame);
    const std::string path = dir.Write("big.aseprite", file.Build());
    PicListReset();
    EXPECT_EQ(LoadFrameSheet(path.c_str()), nullptr);
    ASSERT_EQ(sink.Lines().size(), 2u) << ::testing::PrintToString(sink.Lines());
    if (frames == 17) {
      EXPECT_EQ(sink.Lines()[0], "ERROR: Picture too large.");
    } else {
      EXPECT_EQ(sink.Lines()[0].rfind("ERROR: Aseprite: ", 0), 0u) << sink.Lines()[0];
    }
    EXPECT_EQ(sink.Lines()[1], "ERROR: " + path);
    PicListClose();
  }
  PicListReset();
}

}  // namespace
}  // namespace tamblin::picture
