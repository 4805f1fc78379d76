#include "app/qt/playback_key_filter.h"

#include <QKeyEvent>

#include "app/qt/playback_window.h"
#include "engine/key_actions.h"
#include "engine/qt/qt_key_map.h"

namespace tamblin::app {

bool PlaybackKeyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* press = static_cast<QKeyEvent*>(event);
    // Auto-repeated presses arrive as presses of their own and act each time.
    auto* window = dynamic_cast<PlaybackWindow*>(watched);
    const auto key = engine::KeyFromQt(press->key(), press->modifiers());
    if (window != nullptr && key) {
      engine::ApplyKey(*key, window->state(), window->area());
      // The title names the tag that plays.
      if (*key == engine::Key::T) window->ShowTitle();
    }
  }
  return false;
}

}  // namespace tamblin::app
