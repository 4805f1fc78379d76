#include "common/message_box.h"

namespace tamblin::common {

static void Deliver(BoxKind kind, std::string_view caption, std::string_view text) {
  MessageSink* sink = Installed<MessageSink>::Current();
  if (sink == nullptr) return;
  sink->Show(MessageBoxRecord{kind, std::string(caption), std::string(text)});
}

void ErrorBox(std::string_view text) { Deliver(BoxKind::Error, "ERROR", text); }

void NoteBox(std::string_view text) { Deliver(BoxKind::Note, "Message", text); }

void NumberBox(std::string_view caption, std::int32_t value) {
  Deliver(BoxKind::Number, caption, std::to_string(value));
}

}  // namespace tamblin::common
