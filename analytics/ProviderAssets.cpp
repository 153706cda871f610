/*
 * Reads a folder of JSON provider assets into memory and chooses, for a given provider, platform
 * and build, the one that applies. LoadProviderAssets turns files into a sorted list,
 * PickProviderAsset searches that list for a descriptor, and the last functions turn the picked
 * asset into the settings a strategy takes. The descriptor table is the shared key: its provider
 * names and asset classes have to match the texts in the assets exactly. Pointers from
 * PickProviderAsset point into the caller's list, so that list has to stay alive and unchanged
 * while they are used.
 */
#include "analytics/ProviderAssets.h"

#include "app/core/QuarnCore.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace Quarn::Analytics {

namespace provider_assets_detail {

// The match is exact and case-sensitive: "iOS" is known, "ios" gives nullopt, and
// LoadProviderAssets then skips the whole file instead of treating it as "Any".
std::optional<AssetPlatformType> PlatformFromText(const std::string& text) {
    if (text == "Android") return AssetPlatformType::Android;
    if (text == "Any") return AssetPlatformType::Any;
    if (text == "Editor") return AssetPlatformType::Editor;
    if (text == "iOS") return AssetPlatformType::iOS;
    return std::nullopt;
}

std::optional<AssetBuildType> BuildFromText(const std::string& text) {
    if (text == "Any") return AssetBuildType::Any;
    if (text == "Development") return AssetBuildType::Development;
    if (text == "Release") return AssetBuildType::Release;
    return std::nullopt;
}

// The asset class's default provider name (each asset class's constructor sets its own).
std::string DefaultProviderName(const std::string& assetClass) {
    // These texts stand in when a file has no ProviderName, and PickProviderAsset compares them
    // letter for letter with the descriptors' providerName. A spelling changed here has to change
    // in AllProviderDescriptors too, or assets relying on the default stop matching.
    if (assetClass == "AmplitudeAnalyticsConfiguration") return "AmplitudeAnalytics";
    if (assetClass == "AppsflyerAnalyticsConfiguration") return "AppsflyerAnalytics";
    if (assetClass == "FirebaseAnalyticsConfiguration") return "FirebaseAnalytics";
    if (assetClass == "FirebaseCrashlyticsConfiguration") return "FirebaseCrashyltics";
    if (assetClass == "EditorProviderConfiguration") return "EditorAnalyticsProvider";
    if (assetClass == "KelvoraDataPlatformConfiguration") return "KelvoraDataPlatformAnalytics";
    return {};
}

// Reads a bool or a text field. A missing field and one of the wrong type both give the fallback,
// so "VerboseLogging": "true" (a text) counts as false where the fallback is false.
template <typename T>
T FieldOr(const nlohmann::json& fields, const char* name, T fallback) {
    auto found = fields.find(name);
    if (found == fields.end()) return fallback;
    if constexpr (std::is_same_v<T, bool>) {
        return found->is_boolean() ? found->get<bool>() : fallback;
    } else {
        return found->is_string() ? found->get<std::string>() : fallback;
    }
}

}  // namespace provider_assets_detail

namespace pad = provider_assets_detail;

