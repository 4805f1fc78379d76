#include <cstdio>

#include "commands.h"

namespace tamblin::cli {

int RunConvert(int argc, char** argv) {
  std::fputs("tamblin-cli convert: not built yet\n", stderr);
  return kExitUsage;
}

}  // namespace tamblin::cli
