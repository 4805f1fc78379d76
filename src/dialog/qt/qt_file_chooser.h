#pragma once

#include <QStringList>
#include <span>

#include "dialog/file_chooser.h"

namespace tamblin::dialog {

// The choosers as QFileDialog, owned by the request's owner. Each run is a new chooser with an
// empty name field, opening on the type list's first entry.
class QtFileChooser : public FileChooser {
 public:
  bool Run(FileNameRequest& request, bool save) override;
  std::int32_t ExtendedError() override { return last_error_; }
  // A modal stop box with one OK button, owned by `owner`.
  void ShowFailure(form::OwnerWindow owner, std::string_view caption,
                   std::string_view text) override;

 private:
  std::int32_t last_error_ = 0;
};

// A pattern that matches names in either letter case, since our file systems tell them apart:
// "*.pcx" becomes "*.[pP][cC][xX]".
QString CaseBlindPattern(std::string_view pattern);

// The type list in QFileDialog form: each description followed by its patterns in parentheses,
// separated by blanks. The chooser hides the parenthesised part, so only the description shows.
QStringList QtNameFilters(std::span<const FileFilter> filter);

}  // namespace tamblin::dialog
