#pragma once
// The test app's analytics: provider descriptors that each read their settings from
// "<data>/platform/<Name>.json", the attribution provider, and the analytics facade they are
// registered with. Events reach a descriptor through the facade's provider mask; a
// descriptor whose file says "logEvents" writes what it receives to the engine log, which is
// what the test app's scripts assert. The crash reporter's descriptor also records every
// error that reaches the engine log as an exception (the engine's hook catch, a caught
// thread) and writes one line for each.

#include "analytics/QuarnAnalytics.h"
#include "engine/Log.h"

#include "debug/race/platform_test_app/ScriptedPlatform.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace QuarnPlatform {

// The descriptors in the boot's fixed order.
enum class ProviderDescriptor : int32_t {
    Amplitude, Appsflyer, FirebaseAnalytics, FirebaseCrashlytics, Editor, QuarnSupport, KelvoraDataPlatform,
};
const std::vector<ProviderDescriptor>& AllProviderDescriptors();
// "AmplitudeAnalyticsProvider", ..., "EditorAnalyticsProvider", ...
std::string DescriptorName(ProviderDescriptor descriptor);
// The game configuration's kind of the descriptor; none for the editor's provider.
std::optional<Quarn::Analytics::AnalyticsProviderKind> GameProviderKind(ProviderDescriptor descriptor);
// The crash reporter's name in a provider mask.
inline constexpr const char* k_crashReporterMaskName = "FirebaseCrashyltics";

struct DescriptorSettings {
    bool logEvents = true;
    bool consumesJsonObjects = false;
    std::vector<std::string> maskNames;  // names that select it in a mask besides its own
};

class AnalyticsDescriptor final : public Quarn::Analytics::IAnalyticsProvider {
public:
    // Reads its file; a missing or malformed file is an error line, and the defaults hold.
    AnalyticsDescriptor(ProviderDescriptor kind, const std::filesystem::path& dataFolder);
    uint32_t MaskBit() const override { return 1u << static_cast<uint32_t>(m_kind); }
    void LogEvent(const std::string& eventName, const Quarn::Analytics::EventParameters& parameters) override;
    void LogUserProperties(const Quarn::Analytics::EventParameters& properties) override;
    bool ConsumesJsonObjects() const override { return m_settings.consumesJsonObjects; }
    void LogJsonObject(const std::string& eventName, const Quarn::Analytics::EventParameters& object) override;
    void SetUserID(const std::string& userId) override;

    ProviderDescriptor Kind() const { return m_kind; }
    const std::string& Name() const { return m_name; }
    bool AnswersTo(const std::string& maskName) const;
    // The crash reporter: one report per exception line of the engine log.
    void RecordCrash(const std::string& message);

    std::vector<std::pair<std::string, Quarn::Analytics::EventParameters>> events;
    std::vector<std::pair<std::string, Quarn::Analytics::EventParameters>> jsonObjects;
    std::vector<std::string> crashReports;

private:
    void Write(const std::string& what, const std::string& name, const Quarn::Analytics::EventParameters& body) const;
    ProviderDescriptor m_kind;
    std::string m_name;
    DescriptorSettings m_settings;
};

// The attribution provider: conversion and attribution data as the script delivers them.
class AttributionProvider {
public:
    bool ConversionReceived() const { return m_conversion.has_value(); }
    bool AttributionReceived() const { return m_attribution.has_value(); }
    const std::map<std::string, std::string>& GetConversionData() const { return *m_conversion; }
    const std::map<std::string, std::string>& GetAttributionData() const { return *m_attribution; }
    void DeliverConversion(std::map<std::string, std::string> data);
    void DeliverAttribution(std::map<std::string, std::string> data);
    int initialised = 0;
    int sessionsStarted = 0;

private:
    std::optional<std::map<std::string, std::string>> m_conversion;
    std::optional<std::map<std::string, std::string>> m_attribution;
};

// The facade the screens talk to: QuarnAnalytics over the descriptors, with masks by name.
class TestAnalytics {
public:
    using Mask = std::vector<std::string>;
    TestAnalytics(kiln::EngineLog& log, std::filesystem::path dataFolder);
    ~TestAnalytics();

    // The configuration's providers in its order, the attribution provider when it names one.
    void Init(const Quarn::Analytics::AnalyticsConfiguration& configuration, const std::vector<ProviderDescriptor>& descriptors);
    bool IsInitialised() const { return m_analytics.IsInitialised(); }
    const Quarn::Analytics::AnalyticsConfiguration& Configuration() const { return m_configuration; }
    std::vector<std::string> GetActiveProviderNames() const;
    const std::vector<std::shared_ptr<AnalyticsDescriptor>>& Descriptors() const { return m_descriptors; }
    std::shared_ptr<AnalyticsDescriptor> Find(ProviderDescriptor kind) const;
    AttributionProvider* GetAttributionProvider() { return m_attribution.get(); }

    void InitAttribution();
    void StartAttributionSession();

    // An empty mask is every provider; a name that no provider answers to selects nothing.
    void Log(const std::string& name, const Quarn::Analytics::EventParameters& parameters, const Mask& mask);
    void Log(const std::string& name, const Mask& mask);
    void LogUserUpdate(const Quarn::Analytics::EventParameters& properties, const Mask& mask);
    void LogJsonObject(const std::string& name, const Quarn::Analytics::EventParameters& object, const Mask& mask);
    void SetUserID(const std::string& id);
    std::optional<std::string> GetUserId() const { return m_userId; }

    void SetABTestAttributes(const std::map<std::string, std::string>& values) { m_analytics.ApplyRemoteConfigValues(values); }
    int32_t GetABTestAttributeInt(const std::string& name, int32_t fallback) const;
    float GetABTestAttributeFloat(const std::string& name, float fallback) const;
    std::string GetABTestAttributeString(const std::string& name, const std::string& fallback) const;
    bool GetABTestAttributeBool(const std::string& name, bool fallback) const;

    // The process-wide events of attribution results (success flag, data).
    static inline base::Event<bool, const std::map<std::string, std::string>&> OnConversionDataReceived;
    static inline base::Event<bool, const std::map<std::string, std::string>&> OnAppOpenAttribution;

private:
    // Bits of the providers the mask names; none named: 0 (every provider). A mask of names
    // that match nothing gets a bit no provider answers to, so it reaches none.
    uint32_t BitsOf(const Mask& mask) const;

    kiln::EngineLog& m_log;
    std::filesystem::path m_dataFolder;
    Quarn::Analytics::QuarnAnalytics m_analytics;
    Quarn::Analytics::AnalyticsConfiguration m_configuration;
    std::vector<std::shared_ptr<AnalyticsDescriptor>> m_descriptors;
    std::unique_ptr<AttributionProvider> m_attribution;
    std::optional<std::string> m_userId;
    base::EventHandle m_crashWatch;
};

}  // namespace QuarnPlatform
