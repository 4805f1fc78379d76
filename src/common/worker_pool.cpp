#include "common/worker_pool.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace tamblin::common {

WorkerPool::WorkerPool(unsigned threads, std::size_t queue_bound) {
  if (threads == 0) threads = std::thread::hardware_concurrency();
  threads = std::clamp(threads, 1u, kMaxThreads);
  // Two tasks a thread keep every thread busy while the owner prepares the next.
  queue_bound_ = queue_bound > 0 ? queue_bound : 2 * static_cast<std::size_t>(threads);
  threads_.reserve(threads);
  for (unsigned i = 0; i < threads; ++i) {
    try {
      threads_.emplace_back([this, i] { Run(i); });
    } catch (const std::system_error&) {
      // Out of threads: the ones started do the work, or Submit itself when none is.
      break;
    }
  }
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closing_ = true;
    queue_.clear();
  }
  work_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void WorkerPool::Keep(std::exception_ptr failure) {
  if (!failure_) failure_ = std::move(failure);
}

void WorkerPool::Submit(std::function<void(std::size_t worker)> task) {
  if (threads_.empty()) {
    try {
      task(0);
    } catch (...) {
      Keep(std::current_exception());
    }
    return;
  }
  {
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return queue_.size() < queue_bound_; });
    queue_.push_back(std::move(task));
  }
  work_.notify_one();
}

void WorkerPool::Run(std::size_t worker) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    work_.wait(lock, [this] { return closing_ || !queue_.empty(); });
    if (queue_.empty()) return;
    std::function<void(std::size_t)> task = std::move(queue_.front());
    queue_.pop_front();
    ++running_;
    lock.unlock();
    done_.notify_all();  // room in the queue
    std::exception_ptr failure;
    try {
      task(worker);
    } catch (...) {
      failure = std::current_exception();
    }
    // What the task holds goes before it counts as done: its owner may free what it points to.
    task = nullptr;
    lock.lock();
    --running_;
    if (failure) Keep(std::move(failure));
    done_.notify_all();
  }
}

void WorkerPool::Wait() {
  std::exception_ptr failure;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return queue_.empty() && running_ == 0; });
    failure = std::exchange(failure_, nullptr);
  }
  if (failure) std::rethrow_exception(failure);
}

void WorkerPool::Cancel() {
  std::unique_lock<std::mutex> lock(mutex_);
  queue_.clear();
  done_.notify_all();
  done_.wait(lock, [this] { return running_ == 0; });
  failure_ = nullptr;
}

}  // namespace tamblin::common
