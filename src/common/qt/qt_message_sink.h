#pragma once

#include "common/message_box.h"

namespace tamblin::common {

// Shows every box as a modal Qt message box owned by no window: stop icon, the box's caption,
// one OK button. Show returns once the user has closed it. Without a QApplication the box goes
// to standard error instead, since no window can be shown.
class QtMessageSink : public MessageSink {
 public:
  void Show(const MessageBoxRecord& box) override;
};

}  // namespace tamblin::common
