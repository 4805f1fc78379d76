#include "reload/reload_worker.h"

#include <exception>
#include <string>
#include <utility>

namespace tamblin::reload {

ReloadWorker::ReloadWorker(std::function<void()> on_done) : on_done_(std::move(on_done)) {}

ReloadWorker::~ReloadWorker() {
  {
    const std::lock_guard lock(mutex_);
    quitting_ = true;
    waiting_ = nullptr;
    stop_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

void ReloadWorker::Submit(Job job) {
  std::unique_ptr<LoadedAnimation> stale;
  {
    const std::lock_guard lock(mutex_);
    waiting_ = std::move(job);
    if (running_) stop_ = true;
    stale = std::move(result_);
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  }
  wake_.notify_one();
}

bool ReloadWorker::Busy() const {
  const std::lock_guard lock(mutex_);
  return running_ || waiting_ != nullptr;
}

std::unique_ptr<LoadedAnimation> ReloadWorker::TakeResult() {
  const std::lock_guard lock(mutex_);
  return std::move(result_);
}

void ReloadWorker::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return quitting_ || waiting_ != nullptr; });
    if (quitting_) return;
    Job job = std::move(waiting_);
    waiting_ = nullptr;
    running_ = true;
    stop_ = false;
    lock.unlock();
    std::unique_ptr<LoadedAnimation> result;
    try {
      result = job(stop_);
    } catch (const std::exception& error) {
      // Out of memory inside a container: the load failed; the animation plays on.
      result = std::make_unique<LoadedAnimation>();
      result->text = std::string("cannot load the animation: ") + error.what();
    }
    lock.lock();
    running_ = false;
    // A newer job came meanwhile: this result is out of date and goes (here, off the UI thread).
    if (quitting_ || waiting_ != nullptr || result == nullptr) {
      lock.unlock();
      result.reset();
      lock.lock();
      continue;
    }
    result_ = std::move(result);
    // Under the lock, so that no call begins once the destructor has said to quit.
    if (on_done_) on_done_();
  }
}

}  // namespace tamblin::reload
