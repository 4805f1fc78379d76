/*
 * Checks drawing animation frames and restoring background on 8-bit surfaces whose memory rows run
 * bottom-up (orientation 1) or top-down (-1). Simple cases look at chosen bytes of the draw
 * buffer. The broad sweeps turn the buffer into play-area order and compare it with a slow, plain
 * model of the result, so one expected picture serves both row orders. Frames come from a
 * hand-linked list or from a sheet cut by CutFrames.
 */
#include "sprite/blit_object.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "picture/pic_struct.h"
#include "reference_blit.h"
#include "sheet/frame_cutter.h"
#include "support/recording_message_sink.h"
#include "support/test_pic.h"

namespace tamblin::sprite {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The ends of the 32-bit range, where adding a width or height to a position, or negating it,
// would overflow.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

Bytes Background(int w, int h) {
  Bytes pixels(static_cast<std::size_t>(w) * h);
  // 13 is odd, so any 256 bytes in a row are all different. On the 20 x 12 surface, 240 bytes, a
  // pixel copied from the wrong place therefore shows.
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 13 + 1);
  return pixels;
}

// The surface's memory rows in play-area order (top row first).
Bytes PlayAreaRows(const Bytes& memory, int w, int h, int orientation) {
  return test::TopFirst(memory.data(), w, h, orientation);
}

// A two-frame picture of single-colour 4 x 30 frames (1 and 2), built by hand.
struct HandMadeAnimation {
  // The nodes point into `data`, and `pic` points at the nodes, all within this object. A copy
  // would still point into the original, so use it where it was built.
  HandMadeAnimation() {
    for (int k = 0; k < 2; ++k) {
      // Frame k is filled with k + 1, so a drawn byte tells which frame it came from, and 0 is
      // left to mean untouched.
      data[k] = Bytes(4 * 30, static_cast<std::uint8_t>(k + 1));
      nodes[k] = {nullptr, nullptr, k, data[k].data()};
    }
    nodes[0].next = &nodes[1];
    nodes[1].prev = &nodes[0];
    pic.first_frame = &nodes[0];
    pic.last_frame = &nodes[1];
    pic.width = pic.stride = 4;
    pic.height = 30;
    pic.frame_count = 2;
  }
  // Zeroed first, so the fields that the constructor does not set are 0.
  picture::PicStruct pic{};
  picture::FrameNode nodes[2];
  Bytes data[2];
};

// In a bottom-up surface play-area row y is memory row 199 - y. The frame's rows 0 to 29 thus land
// in memory rows 199 down to 170; top-down they stay 0 to 29.
TEST(BlitObject, BottomUpSurfaceAtTopRowFillsTheLastMemoryRows) {
  HandMadeAnimation animation;
  Bytes draw(8 * 200, 0);
  BlitObject(IndexedSurfaces(draw.data(), nullptr, 8, 200, 1), &animation.pic, 0, 0, 0);
  for (int row = 0; row < 200; ++row) {
    EXPECT_EQ(draw[row * 8], row >= 170 ? 1 : 0) << row;
    // Column 4 is the first one to the right of the frame, which is 4 wide.
    EXPECT_EQ(draw[row * 8 + 4], 0) << row;
  }
  Bytes top_down(8 * 200, 0);
  BlitObject(IndexedSurfaces(top_down.data(), nullptr, 8, 200, -1), &animation.pic, 0, 0, 0);
  for (int row = 0; row < 200; ++row) EXPECT_EQ(top_down[row * 8], row < 30 ? 1 : 0) << row;
}

