/*
 * Turns each report into a record and hands it to one sink, the calling thread's own if it has
 * one, otherwise the installed one.
 */
#include "common/message_box.h"

#include <utility>

namespace tamblin::common {

namespace {

thread_local MessageSink* thread_sink = nullptr;

void Deliver(BoxKind kind, std::string_view caption, std::string_view text) {
  // A null thread sink does not silence the thread; its boxes go to the installed sink.
  MessageSink* sink = thread_sink != nullptr ? thread_sink : Installed<MessageSink>::Current();
  if (sink == nullptr) return;
  sink->Show(MessageBoxRecord{kind, std::string(caption), std::string(text)});
}

}  // namespace

ScopedThreadSink::ScopedThreadSink(MessageSink* sink)
    : previous_(std::exchange(thread_sink, sink)) {}

// Nested scopes must end in reverse order, on the thread that made them, because this writes the
// current thread's pointer.
ScopedThreadSink::~ScopedThreadSink() { thread_sink = previous_; }

void ErrorBox(std::string_view text) { Deliver(BoxKind::Error, "ERROR", text); }

void NoteBox(std::string_view text) { Deliver(BoxKind::Note, "Message", text); }

void NumberBox(std::string_view caption, std::int32_t value) {
  Deliver(BoxKind::Number, caption, std::to_string(value));
}

}  // namespace tamblin::common
