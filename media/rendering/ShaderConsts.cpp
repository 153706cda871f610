/*
 * Holds a scene's look values and publishes them as global shader values. Events from the race,
 * weather and cameras change the members, and UpdateShaderVars writes the whole set out; weather
 * targets are reached through ramps that Update advances each frame. One static pointer names the
 * registered instance: the constructor claims it, the destructor gives it up, and Update claims it
 * again when it is empty. Badge values take a separate path, stored with a dirty flag and
 * published by the registered instance's next Update. The race is read through stored callbacks,
 * which are dropped when it finishes.
 */
#include "media/rendering/ShaderConsts.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Gyroscope.h"
#include "engine/Light.h"
#include "engine/Material.h"
#include "engine/QualitySettings.h"
#include "engine/RenderSettings.h"
#include "engine/ShaderGlobalVectors.h"
#include "engine/Texture2D.h"
#include "ui/widgets/NotificationBadge.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pitlune {
namespace {

// The smallest positive float, so comparing against it is in effect a test for zero.
constexpr float kEpsilon = std::numeric_limits<float>::denorm_min();

}  // namespace

ShaderConsts::ShaderConsts(kiln::Engine& engine, ShaderConstsInstanceType type) : m_instanceType(type), m_engine(engine) {
    // The newest instance always takes the registration, even from one that is still alive.
    s_instance = this;
    kiln::Gyroscope& gyro = kiln::Gyroscope::Of(m_engine);
    if (gyro.IsSupported()) {
        gyro.SetEnabled(true);
        m_deviceHasGyro = true;
    }
    UpdateShaderVars();
}

ShaderConsts::~ShaderConsts() {
    // A newer instance may have registered since; its pointer must not be cleared.
    if (s_instance == this) s_instance = nullptr;
}

void ShaderConsts::UpdateShaderVars() {
    kiln::ShaderGlobals& globals = kiln::ShaderGlobals::Of(m_engine);
    kiln::ShaderGlobalVectors& vectors = kiln::ShaderGlobalVectors::Of(m_engine);
    globals.SetFloat("_TrackWetness", m_trackWetness);
    globals.SetFloat("_CloudCover", m_cloudCover);
    // The members hold brightness while the shader value is darkness: 1.0 publishes 0 and 0.7
    // publishes 0.3. In the overview the default 0.2 publishes 0.8.
    globals.SetFloat("_GlobalDarken", 1.0f - (m_entireTrackCamActive ? m_entireTrackGlobalDarken : m_globalDarken));
    globals.SetFloat("_LightmapScale", LightmapScale);
    globals.SetFloat("_LightmapSpecScale", LightmapSpecScale);
    globals.SetColor("_ReflectionCubemapAmbientColor", ReflectionCubemapAmbientColor);
    globals.SetColor("_ReflectionCubemapSkyColor", ReflectionCubemapSkyColor);
    globals.SetFloat("_SkyRotation", m_skyRotation);
    // The scene's first directional light (scene order, active and enabled ones): the shaders
    // take the direction towards it and its colour scaled by its intensity.
    // The search runs again only when the scene's structure changed (objects or components made,
    // switched or destroyed): a weather ramp publishes every frame.
    if (m_lightsVersion != m_engine.GetStructureVersion()) {
        // The stored pointers hold for this structure version only, so the list is refreshed
        // before the loop below dereferences it.
        m_engine.FindObjectsOfType(m_lights);
        m_lightsVersion = m_engine.GetStructureVersion();
    }
    for (const kiln::Light* light : m_lights) {
        if (light->type != kiln::LightType::Directional || !light->IsEnabled()) continue;
        const kiln::Vector3 forward = light->Forward();
        // Forward is the way the light travels, so it is negated to point at the light: one
        // shining straight down, (0, -1, 0), publishes (0, 1, 0).
        vectors.SetVector("_EnvLightDir", {-forward.x, -forward.y, -forward.z, 0.0f});
        const kiln::Color c = light->color;
        const float i = light->intensity;
        globals.SetColor("_EnvLightColor", {c.r * i, c.g * i, c.b * i, c.a * i});
        break;
    }
    const bool cloudShadows = EnableCloudShadows && CloudShadowTexture != nullptr;
    globals.SetTexture("_CloudShadowTexture", cloudShadows ? CloudShadowTexture : nullptr);
    // The last component is an off switch: 0 with cloud shadows, 1 without. The default scroll of
    // (9, 7) and scale of 1 go out as 0.009, 0.007 and 0.001.
    vectors.SetVector("_CloudShadowParameters",
                      {CloudScroll.x / 1000.0f, CloudScroll.y / 1000.0f, CloudScale / 1000.0f, cloudShadows ? 0.0f : 1.0f});
}

// All badges share this one set of values, so when several write before the next publish, the last
// one wins.
void ShaderConsts::WriteBadgeLookToInstance(const NotificationBadgeLook& look) {
    ShaderConsts* consts = s_instance;
    if (consts == nullptr) return;
    consts->m_primaryColour = look.m_primaryColour;
    consts->m_secondaryColour = look.m_secondaryColour;
    consts->m_pipScale = look.m_pipScale;
    consts->m_bloomScaleA = look.m_bloomScaleA;
    consts->m_bloomOpacityA = look.m_bloomOpacityA;
    consts->m_bloomScaleB = look.m_bloomScaleB;
    consts->m_bloomOpacityB = look.m_bloomOpacityB;
    consts->m_ringScale = look.m_ringScale;
    consts->m_ringThickness = look.m_ringThickness;
    consts->m_notificationBadgePropertiesDirty = true;
}

