/*
 * Drives the rain's particle systems from a camera and the race getters. Start records the
 * splatter's height in the view and the opening weather; LateUpdate then runs per frame, first
 * placing the systems, then setting their rates and speed. The weather pair kept between frames
 * supplies the two ends of each blend. With the controller inactive or no race present, emission
 * stops and the live particles are cleared.
 */
#include "media/rendering/RainEffects.h"

#include "media/rendering/LookRotation.h"

#include "engine/Transform.h"
#include "engine/ui/Camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pitlune {
namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;

// Weathers other than the two rains give 0, so blending to or from dry fades the rain through the
// same formula.
float ByWeather(WeatherType weather, float light, float heavy) {
    switch (weather) {
        case WeatherType::LightRain: return light;
        case WeatherType::HeavyRain: return heavy;
        default: return 0.0f;
    }
}

}  // namespace

void PostEffectsCameraController::Start(kiln::Camera* own, kiln::Transform* ownTransform, const kiln::Camera* main, PostEffectsRace race) {
    m_camera = own;
    m_transform = ownTransform;
    m_cameraMain = main;
    m_race = std::move(race);
    // Half the view's height at the splatter's distance. At a 60 degree field of view and z = 1
    // this is tan(30) = 0.577; LateUpdate divides it by the new tangent, so at 90 degrees the
    // splatter moves to z = 0.577 and fills the same share of the view.
    if (m_rainScreenSplatter && m_rainScreenSplatter->transform && m_camera)
        m_rainScreenHeight = std::tan(m_camera->GetFieldOfView() / 2.0f * kDegToRad) * m_rainScreenSplatter->transform->GetLocalPosition().z;
    // Both ends start equal, so a race joined in the rain shows its full rate from the first frame
    // instead of fading in from none.
    if (RaceExists() && m_race.currentWeather) m_currentWeather = m_previousWeather = m_race.currentWeather();
}

float PostEffectsCameraController::GetEmissionRateScreen(WeatherType weather) const {
    return ByWeather(weather, m_lightRainEmissionScreen, m_heavyRainEmissionScreen);
}
float PostEffectsCameraController::GetEmissionRateFalling(WeatherType weather) const {
    return ByWeather(weather, m_lightRainEmissionFalling, m_heavyRainEmissionFalling);
}
float PostEffectsCameraController::GetSpeed(WeatherType weather) const { return ByWeather(weather, m_lightRainSpeedFalling, m_heavyRainSpeedFalling); }

void PostEffectsCameraController::SetEmissionRate(float rate, RainParticles* system, bool clear) {
    if (!system) return;
    // Only a clear removes drops already out; a plain rate of 0 leaves them alive.
    if (clear) {
        system->playing = false;
        system->liveParticles = 0;
    }
    system->rateOverTime = rate;
    // A stop ends the emission; the particles already out fall on.
    system->playing = rate > 0.0f;
}

void PostEffectsCameraController::SetSpeed(float speed) {
    if (m_rainFalling) m_rainFalling->startSpeed = speed;
}

void PostEffectsCameraController::LateUpdate() {
    // The field of view is copied before the tangent is taken, so the splatter is placed for this
    // frame's zoom.
    if (m_cameraMain && m_camera) m_camera->SetFieldOfView(m_cameraMain->GetFieldOfView());
    if (m_rainScreenSplatter && m_rainScreenSplatter->transform && m_camera) {
        m_tanFOV = std::tan(m_camera->GetFieldOfView() / 2.0f * kDegToRad);
        m_rainScreenSplatter->transform->SetLocalPosition({0.0f, 0.0f, m_rainScreenHeight / m_tanFOV});
    }
    if (m_rainFalling && m_rainFalling->transform && m_transform) {
        kiln::Vector3 forward = m_transform->TransformDirection({0.0f, 0.0f, 1.0f});
        forward.y = 0.0f;
        const float length = kiln::Magnitude(forward);
        // A vertical view has no flattened direction. The zero vector avoids a division by zero
        // and leaves only the height offset in effect.
        forward = length > 0.00001f ? forward * (1.0f / length) : kiln::Vector3{};
        // For a view along +z this is (-1, 0, 0), so a positive x offset moves the rain towards
        // world -x.
        const kiln::Vector3 side{-forward.z, 0.0f, forward.x};
        const kiln::Vector3 up{0.0f, 1.0f, 0.0f};
        m_rainFalling->transform->SetPosition(m_transform->GetPosition() + side * m_rainFallingOffset.x + up * m_rainFallingOffset.y +
                                              forward * m_rainFallingOffset.z);
        // Straight down, its top along the view; a camera looking straight down keeps the world's z.
        const kiln::Vector3 top = length > 0.00001f ? forward : kiln::Vector3{0.0f, 0.0f, 1.0f};
        m_rainFalling->transform->SetRotation(LookRotation({0.0f, -1.0f, 0.0f}, top));
    }

    if (Active && RaceExists()) {
        WeatherType weather;
        float blend;
        if (m_race.mode && m_race.mode() == RaceMode::Qualifying) {
            weather = m_race.qualifyingWeather ? m_race.qualifyingWeather() : WeatherType::None;
            // A blend of 1 cancels the previous weather's share.
            blend = 1.0f;
        } else {
            weather = m_race.currentWeather ? m_race.currentWeather() : WeatherType::None;
            blend = std::clamp((m_race.timeInCurrentWeather ? m_race.timeInCurrentWeather() : 0.0f) / k_rainBlendDuration, 0.0f, 1.0f);
        }
        // The pair must shift before the rates are mixed, since the blend time counts from this
        // change.
        if (weather != m_currentWeather) {
            m_previousWeather = m_currentWeather;
            m_currentWeather = weather;
        }
        // Halfway from light to heavy rain, 1.5 s in, the default values give a screen rate of 5 +
        // 0.5 * 10 = 10, a falling rate of 250 and a speed of 30.
        const auto mix = [blend](float from, float to) { return from + blend * (to - from); };
        const float screen = mix(GetEmissionRateScreen(m_previousWeather), GetEmissionRateScreen(m_currentWeather));
        SetEmissionRate(screen, m_rainScreenSplatter, false);
        SetEmissionRate(screen, m_rainScreenSplatterTrail, false);
        SetEmissionRate(mix(GetEmissionRateFalling(m_previousWeather), GetEmissionRateFalling(m_currentWeather)), m_rainFalling, false);
        SetSpeed(mix(GetSpeed(m_previousWeather), GetSpeed(m_currentWeather)));
    } else {
        SetEmissionRate(0.0f, m_rainScreenSplatter, true);
        SetEmissionRate(0.0f, m_rainScreenSplatterTrail, true);
        SetEmissionRate(0.0f, m_rainFalling, true);
    }
    // Copied last, so the wind gets the position the splatter was given this frame.
    if (m_wind && m_rainScreenSplatter && m_rainScreenSplatter->transform) m_wind->SetLocalPosition(m_rainScreenSplatter->transform->GetLocalPosition());
}

}  // namespace pitlune
