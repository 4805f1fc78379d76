#include "common/qt/qt_message_sink.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>

#include "qt_test_support.h"

namespace tamblin::common {
namespace {

TEST(QtMessageSinkTest, ShowsAModalStopBoxWithOneOkButtonOwnedByNoWindow) {
  test::ModalWatchdog watchdog;
  QtMessageSink sink;
  const ScopedInstall<MessageSink> installed(&sink);
  bool seen = false;
  test::WhenShown([&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    seen = true;
    EXPECT_EQ(box->windowTitle(), QStringLiteral("ERROR"));
    EXPECT_EQ(box->text(), QStringLiteral("No anim filename"));
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    EXPECT_EQ(box->parentWidget(), nullptr);
    EXPECT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
    box->button(QMessageBox::Ok)->click();
  });
  ErrorBox("No anim filename");
  EXPECT_TRUE(seen);

  test::WhenShown([&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("frames"));
    EXPECT_EQ(box->text(), QStringLiteral("-3"));
    box->button(QMessageBox::Ok)->click();
  });
  NumberBox("frames", -3);
}

}  // namespace
}  // namespace tamblin::common
