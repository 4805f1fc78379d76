#pragma once

#include <string>
#include <vector>

#include "common/message_box.h"

namespace tamblin::test {

// Records every box in order and installs itself for its lifetime, so a test can assert the
// exact texts a call showed.
class RecordingMessageSink : public common::MessageSink {
 public:
  void Show(const common::MessageBoxRecord& box) override { boxes.push_back(box); }

  // "ERROR: text", "Message: text" or "caption value", one entry per box, in order.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (const auto& box : boxes) {
      switch (box.kind) {
        case common::BoxKind::Error: lines.push_back("ERROR: " + box.text); break;
        case common::BoxKind::Note: lines.push_back("Message: " + box.text); break;
        case common::BoxKind::Number: lines.push_back(box.caption + " " + box.text); break;
      }
    }
    return lines;
  }
  void Clear() { boxes.clear(); }

  std::vector<common::MessageBoxRecord> boxes;

 private:
  common::ScopedInstall<common::MessageSink> installed_{this};
};

}  // namespace tamblin::test
