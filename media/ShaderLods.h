#pragma once
// Interface header: the shader quality level, taken from the engine's quality level.
// Rendering effects widen this when they are built.

#include <cstdint>

namespace pitlune {

class ShaderLods {
public:
    // Sets the shader level from the engine's current quality level.
    static void Create(int32_t qualityLevel) { s_level = qualityLevel; }
    static int32_t Level() { return s_level; }

private:
    static inline int32_t s_level = 0;
};

}  // namespace pitlune
