#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <map>
#include <memory>
#include <string>

#include "animation/load_animation.h"
#include "app/app_test_state.h"
#include "app/qt/playback_window.h"
#include "app/qt/qt_playback.h"
#include "app/run_cycle.h"
#include "display/anim_area.h"
#include "display/orientation.h"
#include "display/qt/area_widget.h"
#include "display/qt/qt_area_window.h"
#include "display/zoom.h"
#include "picture/pic_struct.h"
#include "settings/play_state.h"

namespace tamblin::app {
using display::AreaWidget;
using test::WriteTestSettings;

// The real playback window on the offscreen platform, made as the cycle makes it: settings
// accepted, animation loaded, window made with its area prepared, shown and exposed.
class PlaybackWindowTest : public test::AppStateTest {
 protected:
  void SetUp() override {
    AppStateTest::SetUp();
    display::QueryOrientation();
  }

  void TearDown() override {
    playback_.reset();
    AppStateTest::TearDown();
  }

  void Open(std::map<std::string, std::string> changed = {}) {
    ASSERT_TRUE(StartWith(WriteTestSettings(dir, std::move(changed))));
    picture::PicListReset();
    ASSERT_EQ(animation::LoadAnimation(play_state), 1) << ::testing::PrintToString(sink.Lines());
    // As the cycle opens it: the zoom limited to the screen, the client the area times it.
    play_state.zoom =
        display::ShownZoom(play_state.zoom, play_state.doubled != 0, play_state.area_width,
                           play_state.area_height, maker_.LargestZoom(play_state));
    const ClientSize client = PlaybackClientSize(play_state);
    playback_ = maker_.Make(play_state, anim_area, client.width, client.height);
    ASSERT_NE(playback_, nullptr);
    window = maker_.current_window();
    ASSERT_NE(window, nullptr);
    // The engine's own area window (the status strip is a child of the window as well).
    ASSERT_NE(anim_area.window, nullptr);
    area = static_cast<display::QtAreaWindow*>(anim_area.window)->widget();
    ASSERT_NE(area, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  }

  // A key press through the window system, as the user's keyboard sends it.
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(window->windowHandle(), key, modifiers);
  }

  // Colour of the draw buffer's pixel at area point (x, y), through the surfaces' colours.
  QRgb DrawBufferRgb(int x, int y) const {
    const int stored = display::orientation > 0 ? anim_area.height - 1 - y : y;
    const common::RgbQuad& c = anim_area.colours[anim_area.draw_bits[stored * anim_area.width + x]];
    return qRgb(c.red, c.green, c.blue);
  }

  // Number of window pixels of `image` (the area's size times the zoom `scale`, or the part of
  // it that `image` holds) that differ from the draw buffer; the first difference goes to
  // `first`.
  int Differences(const QImage& image, int scale, std::string* first) const {
    int differences = 0;
    const int height = std::min(anim_area.height * scale, image.height());
    const int width = std::min(anim_area.width * scale, image.width());
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const QRgb expected = DrawBufferRgb(x / scale, y / scale);
        const QRgb shown = image.pixel(x, y) | 0xFF000000;
        if (shown != expected && differences++ == 0) {
          *first = "at " + std::to_string(x) + "," + std::to_string(y);
        }
      }
    }
    return differences;
  }

  QtPlaybackMaker maker_;
  std::unique_ptr<Playback> playback_;
  PlaybackWindow* window = nullptr;
  AreaWidget* area = nullptr;
};

}  // namespace tamblin::app
