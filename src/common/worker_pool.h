#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tamblin::common {

// A few threads that run tasks handed in from one owner thread:
//
//   WorkerPool pool;                          as many threads as the processor runs at once
//   pool.Submit([&](std::size_t worker) {...});   worker < pool.size(), for state kept a thread
//   pool.Wait();                              every task run; the first exception rethrown here
//
// A task that throws does not end the program: the first exception is kept and rethrown by
// Wait on the owner's thread, as if the task had run there. Submit waits while `queue_bound`
// tasks are queued, so what queued tasks hold stays bounded. When no thread can be started at
// all, Submit runs the task itself.
class WorkerPool {
 public:
  static constexpr unsigned kMaxThreads = 8;

  // 0 threads: as many as std::thread::hardware_concurrency() tells, 1 to kMaxThreads.
  explicit WorkerPool(unsigned threads = 0, std::size_t queue_bound = 0);
  // Cancels what is queued and waits for what runs.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // The workers' indices run from 0 to size() - 1; at least 1.
  std::size_t size() const { return threads_.empty() ? 1 : threads_.size(); }

  void Submit(std::function<void(std::size_t worker)> task);
  // Returns once every task submitted has run; then rethrows the first exception one threw.
  void Wait();
  // Drops the tasks not begun and waits for those running; a kept exception is forgotten.
  void Cancel();

 private:
  void Run(std::size_t worker);
  void Keep(std::exception_ptr failure);

  std::mutex mutex_;
  std::condition_variable work_;  // a task queued, or the pool closing
  std::condition_variable done_;  // a task ended, or room in the queue
  std::deque<std::function<void(std::size_t)>> queue_;
  std::size_t queue_bound_;
  std::size_t running_ = 0;
  bool closing_ = false;
  std::exception_ptr failure_;
  std::vector<std::thread> threads_;
};

}  // namespace tamblin::common
