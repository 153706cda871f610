#pragma once
// An allocator for std::allocate_shared that puts `tail` more bytes after the shared state
// in the same allocation and says where they begin: a received datagram's bytes and the room
// for the header of the message decoded from it are one allocation. The state's own copy of
// the allocator frees the same block.

#include <cstddef>
#include <cstdint>
#include <new>

namespace Quarn::Core::UDP {

template <typename T>
struct TailAllocator {
    using value_type = T;

    std::size_t tail = 0;
    uint8_t** tailStart = nullptr;

    TailAllocator(std::size_t bytes, uint8_t** start) : tail(bytes), tailStart(start) {}
    template <typename U>
    TailAllocator(const TailAllocator<U>& other) : tail(other.tail), tailStart(other.tailStart) {}

    static std::size_t Head(std::size_t n) {
        const std::size_t bytes = n * sizeof(T);
        return (bytes + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);
    }
    T* allocate(std::size_t n) {
        auto* block = static_cast<uint8_t*>(::operator new(Head(n) + tail));
        if (tailStart) *tailStart = block + Head(n);
        return reinterpret_cast<T*>(block);
    }
    void deallocate(T* p, std::size_t) noexcept { ::operator delete(static_cast<void*>(p)); }

    template <typename U>
    bool operator==(const TailAllocator<U>& other) const { return tail == other.tail; }
};

}  // namespace Quarn::Core::UDP
