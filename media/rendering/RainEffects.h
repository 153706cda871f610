#pragma once
// The rain on the race camera: drops on the screen, their trails and falling rain, whose emission
// rates and falling speed follow the race's weather, blended from the previous weather to the
// current one over three seconds (at once in qualifying). The falling rain stays in front of the
// camera along its flattened view direction; the screen drops keep their share of the view at
// any field of view. The race scene's composition gives it the race through PostEffectsRace and
// calls LateUpdate once per frame after every other per-frame work.

#include "engine/Math.h"
#include "sim/race/RaceEnums.h"

#include <cstdint>
#include <functional>

namespace kiln {
class Camera;
class Transform;
}  // namespace kiln

namespace pitlune {

// A rain particle system as the controller drives it.
struct RainParticles {
    kiln::Transform* transform = nullptr;  // may stay null: no placement
    bool playing = false;                  // emitting (with its children)
    float rateOverTime = 0.0f;             // the emission's rate multiplier
    float startSpeed = 0.0f;
    int32_t liveParticles = 0;             // what a clear removes; a stop leaves them to die out
};

struct PostEffectsRace {
    std::function<bool()> exists;
    std::function<RaceMode()> mode;
    std::function<WeatherType()> currentWeather;
    std::function<WeatherType()> qualifyingWeather;
    // Race seconds since the weather last changed.
    std::function<float()> timeInCurrentWeather;
};

class PostEffectsCameraController {
public:
    static constexpr float k_rainBlendDuration = 3.0f;

    RainParticles* m_rainScreenSplatter = nullptr;
    RainParticles* m_rainScreenSplatterTrail = nullptr;
    float m_lightRainEmissionScreen = 5.0f, m_heavyRainEmissionScreen = 15.0f;
    RainParticles* m_rainFalling = nullptr;
    float m_lightRainEmissionFalling = 100.0f, m_heavyRainEmissionFalling = 400.0f;
    float m_lightRainSpeedFalling = 20.0f, m_heavyRainSpeedFalling = 40.0f;
    kiln::Vector3 m_rainFallingOffset{};
    kiln::Transform* m_wind = nullptr;
    // Kept for the designers' data; nothing reads them.
    float m_emissionSpeedMin = 10.0f, m_emissionSpeedMax = 60.0f;
    // Rain runs only while true.
    bool Active = true;

    // `own` is this controller's camera with its transform; `main` the camera it follows (its
    // parent object's), either may be null.
    void Start(kiln::Camera* own, kiln::Transform* ownTransform, const kiln::Camera* main, PostEffectsRace race);
    void LateUpdate();

    float GetEmissionRateScreen(WeatherType weather) const;
    float GetEmissionRateFalling(WeatherType weather) const;
    float GetSpeed(WeatherType weather) const;
    static void SetEmissionRate(float rate, RainParticles* system, bool clear);
    void SetSpeed(float speed);

    WeatherType PreviousWeather() const { return m_previousWeather; }
    WeatherType CurrentWeather() const { return m_currentWeather; }

private:
    bool RaceExists() const { return m_race.exists && m_race.exists(); }

    kiln::Camera* m_camera = nullptr;
    kiln::Transform* m_transform = nullptr;
    const kiln::Camera* m_cameraMain = nullptr;
    PostEffectsRace m_race;
    float m_rainScreenHeight = 1.0f;
    float m_tanFOV = 0.0f;
    WeatherType m_previousWeather = WeatherType::None;
    WeatherType m_currentWeather = WeatherType::None;
};

}  // namespace pitlune