void ShaderConsts::PublishBadgeValues() {
    kiln::ShaderGlobals& globals = kiln::ShaderGlobals::Of(m_engine);
    globals.SetColor("_NotificationPrimaryColour", m_primaryColour);
    globals.SetColor("_NotificationSecondaryColour", m_secondaryColour);
    globals.SetFloat("_PipScale", m_pipScale);
    globals.SetFloat("_BloomScaleA", m_bloomScaleA);
    globals.SetFloat("_BloomOpacityA", m_bloomOpacityA);
    globals.SetFloat("_BloomScaleB", m_bloomScaleB);
    globals.SetFloat("_BloomOpacityB", m_bloomOpacityB);
    globals.SetFloat("_RingScale", m_ringScale);
    globals.SetFloat("_RingThickness", m_ringThickness);
    m_notificationBadgePropertiesDirty = false;
}

void ShaderConsts::UpdateTilt() {
    if (!m_deviceHasGyro || m_instanceType != ShaderConstsInstanceType::ShowRoom) return;
    kiln::Quaternion q = kiln::Gyroscope::Of(m_engine).GetAttitude();
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // Normalises the attitude. A zero quaternion becomes the identity instead of being divided by
    // zero, which publishes offsets of 0.
    q = length < kEpsilon ? kiln::Quaternion::Identity() : kiln::Quaternion{q.x / length, q.y / length, q.z / length, q.w / length};
    kiln::ShaderGlobals& globals = kiln::ShaderGlobals::Of(m_engine);
    globals.SetFloat("_HoloGradientOffset_X", q.x);
    globals.SetFloat("_HoloGradientOffset_Y", q.y);
}

void ShaderConsts::OnRaceBegun(ShaderConstsRace race) {
    m_race = std::move(race);
    // The race's starting wetness applies at once, without a ramp. Cloud cover and brightness wait
    // for OnWeatherChanged.
    if (m_race.trackWetness) m_trackWetness = m_race.trackWetness();
    UpdateShaderVars();
}

void ShaderConsts::OnWeatherChanged() {
    // Without a race's wetness hook there is nothing to follow, so a weather event arriving after
    // OnRaceFinished changes nothing.
    if (!m_race.trackWetness) return;
    using pitlune::WeatherType;
    float cloudTo = 0.0f, darkenTo = 1.0f;
    // Weather without a case of its own, None included, heads for a clear sky: cover 0 and full
    // brightness.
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
    // A ramp starts from the current value, so a change in mid-ramp causes no jump. It keeps a
    // pointer to the member, which stays valid because the class cannot be copied.
    m_ramps.push_back({&m_globalDarken, m_globalDarken, darkenTo, 0.0f});
}

void ShaderConsts::Update(float dt) {
    if (!HasInstance()) {
        // The registered instance went away: this one takes over the scene's settings.
        s_instance = this;
        // m_fogActive is what SetEntireTrackCameraActive noted when the overview was switched on.
        if (m_fogActive) kiln::RenderSettings::Of(m_engine).fog = true;
        kiln::QualitySettings& quality = kiln::QualitySettings::Of(m_engine);
        quality.shadowDistance = quality.GetQualityLevel() >= 2 ? kShadowDistanceHigh : kShadowDistanceMedium;
        UpdateShaderVars();
    }
    // Erasing moves the next ramp into slot i, so the index advances only when the current one
    // stays.
    for (std::size_t i = 0; i < m_ramps.size();) {
        Ramp& ramp = m_ramps[i];
        bool done = false;
        if (!(ramp.elapsed < k_rampDuration)) {
            *ramp.value = ramp.end;
            done = true;
        } else {
            // Time is added before the value is computed, so the first frame already moves it:
            // from 0 to 0.8, a dt of 0.25 gives 0.2. The clamp keeps a long frame from
            // overshooting.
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
    // An unregistered instance still runs its ramps and tilt, but leaves the race's wetness and
    // the badges to the registered one.
    if (s_instance == this) {
        FollowWetness();
        if (m_notificationBadgePropertiesDirty) PublishBadgeValues();
    }
    UpdateTilt();
}

void ShaderConsts::FollowWetness() {
    // The race is polled only under heavy cloud, which the rain targets of 1.0 reach, or while the
    // track is still wet. Polling therefore goes on after the rain until the track has dried.
    if (!m_race.trackWetness || !(m_cloudCover > 0.9f || m_trackWetness > kEpsilon)) return;
    // From 0.50, a reading of 0.51 is held back and 0.53 is published. A reading of zero skips
    // that threshold, so a drying track does not stay slightly wet.
    const float wetness = m_race.trackWetness();
    // Small changes are not published: the shaders' wet look does not need them.
    if (!(wetness > kEpsilon) || std::fabs(wetness - m_trackWetness) > 0.02f) {
        m_trackWetness = wetness;
        UpdateShaderVars();
    }
}

void ShaderConsts::OnRaceFinished() {
    // Ramps go first; one left running would write its old weather target over the values reset
    // below.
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
        // The fog state is noted before it is switched off, so leaving the overview brings fog
        // back only to a scene that had it.
        m_fogActive = settings.fog;
        settings.fog = false;
    } else if (m_fogActive) {
        settings.fog = true;
    }
    UpdateShaderVars();
}

// Fog is not touched here; SetEntireTrackCameraActive handles it.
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
    // The previous distance is not remembered. Leaving the pit stop derives it from the quality
    // level again: 240 from level 2 up, 180 below.
    quality.shadowDistance = active ? kShadowDistancePitStop
                             : quality.GetQualityLevel() >= 2 ? kShadowDistanceHigh
                                                              : kShadowDistanceMedium;
}

}  // namespace pitlune
