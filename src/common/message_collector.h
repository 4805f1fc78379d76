#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/installed.h"
#include "common/message_box.h"

namespace tamblin::common {

// Takes the place of the installed sink while it lives and keeps every box as text instead of
// showing it: the reports of work that must not stop for a box (a reload while an animation
// plays, a render in a watch loop) become one reason line.
class MessageCollector : public MessageSink {
 public:
  // Program: every box of the program while it lives (the installed sink's place). ThisThread:
  // only the boxes of the thread that made it, for work that runs beside the UI thread.
  enum class Scope { Program, ThisThread };

  explicit MessageCollector(Scope scope = Scope::Program);
  MessageCollector(const MessageCollector&) = delete;
  MessageCollector& operator=(const MessageCollector&) = delete;

  void Show(const MessageBoxRecord& box) override;

  // Each box as one line: an error or note box as its text, a number box as "caption value".
  const std::vector<std::string>& lines() const { return lines_; }
  // The lines in order, joined by "; "; empty when no box came.
  std::string Text() const;
  // The lines as one reason for a failed load. The loader shows a file's name after the
  // reader's own refusal; when the last line is one of `files`, the name leads instead:
  // "sheet.bmp: Short read within Colormap.", or "sheet.bmp: cannot be loaded" on its own.
  std::string LoadFailure(const std::vector<std::string>& files) const;

 private:
  std::vector<std::string> lines_;
  std::optional<ScopedInstall<MessageSink>> installed_;
  std::optional<ScopedThreadSink> on_thread_;
};

}  // namespace tamblin::common
