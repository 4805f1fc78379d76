#include "stderr_message_sink.h"

#include <cstdio>
#include <string>

namespace tamblin::cli {

void StderrMessageSink::Show(const common::MessageBoxRecord& box) {
  std::string line;
  switch (box.kind) {
    case common::BoxKind::Error: line = "ERROR: " + box.text; break;
    case common::BoxKind::Note: line = "Message: " + box.text; break;
    case common::BoxKind::Number: line = box.caption + " " + box.text; break;
  }
  // Several messages end in their own line feed; one is enough.
  if (line.empty() || line.back() != '\n') line.push_back('\n');
  std::fputs(line.c_str(), stderr);
}

}  // namespace tamblin::cli
