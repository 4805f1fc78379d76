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
    if (const auto key = engine::KeyFromQt(press->key(), press->modifiers())) {
      engine::ApplyKey(*key);
      // The title names the tag that plays.
      if (*key == engine::Key::T) {
        if (auto* window = dynamic_cast<PlaybackWindow*>(watched)) window->ShowTitle();
      }
    }
  }
  return false;
}

}  // namespace tamblin::app
