#include <cstdio>

#include "commands.h"

namespace tamblin::cli {

int RunInfo(int argc, char** argv) {
  std::fputs("tamblin-cli info: not built yet\n", stderr);
  return kExitUsage;
}

}  // namespace tamblin::cli
