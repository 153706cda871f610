/*
 * Computes the card's tilt and the music's volume one frame at a time, starting from the rotation
 * or volume read back that frame. The result must therefore be applied before the next frame, or
 * the motion does not advance. The dip chains its two fades through m_backAfter, and Update must
 * keep running after OnLeaving for the volume to return.
 */
#include "features/progression/collection_milestones/LegendaryUnlockMotion.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace QZ::CollectionMilestones {

CardRotation CardRotation::AboutVertical(float degrees) {
    // A quaternion holds half the angle, hence 360 and not 180: 90 degrees give y and w of about
    // 0.707 each.
    const float half = degrees * 3.14159265358979f / 360.0f;
    return CardRotation{0.0f, std::sin(half), 0.0f, std::cos(half)};
}

CardRotation CardRotation::Slerp(const CardRotation& a, const CardRotation& to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    CardRotation b = to;
    float cosine = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // A quaternion and its negation are the same rotation, so flipping one changes only the path.
    if (cosine < 0.0f) {  // the shorter arc
        b = CardRotation{-b.x, -b.y, -b.z, -b.w};
        cosine = -cosine;
    }
    float wa = 1.0f - t, wb = t;
    // For nearly equal rotations the sine approaches 0 and the division loses precision, so the
    // linear weights stay; the normalisation below restores unit length.
    if (cosine < 0.9995f) {
        const float angle = std::acos(std::min(cosine, 1.0f));
        const float sine = std::sin(angle);
        wa = std::sin((1.0f - t) * angle) / sine;
        wb = std::sin(t * angle) / sine;
    }
    CardRotation r{wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w};
    const float length = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
    if (length > FLT_EPSILON) r = CardRotation{r.x / length, r.y / length, r.z / length, r.w / length};
    return r;
}

void LegendaryCardTilt::Start(bool hasGyroscope) {
    m_hasGyro = hasGyroscope;
    m_previousTiltX = m_previousTiltY = 0.0f;
    m_target = CardRotation{};
}

CardRotation LegendaryCardTilt::Step(const CardRotation& attitude, const CardRotation& cardRotation, float deltaSeconds) {
    if (!m_hasGyro) return cardRotation;
    const float length = std::sqrt(attitude.x * attitude.x + attitude.y * attitude.y + attitude.z * attitude.z +
                                   attitude.w * attitude.w);
    const float tiltX = length < FLT_EPSILON ? 0.0f : attitude.x / length;
    const float tiltY = length < FLT_EPSILON ? 0.0f : attitude.y / length;
    // A change in x above the threshold lets y set a new target: 0.5 with -90 gives -45 degrees.
    // Otherwise the card goes on easing to the last one.
    if (std::fabs(tiltX - m_previousTiltX) > jitterThreshold) m_target = CardRotation::AboutVertical(tiltY * yRotation);
    m_previousTiltX = tiltX;
    m_previousTiltY = tiltY;
    return CardRotation::Slerp(cardRotation, m_target, deltaSeconds * rotationSmoothing);
}

std::optional<float> MusicVolumeFade::Step(float currentVolume) {
    if (m_done) return std::nullopt;
    // With target 0.2 and step 0.1, a volume of 1.0 goes to 0.92, then 0.848. The step must be
    // above 0 for the fade to progress.
    if (std::fabs(currentVolume - m_target) > m_step) {
        return currentVolume + (m_target - currentVolume) * std::clamp(m_step, 0.0f, 1.0f);
    }
    m_done = true;
    return m_target;
}

void LegendaryUnlockMusicDip::OnShowing() {
    m_originalVolume = m_volume ? m_volume() : 1.0f;
    m_fade.reset();
    m_backAfter = false;
    // Music already at or below the dip's volume is left alone.
    if (m_targetVolume < m_originalVolume) {
        m_fade.emplace(m_targetVolume, m_step);
        m_backAfter = true;
    }
}

void LegendaryUnlockMusicDip::OnLeaving() {
    m_fade.reset();
    m_backAfter = false;
    const float now = m_volume ? m_volume() : m_originalVolume;
    if (m_originalVolume > now) m_fade.emplace(m_originalVolume, m_step);
}

void LegendaryUnlockMusicDip::Update() {
    if (!m_fade) return;
    // Without a volume reader the fade is fed its own target and ends at once.
    const std::optional<float> next = m_fade->Step(m_volume ? m_volume() : m_fade->Target());
    if (next && m_setVolume) m_setVolume(*next);
    if (!m_fade->Done()) return;
    m_fade.reset();
    if (m_backAfter) {
        // Cleared first, so the fade back is not followed by another.
        m_backAfter = false;
        m_fade.emplace(m_originalVolume, m_step);
    }
}

}  // namespace QZ::CollectionMilestones
