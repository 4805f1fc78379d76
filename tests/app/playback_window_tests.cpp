/*
 * Drives the real playback window on the offscreen platform and checks what it does to the shared
 * play state and area. The fixture's Open loads the test animation and shows the window; the tests
 * then send keys and clicks, or call engine::Tick themselves to advance the animation without the
 * loop. Pictures are checked by comparing window pixels with the area's draw buffer. The tests of
 * closing, of the whole cycle and of an open message box run the real loop instead, with
 * single-shot timers that act from inside it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "animation/load_animation.h"
#include "app/playback_window_fixture.h"
#include "app/qt/playback_window.h"
#include "app/qt/qt_playback.h"
#include "app/run_cycle.h"
#include "common/memory.h"
#include "common/qt/qt_message_sink.h"
#include "display/presentation.h"
#include "display/qt/area_widget.h"
#include "display/qt/qt_area_window.h"
#include "display/zoom.h"
#include "engine/input_state.h"
#include "engine/tick.h"
#include "picture/pic_struct.h"

namespace tamblin::app {
namespace {
using display::AreaWidget;
using test::WriteTestSettings;

TEST_F(PlaybackWindowTest, WindowAndAreaTakeTheAreaSizeDoubledWhenDoubled) {
  const struct {
    const char* doubled;
    QSize expected;
  } cases[] = {{"0", {320, 200}}, {"1", {640, 400}}};
  for (const auto& c : cases) {
    // Open makes the new window before its assignment drops the old one. Without this reset the
    // second round would have two playbacks on the same play_state and anim_area for a while. In
    // the first round there is nothing to drop.
    playback_.reset();
    Open({{"double", c.doubled}});
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tamblin V 1.1"));
    EXPECT_EQ(window->size(), c.expected) << "double=" << c.doubled;
    EXPECT_EQ(area->geometry(), QRect(QPoint(0, 0), c.expected)) << "double=" << c.doubled;
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  }
}

TEST_F(PlaybackWindowTest, MaximisingLeavesTheAreaTopLeftOnTheWorkspaceColour) {
  Open();
  window->showMaximized();
  // Lets the window system's events arrive, so that the new size and the layout that follows from
  // it are in place.
  QTest::qWait(50);
  // The bottom right corner shows the workspace only if the window really grew; at 320 wide its
  // last column would still belong to the area.
  ASSERT_GT(window->width(), 320);
  EXPECT_EQ(area->geometry(), QRect(0, 0, 320, 200));
  const QImage shown = window->grab().toImage();
  // Setting the alpha bits makes the comparison depend on the colour alone, whatever alpha the
  // grabbed image holds.
  EXPECT_EQ(shown.pixel(window->width() - 1, window->height() - 1) | 0xFF000000,
            PlaybackWindow::kWorkspaceColour);
  EXPECT_EQ(shown.pixel(319, 199) | 0xFF000000, DrawBufferRgb(319, 199));
}

TEST_F(PlaybackWindowTest, DraggingTheWindowLargerSnapsBack) {
  Open();
  window->resize(500, 300);
  // The size is read only after pending events have run, since a resize may be answered through
  // them.
  QTest::qWait(20);
  EXPECT_EQ(window->size(), QSize(320, 200));
}

TEST_F(PlaybackWindowTest, KeysChangeThePlayStateThroughTheWindowSystem) {
  Open();
  // Each row sets the field it is about, presses its keys and looks at the result, so the rows do
  // not depend on each other although they share one window. The delay stops at its lower limit:
  // Up from 30 gives 0, not a negative value. Keypad 2, 2 and 8 take step_y from 0 through 1 and 2
  // back to 1. P leaves Ping-Pong for standard play but enters it from Reverse.
  const struct {
    const char* name;
    std::function<void()> before;
    std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
    std::function<bool()> after;
  } cases[] = {
      {"Up 30 -> 0",
       [this] { play_state.delay = 30; },
       {{Qt::Key_Up, {}}},
       [this] { return play_state.delay == 0; }},
      {"Right 0 -> 0",
       [this] { play_state.delay = 0; },
       {{Qt::Key_Right, {}}},
       [this] { return play_state.delay == 0; }},
      {"Down 0 -> 50",
       [this] { play_state.delay = 0; },
       {{Qt::Key_Down, {}}},
       [this] { return play_state.delay == 50; }},
      {"Left 5 -> 6",
       [this] { play_state.delay = 5; },
       {{Qt::Key_Left, {}}},
       [this] { return play_state.delay == 6; }},
      {"K toggles",
       [this] { play_state.keypress_mode = 0; },
       {{Qt::Key_K, {}}},
       [this] { return play_state.keypress_mode == 1; }},
      {"Shift K toggles",
       [this] { play_state.keypress_mode = 1; },
       {{Qt::Key_K, Qt::ShiftModifier}},
       [this] { return play_state.keypress_mode == 0; }},
      {"Alt K nothing",
       [this] { play_state.keypress_mode = 0; },
       {{Qt::Key_K, Qt::AltModifier}},
       [this] { return play_state.keypress_mode == 0; }},
      {"P in Ping-Pong",
       [this] { play_state.play_mode = settings::kPlayPingPong; },
       {{Qt::Key_P, {}}},
       [this] { return play_state.play_mode == settings::kPlayStandard; }},
      {"P in Reverse",
       [this] { play_state.play_mode = settings::kPlayReverse; },
       {{Qt::Key_P, {}}},
       [this] { return play_state.play_mode == settings::kPlayPingPong; }},
      {"R in Ping-Pong",
       [this] { play_state.play_mode = settings::kPlayPingPong; },
       {{Qt::Key_R, Qt::ShiftModifier}},
       [this] { return play_state.play_mode == settings::kPlayReverse; }},
      {"keypad 4 twice",
       [this] { play_state.step_x = 1; },
       {{Qt::Key_4, Qt::KeypadModifier}, {Qt::Key_4, Qt::KeypadModifier}},
       [this] { return play_state.step_x == -1; }},
      {"row 4 nothing",
       [this] { play_state.step_x = 1; },
       {{Qt::Key_4, {}}},
       [this] { return play_state.step_x == 1; }},
      {"keypad 2 and 8",
       [this] { play_state.step_y = 0; },
       {{Qt::Key_2, Qt::KeypadModifier},
        {Qt::Key_2, Qt::KeypadModifier},
        {Qt::Key_8, Qt::KeypadModifier}},
       [this] { return play_state.step_y == 1; }},
      {"keypad 0",
       [this] { play_state.step_x = 7, play_state.step_y = -3; },
       {{Qt::Key_0, Qt::KeypadModifier}},
       [this] { return play_state.step_x == 0 && play_state.step_y == 0; }},
      {"keypad 6",
       [this] { play_state.step_x = 3; },
       {{Qt::Key_6, Qt::KeypadModifier}},
       [this] { return play_state.step_x == 4; }},
      {"Space",
       [this] { play_state.step_request = 0; },
       {{Qt::Key_Space, {}}},
       [this] { return play_state.step_request == 1; }},
  };
  for (const auto& c : cases) {
    c.before();
    for (const auto& [key, modifiers] : c.keys) Press(key, modifiers);
    EXPECT_TRUE(c.after()) << c.name;
  }
  // None of these keys may report anything in a message box.
  EXPECT_TRUE(sink.boxes.empty());
}

TEST_F(PlaybackWindowTest, AutoRepeatedPressesActEachTime) {
  Open();
  play_state.delay = 0;
  for (int i = 0; i < 3; ++i) {
    // The last argument marks the second and third press as auto-repeat, which the fixture's Press
    // cannot do, so the events are built here and sent straight to the window. Each press adds 50
    // to the delay, three give 150.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), i > 0);
    QApplication::sendEvent(window, &repeat);
  }
  EXPECT_EQ(play_state.delay, 150);
}

TEST_F(PlaybackWindowTest, TSwitchesTagsAndTheTitleNamesTheOneThatPlays) {
  Open();
  picture::PicStruct* pic = play_state.anim_pic;
  pic->tags = static_cast<picture::FrameTag*>(common::lcalloc(sizeof(picture::FrameTag)));
  // Gives the loaded animation a single tag that ends at frame 1, hence the last_frame_no of 1
  // below. The array has room for one entry, so tag_count must not exceed 1. With only one tag,
  // the second T goes past the end and returns to playing without a tag.
  pic->tags[0] = {common::lstrdup("walk"), 0, 1, picture::kTagForward, 0};
  pic->tag_count = 1;
  Press(Qt::Key_T);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Tamblin V 1.1 - walk"));
  EXPECT_EQ(play_state.last_frame_no, 1);
  Press(Qt::Key_T);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Tamblin V 1.1"));
}

TEST_F(PlaybackWindowTest, KeysPressedInOtherWindowsDoNotReachTheKeyTable) {
  Open();
  QWidget other;
  other.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
  // Starting from 0, a K that did reach the key table would show up as 1.
  play_state.keypress_mode = 0;
  QTest::keyClick(&other, Qt::Key_K);
  EXPECT_EQ(play_state.keypress_mode, 0);
}

TEST_F(PlaybackWindowTest, OrientationAndBenchmarkKeysShowTheirBoxes) {
  Open();
  Press(Qt::Key_O);
  Press(Qt::Key_F1);
  Press(Qt::Key_F2);
  // Three key presses give four boxes, because one of the benchmark keys reports two measurements.
  // The recorder stores the boxes instead of opening them, so no press waits for an answer.
  ASSERT_EQ(sink.boxes.size(), 4u);
  EXPECT_EQ(sink.Lines()[0], "Orientation (1 :bottom-up,-1:top-down): -1");
  EXPECT_EQ(sink.boxes[1].caption, "500 * BlitObject (millisec):");
  EXPECT_EQ(sink.boxes[2].caption, "500 * BlitBackground (millisec):");
  EXPECT_EQ(sink.boxes[3].caption, "500 * WinGBitBlt (millisec):");
  // The benchmark handed the window's screen back before its box.
  EXPECT_EQ(anim_area.screen_dc, nullptr);
}

TEST_F(PlaybackWindowTest, ALeftClickPlacesTheSpriteHalvedWhenDoubled) {
  const struct {
    const char* doubled;
    QPoint expected;
  } cases[] = {{"0", {101, 51}}, {"1", {50, 25}}};
  // In the doubled window the click is halved in whole numbers, rounding down: 101 becomes 50 and
  // 51 becomes 25.
  for (const auto& c : cases) {
    playback_.reset();
    Open({{"double", c.doubled}});
    QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, QPoint(101, 51));
    EXPECT_EQ(QPoint(play_state.pos_x, play_state.pos_y), c.expected) << "double=" << c.doubled;
  }
  // Other buttons leave the sprite where it is.
  QTest::mouseClick(area, Qt::RightButton, Qt::NoModifier, QPoint(7, 9));
  // The doubled window of the last round is still open, so a right click that acted would have
  // moved the sprite to (3, 4).
  EXPECT_EQ(QPoint(play_state.pos_x, play_state.pos_y), QPoint(50, 25));
}

TEST_F(PlaybackWindowTest, HoldingTheLeftButtonStopsTheTickUnlessMinimised) {
  Open();
  const QPoint in_area(60, 40);
  // Pressed without a release, so the button counts as held for the ticks that follow. It goes
  // through the window's handle, as real mouse input would.
  QTest::mousePress(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, in_area);
  ASSERT_TRUE(common::Installed<engine::InputState>::Current()->LeftButtonDown());
  const std::int32_t x_before = play_state.pos_x;
  // Tick returns 1 when it skips the step because of the held button, and 0 when it plays one; the
  // unchanged position confirms the skip.
  EXPECT_EQ(engine::Tick(play_state, anim_area), 1);
  EXPECT_EQ(play_state.pos_x, x_before);

  window->showMinimized();
  QTest::qWait(20);
  // The button is still down here, so only the minimised state can have let this step through.
  EXPECT_EQ(engine::Tick(play_state, anim_area), 0);
  window->showNormal();
  QTest::qWait(20);

  QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, in_area);
  EXPECT_FALSE(common::Installed<engine::InputState>::Current()->LeftButtonDown());
  EXPECT_EQ(engine::Tick(play_state, anim_area), 0);
}

TEST_F(PlaybackWindowTest, StepsReachTheScreenAtOnceExactlyAsTheDrawBuffer) {
  for (const char* doubled : {"0", "1"}) {
    playback_.reset();
    Open({{"double", doubled}});
    const int scale = doubled[0] == '1' ? 2 : 1;
    // The steps are called directly because a running event loop could repaint the window and hide
    // a step that had not presented its picture.
    for (int i = 0; i < 7; ++i) ASSERT_EQ(engine::Tick(play_state, anim_area), 0);
    // No event is processed between the steps and the look at the screen: the window system
    // must already have what the steps presented.
    const QImage on_screen =
        window->screen()->grabWindow(window->winId(), 0, 0, 320 * scale, 200 * scale).toImage();
    std::string first;
    // Both the screen and the widget's own image must match, which tells a wrong picture from a
    // right one that was not passed on.
    EXPECT_EQ(Differences(on_screen, scale, &first), 0) << "double=" << doubled << " " << first;
    EXPECT_EQ(Differences(area->image(), scale, &first), 0) << "double=" << doubled << " " << first;
    // The sprite moved and is on screen: frame pixels are indices 3..6.
    const int x = play_state.pos_x;
    const int y = play_state.pos_y;
    // The sprite starts at x = 10; were it still there, the comparisons above would pass without
    // showing that motion reaches the screen.
    EXPECT_NE(x, 10);
    // Samples one point inside the sprite, one pixel right and two down from its corner, scaled to
    // window pixels. Any of the four frame colours will do, so the check does not depend on which
    // frame is showing.
    const QRgb sprite = on_screen.pixel((x + 1) * scale, (y + 2) * scale) | 0xFF000000;
    EXPECT_TRUE(sprite == test::TestArgb(3) ||
                sprite == test::TestArgb(4) ||
                sprite == test::TestArgb(5) ||
                sprite == test::TestArgb(6))
        << std::hex << sprite;
  }
}

TEST_F(PlaybackWindowTest, ARepaintShowsTheWholeDrawBuffer) {
  Open({{"double", "1"}});
  for (int i = 0; i < 3; ++i) engine::Tick(play_state, anim_area);
  std::string first;
  // grab() makes the widget paint itself anew, so this checks the paint path and not what the
  // ticks presented earlier.
  EXPECT_EQ(Differences(area->grab().toImage(), 2, &first), 0) << first;
}

TEST_F(PlaybackWindowTest, ClosingTheWindowEndsTheLoopAndReleasesThePlayback) {
  Open();
  int ticks_seen = 0;
  const std::int32_t x_start = play_state.pos_x;
  // The close has to come from a timer because Run does not return until the window is closed.
  QTimer::singleShot(100, window, [this] { window->close(); });
  QTimer watch;
  // Looks at the position every 10 ms while the loop runs. The check after Run looks once more,
  // since a single look could find the sprite back at its starting point.
  QObject::connect(&watch, &QTimer::timeout, [&] { ticks_seen = play_state.pos_x != x_start; });
  watch.start(10);
  playback_->Run();
  // The window object must outlive Run, as it is still asked here. playback_ is not reset before
  // the checks below either, so the area and picture list must have been released by Run itself
  // and not by a destructor.
  EXPECT_TRUE(window->closed());
  EXPECT_TRUE(ticks_seen != 0 || play_state.pos_x != x_start);
  EXPECT_EQ(anim_area.window, nullptr);
  EXPECT_EQ(anim_area.draw_bits, nullptr);
  EXPECT_TRUE(picture::PicListClosed());
}

TEST_F(PlaybackWindowTest, TheCycleWithRealWindowsComesBackToTheDialog) {
  const std::string file = WriteTestSettings(dir, {{"double", "1"}});
  int dialogs = 0;
  QSize window_size;
  // The cycle's own area, and whether it was closed when the dialog came back.
  const display::AnimArea* played_area = nullptr;
  bool closed_at_dialog = false;
  CycleHooks hooks;
  // The first dialog accepts the settings into the cycle's own play state; the second returns
  // false, which ends the cycle. Because dialogs == 1 is tested first, the second call does not
  // read the settings again.
  hooks.run_dialog = [&](const std::string&, settings::PlayState& state) {
    ++dialogs;
    // Nothing has been played at the first dialog, so the area is looked at only from the second
    // on. The pointer refers to the cycle's area, which must still exist then.
    if (played_area != nullptr) closed_at_dialog = played_area->window == nullptr;
    return dialogs == 1 && StartWith(file, state);
  };
  hooks.make_window = [&](settings::PlayState& state, display::AnimArea& area, std::int32_t w,
                          std::int32_t h) {
    played_area = &area;
    std::unique_ptr<Playback> made = maker_.Make(state, area, w, h);
    PlaybackWindow* shown = maker_.current_window();
    // The size is noted now because the window may be gone by the time RunCycle returns.
    window_size = shown->size();
    QTimer::singleShot(50, shown, [shown] { shown->close(); });
    return made;
  };
  EXPECT_EQ(RunCycle("", hooks), kExitDialogLeft);
  EXPECT_EQ(dialogs, 2);
  EXPECT_EQ(window_size, QSize(640, 400));
  EXPECT_TRUE(closed_at_dialog);
  EXPECT_TRUE(sink.boxes.empty());
}

}  // namespace
}  // namespace tamblin::app

namespace tamblin::app {
namespace {

TEST_F(PlaybackWindowTest, ARepaintWhileTheEngineHoldsTheScreenLeavesItHeld) {
  Open();
  // Takes the screen as the engine does while drawing; the test gives it back itself at the end.
  display::GetScreenDC(anim_area);
  display::Screen* held = anim_area.screen_dc;
  ASSERT_NE(held, nullptr);
  // repaint() paints before it returns, so the paint happens while the screen is held. It must
  // neither release that screen nor put another in its place, or the engine would go on with a
  // stale pointer.
  area->repaint();
  EXPECT_EQ(anim_area.screen_dc, held);
  display::ReleaseScreenDC(anim_area);
}

TEST_F(PlaybackWindowTest, TheAnimationStandsStillWhileAMessageBoxIsOpen) {
  Open();
  common::QtMessageSink boxes;
  // Puts real message boxes in place of the recorder for this test. Declared after boxes, it is
  // destroyed first, so the sink is uninstalled while it still exists.
  const common::ScopedInstall<common::MessageSink> scoped(&boxes);
  std::int32_t x_when_opened = 0;
  std::int32_t x_before_closing = 0;
  bool box_seen = false;
  QTimer::singleShot(50, window, [&] {
    // This timer has to be started before the box opens, because NumberBox blocks until the box is
    // closed. It fires 150 ms later inside the box's own event loop, notes the position and closes
    // the box.
    QTimer::singleShot(150, [&] {
      x_before_closing = play_state.pos_x;
      if (QWidget* box = QApplication::activeModalWidget()) {
        box_seen = true;
        box->close();
      }
    });
    x_when_opened = play_state.pos_x;
    common::NumberBox("Orientation (1 :bottom-up,-1:top-down):", -1);
    // Runs once the box has been closed, and ends the loop that Run is in.
    window->close();
  });
  playback_->Run();
  // Without this check the test could pass with no box at all, as both positions start at 0 and
  // would compare equal.
  EXPECT_TRUE(box_seen);
  EXPECT_NE(x_when_opened, 10);  // the loop had played before the box
  EXPECT_EQ(x_before_closing, x_when_opened);
}

}  // namespace
}  // namespace tamblin::app
