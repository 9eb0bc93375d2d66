#pragma once
// WorkerPool: a fixed set of worker threads, one fewer than the machine's cores, that
// runs the numbered tasks of a job (Run) together with the calling thread, which waits
// until every task of its job is done. Jobs from several threads, and jobs started from
// inside a task, share the workers: the caller always works on its own job too, so a
// job finishes even when every worker is busy elsewhere. The process keeps one pool for
// its per-record loops and per-cluster measurements (Shared), so no call starts threads
// of its own and the C library's per-thread memory arenas are not multiplied.
// Any thread may call Run; tasks must not throw.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class WorkerPool {
public:
    // A pool of `workers` threads besides the callers (0: every job runs on its caller).
    explicit WorkerPool(unsigned workers);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // The process's pool, started on first use with one worker fewer than the cores
    // the process may run on.
    static WorkerPool& Shared();

    // The threads a job can run on: the workers and the caller.
    unsigned Concurrency() const { return static_cast<unsigned>(mThreads.size()) + 1; }

    // task(i) for every i in 0..count-1, on the workers and the calling thread; returns
    // when all are done.
    void Run(std::size_t count, const std::function<void(std::size_t)>& task);

private:
    struct Job;
    void WorkerLoop();
    static void Work(Job& job);

    std::mutex mMutex;
    std::condition_variable mWake;
    std::deque<std::shared_ptr<Job>> mJobs;
    bool mStopping = false;
    std::vector<std::thread> mThreads;
};
