#pragma once
// One analytics provider (an SDK of the platform, or the recording provider tests read). The
// mask bit names the provider in QuarnAnalytics::Log's provider mask.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace Quarn::Analytics {

using EventParameters = nlohmann::ordered_json;

class IAnalyticsProvider {
public:
    virtual ~IAnalyticsProvider() = default;
    virtual uint32_t MaskBit() const = 0;
    virtual void Init() {}
    virtual void StartSession() {}
    virtual void LogEvent(const std::string& eventName, const EventParameters& parameters) = 0;
    virtual void LogUserProperties(const EventParameters& properties) { (void)properties; }
    // Typed data-platform event objects (their fields as a JSON object); only the data
    // platform's provider consumes them.
    virtual bool ConsumesJsonObjects() const { return false; }
    virtual void LogJsonObject(const std::string& eventName, const EventParameters& object) {
        (void)eventName;
        (void)object;
    }
    virtual void SetUserID(const std::string& userId) { (void)userId; }
    // The front's analytics session id, given after Init and whenever it changes.
    virtual void SetSessionId(const std::string& sessionId) { (void)sessionId; }
    // Once per frame, from the front's Update (providers with queued work move it on).
    virtual void Update() {}
};

// Keeps every event it is sent, in order.
class RecordingAnalyticsProvider final : public IAnalyticsProvider {
public:
    explicit RecordingAnalyticsProvider(uint32_t maskBit) : m_maskBit(maskBit) {}
    uint32_t MaskBit() const override { return m_maskBit; }
    void Init() override { ++initialised; }
    void StartSession() override { ++sessions; }
    void LogEvent(const std::string& eventName, const EventParameters& parameters) override {
        events.emplace_back(eventName, parameters);
    }
    void LogUserProperties(const EventParameters& properties) override { userProperties.push_back(properties); }
    bool ConsumesJsonObjects() const override { return consumesJsonObjects; }
    void LogJsonObject(const std::string& eventName, const EventParameters& object) override { jsonObjects.emplace_back(eventName, object); }
    void SetUserID(const std::string& userId) override { userIds.push_back(userId); }
    std::vector<std::pair<std::string, EventParameters>> events;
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
