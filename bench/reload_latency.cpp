// tamblin-reload-latency: live reload through the whole desktop path (the file watcher, the
// load on its own thread, the take-over and the repaint) while the animation plays at 100 ms
// per tick. The saves come from another thread at random moments, as an editor's would.
//
//   background    a new background renamed over the old one: the time from the rename to the
//                 first paint of the area that shows it
//   sheet         a new frame sheet renamed over the old one: the time from the rename to the
//                 first paint that shows the sprite in its new colour
//   in place      the sheet truncated, written and closed: from the close to that paint
//   half-written  the sheet truncated and half written, left open for longer than the settle
//                 time (the sprite must keep its last good colour meanwhile), then finished and
//                 closed: from the close to that paint
//   large         a sheet description of 65,536 frames saved again: how late the ticks come
//                 while it loads (the gaps between the area's paints beyond the tick time)
//
// Run it on a real X server (DISPLAY set); without one it runs on the offscreen platform.
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "animation/load_animation.h"
#include "app/qt/playback_window.h"
#include "app/qt/qt_playback.h"
#include "app/run_cycle.h"
#include "app/test_animation_files.h"
#include "common/message_collector.h"
#include "display/orientation.h"
#include "display/qt/area_widget.h"
#include "picture/pic_struct.h"
#include "settings/play_state.h"
#include "settings/settings_file.h"
#include "settings/validate_settings.h"
#include "support/scratch_dir.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace tamblin;

constexpr int kSaves = 40;
constexpr int kTickMs = 100;
constexpr int kLargeFrames = 65536;
// A finished save (a rename into place, a close after writing) is loaded at once and drawn when
// the load is done, whatever the tick is doing meanwhile.
constexpr double kLatencyTargetMs = 30;
constexpr double kLatenessTargetMs = 20;
// Longer than the settle time: the half-written sheet is loaded and refused meanwhile.
constexpr int kHalfWrittenPauseMs = 150;

// What the area's paints are watched for. The test runs on the UI thread (in the filter); the
// editor thread arms it before each save and waits until it has been seen.
class PaintWatch : public QObject {
 public:
  using Test = std::function<bool(const QImage&)>;

  void Arm(Test test) {
    const std::lock_guard lock(mutex_);
    test_ = std::move(test);
    seen_ = false;
  }
  // Waits until a paint passed the test, at most three seconds; its time then.
  bool Seen(Clock::time_point* at) {
    const Clock::time_point give_up = Clock::now() + std::chrono::seconds(3);
    while (Clock::now() < give_up) {
      {
        const std::lock_guard lock(mutex_);
        if (seen_) {
          *at = seen_at_;
          return true;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  std::vector<Clock::time_point> paints;  // every paint of the area, UI thread only

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint) return false;
    const auto* area = dynamic_cast<display::AreaWidget*>(watched);
    if (area == nullptr) return false;
    const Clock::time_point now = Clock::now();
    paints.push_back(now);
    // The image is drawn before the paint that puts it on the window.
    const std::lock_guard lock(mutex_);
    if (test_ && !seen_ && test_(area->image())) {
      seen_ = true;
      seen_at_ = now;
      test_ = nullptr;
    }
    return false;
  }

 private:
  std::mutex mutex_;
  Test test_;
  bool seen_ = false;
  Clock::time_point seen_at_;
};

QRgb Shown(int index) { return test::TestArgb(index); }

// A 320 x 200 background of one index.
std::string Background(std::uint8_t index) {
  return test::BmpBytes(test::TestPicture(320, 200, index));
}

// The test sheet with both frames' plain pixels (indices 3 and 4) in `index`.
std::string RecolouredSheet(std::uint8_t index) {
  std::string bytes = test::BmpBytes(test::TwoFrameSheet());
  for (std::size_t i = 14 + 40 + 1024; i < bytes.size(); ++i) {
    if (bytes[i] == 3 || bytes[i] == 4) bytes[i] = static_cast<char>(index);
  }
  return bytes;
}

// A sheet description of `frames` frames of 4 x 4 on a sheet 1024 pixels across, array form,
// each frame drawn in `index`.
void WriteLargeDescription(const test::ScratchDir& dir, const std::string& name, int frames,
                           std::uint8_t index) {
  const int across = 256;
  const int rows = (frames + across - 1) / across;
  // One row more, of the key colour 0, so that the bottom-right pixel is no frame's.
  test::TestPicture sheet(across * 4, rows * 4 + 1, 0);
  std::fill(sheet.pixels.begin(), sheet.pixels.end() - across * 4, index);
  dir.Write("large.bmp", test::BmpBytes(sheet));
  std::string text = "{\"frames\": [";
  for (int f = 0; f < frames; ++f) {
    text += std::string(f == 0 ? "" : ",") + "{\"filename\": \"f" + std::to_string(f) +
            "\", \"frame\": {\"x\": " + std::to_string(f % across * 4) +
            ", \"y\": " + std::to_string(f / across * 4) + ", \"w\": 4, \"h\": 4}}";
  }
  dir.Write(name, text + "], \"meta\": {\"image\": \"large.bmp\"}}");
}

// A new file written beside the old one and renamed over it; the time of the rename.
Clock::time_point Save(const test::ScratchDir& dir, const std::string& name,
                       const std::function<void(const std::string&)>& write) {
  write(name + ".new");
  const Clock::time_point saved = Clock::now();
  std::filesystem::rename(dir.File(name + ".new"), dir.File(name));
  return saved;
}

bool WriteAll(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t wrote = write(fd, bytes, size);
    if (wrote <= 0) return false;
    bytes += wrote;
    size -= static_cast<std::size_t>(wrote);
  }
  return true;
}

// The file truncated and written in place, with `pause_ms` after the first half while it stays
// open; the time of the close (a failed write gives the time it failed).
Clock::time_point WriteInPlace(const std::string& path, const std::string& bytes, int pause_ms) {
  const int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return Clock::now();
  const std::size_t half = bytes.size() / 2;
  bool ok = WriteAll(fd, bytes.data(), half);
  if (pause_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms));
  ok = ok && WriteAll(fd, bytes.data() + half, bytes.size() - half);
  const Clock::time_point closed = Clock::now();
  close(fd);
  if (!ok) std::fprintf(stderr, "cannot write %s\n", path.c_str());
  return closed;
}

