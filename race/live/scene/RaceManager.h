#pragma once
// The race scene's hub and its loader. TrackLoader loads a track's race scene through the
// "SceneSwap" scene, waits (frame by frame, within a limit) for the scene's RaceManager, hands it
// the race's track data, sets the race up (the "Cars" parent, the layout baked at 5 m spans or the
// override, the custom racing line, the client race's OnTrackLoaded), gives the in-process race
// host the same baked layout, and returns to the main scene after the race. RaceManager keeps the
// player's selected driver and turns race events into routed events for the HUD and cameras.
// The composition root fills the hooks; the frame loop calls Update. Main thread only.

#include "race/live/scene/AITrack.h"
#include "race/live/scene/CameraController.h"
#include "race/live/scene/ClientTrack.h"
#include "sim/race/RaceEnums.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pitlune {
class EventRouter;
}

namespace QZSimulation {

class TrackLayout;

// The events the race scene routes (to the event router's QZEventCode and MultiplayerEventCode).
enum class RaceSceneEvent : int32_t {
    TrackSet, RaceStarted, SwitchDriver, EndDriverFeedback, DriverFinished, ImportantDriverFinished,
};

// A scene event as its router event: TrackSet (QZEventCode) and RaceStarted without payload,
// SwitchDriver and EndDriverFeedback with the driver index (an int32_t), ImportantDriverFinished
// and DriverFinished (QZEventCode) with {driver index, race rank, car index}. A composition fills the hub's `route` with this over its router.
void RouteRaceSceneEvent(pitlune::EventRouter& router, RaceSceneEvent event, const std::vector<int32_t>& payload);

class RaceManager {
public:
    static constexpr std::string_view kLogSectionName = "Race Manager";

    // What the hub reads of a car for its routed events.
    struct CarInfo {
        int32_t carIndex = 0;
        int32_t driverIndex = 0;
        int32_t raceRank = 0;
        bool finishedRace = false;
        bool playerOrRival = false;
        bool retired = false;
        bool localPlayer = false;
    };

    struct Services {
        std::function<bool()> raceExists;
        std::function<pitlune::RaceMode()> raceMode;
        // The client race's OnTrackLoaded: the cars are spawned.
        std::function<void(std::shared_ptr<ClientTrack>)> onTrackLoaded;
        std::function<void(RaceSceneEvent, std::vector<int32_t>)> route;
        // The local player's car of a driver index.
        std::function<std::optional<CarInfo>(int32_t)> localPlayerCar;
        std::function<std::optional<CarInfo>(int32_t)> carByIndex;
        std::function<void(std::string_view)> analytics;
        std::function<void(std::string_view)> logError;
    };

    explicit RaceManager(Services services);
    ~RaceManager();
    RaceManager(const RaceManager&) = delete;
    RaceManager& operator=(const RaceManager&) = delete;

    static bool HasInstance() { return s_instance != nullptr; }
    static RaceManager* Instance() { return s_instance; }
    // The player's driver the cameras and HUD follow; kept from race to race.
    static int32_t SelectedDriver;

    // The scene's children (designer content).
    std::shared_ptr<AITrack> m_track;
    std::shared_ptr<ClientTrack> m_clientTrack;
    CameraController* m_cameraController = nullptr;
    // The "Cars" object the cars are spawned under, made by Setup.
    std::optional<std::string> m_carsSpawnParent;
    // Set by the loader.
    bool m_hasTrackData = false;

    // Becomes the instance when there is none; a race must exist.
    void OnEnable();
    void OnDisable();
    // Bakes the AI track (spans of the override, else 5 m), applies its racing line and hands the
    // client track to the race.
    void Setup(std::optional<float> overrideSpans);
    void SetCameraMode(CameraController::CameraMode mode);
    // The loader's notice that the track data is set.
    void RouteTrackSet() const { Route(RaceSceneEvent::TrackSet); }

    // ---- race and router events ----
    void OnSwitchDriver(int32_t driverIndex);
    void OnCarRemovedFromTrack(const CarInfo& car);
    void OnRaceStarted();
    void OnCarHasFinishedLap(int32_t carIndex);
    // Moves the camera focus when the selected driver changes in race (the camera controller's
    // OnSwitchDrivers with the car index).
    std::function<void(int32_t)> focusCar;

    // The order Setup ran its steps in (for the race scene's checks).
    const std::vector<std::string>& SetupLog() const { return m_setupLog; }

private:
    void LogError(std::string_view text) const;
    void Route(RaceSceneEvent event, std::vector<int32_t> payload = {}) const;

    static RaceManager* s_instance;
    Services m_services;
    bool m_subscribed = false;
    std::vector<std::string> m_setupLog;
};

class TrackLoader {
public:
    static constexpr std::string_view kSceneSwapName = "SceneSwap";
    static constexpr std::string_view kLogSectionName = "TrackLoader";

    struct Services {
        // Loads "SceneSwap" with the swap data: the scene to reach, race (true) or front end, editor.
        std::function<void(const std::string&, bool race, bool useEditorAPI)> loadSceneSwap;
        std::function<bool(const std::string&)> isSceneLoaded;
        std::function<void(const std::string&)> setActiveScene;
        std::function<std::string()> activeSceneName;
        std::string mainSceneName;
        // The loaded race scene's hub, once it exists.
        std::function<RaceManager*()> raceManager;
        // Destroys the race manager of an earlier race scene at once.
        std::function<void()> destroyRaceManager;
        // The in-process race host: whether it has a race; replace its layout by the client's.
        std::function<bool()> hostHasRace;
        std::function<void(std::shared_ptr<TrackLayout>)> overwriteHostLayout;
        std::function<void(std::string_view)> analytics;
        std::function<void(std::string_view)> logError;
        // The end of the match through the disconnection path (the race scene never came).
        std::function<void()> endMatchByDisconnection;
        // Unscaled seconds.
        std::function<double()> now;
    };

    explicit TrackLoader(Services services) : m_services(std::move(services)) {}

    // How long the load watch waits for the race scene's RaceManager, seconds (a setting).
    double LoadLimitSeconds = 60.0;

    void Load(const std::string& raceSceneName, std::function<void()> onReady, bool useEditorAPI,
              std::optional<float> overrideSpans = std::nullopt);
    void UnloadRace(std::function<void()> onTrackUnloaded, bool useEditorAPI);
    // One frame of the running watches.
    void Update();

    bool IsLoading() const { return m_loading; }
    bool IsUnloading() const { return m_unloading; }

private:
    void LogError(std::string_view text) const;

    Services m_services;
    std::function<void()> m_onReady;
    std::function<void()> m_onTrackUnloaded;
    std::string m_raceSceneName;
    std::optional<float> m_overrideSpans;
    bool m_loading = false;
    bool m_unloading = false;
    double m_loadStarted = 0.0;
};

}  // namespace QZSimulation
