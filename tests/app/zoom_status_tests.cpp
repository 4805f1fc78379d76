// Zoom and status strip of the real playback window on the offscreen platform. These cases
// also run with QT_SCALE_FACTOR 1.5 and 2 (see CMakeLists.txt): every size and pixel is then
// counted in device pixels.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <string>

#include "app/playback_window_fixture.h"
#include "app/test_animation_files.h"
#include "display/composition.h"
#include "engine/tick.h"

namespace tamblin::app {
namespace {

class ZoomTest : public PlaybackWindowTest {
 protected:
  // A 40 x 24 area without a background (fill index 9): even at 8x it fits the offscreen
  // screen of 800 x 600 device pixels.
  void OpenSmall(std::map<std::string, std::string> changed = {}) {
    changed.emplace("background", "");
    changed.emplace("width", "40");
    changed.emplace("height", "24");
    changed.emplace("backcol", "9");
    Open(std::move(changed));
  }

  qreal Ratio() const { return window->devicePixelRatioF(); }
  int Logical(int device) const { return display::LogicalPixels(device, Ratio()); }

  // What the window system shows of the area, in device pixels. On a scaled desktop the
  // offscreen platform crops its device-pixel image to the window's logical size, so only the
  // top-left part of the area comes back; Qt's own rendering of the window gives all of it.
  QImage OnScreen() const {
    return window->screen()
        ->grabWindow(window->winId(), 0, 0, area->width(), area->height())
        .toImage();
  }
  QImage Rendered() const { return window->grab(QRect(QPoint(0, 0), area->size())).toImage(); }

  // The area is area size x zoom device pixels, the window's client exactly what covers it
  // (plus the strip when shown), and both the widget's image and the screen show every area
  // pixel as an exact block.
  void ExpectExactBlocks(int zoom, const std::string& where) {
    SCOPED_TRACE(where);
    EXPECT_EQ(play_state.zoom, zoom);
    EXPECT_EQ(area->image().size(), QSize(anim_area.width * zoom, anim_area.height * zoom));
    const int strip = window->status_strip()->isHidden() ? 0 : PlaybackWindow::StripHeight();
    EXPECT_EQ(window->client_size(), QSize(Logical(play_state.area_width * zoom),
                                           Logical(play_state.area_height * zoom) + strip));
    std::string first;
    EXPECT_EQ(Differences(area->image(), zoom, &first), 0) << first;
    const QImage shown = OnScreen();
    ASSERT_GE(shown.width(), area->width());
    ASSERT_GE(shown.height(), area->height());
    EXPECT_EQ(Differences(shown, zoom, &first), 0) << first;
    const QImage rendered = Rendered();
    ASSERT_GE(rendered.width(), anim_area.width * zoom);
    ASSERT_GE(rendered.height(), anim_area.height * zoom);
    EXPECT_EQ(Differences(rendered, zoom, &first), 0) << first;
  }
};

TEST_F(ZoomTest, EveryZoomShowsEachAreaPixelAsAnExactBlock) {
  for (int zoom = 1; zoom <= 8; ++zoom) {
    playback_.reset();
    OpenSmall({{"zoom", std::to_string(zoom)}});
    ASSERT_EQ(play_state.zoom, zoom);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(engine::Tick(play_state, anim_area), 0);
    ExpectExactBlocks(zoom, std::to_string(zoom) + "x");
    // The sprite is there, drawn in its frame colours (indices 3 to 6), not blended into the
    // fill.
    const QRgb sprite =
        Rendered().pixel((play_state.old_x + 1) * zoom, (play_state.old_y + 2) * zoom) | 0xFF000000;
    EXPECT_TRUE(
        sprite == test::TestArgb(3) || sprite == test::TestArgb(4) ||
        sprite == test::TestArgb(5) || sprite == test::TestArgb(6))
        << std::hex << sprite << " at " << std::dec << zoom << "x";
  }
}

TEST_F(ZoomTest, ZeroFollowsDouble) {
  OpenSmall({{"zoom", "0"}, {"double", "1"}});
  ExpectExactBlocks(2, "double=1");
}

TEST_F(ZoomTest, PlusAndMinusStepTheZoomOnTheMainKeysAndTheKeypad) {
  OpenSmall();
  ASSERT_EQ(play_state.zoom, 1);
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int zoom;
  } steps[] = {
      {Qt::Key_Plus, Qt::ShiftModifier, 2}, {Qt::Key_Plus, Qt::KeypadModifier, 3},
      {Qt::Key_Equal, Qt::NoModifier, 4},   {Qt::Key_Minus, Qt::KeypadModifier, 3},
      {Qt::Key_Minus, Qt::NoModifier, 2},   {Qt::Key_Minus, Qt::NoModifier, 1},
      {Qt::Key_Minus, Qt::NoModifier, 1},
  };
  for (const auto& step : steps) {
    Press(step.key, step.modifiers);
    window->FollowPlayState();
    QTest::qWait(10);
    ExpectExactBlocks(step.zoom, "after key to " + std::to_string(step.zoom));
  }
  for (int i = 0; i < 9; ++i) {
    Press(Qt::Key_Plus, Qt::KeypadModifier);
    window->FollowPlayState();
  }
  QTest::qWait(10);
  ExpectExactBlocks(8, "at most 8");
  // The next tick draws at the new zoom straight away.
  ASSERT_EQ(engine::Tick(play_state, anim_area), 0);
  ExpectExactBlocks(8, "a tick at 8x");
}

TEST_F(ZoomTest, TheZoomIsLimitedSoTheWindowFitsTheScreen) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const qreal ratio = screen->devicePixelRatio();
  const QSize available = screen->availableGeometry().size();
  for (const char* status : {"0", "1"}) {
    playback_.reset();
    Open({{"zoom", "8"}, {"status", status}});  // 320 x 200 at 8x would be 2560 x 1600
    const int zoom = play_state.zoom;
    ASSERT_LT(zoom, 8);
    const int strip = status[0] == '1' ? PlaybackWindow::StripHeight() : 0;
    const auto fits = [&](int z) {
      return 320 * z <= std::floor(available.width() * ratio) &&
             200 * z + std::ceil(strip * ratio) <= std::floor(available.height() * ratio);
    };
    EXPECT_TRUE(fits(zoom)) << zoom;
    EXPECT_FALSE(fits(zoom + 1)) << zoom;
    // + at the limit changes nothing.
    Press(Qt::Key_Plus, Qt::KeypadModifier);
    window->FollowPlayState();
    EXPECT_EQ(play_state.zoom, zoom);
    EXPECT_EQ(play_state.zoom, zoom);
  }
}

