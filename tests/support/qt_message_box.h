#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <optional>

namespace tamblin::test {

// The message box now shown modally, checked for its caption, its text and, when given, its
// icon; null (and a failure) when no box is up. The caller answers it.
inline QMessageBox* ExpectShownBox(const QString& caption, const QString& text,
                                   std::optional<QMessageBox::Icon> icon = std::nullopt) {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  EXPECT_NE(box, nullptr) << "no message box is shown";
  if (box == nullptr) return nullptr;
  EXPECT_EQ(box->windowTitle(), caption);
  EXPECT_EQ(box->text(), text);
  if (icon) {
    EXPECT_EQ(box->icon(), *icon);
  }
  return box;
}

}  // namespace tamblin::test
