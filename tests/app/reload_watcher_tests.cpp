#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

#include "animation/load_animation.h"
#include "app/playback_window_fixture.h"
#include "app/qt/playback_window.h"
#include "app/qt/qt_playback.h"
#include "app/qt/reload_watcher.h"
#include "app/run_cycle.h"
#include "app/window_title.h"
#include "display/qt/area_widget.h"
#include "display/qt/qt_area_window.h"
#include "engine/tick.h"

namespace tamblin::app {
namespace {
using test::WriteTestSettings;

TEST(PlaybackTitleTest, CaptionThenTagThenReloadError) {
  EXPECT_EQ(PlaybackTitle("", ""), "Tamblin V 1.1");
  EXPECT_EQ(PlaybackTitle("walk", ""), "Tamblin V 1.1 - walk");
  EXPECT_EQ(PlaybackTitle("", "sheet.bmp: Short read"), "Tamblin V 1.1 - sheet.bmp: Short read");
  EXPECT_EQ(PlaybackTitle("walk", "x"), "Tamblin V 1.1 - walk - x");
}

// The real playback window and message loop with the real file watcher: each step changes the
// files as an editor would and waits (the loop running) until the window shows its effect.
class ReloadWatcherTest : public PlaybackWindowTest {
 protected:
  struct Step {
    std::function<void()> act;
    std::function<bool()> done;
  };

  // Runs the loop through the steps; false when one did not come true within two seconds.
  bool Play(std::vector<Step> steps) {
    std::size_t next = 0;
    int waited = 0;
    bool timed_out = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (next > 0 && !steps[next - 1].done()) {
        if (++waited > 200) {
          timed_out = true;
          window->close();
        }
        return;
      }
      waited = 0;
      if (next == steps.size()) {
        window->close();
        return;
      }
      steps[next++].act();
    });
    poll.start(10);
    playback_->Run();
    return !timed_out;
  }

  void SaveByRename(const std::string& name, const std::string& bytes) {
    dir.Write(name + ".new", bytes);
    std::filesystem::rename(dir.File(name + ".new"), dir.File(name));
  }
  QString Title() const { return window->windowTitle(); }
  // The window's pixel one right of the sprite's top-left corner: a plain pixel of either frame.
  QRgb SpritePixel() const { return area->image().pixel(play_state.old_x + 1, play_state.old_y); }
};

// The test sheet with both frames' plain pixels (indices 3 and 4) in index 9.
std::string RecolouredSheet() {
  std::string bytes = test::BmpBytes(test::TwoFrameSheet());
  for (std::size_t i = 14 + 40 + 1024; i < bytes.size(); ++i) {
    if (bytes[i] == 3 || bytes[i] == 4) bytes[i] = 9;
  }
  return bytes;
}

TEST_F(ReloadWatcherTest, RenamedOverFilesReloadAgainAndAgainAndResizeTheWindow) {
  Open({{"time", "10"}, {"zoom", "2"}});
  ASSERT_EQ(window->size(), QSize(640, 400));
  const picture::PicStruct* first_sheet = play_state.anim_pic;
  const bool ok = Play({
      {[&] { SaveByRename("background.bmp", test::BmpBytes(test::DiagonalBackground(160, 100))); },
       [&] { return anim_area.width == 160; }},
      // The first rename took the file's own watch; the folder's brings the second.
      {[&] { SaveByRename("background.bmp", test::BmpBytes(test::DiagonalBackground(200, 120))); },
       [&] { return anim_area.width == 200; }},
      {[&] { SaveByRename("sheet.bmp", test::BmpBytes(test::TwoFrameSheet())); },
       [&] { return play_state.anim_pic != first_sheet; }},
  });
  ASSERT_TRUE(ok) << "area " << anim_area.width;
  EXPECT_EQ(play_state.zoom, 2);  // the zoom stays
  EXPECT_EQ(window->client_size(), QSize(400, 240));
  EXPECT_EQ(Title(), QStringLiteral("Tamblin V 1.1"));
  EXPECT_TRUE(sink.boxes.empty());
}

