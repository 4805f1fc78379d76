#include "app/qt/message_loop.h"

#include <QCoreApplication>
#include <QEventLoop>

#include "app/qt/playback_window.h"
#include "playback/tick.h"

namespace tamblin::app {

void RunMessageLoop(const PlaybackWindow& window) {
  while (!window.closed()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (window.closed()) break;
    if (playback::Tick() != 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
}

}  // namespace tamblin::app
