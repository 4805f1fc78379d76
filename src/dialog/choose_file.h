#pragma once

#include <cstdint>
#include <span>

#include "dialog/file_filter.h"
#include "form/dialog_window.h"

namespace tamblin::dialog {

// Longest file name a chooser hands back, so that it fits a settings record's name field.
inline constexpr std::size_t kChosenNameBytes = 1024;

// Lets the user choose one file with the installed chooser, owned by `owner`, starting with an
// empty name field. Nonzero when a file was chosen: `file_name` then holds its full name,
// zero-terminated. 0 when the user cancelled (nothing shown) or the chooser failed
// ("GetOpenFileName returns Error #" and the code, under "ERROR Open File"). `file_name` gets at
// most kChosenNameBytes bytes.
std::int32_t ChooseFile(form::OwnerWindow owner, std::span<char> file_name, const char* title,
                        std::span<const FileFilter> filter, bool save);

}  // namespace tamblin::dialog
