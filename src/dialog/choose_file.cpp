#include "dialog/choose_file.h"

#include <algorithm>
#include <string>

#include "dialog/file_chooser.h"

namespace tamblin::dialog {

std::int32_t ChooseFile(form::OwnerWindow owner, std::span<char> file_name, const char* title,
                        std::span<const FileFilter> filter, bool save) {
  if (file_name.empty()) return 0;
  // The chooser opens with an empty name field, never the name chosen before.
  file_name[0] = '\0';
  FileChooser* chooser = common::Installed<FileChooser>::Current();
  if (chooser == nullptr) return 0;

  FileNameRequest request{owner, filter, file_name.data(),
                          std::min(file_name.size(), kChosenNameBytes), title};
  const bool chosen = chooser->Run(request, save);
  // Whatever the chooser did, the name stays a terminated string inside the buffer.
  file_name[request.max_file - 1] = '\0';
  if (!chosen) {
    const std::int32_t code = chooser->ExtendedError();
    // The open chooser's wording serves the save chooser too.
    if (code != 0) {
      chooser->ShowFailure(owner, "ERROR Open File",
                           "GetOpenFileName returns Error #" + std::to_string(code));
    }
  }
  return chosen ? 1 : 0;
}

}  // namespace tamblin::dialog
