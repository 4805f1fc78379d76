#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "common/installed.h"
#include "dialog/file_filter.h"
#include "form/dialog_window.h"

namespace tamblin::dialog {

// What a chooser is asked for. The chooser starts with the name field showing `file` (ChooseFile
// always passes it empty), accepts names of files that do not exist, adds no extension, and as
// a save chooser asks the user before it returns the name of a file that exists.
struct FileNameRequest {
  form::OwnerWindow owner;
  std::span<const FileFilter> filter;
  char* file;            // receives the full name, zero-terminated
  std::size_t max_file;  // bytes of `file`, the terminating zero included
  const char* title;
};

// Error code of a chosen name that does not fit into the request's buffer.
inline constexpr std::int32_t kChooserBufferTooSmall = 12291;

// The platform's file choosers, installed as Installed<FileChooser>: the Qt chooser in the
// desktop program, a stand-in in tests; without one every choice fails quietly.
class FileChooser {
 public:
  virtual ~FileChooser() = default;
  // Runs the open chooser, or the save chooser when `save`. True when a name was chosen.
  virtual bool Run(FileNameRequest& request, bool save) = 0;
  // After Run chose nothing: 0 when the user cancelled, otherwise the chooser's error code.
  virtual std::int32_t ExtendedError() = 0;
  // Shows a chooser's failure, owned by `owner`. By default an error box through the message
  // sink under `caption`.
  virtual void ShowFailure(form::OwnerWindow owner, std::string_view caption,
                           std::string_view text);
};

}  // namespace tamblin::dialog
