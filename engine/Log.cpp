#include "engine/Log.h"

#include "engine/Engine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <memory>
#include <typeinfo>

namespace kiln {

std::string_view LogTypeName(LogType type) {
    switch (type) {
        case LogType::Error: return "Error";
        case LogType::Assert: return "Assert";
        case LogType::Warning: return "Warning";
        case LogType::Log: return "Log";
        case LogType::Exception: return "Exception";
    }
    return "Log";
}

namespace {

std::atomic<uint64_t> g_lastLogId{0};

// A worker thread's records lie in a chain of blocks: the thread appends to the last one and
// publishes each record by storing the block's new committed length; the drain reads from the
// first one up to that length. A block the thread has moved on from (its `next` is set) is
// complete, and the drain gives it back to the log's pool once it has read it.
struct Block {
    std::atomic<std::size_t> committed{0};  // bytes of whole records, stored by the writer
    std::atomic<Block*> next{nullptr};      // set by the writer when it moves on to a new block
    std::size_t capacity = 0;
    Block* spare = nullptr;  // the pool's list, under the pool's mutex

    char* Bytes() { return reinterpret_cast<char*>(this + 1); }
};
static_assert(sizeof(Block) % alignof(std::max_align_t) == 0);

// Room for about a hundred records of a usual length.
constexpr std::size_t kBlockBytes = 16 * 1024;
// The pool keeps at most this many standard blocks between frames (a burst's larger room is
// given back).
constexpr std::size_t kPooledBlocks = 64;

Block* NewBlock(std::size_t capacity) {
    void* room = ::operator new(sizeof(Block) + capacity);
    Block* block = new (room) Block();
    block->capacity = capacity;
    return block;
}

void FreeBlock(Block* block) {
    block->~Block();
    ::operator delete(block);
}

// One record in a block: this header, the message's bytes, the stack trace's bytes, padding to 8.
struct RecordHeader {
    int64_t written;  // steady-clock time of writing: the order across threads
    uint32_t messageSize;
    uint32_t traceSize;
    LogType type;
    uint32_t reserved;
};
static_assert(sizeof(RecordHeader) == 24);

constexpr std::size_t RecordBytes(std::size_t messageSize, std::size_t traceSize) {
    return (sizeof(RecordHeader) + messageSize + traceSize + 7) & ~std::size_t{7};
}

int64_t Now() { return std::chrono::steady_clock::now().time_since_epoch().count(); }

}  // namespace

// The messages one worker thread wrote to one log and the drain has not yet delivered. Only
// that thread appends (through `tail`); only the drain reads and lets go of blocks (from `head`).
struct WorkerQueue {
    Block* head = nullptr;     // drain side, under the log's queue mutex
    std::size_t readOffset = 0;
    Block* tail = nullptr;     // writer side
    std::size_t writeOffset = 0;
    // Set by the writing thread when it lets go of the queue (it ends, or writes to another
    // log): nothing more is appended, and the drain drops the queue once it is empty.
    std::atomic<bool> released{false};

    explicit WorkerQueue(Block* first) : head(first), tail(first) {}
    ~WorkerQueue() {
        for (Block* block = head; block != nullptr;) {
            Block* next = block->next.load(std::memory_order_acquire);
            FreeBlock(block);
            block = next;
        }
    }
    WorkerQueue(const WorkerQueue&) = delete;
    WorkerQueue& operator=(const WorkerQueue&) = delete;
};

struct EngineLog::Queues {
    std::mutex mutex;  // the list of queues and every queue's drain side
    std::vector<std::shared_ptr<WorkerQueue>> queues;

    std::mutex poolMutex;  // blocks read by the drain, for writers to take up again
    Block* pool = nullptr;
    std::size_t pooled = 0;

    // The drain's copy of the records it delivers, kept for its capacity.
    struct Taken {
        int64_t written;
        std::size_t offset;  // of the record's header in `bytes`
    };
    std::vector<char> bytes;
    std::vector<Taken> taken;

    // The strings handed to the handlers of main-thread writes and of drained records, reused
    // so a delivery allocates nothing once they have grown; a delivery inside a handler
    // (which may be reading them) uses strings of its own.
    std::string message;
    std::string stackTrace;
    bool stringsInUse = false;

