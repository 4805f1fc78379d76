#include "app/qt/playback_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QPalette>
#include <QResizeEvent>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "app/window_title.h"
#include "clocks/current_clock.h"
#include "display/presentation.h"
#include "display/qt/area_widget.h"
#include "display/zoom.h"
#include "engine/shorten_text.h"
#include "engine/step_rate.h"
#include "picture/pic_struct.h"
#include "timeline/frame_tags.h"

namespace tamblin::app {

namespace {

constexpr QRgb kStripBackground = 0xFF202020;
constexpr QRgb kStripText = 0xFFE8E8E8;
constexpr qint64 kRefreshMs = 50;
constexpr int kWaitingRefreshMs = 250;
constexpr qint64 kFitCheckMs = 250;

bool Maximised(const QWidget& window) {
  return (window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) != 0;
}

}  // namespace

std::int32_t LargestZoomOnScreen(const QScreen* screen, std::int32_t area_width,
                                 std::int32_t area_height, int strip_height, QSize frame) {
  if (screen == nullptr) return settings::kMaxZoom;
  const qreal ratio = screen->devicePixelRatio();
  const QSize available = screen->availableGeometry().size() - frame;
  const auto device = [ratio](int logical) {
    return static_cast<std::int64_t>(std::floor(logical * ratio + 1e-9));
  };
  return display::LargestFittingZoom(area_width, area_height,
                                     static_cast<std::int64_t>(std::ceil(strip_height * ratio)),
                                     device(available.width()), device(available.height()));
}

int PlaybackWindow::StripHeight() { return QFontMetrics(QApplication::font()).height() + 6; }

PlaybackWindow::PlaybackWindow(settings::PlayState& state, display::AnimArea& area,
                               std::int32_t client_width, std::int32_t client_height)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                           Qt::WindowCloseButtonHint),
      state_(state),
      area_(area),
      shown_zoom_(state.zoom),
      strip_(new QLabel(this)) {
  ShowTitle();
  setAttribute(Qt::WA_DeleteOnClose, false);
  setFocusPolicy(Qt::StrongFocus);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, QColor::fromRgb(kWorkspaceColour));
  setPalette(colours);
  setAutoFillBackground(true);

  // The strip is a window of its own below the area, never drawn into the area's pixels.
  QPalette strip_colours = strip_->palette();
  strip_colours.setColor(QPalette::Window, QColor::fromRgb(kStripBackground));
  strip_colours.setColor(QPalette::WindowText, QColor::fromRgb(kStripText));
  strip_->setPalette(strip_colours);
  strip_->setAutoFillBackground(true);
  strip_->setFocusPolicy(Qt::NoFocus);
  strip_->setTextFormat(Qt::PlainText);
  strip_->setContentsMargins(4, 0, 4, 0);
  strip_->setVisible(state_.status_shown != 0);
  strip_timer_.setInterval(kWaitingRefreshMs);
  connect(&strip_timer_, &QTimer::timeout, this, [this] { RefreshStatus(); });
  if (!strip_->isHidden()) strip_timer_.start();
  since_refresh_.start();
  since_fit_check_.start();

  SetClientSize(client_width, client_height);
}

void PlaybackWindow::SetClientSize(std::int32_t client_width, std::int32_t client_height) {
  // The area window has been sized for the state's zoom whenever the client size follows it.
  shown_zoom_ = state_.zoom;
  shown_grid_ = state_.grid_shown;
  const qreal ratio = devicePixelRatioF();
  area_client_ = QSize(std::max(client_width, 1), std::max(client_height, 1));
  const QSize area(display::LogicalPixels(area_client_.width(), ratio),
                   display::LogicalPixels(area_client_.height(), ratio));
  strip_->setGeometry(0, area.height(), area.width(), StripHeight());
  client_size_ = area;
  if (!strip_->isHidden()) client_size_.rheight() += StripHeight();
  // A smaller area lets the window shrink; a larger one grows it at once.
  setMinimumSize(client_size_);
  if (!Maximised(*this)) resize(client_size_);
}

std::int32_t PlaybackWindow::LargestZoom() const {
  // The frame is known once the window system has put one around the window.
  const QSize frame = isVisible() ? frameGeometry().size() - geometry().size() : QSize(0, 0);
  return LargestZoomOnScreen(screen(), state_.area_width, state_.area_height,
                             strip_->isHidden() ? 0 : StripHeight(), frame);
}

