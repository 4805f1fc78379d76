#include "common/message_box.h"

#include <utility>

namespace tamblin::common {
namespace {
MessageSink* installed_sink = nullptr;
}

MessageSink* InstallMessageSink(MessageSink* sink) { return std::exchange(installed_sink, sink); }

MessageSink* CurrentMessageSink() { return installed_sink; }

static void Deliver(BoxKind kind, std::string_view caption, std::string_view text) {
  if (installed_sink == nullptr) return;
  installed_sink->Show(MessageBoxRecord{kind, std::string(caption), std::string(text)});
}

void ErrorBox(std::string_view text) { Deliver(BoxKind::Error, "ERROR", text); }

void NoteBox(std::string_view text) { Deliver(BoxKind::Note, "Message", text); }

void NumberBox(std::string_view caption, std::int32_t value) {
  Deliver(BoxKind::Number, caption, std::to_string(value));
}

}  // namespace tamblin::common