// Plays the settings in `settings_file` in the real window while `editor` runs on a thread of
// its own; the window closes when the editor is done. False when it could not be played.
bool Play(const std::string& settings_file, PaintWatch& watch,
          const std::function<void(app::PlaybackWindow*)>& editor) {
  common::MessageCollector quiet;
  settings::ReadSettings(settings_file);
  picture::PicListReset();
  // The run's one play state and area, as the run cycle owns them.
  settings::PlayState state{};
  display::AnimArea area{};
  if (settings::ValidateSettings(settings::current_settings, state) == 0 ||
      animation::LoadAnimation(state) == 0) {
    std::fprintf(stderr, "cannot load the animation: %s\n", quiet.Text().c_str());
    return false;
  }
  app::QtPlaybackMaker maker;
  const app::ClientSize client = app::PlaybackClientSize(state);
  std::unique_ptr<app::Playback> playback = maker.Make(state, area, client.width, client.height);
  if (playback == nullptr) return false;
  app::PlaybackWindow* window = maker.current_window();
  watch.paints.clear();
  std::thread editing([&] {
    editor(window);
    QMetaObject::invokeMethod(
        window, [window] { window->close(); }, Qt::QueuedConnection);
  });
  playback->Run();
  editing.join();
  return true;
}

struct Figures {
  double median = 0;
  double p95 = 0;
  double max = 0;
};

Figures Summary(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  if (values.empty()) return {};
  return {values[values.size() / 2], values[(values.size() * 95 + 99) / 100 - 1], values.back()};
}

