/*
 * Gives choosers a default way to report a failure: an error box sent through the installed
 * message sink, or nothing at all when no sink is installed.
 */
#include "dialog/file_chooser.h"

#include <string>

#include "common/message_box.h"

namespace tamblin::dialog {

void FileChooser::ShowFailure(form::OwnerWindow owner, std::string_view caption,
                              std::string_view text) {
  if (common::MessageSink* sink = common::Installed<common::MessageSink>::Current()) {
    sink->Show(
        common::MessageBoxRecord{common::BoxKind::Error, std::string(caption), std::string(text)});
  }
}

}  // namespace tamblin::dialog
