// tamblin-reload-latency: the time from an editor's save (a new background renamed over the old
// one) to the new pixels on screen, through the whole desktop path: the file watcher, the
// settle time, the reload and the repaint, while the animation plays at its default 100 ms per
// tick. The saves come from another thread at random moments, as an editor's would.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <random>
#include <thread>
#include <vector>

#include "app/qt/playback_window.h"
#include "app/qt/qt_playback.h"
#include "app/test_animation_files.h"
#include "common/message_collector.h"
#include "picture/pic_struct.h"
#include "playback/anim_area.h"
#include "playback/load_animation.h"
#include "playback/orientation.h"
#include "playback/qt/area_widget.h"
#include "settings/play_state.h"
#include "settings/settings_file.h"
#include "settings/validate_settings.h"
#include "support/scratch_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSamples = 40;

// A 320 x 200 background of one index.
std::string Background(std::uint8_t index) {
  return tamblin::test::BmpFile(320, 200, std::vector<std::uint8_t>(320 * 200, index));
}

// Notes the first paint of an area window that shows the index the last save wrote.
class PaintWatch : public QObject {
 public:
  std::atomic<int> expected{-1};
  std::atomic<bool> seen{false};
  Clock::time_point shown_at;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    using tamblin::playback::anim_area;
    if (event->type() == QEvent::Paint && expected >= 0 &&
        dynamic_cast<tamblin::playback::AreaWidget*>(watched) != nullptr &&
        anim_area.draw_bits != nullptr && anim_area.draw_bits[0] == expected) {
      shown_at = Clock::now();
      expected = -1;
      seen = true;
    }
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  using namespace tamblin;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  common::MessageCollector quiet;
  playback::QueryOrientation();

  test::ScratchDir dir;
  const std::string settings_file = test::WriteTestSettings(dir, {{"time", "100"}});
  dir.Write("background.bmp", Background(8));
  settings::ReadSettings(settings_file);
  picture::PicListReset();
  if (settings::ValidateSettings() == 0 || playback::LoadAnimation() == 0) {
    std::fprintf(stderr, "cannot load the test animation: %s\n", quiet.Text().c_str());
    return 1;
  }
  app::QtPlaybackMaker maker;
  std::unique_ptr<app::Playback> playback =
      maker.Make(settings::play_state.area_width, settings::play_state.area_height);
  if (playback == nullptr) return 1;
  app::PlaybackWindow* window = maker.current_window();

  PaintWatch watch;
  application.installEventFilter(&watch);
  std::vector<double> latencies;
  std::atomic<bool> failed{false};
  std::thread editor([&] {
    std::mt19937 random(13);
    std::uniform_int_distribution<int> pause(150, 400);
    for (int i = 0; i < kSamples; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
      const auto index = static_cast<std::uint8_t>(9 + i % 2);
      dir.Write("background.bmp.new", Background(index));
      watch.seen = false;
      watch.expected = index;
      const Clock::time_point saved = Clock::now();
      std::filesystem::rename(dir.File("background.bmp.new"), dir.File("background.bmp"));
      const Clock::time_point give_up = saved + std::chrono::seconds(3);
      while (!watch.seen && Clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      if (!watch.seen) {
        failed = true;
        break;
      }
      latencies.push_back(std::chrono::duration<double, std::milli>(watch.shown_at - saved).count());
    }
    QMetaObject::invokeMethod(window, [window] { window->close(); }, Qt::QueuedConnection);
  });
  playback->Run();
  editor.join();
  if (failed || latencies.empty()) {
    std::fprintf(stderr, "a save did not reach the screen within 3 s\n");
    return 1;
  }
  std::sort(latencies.begin(), latencies.end());
  const double mean = std::accumulate(latencies.begin(), latencies.end(), 0.0) / latencies.size();
  std::printf("reload latency, rename to pixels on screen, %zu saves at 100 ms per tick:\n",
              latencies.size());
  std::printf("  min %.1f ms  median %.1f ms  mean %.1f ms  p95 %.1f ms  max %.1f ms (target 300)\n",
              latencies.front(), latencies[latencies.size() / 2], mean,
              latencies[latencies.size() * 95 / 100], latencies.back());
  return latencies.back() <= 300.0 ? 0 : 1;
}
