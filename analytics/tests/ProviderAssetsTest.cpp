/*
 * Checks how provider configuration assets are read from a folder, matched to a provider
 * descriptor and turned into typed settings. The first test feeds hand-built assets straight to
 * PickProviderAsset to fix its ranking, and the second fixes the descriptor lists and the running
 * platform and build. The last two run the whole path, from LoadProviderAssets through the picker
 * to the converters, on the source tree's own data and on a temporary folder. The picker answers
 * with a pointer that is null when nothing fits, and the tests keep the asset vector alive while
 * they use it.
 */
#include "analytics/ProviderAssets.h"

#include "app/core/QuarnCore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <unistd.h>

namespace Quarn::Analytics {
namespace {

using P = AssetPlatformType;
using B = AssetBuildType;

// Sets what the picker cases vary and leaves the JSON fields at their default. The file name
// serves as the label by which a case says which asset won.
ProviderConfigurationAsset Asset(std::string file, std::string assetClass, P platform, B build, std::string providerName) {
    ProviderConfigurationAsset asset;
    asset.fileName = std::move(file);
    asset.assetClass = std::move(assetClass);
    asset.Platform = platform;
    asset.BuildConfiguration = build;
    asset.ProviderName = std::move(providerName);
    return asset;
}

// The reference is used after the loop has ended, so this relies on AllProviderDescriptors()
// handing out storage that outlives the call.
const ProviderDescriptor& Descriptor(const std::string& providerName) {
    for (const auto& d : AllProviderDescriptors())
        if (d.providerName == providerName) return d;
    // An unknown name has to fail the test loudly, because several cases expect no asset and must
    // not get that result from a mistyped provider.
    throw std::runtime_error("no descriptor " + providerName);
}

// An exact platform outranks an exact build. For Android, an Any/Release asset loses to an
// Android/Any one, and Android/Release beats both. The provider name must match to the letter,
// case included.
TEST(ProviderAssetsTest, EachDescriptorPicksItsAssetByPlatformThenBuildWithItsNameAlways) {
    const std::string amp = "AmplitudeAnalyticsConfiguration";
    struct Case {
        std::string what;
        std::string provider;
        P platform;
        std::vector<ProviderConfigurationAsset> assets;
        std::string picked;  // empty: none
    };
    // In the first four cases a losing asset with the right name stands before the winner, so a
    // picker that took the first match by name would fail them.
    const std::vector<Case> cases = {
        {"platform and build first", "AmplitudeAnalytics", P::Android,
         {Asset("a", amp, P::Any, B::Release, "AmplitudeAnalytics"), Asset("b", amp, P::Android, B::Any, "AmplitudeAnalytics"),
          Asset("c", amp, P::Android, B::Release, "AmplitudeAnalytics")},
         "c"},
        {"the platform beats the build", "AmplitudeAnalytics", P::Android,
         {Asset("a", amp, P::Any, B::Release, "AmplitudeAnalytics"), Asset("b", amp, P::Android, B::Any, "AmplitudeAnalytics")},
         "b"},
        {"any platform, the build", "AmplitudeAnalytics", P::iOS,
         {Asset("a", amp, P::Any, B::Any, "AmplitudeAnalytics"), Asset("b", amp, P::Any, B::Release, "AmplitudeAnalytics"),
          Asset("c", amp, P::Android, B::Release, "AmplitudeAnalytics")},
         "b"},
        {"any and any last", "AmplitudeAnalytics", P::iOS,
         {Asset("a", amp, P::Android, B::Release, "AmplitudeAnalytics"), Asset("b", amp, P::Any, B::Any, "AmplitudeAnalytics")},
         "b"},
        {"the first of equals in load order", "AmplitudeAnalytics", P::Any,
         {Asset("a", amp, P::Any, B::Release, "AmplitudeAnalytics"), Asset("b", amp, P::Any, B::Release, "AmplitudeAnalytics")},
         "a"},
        {"another provider's name is never picked", "AmplitudeAnalytics", P::Android,
         {Asset("a", amp, P::Android, B::Release, "AmplitudeAnalytics2"), Asset("b", amp, P::Any, B::Any, "amplitudeanalytics")},
         ""},
        {"a development asset is never picked", "AmplitudeAnalytics", P::Android,
         {Asset("a", amp, P::Android, B::Development, "AmplitudeAnalytics"), Asset("b", amp, P::Any, B::Development, "AmplitudeAnalytics")},
         ""},
        {"another asset class is not loaded", "AmplitudeAnalytics", P::Any,
         {Asset("a", "AppsflyerAnalyticsConfiguration", P::Any, B::Release, "AmplitudeAnalytics")}, ""},
        {"app analytics takes any class by name", "FirebaseAnalytics", P::Any,
         {Asset("a", "AmplitudeAnalyticsConfiguration", P::Any, B::Any, "FirebaseAnalytics")}, "a"},
        {"the crash reporter's own spelling", "FirebaseCrashyltics", P::Any,
         {Asset("a", "FirebaseCrashlyticsConfiguration", P::Any, B::Release, "FirebaseCrashlytics"),
          Asset("b", "FirebaseCrashlyticsConfiguration", P::Any, B::Any, "FirebaseCrashyltics")},
         "b"},
        {"the support desk takes none", "QuarnSupportAnalytics", P::Any,
         {Asset("a", "AnalyticsProviderConfiguration", P::Any, B::Any, "QuarnSupportAnalytics")}, ""},
        {"an editor asset is not a device's", "EditorAnalyticsProvider", P::Any,
         {Asset("a", "EditorProviderConfiguration", P::Editor, B::Any, "EditorAnalyticsProvider")}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Null becomes an empty string here, which is why the assets in the table need non-empty
        // file names.
        const ProviderConfigurationAsset* picked = PickProviderAsset(c.assets, Descriptor(c.provider), c.platform);
        EXPECT_EQ(picked ? picked->fileName : std::string(), c.picked);
    }
}

// Names are compared as whole ordered lists, so adding, removing or moving a descriptor fails
// here.
TEST(ProviderAssetsTest, ADeviceHasSixDescriptorsTheEditorTwoAndTheDataPlatformIsLast) {
    auto names = [](const std::vector<ProviderDescriptor>& list) {
        std::vector<std::string> out;
        for (const auto& d : list) out.push_back(d.providerName);
        return out;
    };
    EXPECT_EQ(names(DescriptorsFor(false)), (std::vector<std::string>{"AmplitudeAnalytics", "AppsflyerAnalytics", "FirebaseAnalytics",
                                                                      "FirebaseCrashyltics", "QuarnSupportAnalytics",
                                                                      "KelvoraDataPlatformAnalytics"}));
    EXPECT_EQ(names(DescriptorsFor(true)), (std::vector<std::string>{"EditorAnalyticsProvider", "KelvoraDataPlatformAnalytics"}));
    // The first flag wins over the second: with both set the result is Editor, while the second
    // alone gives iOS.
    EXPECT_EQ(RunningAssetPlatform(true, true, false), P::Editor);
    EXPECT_EQ(RunningAssetPlatform(false, true, false), P::iOS);
    EXPECT_EQ(RunningAssetPlatform(false, false, true), P::Android);
    EXPECT_EQ(RunningAssetPlatform(false, false, false), P::Any);
    // This agrees with the case above in which Development assets are passed over even when
    // nothing else is left.
    EXPECT_EQ(RunningAssetBuild(), B::Release);
}

// Runs on the data in the source tree, whose root the build supplies as a macro, so editing those
// files can fail this test.
TEST(ProviderAssetsTest, TheShippedAssetsGiveEveryDeviceDescriptorButTheSupportDeskItsAssetWithoutAnyCredential) {
    const auto assets = LoadProviderAssets(std::filesystem::path(PITLUNE_SOURCE_DIR) / "data/client/analytics_providers");
    // Stops on an empty result, since the credential loop below would otherwise pass without
    // looking at anything.
    ASSERT_FALSE(assets.empty());
    for (const auto& descriptor : DescriptorsFor(false)) {
        SCOPED_TRACE(descriptor.providerName);
        const ProviderConfigurationAsset* picked = PickProviderAsset(assets, descriptor, RunningAssetPlatform(false, false, false));
        // The comparison works both ways: a descriptor without its asset fails, and so does a
        // support desk that suddenly has one.
        EXPECT_EQ(picked != nullptr, descriptor.providerName != "QuarnSupportAnalytics");
    }
    const ProviderConfigurationAsset* dataPlatform = PickProviderAsset(assets, Descriptor("KelvoraDataPlatformAnalytics"), P::Android);
    ASSERT_NE(dataPlatform, nullptr);
    const KelvoraDataPlatformConfiguration configuration = DataPlatformConfigurationFrom(*dataPlatform);
    EXPECT_EQ(configuration.ProdEndpoint, "");
    EXPECT_EQ(configuration.ProdAuthToken, "");
    EXPECT_EQ(configuration.ClusterID, "572442");
    for (const auto& asset : assets) {
        for (const char* secret : {"ApiKey", "DevKey", "ProdAuthToken", "IntAuthToken", "ProdEndpoint", "IntEndpoint"}) {
            // Asset classes carry different keys, and subscripting a const JSON object with an
            // absent key is undefined in nlohmann::json, so the key is looked up first.
            if (asset.fields.contains(secret)) {
                EXPECT_EQ(asset.fields[secret], "") << asset.fileName << " " << secret;
            }
        }
    }
}

// A rejected file costs one log line and does not stop the load. The files are written with b
// before a, so the expected order is that of the names and not of creation.
TEST(ProviderAssetsTest, AssetsLoadInFileNameOrderWithDefaultsAndABrokenFileIsNamedWithoutItsContent) {
    // The process id keeps test processes running side by side out of each other's folder.
    // Removing it first clears what an earlier process with the same id may have left.
    const auto folder = std::filesystem::temp_directory_path() / ("pitlune_provider_assets_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the loader opens it.
    auto write = [&](const std::string& name, const std::string& text) { std::ofstream(folder / name) << text; };
    // The SIGNATURE marker near the end lets the last loop notice a leak even if just the tail of
    // the text was logged.
    const std::string token = "eyJhbGciOiJIUzI1NiJ9.c2VjcmV0LXRva2VuLWZvci10ZXN0cw.SIGNATURE-not-to-be-logged";
    write("b_platform.json", R"({"class": "KelvoraDataPlatformConfiguration", "Platform": "Android", "BuildConfiguration": "Release",
        "ProdEndpoint": "https://127.0.0.1:1", "ProdAuthToken": ")" + token + R"(", "VerboseLogging": true})");
    // Platform, build and provider name are left out here, so the checks on assets[0] see the
    // defaults.
    write("a_crash.json", R"({"class": "FirebaseCrashlyticsConfiguration", "CaptureWarningLogs": false})");
    // The text ends inside a string, so parsing fails. The parser's own error text can quote what
    // it last read, and that must not reach the log.
    write("c_cut.json", R"({"class": "AmplitudeAnalyticsConfiguration", "ApiKey": ")" + token);
    // This is valid JSON with a platform name the loader does not accept. The file is dropped, not
    // treated as Any.
    write("d_platform_name.json", R"({"class": "AmplitudeAnalyticsConfiguration", "Platform": "Windows", "ApiKey": ")" + token + R"("})");
    write("e_not_an_asset.json", R"(["ApiKey", ")" + token + R"("])");
    write("notes.txt", "not read");

    std::vector<std::string> logged;
    // Errors and plain lines go into one list, so their order relative to each other can be
    // checked. The handles are declared after the list and so are destroyed before it.
    base::ScopedEventHandle errors = pitlune::QuarnCore::LogErrorEvent.Subscribe([&](const std::string& text, const auto&, bool) { logged.push_back(text); });
    base::ScopedEventHandle lines = pitlune::QuarnCore::LogEvent.Subscribe([&](const std::string& text, const auto&, bool) { logged.push_back(text); });
    const auto assets = LoadProviderAssets(folder);
    ASSERT_EQ(assets.size(), 2u);
    EXPECT_EQ(assets[0].fileName, "a_crash.json");
    EXPECT_EQ(assets[0].Platform, P::Any);
    EXPECT_EQ(assets[0].BuildConfiguration, B::Any);
    EXPECT_EQ(assets[0].ProviderName, "FirebaseCrashyltics");  // the class's own default
    const CrashReporterSettings crash = CrashReporterSettingsFrom(assets[0]);
    EXPECT_FALSE(crash.CaptureWarningLogs);
    EXPECT_TRUE(crash.CaptureDebugLogs && crash.CaptureErrorLogs && crash.CaptureAsserts && crash.CaptureExceptions &&
                crash.CaptureAnalyticsEvents);

    const KelvoraDataPlatformConfiguration platform = DataPlatformConfigurationFrom(assets[1]);
    EXPECT_EQ(platform.ProdEndpoint, "https://127.0.0.1:1");
    EXPECT_EQ(platform.ProdAuthToken, token);
    // The file has no such key, so true does not come from the asset.
    EXPECT_TRUE(platform.IsValidationMode);
    EXPECT_TRUE(platform.VerboseLogging);
    // Both Amplitude files were rejected, so nothing is left to pick. This call also adds the
    // fourth line checked below.
    EXPECT_EQ(PickProviderAsset(assets, Descriptor("AmplitudeAnalytics"), P::Android), nullptr);

    // Three rejected files in name order, then the picker's line. The text file adds none, as it
    // is skipped silently.
    ASSERT_EQ(logged.size(), 4u);
    EXPECT_NE(logged[0].find("c_cut.json"), std::string::npos);
    EXPECT_NE(logged[1].find("d_platform_name.json"), std::string::npos);
    EXPECT_NE(logged[2].find("e_not_an_asset.json"), std::string::npos);
    EXPECT_EQ(logged[3], "No matching configuration not found for AmplitudeAnalyticsStrategy");
    for (const auto& line : logged) EXPECT_EQ(line.find("SIGNATURE"), std::string::npos) << line;
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace Quarn::Analytics
