#pragma once
// Box-shaped reflection volumes and the registry that, for a position such as a car's, finds the
// volumes containing it, weights them and keeps at most two for the paint shaders to blend. A
// volume publishes its cube texture, capture point with exposure, diffuse scale and box corners
// as the shaders' global properties of slot 1 (the last to publish is what the shaders see); a
// box projection asset and the reflection probes' override box publish theirs.

#include "engine/Component.h"
#include "engine/Vector.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kiln {
class Engine;
class Material;
class Texture2D;
}  // namespace kiln

namespace pitlune {

// The shader property names (and ids) of one cubemap slot: "_ReflectionCubemap" + n and its
// companions, and the slotless blend value.
struct ReflectionCubemapPropertyIDs {
    explicit ReflectionCubemapPropertyIDs(int32_t slot);
    std::string cubemap, posAndHDRScale, diffuseScale, min, max;
    int32_t m_cubemapID = 0, m_posAndHDRScaleID = 0, m_diffuseScaleID = 0, m_minID = 0, m_maxID = 0;
    static constexpr const char* k_blend = "_ReflectionCubemapBlend";
};

// One volume. The position is the capture point; the local scale is the outer box's size; the
// inner box (full influence) and the outer box share a centre at position + offset.
class ReflectionCubemap {
public:
    kiln::Vector3 position{};
    kiln::Vector3 localScale{1.0f, 1.0f, 1.0f};
    kiln::Vector3 m_fullInfluenceSize{};
    kiln::Vector3 m_influenceOffset{};
    bool activeInHierarchy = true;
    // Designers' data: the cube texture (none: the empty values are published), its exposure
    // and diffuse scale.
    std::shared_ptr<kiln::Texture2D> m_cubemap;
    float m_exposure = 1.0f;
    float m_exposureDiffuseScale = 1.0f;
    // Stable identity; made (a new GUID in text form) when the volume is created with none.
    std::string GUID;

    // The volume's life on the global properties of its scene's engine: created (the GUID made, published),
    // enabled (published), and each frame of a running game (published again when the exposure
    // changed; the first frame always does).
    void OnCreated(kiln::Engine& engine);
    void OnEnabled(kiln::Engine& engine);
    void Frame(kiln::Engine& engine);
    const std::string& GetGUID() const { return GUID; }

    // Publishes the volume as global properties of the ids' slot (the blend value 1 beside).
    void SetShaderPropertiesGlobal(kiln::Engine& engine, const ReflectionCubemapPropertyIDs& ids);
    // The same five values on one material (no blend value), and the empty values.
    void SetShaderProperties(kiln::Material& material, const ReflectionCubemapPropertyIDs& ids);
    static void SetNullShaderProperties(kiln::Material& material, const ReflectionCubemapPropertyIDs& ids);
    // The outer box's corners (after ComputeBoxes).
    kiln::Vector3 BoundsMin() const;
    kiln::Vector3 BoundsMax() const;

    void ComputeBoxes();
    bool Influences(kiln::Vector3 p) const;  // inside the outer box (surface included)
    // Largest over the axes of how far p is from the inner box towards the outer (0 on the inner
    // surface, 1 on the outer). An axis whose inner box reaches the outer is left out; with
    // every axis left out the volume has full influence everywhere in it (0).
    void CalcInfluenceWeight(kiln::Vector3 p);
    float InfluenceWeight() const { return m_influenceWeight; }

private:
    kiln::Vector3 m_influenceCentre{};
    kiln::Vector3 m_extents{};
    kiln::Vector3 m_fullInfluenceExtents{};
    float m_influenceWeight = 0.0f;
    float m_exposurePrevious = 0.0f;
};

struct ActiveReflectionCubemaps {
    static constexpr int32_t MaxCubemaps = 2;
    static constexpr const char* k_singleKeyword = "REFLECTION_CUBEMAP_SINGLE";
    static constexpr const char* k_blendKeyword = "REFLECTION_CUBEMAP_BLEND";

    int32_t Count = 0;
    std::array<float, MaxCubemaps> Weights{};
    std::array<const ReflectionCubemap*, MaxCubemaps> Cubemaps{};

    void CopyFrom(const ActiveReflectionCubemaps& other) { *this = other; }
    bool BlendEnabled() const { return Count == MaxCubemaps; }
    // The single or the blend keyword on the material, as the count says (or as told).
    void SetShaderKeywords(kiln::Material& material) const { SetShaderKeywords(material, BlendEnabled()); }
    static void SetShaderKeywords(kiln::Material& material, bool blendEnabled);
};

// The process-wide registry of the loaded scenes' volumes. Main thread only.
class ReflectionCubemaps {
public:
    static void Load(std::vector<const ReflectionCubemap*> all);
    // At a scene transition: nothing destroyed stays referenced.
    static void Free();
    static const ActiveReflectionCubemaps& GetActiveReflections(kiln::Vector3 position);

private:
    static inline std::vector<const ReflectionCubemap*> s_all;
    static inline ActiveReflectionCubemaps s_active;
};

// The second registry: the same query, but containment by `Influences` and a blend whose sum is
// approximately 0 divides by 1.
class ReflectionCubemapsManager {
public:
    using ActiveCubemaps = ActiveReflectionCubemaps;
    static void Load(std::vector<const ReflectionCubemap*> all);
    static void Free();
    static const ActiveCubemaps& GetActiveReflections(kiln::Vector3 position);

private:
    static inline std::vector<const ReflectionCubemap*> s_all;
    static inline ActiveCubemaps s_active;
};

// A fixed projection box for materials (configuration data).
struct ReflectionCubemapBoxProjection {
    kiln::Vector3 CubemapPos{};
    float BoxMinX = -5.0f, BoxMaxX = 5.0f, BoxMinY = -5.0f, BoxMaxY = 5.0f, BoxMinZ = -5.0f, BoxMaxZ = 5.0f;
    // Slot 1's position (w 0), minimum and maximum on the material.
    void SetShaderProperties(kiln::Material& material) const;
};

// The reflection probes' override box: one registered at a time (the last created, enabled or
// re-registered), published as "_ReflectionProbeOverrideBoxProjectionPos" (w 1 enabled, 0 not),
// "...Min" and "...Max".
class ReflectionProbeOverrideBoxProjection final : public kiln::Component {
public:
    kiln::Vector3 m_boxSize{};
    kiln::Vector3 m_boxOffset{};

    static ReflectionProbeOverrideBoxProjection* Instance() { return s_instance; }
    static bool HasInstance() { return s_hasInstance; }
    kiln::Vector3 BoxPosition() const;
    void SetBoxPosition(kiln::Vector3 value);
    kiln::Vector3 BoxSize() const { return m_boxSize; }

    void UpdateShaderVars(bool boxProjectionEnabled);
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    void Register() { s_instance = this, s_hasInstance = true; }
    void Unregister();
    static inline ReflectionProbeOverrideBoxProjection* s_instance = nullptr;
    static inline bool s_hasInstance = false;
};

// The blend weights of kept volumes with influence weights w (sorted, smallest first, the
// first above 0): each favours the smaller w, normalised to sum 1.
std::vector<float> BlendWeights(const std::vector<float>& w);

}  // namespace pitlune
