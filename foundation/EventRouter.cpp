#include "foundation/EventRouter.h"

#include <algorithm>
#include <utility>

#include "engine/Log.h"

namespace pitlune {

namespace {

EventRouter::ExceptionLog& ExceptionLogSlot() {
    static EventRouter::ExceptionLog log;
    return log;
}

void WriteToErrorLog(std::exception_ptr exception) {
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception& e) {
        kiln::Debug::LogException(e);
    } catch (...) {
        kiln::Debug::LogError("An event handler failed with an exception of an unknown kind.");
    }
}

// Keeps a dispatch's depth right even when a handler's exception escapes the logging.
class DepthScope {
public:
    explicit DepthScope(int32_t& depth) : m_depth(depth) { ++m_depth; }
    DepthScope(const DepthScope&) = delete;
    DepthScope& operator=(const DepthScope&) = delete;
    ~DepthScope() { --m_depth; }

private:
    int32_t& m_depth;
};

}  // namespace

EventRouter::EventRouter()
    : m_everythingHandler(std::make_shared<DelegateList>()), m_lifeToken(std::make_shared<int>(0)) {}

EventRouter::~EventRouter() = default;

EventRouter& EventRouter::Global() {
    // A union member is never destroyed unless asked, so the router outlives every static.
    union Storage {
        Storage() : router() {}
        ~Storage() {}
        EventRouter router;
    };
    static Storage storage;
    return storage.router;
}

EventRouter::ExceptionLog EventRouter::SetExceptionLog(ExceptionLog log) {
    return std::exchange(ExceptionLogSlot(), std::move(log));
}

void EventRouter::LogHandlerException(std::exception_ptr exception) {
    try {
        const ExceptionLog& log = ExceptionLogSlot();
        if (log) {
            log(exception);
        } else {
            WriteToErrorLog(exception);
        }
    } catch (...) {
        // A failing log must not reach the code that routed the event either.
    }
}

void EventRouter::AddHandlerForAll(const AnyHandler& handler) { m_everythingHandler->push_back(handler); }

void EventRouter::RemoveHandlerForAll(const AnyHandler& handler) { RemoveDelegate(m_everythingHandler, handler); }

void EventRouter::_AddHandlerForType(const AnyHandler& handler, EventType type) {
    DelegateListPtr& list = m_typeHandlers[type];
    if (!list) {
        list = std::make_shared<DelegateList>();
    }
    list->push_back(handler);
}

void EventRouter::_RemoveHandlerForType(const AnyHandler& handler, EventType type) {
    auto it = m_typeHandlers.find(type);
    if (it != m_typeHandlers.end()) {
        RemoveDelegate(it->second, handler);
    }
}

void EventRouter::_AddHandlerForValues(const AnyHandler& handler, const std::vector<EventValue>& values) {
    // Copied: a replayed handler may change the caller's list while we walk it.
    const std::vector<EventValue> keys = values;
    for (const EventValue& value : keys) {
        DelegateListPtr& list = m_valueHandlers[value];
        if (!list) {
            list = std::make_shared<DelegateList>();
        }
        list->push_back(handler);
        auto stored = m_persistentValues.find(value);
        if (stored != m_persistentValues.end()) {
            const EventParameter payload = stored->second;
            CallHandler(handler, value, payload);
        }
    }
}

void EventRouter::_RemoveHandlerForValues(const AnyHandler& handler, const std::vector<EventValue>& values) {
    const std::vector<EventValue> keys = values;
    for (const EventValue& value : keys) {
        auto it = m_valueHandlers.find(value);
        if (it == m_valueHandlers.end()) {
            continue;
        }
        DelegateListPtr list = it->second;
        RemoveDelegate(list, handler);
        if (list->empty()) {
            m_valueHandlers.erase(value);
        }
    }
}

void EventRouter::_AddHandlerForStrings(const AnyHandler& handler, const std::vector<std::string>& strings) {
    const std::vector<std::string> keys = strings;
    for (const std::string& key : keys) {
        DelegateListPtr& list = m_stringHandlers[key];
        if (!list) {
            list = std::make_shared<DelegateList>();
        }
        list->push_back(handler);
        auto stored = m_persistentStrings.find(key);
        if (stored != m_persistentStrings.end()) {
            const EventParameter payload = stored->second;
            CallHandler(handler, key, payload);
        }
    }
}

void EventRouter::_RemoveHandlerForStrings(const AnyHandler& handler, const std::vector<std::string>& strings) {
    const std::vector<std::string> keys = strings;
    for (const std::string& key : keys) {
        auto it = m_stringHandlers.find(key);
        if (it != m_stringHandlers.end()) {
            RemoveDelegate(it->second, handler);
        }
    }
}

