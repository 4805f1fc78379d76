/*
 * Builds Qt widgets from a control table and turns clicks, keys, drops and the close box into
 * messages for one dialog procedure. The constructor makes the controls, the caller then delivers
 * InitDialog, and Run shows the window and spins a local event loop. Widget signals and event
 * handlers go through Deliver, which calls the procedure; the procedure works on the controls by
 * id through the DialogWindow methods. EndDialog records the result, silences Deliver and stops
 * the loop, so Run can return.
 */
#include "form/qt/template_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QUrl>
#include <algorithm>

#include "form/radio_click.h"

namespace tamblin::form {
namespace {

// Dynamic property in which each edit field keeps its measured character count.
constexpr char kFitProperty[] = "tamblin_fit";

// Paths of the dropped local files in the order of the URL list, encoded for the file system.
// Other URLs are skipped, and an empty result makes the drag and drop handlers ignore the event.
std::vector<std::string> DroppedLocalFiles(const QMimeData* data) {
  std::vector<std::string> files;
  if (data == nullptr || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) files.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
  }
  return files;
}

}  // namespace

// Asks the style for the text area of a framed line edit of this size and divides its width by the
// widest of the digits and '-'. With 48 pixels of room and a widest character of 7, the answer is
// 6.
int FittingCharacters(const QLineEdit& edit) {
  QStyleOptionFrame option;
  option.initFrom(&edit);
  option.rect = edit.rect();
  option.lineWidth = edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit);
  option.midLineWidth = 0;
  option.state |= QStyle::State_Sunken;
  option.features = QStyleOptionFrame::None;
  const QRect contents = edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit);
  // The line edit keeps two pixels free on each side of its text, and one for the cursor.
  const int room = contents.width() - edit.textMargins().left() - edit.textMargins().right() - 5;
  const QFontMetrics metrics(edit.font());
  // Starting at 1 keeps the division below from dividing by zero.
  int widest = 1;
  for (const char c : std::string_view("0123456789-")) {
    widest = std::max(widest, metrics.horizontalAdvance(QLatin1Char(c)));
  }
  // Even a very narrow field accepts one character.
  return std::max(1, room / widest);
}

