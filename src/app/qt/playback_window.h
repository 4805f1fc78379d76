#pragma once

#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/installed.h"
#include "display/anim_area.h"
#include "engine/status_line.h"
#include "engine/step_observer.h"

class QScreen;

namespace tamblin::app {

// The main (playback) window: caption from PlaybackTitle ("Tamblin V 1.1" while nothing is
// added), a client area of the animation area's size times its zoom in device pixels, with the
// area in its top-left corner, the status strip below it when shown, and a workspace grey
// around them when maximised. It cannot be resized by dragging. It shows the play state and the
// area the run cycle owns, which outlive it. Closing it does the playback's close work once: the
// area is closed and every picture released.
//
// The strip names what the area shows: its text is renewed after each step, before the tick
// waits, and painted at once. Text too long for the strip is cut after a word with "…" (the
// whole text is its tool tip).
class PlaybackWindow : public QWidget, public engine::StepObserver {
 public:
  static constexpr QRgb kWorkspaceColour = 0xFFABABAB;

  // The client size of the area (without the status strip) in device pixels.
  PlaybackWindow(settings::PlayState& state, display::AnimArea& area, std::int32_t client_width,
                 std::int32_t client_height);

  settings::PlayState& state() { return state_; }
  display::AnimArea& area() { return area_; }
  ~PlaybackWindow() override;

  bool closed() const { return closed_; }
  // A new client size of the area in device pixels, when a reload or the zoom changed it.
  void SetClientSize(std::int32_t client_width, std::int32_t client_height);
  // The client size the window keeps while it is not maximised, in logical pixels, the status
  // strip included when it is shown.
  QSize client_size() const { return client_size_; }
  // The last reload's result: `result` goes to the status strip, `error` (empty: it took over)
  // after the caption and the tag that plays in the title.
  void ShowReload(std::string_view result, std::string_view error);
  void ShowTitle();

  // Brings the window to what the play state asks after keys have changed it: the zoom
  // (limited so that the window fits the screen's available area), the status strip shown or
  // hidden, the pixel grid, and the strip's text, renewed at most every 50 ms. The message loop calls it
  // between ticks, and the key filter after a zoom key, so that nothing is shown at a zoom the
  // window was not sized for.
  void FollowPlayState();
  // The largest zoom at which the window, with the strip if shown, fits its screen (the area's
  // own limit aside: ShownZoom applies it).
  std::int32_t LargestZoom() const;

  // What the strip shows beside the play state; the tag and the last reload's result are
  // filled in by the window itself.
  engine::StatusInfo& status_info() { return status_info_; }
  // Puts the strip's text up to date at once.
  void RefreshStatus();
  const QLabel* status_strip() const { return strip_; }
  // The strip's whole text, before it is cut to the strip's width.
  const std::string& status_text() const { return status_text_; }

  // After each step, before its tick waits: the strip names the frame now on screen.
  void StepShown() override;

  // The strip's height in logical pixels.
  static int StripHeight();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void CloseWork();

  settings::PlayState& state_;
  display::AnimArea& area_;
  // The zoom the area window was last sized for: the window follows the play state's zoom.
  std::int32_t shown_zoom_ = 1;
  std::int32_t shown_grid_ = 0;  // the grid's state when the area was last shown whole
  QSize area_client_;  // device pixels
  QSize client_size_;
  QLabel* strip_;
  QTimer strip_timer_;  // renews the text while the loop waits for events
  QElapsedTimer since_refresh_;
  QElapsedTimer since_fit_check_;
  bool strip_stale_ = true;  // something the strip shows changed outside the play state
  engine::StatusInfo status_info_;
  std::string status_text_;
  bool closed_ = false;
  std::string reload_error_;
  common::ScopedInstall<engine::StepObserver> observing_steps_{this};
};

// The largest zoom from 1 to 8 at which an area of area_width x area_height (area pixels),
// with `strip_height` logical pixels below and `frame` (logical) around, fits into the
// available area of `screen`, counted in device pixels; 8 without a screen.
std::int32_t LargestZoomOnScreen(const QScreen* screen, std::int32_t area_width,
                                 std::int32_t area_height, int strip_height, QSize frame);

}  // namespace tamblin::app
