/*
 * Checks the dialogs built from tables, first as bare widgets and then driven the way a user would
 * drive them. The parameterised tests build a TemplateDialog from a table and compare its widgets,
 * geometry and focus chain with the table entries, pairing the two by index. The later tests run
 * the settings and about dialogs modally through QtDialogHost, so they queue their clicks with
 * WhenShown before starting the dialog. What the dialog did is then read from the return value and
 * from current_settings.
 */
#include "form/qt/template_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QUrl>
#include <algorithm>

#include "dialog/about_dialog.h"
#include "dialog/control_ids.h"
#include "dialog/dialog_tables.h"
#include "dialog/settings_dialog.h"
#include "dialog_test_fixture.h"
#include "form/qt/dialog_units.h"
#include "form/qt/qt_dialog_host.h"
#include "settings/settings.h"
#include "support/qt_test_support.h"

namespace tamblin::dialog {
namespace {

using namespace form;

using settings::current_settings;
using test::ShownDialog;
using test::WhenShown;

// Answers false to every message, so a test that passes it sees only what TemplateDialog does by
// itself.
bool IgnoreAll(DialogWindow&, const DialogMessage&) { return false; }

// Every message a dialog procedure received, for the tests that look at one dialog alone.
std::vector<DialogMessage> received;
// Keeps a copy of the message and answers true. The vector is shared by the whole file, so a test
// has to clear it before counting on its contents.
bool Record(DialogWindow&, const DialogMessage& message) {
  received.push_back(message);
  return true;
}

// None of these widget classes derives from another one in the list, so the order of the casts
// does not matter. The names must match those of the overload below, since the two results are
// compared as strings.
const char* KindName(const QWidget* widget) {
  if (qobject_cast<const QRadioButton*>(widget)) return "radio";
  if (qobject_cast<const QCheckBox*>(widget)) return "check";
  if (qobject_cast<const QPushButton*>(widget)) return "push";
  if (qobject_cast<const QLineEdit*>(widget)) return "edit";
  if (qobject_cast<const QLabel*>(widget)) return "label";
  if (qobject_cast<const QComboBox*>(widget)) return "list";
  return "other";
}

// Label and StaticText both expect a QLabel and so share one name. The fallback "?" differs from
// the "other" above, so an unknown kind can never match an unknown widget.
const char* KindName(ControlKind kind) {
  switch (kind) {
    case ControlKind::Label:
    case ControlKind::StaticText:
      return "label";
    case ControlKind::PushButton:
      return "push";
    case ControlKind::EditField:
      return "edit";
    case ControlKind::CheckBox:
      return "check";
    case ControlKind::RadioButton:
      return "radio";
    case ControlKind::DropList:
      return "list";
  }
  return "?";
}

// The QAbstractButton cast covers push buttons, check boxes and radio buttons at once. A drop list
// falls through to the empty string.
QString WidgetText(const QWidget* widget) {
  if (auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
  if (auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
  if (auto* edit = qobject_cast<const QLineEdit*>(widget)) return edit->text();
  return {};
}

// The parameter is a pointer to the table itself, so the tests read the same entries the dialog is
// built from.
class TemplateDialogTest : public ::testing::TestWithParam<const DialogTemplate*> {};

TEST_P(TemplateDialogTest, ControlsFollowTheTableInDialogUnits) {
  const DialogTemplate& dialog_template = *GetParam();
  TemplateDialog dialog(dialog_template, IgnoreAll, nullptr);
  // The expected pixels are worked out from the application font, so they agree with the dialog
  // only if it measures the same font.
  const DialogBaseUnits units = BaseUnitsFor(QApplication::font());
  EXPECT_EQ(dialog.windowTitle(), QLatin1String(dialog_template.caption));
  const QSize size(DialogXToPixels(dialog_template.width, units),
                   DialogYToPixels(dialog_template.height, units));
  // Equal minimum and maximum sizes are what keeps the user from resizing the dialog.
  EXPECT_EQ(dialog.minimumSize(), size);
  EXPECT_EQ(dialog.maximumSize(), size);
  const Qt::WindowFlags flags = dialog.windowFlags();
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

  // This has to stop the test on a mismatch, because the loop uses one index for both the table
  // and the widgets.
  ASSERT_EQ(dialog.controls().size(), dialog_template.controls.size());
  for (std::size_t i = 0; i < dialog.controls().size(); ++i) {
    const ControlSpec& spec = dialog_template.controls[i];
    const QWidget* widget = dialog.controls()[i];
    SCOPED_TRACE(std::to_string(spec.id) + " " + spec.text);
    EXPECT_STREQ(KindName(widget), KindName(spec.kind));
    EXPECT_EQ(WidgetText(widget), QLatin1String(spec.text));
    const QRect table(DialogXToPixels(spec.x, units), DialogYToPixels(spec.y, units),
                      DialogXToPixels(spec.width, units), DialogYToPixels(spec.height, units));
    // StaticText is left out although it is a QLabel too: it must fill its table rectangle exactly
    // and may not grow with its text.
    const bool has_caption = spec.kind == ControlKind::Label ||
                             spec.kind == ControlKind::CheckBox ||
                             spec.kind == ControlKind::RadioButton;
    if (has_caption) {
      // Placed by the table; wider only where the font needs it for the caption.
      EXPECT_EQ(widget->geometry().topLeft(), table.topLeft());
      EXPECT_EQ(widget->height(), table.height());
      // The table width is a lower bound: a caption that needs 72 pixels in a 60 pixel entry gives
      // a widget 72 wide, while one that needs 50 stays at 60.
      EXPECT_EQ(widget->width(), std::max(table.width(), widget->sizeHint().width()));
    } else {
      EXPECT_EQ(widget->geometry(), table);
    }
    EXPECT_EQ(bool(widget->focusPolicy() & Qt::TabFocus), TakesTabStop(spec.kind));
    // For ids other than kLabelId the lookup must return the very widget at this index, so such an
    // id may not be used twice in one table.
    if (spec.id != kLabelId) {
      EXPECT_EQ(dialog.Control(spec.id), widget);
    }
    // Qt lets Enter press a default or auto-default push button of a dialog. With either flag set,
    // the key could start an action instead of reaching the dialog procedure.
    if (auto* button = qobject_cast<const QPushButton*>(widget)) {
      EXPECT_FALSE(button->isDefault() || button->autoDefault());
    }
    if (spec.kind == ControlKind::Label) {
      EXPECT_LE(QFontMetrics(widget->font()).horizontalAdvance(QLatin1String(spec.text)),
                widget->width());
    }
  }
}

// Widening a caption must not create an overlap that the table does not have. Each pair is first
// compared by its table rectangles in pixels, and only pairs that are apart there must also be
// apart as widgets.
TEST_P(TemplateDialogTest, CaptionsThatNeedMoreRoomDoNotRunIntoTheirNeighbours) {
  const DialogTemplate& dialog_template = *GetParam();
  TemplateDialog dialog(dialog_template, IgnoreAll, nullptr);
  const DialogBaseUnits units = BaseUnitsFor(QApplication::font());
  const auto& controls = dialog.controls();
  for (std::size_t i = 0; i < controls.size(); ++i) {
    for (std::size_t j = 0; j < controls.size(); ++j) {
      if (i == j) continue;
      const ControlSpec& a = dialog_template.controls[i];
      const ControlSpec& b = dialog_template.controls[j];
      const QRect table_a(DialogXToPixels(a.x, units), DialogYToPixels(a.y, units),
                          DialogXToPixels(a.width, units), DialogYToPixels(a.height, units));
      const QRect table_b(DialogXToPixels(b.x, units), DialogYToPixels(b.y, units),
                          DialogXToPixels(b.width, units), DialogYToPixels(b.height, units));
      if (table_a.intersects(table_b)) continue;  // the table itself lets them touch
      EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
          << "\"" << a.text << "\" runs into \"" << b.text << "\"";
    }
  }
}

TEST_P(TemplateDialogTest, TabVisitsTheControlsInCreationOrder) {
  const DialogTemplate& dialog_template = *GetParam();
  TemplateDialog dialog(dialog_template, IgnoreAll, nullptr);
  std::vector<QWidget*> expected;
  for (std::size_t i = 0; i < dialog_template.controls.size(); ++i) {
    if (TakesTabStop(dialog_template.controls[i].kind)) expected.push_back(dialog.controls()[i]);
  }
  // An empty list has to end the test here, since front() below needs an element.
  ASSERT_FALSE(expected.empty());
  std::vector<QWidget*> visited;
  QWidget* at = expected.front();
  // The focus chain is a ring that also holds widgets Tab skips, so only those with the TabFocus
  // bit are collected. The size limit ends the walk if the ring never comes back to its start:
  // with three expected controls it stops at the fourth visit, and the extra entry makes the
  // comparison fail.
  do {
    if (at->focusPolicy() & Qt::TabFocus) visited.push_back(at);
    at = at->nextInFocusChain();
  } while (at != expected.front() && visited.size() <= expected.size());
  EXPECT_EQ(visited, expected);
}

// The controls added to the original table ("Frames...", "View..." and "True colours", its
// last three) touch none of the others, which keep their places, and the added dialogs' controls
// touch none of each other, in the tables as on the screen.
TEST(AddedControls, OverlapNothing) {
  // Works in dialog units on half-open ranges, so controls that share an edge do not intersect:
  // with one spanning 0 to 10 and the next starting at 10, the test 10 < 10 is false.
  const auto intersect = [](const ControlSpec& a, const ControlSpec& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
  };
  // Index of the first added control. The three assertions after it pin the order, so inserting or
  // appending an entry in the table stops the test instead of checking the wrong controls.
  const std::size_t original = DIALOG_1.controls.size() - 3;
  ASSERT_EQ(DIALOG_1.controls[original].id, kFramesButton);
  ASSERT_EQ(DIALOG_1.controls[original + 1].id, kViewButton);
  ASSERT_EQ(DIALOG_1.controls[original + 2].id, kPaletteTrueColour);
  for (std::size_t added = original; added < DIALOG_1.controls.size(); ++added) {
    for (const ControlSpec& other : DIALOG_1.controls) {
      // Compares addresses, not contents, so a second entry with the same rectangle would still be
      // reported.
      if (&other != &DIALOG_1.controls[added]) {
        EXPECT_FALSE(intersect(DIALOG_1.controls[added], other)) << other.text;
      }
    }
  }
  // The original controls where they always were: the first, "Start" and the last.
  EXPECT_EQ(DIALOG_1.controls.front().x, 4);
  EXPECT_EQ(DIALOG_1.controls[original - 1].id, kSaveSettings);
  EXPECT_EQ(DIALOG_1.controls[original - 1].y, 196);
  for (const DialogTemplate* added : {&DIALOG_FRAMES, &DIALOG_VIEW}) {
    for (const ControlSpec& a : added->controls) {
      for (const ControlSpec& b : added->controls) {
        if (&a != &b) {
          EXPECT_FALSE(intersect(a, b)) << a.text << " / " << b.text;
        }
      }
      EXPECT_LE(a.x + a.width, added->width) << a.text;
      EXPECT_LE(a.y + a.height, added->height) << a.text;
    }
  }
}

// The table's name becomes part of the test name, so it must be unique among these tables and hold
// only characters googletest accepts there.
INSTANTIATE_TEST_SUITE_P(AllDialogs, TemplateDialogTest,
                         ::testing::Values(&DIALOG_1, &DIALOG_3, &DIALOG_FRAMES, &DIALOG_VIEW),
                         [](const auto& info) { return std::string(info.param->name); });

TEST(DialogUnitsTest, BaseUnitsComeFromTheLetterAverageAndTheLineHeight) {
  QFont font = QApplication::font();
  const QFontMetrics metrics(font);
  const int letters = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  const DialogBaseUnits units = BaseUnitsFor(font);
  // The string has 52 letters, so dividing by 26 gives twice the average width, and adding 1
  // before halving rounds it. A width of 340 pixels gives 13, then 14 / 2 = 7, for an average of
  // about 6.5.
  EXPECT_EQ(units.x, (letters / 26 + 1) / 2);
  EXPECT_EQ(units.y, metrics.height());
  const DialogBaseUnits fixed{6, 13};
  // Horizontal units are quarters of the base width and vertical ones eighths of the base height:
  // 86 * 6 / 4 = 129 and 22 * 13 / 8 = 35.75, rounded to 36. The height 244 * 13 / 8 = 396.5 shows
  // that halves round up.
  EXPECT_EQ(MapDialogRect(86, 22, 300, 244, fixed), QRect(129, 36, 450, 397));
  EXPECT_EQ(DialogXToPixels(1, DialogBaseUnits{6, 13}), 2);  // 1.5 rounds up
  EXPECT_EQ(DialogYToPixels(3, DialogBaseUnits{6, 13}), 5);  // 4.875
}

TEST(TemplateDialogKeysTest, EnterAndEscapeReachTheProcedureAsCommandsOnly) {
  TemplateDialog dialog(DIALOG_1, Record, nullptr);
  // Drops whatever arrived during construction, so that only messages from showing the dialog and
  // from the keys are judged.
  received.clear();
  dialog.show();
  auto* edit = qobject_cast<QLineEdit*>(dialog.Control(kTime));
  edit->setFocus();
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
    QTest::keyClick(edit, key);
  }
  // Escape is sent once more to the dialog itself, which is why the expected list ends with two
  // escape commands. The two enter commands come from Return and the keypad's Enter.
  QTest::keyClick(&dialog, Qt::Key_Escape);
  // A plain QDialog hides itself on Escape; here the key may only produce a command, and ending is
  // left to the procedure.
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_FALSE(dialog.ended());
  std::vector<int> commands;
  for (const auto& message : received) {
    ASSERT_EQ(message.kind, DialogMessageKind::Command);
    commands.push_back(message.command);
  }
  EXPECT_EQ(commands, (std::vector<int>{kEnterKeyCommand, kEnterKeyCommand, kEscapeKeyCommand,
                                        kEscapeKeyCommand}));
}

TEST(TemplateDialogEditTest, TypingStopsWhenFullButProgramTextIsKeptWhole) {
  TemplateDialog dialog(DIALOG_1, IgnoreAll, nullptr);
  dialog.show();
  auto* edit = qobject_cast<QLineEdit*>(dialog.Control(kStartX));
  // The limit depends on the font and the field's width, so it is asked for rather than fixed.
  // Sixteen digits are typed below, which fills the field only while the limit is at most 16.
  const int fit = FittingCharacters(*edit);
  EXPECT_GE(fit, 2);
  edit->setFocus();
  QTest::keyClicks(edit, QStringLiteral("1234567890123456"));
  EXPECT_EQ(edit->text().size(), fit);
  dialog.SetItemText(kTime, "4294967295");
  EXPECT_EQ(dialog.GetItemText(kTime), "4294967295");
  // Removing one character shows that the ten digits set by the program were really held: the edit
  // leaves the first nine and does not cut the text to the typing limit.
  QTest::keyClick(dialog.Control(kTime), Qt::Key_Backspace);
  EXPECT_EQ(dialog.GetItemText(kTime), "429496729");
}

// The settings dialog run through the Qt host with the real settings files.
class QtSettingsDialogTest : public test::DialogTest {
 protected:
  // A failed assertion returns from this helper alone, so callers that go on to use the dialog
  // check the pointer themselves.
  static void Click(TemplateDialog* dialog, int id) {
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->Control(id), Qt::LeftButton);
  }
  // Gives one digit per id in the order passed, so a whole radio group can be compared as one
  // string.
  static std::string Checks(TemplateDialog* dialog, std::initializer_list<int> ids) {
    std::string marks;
    for (int id : ids) marks += dialog->IsButtonChecked(id) ? '1' : '0';
    return marks;
  }

  // The host is declared before the object that installs its address, so it is built first and
  // destroyed after the installation has ended.
  QtDialogHost host_;
  settings::PlayState play_state{};
  common::ScopedInstall<DialogHost> installed_host_{&host_};
  test::ModalWatchdog watchdog_;
};

TEST_F(QtSettingsDialogTest, StartPlaysAndExitLeaves) {
  // The steps must be queued first, because RunSettingsDialog returns only after the dialog has
  // ended.
  WhenShown([] {
    TemplateDialog* dialog = ShownDialog("Tamblin V 1.1");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetItemText(kAnimName), "Gehen.pcx");
    dialog->SetItemText(kTime, "55");
    Click(dialog, kStart);
  });
  EXPECT_EQ(RunSettingsDialog(nullptr, play_state), 1);
  EXPECT_EQ(current_settings.time, 55);

