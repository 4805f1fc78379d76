/*
 * Shows a box through Qt, or prints it when no widget application exists.
 */
#include "common/qt/qt_message_sink.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

namespace tamblin::common {

void QtMessageSink::Show(const MessageBoxRecord& box) {
  // The cast also gives null for a plain QCoreApplication, which cannot show widgets.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
    std::fprintf(stderr, "%s: %s\n", box.caption.c_str(), box.text.c_str());
    return;
  }
  QMessageBox message(QMessageBox::Critical, QString::fromLocal8Bit(box.caption),
                      QString::fromLocal8Bit(box.text), QMessageBox::Ok, nullptr);
  // exec runs a nested event loop, so other events are handled before Show returns.
  message.exec();
}

}  // namespace tamblin::common
