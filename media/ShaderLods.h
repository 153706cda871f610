#pragma once
// Interface header: the shader quality level, taken from the engine's quality level, turned into
// global shader keywords and the few values other rendering code reads (particle shading,
// cubemap blending, specular light count, resolution scales). One set of values per process;
// everything runs on the main thread. The composition root includes it, so it stays header-only.

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Material.h"
#include "engine/QualitySettings.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pitlune {

class ShaderLods {
public:
    // The value is the divisor of the resolution.
    enum class ResolutionScale : int32_t { Full = 1, Half = 2, Quarter = 4, Eighth = 8 };

    static constexpr int32_t HighLod = 2;
    static constexpr int32_t MidLod = 1;
    static constexpr int32_t LowLod = 0;
    static constexpr int32_t MinSpecularLights = 1;
    static constexpr int32_t MaxSpecularLights = 2;
    static constexpr std::string_view ParticleShadingKeyword = "PARTICLE_SHADING";
    static constexpr std::array<std::string_view, 2> SpecularLightKeywords{"ONE_SPEC_LIGHT", "TWO_SPEC_LIGHTS"};
    static constexpr std::string_view k_screenResKey = "ScreenRes";

    // The values last applied (their initial values hold until the first SetLod).
    static inline int32_t Lod = 2;
    static inline bool ParticleShading = false;
    static inline bool ReflectionCubemapBlending = false;
    static inline int32_t NumSpecularLights = 0;
    static inline ResolutionScale DepthResolutionScale = ResolutionScale::Full;
    static inline ResolutionScale ParticleResolutionScale = ResolutionScale::Full;
    static inline ResolutionScale SceneResolutionScale = ResolutionScale::Full;

    // Applies the current engine's quality level (level 0 when there is no engine).
    static void Create() {
        kiln::Engine* engine = kiln::Engine::TryCurrent();
        SetLod(engine ? kiln::QualitySettings::Of(*engine).GetQualityLevel() : 0);
    }
    // Sets the engine's quality level, then applies it (the composition root's start-up).
    static void Create(int32_t qualityLevel) {
        if (kiln::Engine* engine = kiln::Engine::TryCurrent()) kiln::QualitySettings::Of(*engine).SetQualityLevel(qualityLevel);
        SetLod(qualityLevel);
    }
    static int32_t Level() { return Lod; }

    static std::string GetLodKeyword(int32_t lod) { return "SHADER_LOD_" + std::to_string(lod); }

    static void SetLod(int32_t lod) {
        kiln::Engine* engine = kiln::Engine::TryCurrent();
        Lod = lod;
        for (int32_t k = LowLod; k <= HighLod; ++k) SetKeyword(engine, GetLodKeyword(k), k == lod);
        const bool high = lod == HighLod;
        EnableParticleShading(high);
        EnableReflectionCubemapBlending(high);
        SetNumSpecularLights(high ? MaxSpecularLights : MinSpecularLights);
        SetParticleResolutionScale(high ? ResolutionScale::Full : lod == MidLod ? ResolutionScale::Half : ResolutionScale::Quarter);
        const int32_t stored = engine ? engine->GetPrefs().GetInt(k_screenResKey, 1) : 1;
        SetSceneResolutionScale(ResolutionScaleFromStored(stored));
    }

    static void EnableParticleShading(bool on) {
        ParticleShading = on;
        SetKeyword(kiln::Engine::TryCurrent(), ParticleShadingKeyword, on);
    }
    static void EnableReflectionCubemapBlending(bool on) { ReflectionCubemapBlending = on; }
    static void SetNumSpecularLights(int32_t count) { NumSpecularLights = count; }
    static void SetParticleResolutionScale(ResolutionScale scale) { ParticleResolutionScale = scale; }
    static void SetSceneResolutionScale(ResolutionScale scale) { SceneResolutionScale = scale; }

    // A stored "ScreenRes" other than a divisor of the enumeration (0 would divide by zero in a
    // render pass) reads as Full, with a warning naming it.
    static ResolutionScale ResolutionScaleFromStored(int32_t stored) {
        if (stored == 1 || stored == 2 || stored == 4 || stored == 8) return static_cast<ResolutionScale>(stored);
        kiln::Debug::LogWarning("ScreenRes " + std::to_string(stored) + " is not a resolution scale; using Full");
        return ResolutionScale::Full;
    }

    // Back to the values before the first SetLod (tests).
    static void ResetForTests() {
        Lod = 2;
        ParticleShading = ReflectionCubemapBlending = false;
        NumSpecularLights = 0;
        DepthResolutionScale = ParticleResolutionScale = SceneResolutionScale = ResolutionScale::Full;
    }

private:
    static void SetKeyword(kiln::Engine* engine, std::string_view keyword, bool on) {
        if (!engine) return;
        auto& globals = kiln::ShaderGlobals::Of(*engine);
        on ? globals.EnableKeyword(keyword) : globals.DisableKeyword(keyword);
    }
};

// Forwards on-screen controls to ShaderLods.
struct ShaderLodsControl {
    static void SetLod(int32_t lod) { ShaderLods::SetLod(lod); }
    static void EnableParticleShading(bool on) { ShaderLods::EnableParticleShading(on); }
    static void EnableReflectionCubemapBlending(bool on) { ShaderLods::EnableReflectionCubemapBlending(on); }
    static void SetMaxSpecularLights(int32_t count) { ShaderLods::SetNumSpecularLights(count); }
};

}  // namespace pitlune