  // The second run must give 0, so a start from the first run may not carry over.
  WhenShown([] { Click(ShownDialog("Tamblin V 1.1"), kExit); });
  EXPECT_EQ(RunSettingsDialog(nullptr, play_state), 0);
  EXPECT_TRUE(sink.boxes.empty());
}

TEST_F(QtSettingsDialogTest, CloseBoxLeavesAndSavesEdits) {
  // Set beforehand to show that the close box returns 0 even when a start request is already
  // present.
  start_requested = 1;
  WhenShown([] {
    TemplateDialog* dialog = ShownDialog("Tamblin V 1.1");
    ASSERT_NE(dialog, nullptr);
    dialog->SetItemText(kStartY, "-12");
    dialog->close();
  });
  EXPECT_EQ(RunSettingsDialog(nullptr, play_state), 0);
  EXPECT_EQ(current_settings.start_y, -12);
}

TEST_F(QtSettingsDialogTest, RadioClicksEndAsTheGroupsSay) {
  WhenShown([] {
    TemplateDialog* dialog = ShownDialog("Tamblin V 1.1");
    ASSERT_NE(dialog, nullptr);
    const auto play = {kPlayStandard, kPlayReverse, kPlayPingPong};
    const auto colours = {kPaletteFromAnim, kPaletteSystem, kPaletteMatchHalftone, kPaletteHalftone,
                          kPaletteTrueColour};
    // The first three digits are the play group and the last five the palette group, so this reads
    // kPlayStandard and kPaletteMatchHalftone. Each later string may change only in the group that
    // was clicked.
    EXPECT_EQ(Checks(dialog, play) + Checks(dialog, colours), "10000100");
    Click(dialog, kPlayPingPong);
    EXPECT_EQ(Checks(dialog, play) + Checks(dialog, colours), "00100100");
    Click(dialog, kPlayPingPong);  // a second click does not uncheck it
    EXPECT_EQ(Checks(dialog, play) + Checks(dialog, colours), "00100100");
    Click(dialog, kPaletteHalftone);
    EXPECT_EQ(Checks(dialog, play) + Checks(dialog, colours), "00100010");
    Click(dialog, kPaletteTrueColour);
    EXPECT_EQ(Checks(dialog, play) + Checks(dialog, colours), "00100001");
    Click(dialog, kExit);
  });
  RunSettingsDialog(nullptr, play_state);
  // Both stored values are zero-based places in the lists above: kPlayPingPong is at 2 and
  // kPaletteTrueColour at 4.
  EXPECT_EQ(current_settings.reverse, 2);
  EXPECT_EQ(current_settings.palette, 4);
}

TEST_F(QtSettingsDialogTest, DroppedFilesReadTheFirstAsSettings) {
  const std::string first = scratch.Write("first.tmb", "[Animation]\ntime=7\n");
  const std::string second = scratch.Write("second.tmb", "[Animation]\ntime=8\n");
  WhenShown([&] {
    TemplateDialog* dialog = ShownDialog("Tamblin V 1.1");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->acceptDrops());
    // The events only borrow this object, so it has to outlive both sendEvent calls, which deliver
    // at once.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(first)),
                  QUrl::fromLocalFile(QString::fromStdString(second))});
    // Dropped onto an edit field, it still goes to the dialog.
    const QPoint at = dialog->Control(kTime)->geometry().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dialog, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dialog, &drop);
    EXPECT_EQ(dialog->GetItemText(kTime), "7");
    // QLineEdit accepts drops by default and would take this one for itself, so the field must
    // have that turned off.
    EXPECT_FALSE(dialog->Control(kTime)->acceptDrops());
    Click(dialog, kExit);
  });
  RunSettingsDialog(nullptr, play_state);
  EXPECT_EQ(current_settings.time, 7);
}