    Block* TakeBlock(std::size_t capacity) {
        if (capacity <= kBlockBytes) {
            std::lock_guard lock(poolMutex);
            if (Block* block = pool) {
                pool = block->spare;
                --pooled;
                block->spare = nullptr;
                block->committed.store(0, std::memory_order_relaxed);
                block->next.store(nullptr, std::memory_order_relaxed);
                return block;
            }
        }
        return NewBlock(std::max(capacity, kBlockBytes));
    }
    void GiveBack(Block* block) {
        if (block->capacity == kBlockBytes) {
            std::lock_guard lock(poolMutex);
            if (pooled < kPooledBlocks) {
                block->spare = pool;
                pool = block;
                ++pooled;
                return;
            }
        }
        FreeBlock(block);
    }

    ~Queues() {
        for (Block* block = pool; block != nullptr;) {
            Block* next = block->spare;
            FreeBlock(block);
            block = next;
        }
    }
};

namespace {

// The queue this thread writes to, and the log it belongs to. Letting go of it (at the
// thread's end, or for another log's queue) marks it released, so its log's drain drops it.
struct HeldQueue {
    uint64_t logId = 0;
    std::shared_ptr<WorkerQueue> queue;

    void Release() {
        if (queue) queue->released.store(true, std::memory_order_release);
        queue.reset();
    }
    ~HeldQueue() { Release(); }
};
thread_local HeldQueue t_held;

}  // namespace

EngineLog::EngineLog()
    : m_id(g_lastLogId.fetch_add(1, std::memory_order_relaxed) + 1),
      m_mainThread(std::this_thread::get_id()),
      m_queues(std::make_unique<Queues>()) {}

EngineLog::~EngineLog() = default;

void EngineLog::Write(LogType type, std::string_view message, std::string_view stackTrace) {
    if (std::this_thread::get_id() != m_mainThread) {
        // The thread's queue: one taken over from last time, or a new one (the old one, of
        // another log, is delivered and let go by its own drain).
        if (t_held.logId != m_id) {
            auto queue = std::make_shared<WorkerQueue>(m_queues->TakeBlock(kBlockBytes));
            {
                std::lock_guard lock(m_queues->mutex);
                m_queues->queues.push_back(queue);
            }
            t_held.Release();
            t_held.queue = std::move(queue);
            t_held.logId = m_id;
        }
        WorkerQueue& queue = *t_held.queue;
        const std::size_t size = RecordBytes(message.size(), stackTrace.size());
        if (queue.writeOffset + size > queue.tail->capacity) {
            Block* fresh = m_queues->TakeBlock(size);
            queue.tail->next.store(fresh, std::memory_order_release);  // the old block is complete
            queue.tail = fresh;
            queue.writeOffset = 0;
        }
        char* at = queue.tail->Bytes() + queue.writeOffset;
        // The steady clock agrees across threads, so a message written after another (by any
        // thread) is delivered after it, without a counter that every writer would contend for.
        const RecordHeader header{Now(), static_cast<uint32_t>(message.size()), static_cast<uint32_t>(stackTrace.size()),
                                  type, 0};
        std::memcpy(at, &header, sizeof header);
        if (!message.empty()) std::memcpy(at + sizeof header, message.data(), message.size());
        if (!stackTrace.empty()) std::memcpy(at + sizeof header + message.size(), stackTrace.data(), stackTrace.size());
        queue.writeOffset += size;
        queue.tail->committed.store(queue.writeOffset, std::memory_order_release);
        return;
    }
    Queues& q = *m_queues;
    if (q.stringsInUse) {
        Deliver(type, std::string(message), std::string(stackTrace));
        return;
    }
    q.message.assign(message);
    q.stackTrace.assign(stackTrace);
    q.stringsInUse = true;
    Deliver(type, q.message, q.stackTrace);
    q.stringsInUse = false;
}

void EngineLog::WriteOwned(LogType type, std::string message, std::string stackTrace) {
    if (std::this_thread::get_id() != m_mainThread) {
        Write(type, message, stackTrace);  // copied into the queue; the strings are freed on this thread
        return;
    }
    Deliver(type, message, stackTrace);
}

void EngineLog::WriteException(const std::exception& exception, std::string_view where) {
    Write(LogType::Exception, DemangledTypeName(typeid(exception).name()) + ": " + exception.what(), where);
}

void EngineLog::WriteException(std::exception_ptr exception, std::string_view where) {
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception& e) {
        WriteException(e, where);
    } catch (...) {
        Write(LogType::Exception, "Unknown exception", where);
    }
}

void EngineLog::Deliver(LogType type, const std::string& message, const std::string& stackTrace) {
    if (m_echo) {
        std::fprintf(stderr, "[%.*s] %s%s%s\n", static_cast<int>(LogTypeName(type).size()), LogTypeName(type).data(),
                     message.c_str(), stackTrace.empty() ? "" : " @ ", stackTrace.c_str());
    }
    // A handler that throws must not take the caller (often a frame phase) down with it.
    try {
        MessageReceived.Invoke(message, stackTrace, type);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "[Exception] log handler failed: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "[Exception] log handler failed\n");
    }
}

