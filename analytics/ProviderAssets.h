#pragma once
// The analytics providers' descriptors and their configuration assets. Designers keep one asset
// per provider, platform and build type in one folder (data/client/analytics_providers, one JSON
// object per file); each descriptor picks its asset for the running platform and build:
//   1. platform and build both as running;  2. the platform, build "Any";
//   3. platform "Any", the build;           4. platform "Any", build "Any";
// always with the descriptor's provider name, the first in file-name order at each step. This
// program's build type is always Release, so an asset marked Development is never picked.
//
// The assets hold keys, tokens and endpoints: nothing here writes a field's value to a log (a
// malformed file is named by its file name and the reader's position only).

#include "analytics/DataPlatformStrategy.h"
#include "analytics/IQuarnAnalytics.h"
#include "analytics/ProviderStrategies.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Quarn::Analytics {

enum class AssetPlatformType : int32_t { Android = 0, Any = 1, Editor = 2, iOS = 3 };
enum class AssetBuildType : int32_t { Any = 0, Development = 1, Release = 2 };

struct ProviderConfigurationAsset {
    std::string fileName;
    // The asset's class: "AmplitudeAnalyticsConfiguration", "KelvoraDataPlatformConfiguration", ...
    std::string assetClass;
    AssetPlatformType Platform = AssetPlatformType::Any;
    AssetBuildType BuildConfiguration = AssetBuildType::Any;
    bool EnableAgeRestrictions = false;
    bool VerboseLogging = false;
    std::string ProviderName;
    // The class's own fields as the file gives them.
    nlohmann::json fields = nlohmann::json::object();
};

// Every asset of the folder, in file-name order; a file that is not an asset is logged by name
// and skipped. A missing folder gives none.
std::vector<ProviderConfigurationAsset> LoadProviderAssets(const std::filesystem::path& folder);

// One provider descriptor: the name the front's table and masks use, the kind of strategy and the
// asset class it loads (empty: any class, matched by name; none for the support desk).
struct ProviderDescriptor {
    std::string providerName;
    std::optional<AnalyticsProviderKind> kind;  // none: the editor's console provider
    std::string strategyClass;
    std::optional<std::string> assetClass;
};

// The seven descriptors, by strategy.
const std::vector<ProviderDescriptor>& AllProviderDescriptors();
// The list the front is configured with: inside the editor its console provider, on a device the
// five outside services; the data platform last in both. This program is a device build.
std::vector<ProviderDescriptor> DescriptorsFor(bool insideEditor);
// The kinds of those descriptors, in their order (the editor's console provider has none): what
// the boot configures the front with.
std::vector<AnalyticsProviderKind> ProviderKindsFor(bool insideEditor);

// The running program's platform for the assets: the editor, the two phone platforms, any other.
AssetPlatformType RunningAssetPlatform(bool insideEditor, bool isIos, bool isAndroid);
constexpr AssetBuildType RunningAssetBuild() { return AssetBuildType::Release; }

// The descriptor's asset by the four-step rule, or none (logged: "No matching configuration not
// found for " and the strategy class).
const ProviderConfigurationAsset* PickProviderAsset(const std::vector<ProviderConfigurationAsset>& assets,
                                                    const ProviderDescriptor& descriptor, AssetPlatformType platform,
                                                    AssetBuildType build = RunningAssetBuild());

// The configurations the strategies take, read from their assets (a missing field keeps its
// default: the data platform's cluster "572442" and validation mode on, the crash reporter's
// captures all on).
KelvoraDataPlatformConfiguration DataPlatformConfigurationFrom(const ProviderConfigurationAsset& asset);
ProductAnalyticsSettings ProductAnalyticsSettingsFrom(const ProviderConfigurationAsset& asset);
AttributionAnalyticsSettings AttributionSettingsFrom(const ProviderConfigurationAsset& asset);
CrashReporterSettings CrashReporterSettingsFrom(const ProviderConfigurationAsset& asset);
// None for an asset of another class (the console then writes nothing).
std::optional<EditorConsoleSettings> EditorConsoleSettingsFrom(const ProviderConfigurationAsset& asset);

}  // namespace Quarn::Analytics