std::vector<ProviderConfigurationAsset> LoadProviderAssets(const std::filesystem::path& folder) {
    std::vector<ProviderConfigurationAsset> assets;
    std::error_code error;
    // The error_code overload reports a missing or unreadable folder as "not a directory" instead
    // of throwing, so the caller simply gets an empty list.
    if (!std::filesystem::is_directory(folder, error)) return assets;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    // Directory iteration has no set order. PickProviderAsset takes the first match, so without
    // the sort two equally good assets could win by turns on different machines.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        const std::string fileName = file.filename().string();
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        // No exceptions: a parse error's message would quote the file's bytes (keys, tokens).
        nlohmann::json object = nlohmann::json::parse(text.str(), nullptr, false);
        // The order of the tests matters: contains is asked before the subscript, because the
        // subscript on a non-const object would insert a null "class" when there is none.
        if (object.is_discarded() || !object.is_object() || !object.contains("class") || !object["class"].is_string()) {
            pitlune::QuarnCore::LogError("QuarnAnalytics: " + fileName + " is not a provider configuration asset; skipped");
            continue;
        }
        ProviderConfigurationAsset asset;
        asset.fileName = fileName;
        asset.assetClass = object["class"].get<std::string>();
        // A missing platform or build type means "Any". Only a text that is present but unknown
        // makes the file skipped.
        auto platform = pad::PlatformFromText(pad::FieldOr<std::string>(object, "Platform", "Any"));
        auto build = pad::BuildFromText(pad::FieldOr<std::string>(object, "BuildConfiguration", "Any"));
        if (!platform || !build) {
            pitlune::QuarnCore::LogError("QuarnAnalytics: " + fileName + " names an unknown platform or build type; skipped");
            continue;
        }
        asset.Platform = *platform;
        asset.BuildConfiguration = *build;
        asset.EnableAgeRestrictions = pad::FieldOr(object, "EnableAgeRestrictions", false);
        asset.VerboseLogging = pad::FieldOr(object, "VerboseLogging", false);
        asset.ProviderName = pad::FieldOr(object, "ProviderName", pad::DefaultProviderName(asset.assetClass));
        // These fields now live in the struct's own members. Removing them leaves just the class's
        // own fields in the object, and it has to happen after the last read of them above.
        for (const char* common : {"class", "Platform", "BuildConfiguration", "EnableAgeRestrictions", "VerboseLogging", "ProviderName"})
            object.erase(common);
        asset.fields = std::move(object);
        assets.push_back(std::move(asset));
    }
    return assets;
}

const std::vector<ProviderDescriptor>& AllProviderDescriptors() {
    // Built once, on the first call. DescriptorsFor picks entries by their position, so a new row
    // goes at the end, or the indices there have to be changed with it.
    static const std::vector<ProviderDescriptor> descriptors = {
        {"AmplitudeAnalytics", AnalyticsProviderKind::Amplitude, "AmplitudeAnalyticsStrategy", "AmplitudeAnalyticsConfiguration"},
        {"AppsflyerAnalytics", AnalyticsProviderKind::Appsflyer, "AppsflyerAnalyticsStrategy", "AppsflyerAnalyticsConfiguration"},
        {"FirebaseAnalytics", AnalyticsProviderKind::FirebaseAnalytics, "FirebaseAnalyticsStrategy", std::string()},
        {"FirebaseCrashyltics", AnalyticsProviderKind::FirebaseCrashlytics, "FirebaseCrashlyticsStrategy", "FirebaseCrashlyticsConfiguration"},
        {"QuarnSupportAnalytics", AnalyticsProviderKind::QuarnSupport, "QuarnSupportStrategy", std::nullopt},
        {"KelvoraDataPlatformAnalytics", AnalyticsProviderKind::KelvoraDataPlatform, "KelvoraDataPlatformStrategy",
         "KelvoraDataPlatformConfiguration"},
        {"EditorAnalyticsProvider", std::nullopt, "EditorAnalyticStrategy", "EditorProviderConfiguration"},
    };
    return descriptors;
}

std::vector<ProviderDescriptor> DescriptorsFor(bool insideEditor) {
    const auto& all = AllProviderDescriptors();
    // Index 6 is the editor's console provider and 5 the data platform.
    if (insideEditor) return {all[6], all[5]};
    return {all[0], all[1], all[2], all[3], all[4], all[5]};
}

std::vector<AnalyticsProviderKind> ProviderKindsFor(bool insideEditor) {
    std::vector<AnalyticsProviderKind> kinds;
    for (const ProviderDescriptor& descriptor : DescriptorsFor(insideEditor)) {
        // Inside the editor the two descriptors give a single kind, KelvoraDataPlatform, since the
        // console provider has none; on a device the six descriptors give six kinds.
        if (descriptor.kind) kinds.push_back(*descriptor.kind);
    }
    return kinds;
}

AssetPlatformType RunningAssetPlatform(bool insideEditor, bool isIos, bool isAndroid) {
    // The editor is tested first, so it wins even when a phone flag is set as well.
    if (insideEditor) return AssetPlatformType::Editor;
    if (isIos) return AssetPlatformType::iOS;
    if (isAndroid) return AssetPlatformType::Android;
    return AssetPlatformType::Any;
}

