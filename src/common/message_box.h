#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tamblin::common {

// Every report to the user is one of three boxes. The program installs one sink that shows
// them: modal boxes in the desktop program, lines on standard error in the command-line tool,
// a recorder in tests.
enum class BoxKind { Error, Note, Number };

struct MessageBoxRecord {
  BoxKind kind;
  std::string caption;  // "ERROR", "Message", or the number box's own caption
  std::string text;     // the message, or the value in decimal for number boxes
};

class MessageSink {
 public:
  virtual ~MessageSink() = default;
  // Blocks until the user has seen the box (where there is a user).
  virtual void Show(const MessageBoxRecord& box) = 0;
};

// Installs the sink that receives every box from now on; null drops them. Returns the old one.
MessageSink* InstallMessageSink(MessageSink* sink);
MessageSink* CurrentMessageSink();

// Caption "ERROR".
void ErrorBox(std::string_view text);
// Caption "Message".
void NoteBox(std::string_view text);
// The value as signed decimal text under the given caption.
void NumberBox(std::string_view caption, std::int32_t value);

// Restores the previous sink when it goes out of scope.
class ScopedMessageSink {
 public:
  explicit ScopedMessageSink(MessageSink* sink) : previous_(InstallMessageSink(sink)) {}
  ~ScopedMessageSink() { InstallMessageSink(previous_); }
  ScopedMessageSink(const ScopedMessageSink&) = delete;
  ScopedMessageSink& operator=(const ScopedMessageSink&) = delete;

 private:
  MessageSink* previous_;
};

}  // namespace tamblin::common
