/*
 * Shows real boxes through ErrorBox and NumberBox with a QtMessageSink installed; as each call
 * blocks until its box closes, the callback that checks and closes the box is queued first.
 */
#include "common/qt/qt_message_sink.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>

#include "support/qt_message_box.h"
#include "support/qt_test_support.h"

namespace tamblin::common {
namespace {

TEST(QtMessageSinkTest, ShowsAModalStopBoxWithOneOkButtonOwnedByNoWindow) {
  test::ModalWatchdog watchdog;
  QtMessageSink sink;
  const ScopedInstall<MessageSink> installed(&sink);
  bool seen = false;
  test::WhenShown([&] {
    QMessageBox* box = test::ExpectShownBox(
        QStringLiteral("ERROR"), QStringLiteral("No anim filename"), QMessageBox::Critical);
    ASSERT_NE(box, nullptr);
    seen = true;
    EXPECT_EQ(box->parentWidget(), nullptr);
    EXPECT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
    box->button(QMessageBox::Ok)->click();
  });
  ErrorBox("No anim filename");
  // Proves that the callback ran; its checks would otherwise be skipped without a failure.
  EXPECT_TRUE(seen);

  test::WhenShown([&] {
    // The number arrives as plain decimal text, sign included.
    QMessageBox* box = test::ExpectShownBox(QStringLiteral("frames"), QStringLiteral("-3"));
    ASSERT_NE(box, nullptr);
    box->button(QMessageBox::Ok)->click();
  });
  NumberBox("frames", -3);
}

}  // namespace
}  // namespace tamblin::common
