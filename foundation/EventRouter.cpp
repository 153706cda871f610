/*
 * Delivers events, keyed by value, type or string, to registered handlers, and replays stored
 * persistent payloads to handlers that register late for a value or string. Each handler sits in
 * an entry and lists hold entry numbers; CallEach walks a list under a depth count. While that
 * count is above zero, removals are queued, and EmptyRemovalList applies them when a dispatch
 * ends. Epochs decide which running dispatches still call a removed handler. Entries are
 * reclaimed, and empty value lists dropped, only at depth zero. No lock is taken, so calls must
 * not overlap across threads.
 */
#include "foundation/EventRouter.h"

#include <algorithm>
#include <utility>

#include "engine/Log.h"

namespace pitlune {

namespace {

// One slot serves every router in the process, so setting a log affects them all.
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

// The list for all events exists from the start, so routing and registration use it without a null
// test; the keyed lists are made on first use.
EventRouter::EventRouter()
    : m_everythingHandler(std::make_unique<HandlerList>()), m_lifeToken(std::make_shared<int>(0)) {}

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

// Returns the earlier log so that a caller can put it back. An empty log selects WriteToErrorLog.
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

// ---------------------------------------------------------------------------------------------
// Registrations

EventRouter::Registration EventRouter::Append(HandlerList& list, const AnyHandler& handler) {
    // A reclaimed entry is used before a new one is made. Reclaim has raised its generation, so
    // handles to its former handler no longer match.
    uint32_t id;
    if (!m_freeEntries.empty()) {
        id = m_freeEntries.back();
        m_freeEntries.pop_back();
    } else {
        id = static_cast<uint32_t>(m_entries.size());
        m_entries.emplace_back();
        ReserveRemovalStorage();
    }
    Entry& entry = m_entries[id];
    entry.handler = handler;
    entry.list = &list;
    entry.position = static_cast<uint32_t>(list.slots.size());
    entry.removedAt = kRegistered;
    entry.cancelled = false;
    entry.used = true;
    // The slot goes at the end, behind the count a running dispatch took of this list, so that
    // dispatch does not reach the new handler.
    list.slots.push_back(id);
    ++list.live;
    return Registration{id, entry.generation};
}

void EventRouter::ReserveRemovalStorage() {
    // Every entry is at most once in the free list and at most once waiting to be reclaimed; a
    // removal asked for during a dispatch waits in the removal list, one per entry unless the
    // same one is asked for twice in that dispatch. Room for one of each per entry, grown with
    // the entries (doubling, so registering stays constant time on average), means removing
    // during or after a dispatch does not allocate.
    const std::size_t wanted = m_entries.size();
    const auto grow = [wanted](auto& storage) {
        if (storage.capacity() < wanted) storage.reserve(std::max(wanted, storage.capacity() * 2));
    };
    grow(m_freeEntries);
    grow(m_toReclaim);
    grow(m_removalList);
}

// Accepts a handle only while its own registration stands. If entry 3 had generation 0 and was
// removed and reused, it now has generation 1, so the old handle {3, 0} finds nothing. An entry
// marked removed but not yet reclaimed is refused too, which keeps live from being lowered twice.
EventRouter::Entry* EventRouter::Find(Registration registration) {
    if (registration.entry >= m_entries.size()) {
        return nullptr;
    }
    Entry& entry = m_entries[registration.entry];
    const bool current = entry.used && entry.generation == registration.generation && entry.removedAt == kRegistered;
    return current ? &entry : nullptr;
}

// The epoch stamp makes the removal take effect: dispatches that start later skip the entry, while
// those already running still call it unless it was cancelled. At depth zero no walk is under way,
// so the entry is reclaimed at once.
void EventRouter::MarkRemoved(uint32_t id) {
    Entry& entry = m_entries[id];
    entry.removedAt = ++m_epoch;
    --entry.list->live;
    if (m_handlingDepth == 0) {
        Reclaim(id);
    } else {
        m_toReclaim.push_back(id);
    }
}

// Must run only at depth zero, because it clears the handler and shifts slots that a dispatch
// reads by index. A hole is left in place so that the positions of the other entries stay right.
void EventRouter::Reclaim(uint32_t id) {
    Entry& entry = m_entries[id];
    HandlerList& list = *entry.list;
    list.slots[entry.position] = kHole;
    ++list.holes;
    entry.handler = AnyHandler();
    entry.list = nullptr;
    entry.used = false;
    ++entry.generation;
    m_freeEntries.push_back(id);
    while (!list.slots.empty() && list.slots.back() == kHole) {
        list.slots.pop_back();
        --list.holes;
    }
    // Closing the holes renumbers the entries behind them; done when they are half the list,
    // so each removal pays a constant share.
    if (list.holes > 8 && list.holes * 2 > list.slots.size()) {
        // With 17 slots and 9 holes, 9 * 2 = 18 > 17, so the 8 remaining entries move up in order;
        // with 18 slots they would wait. kept never passes the slot being read, so copying in
        // place loses nothing.
        std::size_t kept = 0;
        for (const uint32_t slot : list.slots) {
            if (slot == kHole) {
                continue;
            }
            // Entries still waiting in m_toReclaim are renumbered too, so their own Reclaim finds
            // the right position.
            m_entries[slot].position = static_cast<uint32_t>(kept);
            list.slots[kept++] = slot;
        }
        list.slots.resize(kept);
        list.holes = 0;
    }
}

// Only value lists carry a key, so type and string lists are kept when empty.
void EventRouter::DropIfEmptyValueList(HandlerList& list) {
    if (list.valueKey && list.live == 0 && m_handlingDepth == 0) {
        // A copy, because erasing the list destroys the key stored in it.
        const EventValue key = *list.valueKey;
        m_valueHandlers.erase(key);
    }
}

// With cancel, dispatches already running skip the handler from now on; without it, they still
// call it if it was in their list when they began. Either way, a removal asked for during a
// dispatch is queued, and live drops only when the queue is applied.
void EventRouter::RemoveRegistration(Registration registration, bool cancel) {
    Entry* entry = Find(registration);
    if (entry == nullptr) {
        return;
    }
    if (cancel) {
        entry->cancelled = true;
    }
    if (m_handlingDepth != 0) {
        m_removalList.push_back(RemovalData{registration, entry->list, 0});
        return;
    }
    // Taken first, because Reclaim sets the entry's list to null.
    HandlerList& list = *entry->list;
    MarkRemoved(registration.entry);
    DropIfEmptyValueList(list);
}

// Removes the earliest matching registration only, so a handler added twice needs two removals.
void EventRouter::RemoveDelegate(HandlerList& dlList, const AnyHandler& handler) {
    if (m_handlingDepth != 0) {
        // kHole in the registration marks a removal by handler, and the last field is the index of
        // the handler's copy in m_removalHandlers. The search for a match waits until the queue is
        // applied.
        m_removalList.push_back(RemovalData{Registration{kHole, 0}, &dlList, static_cast<uint32_t>(m_removalHandlers.size())});
        m_removalHandlers.push_back(handler);
        return;
    }
    for (const uint32_t slot : dlList.slots) {
        if (slot != kHole && m_entries[slot].removedAt == kRegistered && m_entries[slot].handler == handler) {
            MarkRemoved(slot);
            // Leaves at once, since MarkRemoved may have changed the slots this loop walks.
            return;
        }
    }
}

void EventRouter::EmptyRemovalList() {
    // Applied in the order asked for; no handler runs meanwhile, so the queue stays as it is.
    for (std::size_t i = 0; i < m_removalList.size(); ++i) {
        const RemovalData& removal = m_removalList[i];
        if (removal.registration.entry != kHole) {
            if (Find(removal.registration) != nullptr) {
                MarkRemoved(removal.registration.entry);
            }
            continue;
        }
        for (const uint32_t slot : removal.delegateList->slots) {
            if (slot != kHole && m_entries[slot].removedAt == kRegistered &&
                m_entries[slot].handler == m_removalHandlers[removal.handler]) {
                MarkRemoved(slot);
                break;
            }
        }
    }
    m_removalList.clear();
    m_removalHandlers.clear();
    // After a nested dispatch the outer one is still walking, so marked entries wait until the
    // outermost has ended.
    if (m_handlingDepth == 0) {
        for (const uint32_t id : m_toReclaim) {
            Reclaim(id);
        }
        m_toReclaim.clear();
    }
}

void EventRouter::AddHandlerForAll(const AnyHandler& handler) { _AddHandlerForAll(handler); }

void EventRouter::_AddHandlerForAll(const AnyHandler& handler, std::vector<Registration>* made) {
    const Registration registration = Append(*m_everythingHandler, handler);
    if (made != nullptr) {
        made->push_back(registration);
    }
}

void EventRouter::RemoveHandlerForAll(const AnyHandler& handler) { RemoveDelegate(*m_everythingHandler, handler); }

// Stored payloads are not replayed here, nor to handlers of all events; only value and string
// registrations get them.
void EventRouter::_AddHandlerForType(const AnyHandler& handler, EventType type, std::vector<Registration>* made) {
    DelegateListPtr& list = m_typeHandlers[type];
    if (!list) {
        list = std::make_unique<HandlerList>();
    }
    const Registration registration = Append(*list, handler);
    if (made != nullptr) {
        made->push_back(registration);
    }
}

void EventRouter::_RemoveHandlerForType(const AnyHandler& handler, EventType type) {
    auto it = m_typeHandlers.find(type);
    if (it != m_typeHandlers.end()) {
        RemoveDelegate(*it->second, handler);
    }
}

void EventRouter::_AddHandlerForValues(const AnyHandler& handler, const std::vector<EventValue>& values,
                                       std::vector<Registration>* made) {
    // Copied: a replayed handler may change the caller's list while we walk it.
    const std::vector<EventValue> keys = values;
    for (const EventValue& value : keys) {
        DelegateListPtr& list = m_valueHandlers[value];
        if (!list) {
            list = std::make_unique<HandlerList>();
            list->valueKey = value;
        }
        const Registration registration = Append(*list, handler);
        if (made != nullptr) {
            made->push_back(registration);
        }
        // The replay may remove handlers and drop lists: nothing of the list is used after it.
        auto stored = m_persistentValues.find(value);
        if (stored != m_persistentValues.end()) {
            // A copy, since the handler may clear or replace the stored payload while it runs.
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
        HandlerList& list = *it->second;
        RemoveDelegate(list, handler);
        DropIfEmptyValueList(list);
    }
}

void EventRouter::_AddHandlerForStrings(const AnyHandler& handler, const std::vector<std::string>& strings,
                                        std::vector<Registration>* made) {
    const std::vector<std::string> keys = strings;
    for (const std::string& key : keys) {
        DelegateListPtr& list = m_stringHandlers[key];
        if (!list) {
            list = std::make_unique<HandlerList>();
        }
        const Registration registration = Append(*list, handler);
        if (made != nullptr) {
            made->push_back(registration);
        }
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
            RemoveDelegate(*it->second, handler);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Routing

void EventRouter::RouteEvent(EventValue eventType, const EventParameter& parameter) {
    // Looked up one after the other: a handler may add lists while an earlier one runs. Lists
    // are dropped only while no dispatch runs, so a list found here outlives its dispatch.
    if (auto it = m_valueHandlers.find(eventType); it != m_valueHandlers.end()) {
        Callhandlers(*it->second, eventType, parameter);
    }
    if (auto it = m_typeHandlers.find(eventType.Type()); it != m_typeHandlers.end()) {
        Callhandlers(*it->second, eventType, parameter);
    }
    Callhandlers(*m_everythingHandler, eventType, parameter);
}

// Stored before routing, so a handler that registers for this value during the routing gets the
// payload by replay. The payload is copied first because parameter may refer to the stored one
// that is replaced here.
void EventRouter::RoutePersistentEvent(EventValue eventType, const EventParameter& parameter) {
    const EventParameter payload = parameter;
    m_persistentValues.insert_or_assign(eventType, payload);
    RouteEvent(eventType, payload);
}

// The key is copied so that a handler changing the caller's string does not alter what later
// handlers receive. Strings have no type stage.
void EventRouter::RouteEvent(const std::string& eventString, const EventParameter& parameter) {
    const std::string key = eventString;
    if (auto it = m_stringHandlers.find(key); it != m_stringHandlers.end()) {
        Callhandlers(*it->second, key, parameter);
    }
    Callhandlers(*m_everythingHandler, key, parameter);
}

void EventRouter::RoutePersistentEvent(const std::string& eventString, const EventParameter& parameter) {
    const EventParameter payload = parameter;
    const std::string key = eventString;
    m_persistentStrings.insert_or_assign(key, payload);
    RouteEvent(key, payload);
}

void EventRouter::ClearPersistentValues() { m_persistentValues.clear(); }

// Say an outer dispatch starts at epoch 5 and a nested one at 6. A removal queued in the nested
// one is stamped 7 when it ends. The outer dispatch still calls the handler, as 7 < 5 is false; a
// further nested dispatch starting at 8 skips it.
template <typename Event>
void EventRouter::CallEach(HandlerList& handlers, const Event& event, const EventParameter& parameter) {
    {
        DepthScope depth(m_handlingDepth);
        // What a copy taken now would hold: the slots present now, less the entries whose
        // removal takes effect later is still called (their removal epoch is after `start`).
        const uint64_t start = ++m_epoch;
        // Fixed now, so handlers appended during the walk are left out. The list cannot shrink
        // below it meanwhile, since reclaiming waits for depth zero.
        const std::size_t count = handlers.slots.size();
        for (std::size_t i = 0; i < count; ++i) {
            const uint32_t slot = handlers.slots[i];
            if (slot == kHole) {
                continue;
            }
            const Entry& entry = m_entries[slot];
            if (entry.cancelled || entry.removedAt < start) {
                continue;
            }
            CallHandler(entry.handler, event, parameter);
        }
    }
    // Placed after the block so that DepthScope has already lowered the count; the outermost
    // dispatch then sees zero and reclaims.
    EmptyRemovalList();
}

void EventRouter::Callhandlers(HandlerList& handlers, EventValue eventValue, const EventParameter& parameter) {
    CallEach(handlers, eventValue, parameter);
}

void EventRouter::Callhandlers(HandlerList& handlers, const std::string& eventString,
                               const EventParameter& parameter) {
    CallEach(handlers, eventString, parameter);
}

// Calls the handler in the form it was stored in. One that takes a string matches none of these
// forms and is passed over silently, as can happen in the list of all events. An exception is
// logged and goes no further, so later handlers still run.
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

// Here it is the handlers taking an EventValue that are passed over.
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

// Holes are left out, but a removal queued during a dispatch still counts until it is applied.
std::size_t EventRouter::HandlerCountForValue(EventValue value) const {
    auto it = m_valueHandlers.find(value);
    return it == m_valueHandlers.end() ? 0 : it->second->live;
}

std::size_t EventRouter::HandlerCountForType(EventType type) const {
    auto it = m_typeHandlers.find(type);
    return it == m_typeHandlers.end() ? 0 : it->second->live;
}

std::size_t EventRouter::HandlerCountForString(const std::string& eventString) const {
    auto it = m_stringHandlers.find(eventString);
    return it == m_stringHandlers.end() ? 0 : it->second->live;
}

// Returns a copy, or nullopt when nothing is stored for the value.
std::optional<EventParameter> EventRouter::PersistentPayload(EventValue value) const {
    auto it = m_persistentValues.find(value);
    return it == m_persistentValues.end() ? std::nullopt : std::optional<EventParameter>(it->second);
}

std::optional<EventParameter> EventRouter::PersistentPayload(const std::string& eventString) const {
    auto it = m_persistentStrings.find(eventString);
    return it == m_persistentStrings.end() ? std::nullopt : std::optional<EventParameter>(it->second);
}

}  // namespace pitlune
