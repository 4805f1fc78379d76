/*
 * Keeps one host pointer for the whole program, null until a host is installed; it is never
 * deleted here, so whoever installs a host must keep it alive while it is current.
 */
#include "dialog/dialog_host.h"

#include <utility>

namespace tamblin::dialog {
namespace {
DialogHost* installed_host = nullptr;
}

DialogHost* InstallDialogHost(DialogHost* host) { return std::exchange(installed_host, host); }

DialogHost* CurrentDialogHost() { return installed_host; }

}  // namespace tamblin::dialog
