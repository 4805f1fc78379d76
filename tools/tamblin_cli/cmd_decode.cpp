#include <cstdio>

#include "commands.h"

namespace tamblin::cli {

int RunDecode(int argc, char** argv) {
  std::fputs("tamblin-cli decode: not built yet\n", stderr);
  return kExitUsage;
}

}  // namespace tamblin::cli
