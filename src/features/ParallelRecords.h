#pragma once
// ParallelRecords: runs `work(slice, first, end)` over consecutive slices of the
// records 0..count-1 on the process's worker pool, one slice per core at most, and
// returns when every slice is done, so the calling (user-interface) thread simply
// waits. Small counts run on the caller's thread. The work of each slice must touch
// only its own records, or only its own partial results, for the outcome to be the
// same as one serial loop.

#include <algorithm>
#include <cstddef>

#include "context/WorkerPool.h"

// Below this many records one thread is quicker than handing slices out.
constexpr std::size_t ParallelRecordsMinimum = 16384;

// The number of slices ParallelRecords cuts `count` records into.
inline std::size_t ParallelRecordsSlices(std::size_t count) {
    if (count < ParallelRecordsMinimum) return 1;
    const std::size_t cores = WorkerPool::Shared().Concurrency();
    return std::max<std::size_t>(1, std::min(cores, count / (ParallelRecordsMinimum / 2)));
}

// work(slice, first, end) for every slice; slice numbers 0..slices-1.
template <typename Work>
void ParallelRecords(std::size_t count, Work&& work) {
    const std::size_t slices = ParallelRecordsSlices(count);
    if (slices <= 1) {
        work(std::size_t{0}, std::size_t{0}, count);
        return;
    }
    const std::size_t step = (count + slices - 1) / slices;
    WorkerPool::Shared().Run(slices, [&](std::size_t slice) {
        const std::size_t first = std::min(count, slice * step);
        work(slice, first, std::min(count, first + step));
    });
}
