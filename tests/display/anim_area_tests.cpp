/*
 * Checks how an animation area is set up, zoomed and closed: its two pixel buffers, its colour
 * table and its window. InitAnimArea makes the draw buffer, then the optional clean buffer, then
 * the window, and the failure tests break that chain at each step to see what is left behind. The
 * row order is a global that has to be set before the area is made. The window's size follows the
 * zoom, while the buffers keep the unzoomed size.
 */
#include <vector>

#include "display/anim_area.h"
#include "display/orientation.h"
#include "display/presentation.h"
#include "display/zoom.h"
#include "picture/halftone.h"
#include "support/playback_fixture.h"

namespace tamblin::test {
namespace {

class AnimAreaTest : public PlaybackTest {
 protected:
  // Entry 12 gets a colour with three different parts, so a swap of red and blue would show.
  // RgbQuad lists blue first, so its red is 30.
  std::vector<common::RgbQuad> SheetColours() {
    std::vector<common::RgbQuad> colours(256);
    for (int i = 0; i < 256; ++i) colours[i] = TestColour(i);
    colours[12] = {10, 20, 30, 0};
    return colours;
  }
};

TEST_F(AnimAreaTest, WidthIsRoundedUpToAMultipleOfFour) {
  // The rounded width counts everywhere: 641 becomes 644, the buffer holds 644 * 50 = 32200 bytes,
  // and the window is 644 wide. Widths that are already multiples of four stay as they are.
  for (auto [width, rounded] : {std::pair{641, 644}, {640, 640}, {1, 4}, {643, 644}}) {
    SCOPED_TRACE(width);
    ASSERT_EQ(display::InitAnimArea(anim_area, 0, 0, static_cast<std::int16_t>(width), 50, 1,
                                    nullptr, 0, play_state.zoom),
              1);
    EXPECT_EQ(anim_area.width, rounded);
    EXPECT_EQ(anim_area.size, rounded * 50);
    EXPECT_EQ(Window().screen.width(), rounded);
    EXPECT_EQ(Window().screen.height(), 50);
    display::CloseAnimArea(anim_area);
  }
}

// The zoom touches the window alone: 641 is rounded to 644 first and then doubled to 1288, while
// the buffer size remains 644 * 200.
TEST_F(AnimAreaTest, DoubledWindowIsTwiceTheSurfaceSize) {
  play_state.zoom = 2;
  ASSERT_EQ(display::InitAnimArea(anim_area, 0, 0, 641, 200, 1, nullptr, 0, play_state.zoom), 1);
  EXPECT_EQ(anim_area.width, 644);
  EXPECT_EQ(anim_area.size, 644 * 200);
  EXPECT_EQ(Window().screen.width(), 1288);
  EXPECT_EQ(Window().screen.height(), 400);
  EXPECT_TRUE(Window().shown);
  ASSERT_NE(anim_area.clean_bits, nullptr);
  // Reads the last byte, which shows that a new draw buffer is zeroed up to its end.
  EXPECT_EQ(anim_area.draw_bits[644 * 200 - 1], 0);
}

TEST_F(AnimAreaTest, SurfacesFollowTheRowOrder) {
  for (int order : {-1, 1}) {
    display::orientation = order;
    ASSERT_EQ(display::InitAnimArea(anim_area, 0, 0, 32, 20, 1, nullptr, 0, play_state.zoom), 1);
    EXPECT_EQ(display::AnimAreaSurfaces(anim_area).draw.orientation, order);
    display::CloseAnimArea(anim_area);
  }
}

TEST_F(AnimAreaTest, PictureColoursAreTheSheetsColours) {
  const auto colours = SheetColours();
  // With the flag after the colours at 0, the sheet's entries are used throughout, including both
  // ends of the table.
  ASSERT_EQ(display::InitAnimArea(anim_area, 0, 0, 32, 20, 1, colours.data(), 0, play_state.zoom),
            1);
  for (int i : {0, 5, 12, 255}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(anim_area.colours[i].blue, colours[i].blue);
    EXPECT_EQ(anim_area.colours[i].green, colours[i].green);
    EXPECT_EQ(anim_area.colours[i].red, colours[i].red);
    EXPECT_EQ(anim_area.colours[i].reserved, 0);
  }
}

TEST_F(AnimAreaTest, CopySystemColoursKeepsTheStaticColoursAtBothEnds) {
  auto colours = SheetColours();
  // Gives entry 5 a colour of its own that must not come through, as it lies in the range kept for
  // static colours.
  colours[5] = {1, 2, 3, 0};
  ASSERT_EQ(display::InitAnimArea(anim_area, 0, 0, 32, 20, 1, colours.data(), 1, play_state.zoom),
            1);
  EXPECT_EQ(anim_area.colours[12].blue, 10);
  EXPECT_EQ(anim_area.colours[12].green, 20);
  EXPECT_EQ(anim_area.colours[12].red, 30);
  // With the flag at 1, entries 0 to 9 and 246 to 255 come from the halftone table, ten at each
  // end.
  for (int i : {0, 5, 9, 246, 255}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(anim_area.colours[i].red, picture::halftone_rgb[i].red);
    EXPECT_EQ(anim_area.colours[i].green, picture::halftone_rgb[i].green);
    EXPECT_EQ(anim_area.colours[i].blue, picture::halftone_rgb[i].blue);
  }
  // These are the first and last entries still taken from the sheet, so they fix the exact borders
  // of the kept ranges.
  for (int i : {10, 245}) {
    EXPECT_EQ(anim_area.colours[i].red, colours[i].red);
  }
}

TEST_F(AnimAreaTest, HalftonePoliciesUseTheHalftoneColours) {
  // A null colour pointer selects the halftone table for the area.
  ASSERT_EQ(display::InitAnimArea(anim_area, 0, 0, 32, 20, 1, nullptr, 0, play_state.zoom), 1);
  for (int i : {0, 17, 128, 255}) {
    EXPECT_EQ(anim_area.colours[i].red, picture::halftone_rgb[i].red);
    EXPECT_EQ(anim_area.colours[i].green, picture::halftone_rgb[i].green);
    EXPECT_EQ(anim_area.colours[i].blue, picture::halftone_rgb[i].blue);
    EXPECT_EQ(anim_area.colours[i].reserved, 0);
  }
}

TEST_F(AnimAreaTest, ImpossibleSurfacesAreRefusedAsTheDrawBuffer) {
  struct Case {
    std::int16_t width;
    std::int16_t height;
  };
  // 32766 rounds to 32768, which no longer fits 16 bits.
  for (const Case c : {Case{0, 10}, Case{10, 0}, Case{-8, 10}, Case{10, -1}, Case{32766, 10},
                       Case{32000, 32000}}) {
    SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
    // Each case must log exactly one line, so the line from the case before is removed.
    sink.Clear();
    EXPECT_EQ(
        display::InitAnimArea(anim_area, 0, 0, c.width, c.height, 1, nullptr, 0, play_state.zoom),
        0);
    EXPECT_EQ(sink.Lines(), (std::vector<std::string>{"ERROR: InitAnimArea-BackBuf1"}));
    EXPECT_EQ(anim_area.draw_bits, nullptr);
    EXPECT_EQ(anim_area.window, nullptr);
    // The window comes last, so a refused buffer must mean that the factory is never asked.
    EXPECT_EQ(factory.created, 0);
  }
}

TEST_F(AnimAreaTest, CleanBufferFailureKeepsTheDrawBufferForClosing) {
  // Lets the first surface succeed and the second fail. The draw buffer then stays allocated after
  // the error, and CloseAnimArea is what releases it.
  display::FailSurfacesAfter(1);
  EXPECT_EQ(display::InitAnimArea(anim_area, 0, 0, 32, 20, 1, nullptr, 0, play_state.zoom), 0);
  EXPECT_EQ(sink.Lines(), (std::vector<std::string>{"ERROR: InitAnimArea-BackBuf2"}));
  EXPECT_NE(anim_area.draw_bits, nullptr);
  EXPECT_EQ(anim_area.clean_bits, nullptr);
  EXPECT_EQ(factory.created, 0);
  display::CloseAnimArea(anim_area);
  EXPECT_EQ(anim_area.draw_bits, nullptr);
}

TEST_F(AnimAreaTest, WindowFailureKeepsTheSurfaces) {
  // Both buffers already exist when the window fails. They stay in the record, so a caller must
  // not take a result of 0 to mean that nothing is held.
  factory.fail = true;
  EXPECT_EQ(display::InitAnimArea(anim_area, 0, 0, 32, 20, 1, nullptr, 0, play_state.zoom), 0);
  EXPECT_EQ(sink.Lines(), (std::vector<std::string>{"ERROR: Animation-Window"}));
  EXPECT_NE(anim_area.draw_bits, nullptr);
  EXPECT_NE(anim_area.clean_bits, nullptr);
  EXPECT_EQ(anim_area.window, nullptr);
}

TEST_F(AnimAreaTest, NoWindowWithoutAnInstalledFactory) {
  // Replaces the fixture's factory for this scope only. A missing factory is reported with the
  // same line as a failing one.
  const common::ScopedInstall<display::AreaWindowFactory> none(nullptr);
  EXPECT_EQ(display::InitAnimArea(anim_area, 0, 0, 32, 20, 1, nullptr, 0, play_state.zoom), 0);
  EXPECT_EQ(sink.Lines(), (std::vector<std::string>{"ERROR: Animation-Window"}));
}

TEST_F(AnimAreaTest, WithoutSecondBufferOnlyTheDrawBufferIsMade) {
  ASSERT_EQ(display::InitAnimArea(anim_area, 0, 0, 32, 20, 0, nullptr, 0, play_state.zoom), 1);
  EXPECT_NE(anim_area.draw_bits, nullptr);
  EXPECT_EQ(anim_area.clean_bits, nullptr);
}

TEST_F(AnimAreaTest, UnknownOrientationMakesNothingSilently) {
  // Neither row order applies at 0, so the call returns 0 before making a buffer. Unlike the other
  // failures it logs nothing, and the return value is the only sign.
  display::orientation = 0;
  EXPECT_EQ(display::InitAnimArea(anim_area, 0, 0, 32, 20, 1, nullptr, 0, play_state.zoom), 0);
  EXPECT_TRUE(sink.Lines().empty());
  EXPECT_EQ(anim_area.draw_bits, nullptr);
}

TEST_F(AnimAreaTest, CloseReleasesTheHeldScreenAndWindowAndZeroesTheRecord) {
  play_state.zoom = 2;
  ASSERT_EQ(display::InitAnimArea(anim_area, 0, 0, 32, 20, 1, nullptr, 0, play_state.zoom), 1);
  // Leaves a screen held on purpose, so that closing has to deal with it as well as with the
  // window.
  anim_area.screen_dc = anim_area.window->GetScreen();
  display::CloseAnimArea(anim_area);
  EXPECT_EQ(anim_area.window, nullptr);
  EXPECT_EQ(anim_area.screen_dc, nullptr);
  EXPECT_EQ(anim_area.width, 0);
  EXPECT_EQ(anim_area.height, 0);
  EXPECT_EQ(anim_area.draw_bits, nullptr);
}

TEST_F(AnimAreaTest, ReinitialisingClosesTheOldAreaAndKeepsTheZoom) {
  play_state.zoom = 2;
  ASSERT_EQ(display::InitAnimArea(anim_area, 0, 0, 32, 20, 1, nullptr, 0, play_state.zoom), 1);
  // No close in between: the second call has to release the first area itself. The new width of 16
  // at zoom 2 gives a window 32 wide.
  ASSERT_EQ(display::InitAnimArea(anim_area, 0, 0, 16, 10, 1, nullptr, 0, play_state.zoom), 1);
  EXPECT_EQ(factory.created, 2);
  EXPECT_EQ(Window().zoom, 2);
  EXPECT_EQ(Window().screen.width(), 32);
}

TEST_F(AnimAreaTest, ZoomedWindowsAreTheSurfaceSizeTimesTheZoom) {
  // 0 counts as 1; the largest zoom is 8, and anything beyond it is shown at 8.
  const struct {
    std::int32_t zoom;
    std::int32_t width;
    std::int32_t height;
  } cases[] = {{0, 44, 10}, {1, 44, 10}, {3, 132, 30}, {8, 352, 80}, {9, 352, 80}};
  for (const auto& c : cases) {
    ASSERT_EQ(display::InitAnimArea(anim_area, 0, 0, 41, 10, 1, nullptr, 0,
                                    display::ShownZoom(c.zoom, false, 41, 10)),
              1);
    EXPECT_EQ(Window().screen.width(), c.width) << c.zoom;
    EXPECT_EQ(Window().screen.height(), c.height) << c.zoom;
    display::CloseAnimArea(anim_area);
  }
}

TEST_F(AnimAreaTest, AnotherZoomResizesTheWindowAndShowsTheWholeDrawBuffer) {
  play_state.zoom = 1;
  MakeArea(8, 4, 0);
  // Each pixel holds its own index and is written straight to the buffer, so the screen can only
  // show these values if SetAreaZoom copies them.
  for (int i = 0; i < 32; ++i) anim_area.draw_bits[i] = static_cast<std::uint8_t>(i);
  ASSERT_TRUE(display::SetAreaZoom(anim_area, 5));
  EXPECT_EQ(Window().zoom, 5);
  ASSERT_EQ(Screen().width(), 40);
  ASSERT_EQ(Screen().height(), 20);
  EXPECT_EQ(Screen().presented.size(), 1u);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 40; ++x) {
      // Rows are top-down here (orientation -1).
      ASSERT_EQ(Screen().Index(x, y), (y / 5) * 8 + x / 5) << x << "," << y;
    }
  }
  EXPECT_EQ(anim_area.screen_dc, nullptr);
  EXPECT_EQ(Window().screens_held, 0);
  // Not while the engine holds the screen, nor without a window.
  display::GetScreenDC(anim_area);
  // A refused change must leave the zoom at 5, as checked after the release.
  EXPECT_FALSE(display::SetAreaZoom(anim_area, 2));
  display::ReleaseScreenDC(anim_area);
  EXPECT_EQ(Window().zoom, 5);
  display::CloseAnimArea(anim_area);
  EXPECT_FALSE(display::SetAreaZoom(anim_area, 2));
}

TEST_F(AnimAreaTest, QueryOrientationReportsTheRecommendedRowOrder) {
  EXPECT_EQ(display::QueryOrientation(), -1);
  display::SetRecommendedOrientation(1);
  EXPECT_EQ(display::QueryOrientation(), 1);
  EXPECT_EQ(display::orientation, 1);
  // Follows a successful answer of 1, so a failed query that keeps the last value can be told from
  // one that falls back to -1.
  display::SetRecommendedOrientation(0);  // the query fails
  EXPECT_EQ(display::QueryOrientation(), 1);
  display::SetRecommendedOrientation(-1);
  EXPECT_EQ(display::QueryOrientation(), -1);
}

}  // namespace
}  // namespace tamblin::test
