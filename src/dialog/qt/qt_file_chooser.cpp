/*
 * Asks the user for a file name with Qt's own chooser and hands it back as encoded bytes in the
 * caller's fixed buffer. The type list goes through QtNameFilters, which rewrites each pattern
 * with CaseBlindPattern before the chooser sees it. A false result from Run means either a
 * cancelled choice or a name that did not fit; the stored error code, cleared at the start of each
 * run, tells them apart.
 */
#include "dialog/qt/qt_file_chooser.h"

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <cctype>
#include <cstring>

namespace tamblin::dialog {

QString CaseBlindPattern(std::string_view pattern) {
  QString result;
  for (const char c : pattern) {
    // isalpha is undefined for negative values, so a char beyond ASCII has to become unsigned
    // first.
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalpha(byte)) {
      result += QLatin1Char('[');
      result += QLatin1Char(static_cast<char>(std::tolower(byte)));
      result += QLatin1Char(static_cast<char>(std::toupper(byte)));
      result += QLatin1Char(']');
    } else if (c == ';') {
      // A semicolon separates patterns in the type list, a blank does so for Qt: "*.a;*.b1"
      // becomes "*.[aA] *.[bB]1".
      result += QLatin1Char(' ');
    } else {
      result += QLatin1Char(c);
    }
  }
  return result;
}

QStringList QtNameFilters(std::span<const FileFilter> filter) {
  QStringList filters;
  for (const FileFilter& entry : filter) {
    filters << QString::fromStdString(entry.description) + QLatin1Char('(') +
                   CaseBlindPattern(entry.pattern) + QLatin1Char(')');
  }
  return filters;
}

bool QtFileChooser::Run(FileNameRequest& request, bool save) {
  last_error_ = 0;
  QFileDialog chooser(static_cast<QWidget*>(request.owner),
                      QString::fromLocal8Bit(request.title ? request.title : ""));
  // The save chooser asks before it names an existing file, as every chooser of the desktop
  // does; declining the question leaves the chooser open.
  chooser.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
  chooser.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Names of files that do not exist yet are accepted by both choosers.
  chooser.setFileMode(QFileDialog::AnyFile);
  const QStringList filters = QtNameFilters(request.filter);
  chooser.setNameFilters(filters);
  if (!filters.isEmpty()) chooser.selectNameFilter(filters.front());
  // The buffer is input here and is written again only on success, so a cancelled or oversized
  // choice leaves the caller's text intact.
  chooser.selectFile(QString::fromLocal8Bit(request.file));

  if (chooser.exec() != QDialog::Accepted) return false;
  const QStringList chosen = chooser.selectedFiles();
  if (chosen.isEmpty()) return false;
  // With a 260-byte buffer a name of 259 bytes still fits, and one of 260 is refused.
  const QByteArray name = QFile::encodeName(chosen.front());
  // The name and its terminating zero must fit into the caller's buffer.
  if (request.max_file == 0 || static_cast<std::size_t>(name.size()) >= request.max_file) {
    last_error_ = kChooserBufferTooSmall;
    return false;
  }
  std::memcpy(request.file, name.constData(), static_cast<std::size_t>(name.size()));
  request.file[name.size()] = '\0';
  return true;
}

void QtFileChooser::ShowFailure(form::OwnerWindow owner, std::string_view caption,
                                std::string_view text) {
  QMessageBox box(QMessageBox::Critical,
                  QString::fromLocal8Bit(caption.data(), static_cast<qsizetype>(caption.size())),
                  QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size())),
                  QMessageBox::Ok, static_cast<QWidget*>(owner));
  box.exec();
}

}  // namespace tamblin::dialog
