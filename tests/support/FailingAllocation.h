#pragma once
// FailLargeAllocations: while an object lives, every allocation of at least the given
// size made by the thread that built it fails, as it does when memory cannot be had;
// other threads and smaller allocations are served as usual. A test program that
// compiles FailingAllocation.cpp replaces operator new and delete with it: memory comes
// from malloc, as with the standard ones. Objects of one thread may not overlap.

#include <cstddef>

class FailLargeAllocations {
public:
    explicit FailLargeAllocations(std::size_t bytes);
    ~FailLargeAllocations();
    FailLargeAllocations(const FailLargeAllocations&) = delete;
    FailLargeAllocations& operator=(const FailLargeAllocations&) = delete;
};
