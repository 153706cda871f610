#pragma once
// The client's in-process event bus. Events are values of the event-code enumerations or
// strings, each with an optional payload. Handlers subscribe to single values, to every value
// of one enumeration, to strings, or to everything. Persistent events are remembered and
// handed to handlers that subscribe to their value or string later.
//
// Contents: EventType and EventValue (an enumeration value with the identity of its type),
// EventParameter (the payload), the five handler shapes with their identity, EventRouter.
//
// Main thread only: the router holds no locks.

#include <any>
#include <cstdint>
#include <deque>
#include <limits>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "base/Exceptions.h"

namespace pitlune {

// The identity of one enumeration type.
class EventType {
public:
    template <typename E>
        requires std::is_enum_v<E>
    static EventType Of() {
        return EventType(typeid(E));
    }

    const char* Name() const { return m_type.name(); }

    friend bool operator==(const EventType&, const EventType&) = default;

private:
    friend struct std::hash<EventType>;
    explicit EventType(const std::type_info& type) : m_type(type) {}

    std::type_index m_type;
};

// An enumeration value together with the identity of its enumeration: two values are the
// same event only when both agree, so equal numbers of different enumerations differ.
class EventValue {
public:
    template <typename E>
        requires std::is_enum_v<E>
    EventValue(E value)  // NOLINT(google-explicit-constructor): an enum value boxes like an object
        : m_type(EventType::Of<E>()), m_value(static_cast<int64_t>(static_cast<std::underlying_type_t<E>>(value))) {}

    EventType Type() const { return m_type; }
    int64_t Number() const { return m_value; }

    template <typename E>
        requires std::is_enum_v<E>
    bool Is() const {
        return m_type == EventType::Of<E>();
    }

    // The value as its own enumeration; asking for another enumeration is an invalid cast.
    template <typename E>
        requires std::is_enum_v<E>
    E As() const {
        if (!Is<E>()) {
            throw base::InvalidOperationException("Specified cast is not valid.");
        }
        return static_cast<E>(static_cast<std::underlying_type_t<E>>(m_value));
    }

    friend bool operator==(const EventValue&, const EventValue&) = default;

private:
    EventType m_type;
    int64_t m_value;
};

// The payload of an event; an empty value stands for no payload (null).
using EventParameter = std::any;

}  // namespace pitlune

template <>
struct std::hash<pitlune::EventType> {
    std::size_t operator()(const pitlune::EventType& type) const noexcept {
        return std::hash<std::type_index>()(type.m_type);
    }
};

template <>
struct std::hash<pitlune::EventValue> {
    std::size_t operator()(const pitlune::EventValue& value) const noexcept {
        std::size_t h = std::hash<pitlune::EventType>()(value.Type());
        return h ^ (std::hash<int64_t>()(value.Number()) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
    }
};

namespace pitlune {

namespace detail {

// What a handler calls, apart from its target object. Two keys are equal when they name the
// same method (or function); a key made for a lambda equals only itself and its copies.
class HandlerMethodKey {
public:
    virtual ~HandlerMethodKey() = default;
    virtual bool Equals(const HandlerMethodKey& other) const = 0;
};

template <typename M>
class HandlerMethodKeyOf final : public HandlerMethodKey {
public:
    explicit HandlerMethodKeyOf(M method) : m_method(method) {}
    bool Equals(const HandlerMethodKey& other) const override {
        const auto* same = dynamic_cast<const HandlerMethodKeyOf*>(&other);
        return same != nullptr && same->m_method == m_method;
    }

private:
    M m_method;
};

class HandlerUniqueKey final : public HandlerMethodKey {
public:
    bool Equals(const HandlerMethodKey& other) const override { return &other == this; }
};

// Target object and method of a handler; the counterpart of a delegate's equality.
class HandlerIdentity {
public:
    HandlerIdentity() = default;
    HandlerIdentity(const void* target, std::shared_ptr<const HandlerMethodKey> method)
        : m_target(target), m_method(std::move(method)) {}

