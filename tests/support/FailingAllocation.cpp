/*
 * Replaces the global allocation functions with malloc-backed ones that, on the current thread,
 * refuse any request at or above the threshold set by a FailLargeAllocations object. The throwing
 * forms turn a refusal into std::bad_alloc.
 */
#include "support/FailingAllocation.h"

#include <cstdlib>
#include <new>

namespace {

// 0: nothing fails. Constant-initialised, so reading it needs no set-up even in the
// first allocation of a thread.
thread_local std::size_t tFailFrom = 0;

void* Allocate(std::size_t size) noexcept {
    // With a threshold of 1024, a request of 1024 bytes fails and one of 1023 bytes succeeds. A
    // threshold of 0 turns the check off.
    if (tFailFrom != 0 && size >= tFailFrom) return nullptr;
    // A zero-byte request asks malloc for one byte, so each such new still returns a distinct
    // pointer that is not null.
    return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

FailLargeAllocations::FailLargeAllocations(std::size_t bytes) { tFailFrom = bytes; }
// This resets to 0 instead of restoring the earlier value, which is why two objects on one thread
// must not overlap.
FailLargeAllocations::~FailLargeAllocations() { tFailFrom = 0; }

void* operator new(std::size_t size) {
    if (void* memory = Allocate(size)) return memory;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* memory = Allocate(size)) return memory;
    throw std::bad_alloc();
}
// The nothrow forms hand the refusal back as nullptr.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
