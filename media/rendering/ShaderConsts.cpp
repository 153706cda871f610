#include "media/rendering/ShaderConsts.h"

#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/QualitySettings.h"
#include "engine/RenderSettings.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pitlune {
namespace {

constexpr float kEpsilon = std::numeric_limits<float>::denorm_min();

}  // namespace

ShaderConsts::ShaderConsts(kiln::Engine& engine) : m_engine(engine) { UpdateShaderVars(); }

void ShaderConsts::UpdateShaderVars() {
    kiln::ShaderGlobals& globals = kiln::ShaderGlobals::Of(m_engine);
    globals.SetFloat("_TrackWetness", m_trackWetness);
    globals.SetFloat("_CloudCover", m_cloudCover);
    globals.SetFloat("_GlobalDarken", 1.0f - (m_entireTrackCamActive ? m_entireTrackGlobalDarken : m_globalDarken));
}

void ShaderConsts::OnRaceBegun(ShaderConstsRace race) {
    m_race = std::move(race);
    if (m_race.trackWetness) m_trackWetness = m_race.trackWetness();
    UpdateShaderVars();
}

void ShaderConsts::OnWeatherChanged() {
    if (!m_race.trackWetness) return;
    using pitlune::WeatherType;
    float cloudTo = 0.0f, darkenTo = 1.0f;
    switch (m_race.currentWeather ? m_race.currentWeather() : WeatherType::None) {
        case WeatherType::PartlyCloudy: cloudTo = 0.4f; break;
        case WeatherType::Cloudy: cloudTo = 0.8f; break;
        case WeatherType::LightRain: cloudTo = 1.0f, darkenTo = 0.85f; break;
        case WeatherType::HeavyRain: cloudTo = 1.0f, darkenTo = 0.7f; break;
        default: break;
    }
    m_trackWetness = m_race.trackWetness();
    // Ramps already running go on beside the new ones.
    m_ramps.push_back({&m_cloudCover, m_cloudCover, cloudTo, 0.0f});
    m_ramps.push_back({&m_globalDarken, m_globalDarken, darkenTo, 0.0f});
}

void ShaderConsts::Update(float dt) {
    for (std::size_t i = 0; i < m_ramps.size();) {
        Ramp& ramp = m_ramps[i];
        bool done = false;
        if (!(ramp.elapsed < k_rampDuration)) {
            *ramp.value = ramp.end;
            done = true;
        } else {
            ramp.elapsed += dt;
            *ramp.value = ramp.start + (ramp.end - ramp.start) * std::clamp(ramp.elapsed / k_rampDuration, 0.0f, 1.0f);
            // Within 0.01 the ramp ends on its target itself, so no value stays short of it.
            done = std::fabs(*ramp.value - ramp.end) <= 0.01f;
            if (done) *ramp.value = ramp.end;
        }
        UpdateShaderVars();
        if (done) m_ramps.erase(m_ramps.begin() + static_cast<std::ptrdiff_t>(i));
        else ++i;
    }
    FollowWetness();
}

void ShaderConsts::FollowWetness() {
    if (!m_race.trackWetness || !(m_cloudCover > 0.9f || m_trackWetness > kEpsilon)) return;
    const float wetness = m_race.trackWetness();
    // Small changes are not published: the shaders' wet look does not need them.
    if (!(wetness > kEpsilon) || std::fabs(wetness - m_trackWetness) > 0.02f) {
        m_trackWetness = wetness;
        UpdateShaderVars();
    }
}

void ShaderConsts::OnRaceFinished() {
    m_ramps.clear();
    m_cloudCover = 0.0f;
    m_trackWetness = 0.0f;
    m_entireTrackCamActive = false;
    EnableCloudShadows = true;
    m_globalDarken = 1.0f;
    m_race = {};
    UpdateShaderVars();
}

void ShaderConsts::SetEntireTrackCameraActive(bool active) {
    kiln::RenderSettings& settings = kiln::RenderSettings::Of(m_engine);
    m_entireTrackCamActive = active;
    if (active) {
        m_fogActive = settings.fog;
        settings.fog = false;
    } else if (m_fogActive) {
        settings.fog = true;
    }
    UpdateShaderVars();
}

void ShaderConsts::OnCameraChanged(bool entireTrack, bool aerial) {
    m_entireTrackCamActive = entireTrack;
    EnableCloudShadows = entireTrack ? aerial : true;
    for (kiln::GameObject* object : {m_trackFurniture, m_pitwallGroup})
        if (object) object->SetActive(!entireTrack);
    if (turnOffExtraObjectsInOverview)
        for (kiln::GameObject* object : m_extraObjectsToTurnOffInOverview)
            if (object) object->SetActive(!entireTrack);
    UpdateShaderVars();
}

void ShaderConsts::SetPitStopCameraActive(bool active) {
    kiln::QualitySettings& quality = kiln::QualitySettings::Of(m_engine);
    quality.shadowDistance = active ? 40.0f : quality.GetQualityLevel() >= 2 ? 240.0f : 180.0f;
}

}  // namespace pitlune
