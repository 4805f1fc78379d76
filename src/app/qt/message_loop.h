#pragma once

namespace tamblin::app {

class PlaybackWindow;
class ReloadWatcher;

// The playback loop: handles every waiting event, runs one Tick on the window's play state and
// area when none is waiting, and
// blocks until the next event when the tick asks to wait. Ends once the window is closed.
// Ticks run only here, never from a timer, so a message box's own loop halts the animation;
// so do reloads that have come due (when `reload` is given), which run between two ticks or,
// once complete, inside a tick's wait.
// Between ticks the window follows what keys changed in the play state (zoom, status strip).
void RunMessageLoop(PlaybackWindow& window, ReloadWatcher* reload = nullptr);

}  // namespace tamblin::app
