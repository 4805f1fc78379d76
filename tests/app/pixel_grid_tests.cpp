// The pixel grid of the real playback window on the offscreen platform: where its lines fall at
// zoom 3 and 8, the G key, and none below zoom 3.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <string>

#include "app/playback_window_fixture.h"
#include "engine/tick.h"

namespace tamblin::app {
namespace {

class PixelGridTest : public PlaybackWindowTest {
 protected:
  // A 40 x 24 area without a background, which fits the offscreen screen even at 8x.
  void OpenSmall(std::map<std::string, std::string> changed) {
    changed.emplace("background", "");
    changed.emplace("width", "40");
    changed.emplace("height", "24");
    changed.emplace("backcol", "9");
    Open(std::move(changed));
  }

  // Every window pixel of the area against the draw buffer: on a grid line (the first column
  // and row of each area pixel but the area's first) halfway to grey, rounded up, elsewhere the
  // pixel itself. Returns the pixels that differ; the first goes to `first`.
  int GridDifferences(int zoom, bool lines, std::string* first) const {
    const QImage& image = area->image();
    int differences = 0;
    for (int y = 0; y < anim_area.height * zoom; ++y) {
      for (int x = 0; x < anim_area.width * zoom; ++x) {
        QRgb expected = DrawBufferRgb(x / zoom, y / zoom);
        const bool on_line = (x >= zoom && x % zoom == 0) || (y >= zoom && y % zoom == 0);
        if (lines && on_line) {
          expected = qRgb((qRed(expected) + 129) / 2, (qGreen(expected) + 129) / 2,
                          (qBlue(expected) + 129) / 2);
        }
        if ((image.pixel(x, y) | 0xFF000000) != expected && differences++ == 0) {
          *first = "at " + std::to_string(x) + "," + std::to_string(y);
        }
      }
    }
    return differences;
  }
};

TEST_F(PixelGridTest, LinesBetweenAreaPixelsAtZoomThreeAndEight) {
  OpenSmall({{"zoom", "3"}, {"grid", "1"}, {"status", "1"}});
  ASSERT_EQ(play_state.grid_shown, 1);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(engine::Tick(play_state, anim_area), 0);
  std::string first;
  EXPECT_EQ(GridDifferences(3, true, &first), 0) << "3x " << first;
  // The strip lies below the area's window pixels, which alone carry the grid.
  EXPECT_EQ(area->image().size(), QSize(anim_area.width * 3, anim_area.height * 3));
  EXPECT_NE(window->status_text().find("grid"), std::string::npos) << window->status_text();

  for (int i = 0; i < 5; ++i) Press(Qt::Key_Plus, Qt::ShiftModifier);
  window->FollowPlayState();
  ASSERT_EQ(play_state.zoom, 8);
  ASSERT_EQ(engine::Tick(play_state, anim_area), 0);
  EXPECT_EQ(GridDifferences(8, true, &first), 0) << "8x " << first;

  // G takes the lines away from the whole area at once, and brings them back.
  Press(Qt::Key_G);
  window->FollowPlayState();
  EXPECT_EQ(GridDifferences(8, false, &first), 0) << "after G " << first;
  Press(Qt::Key_G, Qt::ShiftModifier);
  window->FollowPlayState();
  EXPECT_EQ(GridDifferences(8, true, &first), 0) << "after G again " << first;
}

TEST_F(PixelGridTest, NoLinesBelowZoomThree) {
  OpenSmall({{"zoom", "2"}, {"grid", "1"}});
  ASSERT_EQ(engine::Tick(play_state, anim_area), 0);
  std::string first;
  EXPECT_EQ(GridDifferences(2, false, &first), 0) << first;
  Press(Qt::Key_Plus, Qt::ShiftModifier);
  window->FollowPlayState();
  ASSERT_EQ(play_state.zoom, 3);
  EXPECT_EQ(GridDifferences(3, true, &first), 0) << "at 3x " << first;
}

}  // namespace
}  // namespace tamblin::app
