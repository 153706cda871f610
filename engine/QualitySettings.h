#pragma once
// The engine's quality settings: the current level (an index into the table of levels) and what
// a level sets inside the renderer. Rendering code reads them; the composition root and the
// debug panel set the level.

#include "engine/Engine.h"

#include <cstdint>

namespace kiln {

class QualitySettings final : public EngineExtension {
public:
    explicit QualitySettings(Engine&) {}
    static QualitySettings& Of(Engine& engine) { return engine.GetExtension<QualitySettings>(); }

    int32_t GetQualityLevel() const { return m_level; }
    void SetQualityLevel(int32_t level) { m_level = level; }

    float shadowDistance = 150.0f;
    int32_t shadowQuality = 2;  // 0 off, 1 hard only, 2 all
    int32_t antiAliasing = 0;   // samples: 0, 2, 4 or 8
    float lodBias = 1.0f;
    int32_t maximumLODLevel = 0;

private:
    int32_t m_level = 0;
};

}  // namespace kiln
