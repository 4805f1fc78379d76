#include "app/qt/playback_window.h"

#include <QCloseEvent>
#include <QPalette>
#include <QResizeEvent>

#include "app/window_title.h"
#include "picture/pic_struct.h"
#include "playback/anim_area.h"
#include "playback/frame_tags.h"
#include "playback/qt/area_widget.h"

namespace tamblin::app {

PlaybackWindow::PlaybackWindow(std::int32_t client_width, std::int32_t client_height)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                           Qt::WindowCloseButtonHint) {
  ShowTitle();
  setAttribute(Qt::WA_DeleteOnClose, false);
  setFocusPolicy(Qt::StrongFocus);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, QColor::fromRgb(kWorkspaceColour));
  setPalette(colours);
  setAutoFillBackground(true);

  SetClientSize(client_width, client_height);
}

void PlaybackWindow::SetClientSize(std::int32_t client_width, std::int32_t client_height) {
  const qreal ratio = devicePixelRatioF();
  client_size_ = QSize(playback::LogicalPixels(std::max(client_width, 1), ratio),
                       playback::LogicalPixels(std::max(client_height, 1), ratio));
  // A smaller area lets the window shrink; a larger one grows it at once.
  setMinimumSize(client_size_);
  if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) resize(client_size_);
}

PlaybackWindow::~PlaybackWindow() { CloseWork(); }

void PlaybackWindow::SetReloadError(std::string_view reload_error) {
  reload_error_ = std::string(reload_error);
  ShowTitle();
}

void PlaybackWindow::ShowTitle() {
  setWindowTitle(QString::fromStdString(PlaybackTitle(playback::PlayingTagName(), reload_error_)));
}

void PlaybackWindow::CloseWork() {
  if (closed_) return;
  closed_ = true;
  playback::CloseAnimArea();
  picture::PicListClose();
}

void PlaybackWindow::closeEvent(QCloseEvent* event) {
  CloseWork();
  event->accept();
}

void PlaybackWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Only maximising changes the size; a window dragged larger goes back to its client size.
  if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return;
  if (event->size() != client_size_) {
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
            resize(client_size_);
          }
        },
        Qt::QueuedConnection);
  }
}

}  // namespace tamblin::app
