#pragma once
// What the palette, pools, message popups, countdowns, badges and progress bars ask of the game
// around them: the composition root's accessors (server clock, first-run state, backend, screen
// manager, palette, season numbers, showroom), the content loader and the platform's address
// opener. The composition root installs them at start; tests install their own. Every member
// may be empty: each caller states what it does then. Main thread only.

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
class GameObject;
}  // namespace kiln

namespace pitlune {

class ILogger;
struct NotificationBadgeLook;
struct TrackInfoSeries;
struct TrackInfoTrack;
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
    // ShaderConsts.Instance: copies a badge's look into the scene's shader constants and marks
    // them dirty. Empty: the scene has no shader constants (ShaderConsts.HasInstance false).
    std::function<void(const NotificationBadgeLook&)> setNotificationBadgeLook;
    // Game.SeriesList.CurrentSeries and the track of Game.Race (ClientRace.TrackData's palette),
    // as the track info widget shows them. Empty or null: no series list / no race or track data.
    std::function<std::shared_ptr<const TrackInfoSeries>()> currentSeries;
    std::function<std::shared_ptr<const TrackInfoTrack>()> raceTrack;
    // Opens an address in the browser (or the app registered for it).
    std::function<void(const std::string&)> openUrl;
    // Game.m_showroomRoot: the scene object holding the 3D showroom, which the boot's progress
    // bar switches on. Empty or null: there is no showroom.
    std::function<kiln::GameObject*()> showroomRoot;

    static void Install(WidgetServices services);
    static const WidgetServices& Current();

    // The accessors with their stated defaults.
    static base::DateTime ServerTime();
    static bool IsFtueRunning();
    static QuarnBackend* Backend();
    static bool IsInternetAvailable();
    static QuarnScreenManager* ScreenManager();
    static Palette* GamePalette();
    static kiln::GameObject* ShowroomRoot();
};

}  // namespace pitlune