// Keeps a reference to the template, not a copy, so the template must outlive the dialog.
TemplateDialog::TemplateDialog(const DialogTemplate& dialog_template, DialogProc proc,
                               QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      template_(dialog_template),
      proc_(proc),
      units_(BaseUnitsFor(QApplication::font())) {
  // Set before the controls are made, so that they inherit the font that units_ was measured in.
  setFont(QApplication::font());
  setWindowTitle(QString::fromLatin1(dialog_template.caption));
  setWindowModality(owner ? Qt::WindowModal : Qt::NonModal);
  setSizeGripEnabled(false);
  setFixedSize(DialogXToPixels(dialog_template.width, units_),
               DialogYToPixels(dialog_template.height, units_));
  const QPoint place(DialogXToPixels(dialog_template.x, units_),
                     DialogYToPixels(dialog_template.y, units_));
  // With an owner the template position counts from the owner's top left corner, otherwise from
  // the screen's origin.
  move(owner ? owner->mapToGlobal(place) : place);

  QWidget* previous = nullptr;
  for (const ControlSpec& spec : dialog_template.controls) {
    QWidget* control = MakeControl(spec);
    QRect place_in_dialog = MapDialogRect(spec.x, spec.y, spec.width, spec.height, units_);
    // The rounded base unit can leave a wide font a few pixels short of a caption. Such a
    // caption is first set a little closer (never below 88 % letter spacing), so the table's
    // layout holds; only what still does not fit grows to the right, never cutting its text.
    if (spec.kind == ControlKind::Label || spec.kind == ControlKind::CheckBox ||
        spec.kind == ControlKind::RadioButton) {
      // Tries 97, 94, 91 and 88 percent in turn and stops at the first spacing that fits.
      for (int spacing = 97; spacing >= 88 && control->sizeHint().width() > place_in_dialog.width();
           spacing -= 3) {
        QFont closer = control->font();
        closer.setLetterSpacing(QFont::PercentageSpacing, spacing);
        control->setFont(closer);
      }
      place_in_dialog.setWidth(std::max(place_in_dialog.width(), control->sizeHint().width()));
    }
    control->setGeometry(place_in_dialog);
    // Must follow setGeometry, because the limit is measured from the field's final size and then
    // kept.
    if (auto* edit = qobject_cast<QLineEdit*>(control)) LimitEditToFit(edit);
    // Every table entry adds exactly one widget, so an index into controls_ is also an index into
    // the template's controls; Control relies on this.
    controls_.push_back(control);
    // The keyboard visits the controls in the order they were made.
    if (TakesTabStop(spec.kind)) {
      if (previous) setTabOrder(previous, control);
      previous = control;
    }
  }
}

// Makes the widget for one table entry and connects its signals. Each widget is a child of the
// dialog, which deletes it.
QWidget* TemplateDialog::MakeControl(const ControlSpec& spec) {
  const QString text = QString::fromLatin1(spec.text);
  const int id = spec.id;
  switch (spec.kind) {
    case ControlKind::Label:
    case ControlKind::StaticText: {
      auto* label = new QLabel(text, this);
      // Names such as "<none>" must never be read as markup.
      label->setTextFormat(Qt::PlainText);
      label->setFocusPolicy(Qt::NoFocus);
      // A label that grew over a neighbour must not take its clicks.
      label->setAttribute(Qt::WA_TransparentForMouseEvents);
      return label;
    }
    case ControlKind::PushButton: {
      auto* button = new QPushButton(text, this);
      // An auto-default button would take Enter as a click while focused; without it the key
      // reaches keyPressEvent.
      button->setAutoDefault(false);
      button->setDefault(false);
      connect(button, &QPushButton::clicked, this, [this, id] {
        Deliver({DialogMessageKind::Command, id, {}});
      });
      return button;
    }
    case ControlKind::EditField: {
      auto* edit = new QLineEdit(this);
      edit->setFrame(true);
      // A file dropped onto a field is meant for the dialog.
      edit->setAcceptDrops(false);
      // textEdited reports typing but not setText, so SetItemText sets its own limit.
      connect(edit, &QLineEdit::textEdited, this, [this, edit] { LimitEditToFit(edit); });
      return edit;
    }
    case ControlKind::CheckBox: {
      auto* box = new QCheckBox(text, this);
      // clicked is not emitted by setChecked, so CheckButton called from the procedure sends no
      // Command back to it.
      connect(box, &QCheckBox::clicked, this, [this, id] {
        Deliver({DialogMessageKind::Command, id, {}});
      });
      return box;
    }
    case ControlKind::DropList: {
      auto* list = new QComboBox(this);
      list->setEditable(false);
      list->setFocusPolicy(Qt::StrongFocus);
      return list;
    }
    case ControlKind::RadioButton: {
      auto* radio = new QRadioButton(text, this);
      // The group rule is applied by hand, so that the procedure corrects it the same way on
      // every platform.
      radio->setAutoExclusive(false);
      radio->setFocusPolicy(Qt::ClickFocus);
      connect(radio, &QRadioButton::clicked, this, [this, id] {
        // Deliver has this guard too, but ApplyRadioClick acts on the dialog before Deliver is
        // reached.
        if (ended_) return;
        // The group is settled first, so the procedure sees the new choice when the Command
        // arrives.
        ApplyRadioClick(*this, template_, id);
        Deliver({DialogMessageKind::Command, id, {}});
      });
      return radio;
    }
  }
  // A kind outside the enum still gets a plain widget, which keeps controls_ in step with the
  // table.
  return new QWidget(this);
}

void TemplateDialog::LimitEditToFit(QLineEdit* edit) {
  // Typing stops when the box is full, but a longer text the program put there is kept whole.
  QVariant fit = edit->property(kFitProperty);
  // Measured on the first call only; later calls reuse the stored count.
  if (!fit.isValid()) {
    fit = FittingCharacters(*edit);
    edit->setProperty(kFitProperty, fit);
  }
  // With room for 5 and a program text of 9, the limit is 9; once the user deletes down to 7 it is
  // 7, and it never falls below 5.
  edit->setMaxLength(std::max(fit.toInt(), static_cast<int>(edit->text().size())));
}

// The cast to QWidget* comes before the conversion to void*, because QtDialogHost casts the handle
// back to QWidget*, and with two base classes the addresses may differ.
OwnerWindow TemplateDialog::Handle() { return static_cast<QWidget*>(this); }

QWidget* TemplateDialog::Control(int id) const {
  // Labels share this one id, so it cannot name a single control.
  if (id == kLabelId) return nullptr;
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    if (template_.controls[i].id == id) return controls_[i];
  }
  return nullptr;
}

