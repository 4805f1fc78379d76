#include <cstdio>

#include "commands.h"

namespace tamblin::cli {

int RunFrames(int argc, char** argv) {
  std::fputs("tamblin-cli frames: not built yet\n", stderr);
  return kExitUsage;
}

}  // namespace tamblin::cli