TEST_F(ZoomTest, AClickPlacesTheSpriteAtTheAreaPixelUnderItAtEveryZoom) {
  for (int zoom : {1, 2, 3, 5, 8}) {
    playback_.reset();
    OpenSmall({{"zoom", std::to_string(zoom)}});
    // A point inside area pixel (13, 9): the middle of its block, in logical pixels.
    const QPointF middle((13 * zoom + zoom / 2.0) / Ratio(), (9 * zoom + zoom / 2.0) / Ratio());
    const QPoint at = middle.toPoint();
    QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, at);
    const int device_x = static_cast<int>(std::floor(at.x() * Ratio()));
    const int device_y = static_cast<int>(std::floor(at.y() * Ratio()));
    EXPECT_EQ(QPoint(play_state.pos_x, play_state.pos_y), QPoint(device_x / zoom, device_y / zoom))
        << zoom << "x";
    // Where a block is at least two logical pixels wide, the middle of it is hit exactly.
    if (zoom >= 2 * Ratio()) {
      EXPECT_EQ(QPoint(play_state.pos_x, play_state.pos_y), QPoint(13, 9)) << zoom << "x";
    }
  }
}

TEST_F(ZoomTest, STogglesTheStatusStripBelowTheAreaNeverOverIt) {
  OpenSmall({{"zoom", "2"}});
  const QLabel* strip = window->status_strip();
  ASSERT_TRUE(strip->isHidden());
  const QSize without = window->client_size();

  Press(Qt::Key_S);
  window->FollowPlayState();
  QTest::qWait(10);
  ASSERT_FALSE(strip->isHidden());
  EXPECT_EQ(strip->geometry().top(), Logical(48));
  EXPECT_EQ(strip->width(), Logical(80));
  EXPECT_EQ(window->client_size(), without + QSize(0, PlaybackWindow::StripHeight()));
  EXPECT_EQ(window->size(), window->client_size());
  // The area keeps its size and pixels; the strip is outside it.
  ExpectExactBlocks(2, "strip shown");
  // Before the first step: the frame to be drawn, the wait asked for, the start position.
  EXPECT_EQ(window->status_text(), "frame 1/2 · all · 0 ms · 0.0 fps · x 10 y 20 · Standard · 2x");
  // 80 pixels hold only the start of it: cut after a word, marked, the whole as the tip.
  EXPECT_TRUE(strip->text().endsWith(QStringLiteral("…"))) << strip->text().toStdString();
  EXPECT_TRUE(QString::fromStdString(window->status_text()).startsWith(strip->text().chopped(1)));
  EXPECT_LE(QFontMetrics(strip->font()).horizontalAdvance(strip->text()),
            strip->contentsRect().width());
  EXPECT_EQ(strip->toolTip().toStdString(), window->status_text());

  ASSERT_EQ(engine::Tick(play_state, anim_area), 0);
  Press(Qt::Key_K);
  Press(Qt::Key_P);
  window->RefreshStatus();
  // The first step drew frame 0 at (13, 20) and went on to frame 1.
  EXPECT_EQ(window->status_text(),
            "frame 1/2 · all · 0 ms · 1.0 fps · x 13 y 20 · Ping-Pong, keypress · 2x");
  // The last reload's result comes last, and is renewed at once.
  window->ShowReload("reloaded", "");
  window->FollowPlayState();
  EXPECT_EQ(window->status_text(),
            "frame 1/2 · all · 0 ms · 1.0 fps · x 13 y 20 · Ping-Pong, keypress · 2x · reloaded");
  // A failed reload's reason comes first, so that the strip shows it however narrow.
  window->ShowReload("reload failed: sheet.bmp: not a frame sheet",
                     "sheet.bmp: not a frame sheet");
  window->FollowPlayState();
  EXPECT_EQ(window->status_text(),
            "reload failed: sheet.bmp: not a frame sheet · frame 1/2 · all · 0 ms · 1.0 fps · "
            "x 13 y 20 · Ping-Pong, keypress · 2x");
  EXPECT_GT(strip->text().size(), 1);
  EXPECT_TRUE(QString::fromStdString(window->status_text()).startsWith(strip->text().chopped(1)))
      << strip->text().toStdString();
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Tamblin V 1.1 - sheet.bmp: not a frame sheet"));

  Press(Qt::Key_S);
  window->FollowPlayState();
  EXPECT_TRUE(strip->isHidden());
  EXPECT_EQ(window->client_size(), without);
}

