#pragma once
// The crates palette around races: released when the track loading screen opens (only while
// the feature flag CratesPaletteUnloadedForRaces is on, to lower memory in the race) and
// loaded again after a race or a disconnection.

#include "engine/AsyncOperation.h"
#include "engine/Task.h"

#include <functional>
#include <memory>
#include <string>

namespace pitlune {

class CratesPaletteLoader {
public:
    struct Services {
        std::function<bool()> unloadForRacesEnabled;  // feature flag CratesPaletteUnloadedForRaces (20)
        std::function<bool()> isLoaded;               // the addressable palette asset is loaded
        // Starts loading the palette; the operation completes (success or failure) once.
        std::function<std::shared_ptr<kiln::AsyncOperation>()> startLoad;
        // AddressableAssetHandlingUtilities.UnloadAddressableAsset of the palette.
        std::function<void()> release;
        std::function<void()> unloadUnusedAssets;
        std::function<void()> collectGarbage;
        // Tasks run frame by frame on the game's runner (QZStaticCoroutine when empty).
        std::function<kiln::Coroutine(kiln::Task)> startTask;
        std::function<void(const std::string&)> logWarning;  // the logging hub under "Boot" when empty
    };

    explicit CratesPaletteLoader(Services services) : m_services(std::move(services)) {}

    void UnloadCratesPalette();
    // Calls onFinished once the palette has loaded (at once when it still is, with a warning).
    void LoadCratesPalette(std::function<void()> onFinished);

private:
    static kiln::Task WaitForLoad(std::shared_ptr<kiln::AsyncOperation> operation, std::function<void()> onFinished);

    Services m_services;
};

}  // namespace pitlune
