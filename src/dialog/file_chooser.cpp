#include "dialog/file_chooser.h"

#include <utility>

#include <string>

#include "common/message_box.h"

namespace tamblin::dialog {
namespace {
FileChooser* installed_chooser = nullptr;
}

void FileChooser::ShowFailure(OwnerWindow owner, std::string_view caption, std::string_view text) {
  if (common::MessageSink* sink = common::CurrentMessageSink()) {
    sink->Show(
        common::MessageBoxRecord{common::BoxKind::Error, std::string(caption), std::string(text)});
  }
}

FileChooser* InstallFileChooser(FileChooser* chooser) {
  return std::exchange(installed_chooser, chooser);
}

FileChooser* CurrentFileChooser() { return installed_chooser; }

}  // namespace tamblin::dialog