TEST_F(ZoomTest, StatusOneStartsWithTheStripShown) {
  OpenSmall({{"status", "1"}, {"zoom", "3"}});
  ASSERT_FALSE(window->status_strip()->isHidden());
  EXPECT_EQ(window->size(), QSize(Logical(120), Logical(72) + PlaybackWindow::StripHeight()));
  EXPECT_EQ(window->status_text().rfind("frame 1/2 · all", 0), 0u) << window->status_text();
  ExpectExactBlocks(3, "status=1");
}

TEST_F(ZoomTest, TheStripNamesTheFrameOnScreen) {
  // Each frame shows for 60 ms, long enough to be read.
  Open({{"status", "1"}, {"time", "60"}});
  const QLabel* strip = window->status_strip();
  ASSERT_FALSE(strip->isHidden());
  for (int step = 0; step < 4; ++step) {
    SCOPED_TRACE(step);
    // As the message loop runs: the window follows the play state, then one tick (its wait
    // included), and the frame it drew stays on screen until the next.
    window->FollowPlayState();
    ASSERT_EQ(engine::Tick(play_state, anim_area), 0);
    const int frame = play_state.shown_frame;
    // Frame 0 is index 3, frame 1 index 4 (their pixel (1, 0) is no line).
    EXPECT_EQ(area->image().pixel(play_state.old_x + 1, play_state.old_y) | 0xFF000000,
              test::TestArgb(3 + frame));
    EXPECT_TRUE(strip->text().startsWith(QString("frame %1/2 ").arg(frame + 1)))
        << strip->text().toStdString();
  }
}

}  // namespace
}  // namespace tamblin::app
