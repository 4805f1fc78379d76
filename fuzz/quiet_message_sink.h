#pragma once

#include "common/message_box.h"

namespace tamblin::fuzz {

// Takes every box and shows nothing: hostile input shows boxes by the thousand, and only what
// the code does with memory matters here.
class QuietMessageSink : public common::MessageSink {
 public:
  void Show(const common::MessageBoxRecord&) override {}
};

// Installs one program-wide quiet sink; safe to call on every input.
inline void SilenceMessageBoxes() {
  static QuietMessageSink sink;
  common::Installed<common::MessageSink>::Install(&sink);
}

}  // namespace tamblin::fuzz
