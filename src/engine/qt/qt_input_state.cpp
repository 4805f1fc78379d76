/*
 * Answers the tick's questions about the mouse button and the window from Qt's own state.
 */
#include "engine/qt/qt_input_state.h"

#include <QGuiApplication>

namespace tamblin::engine {

bool QtInputState::LeftButtonDown() {
  return (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0;
}

bool QtInputState::MainWindowMinimised() {
  // QPointer becomes null when its widget is destroyed, so a deleted window counts as not
  // minimised.
  return main_window_ != nullptr && main_window_->isMinimized();
}

}  // namespace tamblin::engine
