#pragma once
// What the palette, pools, message popups, countdowns and badges ask of the game around them:
// the composition root's accessors (server clock, first-run state, backend, screen manager,
// palette, season numbers), the content loader and the platform's address opener. The
// composition root installs them at start; tests install their own. Every member may be
// empty: each caller states what it does then. Main thread only.

#include "app/content/AddressableAssetHandlingUtilities.h"
#include "base/DateTime.h"
#include "engine/ContentHandle.h"
#include "engine/Task.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace kiln {
class Asset;
}

namespace pitlune {

class ILogger;
class Palette;
class QuarnBackend;
class QuarnScreenManager;

struct WidgetServices {
    // Game.ServerTime: the server's current UTC time. Empty: the device's UTC time.
    std::function<base::DateTime()> serverTime;
    // Game.FTUE.IsFtueRunning. Empty: no first-run tutorial is running.
    std::function<bool()> isFtueRunning;
    // QZSingleton<QuarnBackend>.Get. Empty or null: no backend (not connected, no events).
    std::function<QuarnBackend*()> backend;
    // QuarnCore.IsInternetAvailable(). Empty: no network.
    std::function<bool()> isInternetAvailable;
    // Game.ScreenManager. Empty or null: no screen manager.
    std::function<QuarnScreenManager*()> screenManager;
    // Game.Palette while the composition root exists. Empty or null: no palette.
    std::function<Palette*()> palette;
    // Game.SessionState.UserSeason (-1 until known) and SeasonScoreCalculator.HighestSupportedSeason.
    std::function<int32_t()> userSeason;
    std::function<int32_t()> highestSupportedSeason;
    // AddressableAssetHandlingUtilities.LoadAddressableAssetBundles, the asset a reference has
    // loaded (none before) and UnloadAddressableAsset.
    std::function<kiln::Task(LoadRequirements, ILogger&)> loadAddressableAssetBundles;
    std::function<std::shared_ptr<kiln::Asset>(const kiln::AssetReference&)> loadedAsset;
    std::function<void(const kiln::AssetReference&)> unloadAsset;
    // Opens an address in the browser (or the app registered for it).
    std::function<void(const std::string&)> openUrl;

    static void Install(WidgetServices services);
    static const WidgetServices& Current();

    // The accessors with their stated defaults.
    static base::DateTime ServerTime();
    static bool IsFtueRunning();
    static QuarnBackend* Backend();
    static bool IsInternetAvailable();
    static QuarnScreenManager* ScreenManager();
    static Palette* GamePalette();
    // Game.Localise of a key given as its text: the installed look-up (LocalisationServices), or
    // the key text itself while none is installed.
    static std::string Localise(std::string_view keyText);
};

}  // namespace pitlune
