#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "reload/reload_animation.h"

namespace tamblin::reload {

// The thread a reload loads on, so that the animation plays on meanwhile. It runs one job at a
// time; a newer job supersedes the one still running (told to stop through its flag, its result
// dropped) and any that waits. Only the newest job's result is kept, for the UI thread to take.
// The thread starts with the first job; destroying the worker stops the job that runs and
// waits for it.
class ReloadWorker {
 public:
  using Job = std::function<std::unique_ptr<LoadedAnimation>(const std::atomic<bool>& stop)>;

  // `on_done` runs on the worker's thread whenever a result is ready to take (it wakes the UI
  // thread); never once the worker is being destroyed.
  explicit ReloadWorker(std::function<void()> on_done = {});
  ~ReloadWorker();
  ReloadWorker(const ReloadWorker&) = delete;
  ReloadWorker& operator=(const ReloadWorker&) = delete;

  void Submit(Job job);
  // A job runs or waits.
  bool Busy() const;
  // The newest job's result once it is done; null while it runs, and once taken.
  std::unique_ptr<LoadedAnimation> TakeResult();

 private:
  void Run();

  std::function<void()> on_done_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  Job waiting_;
  bool running_ = false;
  bool quitting_ = false;
  std::atomic<bool> stop_{false};  // the running job's
  std::unique_ptr<LoadedAnimation> result_;
  std::thread thread_;
};

}  // namespace tamblin::reload