// An index past the last frame draws nothing, but a negative one draws the first frame. With two
// frames, 2 is the first index that is too high.
TEST(BlitObject, IndexChoosesTheFrame) {
  HandMadeAnimation animation;
  const struct {
    std::int32_t index;
    std::uint8_t drawn;  // 0: nothing drawn
  } cases[] = {{0, 1}, {1, 2}, {2, 0}, {50, 0}, {-1, 1}, {kMin, 1}, {kMax, 0}};
  for (const auto& c : cases) {
    Bytes draw(8 * 40, 0);
    BlitObject(IndexedSurfaces(draw.data(), nullptr, 8, 40, -1), &animation.pic, c.index, 2, 3);
    EXPECT_EQ(draw[3 * 8 + 2], c.drawn) << c.index;
    if (c.drawn == 0) {
      EXPECT_EQ(draw, Bytes(8 * 40, 0)) << c.index;
    }
  }
  // A picture without frames and a null picture must both be accepted and leave the buffer alone.
  picture::PicStruct no_frames{};
  Bytes draw(8 * 40, 0);
  BlitObject(IndexedSurfaces(draw.data(), nullptr, 8, 40, 1), &no_frames, 0, 0, 0);
  BlitObject(IndexedSurfaces(draw.data(), nullptr, 8, 40, 1), nullptr, 0, 0, 0);
  EXPECT_EQ(draw, Bytes(8 * 40, 0));
}

// The draw buffer's format picks the drawer; a format that has none yet is left as it is.
TEST(BlitObject, SurfaceOfAnotherDepthIsLeftAlone) {
  HandMadeAnimation animation;
  // Four bytes a pixel, so that the buffer really has the size the changed surface claims.
  Bytes draw(8 * 4 * 40, 0);
  DrawSurfaces wide = IndexedSurfaces(draw.data(), nullptr, 8, 40, -1);
  wide.draw.format = PixelFormat::kRgb32;
  wide.draw.bytes_per_row = 8 * 4;
  BlitObject(wide, &animation.pic, 0, 0, 0);
  EXPECT_EQ(draw, Bytes(8 * 4 * 40, 0));
  // The same picture at the same place does draw on the 8-bit surface, so it was the format that
  // stopped the first call.
  BlitObject(IndexedSurfaces(draw.data(), nullptr, 8, 40, -1), &animation.pic, 0, 0, 0);
  EXPECT_EQ(draw[0], 1);
}

// Some positions lie just outside: at x = -4 the frame covers columns -4 to -1, and at y = 40 it
// starts one row below the last. The others are near the 32-bit limits, where y + 30 could wrap
// round and seem visible.
TEST(BlitObject, ExtremePositionsDrawNothing) {
  HandMadeAnimation animation;
  const struct {
    std::int32_t x, y;
  } cases[] = {{kMin, 0}, {-4, 0}, {8, 0},         {kMax, 0}, {0, kMin},    {0, kMin + 10},
               {0, -30},  {0, 40}, {0, kMax - 10}, {0, kMax}, {kMin, kMin}, {kMax, kMax}};
  for (const int orientation : {1, -1}) {
    for (const auto& c : cases) {
      Bytes draw(8 * 40, 0);
      BlitObject(IndexedSurfaces(draw.data(), nullptr, 8, 40, orientation), &animation.pic, 0, c.x,
                 c.y);
      EXPECT_EQ(draw, Bytes(8 * 40, 0)) << orientation << " " << c.x << "," << c.y;
    }
  }
}

