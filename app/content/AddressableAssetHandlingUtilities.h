#pragma once
// The game's layer over the content system: brings content up at boot, downloads what a set of
// assets needs while reporting progress once a frame, makes sure the device has room first,
// loads assets by reference and calls the requester back. Every long operation is a task the
// caller starts on one of its components.
//
//     AddressableAssetHandlingUtilities::SetContext({&contentSystem, ...});
//     StartCoroutine(AddressableAssetHandlingUtilities::InitialiseAndLoadAddressables(logger, onStep, initial));

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/core/QZLogger.h"
#include "base/Event.h"
#include "engine/ContentHandle.h"
#include "engine/Resources.h"
#include "engine/Task.h"
#include "engine/content/ContentSystem.h"

namespace pitlune {

struct AssetReferenceInfo {
    std::optional<kiln::AssetReference> AssetReference;
    std::optional<std::string> AddressablesLabel;

    static AssetReferenceInfo FromReference(kiln::AssetReference reference) { return {std::move(reference), std::nullopt}; }
    static AssetReferenceInfo FromLabel(std::string label) { return {std::nullopt, std::move(label)}; }

    // The label when set, else the reference's key.
    std::string GetDownloadObject() const;
    std::string ToString() const { return GetDownloadObject(); }
    friend bool operator==(const AssetReferenceInfo& a, const AssetReferenceInfo& b) {
        return a.AssetReference.has_value() == b.AssetReference.has_value() &&
               (!a.AssetReference || a.AssetReference->key == b.AssetReference->key) &&
               a.AddressablesLabel == b.AddressablesLabel;
    }
};

// A load-requirement map in the order its entries were added.
using LoadRequirements = std::vector<std::pair<AssetReferenceInfo, std::function<void()>>>;

struct AddressablesDownloadProgress {
    double CurrentDownloadedAmount = 0.0;  // megabytes
    double TotalDownloadAmount = 0.0;      // megabytes
    float ProgressPercentage = 0.0f;
    void SetAsCompleted() { ProgressPercentage = 1.0f; }
};

struct CachedAssetBundleData {
    std::string LocalLoadPath;
    std::vector<std::string> BundleFiles;
    std::string CatalogHash;
    // Fails with FormatException when the text is not such an object.
    static CachedAssetBundleData Parse(const std::string& json);
    // The resource's record; none when it is missing or not such an object.
    static std::optional<CachedAssetBundleData> From(const std::shared_ptr<kiln::TextAsset>& text);
};

enum class AddressableEventCodes : int32_t {
    AddressableDownloadProgressUpdate = 0,
    CratesPaletteLoaded = 1,
    GPPaletteLoaded = 2,
    DriverSpritesLoaded = 3,
};

class AddressableAssetHandlingUtilities {
public:
    // What the layer needs around it; the composition root fills it.
    struct Context {
        kiln::content::ContentSystem* system = nullptr;
        // The login manager's backend host type name ("Dev", "Test", "Prod", ...).
        std::function<std::string()> hostTypeName = [] { return std::string("Prod"); };
        // Opens the device-storage-full popup (its yes restarts the session).
        std::function<void()> openStorageFullPopup;
        // Stores the catalogue hash in the session state.
        std::function<void(const std::string&)> storeCatalogHash;
        // How long the free-space check waits for the player after the popup, in seconds of
        // the engine's real-time clock; the task then ends so that nothing waits for ever.
        double storageFullWaitSeconds = 600.0;
    };
    static void SetContext(Context context);
    static Context& GetContext();

    // AddressableDownloadProgressUpdate, with the run's progress record.
    static inline base::Event<const AddressablesDownloadProgress&> DownloadProgressUpdate;

    static kiln::Task InitialiseAndLoadAddressables(ILogger& logger, std::function<void()> initialisationCallback,
                                                    LoadRequirements initialBundlesToLoad);
    static kiln::Task InitialiseAddressables(ILogger& logger);
    static kiln::Task LoadCachedAddressableAssetBundles(ILogger& logger, std::function<void()> startCallback);
    static kiln::Task LoadAddressableAssetBundles(LoadRequirements loadRequirements, ILogger& logger);
    static kiln::Task DownloadRequiredAssetBundles(ILogger& logger, std::vector<std::string> assetAddresses,
                                                   std::function<void()> onFinished);
    static kiln::Task DownloadRequiredAssetBundle(ILogger& logger, std::string assetAddress);
    static kiln::Task EnsureSufficientSpaceForRequiredDownload(uint64_t requiredDownloadSpace);
    static void UnloadAddressableAsset(const kiln::AssetReference& reference);
    static void GetCatalogHash(ILogger& logger);

    static std::string GetAppVersion();
    static std::string GetAppVersionDirectoryName() { return "AV" + GetAppVersion(); }
    static std::string GetCatalogName();
    static std::string AppVersionOf(const std::string& version);

private:
    // InitialiseAddressables, with the bundles the run will download fetched as soon as the
    // catalogue is read.
    static kiln::Task InitialiseAddressablesFetching(ILogger& logger, kiln::content::EarlyFetch early);
    // Waits for the load (`started`, or one asked for now), holds it and calls back.
    static kiln::Task LoadReference(kiln::AssetReference reference, std::function<void()> callback,
                                    kiln::ContentHandle started = {});
    // LoadCachedAddressableAssetBundles on a request for the cached-bundle list already made.
    static kiln::Task LoadCachedBundles(ILogger& logger, std::function<void()> startCallback,
                                        std::shared_ptr<kiln::ResourceRequest> request);
};

}  // namespace pitlune
