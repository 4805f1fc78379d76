#pragma once

namespace tamblin::reload {

// A descriptor that another thread turns readable (an eventfd), so that a loop waiting on
// descriptors wakes for work that thread has done.
class WakeFd {
 public:
  WakeFd();
  ~WakeFd();
  WakeFd(const WakeFd&) = delete;
  WakeFd& operator=(const WakeFd&) = delete;

  // -1 when the kernel gave none; Wake then does nothing.
  int fd() const { return fd_; }
  // From any thread: the descriptor turns readable.
  void Wake();
  // Readable no longer; before the work is looked at, so that a wake meanwhile is kept.
  void Clear();

 private:
  int fd_;
};

}  // namespace tamblin::reload
