#include "dialog/dialog_host.h"

namespace tamblin::dialog {
namespace {
DialogHost* installed_host = nullptr;
}

DialogHost* InstallDialogHost(DialogHost* host) {
  DialogHost* previous = installed_host;
  installed_host = host;
  return previous;
}

DialogHost* CurrentDialogHost() { return installed_host; }

}  // namespace tamblin::dialog
