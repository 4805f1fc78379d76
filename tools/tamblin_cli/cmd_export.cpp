#include <cstdio>

#include "commands.h"

namespace tamblin::cli {

int RunExport(int argc, char** argv) {
  std::fputs("tamblin-cli export: not built yet\n", stderr);
  return kExitUsage;
}

}  // namespace tamblin::cli
