#pragma once
// A read-only value shared through a pointer-sized, reference-counted handle. An event's
// parameter (std::any) keeps a value of up to one pointer in place and allocates for anything
// larger; a handle fits, so routing it, copying it into a loading request or keeping it with a
// screen only counts a reference. The value's block is kept for the next handle of its type when
// the last reference goes (up to k_keptBlocks blocks per type), so a value made again and again
// (the screens' opening requests, at every way in) allocates nothing after the first.
//
//     auto request = SharedParameter<Request>::Make(target, payload);
//     EventParameter parameter(request);    // held in place
//     request->target;                      // the value, read-only
//
// Handles are copied and dropped on any thread (the count is atomic, the kept blocks locked);
// the value is never changed once made. The value is destroyed when the last handle goes.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>
#include <utility>

namespace pitlune {

template <typename T>
class SharedParameter {
public:
    static constexpr std::size_t k_keptBlocks = 32;

    template <typename... Args>
    static SharedParameter Make(Args&&... args) {
        Block* block = Take();
        try {
            ::new (static_cast<void*>(block->storage)) T(std::forward<Args>(args)...);
        } catch (...) {
            Give(block);
            throw;
        }
        block->references.store(1, std::memory_order_relaxed);
        return SharedParameter(block);
    }

    SharedParameter(const SharedParameter& other) noexcept : m_block(other.m_block) {
        if (m_block != nullptr) m_block->references.fetch_add(1, std::memory_order_relaxed);
    }
    SharedParameter(SharedParameter&& other) noexcept : m_block(std::exchange(other.m_block, nullptr)) {}
    SharedParameter& operator=(SharedParameter other) noexcept {
        std::swap(m_block, other.m_block);
        return *this;
    }
    ~SharedParameter() { Release(); }

    // A moved-from handle holds nothing.
    explicit operator bool() const { return m_block != nullptr; }
    const T& operator*() const { return *Value(); }
    const T* operator->() const { return Value(); }
    // Two handles of one value.
    bool SameAs(const SharedParameter& other) const { return m_block == other.m_block; }

private:
    struct Block {
        std::atomic<int32_t> references{0};
        Block* next = nullptr;
        alignas(T) unsigned char storage[sizeof(T)];
    };
    // Never destroyed: a handle may still go after static destruction began (a payload kept by
    // a static router).
    struct Kept {
        std::mutex mutex;
        Block* first = nullptr;
        std::size_t count = 0;
    };
    static Kept& KeptBlocks() {
        static Kept* kept = new Kept;
        return *kept;
    }
    static Block* Take() {
        Kept& kept = KeptBlocks();
        {
            std::lock_guard lock(kept.mutex);
            if (Block* block = kept.first) {
                kept.first = block->next;
                --kept.count;
                return block;
            }
        }
        return new Block;
    }
    static void Give(Block* block) {
        Kept& kept = KeptBlocks();
        {
            std::lock_guard lock(kept.mutex);
            if (kept.count < k_keptBlocks) {
                block->next = kept.first;
                kept.first = block;
                ++kept.count;
                return;
            }
        }
        delete block;
    }

    explicit SharedParameter(Block* block) : m_block(block) {}
    const T* Value() const { return std::launder(reinterpret_cast<const T*>(m_block->storage)); }
    void Release() noexcept {
        if (m_block == nullptr) return;
        if (m_block->references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            std::launder(reinterpret_cast<T*>(m_block->storage))->~T();
            Give(m_block);
        }
        m_block = nullptr;
    }

    Block* m_block = nullptr;
};

}  // namespace pitlune
