// The window image is checked against a plain per-pixel reference, for every small rectangle,
// both row orders, every zoom, with and without the index plane, and windows that show less
// than the surfaces hold (ending inside a block).
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "display/window_image.h"

namespace tamblin::display {
namespace {

// The top byte 0xDE never occurs in an expected pixel, because the tests here ask for 0xFF, 0x80
// or 0 there. That lets this value double as a flag: where the wanted colour is kUntouched, the
// wanted index is the filler 0xEE as well.
constexpr std::uint32_t kUntouched = 0xDEADBEEF;

// A positive orientation means the bottom row is stored first, a negative one the top row. The
// window size is in window pixels, so all of the 8 x 5 surface at zoom 3 is 24 x 15.
struct Case {
  std::int32_t window_width;
  std::int32_t window_height;
  std::int32_t zoom;
  std::int32_t orientation;
  bool with_indices = true;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of Case. Without it a failing case would be shown as raw bytes.
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.window_width << "x" << c.window_height << " at " << c.zoom << "x orientation "
       << c.orientation << (c.with_indices ? " with indices" : " colours only");
}

// What the window must show at (x, y) after the copy, computed one pixel at a time.
std::uint32_t Expected(const sprite::Surface& s, const common::RgbQuad* colours,
                       const sprite::Rect& r, std::int32_t scale, std::int32_t x, std::int32_t y) {
  // Integer division maps a whole block to one surface pixel: at scale 3, x = 3, 4 and 5 all give
  // column 1.
  const std::int32_t column = x / scale;
  const std::int32_t row = y / scale;
  if (column < r.x || column >= r.x + r.w || row < r.y || row >= r.y + r.h) return kUntouched;
  // With bottom-up rows and a height of 5, the shown row 0 is stored row 4.
  const std::int32_t stored = s.orientation > 0 ? s.height - 1 - row : row;
  const common::RgbQuad& c = colours[s.pixels[stored * s.bytes_per_row + column]];
  return 0xFF000000u | (std::uint32_t{c.red} << 16) | (std::uint32_t{c.green} << 8) | c.blue;
}

class WindowImageTest : public ::testing::TestWithParam<Case> {};

// Each case runs all 540 rectangles of the 8 x 5 surface (36 column spans times 15 row spans),
// each on a fresh image, so that a pixel left from an earlier rectangle can't hide a missing
// write.
TEST_P(WindowImageTest, MatchesThePixelByPixelReferenceForEveryRectangle) {
  const Case c = GetParam();
  constexpr std::int32_t kWidth = 8;
  constexpr std::int32_t kHeight = 5;
  std::vector<std::uint8_t> draw(kWidth * kHeight);
  // Multiplying by an odd number keeps all 40 values different even after the wrap at 256, so a
  // pixel taken from a wrong row or column shows. None of them is 0xEE, the filler of the index
  // plane.
  for (std::size_t i = 0; i < draw.size(); ++i) draw[i] = static_cast<std::uint8_t>(i * 7 + 3);
  common::RgbQuad colours[256];
  for (int i = 0; i < 256; ++i) {
    // The fields go blue, green, red, so index 1 has blue 1, green 254 and red 3, and must be
    // shown as 0xFF03FE01.
    colours[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                  static_cast<std::uint8_t>(i * 3), 0};
  }
  const sprite::Surface surfaces =
      sprite::IndexedSurface(draw.data(), kWidth, kHeight, c.orientation);
  // The stride counts pixels, not bytes, and serves both planes. The three extra pixels catch a
  // row that is written past the window's right edge.
  const std::size_t stride = static_cast<std::size_t>(c.window_width) + 3;  // rows with slack
  WindowColours converted;

  for (std::int32_t x = 0; x < kWidth; ++x) {
    for (std::int32_t y = 0; y < kHeight; ++y) {
      for (std::int32_t w = 1; x + w <= kWidth; ++w) {
        for (std::int32_t h = 1; y + h <= kHeight; ++h) {
          const sprite::Rect rect{x, y, w, h};
          // The extra row gives a copy that runs past the bottom somewhere to land where the loops
          // below can see it.
          std::vector<std::uint32_t> image(stride * (c.window_height + 1), kUntouched);
          std::vector<std::uint8_t> indices(image.size(), 0xEE);
          CopyRectToWindow(surfaces, colours, rect, c.zoom,
                           WindowImage{image.data(), c.with_indices ? indices.data() : nullptr,
                                       c.window_width, c.window_height, stride, 0xFF},
                           converted);
          // Both loops run over the slack as well: the row at window_height and the pixels from
          // window_width to the stride must still hold their filler.
          for (std::int32_t py = 0; py <= c.window_height; ++py) {
            for (std::size_t px = 0; px < stride; ++px) {
              const bool inside = py < c.window_height && px < std::size_t(c.window_width);
              const std::uint32_t want =
                  inside ? Expected(surfaces, colours, rect, c.zoom, std::int32_t(px), py)
                         : kUntouched;
              // The index plane shows the same pixels as the colour plane.
              const std::uint8_t want_index =
                  want == kUntouched || !c.with_indices
                      ? 0xEE
                      : draw[(c.orientation > 0 ? kHeight - 1 - py / c.zoom : py / c.zoom) *
                                 kWidth +
                             std::int32_t(px) / c.zoom];
              ASSERT_EQ(indices[py * stride + px], want_index) << "index at " << px << "," << py;
              ASSERT_EQ(image[py * stride + px], want) << "rect " << x << "," << y << " " << w
                                                       << "x" << h << " pixel " << px << "," << py;
            }
          }
        }
      }
    }
  }
}

// Full windows measure 8 x 5 times the zoom. The others cut the picture short: 23 x 14 at zoom 3
// ends with a block two pixels wide and two high, and 3 x 2 at zoom 8 is smaller than a single
// block.
INSTANTIATE_TEST_SUITE_P(
    Windows, WindowImageTest,
    ::testing::Values(Case{8, 5, 1, -1}, Case{8, 5, 1, 1}, Case{16, 10, 2, -1}, Case{16, 10, 2, 1},
                      Case{5, 3, 1, -1}, Case{11, 7, 2, 1}, Case{1, 1, 2, -1},
                      Case{16, 10, 2, -1, false}, Case{24, 15, 3, 1}, Case{23, 14, 3, -1, false},
                      Case{32, 20, 4, -1, false}, Case{30, 18, 4, 1}, Case{40, 25, 5, 1, false},
                      Case{17, 9, 5, -1}, Case{48, 30, 6, -1}, Case{47, 29, 6, 1, false},
                      Case{56, 35, 7, 1, false}, Case{50, 33, 7, -1}, Case{64, 40, 8, -1, false},
                      Case{64, 40, 8, 1}, Case{61, 39, 8, 1, false}, Case{3, 2, 8, -1}));

TEST(WindowImage, IndexPlaneAloneNeedsNoColourTable) {
  std::vector<std::uint8_t> draw = {1, 2, 3, 4, 5, 6, 7, 8};  // 4 x 2, top-down
  const sprite::Surface surfaces = sprite::IndexedSurface(draw.data(), 4, 2, -1);
  std::vector<std::uint8_t> image(8 * 4, 0);
  WindowColours converted;
  // Columns 1 and 2 doubled fill window pixels 2 to 5. The zeros on both sides in the wanted rows
  // are the image's initial fill, since columns 0 and 3 lie outside the rectangle.
  CopyRectToWindow(surfaces, nullptr, sprite::Rect{1, 0, 2, 2}, 2,
                   WindowImage{nullptr, image.data(), 8, 4, 8, 0}, converted);
  const std::vector<std::uint8_t> want = {0, 0, 2, 2, 3, 3, 0, 0,  //
                                          0, 0, 2, 2, 3, 3, 0, 0,  //
                                          0, 0, 6, 6, 7, 7, 0, 0,  //
                                          0, 0, 6, 6, 7, 7, 0, 0};
  EXPECT_EQ(image, want);
}

TEST(WindowImage, AChangedColourTableIsConvertedAgain) {
  std::vector<std::uint8_t> draw = {7};
  const sprite::Surface surfaces = sprite::IndexedSurface(draw.data(), 1, 1, -1);
  common::RgbQuad colours[256] = {};
  // In field order this is blue 0x30, green 0x20, red 0x10, which reads as 0x102030 in the window
  // pixel.
  colours[7] = {0x30, 0x20, 0x10, 0};
  std::uint32_t pixel = 0;
  // The same object goes through all three copies, so a conversion kept from an earlier call would
  // show as an old pixel value.
  WindowColours converted;
  const WindowImage image{&pixel, nullptr, 1, 1, 1, 0};
  CopyRectToWindow(surfaces, colours, sprite::Rect{0, 0, 1, 1}, 1, image, converted);
  EXPECT_EQ(pixel, 0x00102030u);
  colours[7].green = 0x99;  // same table, one entry changed in place
  CopyRectToWindow(surfaces, colours, sprite::Rect{0, 0, 1, 1}, 1, image, converted);
  EXPECT_EQ(pixel, 0x00109930u);
  // Now only the wanted top byte differs while the table stays the same. Comparing the colours
  // alone would not be enough to notice this and would leave 0x00109930.
  CopyRectToWindow(surfaces, colours, sprite::Rect{0, 0, 1, 1}, 1,
                   WindowImage{&pixel, nullptr, 1, 1, 1, 0xFF}, converted);
  EXPECT_EQ(pixel, 0xFF109930u);
}

// True-colour surfaces: every zoom, windows that end inside a block or show fewer rows than a
// block has, both row orders, rectangles that start and end anywhere (the zoomed rows go four
// pixels a step, then one at a time).
TEST(WindowImage32, MatchesThePixelByPixelReferenceAtEveryZoom) {
  constexpr std::int32_t kWidth = 21;
  constexpr std::int32_t kHeight = 3;
  std::vector<std::uint32_t> draw(kWidth * kHeight);
  for (std::size_t i = 0; i < draw.size(); ++i) {
    // Each pixel gets its own colour and a zero top byte, so the wanted value is simply that
    // colour with 0x80 put on top.
    draw[i] = static_cast<std::uint32_t>(i * 0x010305u + 0x203040u) & 0xFFFFFFu;
  }
  for (const std::int32_t orientation : {-1, 1}) {
    // The row length is in bytes here, four per pixel, while the reference below indexes draw in
    // whole pixels.
    const sprite::Surface surface{reinterpret_cast<std::uint8_t*>(draw.data()),
                                  kWidth,
                                  kHeight,
                                  kWidth * 4,
                                  sprite::PixelFormat::kRgb32,
                                  orientation};
    for (std::int32_t zoom = 1; zoom <= 8; ++zoom) {
      // The whole area, and a window ending inside a block both ways.
      for (const std::int32_t cut : {0, 1, zoom - 1}) {
        const std::int32_t window_width = kWidth * zoom - cut;
        const std::int32_t window_height = kHeight * zoom - cut;
        const std::size_t stride = static_cast<std::size_t>(window_width) + 5;
        // The widths 21, 17, 9 and 1 are each one more than a multiple of four. The last rectangle
        // is the bottom right pixel, which a 20 x 2 window at zoom 1 doesn't show at all, so
        // nothing may be written then.
        for (const sprite::Rect rect :
             {sprite::Rect{0, 0, kWidth, kHeight}, sprite::Rect{3, 1, 17, 2},
              sprite::Rect{1, 0, 9, 1}, sprite::Rect{20, 2, 1, 1}}) {
          SCOPED_TRACE("zoom " + std::to_string(zoom) + " cut " + std::to_string(cut) +
                       " orientation " + std::to_string(orientation) + " rect x " +
                       std::to_string(rect.x));
          std::vector<std::uint32_t> image(stride * (window_height + 1), kUntouched);
          WindowColours converted;
          CopyRectToWindow(
              surface, nullptr, rect, zoom,
              WindowImage{image.data(), nullptr, window_width, window_height, stride, 0x80},
              converted);
          for (std::int32_t py = 0; py <= window_height; ++py) {
            for (std::size_t px = 0; px < stride; ++px) {
              const std::int32_t column = std::int32_t(px) / zoom, row = py / zoom;
              const bool inside = py < window_height && px < std::size_t(window_width) &&
                                  column >= rect.x && column < rect.x + rect.w && row >= rect.y &&
                                  row < rect.y + rect.h;
              // On the extra row this can be -1 (row 3 with bottom-up storage). It is harmless
              // because draw is read only when inside is true.
              const std::int32_t stored = orientation > 0 ? kHeight - 1 - row : row;
              const std::uint32_t want =
                  inside ? 0x80000000u | draw[stored * kWidth + column] : kUntouched;
              ASSERT_EQ(image[py * stride + px], want) << "pixel " << px << "," << py;
            }
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace tamblin::display
