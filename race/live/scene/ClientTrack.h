#pragma once
// The loaded track of a race on the phone: its baked layout, the cars spawned on it, the two
// garage crews' pit-stop animations, the finish-line effects, the positional track sounds and
// the sky. The client race gives it the race's teams once the track scene is ready; it creates
// the safety car first, then each team's driver 0 and driver 1 in slot order, so a car's index
// is its registration order. Main thread only.

#include "base/Determinism.h"
#include "engine/Material.h"
#include "engine/SceneEffects.h"
#include "race/live/ClientRaceTeamsData.h"
#include "race/live/scene/AITrack.h"
#include "race/live/scene/ClientCar.h"
#include "sim/math/HQuaternion.h"
#include "sim/math/HVector3.h"
#include "sim/race/RaceEnums.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pitlune {
class GameRules;
}

namespace QZSimulation {

class ClientCarManager;
class TrackLayout;

// Where one garage crew's pit-stop animation stands and which two cars it serves.
struct PitStopAnimationPlacement {
    KilnEngineNetStandard::HVector3 position;
    KilnEngineNetStandard::HQuaternion rotation;
    // Local scale (-1, 1, 1): the garage is on the right of the pit lane.
    bool mirrored = false;
    bool visible = true;
    // The rival's crew wears the rival's colours.
    bool rivalMaterials = false;
    std::array<const ClientCar*, 2> cars{};
};

class ClientTrack {
public:
    static constexpr std::string_view kLogSectionName = "ClientTrack";
    static constexpr float k_finishLineAudioMinDistance = 40.0f;
    static constexpr float k_finishLineAudioMaxDistance = 200.0f;

    // What the scene's set-up reads besides the track's own fields.
    struct SceneContext {
        // The AI track among the track's children; none: the track is left without a layout.
        std::shared_ptr<AITrack> aiTrack;
        // The race's player team index (0 or 1).
        int32_t playerTeamIndex = 0;
        // The built-in "PitStopAnimation" template exists.
        bool pitStopAnimationTemplate = true;
        // Every renderer under the track's object.
        std::vector<std::shared_ptr<kiln::MeshRenderer>> renderers;
        // The log of the set-up's errors; empty: the game log under "ClientTrack".
        std::function<void(std::string_view)> logError;
    };

    // A track on a layout made elsewhere (the race hosts and their tests).
    explicit ClientTrack(std::shared_ptr<TrackLayout> layout) : m_layout(std::move(layout)) {}
    // A track scene's track: its designer fields are set, then the set-up on creation runs.
    ClientTrack() = default;
    ClientTrack(const ClientTrack&) = delete;
    ClientTrack& operator=(const ClientTrack&) = delete;

    // The set-up on creation: the layout from the AI track, the pit-stop animations at the two
    // player bays, the finish line's own material and muted positional sound, no shadows.
    void OnCreated(const SceneContext& context);

    const std::shared_ptr<TrackLayout>& Layout() const { return m_layout; }
    void Layout(std::shared_ptr<TrackLayout> layout) { m_layout = std::move(layout); }

    // Every car of the race in registration order, safety car first.
    std::vector<std::shared_ptr<ClientCar>> SpawnCarsOnClient(const ClientRaceTeamsData& teams, int32_t driversPerTeam,
                                                              std::shared_ptr<const pitlune::GameRules> rules,
                                                              int32_t playerTeamIndex, int32_t rivalTeamIndex);
    static ClientCarParams GetClientCarParams(const pitlune::GameRules* rules, const pitlune::TeamLoadoutData& loadout,
                                              const pitlune::CarStats& stats, int32_t driverIndex);
    // Appends the car and returns its index.
    int32_t RegisterController(std::shared_ptr<ClientCar> car);
    void DestroyCars() { m_carControllers.clear(); }
    void DestroyPitStopAnimations();
    // The two garage crews' pit-stop animations at the player's and the rival's bays of the
    // layout (hidden until a pit-stop camera shows them; the rival's in the rival's colours),
    // placed again; none without a layout or a bay. The set-up on creation calls it when the
    // template exists; a track made on a layout elsewhere (the game's race load) calls it itself.
    void PlacePitStopAnimations(int32_t playerTeamIndex);
    const std::vector<std::shared_ptr<ClientCar>>& Cars() const { return m_carControllers; }
    int32_t NumCars() const { return static_cast<int32_t>(m_carControllers.size()); }

