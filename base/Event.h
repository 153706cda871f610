#pragma once
// Multicast events: handlers run in the order they subscribed, and each invocation runs
// the handler list as it stood when the invocation began. So a handler may unsubscribe
// itself or others while it runs: a handler removed during an invocation still runs in that
// invocation if it comes later in the list, and a handler added during one runs from the
// next. An exception from a handler ends the
// invocation and reaches the caller.
//
// Subscribing and unsubscribing are thread-safe, also against a running invocation: the
// list is an immutable snapshot replaced on every change, so an invocation only takes a
// reference to the current one.
//
//     base::Event<int, float> OnLapCompleted;
//     base::EventHandle handle = OnLapCompleted.Subscribe([](int lap, float time) { ... });
//     OnLapCompleted.Invoke(3, 81.5f);
//     handle.Unsubscribe();
//
// A ScopedEventHandle unsubscribes when it is destroyed. Handles may outlive their event.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace base {

namespace event_detail {
class StateBase {
public:
    virtual ~StateBase() = default;
    virtual void Remove(uint64_t id) = 0;
};
}  // namespace event_detail

// Names one subscription. Copyable; unsubscribing twice, or after the event is gone, does nothing.
class EventHandle {
public:
    EventHandle() = default;
    EventHandle(std::weak_ptr<event_detail::StateBase> state, uint64_t id) : m_state(std::move(state)), m_id(id) {}

    void Unsubscribe() {
        if (auto state = m_state.lock()) state->Remove(m_id);
        m_state.reset();
    }
    bool IsValid() const { return !m_state.expired(); }

private:
    std::weak_ptr<event_detail::StateBase> m_state;
    uint64_t m_id = 0;
};

// Owns one subscription and ends it on destruction.
class ScopedEventHandle {
public:
    ScopedEventHandle() = default;
    ScopedEventHandle(EventHandle handle) : m_handle(std::move(handle)) {}  // NOLINT: adopts the subscription
    ScopedEventHandle(ScopedEventHandle&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    ScopedEventHandle& operator=(ScopedEventHandle&& other) noexcept {
        if (this != &other) {
            m_handle.Unsubscribe();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    ScopedEventHandle(const ScopedEventHandle&) = delete;
    ScopedEventHandle& operator=(const ScopedEventHandle&) = delete;
    ~ScopedEventHandle() { m_handle.Unsubscribe(); }

    void Unsubscribe() { m_handle.Unsubscribe(); }
    // Gives up ownership: the subscription stays.
    EventHandle Release() { return std::exchange(m_handle, {}); }

private:
    EventHandle m_handle;
};

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() : m_state(std::make_shared<State>()) {}
    // A moved-from event is empty and usable; handles keep naming the moved subscriptions.
    Event(Event&& other) : m_state(std::exchange(other.m_state, std::make_shared<State>())) {}
    Event& operator=(Event&& other) {
        if (this != &other) m_state = std::exchange(other.m_state, std::make_shared<State>());
        return *this;
    }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    [[nodiscard("keep the handle to unsubscribe")]] EventHandle Subscribe(Handler handler) {
        const uint64_t id = m_state->Add(std::move(handler));
        return EventHandle(m_state, id);
    }

    // Ends every subscription.
    void Clear() { m_state->Replace(std::make_shared<const List>()); }

    bool HasHandlers() const { return !m_state->Snapshot()->empty(); }
    std::size_t HandlerCount() const { return m_state->Snapshot()->size(); }

    void Invoke(Args... args) const {
        const std::shared_ptr<const List> handlers = m_state->Snapshot();
        for (const Entry& entry : *handlers) entry.handler(args...);
    }
    void operator()(Args... args) const { Invoke(std::forward<Args>(args)...); }

private:
    struct Entry {
        uint64_t id;
        Handler handler;
    };
    using List = std::vector<Entry>;

    class State final : public event_detail::StateBase {
    public:
        uint64_t Add(Handler handler) {
            std::lock_guard lock(m_mutex);
            auto next = std::make_shared<List>(*m_list);
            next->push_back({++m_lastId, std::move(handler)});
            m_list = std::move(next);
            return m_lastId;
        }
        // Removing the last handler shares the state's one empty list, and an id no longer
        // subscribed changes nothing: a screen that drops its only subscriber each time it is
        // left (home's chains) allocates nothing for it.
        void Remove(uint64_t id) override {
            std::lock_guard lock(m_mutex);
            const auto found = std::find_if(m_list->begin(), m_list->end(), [id](const Entry& entry) { return entry.id == id; });
            if (found == m_list->end()) return;
            if (m_list->size() == 1) {
                m_list = m_empty;
                return;
            }
            auto next = std::make_shared<List>();
            next->reserve(m_list->size() - 1);
            for (const Entry& entry : *m_list) {
                if (entry.id != id) next->push_back(entry);
            }
            m_list = std::move(next);
        }
        void Replace(std::shared_ptr<const List> list) {
            std::lock_guard lock(m_mutex);
            m_list = std::move(list);
        }
        std::shared_ptr<const List> Snapshot() const {
            std::lock_guard lock(m_mutex);
            return m_list;
        }

    private:
        mutable std::mutex m_mutex;
        const std::shared_ptr<const List> m_empty = std::make_shared<const List>();
        std::shared_ptr<const List> m_list = m_empty;
        uint64_t m_lastId = 0;
    };

    std::shared_ptr<State> m_state;
};

}  // namespace base
