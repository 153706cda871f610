#pragma once
// One analytics provider (an SDK of the platform, or the recording provider tests read). The
// mask bit names the provider in QuarnAnalytics::Log's provider mask.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/social/consent/PrivacyConsent.h"

namespace Quarn::Analytics {

using EventParameters = nlohmann::ordered_json;

// One logged event as the front hands it on: its name and its payload (with the session's keys),
// made once and never changed afterwards, so that every provider may keep the same one.
using SharedEvent = std::shared_ptr<const std::pair<std::string, EventParameters>>;

// The events a recording provider keeps, in order. Logging keeps the front's shared event (no
// copy of its payload, which was most of an event's cost on the game's frame); a reader sees a
// vector of (name, payload) pairs, each built from its shared event the first time anything
// reads the list. Read on the thread that logs (the game's main thread).
class RecordedEvents {
public:
    using value_type = std::pair<std::string, EventParameters>;
    using List = std::vector<value_type>;
    using size_type = List::size_type;
    using iterator = List::iterator;
    using const_iterator = List::const_iterator;
    using reference = value_type&;
    using const_reference = const value_type&;

    void Keep(SharedEvent event) { m_unread.push_back(std::move(event)); }
    void Keep(const std::string& name, const EventParameters& payload) {
        Keep(std::make_shared<const value_type>(name, payload));
    }

    const List& Read() const {
        if (!m_unread.empty()) {
            m_read.reserve(m_read.size() + m_unread.size());
            for (const SharedEvent& event : m_unread) m_read.push_back(*event);
            m_unread.clear();
        }
        return m_read;
    }
    List& Read() { return const_cast<List&>(static_cast<const RecordedEvents&>(*this).Read()); }
    operator const List&() const { return Read(); }
    operator List&() { return Read(); }

    size_type size() const { return m_read.size() + m_unread.size(); }
    bool empty() const { return m_read.empty() && m_unread.empty(); }
    const value_type& operator[](size_type i) const { return Read()[i]; }
    value_type& operator[](size_type i) { return Read()[i]; }
    const value_type& at(size_type i) const { return Read().at(i); }
    value_type& at(size_type i) { return Read().at(i); }
    const value_type& front() const { return Read().front(); }
    value_type& front() { return Read().front(); }
    const value_type& back() const { return Read().back(); }
    value_type& back() { return Read().back(); }
    const_iterator begin() const { return Read().begin(); }
    const_iterator end() const { return Read().end(); }
    iterator begin() { return Read().begin(); }
    iterator end() { return Read().end(); }
    const_iterator cbegin() const { return Read().cbegin(); }
    const_iterator cend() const { return Read().cend(); }
    void clear() {
        m_read.clear();
        m_unread.clear();
    }

private:
    mutable List m_read;
    mutable std::vector<SharedEvent> m_unread;
};

class IAnalyticsProvider {
public:
    virtual ~IAnalyticsProvider() = default;
    virtual uint32_t MaskBit() const = 0;
    virtual void Init() {}
    virtual void StartSession() {}
    virtual void LogEvent(const std::string& eventName, const EventParameters& parameters) = 0;
    // The front's way in: the event as every provider of the front shares it. A provider that
    // keeps events keeps this; the others read it as a name and a payload.
    virtual void LogSharedEvent(const SharedEvent& event) { LogEvent(event->first, event->second); }
    virtual void LogUserProperties(const EventParameters& properties) { (void)properties; }
    // Typed data-platform event objects (their fields as a JSON object); only the data
    // platform's provider consumes them.
    virtual bool ConsumesJsonObjects() const { return false; }
    virtual void LogJsonObject(const std::string& eventName, const EventParameters& object) {
        (void)eventName;
        (void)object;
    }
    virtual void SetUserID(const std::string& userId) { (void)userId; }
    // Whether the front may hand this provider its events on a later frame
    // (QuarnAnalytics::laterFrameEvents), in their order and with their payloads. A provider that
    // also records what reaches it outside the front (a crash reporter's log lines and crash
    // reports) may wait only if it calls the front's hand-over (below) before each such record.
    virtual bool EventsMayWait() const { return false; }
    // Given by the front at registration: hands this provider (and the front's other waiting
    // providers) every event still waiting for it, at once. It does nothing while the front is
    // itself handing events over, or once the front is gone.
    virtual void SetWaitingEventsHandOver(std::function<void()> handOver) { (void)handOver; }
    // The front's analytics session id, given after Init and whenever it changes.
    virtual void SetSessionId(const std::string& sessionId) { (void)sessionId; }
    // Once per frame, from the front's Update (providers with queued work move it on).
    virtual void Update() {}
    // The order number ("event_order") of the event the front has just sent; after each event
    // the front gives it to every provider, whether or not the event's mask chose it.
    virtual void SetEventId(int32_t eventId) { (void)eventId; }
    // The data-processing services this provider stands for, matched against the consent
    // records by name.
    virtual std::vector<std::string> GetDataProcessors() const { return {}; }
    // The process's privacy state as it stands (every provider hears each change).
    virtual void OnPrivacyDataUpdated(const pitlune::PrivacyConsent::PrivacyConsentData& consent) { (void)consent; }
    // The player's age restriction, for the providers whose data processors a COPPA record names.
    virtual void EnableAgeRestrictions(bool enable) { (void)enable; }
    // Part of the contract; the front never calls it.
    virtual void EnableNoTracking(bool enable) { (void)enable; }
};

// Keeps every event it is sent, in order.
class RecordingAnalyticsProvider final : public IAnalyticsProvider {
public:
    explicit RecordingAnalyticsProvider(uint32_t maskBit) : m_maskBit(maskBit) {}
    uint32_t MaskBit() const override { return m_maskBit; }
    void Init() override { ++initialised; }
    void StartSession() override { ++sessions; }
    void LogEvent(const std::string& eventName, const EventParameters& parameters) override {
        events.Keep(eventName, parameters);
    }
    void LogSharedEvent(const SharedEvent& event) override { events.Keep(event); }
    void LogUserProperties(const EventParameters& properties) override { userProperties.push_back(properties); }
    bool ConsumesJsonObjects() const override { return consumesJsonObjects; }
    void LogJsonObject(const std::string& eventName, const EventParameters& object) override { jsonObjects.emplace_back(eventName, object); }
    void SetUserID(const std::string& userId) override { userIds.push_back(userId); }
    RecordedEvents events;
    std::vector<std::pair<std::string, EventParameters>> jsonObjects;
    std::vector<std::string> userIds;
    bool consumesJsonObjects = false;
    std::vector<EventParameters> userProperties;
    int initialised = 0;
    int sessions = 0;

private:
    uint32_t m_maskBit;
};

}  // namespace Quarn::Analytics
