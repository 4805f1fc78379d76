#pragma once

#include "common/message_box.h"

namespace tamblin::cli {

// Boxes as lines on standard error: "ERROR: text", "Message: text", "caption value".
class StderrMessageSink : public common::MessageSink {
 public:
  void Show(const common::MessageBoxRecord& box) override;
};

}  // namespace tamblin::cli
