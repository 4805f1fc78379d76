#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>
#include <string>

#include "form/qt/template_dialog.h"

namespace tamblin::test {

// Runs `action` once the next modal loop is running (the dialog or box under test is shown).
inline void WhenShown(std::function<void()> action) {
  QTimer::singleShot(0, qApp, std::move(action));
}

// The shown template dialog with this caption, or null.
inline form::TemplateDialog* ShownDialog(const char* caption) {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* found = dynamic_cast<form::TemplateDialog*>(widget);
    if (found && found->isVisible() && found->windowTitle() == QLatin1String(caption)) {
      return found;
    }
  }
  return nullptr;
}

// Ends every dialog still open after a few seconds, so that a broken test fails instead of
// waiting for the time-out.
class ModalWatchdog {
 public:
  ModalWatchdog() {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [] {
      ADD_FAILURE() << "a dialog was left open";
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* open = dynamic_cast<form::TemplateDialog*>(widget))
          open->EndDialog(0);
        else if (auto* other = qobject_cast<QDialog*>(widget); other && other->isVisible()) {
          other->done(0);
        }
      }
    });
    timer_.start(15000);
  }

 private:
  QTimer timer_;
};

}  // namespace tamblin::test