    friend bool operator==(const HandlerIdentity& a, const HandlerIdentity& b) {
        if (a.m_target != b.m_target) {
            return false;
        }
        if (a.m_method == b.m_method) {
            return true;
        }
        return a.m_method && b.m_method && a.m_method->Equals(*b.m_method);
    }

private:
    const void* m_target = nullptr;
    std::shared_ptr<const HandlerMethodKey> m_method;
};

// One handler shape. A handler made from an object and one of its methods equals every other
// handler made from the same object and method, so a handler rebuilt from them removes the one
// that was added. A handler made from a lambda or other callable equals only its own copies:
// keep it to remove it later. A default-made handler is null and is skipped when called.
template <int Shape, typename... Args>
class BasicHandler {
public:
    BasicHandler() = default;
    BasicHandler(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)

    template <typename T, typename M>
        requires std::is_member_function_pointer_v<M> && std::is_invocable_v<M, T*, Args...>
    BasicHandler(T* target, M method)
        : m_call([target, method](Args... args) { (target->*method)(args...); }),
          m_identity(target, std::make_shared<const HandlerMethodKeyOf<M>>(method)) {
        if (target == nullptr || method == nullptr) {
            throw base::ArgumentNullException(target == nullptr ? "target" : "method");
        }
    }

    BasicHandler(void (*function)(Args...))  // NOLINT(google-explicit-constructor)
        : m_call(function),
          m_identity(nullptr, std::make_shared<const HandlerMethodKeyOf<void (*)(Args...)>>(function)) {
        if (function == nullptr) {
            m_call = nullptr;
            m_identity = {};
        }
    }

    template <typename F>
        requires(!std::is_same_v<std::decay_t<F>, BasicHandler> && !std::is_pointer_v<std::decay_t<F>> &&
                 !std::is_same_v<std::decay_t<F>, std::nullptr_t> && std::is_invocable_v<F&, Args...>)
    BasicHandler(F&& callable)  // NOLINT(google-explicit-constructor): a callable converts like a delegate
        : m_call(std::forward<F>(callable)), m_identity(nullptr, std::make_shared<const HandlerUniqueKey>()) {}

    explicit operator bool() const { return static_cast<bool>(m_call); }

    void operator()(Args... args) const { m_call(args...); }

    friend bool operator==(const BasicHandler& a, const BasicHandler& b) {
        if (!a || !b) {
            return !a && !b;
        }
        return a.m_identity == b.m_identity;
    }

private:
    std::function<void(Args...)> m_call;
    HandlerIdentity m_identity;
};

}  // namespace detail

class EventRouter {
public:
    using Handler0 = detail::BasicHandler<0>;
    using Handler1 = detail::BasicHandler<1, EventValue>;
    using Handler2 = detail::BasicHandler<2, EventValue, const EventParameter&>;
    using HandlerString1 = detail::BasicHandler<3, const std::string&>;
    using HandlerString2 = detail::BasicHandler<4, const std::string&, const EventParameter&>;

    // A handler of any shape, as the general add and remove forms and the lists hold them.
    // Handlers of different shapes are never equal.
    class AnyHandler {
    public:
        AnyHandler() = default;
        AnyHandler(Handler0 h) : m_handler(std::move(h)) {}        // NOLINT(google-explicit-constructor)
        AnyHandler(Handler1 h) : m_handler(std::move(h)) {}        // NOLINT(google-explicit-constructor)
        AnyHandler(Handler2 h) : m_handler(std::move(h)) {}        // NOLINT(google-explicit-constructor)
        AnyHandler(HandlerString1 h) : m_handler(std::move(h)) {}  // NOLINT(google-explicit-constructor)
        AnyHandler(HandlerString2 h) : m_handler(std::move(h)) {}  // NOLINT(google-explicit-constructor)

        template <typename H>
        const H* As() const {
            return std::get_if<H>(&m_handler);
        }

        explicit operator bool() const {
            return std::visit([](const auto& h) { return static_cast<bool>(h); }, m_handler);
        }

        friend bool operator==(const AnyHandler&, const AnyHandler&) = default;

    private:
        std::variant<Handler0, Handler1, Handler2, HandlerString1, HandlerString2> m_handler;
    };

    // Receives an exception thrown by a handler; set by the logging layer.
    using ExceptionLog = std::function<void(std::exception_ptr)>;

