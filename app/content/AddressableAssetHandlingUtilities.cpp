#include "app/content/AddressableAssetHandlingUtilities.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/core/FileOps.h"
#include "app/core/QuarnCore.h"
#include "app/core/BootAnalytics.h"
#include "base/Exceptions.h"
#include "base/Format.h"
#include "engine/Engine.h"

namespace pitlune {

namespace {

using kiln::content::ContentSystem;
constexpr double kMegabyte = 1048576.0;

std::map<std::string, kiln::ContentHandle>& LoadedAssets() {
    static std::map<std::string, kiln::ContentHandle> loaded;
    return loaded;
}

ContentSystem& System() {
    ContentSystem* system = AddressableAssetHandlingUtilities::GetContext().system;
    if (system == nullptr) throw base::InvalidOperationException("The content system is not set up.");
    return *system;
}

void Route(const AddressablesDownloadProgress& progress) {
    AddressableAssetHandlingUtilities::DownloadProgressUpdate.Invoke(progress);
}

double RealNow() { return kiln::Engine::Current().GetTime().GetRealtimeSinceStartupAsDouble(); }

}  // namespace

std::string AssetReferenceInfo::GetDownloadObject() const {
    if (AddressablesLabel && !AddressablesLabel->empty()) return *AddressablesLabel;
    return AssetReference ? AssetReference->key : std::string();
}

CachedAssetBundleData CachedAssetBundleData::Parse(const std::string& json) {
    try {
        const nlohmann::json j = nlohmann::json::parse(json);
        CachedAssetBundleData data;
        data.LocalLoadPath = j.value("LocalLoadPath", std::string());
        data.BundleFiles = j.value("BundleFiles", std::vector<std::string>{});
        data.CatalogHash = j.value("CatalogHash", std::string());
        return data;
    } catch (const nlohmann::json::exception& e) {
        throw base::FormatException(std::string("CachedAssetBundleData: ") + e.what());
    }
}

std::optional<CachedAssetBundleData> CachedAssetBundleData::From(const std::shared_ptr<kiln::TextAsset>& text) {
    if (!text) return std::nullopt;
    try {
        return Parse(text->GetText());
    } catch (const base::FormatException&) {
        return std::nullopt;
    }
}

void AddressableAssetHandlingUtilities::SetContext(Context context) { GetContext() = std::move(context); }

AddressableAssetHandlingUtilities::Context& AddressableAssetHandlingUtilities::GetContext() {
    static Context context;
    return context;
}

std::string AddressableAssetHandlingUtilities::AppVersionOf(const std::string& version) {
    const size_t first = version.find('.');
    const size_t second = first == std::string::npos ? std::string::npos : version.find('.', first + 1);
    return second == std::string::npos ? version : version.substr(0, second);
}

std::string AddressableAssetHandlingUtilities::GetAppVersion() { return AppVersionOf(QuarnCore::GetBundleVersion()); }

std::string AddressableAssetHandlingUtilities::GetCatalogName() {
    std::string version = GetAppVersion();
    std::replace(version.begin(), version.end(), '.', '_');
    return "Pitlune_" + version;
}

kiln::Task AddressableAssetHandlingUtilities::InitialiseAndLoadAddressables(ILogger& logger,
                                                                           std::function<void()> initialisationCallback,
                                                                           LoadRequirements initialBundlesToLoad) {
    // The app's list of shipped bundles is read while the catalogue is fetched, so it is there
    // when the catalogue is (a request made after it would end a frame later).
    auto request = kiln::Engine::Current().GetResources().LoadAsync<kiln::TextAsset>("CachedAssetBundleData");
    // The first entries' bundles are fetched by the content system's worker as soon as it has
    // read the catalogue (when the transport allows it), not a frame later when this task sees
    // the catalogue; their downloads below take those transfers over. The bundles the app ships
    // are never fetched, and nothing goes early when the device lacks room for it all (the
    // storage check below then takes its course first).
    kiln::content::EarlyFetch early;
    for (const auto& entry : initialBundlesToLoad) {
        if (std::string key = entry.first.GetDownloadObject(); !key.empty()) early.keys.push_back(std::move(key));
    }
    if (const std::optional<CachedAssetBundleData> shipped =
            CachedAssetBundleData::From(kiln::Engine::Current().GetResources().Load<kiln::TextAsset>("CachedAssetBundleData"))) {
        early.skippedBundles = shipped->BundleFiles;
    }
    early.freeBytes = QuarnCore::GetFreeStorageBytes();
    co_await InitialiseAddressablesFetching(logger, std::move(early));
    kiln::Task cached = LoadCachedBundles(logger, std::move(initialisationCallback), std::move(request));
    co_await cached;
    kiln::Task load = LoadAddressableAssetBundles(std::move(initialBundlesToLoad), logger);
    co_await load;
}

kiln::Task AddressableAssetHandlingUtilities::InitialiseAddressables(ILogger& logger) {
    co_await InitialiseAddressablesFetching(logger, {});
}

kiln::Task AddressableAssetHandlingUtilities::InitialiseAddressablesFetching(ILogger& logger, kiln::content::EarlyFetch early) {
    ContentSystem& system = System();
    system.ClearCachedValues();
    system.SetPropertyValue("Environment", GetContext().hostTypeName());
    system.SetPropertyValue("AppVersion", GetAppVersionDirectoryName());
    const auto initialise = system.InitializeAsync(std::move(early));
    co_await initialise;
    if (initialise->GetStatus() == kiln::AsyncOperation::Status::Succeeded) {
        logger.Log("Addressables initialized successfully");
        BootAnalytics::AddressablesInitialised();
    } else {
        logger.LogError("Addressables initialization failed");
    }
    GetCatalogHash(logger);
}

void AddressableAssetHandlingUtilities::GetCatalogHash(ILogger& logger) {
    std::string hash;
    const std::filesystem::path file = System().HashFilePath();
    if (const std::optional<std::string> stored = core::ReadAllText(file)) {
        hash = *stored;
        logger.Log("Catalog Hash (from persistent data): " + hash);
    } else {
        const std::optional<CachedAssetBundleData> data =
            CachedAssetBundleData::From(kiln::Engine::Current().GetResources().Load<kiln::TextAsset>("CachedAssetBundleData"));
        if (!data) {
            logger.LogError("Failed to load the CachedAssetBundleData.json file to get the Catalog Hash");
            hash = "Unknown";
        } else if (data->CatalogHash.empty()) {
            logger.LogError("Catalog Hash obtained from the CachedAssetBundleData.json file was null");
            hash = "Unknown";
        } else {
            hash = data->CatalogHash;
            logger.Log("Catalog Hash (from json cache file): " + hash);
        }
    }
    if (GetContext().storeCatalogHash) GetContext().storeCatalogHash(hash);
}

kiln::Task AddressableAssetHandlingUtilities::LoadCachedAddressableAssetBundles(ILogger& logger,
                                                                               std::function<void()> startCallback) {
    if (startCallback) startCallback();
    auto request = kiln::Engine::Current().GetResources().LoadAsync<kiln::TextAsset>("CachedAssetBundleData");
    kiln::Task cached = LoadCachedBundles(logger, {}, std::move(request));
    co_await cached;
}

kiln::Task AddressableAssetHandlingUtilities::LoadCachedBundles(ILogger& logger, std::function<void()> startCallback,
                                                                std::shared_ptr<kiln::ResourceRequest> request) {
    if (startCallback) startCallback();
    co_await request;
    const std::optional<CachedAssetBundleData> data = CachedAssetBundleData::From(request->GetAsset<kiln::TextAsset>());
    if (!data) {
        logger.LogError("Failed to load the CachedAssetBundleData.json file");
        co_return;
    }
    ContentSystem& system = System();
    system.SetInternalIdTransform([&logger, &system, data = *data](const kiln::content::ResourceLocation& location) {
        if (!location.isAssetBundle || data.BundleFiles.empty()) return location.internalId;
        const std::string resolved = system.EvaluateString(data.LocalLoadPath);
        logger.Log("Found bundle with remote load path: " + location.internalId + "\nLocal load path obtained from cache: '" +
                   data.LocalLoadPath + "'\nResolved local load path: '" + resolved + "'");
        for (const std::string& name : data.BundleFiles) {
            if (kiln::content::SameBundleKey(name, location.primaryKey)) {
                const std::string path = (std::filesystem::path(resolved) / location.primaryKey).string();
                logger.Log("Loading local asset bundle at path '" + path + "'");
                return path;
            }
        }
        return location.internalId;
    });
}

kiln::Task AddressableAssetHandlingUtilities::LoadReference(kiln::AssetReference reference, std::function<void()> callback,
                                                            kiln::ContentHandle started) {
    const kiln::ContentHandle handle = started.IsValid() ? started : System().LoadAssetAsync(reference);
    // Named first: g++ 12 destroys the temporaries of an awaited expression twice.
    const std::shared_ptr<kiln::ContentLoad> load = handle.Load();
    co_await load;
    auto& loaded = LoadedAssets();
    // Loading a reference again replaces the held load: the earlier one is released first.
    if (auto held = loaded.find(reference.key); held != loaded.end() && !(held->second == handle)) {
        System().Release(held->second);
    }
    loaded[reference.key] = handle;
    if (callback) callback();
}

kiln::Task AddressableAssetHandlingUtilities::LoadAddressableAssetBundles(LoadRequirements loadRequirements, ILogger& logger) {
    ContentSystem& system = System();
    AddressablesDownloadProgress progress;
    uint64_t total = 0;
    // Every size query is asked at once and read in order: they end together in the next step.
    std::vector<std::shared_ptr<kiln::content::SizeOperation>> sizes;
    for (const auto& entry : loadRequirements) sizes.push_back(system.GetDownloadSizeAsync(entry.first.GetDownloadObject()));
    for (size_t i = 0; i < loadRequirements.size(); ++i) {
        const AssetReferenceInfo& info = loadRequirements[i].first;
        const auto size = sizes[i];
        co_await size;
        const bool ok = size->GetStatus() == kiln::AsyncOperation::Status::Succeeded;
        if (ok) {
            total += size->Result;
        } else {
            logger.LogError("Failed to get download size for " + info.ToString());
        }
        BootAnalytics::AssetSizeRequested("Asset Size Requested", info.ToString(), ok, ok && size->Result > 0,
                                          ok ? static_cast<int64_t>(size->Result) : 0);
    }
    progress.TotalDownloadAmount = static_cast<double>(total) / kMegabyte;
    Route(progress);

    if (total == 0) {
        logger.Log("No assets to download.");
        progress.SetAsCompleted();
        Route(progress);
        // Every load is asked for at once (their reads overlap); each still ends, is held and
        // calls back at its own turn, in order.
        std::vector<kiln::ContentHandle> started(loadRequirements.size());
        for (size_t i = 0; i < loadRequirements.size(); ++i) {
            if (loadRequirements[i].first.AssetReference) started[i] = system.LoadAssetAsync(*loadRequirements[i].first.AssetReference);
        }
        for (size_t i = 0; i < loadRequirements.size(); ++i) {
            const auto& [info, callback] = loadRequirements[i];
            if (!info.AssetReference) continue;
            kiln::Task load = LoadReference(*info.AssetReference, callback, started[i]);
            co_await load;
            BootAnalytics::AssetLoaded("Asset Loaded", info.ToString(), "Not Required", 0);
        }
        co_return;
    }

    logger.Log(base::Format("Total download size: {0} bytes", total));
    co_await EnsureSufficientSpaceForRequiredDownload(total);

    // The downloads overlap: each entry's starts now unless it needs a bundle an earlier entry
    // fetches (that one starts at its turn and finds the bundle cached), so the fetches and the
    // server's time to first byte overlap while the entries still finish, load and call back in
    // order. A running entry's progress also counts the bytes the later ones have received.
    std::vector<std::shared_ptr<kiln::content::DownloadOperation>> downloads(loadRequirements.size());
    std::vector<uint64_t> startBytes(loadRequirements.size(), 0);
    std::vector<kiln::ContentHandle> started(loadRequirements.size());
    const auto start = [&](size_t i) {
        downloads[i] = system.DownloadDependenciesAsync(loadRequirements[i].first.GetDownloadObject());
        startBytes[i] = downloads[i]->CachedAtStartBytes();
    };
    if (const kiln::content::Catalogue* catalogue = system.GetCatalogue()) {
        std::vector<const kiln::content::BundleEntry*> claimed;
        for (size_t i = 0; i < loadRequirements.size(); ++i) {
            const auto needed = catalogue->Dependencies(loadRequirements[i].first.GetDownloadObject());
            if (!needed) continue;  // an unknown key fails at its turn
            const bool shared = std::any_of(needed->begin(), needed->end(), [&](const auto* bundle) {
                return std::find(claimed.begin(), claimed.end(), bundle) != claimed.end();
            });
            claimed.insert(claimed.end(), needed->begin(), needed->end());
            if (shared) continue;
            start(i);
            // Its load is asked for now as well when its download brings the asset's bundle: the
            // content system reads the asset as soon as that bundle is in the cache, so the load
            // ends in the frame the download does. It still ends, is held and calls back at its
            // own turn, in order. Any other load is asked for at its turn (or with an earlier one's).
            const auto& reference = loadRequirements[i].first.AssetReference;
            const kiln::content::AssetEntry* asset = reference ? catalogue->FindAsset(reference->key) : nullptr;
            if (asset != nullptr && std::any_of(needed->begin(), needed->end(), [&](const auto* b) { return b->key == asset->bundle; })) {
                started[i] = system.LoadAssetAsync(*reference);
            }
        }
    }
    uint64_t baseline = 0;
    uint64_t completed = 0;
    for (size_t i = 0; i < loadRequirements.size(); ++i) {
        const auto& [info, callback] = loadRequirements[i];
        if (!downloads[i]) start(i);
        const auto download = downloads[i];
        if (baseline == 0) baseline = startBytes[i];
        while (!download->IsDone()) {
            uint64_t bytes = completed + download->DownloadedBytes();
            for (size_t later = i + 1; later < downloads.size(); ++later) {
                if (downloads[later]) bytes += downloads[later]->DownloadedBytes() - startBytes[later];
            }
            float fraction = (static_cast<float>(bytes) - static_cast<float>(baseline)) / static_cast<float>(total);
            progress.ProgressPercentage = std::clamp(fraction, 0.0f, 1.0f);
            progress.CurrentDownloadedAmount = static_cast<double>(bytes) / kMegabyte;
            Route(progress);
            co_await kiln::WaitForNextFrame();
        }
        completed += download->DownloadedBytes();
        const std::string status = download->StatusName();
        downloads[i].reset();
        if (download->GetStatus() == kiln::AsyncOperation::Status::Failed) {
            logger.LogError("Failed to download " + info.ToString());
        } else {
            progress.SetAsCompleted();
            Route(progress);
        }
        // Later entries whose downloads have ended are read now as well (after this one's), so
        // their loads end with it; each still ends, is held and calls back at its own turn.
        if (info.AssetReference && !started[i].IsValid()) started[i] = system.LoadAssetAsync(*info.AssetReference);
        for (size_t later = i + 1; later < loadRequirements.size(); ++later) {
            const auto& reference = loadRequirements[later].first.AssetReference;
            if (!reference || started[later].IsValid() || !downloads[later] || !downloads[later]->IsDone()) continue;
            started[later] = system.LoadAssetAsync(*reference);
        }
        if (info.AssetReference) {
            kiln::Task load = LoadReference(*info.AssetReference, callback, started[i]);
            co_await load;
            BootAnalytics::AssetLoaded("Asset Loaded", info.ToString(), status, static_cast<int64_t>(completed));
        }
    }
}

kiln::Task AddressableAssetHandlingUtilities::DownloadRequiredAssetBundles(ILogger& logger,
                                                                          std::vector<std::string> assetAddresses,
                                                                          std::function<void()> onFinished) {
    for (const std::string& address : assetAddresses) {
        kiln::Task one = DownloadRequiredAssetBundle(logger, address);
        co_await one;
    }
    if (onFinished) onFinished();
}

kiln::Task AddressableAssetHandlingUtilities::DownloadRequiredAssetBundle(ILogger& logger, std::string assetAddress) {
    ContentSystem& system = System();
    const auto locations = system.LoadResourceLocationsAsync(assetAddress);
    co_await locations;
    for (const kiln::content::ResourceLocation& location : locations->Result) {
        if (location.text != assetAddress) continue;
        const auto size = system.GetDownloadSizeAsync(assetAddress);
        co_await size;
        const bool ok = size->GetStatus() == kiln::AsyncOperation::Status::Succeeded;
        const uint64_t bytes = ok ? size->Result : 0;
        if (!ok) logger.LogError("Failed to get download size for asset with address " + assetAddress);
        BootAnalytics::AssetSizeRequested("Asset Size Requested", assetAddress, ok, bytes > 0, static_cast<int64_t>(bytes));
        if (bytes == 0) continue;
        co_await EnsureSufficientSpaceForRequiredDownload(bytes);
        const auto download = system.DownloadDependenciesAsync(assetAddress);
        while (!download->IsDone()) co_await kiln::WaitForNextFrame();
        if (download->GetStatus() == kiln::AsyncOperation::Status::Succeeded) {
            logger.Log("Successfully downloaded dependencies for asset with address " + assetAddress);
        } else {
            logger.LogError("Failed to download dependencies for asset with address " + assetAddress);
        }
        BootAnalytics::AssetDownloaded("Asset Downloaded", assetAddress, download->StatusName(),
                                       static_cast<int64_t>(download->DownloadedBytes()));
    }
}

// Too little room even after cleaning the cache holds the caller: the storage-full popup asks
// the player to restart. The wait is bounded by a setting so a task never waits for ever; it
// then ends and the download goes ahead (and fails on its own if the device is still full).
kiln::Task AddressableAssetHandlingUtilities::EnsureSufficientSpaceForRequiredDownload(uint64_t requiredDownloadSpace) {
    if (QuarnCore::GetFreeStorageBytes() >= requiredDownloadSpace) co_return;
    const auto clean = System().CleanBundleCache();
    co_await clean;
    const uint64_t free = QuarnCore::GetFreeStorageBytes();
    if (free >= requiredDownloadSpace) co_return;
    if (GetContext().openStorageFullPopup) GetContext().openStorageFullPopup();
    BootAnalytics::InsufficientSpaceForRequiredDownload("Insufficient Download Space", free, requiredDownloadSpace);
    const double until = RealNow() + GetContext().storageFullWaitSeconds;
    while (RealNow() < until && QuarnCore::GetFreeStorageBytes() < requiredDownloadSpace) {
        co_await kiln::WaitForNextFrame();
    }
}

void AddressableAssetHandlingUtilities::UnloadAddressableAsset(const kiln::AssetReference& reference) {
    auto& loaded = LoadedAssets();
    const auto held = loaded.find(reference.key);
    if (held == loaded.end()) return;
    System().Release(held->second);
    loaded.erase(held);
}

}  // namespace pitlune