// Returns a pointer to an element of the given list, not a copy. Adding to or destroying the list
// makes it dangle.
const ProviderConfigurationAsset* PickProviderAsset(const std::vector<ProviderConfigurationAsset>& assets,
                                                    const ProviderDescriptor& descriptor, AssetPlatformType platform,
                                                    AssetBuildType build) {
    if (!descriptor.assetClass) return nullptr;  // the support desk takes no configuration
    // From narrowest to widest, platform before build. For iOS and Release, an asset marked
    // iOS/Any (step 2) beats one marked Any/Release (step 3), whatever their file names.
    const std::pair<AssetPlatformType, AssetBuildType> steps[] = {
        {platform, build}, {platform, AssetBuildType::Any}, {AssetPlatformType::Any, build}, {AssetPlatformType::Any, AssetBuildType::Any}};
    for (const auto& [wantedPlatform, wantedBuild] : steps) {
        for (const auto& asset : assets) {
            // A descriptor with an empty class text skips this test and relies on the provider
            // name alone.
            if (!descriptor.assetClass->empty() && asset.assetClass != *descriptor.assetClass) continue;
            if (asset.Platform == wantedPlatform && asset.BuildConfiguration == wantedBuild && asset.ProviderName == descriptor.providerName)
                return &asset;
        }
    }
    pitlune::QuarnCore::Log("No matching configuration not found for " + descriptor.strategyClass);
    return nullptr;
}

KelvoraDataPlatformConfiguration DataPlatformConfigurationFrom(const ProviderConfigurationAsset& asset) {
    KelvoraDataPlatformConfiguration configuration;
    configuration.ProdEndpoint = pad::FieldOr<std::string>(asset.fields, "ProdEndpoint", "");
    configuration.ProdAuthToken = pad::FieldOr<std::string>(asset.fields, "ProdAuthToken", "");
    configuration.ClusterID = pad::FieldOr<std::string>(asset.fields, "ClusterID", "572442");
    // Validation mode goes off only for a JSON false; a missing field or the text "false" keeps it
    // on.
    configuration.IsValidationMode = pad::FieldOr(asset.fields, "IsValidationMode", true);
    // Taken from the struct, as the loader has removed this field from the asset's remaining JSON.
    configuration.VerboseLogging = asset.VerboseLogging;
    return configuration;
}

ProductAnalyticsSettings ProductAnalyticsSettingsFrom(const ProviderConfigurationAsset& asset) {
    return {pad::FieldOr<std::string>(asset.fields, "ApiKey", ""), asset.VerboseLogging};
}

AttributionAnalyticsSettings AttributionSettingsFrom(const ProviderConfigurationAsset& asset) {
    return {pad::FieldOr<std::string>(asset.fields, "DevKey", ""), pad::FieldOr<std::string>(asset.fields, "ApplicationId", ""),
            asset.VerboseLogging};
}

std::optional<EditorConsoleSettings> EditorConsoleSettingsFrom(const ProviderConfigurationAsset& asset) {
    // A descriptor could be matched by name to an asset of some other class, so the class is
    // checked before its fields are trusted to mean console settings.
    if (asset.assetClass != "EditorProviderConfiguration") return std::nullopt;
    return EditorConsoleSettings{pad::FieldOr(asset.fields, "LogEventsToConsole", false)};
}

CrashReporterSettings CrashReporterSettingsFrom(const ProviderConfigurationAsset& asset) {
    CrashReporterSettings settings;
    settings.VerboseLogging = asset.VerboseLogging;
    // Each capture is switched off separately, by a JSON false in the asset.
    settings.CaptureDebugLogs = pad::FieldOr(asset.fields, "CaptureDebugLogs", true);
    settings.CaptureWarningLogs = pad::FieldOr(asset.fields, "CaptureWarningLogs", true);
    settings.CaptureErrorLogs = pad::FieldOr(asset.fields, "CaptureErrorLogs", true);
    settings.CaptureAsserts = pad::FieldOr(asset.fields, "CaptureAsserts", true);
    settings.CaptureExceptions = pad::FieldOr(asset.fields, "CaptureExceptions", true);
    settings.CaptureAnalyticsEvents = pad::FieldOr(asset.fields, "CaptureAnalyticsEvents", true);
    return settings;
}

}  // namespace Quarn::Analytics