    EventRouter();
    EventRouter(const EventRouter&) = delete;
    EventRouter& operator=(const EventRouter&) = delete;
    ~EventRouter();

    // The process-wide router: created on first use and never destroyed, so subscriptions
    // released while the process ends still find it.
    static EventRouter& Global();

    // Where handler exceptions of every router go; returns the previous receiver. An empty
    // receiver restores the default, which writes the exception to the engine's error log.
    static ExceptionLog SetExceptionLog(ExceptionLog log);

    void AddHandlerForAll(const AnyHandler& handler);
    void RemoveHandlerForAll(const AnyHandler& handler);

    template <typename H>
        requires(std::is_same_v<H, Handler0> || std::is_same_v<H, Handler1> || std::is_same_v<H, Handler2>)
    void AddHandlerForType(const H& handler, EventType type) {
        _AddHandlerForType(handler, type);
    }
    void RemoveHandlerForType(const AnyHandler& handler, EventType type) { _RemoveHandlerForType(handler, type); }

    template <typename H>
        requires(std::is_same_v<H, Handler0> || std::is_same_v<H, Handler1> || std::is_same_v<H, Handler2>)
    void AddHandlerForValues(const H& handler, const std::vector<EventValue>& values) {
        _AddHandlerForValues(handler, values);
    }
    void RemoveHandlerForValues(const AnyHandler& handler, const std::vector<EventValue>& values) {
        _RemoveHandlerForValues(handler, values);
    }

    void AddHandlerForStrings(const AnyHandler& handler, const std::vector<std::string>& strings) {
        _AddHandlerForStrings(handler, strings);
    }
    void RemoveHandlerForStrings(const AnyHandler& handler, const std::vector<std::string>& strings) {
        _RemoveHandlerForStrings(handler, strings);
    }

    // Every handler has run before these return.
    void RouteEvent(EventValue eventType, const EventParameter& parameter = {});
    void RoutePersistentEvent(EventValue eventType, const EventParameter& parameter = {});
    void RouteEvent(const std::string& eventString, const EventParameter& parameter = {});
    void RoutePersistentEvent(const std::string& eventString, const EventParameter& parameter = {});
    void RouteEvent(const char* eventString, const EventParameter& parameter = {}) {
        RouteEvent(std::string(eventString), parameter);
    }
    void RoutePersistentEvent(const char* eventString, const EventParameter& parameter = {}) {
        RoutePersistentEvent(std::string(eventString), parameter);
    }

    // Forgets every persistent enumeration payload; persistent string payloads stay.
    void ClearPersistentValues();

    // What the router holds, for callers that check it (tests, the debug panel).
    std::size_t HandlerCountForValue(EventValue value) const;
    std::size_t HandlerCountForType(EventType type) const;
    std::size_t HandlerCountForString(const std::string& eventString) const;
    std::size_t HandlerCountForAll() const { return m_everythingHandler->live; }
    bool HasValueEntry(EventValue value) const { return m_valueHandlers.contains(value); }
    bool HasTypeEntry(EventType type) const { return m_typeHandlers.contains(type); }
    bool HasStringEntry(const std::string& eventString) const { return m_stringHandlers.contains(eventString); }
    std::optional<EventParameter> PersistentPayload(EventValue value) const;
    std::optional<EventParameter> PersistentPayload(const std::string& eventString) const;

    // Lets a subscription find out whether its router still exists.
    std::weak_ptr<const void> LifeToken() const { return m_lifeToken; }

    // Names one registration (one handler in one list), so that its subscription can remove
    // exactly that one in constant time. Stale once the registration is gone.
    struct Registration {
        uint32_t entry = UINT32_MAX;
        uint32_t generation = 0;
    };

private:
    friend class RouterSubscription;

    static constexpr uint32_t kHole = UINT32_MAX;
    static constexpr uint64_t kRegistered = std::numeric_limits<uint64_t>::max();

    struct HandlerList;