    // The race started: positional sound on, each crew given its team's two cars.
    void OnRaceStarted(const ClientCarManager& cars);
    // Each rendered frame: the finish-line effects start, once per loaded track, on the first
    // frame of the countdown or the race in which any car has finished.
    void Update(pitlune::RaceMode mode, bool anyCarFinished);
    void EnableEntireTrackCameraGroup(bool enable);
    void ToggleSpatialAudio(bool enable);
    // The player's crew's place in the world (the origin without one).
    KilnEngineNetStandard::HVector3 GetPlayerPitStopWorldLocation() const;
    // Darkens the sky: exposure 1 - 0.7 g and a grey tint fading to black, for g in [0, 1].
    void TintSkyBox(float gloom);
    void ToggleTrackEnabled();

    const std::optional<PitStopAnimationPlacement>& PitStopAnimationPlayer() const { return m_pitStopAnimationPlayer; }
    const std::optional<PitStopAnimationPlacement>& PitStopAnimationRival() const { return m_pitStopAnimationRival; }
    bool FinishLineParticlesPlayed() const { return m_finishLineParticlesPlayed; }
    const std::shared_ptr<kiln::Material>& FinishLineMaterial() const { return m_finishLineMat; }
    const std::shared_ptr<kiln::Material>& SkyMaterial() const { return skyMat; }
    // The finish-line renderer, whose place is the finish line; none without one.
    const kiln::MeshRenderer* FinishLine() const { return m_finishLineRenderer.get(); }
    float ResultsCameraDistanceScale() const { return m_resultsCameraDistanceScale; }
    float ResultsCameraRotation() const { return m_resultsCameraRotation; }

    // ---- designer-set ----
    std::string ObjectName = "ClientTrack";
    std::shared_ptr<kiln::SceneObjectSwitch> m_spatialAudioClips;
    std::shared_ptr<kiln::MeshRenderer> m_trackRenderer;
    std::shared_ptr<kiln::MeshRenderer> m_finishLineRenderer;
    std::vector<std::shared_ptr<kiln::MeshRenderer>> m_qualifyingRenderers;
    std::shared_ptr<kiln::SceneObjectSwitch> m_entireTrackGroup;
    float m_resultsCameraDistanceScale = 1.0f;
    float m_resultsCameraRotation = 0.0f;
    std::shared_ptr<kiln::TimelinePlayer> m_finishLineParticles;
    std::shared_ptr<kiln::TimelinePlayer> m_finishLineSmokeFlares;
    // The finish-line particles' scene object, hidden while the whole-track camera shows.
    std::shared_ptr<kiln::SceneObjectSwitch> m_finishLineParticlesObject;
    std::shared_ptr<kiln::AudioSource> m_finishLineAudio;
    // The loaded scene's sky; the first tint gives the scene a copy of its own.
    std::shared_ptr<kiln::SceneSky> m_sceneSky;
    // The track's own scene object.
    std::shared_ptr<kiln::SceneObjectSwitch> m_trackObject;

private:
    void LogError(const SceneContext& context, std::string_view text) const;
    PitStopAnimationPlacement PlacePitStopAnimation(int32_t pointIndex) const;

    std::shared_ptr<TrackLayout> m_layout;
    std::shared_ptr<kiln::Material> skyMat;
    std::shared_ptr<kiln::Material> m_finishLineMat;
    bool m_finishLineParticlesPlayed = false;
    std::optional<PitStopAnimationPlacement> m_pitStopAnimationPlayer;
    std::optional<PitStopAnimationPlacement> m_pitStopAnimationRival;
    std::vector<std::shared_ptr<ClientCar>> m_carControllers;
};

}  // namespace QZSimulation