TEST_F(QtSettingsDialogTest, ChooserStandInIsOwnedByTheDialog) {
  test::FakeFileChooser chooser;
  chooser.answers.push_back({true, "/pictures/walk.bmp"});
  QWidget* shown = nullptr;
  WhenShown([&] {
    TemplateDialog* dialog = ShownDialog("Tamblin V 1.1");
    ASSERT_NE(dialog, nullptr);
    // Only the address is kept, to be compared after the run; the pointer is not followed once the
    // dialog has ended.
    shown = dialog;
    Click(dialog, kBrowseAnim);
    EXPECT_EQ(dialog->GetItemText(kAnimName), "/pictures/walk.bmp");
    Click(dialog, kExit);
  });
  RunSettingsDialog(nullptr, play_state);
  ASSERT_EQ(chooser.asked.size(), 1u);
  EXPECT_EQ(chooser.asked[0].owner, static_cast<OwnerWindow>(shown));
  EXPECT_EQ(chooser.asked[0].title, "Open Animation");
}

TEST_F(QtSettingsDialogTest, AboutBoxOpensAndClosesByOk) {
  // Without this flag the test would also pass if the inner steps never ran.
  bool about_seen = false;
  WhenShown([&] {
    TemplateDialog* dialog = ShownDialog("Tamblin V 1.1");
    ASSERT_NE(dialog, nullptr);
    // Queued before the click on kAbout, because that click returns only after the about box has
    // closed.
    WhenShown([&] {
      TemplateDialog* about = ShownDialog("About");
      ASSERT_NE(about, nullptr);
      about_seen = true;
      EXPECT_EQ(about->windowModality(), Qt::NonModal);  // started with no owner
      const QList<QLabel*> labels = about->findChildren<QLabel*>();
      EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                              [](const QLabel* label) { return label->text() == "Tamblin V1.1"; }));
      // Escape must leave the box open; the OK button is what ends it.
      QTest::keyClick(about, Qt::Key_Escape);
      EXPECT_TRUE(about->isVisible());
      Click(about, kAboutOk);
    });
    Click(dialog, kAbout);
    EXPECT_EQ(ShownDialog("About"), nullptr);
    EXPECT_TRUE(dialog->isVisible());
    Click(dialog, kExit);
  });
  RunSettingsDialog(nullptr, play_state);
  EXPECT_TRUE(about_seen);
}

TEST(QtDialogHostTest, DialogWithOwnerBlocksItsOwner) {
  QWidget owner;
  owner.show();
  QtDialogHost host;
  Qt::WindowModality modality = Qt::NonModal;
  QWidget* parent = nullptr;
  // Modality and parent are copied out while the box is up, since it has ended by the time
  // DialogBox returns.
  WhenShown([&] {
    TemplateDialog* about = ShownDialog("About");
    ASSERT_NE(about, nullptr);
    modality = about->windowModality();
    parent = about->parentWidget();
    about->close();
  });
  EXPECT_EQ(host.DialogBox(&owner, DIALOG_3, AboutDlgProc), 0);
  EXPECT_EQ(modality, Qt::WindowModal);
  EXPECT_EQ(parent, &owner);
}

}  // namespace
}  // namespace tamblin::dialog
