#pragma once
// Box-shaped reflection volumes and the registry that, for a position such as a car's, finds the
// volumes containing it, weights them and keeps at most two for the paint shaders to blend.

#include "engine/Vector.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace pitlune {

// One volume. The position is the capture point; the local scale is the outer box's size; the
// inner box (full influence) and the outer box share a centre at position + offset.
class ReflectionCubemap {
public:
    kiln::Vector3 position{};
    kiln::Vector3 localScale{1.0f, 1.0f, 1.0f};
    kiln::Vector3 m_fullInfluenceSize{};
    kiln::Vector3 m_influenceOffset{};
    bool activeInHierarchy = true;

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

// The blend weights of kept volumes with influence weights w (sorted, smallest first, the
// first above 0): each favours the smaller w, normalised to sum 1.
std::vector<float> BlendWeights(const std::vector<float>& w);

}  // namespace pitlune
