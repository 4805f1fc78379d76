/*
 * Runs tasks on a pool and checks what its owner may rely on after Wait, Cancel and destruction.
 * Tasks write to variables of the test by reference, so those variables are declared before the
 * pool or read after a Wait.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <stdexcept>
#include <vector>

#include "common/worker_pool.h"

namespace tamblin::common {
namespace {

TEST(WorkerPoolTest, EveryTaskRunsOnceOnAWorkerOfThePool) {
  for (const unsigned threads : {1u, 3u, 100u}) {
    SCOPED_TRACE(threads);
    WorkerPool pool(threads, 2);
    EXPECT_EQ(pool.size(), threads > WorkerPool::kMaxThreads ? WorkerPool::kMaxThreads : threads);
    std::vector<int> runs(500, 0);
    std::atomic<bool> worker_in_range{true};
    for (int round = 0; round < 2; ++round) {
      for (std::size_t i = 0; i < runs.size(); ++i) {
        // The index is captured by value because the loop moves on before the task may run.
        pool.Submit([&, i](std::size_t worker) {
          if (worker >= pool.size()) worker_in_range = false;
          // A plain int is enough: within a round each task has its own element, and the Wait
          // between rounds separates the two increments of the same one.
          ++runs[i];
        });
      }
      pool.Wait();
    }
    EXPECT_TRUE(worker_in_range);
    EXPECT_EQ(runs, std::vector<int>(runs.size(), 2));
  }
  EXPECT_GE(WorkerPool().size(), 1u);
}

TEST(WorkerPoolTest, ATaskThatThrowsReachesTheOwnerFromWait) {
  WorkerPool pool(4);
  std::atomic<int> done{0};
  for (int i = 0; i < 50; ++i) {
    pool.Submit([&, i](std::size_t) {
      if (i == 7) throw std::bad_alloc();
      ++done;
    });
  }
  EXPECT_THROW(pool.Wait(), std::bad_alloc);
  // Task 7 throws before it counts, which leaves 49 of 50.
  EXPECT_EQ(done, 49) << "the other tasks still run";
  // Of several, one comes out.
  for (int i = 0; i < 3; ++i) pool.Submit([](std::size_t) { throw std::runtime_error("any"); });
  EXPECT_THROW(pool.Wait(), std::runtime_error);
  // Thrown once; the pool goes on.
  pool.Submit([&](std::size_t) { ++done; });
  EXPECT_NO_THROW(pool.Wait());
  EXPECT_EQ(done, 50);
  pool.Submit([](std::size_t) { throw std::runtime_error("dropped"); });
  pool.Cancel();
  EXPECT_NO_THROW(pool.Wait()) << "Cancel forgets what was thrown";
}

TEST(WorkerPoolTest, CancelAndTheDestructorLeaveNoTaskRunning) {
  std::atomic<int> running{0};
  std::atomic<int> most{0};
  {
    WorkerPool pool(3, 4);
    for (int i = 0; i < 200; ++i) {
      pool.Submit([&](std::size_t) {
        const int now = ++running;
        int seen = most.load();
        // Raises the maximum without a lock. A failed exchange reloads seen, so the loop ends once
        // this count is stored or another worker has recorded one at least as high.
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        std::vector<int> work(1000, 1);
        --running;
      });
      if (i == 100) {
        pool.Cancel();
        // Checked right after Cancel, which therefore has to wait for tasks already started. The
        // pool takes the remaining 99 tasks afterwards, and its destructor must leave none running
        // either.
        EXPECT_EQ(running, 0);
      }
    }
  }
  EXPECT_EQ(running, 0);
  EXPECT_LE(most, 3);
}

}  // namespace
}  // namespace tamblin::common