    // One handler in one list. Entries live in a deque, so a handler being called stays where
    // it is while others are added, and an entry is reused only once no dispatch is running.
    struct Entry {
        AnyHandler handler;
        HandlerList* list = nullptr;
        uint32_t position = 0;            // index in list->slots
        uint32_t generation = 0;
        uint64_t removedAt = kRegistered;  // the epoch in which its removal took effect
        bool cancelled = false;            // its owner is gone: never called again
        bool used = false;
    };

    // The handlers of one key in the order they were added. Dispatch walks the slots present
    // when it began and calls the entries not removed before that, which gives what a copy of
    // the list would give, without copying. Removed entries leave holes, closed once no
    // dispatch runs and they make up half of the list.
    struct HandlerList {
        std::vector<uint32_t> slots;
        std::size_t live = 0;
        std::size_t holes = 0;
        std::optional<EventValue> valueKey;  // value lists drop their map entry when emptied at once
    };
    using DelegateListPtr = std::unique_ptr<HandlerList>;

    // A removal asked for while a dispatch runs: by registration, or (entry kHole) the
    // earliest occurrence equal to the handler kept at `handler` in m_removalHandlers.
    struct RemovalData {
        Registration registration;
        HandlerList* delegateList = nullptr;
        uint32_t handler = 0;
    };

    void _AddHandlerForType(const AnyHandler& handler, EventType type, std::vector<Registration>* made = nullptr);
    void _RemoveHandlerForType(const AnyHandler& handler, EventType type);
    void _AddHandlerForValues(const AnyHandler& handler, const std::vector<EventValue>& values,
                              std::vector<Registration>* made = nullptr);
    void _RemoveHandlerForValues(const AnyHandler& handler, const std::vector<EventValue>& values);
    void _AddHandlerForStrings(const AnyHandler& handler, const std::vector<std::string>& strings,
                               std::vector<Registration>* made = nullptr);
    void _RemoveHandlerForStrings(const AnyHandler& handler, const std::vector<std::string>& strings);
    void _AddHandlerForAll(const AnyHandler& handler, std::vector<Registration>* made = nullptr);

    Registration Append(HandlerList& list, const AnyHandler& handler);
    // Room in the removal lists for every entry there is (called as the entries grow).
    void ReserveRemovalStorage();
    // Removes one registration (deferred while dispatching). A cancelled one is also skipped by
    // the dispatches under way.
    void RemoveRegistration(Registration registration, bool cancel);
    Entry* Find(Registration registration);
    void RemoveDelegate(HandlerList& dlList, const AnyHandler& handler);
    // Takes the entry out of its list's count; frees it at once when no dispatch runs.
    void MarkRemoved(uint32_t entry);
    void Reclaim(uint32_t entry);
    void DropIfEmptyValueList(HandlerList& list);
    void EmptyRemovalList();
    void Callhandlers(HandlerList& handlers, EventValue eventValue, const EventParameter& parameter);
    void Callhandlers(HandlerList& handlers, const std::string& eventString, const EventParameter& parameter);
    template <typename Event>
    void CallEach(HandlerList& handlers, const Event& event, const EventParameter& parameter);
    void CallHandler(const AnyHandler& handler, EventValue eventValue, const EventParameter& parameter);
    void CallHandler(const AnyHandler& handler, const std::string& eventString, const EventParameter& parameter);
    static void LogHandlerException(std::exception_ptr exception);

    std::unordered_map<EventType, DelegateListPtr> m_typeHandlers;
    std::unordered_map<EventValue, DelegateListPtr> m_valueHandlers;
    std::unordered_map<std::string, DelegateListPtr> m_stringHandlers;
    DelegateListPtr m_everythingHandler;
    std::unordered_map<EventValue, EventParameter> m_persistentValues;
    std::unordered_map<std::string, EventParameter> m_persistentStrings;
    int32_t m_handlingDepth = 0;
    std::vector<RemovalData> m_removalList;
    std::vector<AnyHandler> m_removalHandlers;  // the handlers of the removals by handler
    std::deque<Entry> m_entries;
    std::vector<uint32_t> m_freeEntries;
    std::vector<uint32_t> m_toReclaim;  // removed during a dispatch, freed when none runs
    uint64_t m_epoch = 0;
    std::shared_ptr<const void> m_lifeToken;
};

}  // namespace pitlune
