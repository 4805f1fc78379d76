#include "common/message_collector.h"

namespace tamblin::common {

void MessageCollector::Show(const MessageBoxRecord& box) {
  lines_.push_back(box.kind == BoxKind::Number ? box.caption + " " + box.text : box.text);
}

std::string MessageCollector::Text() const {
  std::string text;
  for (const std::string& line : lines_) {
    if (!text.empty()) text += "; ";
    text += line;
  }
  return text;
}

}  // namespace tamblin::common