TEST_F(ReloadWatcherTest, ABrokenSaveShowsItsReasonInTheTitleUntilItIsMended) {
  Open({{"time", "10"}});
  const std::string good = test::BmpBytes(test::TwoFrameSheet());
  std::int32_t x_when_broken = 0;
  const picture::PicStruct* sheet = play_state.anim_pic;
  std::string failed_status;
  const bool ok = Play({
      {[&] { dir.Write("sheet.bmp", good.substr(0, good.size() - 100)); },  // in place
       [&] {
         failed_status = window->status_info().reload_result;
         return Title().contains(QStringLiteral("sheet.bmp: "));
       }},
      {[&] { x_when_broken = play_state.pos_x; },
       [&] { return play_state.pos_x != x_when_broken; }},  // the last good one plays on
      // Removed and written anew later: only the folder's watch sees the new file.
      {[&] { std::filesystem::remove(dir.File("sheet.bmp")); },
       [&] { return Title().contains(QStringLiteral("sheet.bmp: Could not open file.")); }},
      {[&] { dir.Write("sheet.bmp", good); },
       [&] { return Title() == QStringLiteral("Tamblin V 1.1"); }},
  });
  ASSERT_TRUE(ok) << Title().toStdString();
  EXPECT_EQ(failed_status.rfind("reload failed: ", 0), 0u) << failed_status;
  EXPECT_NE(failed_status.find("sheet.bmp: "), std::string::npos) << failed_status;
  EXPECT_EQ(window->status_info().reload_result, "reloaded");
  EXPECT_NE(play_state.anim_pic, sheet);
  EXPECT_TRUE(sink.boxes.empty());
}

TEST_F(ReloadWatcherTest, ARenameIsOnScreenDuringTheTickItCameInNotAfterIt) {
  // Long ticks: the save comes between two of them, the new frames show before the next step.
  Open({{"time", "500"}});
  std::int32_t x_at_save = 0;
  std::int32_t x_when_shown = 0;
  const bool ok = Play({
      {[] {}, [&] { return play_state.pos_x != 10; }},
      {[&] {
         x_at_save = play_state.pos_x;
         SaveByRename("sheet.bmp", RecolouredSheet());
       },
       [&] {
         x_when_shown = play_state.pos_x;
         return SpritePixel() == test::TestArgb(9);
       }},
  });
  ASSERT_TRUE(ok) << std::hex << SpritePixel();
  EXPECT_EQ(x_when_shown - x_at_save, 3);  // one step: the one the tick had begun with
  EXPECT_EQ(window->status_info().reload_result, "reloaded");
}

TEST_F(ReloadWatcherTest, AFileLeftHalfWrittenKeepsTheLastGoodAnimationUntilItIsClosed) {
  Open({{"time", "10"}});
  const std::string sheet = RecolouredSheet();
  const picture::PicStruct* good = play_state.anim_pic;
  std::ofstream writing;
  const bool ok = Play({
      // Half of it, and the file stays open: it settles, is loaded and refused, and the last
      // good frames play on.
      {[&] {
         writing.open(dir.File("sheet.bmp"), std::ios::binary | std::ios::trunc);
         writing.write(sheet.data(), static_cast<std::streamsize>(sheet.size() / 2));
         writing.flush();
       },
       [&] {
         return Title().contains(QStringLiteral("sheet.bmp: ")) && play_state.anim_pic == good &&
                SpritePixel() != test::TestArgb(9);
       }},
      {[&] {
         writing.write(sheet.data() + sheet.size() / 2,
                       static_cast<std::streamsize>(sheet.size() - sheet.size() / 2));
         writing.close();
       },
       [&] {
         return Title() == QStringLiteral("Tamblin V 1.1") && SpritePixel() == test::TestArgb(9);
       }},
  });
  ASSERT_TRUE(ok) << Title().toStdString();
  EXPECT_NE(play_state.anim_pic, good);
  EXPECT_TRUE(sink.boxes.empty());
}

