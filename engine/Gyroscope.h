#pragma once
// The device's gyroscope: whether the device has one (the host says so), whether it is on, and
// its attitude. The host sets the attitude from the sensor; a test or a headless run scripts it:
// with a script, each frame's end moves to the script's next attitude (the last one stays).
// An attitude is read while the gyroscope is on; off, it reads the identity.

#include "engine/Engine.h"
#include "engine/Math.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace kiln {

class Gyroscope final : public EngineExtension {
public:
    explicit Gyroscope(Engine&) {}
    static Gyroscope& Of(Engine& engine) { return engine.GetExtension<Gyroscope>(); }

    bool IsSupported() const { return m_supported; }
    void SetSupported(bool supported) { m_supported = supported; }
    // Switching on has no effect on a device without one.
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled && m_supported; }

    // The device's attitude (not necessarily of unit length, as sensors report it).
    Quaternion GetAttitude() const { return m_enabled ? m_attitude : Quaternion::Identity(); }
    void SetAttitude(Quaternion attitude) { m_attitude = attitude; }
    // The attitudes of the coming frames: the first now, the next after each frame.
    void SetScript(std::vector<Quaternion> attitudes) {
        m_script = std::move(attitudes);
        m_next = 0;
        Advance();
    }

    void OnBeforeEndOfFrame() override { Advance(); }

private:
    void Advance() {
        if (m_next < m_script.size()) m_attitude = m_script[m_next++];
    }

    bool m_supported = false;
    bool m_enabled = false;
    Quaternion m_attitude{};
    std::vector<Quaternion> m_script;
    std::size_t m_next = 0;
};

}  // namespace kiln