void EngineLog::DrainQueued() {
    Queues& q = *m_queues;
    // Only records written before this point are delivered now; later ones wait for the next
    // frame. A record the drain sees was begun before this cut, so anything written before it
    // (by any thread) was complete before the cut and is seen too: nothing is delivered ahead
    // of a record written before it.
    const int64_t cut = Now();
    // The kept room is taken out while handlers run: a handler that drains again gets its own.
    std::vector<char> bytes = std::move(q.bytes);
    std::vector<Queues::Taken> taken = std::move(q.taken);
    bytes.clear();
    taken.clear();
    std::size_t runs = 0;  // queues that gave records
    {
        std::lock_guard lock(q.mutex);
        for (std::size_t i = 0; i < q.queues.size();) {
            WorkerQueue& queue = *q.queues[i];
            // Read before the queue's blocks: once released, its last records are committed.
            const bool released = queue.released.load(std::memory_order_acquire);
            bool gave = false;
            bool waiting = false;  // a record of this queue is left for a later frame
            for (;;) {
                Block* block = queue.head;
                Block* next = block->next.load(std::memory_order_acquire);  // before `committed`
                const std::size_t end = block->committed.load(std::memory_order_acquire);
                if (queue.readOffset < end) {
                    const char* at = block->Bytes() + queue.readOffset;
                    RecordHeader header;
                    std::memcpy(&header, at, sizeof header);
                    if (header.written >= cut) {
                        waiting = true;
                        break;
                    }
                    const std::size_t size = RecordBytes(header.messageSize, header.traceSize);
                    taken.push_back({header.written, bytes.size()});
                    bytes.insert(bytes.end(), at, at + size);
                    queue.readOffset += size;
                    gave = true;
                    continue;
                }
                if (next == nullptr) break;
                queue.head = next;  // the writer has moved on: this block is read through
                queue.readOffset = 0;
                q.GiveBack(block);
            }
            if (gave) ++runs;
            if (released && !waiting) {
                q.queues.erase(q.queues.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
    }
    // Each queue's records are in the order written; stable, so one thread's records keep
    // their order even when written within one tick.
    if (runs > 1) {
        std::stable_sort(taken.begin(), taken.end(),
                         [](const Queues::Taken& a, const Queues::Taken& b) { return a.written < b.written; });
    }
    if (!taken.empty()) {
        std::string ownMessage;
        std::string ownTrace;
        const bool shared = !q.stringsInUse;
        std::string& message = shared ? q.message : ownMessage;
        std::string& stackTrace = shared ? q.stackTrace : ownTrace;
        if (shared) q.stringsInUse = true;
        struct Done {
            Queues& q;
            bool shared;
            ~Done() {
                if (shared) q.stringsInUse = false;
            }
        } done{q, shared};
        for (const Queues::Taken& record : taken) {
            const char* at = bytes.data() + record.offset;
            RecordHeader header;
            std::memcpy(&header, at, sizeof header);
            message.assign(at + sizeof header, header.messageSize);
            stackTrace.assign(at + sizeof header + header.messageSize, header.traceSize);
            Deliver(header.type, message, stackTrace);
        }
    }
    // A burst's larger room is given back.
    if (bytes.capacity() <= kBlockBytes * kPooledBlocks) {
        bytes.clear();
        q.bytes = std::move(bytes);
    }
    if (taken.capacity() <= kBlockBytes * kPooledBlocks / 64) {
        taken.clear();
        q.taken = std::move(taken);
    }
}

void Debug::Write(LogType type, std::string_view message) {
    if (Engine* engine = Engine::TryCurrent()) {
        engine->GetLog().Write(type, message);
    } else {
        std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(LogTypeName(type).size()), LogTypeName(type).data(),
                     static_cast<int>(message.size()), message.data());
    }
}

void Debug::Log(std::string_view message) { Write(LogType::Log, message); }
void Debug::LogWarning(std::string_view message) { Write(LogType::Warning, message); }
void Debug::LogError(std::string_view message) { Write(LogType::Error, message); }
void Debug::LogAssertion(std::string_view message) { Write(LogType::Assert, message); }

void Debug::LogException(const std::exception& exception) {
    if (Engine* engine = Engine::TryCurrent()) {
        engine->GetLog().WriteException(exception);
    } else {
        std::fprintf(stderr, "[Exception] %s\n", exception.what());
    }
}

}  // namespace kiln
