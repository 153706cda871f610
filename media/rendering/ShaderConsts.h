#pragma once
// The scene's shader constants, one per race scene and one in the home showroom: track wetness,
// cloud cover and brightness published as global shader values, eased to the weather's targets
// over one second, following the race's wetness, and switched with the race cameras (fog off in
// the overview, shadow distance by camera); the lightmap scales, the reflection tints, the sky's
// turn, the scene's directional light, the cloud shadows, the notification badges' shared look
// and, in the showroom, the holographic tilt from the gyroscope. The race reaches it through the
// hooks of ShaderConstsRace. The registered instance (Instance) is the one the scene's widgets
// and cameras reach; another one still alive takes over in its next frame.

#include "engine/Math.h"
#include "engine/Vector.h"
#include "media/rendering/ShaderUtils.h"
#include "sim/race/RaceEnums.h"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace kiln {
class Engine;
class GameObject;
class Light;
class Texture2D;
}  // namespace kiln

namespace pitlune {

struct NotificationBadgeLook;

struct ShaderConstsRace {
    std::function<float()> trackWetness;
    std::function<pitlune::WeatherType()> currentWeather;
};

class ShaderConsts {
public:
    enum class ShaderConstsInstanceType : int32_t { RaceScene = 0, ShowRoom = 1 };

    static constexpr float k_rampDuration = 1.0f;
    static constexpr float kShadowDistanceHigh = 240.0f;
    static constexpr float kShadowDistanceMedium = 180.0f;
    static constexpr float kShadowDistancePitStop = 40.0f;
    // Set to 1 by the car-to-texture camera just before it draws the player's car, 0 after.
    static constexpr std::string_view k_bloomMaskOverrideFloatProperty = "_BloomMaskOverride";

    // Registers itself, switches the gyroscope on where the device has one, and publishes.
    explicit ShaderConsts(kiln::Engine& engine, ShaderConstsInstanceType type = ShaderConstsInstanceType::RaceScene);
    ~ShaderConsts();
    ShaderConsts(const ShaderConsts&) = delete;
    ShaderConsts& operator=(const ShaderConsts&) = delete;

    // The colour conversions of ShaderUtils.
    static kiln::Vector4 ToLinear(const kiln::Color& colour) { return ShaderUtils::ToLinear(colour); }
    static kiln::Vector4 ToLinear(const kiln::Color& colour, float alpha) { return ShaderUtils::ToLinear(colour, alpha); }
    static kiln::Color EnergyConserve(const kiln::Color& diffuse, const kiln::Color& specular) {
        return ShaderUtils::EnergyConserve(diffuse, specular);
    }

    static ShaderConsts* Instance() { return s_instance; }
    static bool HasInstance() { return s_instance != nullptr; }

    ShaderConstsInstanceType m_instanceType = ShaderConstsInstanceType::RaceScene;
    float LightmapScale = 2.0f;
    float LightmapSpecScale = 1.0f;
    kiln::Color ReflectionCubemapAmbientColor{0.1f, 0.1f, 0.1f, 0.0f};
    kiln::Color ReflectionCubemapSkyColor{0.25f, 0.25f, 0.25f, 0.0f};
    float m_skyRotation = 0.0f;
    std::shared_ptr<kiln::Texture2D> CloudShadowTexture;
    float CloudScale = 1.0f;
    // The notification badges' shared look: a badge writes these and sets the dirty flag; the
    // next frame publishes them.
    kiln::Color m_primaryColour{1.0f, 0.0f, 0.0f, 1.0f};
    kiln::Color m_secondaryColour{1.0f, 0.0f, 1.0f, 1.0f};
    float m_pipScale = 0.24f;
    float m_bloomScaleA = 0.4f, m_bloomOpacityA = 1.0f;
    float m_bloomScaleB = 0.3f, m_bloomOpacityB = 1.0f;
    float m_ringScale = 0.24f, m_ringThickness = 0.5f;
    bool m_notificationBadgePropertiesDirty = false;
    // What a badge does each frame (the widgets' setNotificationBadgeLook): its look into the
    // registered instance's badge values, marked dirty; nothing without an instance.
    static void WriteBadgeLookToInstance(const NotificationBadgeLook& look);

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

    // Publishes the scene values: wetness, cloud cover, darkening, the lightmap scales, the
    // reflection tints, the sky's turn, the first directional light (its values stay when the
    // scene has none) and the cloud shadows.
    void UpdateShaderVars();
    // The race began: follow its wetness and weather until it finishes.
    void OnRaceBegun(ShaderConstsRace race);
    void OnWeatherChanged();
    void OnRaceFinished();
    // Once per frame: registration when no instance is registered; the ramps, then (registered)
    // the race's wetness and the badges' values when dirty; the showroom's tilt.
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
    void PublishBadgeValues();
    void UpdateTilt();
    static inline ShaderConsts* s_instance = nullptr;

    kiln::Engine& m_engine;
    ShaderConstsRace m_race;
    std::vector<Ramp> m_ramps;
    bool m_entireTrackCamActive = false;
    bool m_fogActive = false;
    bool m_deviceHasGyro = false;
    std::vector<kiln::Light*> m_lights;  // the scene's lights at the structure version below
    uint64_t m_lightsVersion = ~uint64_t{0};  // none yet
};

}  // namespace pitlune
