/*
 * Keeps a readable trace of what the analytics strategies ask of each outside service, without
 * reaching one. Every override appends to a public vector, and since calls of different kinds
 * share it, a test can check their order as well as their content. The product analytics,
 * attribution and suite forms also keep event names with their original arguments, for checks that
 * should not depend on text. Nothing is cleared here, so a test that reuses an object still sees
 * the earlier calls.
 */
#pragma once
// Recording forms of the outside services the analytics providers drive: each keeps every call
// as one line of text, in order ("event IAP {...}"), and the app-services suite also keeps its
// events with their typed parameters. Tests read them; no SDK exists on this machine.

#include "analytics/ProviderStrategies.h"

#include <string>
#include <vector>

namespace Quarn::Analytics {

struct RecordingProductAnalyticsSdk final : IProductAnalyticsSdk {
    // The std::string is needed because + cannot join two string literals, and the brackets keep
    // the conditional from applying to the whole sum.
    void SetLogging(bool on) override { calls.push_back(std::string("logging ") + (on ? "on" : "off")); }
    void Init(const std::string& apiKey) override { calls.push_back("init " + apiKey); }
    void StartSession() override { calls.push_back("start session"); }
    void EndSession() override { calls.push_back("end session"); }
    void LogEvent(const std::string& name, const EventParameters& properties) override {
        // dump throws on text that is not valid UTF-8, and it runs before either vector grows, so
        // such an event leaves no trace in calls or events. Positions differ between the two,
        // since calls also holds the setup and session lines.
        calls.push_back("event " + name + " " + properties.dump());
        events.emplace_back(name, properties);
    }
    void SetUserProperties(const EventParameters& properties) override { calls.push_back("user properties " + properties.dump()); }
    void LogRevenue(const std::string& productId, int32_t quantity, double price, const std::string& receipt,
                    const std::string& signature) override {
        // Empty fields keep their separating spaces: with no receipt and no signature the line
        // ends in two spaces, which an exact comparison must include.
        calls.push_back("revenue " + productId + " x" + std::to_string(quantity) + " " + StrategyValueText(price) + " " + receipt + " " +
                        signature);
    }
    void SetUserId(const std::string& userId) override { calls.push_back("user " + userId); }
    std::vector<std::string> calls;
    std::vector<std::pair<std::string, EventParameters>> events;
};

struct RecordingAttributionSdk final : IAttributionSdk {
    void Init(const std::string& devKey, const std::string& applicationId, AttributionEventBridge& bridge) override {
        calls.push_back("init " + devKey + " " + applicationId);
        // Not owned, and null until Init has run. The bridge must still be alive when a test
        // reports through this pointer.
        receiver = &bridge;
    }
    void Start() override { calls.push_back("start"); }
    void Stop() override { calls.push_back("stop"); }
    void LogInAppEvent(const std::string& name, const std::vector<std::pair<std::string, std::string>>& values) override {
        std::string line = "event " + name;
        // The pairs come as a vector, so their order and any repeated key survive: a=1 then a=2 is
        // written as "a=1 a=2".
        for (const auto& [key, value] : values) line += " " + key + "=" + value;
        calls.push_back(line);
        events.emplace_back(name, values);
    }
    void SetCustomerUserId(const std::string& userId) override { calls.push_back("user " + userId); }
    void LogAdRevenue(const AttributionAdRevenue& revenue, const std::vector<std::pair<std::string, std::string>>& additional) override {
        // The mediation network is not written to the line, so a test cannot check it through
        // calls.
        std::string line = "ad revenue " + revenue.monetizationNetwork + " " + StrategyValueText(revenue.eventRevenue) + " " +
                           revenue.currencyIso4217Code;
        for (const auto& [key, value] : additional) line += " " + key + "=" + value;
        calls.push_back(line);
    }
    std::vector<std::string> calls;
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> events;
    // The bridge the SDK was set up to report to.
    AttributionEventBridge* receiver = nullptr;
};

struct RecordingAppAnalyticsSuite final : IAppAnalyticsSuite {
    void SetVerboseLogging() override { calls.push_back("verbose"); }
    void SetCollectionEnabled(bool on) override { calls.push_back(std::string("collection ") + (on ? "on" : "off")); }
    void LogEvent(const std::string& name, const std::vector<SuiteParameter>& parameters) override {
        // The line carries the name alone; parameter values can be checked only through events.
        calls.push_back("event " + name);
        events.emplace_back(name, parameters);
    }
    void SetUserProperty(const std::string& name, const std::string& value) override {
        calls.push_back("property " + name + "=" + value);
    }
    void SetUserId(const std::string& userId) override { calls.push_back("user " + userId); }
    std::vector<std::string> calls;
    std::vector<std::pair<std::string, std::vector<SuiteParameter>>> events;
};

struct RecordingCrashReporterSdk final : ICrashReporterSdk {
    void Log(const std::string& line) override { calls.push_back("log " + line); }
    void RecordNonFatal(const std::string& message) override { calls.push_back("non-fatal " + message); }
    void SetCustomKey(const std::string& key, const std::string& value) override { calls.push_back("key " + key + "=" + value); }
    void SetUserId(const std::string& userId) override { calls.push_back("user " + userId); }
    std::vector<std::string> calls;
};

struct RecordingSupportBreadcrumbs final : ISupportBreadcrumbs {
    void LeaveBreadcrumb(const std::string& text) override { breadcrumbs.push_back(text); }
    std::vector<std::string> breadcrumbs;
};

}  // namespace Quarn::Analytics
