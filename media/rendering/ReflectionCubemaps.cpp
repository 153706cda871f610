#include "media/rendering/ReflectionCubemaps.h"

#include "engine/Log.h"
#include "media/ShaderLods.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace pitlune {
namespace {

float Axis(const kiln::Vector3& v, int a) { return a == 0 ? v.x : a == 1 ? v.y : v.z; }

}  // namespace

void ReflectionCubemap::ComputeBoxes() {
    m_influenceCentre = {position.x + m_influenceOffset.x, position.y + m_influenceOffset.y, position.z + m_influenceOffset.z};
    m_extents = {localScale.x / 2.0f, localScale.y / 2.0f, localScale.z / 2.0f};
    m_fullInfluenceExtents = {m_fullInfluenceSize.x / 2.0f, m_fullInfluenceSize.y / 2.0f, m_fullInfluenceSize.z / 2.0f};
}

bool ReflectionCubemap::Influences(kiln::Vector3 p) const {
    for (int a = 0; a < 3; ++a)
        if (std::fabs(Axis(p, a) - Axis(m_influenceCentre, a)) > std::fabs(Axis(m_extents, a))) return false;
    return true;
}

void ReflectionCubemap::CalcInfluenceWeight(kiln::Vector3 p) {
    bool any = false;
    float weight = -std::numeric_limits<float>::infinity();
    for (int a = 0; a < 3; ++a) {
        const float span = Axis(m_extents, a) - Axis(m_fullInfluenceExtents, a);
        if (!(span > 0.0f)) continue;  // the inner box reaches the outer here: no fall-off on this axis
        any = true;
        weight = std::max(weight, (std::fabs(Axis(p, a) - Axis(m_influenceCentre, a)) - Axis(m_fullInfluenceExtents, a)) / span);
    }
    m_influenceWeight = any ? weight : 0.0f;
}

std::vector<float> BlendWeights(const std::vector<float>& w) {
    const auto count = w.size();
    std::vector<float> out(count, count ? 1.0f / static_cast<float>(count) : 0.0f);
    if (count < 2) return out;
    float t = 0.0f, s = 0.0f;
    for (float value : w) {
        t += value;
        s += 1.0f - value;
    }
    // Every volume at its outer surface (S = 0) or no fall-off at all (T = 0): equal shares.
    if (s == 0.0f || t == 0.0f) return out;
    float sum = 0.0f;
    for (std::size_t i = 0; i < count; ++i) {
        out[i] = ((1.0f - w[i] / t) / static_cast<float>(count - 1)) * ((1.0f - w[i]) / s);
        sum += out[i];
    }
    const float divisor = sum == 0.0f ? 1.0f : sum;
    for (float& value : out) value /= divisor;
    return out;
}

void ReflectionCubemaps::Load(std::vector<const ReflectionCubemap*> all) { s_all = std::move(all); }

void ReflectionCubemaps::Free() {
    s_all.clear();
    s_active.Cubemaps.fill(nullptr);
}

const ActiveReflectionCubemaps& ReflectionCubemaps::GetActiveReflections(kiln::Vector3 position) {
    s_active.Weights.fill(0.0f);
    s_active.Cubemaps.fill(nullptr);
    s_active.Count = 0;
    if (s_all.empty()) return s_active;
    // The registry weighs its own copies, so the scene's volumes stay read-only here.
    static std::vector<ReflectionCubemap> scratch;
    scratch.clear();
    scratch.reserve(s_all.size());
    std::vector<const ReflectionCubemap*> origin;
    for (const ReflectionCubemap* cubemap : s_all) {
        if (!cubemap || !cubemap->activeInHierarchy) continue;
        ReflectionCubemap copy = *cubemap;
        copy.ComputeBoxes();
        if (!copy.Influences(position)) continue;
        copy.CalcInfluenceWeight(position);
        scratch.push_back(copy);
        origin.push_back(cubemap);
    }
    std::vector<std::size_t> order(scratch.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [](std::size_t a, std::size_t b) { return scratch[a].InfluenceWeight() < scratch[b].InfluenceWeight(); });
    const std::size_t keep = std::min<std::size_t>(order.size(), ShaderLods::ReflectionCubemapBlending ? 2 : 1);
    if (keep == 0) {
        char text[128];
        std::snprintf(text, sizeof text, "(%.4f, %.4f, %.4f)", static_cast<double>(position.x), static_cast<double>(position.y),
                      static_cast<double>(position.z));
        kiln::Debug::Log(std::string("No influencing cubemaps for car position: ") + text);
        return s_active;
    }
    if (keep == 1 || scratch[order[0]].InfluenceWeight() <= 0.0f) {
        s_active.Count = 1;
        s_active.Weights[0] = 1.0f;
        s_active.Cubemaps[0] = origin[order[0]];
        return s_active;
    }
    std::vector<float> w;
    for (std::size_t i = 0; i < keep; ++i) w.push_back(scratch[order[i]].InfluenceWeight());
    const std::vector<float> blended = BlendWeights(w);
    s_active.Count = static_cast<int32_t>(keep);
    for (std::size_t i = 0; i < keep; ++i) {
        s_active.Cubemaps[i] = origin[order[i]];
        s_active.Weights[i] = blended[i];
    }
    return s_active;
}

}  // namespace pitlune
