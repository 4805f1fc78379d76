#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/installed.h"

namespace tamblin::common {

// Every report to the user is one of three boxes. The program installs one sink that shows
// them (Installed<MessageSink>; without one the boxes are dropped): modal boxes in the desktop
// program, lines on standard error in the command-line tool, a recorder in tests.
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

// Sends the boxes shown on the calling thread to `sink` for its own lifetime, in place of the
// installed sink, and then puts back the one this thread had before: work on a thread of its
// own keeps its reports apart and never touches the sink the rest of the program shares.
class ScopedThreadSink {
 public:
  explicit ScopedThreadSink(MessageSink* sink);
  ~ScopedThreadSink();
  ScopedThreadSink(const ScopedThreadSink&) = delete;
  ScopedThreadSink& operator=(const ScopedThreadSink&) = delete;

 private:
  MessageSink* previous_;
};

// Caption "ERROR".
void ErrorBox(std::string_view text);
// Caption "Message".
void NoteBox(std::string_view text);
// The value as signed decimal text under the given caption.
void NumberBox(std::string_view caption, std::int32_t value);

}  // namespace tamblin::common
