#pragma once

#include <QWidget>
#include <cstdint>
#include <string>
#include <string_view>

namespace tamblin::app {

// The main (playback) window: caption from PlaybackTitle ("Tamblin V 1.1" while nothing is
// added), a client area of the given size in device pixels with the animation area in its
// top-left corner and a workspace grey around it when maximised. It cannot be resized by dragging.
// Closing it does the playback's close work once: the area is closed, every picture released and
// the halftone palette forgotten.
class PlaybackWindow : public QWidget {
 public:
  static constexpr QRgb kWorkspaceColour = 0xFFABABAB;

  PlaybackWindow(std::int32_t client_width, std::int32_t client_height);
  ~PlaybackWindow() override;

  bool closed() const { return closed_; }
  // A new client size in device pixels, when a reload changed the area's size.
  void SetClientSize(std::int32_t client_width, std::int32_t client_height);
  // The client size the window keeps while it is not maximised, in logical pixels.
  QSize client_size() const { return client_size_; }
  // The caption, then the tag that plays and the last reload's failure (empty: none).
  void SetReloadError(std::string_view reload_error);
  void ShowTitle();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void CloseWork();

  QSize client_size_;
  bool closed_ = false;
  std::string reload_error_;
};

}  // namespace tamblin::app
