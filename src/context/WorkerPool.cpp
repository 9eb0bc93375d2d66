/*
 * Runs count indexed tasks across a fixed set of threads plus the calling thread. Run queues a
 * shared Job, wakes workers and works on the same job itself. Every participant claims indices
 * through one atomic counter, and the thread that completes the last task wakes Run, which then
 * takes the job off the queue. Workers sleep on one condition variable until a job or shutdown
 * arrives.
 */
#include "context/WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <sched.h>

struct WorkerPool::Job {
    // Borrowed from Run's caller and valid only while Run waits, which it does until every task is
    // done.
    const std::function<void(std::size_t)>* task = nullptr;
    std::size_t count = 0;
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    std::mutex mutex;
    std::condition_variable finished;
};

WorkerPool::WorkerPool(unsigned workers) {
    mThreads.reserve(workers);
    for (unsigned i = 0; i < workers; ++i) mThreads.emplace_back([this] { WorkerLoop(); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mStopping = true;
    }
    mWake.notify_all();
    for (std::thread& thread : mThreads) thread.join();
}

namespace {

// The cores this process may run on (taskset, container limits), not the machine's.
unsigned AllowedCores() {
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) return static_cast<unsigned>(std::max(1, CPU_COUNT(&allowed)));
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace

WorkerPool& WorkerPool::Shared() {
    // One fewer than the allowed cores, because the thread calling Run works too; with a single
    // allowed core there are no workers and Run executes inline.
    static WorkerPool pool(AllowedCores() - 1);
    return pool;
}

void WorkerPool::Work(Job& job) {
    // fetch_add hands each index to exactly one thread; once next passes count, later fetches only
    // return larger numbers and no task is called.
    for (std::size_t i = job.next.fetch_add(1); i < job.count; i = job.next.fetch_add(1)) {
        (*job.task)(i);
        if (job.done.fetch_add(1) + 1 == job.count) {
            // Under the job's lock, so the caller cannot miss the wake-up between its
            // test and its wait.
            std::lock_guard<std::mutex> lock(job.mutex);
            job.finished.notify_all();
        }
    }
}

void WorkerPool::Run(std::size_t count, const std::function<void(std::size_t)>& task) {
    if (count == 0) return;
    if (count == 1 || mThreads.empty()) {
        for (std::size_t i = 0; i < count; ++i) task(i);
        return;
    }
    auto job = std::make_shared<Job>();
    job->task = &task;
    job->count = count;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mJobs.push_back(job);
    }
    // The caller takes one share, so at most count - 1 workers are woken.
    if (count - 1 >= mThreads.size()) {
        mWake.notify_all();
    } else {
        for (std::size_t i = 1; i < count; ++i) mWake.notify_one();
    }
    Work(*job);
    {
        std::unique_lock<std::mutex> lock(job->mutex);
        job->finished.wait(lock, [&] { return job->done.load() == count; });
    }
    // Workers drop a job once its tasks are all handed out; this one may still be
    // queued if none looked at it.
    std::lock_guard<std::mutex> lock(mMutex);
    mJobs.erase(std::remove(mJobs.begin(), mJobs.end(), job), mJobs.end());
}

void WorkerPool::WorkerLoop() {
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock<std::mutex> lock(mMutex);
            mWake.wait(lock, [&] { return mStopping || !mJobs.empty(); });
            if (mStopping) return;
            // The shared_ptr keeps the Job alive for a worker that reaches it after Run has
            // returned; that worker's fetch finds nothing left, so it never calls the task.
            job = mJobs.front();
            // An exhausted front job is dropped here so workers move on; Run's own erase covers a
            // job no worker looked at.
            if (job->next.load() >= job->count) {
                mJobs.pop_front();
                continue;
            }
        }
        Work(*job);
    }
}
