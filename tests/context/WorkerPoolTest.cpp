#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "context/WorkerPool.h"

namespace {

TEST(WorkerPool, RunsEveryTaskOnceForAnyCountAndPoolSize) {
    for (unsigned workers : {0u, 1u, 3u, 8u}) {
        WorkerPool pool(workers);
        EXPECT_EQ(pool.Concurrency(), workers + 1);
        for (std::size_t count : {0u, 1u, 2u, 7u, 1000u}) {
            std::vector<std::atomic<int>> runs(count);
            pool.Run(count, [&](std::size_t i) { runs[i].fetch_add(1); });
            for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(runs[i].load(), 1) << workers << " " << count << " " << i;
        }
    }
}

// A task may itself run a job on the same pool (a per-cluster measurement over sliced
// records), and several threads may share it: every job still finishes, because each
// caller works on its own job while it waits.
TEST(WorkerPool, NestedAndConcurrentJobsFinish) {
    WorkerPool pool(2);
    std::atomic<int> total{0};
    auto outer = [&] {
        pool.Run(6, [&](std::size_t) { pool.Run(50, [&](std::size_t) { total.fetch_add(1); }); });
    };
    std::vector<std::thread> callers;
    for (int i = 0; i < 3; ++i) callers.emplace_back(outer);
    for (std::thread& caller : callers) caller.join();
    EXPECT_EQ(total.load(), 3 * 6 * 50);
}

}  // namespace