// Through cutting and blitting, in both row orders and both frame forms, the play area shows
// the frame drawn with its top-left pixel at (x, y), clipped, index 0 transparent.
TEST(BlitObject, CutFramesAppearUprightInBothRowOrders) {
  const int sw = 24;
  const int sh = 16;
  for (const int orientation : {1, -1}) {
    for (const int pack : {0, 1}) {
      SCOPED_TRACE(::testing::Message() << "orientation " << orientation << " pack " << pack);
      test::RecordingMessageSink sink;
      test::TestPic sheet(22, 11);
      for (int k = 0; k < 2; ++k) {
        // Each cell is 10 x 9 with a border of one pixel, which leaves an interior of 8 x 7. The
        // pattern puts holes of index 0 among pixels that vary with column, row and frame, so
        // flipped rows or the wrong frame would show.
        sheet.Frame(1 + 11 * k, 1, 10, 9, [k](int i, int j) -> std::uint8_t {
          return (i + 2 * j + k) % 4 == 0 ? 0 : static_cast<std::uint8_t>(10 * j + i + 1 + k);
        });
      }
      // Taken before CutFrames works on the picture, as the reference needs the pixels as they
      // were drawn.
      const Bytes interior = sheet.Interior(12, 1, 10, 9);
      ASSERT_EQ(sheet::CutFrames(sheet.pic, pack, orientation), 1);
      // The sweep starts with the 8 x 7 frame wholly above and left of the surface and ends with
      // it wholly below and right, passing through partial clips at each edge.
      for (int y = -9; y <= sh + 1; ++y) {
        for (int x = -9; x <= sw + 1; ++x) {
          Bytes draw = Background(sw, sh);
          Bytes expected = PlayAreaRows(draw, sw, sh, orientation);
          test::ReferenceTransparentBlit(interior.data(), 8, 7, expected.data(), sw, sh, x, y);
          BlitObject(IndexedSurfaces(draw.data(), nullptr, sw, sh, orientation), sheet.pic, 1, x,
                     y);
          ASSERT_EQ(PlayAreaRows(draw, sw, sh, orientation), expected) << x << "," << y;
        }
      }
    }
  }
}

// The surfaces' block copy and the clipped rectangle copy restore the same pixels, which are
// the play-area rectangle of the clean background.
TEST(BlitBackground, BothCopiesRestoreThePlayAreaRectangle) {
  const int sw = 20;
  const int sh = 12;
  const std::int32_t edges[] = {kMin, -25, -3, 0, 1, 7, 11, 19, 20, 30, kMax};
  const std::int32_t sizes[] = {kMin, -2, 0, 1, 3, 5, 12, 40, kMax};
  for (const int orientation : {1, -1}) {
    const Bytes clean = Background(sw, sh);
    const Bytes clean_play = PlayAreaRows(clean, sw, sh, orientation);
    for (const std::int32_t x : edges) {
      for (const std::int32_t y : edges) {
        for (const std::int32_t w : sizes) {
          for (const std::int32_t h :
               {std::int32_t{-1}, std::int32_t{2}, std::int32_t{9}, std::int32_t{100}, kMax}) {
            // The model tests one pixel at a time in 64-bit arithmetic, so x + w is exact even for
            // kMax + kMax. Sizes of zero or less select nothing, and pixels outside the rectangle
            // must keep their 0.
            Bytes expected(static_cast<std::size_t>(sw) * sh, 0);
            for (long long py = 0; py < sh; ++py) {
              for (long long px = 0; px < sw; ++px) {
                if (w > 0 && h > 0 && px >= x && px < static_cast<long long>(x) + w && py >= y &&
                    py < static_cast<long long>(y) + h) {
                  expected[py * sw + px] = clean_play[py * sw + px];
                }
              }
            }
            for (const bool block_copy : {false, true}) {
              Bytes clean_copy = clean;
              Bytes draw(static_cast<std::size_t>(sw) * sh, 0);
              BlitBackground(IndexedSurfaces(draw.data(), clean_copy.data(), sw, sh, orientation),
                             block_copy, x, y, w, h);
              ASSERT_EQ(PlayAreaRows(draw, sw, sh, orientation), expected)
                  << "orientation " << orientation << " block copy " << block_copy << " at " << x
                  << "," << y << " " << w << "x" << h;
            }
          }
        }
      }
    }
  }
}

// A null clean buffer is permitted on both copy paths, and the draw buffer keeps its fill of 5.
TEST(BlitBackground, WithoutCleanBufferNothingHappens) {
  for (const bool block_copy : {false, true}) {
    Bytes draw(16 * 4, 5);
    BlitBackground(IndexedSurfaces(draw.data(), nullptr, 16, 4, 1), block_copy, 0, 0, 16, 4);
    EXPECT_EQ(draw, Bytes(16 * 4, 5));
  }
}

}  // namespace
}  // namespace tamblin::sprite
