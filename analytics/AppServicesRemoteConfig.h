#pragma once
// The app-services suite's remote configuration, as the analytics front reads it: one fetch per
// start (and one more per Refresh), the fetched values activated, and then every value as text in
// one dictionary, which the front reads as its A/B test attributes (the event sampling rate, the
// player cohort). The fetch and the activation end on the suite's threads; their continuations
// run on the main thread through the platform core's executor.
//
// The received event is raised at the end of every fetch with the dictionary of the previous
// activation: at the first fetch there is none yet (a null pointer).
//
// Remote values reach game objects only where a component asked for them: a field registered
// with its own parser and setter, or a receiver of "SetAttribute" texts. No other field is ever
// written from the server's keys.

#include "app/MainThreadExecutor.h"

#include "base/Event.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Quarn::Analytics {

class QuarnAnalytics;

// The suite's remote-configuration calls.
class IAppServicesRemoteConfigSdk {
public:
    enum class FetchStatus { Success, Failure, Pending };
    virtual ~IAppServicesRemoteConfigSdk() = default;
    // Starts a fetch; `ended` runs once on any thread when it ends, however it ended.
    virtual void Fetch(int32_t cacheExpirationHours, std::function<void()> ended) = 0;
    virtual FetchStatus LastFetchStatus() const = 0;
    // Activates the last fetched values; `ended` runs once on any thread, whatever the result.
    virtual void Activate(std::function<void()> ended) = 0;
    // The active values as text, in the suite's key order.
    virtual std::vector<std::pair<std::string, std::string>> Values() const = 0;
};

// A remote key's three names: "Car.Engine.Power" is object Car, component Engine, field Power;
// "Car.Power" is object Car, component Car, field Power; "Power" all three Power.
struct ABTestAttributeName {
    std::string objectName;
    std::string scriptName;
    std::string variableName;
    bool operator==(const ABTestAttributeName&) const = default;
};
ABTestAttributeName SplitAttributeName(std::string_view key);

// A component that takes remote values as "variable.value" texts.
class IABTestAttributeReceiver {
public:
    virtual ~IABTestAttributeReceiver() = default;
    virtual void SetAttribute(const std::string& variableAndValue) = 0;
};

class AppServicesRemoteConfiguration {
public:
    using Dictionary = std::map<std::string, std::string>;

    AppServicesRemoteConfiguration(std::shared_ptr<IAppServicesRemoteConfigSdk> sdk, pitlune::MainThreadExecutor::Poster mainThread);
    ~AppServicesRemoteConfiguration();
    AppServicesRemoteConfiguration(const AppServicesRemoteConfiguration&) = delete;
    AppServicesRemoteConfiguration& operator=(const AppServicesRemoteConfiguration&) = delete;

    // Keeps the completion run after each activation (the front's A/B processing).
    void Initialize(std::function<void()> processComplete);
    // The suite has started (its start-up's completion, whatever its success): the first fetch.
    void OnSuiteStarted();
    // A fetch on request; nothing while one is in flight.
    void Refresh();
    bool FetchInFlight() const { return m_inFlight; }
    // The suite's status of its last fetch (a failure without a suite).
    IAppServicesRemoteConfigSdk::FetchStatus LastFetchStatus() const {
        return m_sdk ? m_sdk->LastFetchStatus() : IAppServicesRemoteConfigSdk::FetchStatus::Failure;
    }

    bool HasReceivedABTestData() const { return m_dictionary.has_value(); }
    const std::optional<Dictionary>& ABTestData() const { return m_dictionary; }
    // The suite's active value for the key (empty for a key it does not hold).
    std::string GetGameConfigValue(const std::string& attribute) const;
    // The value, or the default when it is missing or empty.
    std::string GetABTestAttributeString(const std::string& attribute, const std::string& defaultValue) const;
    std::string GetABTestItemAttributeString(const std::string& item, const std::string& attribute, const std::string& defaultValue) const;

    // A field that takes the value of the key object.script.variable: `parseAndSet` stores a
    // value that reads as the field's type and answers whether it did. Gone when the handle is.
    [[nodiscard]] base::ScopedEventHandle RegisterABTestField(ABTestAttributeName name, std::function<bool(const std::string&)> parseAndSet);
    // A receiver of the keys whose object and component names are given.
    [[nodiscard]] base::ScopedEventHandle RegisterABTestReceiver(std::string objectName, std::string scriptName,
                                                                  IABTestAttributeReceiver* receiver);
    // Every key (or those starting with the item name) to its receiver as "variable.value".
    void ApplyABTestAttributes(const std::string& itemName = {});
    // Every key (or those starting with the item name) into its registered field; a value that
    // does not read as the field's type leaves it as it was. Gives the number of fields set.
    int AutoApplyABTestAttributes(const std::string& itemName = {});

    // End of each fetch, with the previous activation's dictionary (none before the first).
    base::Event<const Dictionary*> Received;

private:
    struct Registry;
    void Fetch();
    void OnFetchEnded();
    void OnActivated();
    // The suite thread's end of a fetch or activation: posts the step to the main thread.
    std::function<void()> Continuation(void (AppServicesRemoteConfiguration::*step)());

    std::shared_ptr<IAppServicesRemoteConfigSdk> m_sdk;
    pitlune::MainThreadExecutor::Poster m_mainThread;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::function<void()> m_processComplete;
    std::optional<Dictionary> m_dictionary;
    bool m_inFlight = false;
    std::shared_ptr<Registry> m_registry;
};

// Whether the device is sampled for events at the rate: a rate below 2 takes every device; else
// the advertising identifier's last 8 characters read as hexadecimal, modulo the rate, must be
// 0. An identifier that does not read keeps the previous decision.
bool DetermineEventSampling(int32_t rate, std::string_view advertisingIdentifier, bool previous);

// The front's A/B processing over the suite's remote configuration: after each activation the
// "EventSamplingRate" value (the current rate when missing or not a number) decides sampling
// again, then the front takes the values as its A/B test data. The rate is the front's (kept
// across its resets); at the first start it is 1, so every device is sampled in.
class AppServicesRemoteConfigLink {
public:
    AppServicesRemoteConfigLink(QuarnAnalytics& analytics, AppServicesRemoteConfiguration& config,
                                std::function<std::string()> advertisingIdentifier);
    int32_t EventSamplingRate() const;

private:
    void ProcessABTestData();
    std::string AdvertisingIdentifier() const { return m_advertisingIdentifier ? m_advertisingIdentifier() : std::string(); }

    QuarnAnalytics& m_analytics;
    AppServicesRemoteConfiguration& m_config;
    std::function<std::string()> m_advertisingIdentifier;
};

}  // namespace Quarn::Analytics