TEST_F(ReloadWatcherTest, InKeypressModeTheSaveIsOnScreenWithoutAStep) {
  Open({{"key", "1"}});
  const std::string recoloured = RecolouredSheet();
  // The first step draws frame 0 at (13, 20); its pixel (1, 0) is a plain one.
  const auto shown = [this] {
    const auto* area = dynamic_cast<const display::QtAreaWindow*>(anim_area.window);
    return area != nullptr ? area->widget()->image().pixel(13 + 1, 20) | 0xFF000000 : 0;
  };
  const bool ok = Play({
      {[&] { play_state.step_request = 1; }, [&] { return play_state.shown_frame == 0; }},
      {[&] { SaveByRename("sheet.bmp", recoloured); },
       [&] { return shown() == test::TestArgb(9); }},
  });
  ASSERT_TRUE(ok) << std::hex << shown();
  EXPECT_EQ(play_state.shown_frame, 0);
  EXPECT_EQ(play_state.frame_no, 1);  // no step was taken
}

// The loop's own order, run by the test: events, the reload that is due, the window, one tick.
// It stops right after the reload that makes a new area took over (between ticks or in a
// tick's wait), before anything else could paint, and gives the area widget that shows it then.
AreaWidget* RunUntilTheAreaIsNew(PlaybackWindow* window) {
  ReloadWatcher* reload = nullptr;
  for (QObject* child : window->children()) {
    if (auto* watcher = dynamic_cast<ReloadWatcher*>(child)) reload = watcher;
  }
  if (reload == nullptr) return nullptr;
  settings::PlayState& play_state = window->state();
  display::AnimArea& anim_area = window->area();
  const std::uint8_t* old_bits = anim_area.draw_bits;
  QElapsedTimer waited;
  waited.start();
  while (!waited.hasExpired(5000)) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    reload->RunDueReload();
    if (anim_area.draw_bits != old_bits) break;
    window->FollowPlayState();
    // The wait of a tick takes a complete save over as soon as it is loaded.
    engine::Tick(play_state, anim_area);
    if (anim_area.draw_bits != old_bits) break;
  }
  if (anim_area.draw_bits != old_bits) {
    return static_cast<display::QtAreaWindow*>(anim_area.window)->widget();
  }
  return nullptr;
}

TEST_F(ReloadWatcherTest, AReloadShowsTheWholeNewAreaAtOnce) {
  Open({{"time", "10"}});
  for (int i = 0; i < 3; ++i) engine::Tick(play_state, anim_area);
  // The new background is one index, 12, that the old one has nowhere.
  SaveByRename("background.bmp", test::BmpBytes(test::TestPicture(320, 200, 12)));
  AreaWidget* shown = RunUntilTheAreaIsNew(window);
  ASSERT_NE(shown, nullptr) << "no reload";
  // Right after the reload: the window shows the whole draw buffer, which holds the new
  // background in both surfaces and the sprite where it was.
  std::string first;
  EXPECT_EQ(Differences(shown->image(), 1, &first), 0) << first;
  int background = 0;
  for (int i = 0; i < anim_area.size; ++i) {
    background += anim_area.clean_bits[i] == 12;
    background += anim_area.draw_bits[i] == 12;
  }
  const int sprite = test::kFrameSize * test::kFrameSize;
  EXPECT_EQ(background, 2 * anim_area.size - sprite);
  EXPECT_NE(DrawBufferRgb(play_state.old_x + 1, play_state.old_y), DrawBufferRgb(0, 0));
  EXPECT_EQ(shown, area);  // the same window, repainted whole
  EXPECT_TRUE(sink.boxes.empty());
}

}  // namespace
}  // namespace tamblin::app