void PlaybackWindow::FollowPlayState() {
  if (closed_) return;
  settings::PlayState& state = state_;
  bool resized = false;
  const bool strip_wanted = state.status_shown != 0;
  if (strip_wanted == strip_->isHidden()) {
    strip_->setVisible(strip_wanted);
    if (strip_wanted) {
      strip_timer_.start();
    } else {
      strip_timer_.stop();
    }
    resized = true;
  }
  // The zoom changes only between steps, while the engine holds no screen. The fit to the
  // screen is checked again when the zoom or the strip changed, and now and then besides: the
  // window's frame, its screen and (after a reload) the area's size may change under it.
  const bool check_fit =
      resized || state.zoom != shown_zoom_ || since_fit_check_.hasExpired(kFitCheckMs);
  if (check_fit && area_.window != nullptr && area_.screen_dc == nullptr) {
    since_fit_check_.restart();
    state.zoom = display::ShownZoom(state.zoom, state.doubled != 0, state.area_width,
                                    state.area_height, LargestZoom());
    if (state.zoom != shown_zoom_) {
      if (display::SetAreaZoom(area_, state.zoom)) {
        resized = true;
      } else {
        state.zoom = shown_zoom_;
      }
    }
  }
  if (resized) {
    SetClientSize(state.area_width * state.zoom, state.area_height * state.zoom);
  }
  // The area window draws the grid as it shows the picture: the whole picture again shows it
  // or takes it away (a resize has shown it already).
  if (state.grid_shown != shown_grid_ &&
      (resized || display::PresentWholeArea(area_, state.zoom))) {
    shown_grid_ = state.grid_shown;
  }
  if (strip_wanted && (resized || strip_stale_ || since_refresh_.hasExpired(kRefreshMs))) {
    RefreshStatus();
  }
}

void PlaybackWindow::RefreshStatus() {
  since_refresh_.restart();
  strip_stale_ = false;
  // After the close work the frame sheet the play state names is freed.
  if (closed_ || strip_->isHidden()) return;
  status_info_.fps = engine::step_rate.PerSecond(clocks::CurrentClock().NowMs());
  status_info_.tag = timeline::PlayingTagName(state_);
  status_text_ = engine::StatusText(state_, status_info_);
  const QFontMetrics metrics(strip_->font());
  const std::string fitted = engine::ShortenToWidth(
      status_text_, strip_->contentsRect().width(), [&metrics](std::string_view part) {
        return metrics.horizontalAdvance(
            QString::fromUtf8(part.data(), static_cast<qsizetype>(part.size())));
      });
  const QString text = QString::fromStdString(fitted);
  if (strip_->text() != text) strip_->setText(text);
  const QString tip = fitted == status_text_ ? QString() : QString::fromStdString(status_text_);
  if (strip_->toolTip() != tip) strip_->setToolTip(tip);
}

void PlaybackWindow::StepShown() {
  if (closed_ || strip_->isHidden()) return;
  // A frame that stays a while is named while it is on screen; faster steps are named at most
  // every refresh time, which is as fast as anyone reads.
  if (state_.last_wait < kRefreshMs && !since_refresh_.hasExpired(kRefreshMs)) {
    return;
  }
  RefreshStatus();
  strip_->repaint();
}

PlaybackWindow::~PlaybackWindow() { CloseWork(); }

void PlaybackWindow::ShowReload(std::string_view result, std::string_view error) {
  reload_error_ = std::string(error);
  status_info_.reload_result = std::string(result);
  status_info_.reload_failed = !error.empty();
  strip_stale_ = true;
  ShowTitle();
}

void PlaybackWindow::ShowTitle() {
  setWindowTitle(
      QString::fromStdString(PlaybackTitle(timeline::PlayingTagName(state_), reload_error_)));
}

void PlaybackWindow::CloseWork() {
  if (closed_) return;
  closed_ = true;
  strip_timer_.stop();
  display::CloseAnimArea(area_);
  picture::PicListClose();
}

void PlaybackWindow::closeEvent(QCloseEvent* event) {
  CloseWork();
  event->accept();
}

void PlaybackWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Only maximising changes the size; a window dragged larger goes back to its client size.
  if (Maximised(*this)) return;
  if (event->size() != client_size_) {
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (!Maximised(*this)) resize(client_size_);
        },
        Qt::QueuedConnection);
  }
}

}  // namespace tamblin::app
