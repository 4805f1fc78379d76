/*
 * Drives the Qt file chooser through real modal dialogs and checks what ChooseFile hands back.
 * Such a dialog blocks its caller, so the dialog tests first queue a callback with WhenShown and
 * then make the blocking call; the callback inspects and closes the dialog, and the checks after
 * the call see the result. The fixture installs the chooser that ChooseFile uses and records
 * message boxes. Two plain tests pin down the pattern and filter strings.
 */
#include "dialog/qt/qt_file_chooser.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>

#include "dialog/choose_file.h"
#include "dialog/file_filter.h"
#include "support/qt_message_box.h"
#include "support/qt_test_support.h"
#include "support/recording_message_sink.h"
#include "support/scratch_dir.h"

namespace tamblin::dialog {
namespace {

using test::WhenShown;

// Gives null when no modal widget is up or when the active one is not a file dialog, such as the
// question about replacing a file, so callers check the result first.
QFileDialog* ShownChooser() {
  return qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
}

TEST(CaseBlindPatternTest, MatchesBothLetterCases) {
  // Letters become two-case classes and the semicolon between patterns becomes a space, the
  // separator Qt expects inside a name filter.
  EXPECT_EQ(CaseBlindPattern("*.pcx;*.bmp"), QStringLiteral("*.[pP][cC][xX] *.[bB][mM][pP]"));
  const QRegularExpression pattern(
      QRegularExpression::wildcardToRegularExpression(CaseBlindPattern("*.tmb")));
  for (const char* name : {"run.tmb", "RUN.TMB", "Run.Tmb"}) {
    EXPECT_TRUE(pattern.match(QLatin1String(name)).hasMatch()) << name;
  }
  // The regular expression is anchored at both ends, so one extra letter after "tmb" is enough to
  // fail.
  EXPECT_FALSE(pattern.match(QStringLiteral("run.tmbx")).hasMatch());
}

TEST(QtNameFiltersTest, KeepTheDescriptions) {
  EXPECT_EQ(
      QtNameFilters(PictureFilter()),
      (QStringList{QStringLiteral("PCX,BMP (*.[pP][cC][xX] *.[bB][mM][pP])"),
                   QStringLiteral("PCX(*.[pP][cC][xX])"), QStringLiteral("BMP(*.[bB][mM][pP])"),
                   QStringLiteral("PNG(*.[pP][nN][gG])"),
                   QStringLiteral("Aseprite(*.[aA][sS][eE][pP][rR][iI][tT][eE] *.[aA][sS][eE])"),
                   QStringLiteral("PCX,BMP,PNG,Aseprite (*.[pP][cC][xX] *.[bB][mM][pP] "
                                  "*.[pP][nN][gG] *.[aA][sS][eE][pP][rR][iI][tT][eE] "
                                  "*.[aA][sS][eE])")}));
}

class QtFileChooserTest : public ::testing::Test {
 protected:
  QtFileChooser chooser;
  test::ScratchDir scratch;
  test::RecordingMessageSink messages;
  test::ModalWatchdog watchdog;

