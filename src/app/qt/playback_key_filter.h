#pragma once

#include <QObject>

namespace tamblin::app {

// Applies the playback key table to the play state of the playback window it is installed on, for
// every key press that reaches that window, before the window handles it; the press goes on to the
// window unchanged. Presses in message boxes and dialogs go to those windows and never pass here.
class PlaybackKeyFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace tamblin::app
