/*
 * Checks pixel by pixel how frames with partial alpha look over a 24-bit picture, a plain colour
 * and a checkerboard. The sheet and the background are computed from small colour functions and
 * written as PNG and BMP files; after the window has opened them and ticked, the fixture works out
 * each expected pixel from the same functions and from the position and frame held in the play
 * state. Changing a colour function therefore changes the input and the expectation together. The
 * last test looks only at which backdrop the B key selects.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QScreen>
#include <QTest>
#include <cstdint>
#include <string>
#include <vector>

#include "app/playback_window_fixture.h"
#include "display/backdrop.h"
#include "engine/key_actions.h"
#include "engine/tick.h"
#include "picture_writers/bmp_writer.h"
#include "picture_writers/png_form_writer.h"

namespace tamblin::app {
namespace {

constexpr int kAreaWidth = 200;
constexpr int kAreaHeight = 120;
constexpr int kFrame = 10;  // interior side

// Frame f's interior pixel (x, y): a colour of its own and an alpha from a ring that holds the
// ends and the middle of the range, so soft edges show.
void FramePixel(int f, int x, int y, std::uint8_t rgba[4]) {
  // Nine alphas against rows of ten pixels, so each row of a frame meets every one of them. Adding
  // f shifts the ring between frames: pixel (1, 0) has alpha 0 in frame 0 and 1 in frame 1, which
  // makes a wrongly chosen frame visible in the alpha too.
  static constexpr std::uint8_t kAlphas[] = {255, 0, 1, 127, 128, 254, 200, 255, 64};
  // For x and y from 0 to 9 and f 0 or 1 the channels stay within a byte: red 200 down to 110,
  // green 30 up to 210, blue 60 or 150.
  rgba[0] = static_cast<std::uint8_t>(200 - 10 * x);
  rgba[1] = static_cast<std::uint8_t>(30 + 20 * y);
  rgba[2] = static_cast<std::uint8_t>(60 + 90 * f);
  rgba[3] = kAlphas[(x + 2 * y + f) % 9];
}

// Two bordered frames side by side on a transparent RGBA sheet.
std::string SoftEdgedSheetPng() {
  picture_writers::PngPicture png;
  // With kFrame 10 the sheet is 28 x 14. Each frame takes 12 columns with its border and one of
  // gap, so the borders start at columns 1 and 14 and the interiors at 2 and 15, leaving a
  // transparent margin all round.
  png.width = 2 + 2 * (kFrame + 3);
  png.height = kFrame + 4;
  // PNG colour type 6 is RGBA, hence four samples per pixel below. The zero fill makes everything
  // outside the borders and interiors fully transparent.
  png.color_type = 6;
  png.samples.assign(static_cast<std::size_t>(png.width) * png.height * 4, 0);
  // Does no bounds check: callers must stay inside the sheet, and the sample vector must already
  // have its full size.
  const auto put = [&](int x, int y, const std::uint8_t rgba[4]) {
    for (int k = 0; k < 4; ++k)
      png.samples[(static_cast<std::size_t>(y) * png.width + x) * 4 + k] = rgba[k];
  };
  const std::uint8_t border[4] = {255, 0, 255, 255};
  for (int f = 0; f < 2; ++f) {
    const int left = 1 + f * (kFrame + 3);
    for (int i = 0; i < kFrame + 2; ++i) {
      put(left + i, 1, border);
      put(left + i, kFrame + 2, border);
      put(left, 1 + i, border);
      put(left + kFrame + 1, 1 + i, border);
    }
    for (int y = 0; y < kFrame; ++y) {
      for (int x = 0; x < kFrame; ++x) {
        std::uint8_t rgba[4];
        FramePixel(f, x, y, rgba);
        put(left + 1 + x, 2 + y, rgba);
      }
    }
  }
  const std::vector<std::uint8_t> bytes = picture_writers::EncodePngForm(png);
  return std::string(bytes.begin(), bytes.end());
}

std::uint32_t BackgroundRgb(int x, int y) {
  // Red wraps past x = 51 and green past 255, but no two pixels of the area share a colour: blue
  // is y itself, and within a row green takes 200 different values. Pixel (60, 10) gives red 300 &
  // 255 = 44, green 90 and blue 10, that is 0x2C5A0A.
  return static_cast<std::uint32_t>((x * 5) & 0xFF) << 16 |
         static_cast<std::uint32_t>((y * 3 + x) & 0xFF) << 8 | static_cast<std::uint32_t>(y & 0xFF);
}

// A 24-bit background of more colours than any palette holds.
std::string BackgroundBmp24() {
  picture_writers::RgbPicture rgb;
  rgb.width = kAreaWidth;
  rgb.height = kAreaHeight;
  for (int y = 0; y < kAreaHeight; ++y) {
    for (int x = 0; x < kAreaWidth; ++x) {
      const std::uint32_t c = BackgroundRgb(x, y);
      rgb.pixels.push_back({static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                            static_cast<std::uint8_t>(c)});
    }
  }
  picture_writers::BmpFile bmp = picture_writers::EncodeBmp24(rgb);
  bmp.image_size = static_cast<std::uint32_t>(bmp.pixels.size());
  const picture_writers::Bytes bytes = bmp.Build();
  return std::string(bytes.begin(), bytes.end());
}

// Mixes each channel as b + (s - b) * a / 255, so alpha 0 returns the background and 255 the
// source exactly. The channels are signed because s - b may be negative, and the division drops
// the fraction towards zero, which is towards the background: 200 over 44 at alpha 127 gives 44 +
// 77 = 121, while 44 over 200 gives 200 - 77 = 123.
std::uint32_t Blend(std::uint32_t s, std::uint32_t b, std::uint32_t a) {
  std::uint32_t out = 0;
  for (int shift : {16, 8, 0}) {
    const int sc = static_cast<int>((s >> shift) & 0xFF);
    const int bc = static_cast<int>((b >> shift) & 0xFF);
    out |= static_cast<std::uint32_t>(bc + (sc - bc) * static_cast<int>(a) / 255) << shift;
  }
  return out;
}

class TrueColourWindowTest : public PlaybackWindowTest {
 protected:
  // The area as it must look: `under` everywhere, the frame the last step drew blended over it.
  std::uint32_t Expected(int x, int y, std::uint32_t under) const {
    // Turns the area pixel into a frame pixel, taking old_x and old_y as the top left corner of
    // the drawn interior. The sheet's border is no part of it.
    const int fx = x - play_state.old_x;
    const int fy = y - play_state.old_y;
    if (fx < 0 || fy < 0 || fx >= kFrame || fy >= kFrame) return under;
    std::uint8_t rgba[4];
    FramePixel(play_state.shown_frame, fx, fy, rgba);
    const std::uint32_t s = std::uint32_t{rgba[0]} << 16 | std::uint32_t{rgba[1]} << 8 | rgba[2];
    return Blend(s, under, rgba[3]);
  }

  // Window pixels of `image` at `zoom` that differ from Expected over `under`.
  template <typename Under>
  int Differences(const QImage& image, int zoom, Under under, std::string* first) const {
    int differences = 0;
    for (int y = 0; y < kAreaHeight * zoom && y < image.height(); ++y) {
      for (int x = 0; x < kAreaWidth * zoom && x < image.width(); ++x) {
        // Every window pixel of a zoom block maps to the same area pixel: at zoom 3, columns 3 to
        // 5 all compare with area column 1. A block that is blurred or shifted therefore counts as
        // different.
        const int ax = x / zoom;
        const int ay = y / zoom;
        const std::uint32_t expected = Expected(ax, ay, under(ax, ay));
        // Drops the alpha byte, since the expected colours hold only 24 bits.
        const std::uint32_t shown = image.pixel(x, y) & 0xFFFFFFu;
        // The counter goes up only on a mismatch, thanks to the short circuit, and its old value
        // is 0 just once, so `first` describes the first mismatch and is left untouched when there
        // is none.
        if (shown != expected && differences++ == 0) {
          char text[96];
          std::snprintf(text, sizeof text, "at %d,%d: %06x, expected %06x", x, y, shown, expected);
          *first = text;
        }
      }
    }
    return differences;
  }
};

TEST_F(TrueColourWindowTest, SoftEdgesAreBlendedExactlyOverA24BitBackgroundAtEveryZoom) {
  const std::string sheet = dir.Write("soft.png", SoftEdgedSheetPng());
  const std::string background = dir.Write("sky.bmp", BackgroundBmp24());
  for (const char* zoom : {"1", "3"}) {
    for (const char* pack : {"0", "1"}) {
      SCOPED_TRACE(::testing::Message() << "zoom " << zoom << " pack " << pack);
      playback_.reset();
      Open({{"anim", sheet},
            {"background", background},
            {"palette", "4"},
            {"zoom", zoom},
            {"rle_encoding", pack}});
      // Reads the zoom from one character, so the list above may hold single digits only.
      const int scale = zoom[0] - '0';
      ASSERT_EQ(play_state.zoom, scale);
      // Several steps rather than one: a frame left behind at an earlier position would show up as
      // a difference, because Expected allows only the background there.
      for (int i = 0; i < 5; ++i) ASSERT_EQ(engine::Tick(play_state, anim_area), 0);
      // shown_frame goes into FramePixel as f, where a negative value could index before the start
      // of the alpha ring.
      ASSERT_GE(play_state.shown_frame, 0);
      const QImage on_screen =
          window->screen()
              ->grabWindow(window->winId(), 0, 0, kAreaWidth * scale, kAreaHeight * scale)
              .toImage();
      std::string first;
      EXPECT_EQ(Differences(on_screen, scale, BackgroundRgb, &first), 0) << first;
      EXPECT_EQ(Differences(area->image(), scale, BackgroundRgb, &first), 0) << first;
    }
  }
}

TEST_F(TrueColourWindowTest, BCyclesColourCheckerAndPicture) {
  const std::string sheet = dir.Write("soft.png", SoftEdgedSheetPng());
  const std::string background = dir.Write("sky.bmp", BackgroundBmp24());
  Open({{"anim", sheet},
        {"background", background},
        {"palette", "4"},
        {"backdrop_colour", "#336699"}});
  for (int i = 0; i < 3; ++i) ASSERT_EQ(engine::Tick(play_state, anim_area), 0);
  const auto colour = [](int, int) { return std::uint32_t{0x336699}; };
  const auto checker = [](int x, int y) {
    // Squares of 8 area pixels counted from the area's corner, light where the square numbers add
    // up to an even value: (0, 0) and (8, 8) are light, (8, 0) is dark.
    return ((x / 8) + (y / 8)) % 2 == 0 ? display::kCheckerLight : display::kCheckerDark;
  };
  std::string first;
  // No tick runs between this press and the comparison, so the key itself must redraw the area,
  // with the frame still blended at its place.
  Press(Qt::Key_B);
  EXPECT_EQ(Differences(area->image(), 1, colour, &first), 0) << first;
  Press(Qt::Key_B);
  EXPECT_EQ(Differences(area->image(), 1, checker, &first), 0) << first;
  // The next step keeps the checkerboard: it is the clean background now.
  ASSERT_EQ(engine::Tick(play_state, anim_area), 0);
  // The sprite may have moved, and Expected reads its new place from the play state; the place it
  // left must show the checkerboard again.
  EXPECT_EQ(Differences(area->image(), 1, checker, &first), 0) << first;
  Press(Qt::Key_B);
  EXPECT_EQ(Differences(area->image(), 1, BackgroundRgb, &first), 0) << first;
  // The fourth press closes the cycle by coming back to the colour.
  Press(Qt::Key_B);
  EXPECT_EQ(Differences(area->image(), 1, colour, &first), 0) << first;
}

// Without a background picture B goes between the colour and the checkerboard only; under the
// 8-bit policies it does nothing.
TEST_F(TrueColourWindowTest, BSkipsAMissingPictureAndLeavesEightBitPoliciesAlone) {
  const std::string sheet = dir.Write("soft.png", SoftEdgedSheetPng());
  Open({{"anim", sheet}, {"background", ""}, {"palette", "4"}, {"backdrop", "checker"}});
  EXPECT_EQ(play_state.backdrop_shown, settings::kBackdropChecker);
  // These steps call the engine directly instead of sending a key to the window, and look at the
  // chosen backdrop, not at pixels.
  engine::ApplyKey(engine::Key::B, play_state, anim_area);
  EXPECT_EQ(play_state.backdrop_shown, settings::kBackdropColour);
  engine::ApplyKey(engine::Key::B, play_state, anim_area);
  EXPECT_EQ(play_state.backdrop_shown, settings::kBackdropChecker);
  playback_.reset();
  Open({{"palette", "2"}});
  // Taken from the freshly opened state, so the check holds whichever backdrop that starts with.
  const std::int32_t before = play_state.backdrop_shown;
  engine::ApplyKey(engine::Key::B, play_state, anim_area);
  EXPECT_EQ(play_state.backdrop_shown, before);
}

}  // namespace
}  // namespace tamblin::app