 private:
  // Declared last and therefore destroyed first: the installation ends while the chooser it points
  // to still exists.
  common::ScopedInstall<FileChooser> installed_{&chooser};
};

TEST_F(QtFileChooserTest, OpenChooserShowsTitleFiltersAndAnEmptyName) {
  QWidget owner;
  const std::string wanted = scratch.File("missing.pcx");  // need not exist
  WhenShown([&] {
    QFileDialog* shown = ShownChooser();
    // A failed ASSERT leaves only this lambda, not the test, so the checks after ChooseFile still
    // run.
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->windowTitle(), QStringLiteral("Open Background-Picture"));
    EXPECT_EQ(shown->parentWidget(), &owner);
    EXPECT_EQ(shown->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(shown->nameFilters(), QtNameFilters(PictureFilter()));
    // These object names belong to the widgets of Qt's own dialog; a native platform dialog would
    // have no such children and the lookup would give null.
    auto* types = shown->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(types->currentText(), QStringLiteral("PCX,BMP"));
    auto* name = shown->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->text().isEmpty());
    shown->selectFile(QString::fromStdString(wanted));
    // QFileDialog makes accept() protected while QDialog has it public. The call is virtual, so
    // the file dialog's own version still runs.
    static_cast<QDialog*>(shown)->accept();
  });
  // The old text shows that the buffer's content is not offered as a name: the edit field must
  // still be empty.
  char file[1024] = "previous name";
  ASSERT_EQ(ChooseFile(&owner, file, "Open Background-Picture", PictureFilter(), false), 1);
  EXPECT_EQ(std::string(file), wanted);
  EXPECT_TRUE(messages.boxes.empty());
}

// Saving over an existing file asks first; "No" keeps the chooser open, so nothing is chosen
// unless the user agrees or picks another name. A new name is not asked about.
TEST_F(QtFileChooserTest, SaveChooserAsksBeforeReplacingAndAddsNoExtension) {
  const std::string existing = scratch.Write("plain", "old");
  const std::string fresh = scratch.File("new");
  for (const bool replace : {false, true}) {
    SCOPED_TRACE(replace ? "replace" : "keep");
    bool asked = false;
    bool still_open = false;
    WhenShown([&] {
      QFileDialog* shown = ShownChooser();
      ASSERT_NE(shown, nullptr);
      EXPECT_EQ(shown->acceptMode(), QFileDialog::AcceptSave);
      EXPECT_FALSE(shown->testOption(QFileDialog::DontConfirmOverwrite));
      EXPECT_TRUE(shown->defaultSuffix().isEmpty());
      EXPECT_EQ(shown->nameFilters(), QtNameFilters(SettingsFilter()));
      shown->selectFile(QString::fromStdString(existing));
      // Queued before accept(), because accept() does not return until the question has been
      // answered.
      WhenShown([&] {
        auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(question, nullptr);
        asked = true;
        EXPECT_TRUE(question->text().contains(QStringLiteral("already exists")));
        question->button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
      });
      static_cast<QDialog*>(shown)->accept();
      still_open = shown->isVisible();
      // After "No" the chooser is still running, and without this reject ChooseFile would not
      // return.
      if (still_open) shown->reject();
    });
    char file[1024];
    EXPECT_EQ(ChooseFile(nullptr, file, "Save Settings", SettingsFilter(), true), replace ? 1 : 0);
    EXPECT_TRUE(asked);
    EXPECT_EQ(still_open, !replace);
    // The buffer starts uninitialised, so it is read only after a call that returned 1.
    if (replace) {
      EXPECT_EQ(std::string(file), existing);
    }
    EXPECT_EQ(chooser.ExtendedError(), 0);
  }

  WhenShown([&] {
    ASSERT_NE(ShownChooser(), nullptr);
    ShownChooser()->selectFile(QString::fromStdString(fresh));
    static_cast<QDialog*>(ShownChooser())->accept();
  });
  char file[1024];
  ASSERT_EQ(ChooseFile(nullptr, file, "Save Settings", SettingsFilter(), true), 1);
  EXPECT_EQ(std::string(file), fresh);
  EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(QtFileChooserTest, CancelIsNoError) {
  WhenShown([] {
    ASSERT_NE(ShownChooser(), nullptr);
    ShownChooser()->reject();
  });
  char file[1024];
  EXPECT_EQ(ChooseFile(nullptr, file, "Load Settings", SettingsFilter(), false), 0);
  // A cancel and a failure both return 0; the zero code is what tells them apart.
  EXPECT_EQ(chooser.ExtendedError(), 0);
}

TEST_F(QtFileChooserTest, NameTooLongForTheBufferFailsWithItsCode) {
  // Each part of the name is short enough for the file system, the whole is not for the buffer.
  std::string long_name;
  // Six parts of 201 characters make 1206, already more than the 1024 of the buffer before the
  // scratch folder and "sheet.pcx" are added.
  for (int part = 0; part < 6; ++part) long_name += std::string(200, 'n') + "/";
  const std::string wanted = scratch.File(long_name + "sheet.pcx");
  bool box_seen = false;
  WhenShown([&] {
    ASSERT_NE(ShownChooser(), nullptr);
    ShownChooser()->selectFile(QString::fromStdString(wanted));
    // The failure box comes up owned by the chooser's owner once the chooser has closed.
    WhenShown([&] {
      QMessageBox* box = test::ExpectShownBox(
          QStringLiteral("ERROR Open File"), QStringLiteral("GetOpenFileName returns Error #12291"),
          QMessageBox::Critical);
      ASSERT_NE(box, nullptr);
      box_seen = true;
      box->accept();
    });
    static_cast<QDialog*>(ShownChooser())->accept();
  });
  char file[1024];
  EXPECT_EQ(ChooseFile(nullptr, file, "Open Animation", PictureFilter(), false), 0);
  EXPECT_EQ(chooser.ExtendedError(), kChooserBufferTooSmall);
  // Without this flag the test would pass even if no box came up, since the checks inside the
  // callback would just not run.
  EXPECT_TRUE(box_seen);
}

}  // namespace
}  // namespace tamblin::dialog
