#include <cstdio>

#include "commands.h"

namespace tamblin::cli {

int RunSettings(int argc, char** argv) {
  std::fputs("tamblin-cli settings: not built yet\n", stderr);
  return kExitUsage;
}

}  // namespace tamblin::cli