// The latency of kSaves saves, each made by `save(i)` (which gives the time it is measured from)
// with `shown(i)` telling its paint.
bool Latencies(const std::string& settings_file, PaintWatch& watch,
               const std::function<Clock::time_point(int)>& save,
               const std::function<PaintWatch::Test(int)>& shown, std::vector<double>* latencies) {
  bool missed = false;
  const bool played = Play(settings_file, watch, [&](app::PlaybackWindow*) {
    std::mt19937 random(13);
    std::uniform_int_distribution<int> pause(150, 400);
    for (int i = 0; i < kSaves; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
      watch.Arm(shown(i));
      const Clock::time_point saved = save(i);
      Clock::time_point at;
      if (!watch.Seen(&at)) {
        missed = true;
        return;
      }
      latencies->push_back(std::chrono::duration<double, std::milli>(at - saved).count());
    }
  });
  return played && !missed;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication application(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  display::QueryOrientation();
  PaintWatch watch;
  application.installEventFilter(&watch);
  bool ok = true;

  test::ScratchDir dir;
  const std::string settings_file = test::WriteTestSettings(
      dir, {{"time", std::to_string(kTickMs)}, {"accelerator_x", "0"}, {"change_position", "0"}});
  dir.Write("background.bmp", Background(8));

  // The bottom-right pixel is never under the sprite, which stays at (10, 20).
  std::vector<double> background;
  ok = Latencies(
           settings_file, watch,
           [&](int i) {
             return Save(dir, "background.bmp",
                         [&](const std::string& name) { dir.Write(name, Background(9 + i % 2)); });
           },
           [](int i) -> PaintWatch::Test {
             return [i](const QImage& image) {
               return image.pixel(image.width() - 1, image.height() - 1) == Shown(9 + i % 2);
             };
           },
           &background) &&
       ok;

  // The sprite's interior at (11..20, 21..30), in the colour of save i.
  const auto sprite_shown = [](int i) -> PaintWatch::Test {
    return [i](const QImage& image) { return image.pixel(15, 22) == Shown(20 + i % 2); };
  };
  std::vector<double> sheet;
  ok = Latencies(
           settings_file, watch,
           [&](int i) {
             return Save(dir, "sheet.bmp", [&](const std::string& name) {
               dir.Write(name, RecolouredSheet(static_cast<std::uint8_t>(20 + i % 2)));
             });
           },
           sprite_shown, &sheet) &&
       ok;

  std::vector<double> in_place;
  ok = Latencies(
           settings_file, watch,
           [&](int i) {
             return WriteInPlace(dir.File("sheet.bmp"),
                                 RecolouredSheet(static_cast<std::uint8_t>(20 + i % 2)), 0);
           },
           sprite_shown, &in_place) &&
       ok;

  // While the sheet is half written the sprite keeps the colour of the save before (before the
  // first, the test sheet's: index 3 in one frame, 4 in the other).
  dir.Write("sheet.bmp", test::BmpBytes(test::TwoFrameSheet()));
  std::vector<double> half_written;
  std::atomic<bool> half_shown{false};
  ok = Latencies(
           settings_file, watch,
           [&](int i) {
             return WriteInPlace(dir.File("sheet.bmp"),
                                 RecolouredSheet(static_cast<std::uint8_t>(20 + i % 2)),
                                 kHalfWrittenPauseMs);
           },
           [&](int i) -> PaintWatch::Test {
             const QRgb kept = Shown(i == 0 ? 3 : 20 + (i - 1) % 2);
             const QRgb also_kept = i == 0 ? Shown(4) : kept;
             return [&half_shown, i, kept, also_kept](const QImage& image) {
               const QRgb pixel = image.pixel(15, 22);
               if (pixel == Shown(20 + i % 2)) return true;
               if (pixel != kept && pixel != also_kept) half_shown = true;
               return false;
             };
           },
           &half_written) &&
       ok;

  // The large description: ticks timed by the area's paints while it reloads.
  WriteLargeDescription(dir, "large.json", kLargeFrames, 3);
  const std::string large_settings =
      test::WriteTestSettings(dir, {{"time", std::to_string(kTickMs)},
                                    {"anim", dir.File("large.json")},
                                    {"background", ""},
                                    {"accelerator_x", "0"},
                                    {"change_position", "0"}});
  double load_ms = 0;
  std::vector<double> lateness;
  const bool large_played = Play(large_settings, watch, [&](app::PlaybackWindow* window) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    watch.Arm([](const QImage& image) { return image.pixel(11, 21) == Shown(4); });
    const Clock::time_point saved = Save(dir, "large.json", [&](const std::string& name) {
      WriteLargeDescription(dir, name, kLargeFrames, 4);
    });
    Clock::time_point at;
    if (!watch.Seen(&at)) {
      // The description may take longer than the watch's three seconds to load.
      const Clock::time_point give_up = saved + std::chrono::seconds(120);
      while (Clock::now() < give_up && !watch.Seen(&at)) {
      }
    }
    load_ms = std::chrono::duration<double, std::milli>(at - saved).count();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // The gaps are read on the UI thread, once the loop has stopped.
    QMetaObject::invokeMethod(
        window,
        [&, saved] {
          for (std::size_t i = 1; i < watch.paints.size(); ++i) {
            if (watch.paints[i] < saved) continue;
            const double gap =
                std::chrono::duration<double, std::milli>(watch.paints[i] - watch.paints[i - 1])
                    .count();
            // Several paints of one step come within a millisecond; a tick's comes after the
            // tick time.
            if (gap > kTickMs / 2) lateness.push_back(std::max(gap - kTickMs, 0.0));
          }
        },
        Qt::BlockingQueuedConnection);
  });

  const char* platform = qgetenv("QT_QPA_PLATFORM").isEmpty() ? "xcb" : "offscreen";
  std::printf("live reload on the %s platform, %d saves each, %d ms per tick\n", platform, kSaves,
              kTickMs);
  const struct {
    const char* name;
    const char* from;
    const std::vector<double>* values;
  } cases[] = {{"background save", "rename", &background},
               {"sheet save", "rename", &sheet},
               {"sheet in place", "close", &in_place},
               {"sheet half-written", "close", &half_written}};
  for (const auto& c : cases) {
    const Figures f = Summary(*c.values);
    std::printf(
        "  %-19s %-6s to pixels on screen: median %.1f ms  p95 %.1f ms  max %.1f ms "
        "(target: p95 %.0f)\n",
        c.name, c.from, f.median, f.p95, f.max, kLatencyTargetMs);
    ok = ok && c.values->size() == static_cast<std::size_t>(kSaves) && f.p95 <= kLatencyTargetMs;
  }
  std::printf("  half-written sheet on screen: %s\n",
              half_shown ? "yes (a target missed)" : "never, the last good one played on");
  ok = ok && !half_shown;
  const Figures late = Summary(lateness);
  std::printf(
      "  %d-frame description: shown %.0f ms after the save; ticks late by median %.1f ms"
      "  max %.1f ms over %zu ticks (target %.0f)\n",
      kLargeFrames, load_ms, late.median, late.max, lateness.size(), kLatenessTargetMs);
  ok = ok && large_played && !lateness.empty() && late.max <= kLatenessTargetMs;
  if (!ok) std::fprintf(stderr, "a target was missed or a save did not reach the screen\n");
  return ok ? 0 : 1;
}
