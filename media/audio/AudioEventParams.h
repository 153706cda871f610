/*
 * Holds one request's settings as plain values; GetAudioEventParams fills them from a payload and
 * leaves absent ones at these defaults.
 */
#pragma once
// A decoded audio request.

#include "engine/Vector.h"

#include <string>

namespace pitlune::audio {

struct AudioEventParams {
    std::string m_id;
    float m_volume = 1.0f;
    float m_pitch = 1.0f;
    bool m_useMusicAltSource = false;
    bool m_crossFadeTimingMatching = false;
    kiln::Vector3 m_playAtWorldPosition{};
    bool m_isSpatialised = false;
};

}  // namespace pitlune::audio
