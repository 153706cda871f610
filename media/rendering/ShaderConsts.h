#pragma once
// The race scene's shader constants: track wetness, cloud cover and brightness published as
// global shader values, eased to the weather's targets over one second, following the race's
// wetness, and switched with the race cameras (fog off in the overview, shadow distance by
// camera). The race reaches it through the hooks of ShaderConstsRace.

#include "engine/Vector.h"
#include "sim/race/RaceEnums.h"

#include <functional>
#include <vector>

namespace kiln {
class Engine;
class GameObject;
}  // namespace kiln

namespace pitlune {

struct ShaderConstsRace {
    std::function<float()> trackWetness;
    std::function<pitlune::WeatherType()> currentWeather;
};

class ShaderConsts {
public:
    static constexpr float k_rampDuration = 1.0f;

    explicit ShaderConsts(kiln::Engine& engine);

    float m_entireTrackGlobalDarken = 0.2f;
    float m_cloudCover = 0.0f;
    // How fast the cloud layer drifts (x, y per second); the cloud particles move against it.
    kiln::Vector2 CloudScroll{9.0f, 7.0f};
    float m_trackWetness = 0.0f;
    float m_globalDarken = 1.0f;
    bool EnableCloudShadows = false;
    bool EnableOccludedSilhouette = false;
    // Scenery hidden while the entire-track camera shows the whole circuit (each may be null).
    kiln::GameObject* m_pitwallGroup = nullptr;
    kiln::GameObject* m_trackFurniture = nullptr;
    bool turnOffExtraObjectsInOverview = false;
    std::vector<kiln::GameObject*> m_extraObjectsToTurnOffInOverview;

    void UpdateShaderVars();
    // The race began: follow its wetness and weather until it finishes.
    void OnRaceBegun(ShaderConstsRace race);
    void OnWeatherChanged();
    void OnRaceFinished();
    // Once per frame: the ramps, then the race's wetness.
    void Update(float dt);
    void SetEntireTrackCameraActive(bool active);
    void SetPitStopCameraActive(bool active);
    // The player toggled the race camera: in the entire-track view (`entireTrack`) the overview's
    // darkening applies, cloud shadows follow whether the aerial camera is on and the scenery
    // hides; any other view shows the scenery again with cloud shadows on.
    void OnCameraChanged(bool entireTrack, bool aerial);
    bool EntireTrackCameraActive() const { return m_entireTrackCamActive; }
    bool Subscribed() const { return m_race.trackWetness != nullptr; }

private:
    struct Ramp {
        float* value;
        float start, end, elapsed;
    };
    void FollowWetness();

    kiln::Engine& m_engine;
    ShaderConstsRace m_race;
    std::vector<Ramp> m_ramps;
    bool m_entireTrackCamActive = false;
    bool m_fogActive = false;
};

}  // namespace pitlune
