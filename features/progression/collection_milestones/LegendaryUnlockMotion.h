#pragma once
// The legendary driver unlock screen's motion, without its widgets: the card tilting with the
// phone (from the device's attitude, eased from the card's own rotation, steady under small
// jitter) and the music dipping while the screen shows (a per-frame fade of the music volume,
// which the screen routes as volume events). The screen calls them once per frame.

#include <cstdint>
#include <functional>
#include <optional>

namespace QZ::CollectionMilestones {

// A rotation as a unit quaternion.
struct CardRotation {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
    // A turn of `degrees` about the vertical axis.
    static CardRotation AboutVertical(float degrees);
    // The spherical interpolation from a to b by t (clamped to 0..1), along the shorter arc.
    static CardRotation Slerp(const CardRotation& a, const CardRotation& b, float t);
};

class LegendaryCardTilt {
public:
    static constexpr float k_defaultYRotation = -90.0f;      // degrees at full tilt
    static constexpr float k_defaultRotationSmoothing = 2.0f;
    static constexpr float k_defaultJitterThreshold = 0.002f;

    float yRotation = k_defaultYRotation;
    float rotationSmoothing = k_defaultRotationSmoothing;
    float jitterThreshold = k_defaultJitterThreshold;

    // When the screen is first shown: still, the target the card's rest.
    void Start(bool hasGyroscope);
    // One frame: the device's attitude, the card's local rotation now and the frame time give
    // its next local rotation; without a gyroscope the card keeps its rotation.
    CardRotation Step(const CardRotation& attitude, const CardRotation& cardRotation, float deltaSeconds);

    bool HasGyroscope() const { return m_hasGyro; }
    const CardRotation& Target() const { return m_target; }

private:
    bool m_hasGyro = false;
    float m_previousTiltX = 0.0f, m_previousTiltY = 0.0f;
    CardRotation m_target;
};

// The music volume's fade towards a target, one step a frame: each frame the volume moves by
// `step` of the way; once within `step` of the target it is set to it and the fade ends.
class MusicVolumeFade {
public:
    MusicVolumeFade(float target, float step) : m_target(target), m_step(step) {}
    // The volume to set this frame from the current one; none once the fade has ended.
    std::optional<float> Step(float currentVolume);
    bool Done() const { return m_done; }
    float Target() const { return m_target; }

private:
    float m_target;
    float m_step;
    bool m_done = false;
};

// The unlock screen's music dip: on showing, a fade down to the screen's volume and back to the
// volume the music had; on leaving, the running fade stops and, when the music is still below
// that volume, a fade back to it. `setVolume` routes the music volume event; `volume` reads the
// audio manager's music volume.
class LegendaryUnlockMusicDip {
public:
    LegendaryUnlockMusicDip(std::function<float()> volume, std::function<void(float)> setVolume, float targetVolume,
                            float fadeStep)
        : m_volume(std::move(volume)), m_setVolume(std::move(setVolume)), m_targetVolume(targetVolume), m_step(fadeStep) {}

    void OnShowing();
    void OnLeaving();
    // One frame of the running fade.
    void Update();
    bool Fading() const { return m_fade.has_value(); }

private:
    std::function<float()> m_volume;
    std::function<void(float)> m_setVolume;
    float m_targetVolume;
    float m_step;
    float m_originalVolume = 1.0f;
    std::optional<MusicVolumeFade> m_fade;
    bool m_backAfter = false;  // the fade down is followed by the fade back
};

}  // namespace QZ::CollectionMilestones