void EventRouter::RouteEvent(EventValue eventType, const EventParameter& parameter) {
    // Looked up one after the other: a handler may add lists while an earlier one runs.
    if (auto it = m_valueHandlers.find(eventType); it != m_valueHandlers.end()) {
        Callhandlers(DelegateListPtr(it->second), eventType, parameter);
    }
    if (auto it = m_typeHandlers.find(eventType.Type()); it != m_typeHandlers.end()) {
        Callhandlers(DelegateListPtr(it->second), eventType, parameter);
    }
    Callhandlers(m_everythingHandler, eventType, parameter);
}

void EventRouter::RoutePersistentEvent(EventValue eventType, const EventParameter& parameter) {
    const EventParameter payload = parameter;
    m_persistentValues.insert_or_assign(eventType, payload);
    RouteEvent(eventType, payload);
}

void EventRouter::RouteEvent(const std::string& eventString, const EventParameter& parameter) {
    const std::string key = eventString;
    if (auto it = m_stringHandlers.find(key); it != m_stringHandlers.end()) {
        Callhandlers(DelegateListPtr(it->second), key, parameter);
    }
    Callhandlers(m_everythingHandler, key, parameter);
}

void EventRouter::RoutePersistentEvent(const std::string& eventString, const EventParameter& parameter) {
    const EventParameter payload = parameter;
    const std::string key = eventString;
    m_persistentStrings.insert_or_assign(key, payload);
    RouteEvent(key, payload);
}

void EventRouter::ClearPersistentValues() { m_persistentValues.clear(); }

void EventRouter::RemoveDelegate(const DelegateListPtr& dlList, const AnyHandler& handler) {
    if (m_handlingDepth != 0) {
        m_removalList.push_back(RemovalData{handler, dlList});
        return;
    }
    auto it = std::find(dlList->begin(), dlList->end(), handler);
    if (it != dlList->end()) {
        dlList->erase(it);
    }
}

void EventRouter::EmptyRemovalList() {
    while (!m_removalList.empty()) {
        RemovalData removal = std::move(m_removalList.front());
        m_removalList.pop_front();
        DelegateList& list = *removal.delegateList;
        auto it = std::find(list.begin(), list.end(), removal.handlerToRemove);
        if (it != list.end()) {
            list.erase(it);
        }
    }
}

template <typename Event>
void EventRouter::CallEach(const DelegateListPtr& handlers, const Event& event, const EventParameter& parameter) {
    {
        DepthScope depth(m_handlingDepth);
        const DelegateList copy = *handlers;
        for (const AnyHandler& handler : copy) {
            CallHandler(handler, event, parameter);
        }
    }
    EmptyRemovalList();
}

void EventRouter::Callhandlers(const DelegateListPtr& handlers, EventValue eventValue,
                               const EventParameter& parameter) {
    CallEach(handlers, eventValue, parameter);
}

void EventRouter::Callhandlers(const DelegateListPtr& handlers, const std::string& eventString,
                               const EventParameter& parameter) {
    CallEach(handlers, eventString, parameter);
}

void EventRouter::CallHandler(const AnyHandler& handler, EventValue eventValue, const EventParameter& parameter) {
    if (!handler) {
        return;
    }
    try {
        if (const auto* h = handler.As<Handler0>()) {
            (*h)();
        } else if (const auto* h1 = handler.As<Handler1>()) {
            (*h1)(eventValue);
        } else if (const auto* h2 = handler.As<Handler2>()) {
            (*h2)(eventValue, parameter);
        }
    } catch (...) {
        LogHandlerException(std::current_exception());
    }
}

void EventRouter::CallHandler(const AnyHandler& handler, const std::string& eventString,
                              const EventParameter& parameter) {
    if (!handler) {
        return;
    }
    try {
        if (const auto* h = handler.As<Handler0>()) {
            (*h)();
        } else if (const auto* s1 = handler.As<HandlerString1>()) {
            (*s1)(eventString);
        } else if (const auto* s2 = handler.As<HandlerString2>()) {
            (*s2)(eventString, parameter);
        }
    } catch (...) {
        LogHandlerException(std::current_exception());
    }
}

std::size_t EventRouter::HandlerCountForValue(EventValue value) const {
    auto it = m_valueHandlers.find(value);
    return it == m_valueHandlers.end() ? 0 : it->second->size();
}

std::size_t EventRouter::HandlerCountForType(EventType type) const {
    auto it = m_typeHandlers.find(type);
    return it == m_typeHandlers.end() ? 0 : it->second->size();
}

std::size_t EventRouter::HandlerCountForString(const std::string& eventString) const {
    auto it = m_stringHandlers.find(eventString);
    return it == m_stringHandlers.end() ? 0 : it->second->size();
}

std::optional<EventParameter> EventRouter::PersistentPayload(EventValue value) const {
    auto it = m_persistentValues.find(value);
    return it == m_persistentValues.end() ? std::nullopt : std::optional<EventParameter>(it->second);
}

std::optional<EventParameter> EventRouter::PersistentPayload(const std::string& eventString) const {
    auto it = m_persistentStrings.find(eventString);
    return it == m_persistentStrings.end() ? std::nullopt : std::optional<EventParameter>(it->second);
}

}  // namespace pitlune
