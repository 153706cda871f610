#pragma once
// The crates palette around races: released when the track loading screen opens (only while
// the feature flag CratesPaletteUnloadedForRaces is on, to lower memory in the race) and
// loaded again after a race or a disconnection. Also where the screens' palettes resolve to
// their fallbacks (Game::CratesPalette, Game::GrandPrixPalette).

#include "engine/Resources.h"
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

    // Where the palettes and their fallbacks come from; the owners of the palettes register them.
    struct PaletteSources {
        // The fallback crates palette (every crate with the main palette's fallback look).
        std::function<std::shared_ptr<kiln::Asset>()> fallbackCrates;
        // The fallback grand-prix palette, built from the main palette's fallback game-mode
        // panel, event banner and title template.
        std::function<std::shared_ptr<kiln::Asset>()> fallbackGrandPrix;
        // The grand-prix palette asset the boot's bundles loaded; none when empty.
        std::function<std::shared_ptr<kiln::Asset>()> loadedGrandPrix;
    };
    enum class Palette { Crates, GrandPrix };

    // Replaces the sources and forgets the fallbacks made from the earlier ones.
    static void SetPaletteSources(PaletteSources sources);
    static const PaletteSources& GetPaletteSources();
    // The loaded asset when there is one. When the palette counts as loaded (its load callback
    // ran) but no asset is loaded: the fallback, made once per SetPaletteSources (none without a
    // source); for the crates palette the warning "Fallback Crates Palette is being used." goes to
    // logWarning (the logging hub under "Boot" when empty). Otherwise none.
    static std::shared_ptr<kiln::Asset> ResolvePalette(Palette palette, bool countsAsLoaded, std::shared_ptr<kiln::Asset> loaded,
                                                       const std::function<void(const std::string&)>& logWarning = {});

private:
    static kiln::Task WaitForLoad(std::shared_ptr<kiln::AsyncOperation> operation, std::function<void()> onFinished);

    Services m_services;
};

}  // namespace pitlune