std::string TemplateDialog::GetItemText(int id) {
  QWidget* control = Control(id);
  QString text;
  if (auto* edit = qobject_cast<QLineEdit*>(control))
    text = edit->text();
  else if (auto* list = qobject_cast<QComboBox*>(control))
    text = list->currentText();
  else if (auto* label = qobject_cast<QLabel*>(control))
    text = label->text();
  else if (auto* button = qobject_cast<QAbstractButton*>(control))
    text = button->text();
  // Text leaves in the local 8-bit encoding, the one SetItemText and SetListItems read. An unknown
  // id leaves the text empty.
  return text.toLocal8Bit().toStdString();
}

void TemplateDialog::SetItemText(int id, std::string_view text) {
  QWidget* control = Control(id);
  const QString value = QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
  if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    // The limit is raised before setText, since a line edit cuts text longer than its maximum
    // length.
    edit->setMaxLength(
        std::max(edit->property(kFitProperty).toInt(), static_cast<int>(value.size())));
    edit->setText(value);
  } else if (auto* list = qobject_cast<QComboBox*>(control)) {
    const int index = list->findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // Without an exact, case-sensitive match the present choice stays.
    if (index >= 0) list->setCurrentIndex(index);
  } else if (auto* label = qobject_cast<QLabel*>(control)) {
    label->setText(value);
  } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    button->setText(value);
  }
}

void TemplateDialog::SetListItems(int id, const std::vector<std::string>& items) {
  auto* list = qobject_cast<QComboBox*>(Control(id));
  if (list == nullptr) return;
  list->clear();
  for (const std::string& item : items) {
    list->addItem(QString::fromLocal8Bit(item.data(), static_cast<qsizetype>(item.size())));
  }
  // An index of -1 shows no entry.
  list->setCurrentIndex(items.empty() ? -1 : 0);
}

bool TemplateDialog::IsButtonChecked(int id) {
  auto* button = qobject_cast<QAbstractButton*>(Control(id));
  // Push buttons are not checkable and, like unknown ids and other controls, count as unchecked.
  return button != nullptr && button->isCheckable() && button->isChecked();
}

void TemplateDialog::CheckButton(int id, bool checked) {
  auto* button = qobject_cast<QAbstractButton*>(Control(id));
  if (button != nullptr && button->isCheckable()) button->setChecked(checked);
}

void TemplateDialog::AcceptDroppedFiles(bool accept) { setAcceptDrops(accept); }

// May be called before Run, while loop_ is still null; ended_ then tells Run not to start. Nothing
// is destroyed here, so the procedure can go on using the dialog until it returns.
void TemplateDialog::EndDialog(int result) {
  ended_ = true;
  result_ = result;
  setResult(result);
  if (loop_ != nullptr) loop_->exit(result);
}

void TemplateDialog::Deliver(const DialogMessage& message) {
  if (ended_) return;
  // The procedure's answer is not used; whether the dialog goes on depends on ended_ alone.
  proc_(*this, message);
}

int TemplateDialog::Run() {
  if (!ended_) {
    show();
    QEventLoop loop;
    // Lets EndDialog reach the loop from inside a handler; cleared afterwards because the loop is
    // local to this block.
    loop_ = &loop;
    loop.exec(QEventLoop::DialogExec);
    loop_ = nullptr;
  }
  hide();
  return result_;
}

// Enter and Escape are handled here and not passed to QDialog, which would press a default button
// or reject the dialog.
void TemplateDialog::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      Deliver({DialogMessageKind::Command, kEnterKeyCommand, {}});
      event->accept();
      return;
    case Qt::Key_Escape:
      Deliver({DialogMessageKind::Command, kEscapeKeyCommand, {}});
      event->accept();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

void TemplateDialog::closeEvent(QCloseEvent* event) {
  // The procedure runs within this call, so ended_ already holds its decision on the next line.
  Deliver({DialogMessageKind::Close, 0, {}});
  // The close box closes the dialog only when the procedure ended it.
  event->setAccepted(ended_);
}

void TemplateDialog::dragEnterEvent(QDragEnterEvent* event) {
  // A drag without local files, such as a web link, is not accepted.
  if (!DroppedLocalFiles(event->mimeData()).empty()) event->acceptProposedAction();
}

void TemplateDialog::dragMoveEvent(QDragMoveEvent* event) {
  if (!DroppedLocalFiles(event->mimeData()).empty()) event->acceptProposedAction();
}

// Sends all files of one drop in a single message.
void TemplateDialog::dropEvent(QDropEvent* event) {
  std::vector<std::string> files = DroppedLocalFiles(event->mimeData());
  if (files.empty()) return;
  event->acceptProposedAction();
  Deliver({DialogMessageKind::DropFiles, 0, std::move(files)});
}

}  // namespace tamblin::form
