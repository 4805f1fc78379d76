/*
 * Gathers boxes as lines by standing in as the program's or the thread's sink, then joins them
 * into one reason.
 */
#include "common/message_collector.h"

#include <algorithm>

namespace tamblin::common {

// The scope members are declared after lines_, so they are destroyed first and the previous sink
// is back before lines_ goes.
MessageCollector::MessageCollector(Scope scope) {
  if (scope == Scope::ThisThread) {
    on_thread_.emplace(this);
  } else {
    installed_.emplace(this);
  }
}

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

std::string MessageCollector::LoadFailure(const std::vector<std::string>& files) const {
  if (lines_.empty() || std::find(files.begin(), files.end(), lines_.back()) == files.end()) {
    return Text();
  }
  std::string text = lines_.back() + ":";
  if (lines_.size() == 1) return text + " cannot be loaded";
  // The last line is left out because it already leads: "A", "B", "sheet.bmp" gives "sheet.bmp: A;
  // B".
  for (std::size_t i = 0; i + 1 < lines_.size(); ++i) text += (i == 0 ? " " : "; ") + lines_[i];
  return text;
}

}  // namespace tamblin::common
