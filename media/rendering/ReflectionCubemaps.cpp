/*
 * Selects the reflection volumes that affect a position and feeds volume data to the shaders,
 * either globally or per material. Both registries go through Query, which copies the active
 * volumes, computes their boxes, drops those not containing the position, sorts the rest by
 * influence weight and lets Blend turn the weights into shares. Each registry keeps its list and
 * its last result in static members. A volume's boxes are cached, so ComputeBoxes has to run
 * before containment, weight or bounds are read. The override box component publishes separate
 * globals and tracks its holder with a static pointer and a flag.
 */
#include "media/rendering/ReflectionCubemaps.h"

#include "base/Guid.h"
#include "engine/Log.h"
#include "engine/Material.h"
#include "engine/ShaderGlobalVectors.h"
#include "engine/Transform.h"
#include "media/ShaderLods.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace pitlune {
namespace {

float Axis(const kiln::Vector3& v, int a) { return a == 0 ? v.x : a == 1 ? v.y : v.z; }

// The engine's approximate float comparison.
bool Approximately(float a, float b) {
    // The tolerance grows with the larger magnitude, about 0.0001 at 100, and has a floor of eight
    // epsilons, about 0.00000095, so that comparisons with 0 still work.
    return std::fabs(b - a) < std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::epsilon() * 8.0f);
}

kiln::Vector4 Point(kiln::Vector3 v, float w) { return {v.x, v.y, v.z, w}; }

const ReflectionCubemapPropertyIDs& GlobalSlot() {
    // Built on the first call and then reused by the volumes' global publishing, so the names are
    // joined and the ids looked up once.
    static const ReflectionCubemapPropertyIDs ids(1);
    return ids;
}

std::vector<float> Blend(const std::vector<float>& w, bool approximateZero);

// The query both registries run; `approximateZero`: the manager's division of step 8.
void Query(const std::vector<const ReflectionCubemap*>& all, ActiveReflectionCubemaps& active, kiln::Vector3 position,
           bool approximateZero) {
    // Reset before the early returns, so a query that finds nothing reports Count 0 and null
    // pointers.
    active.Weights.fill(0.0f);
    active.Cubemaps.fill(nullptr);
    active.Count = 0;
    if (all.empty()) return;
    // The registry weighs its own copies, so the scene's volumes stay read-only here.
    static std::vector<ReflectionCubemap> scratch;
    scratch.clear();
    scratch.reserve(all.size());
    std::vector<const ReflectionCubemap*> origin;
    for (const ReflectionCubemap* cubemap : all) {
        if (!cubemap || !cubemap->activeInHierarchy) continue;
        ReflectionCubemap copy = *cubemap;
        // Computed on the copy from the current position and sizes, so the result does not depend
        // on boxes cached in the original.
        copy.ComputeBoxes();
        if (!copy.Influences(position)) continue;
        copy.CalcInfluenceWeight(position);
        scratch.push_back(copy);
        // Runs parallel to scratch. The result must point at the registered volumes, as the copies
        // vanish with the next query.
        origin.push_back(cubemap);
    }
    // Indices are sorted instead of the copies, which keeps scratch and origin in step. The stable
    // sort leaves volumes of equal weight in load order.
    std::vector<std::size_t> order(scratch.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [](std::size_t a, std::size_t b) { return scratch[a].InfluenceWeight() < scratch[b].InfluenceWeight(); });
    // Two is also the capacity of the result's arrays, so this limit and MaxCubemaps must change
    // together.
    const std::size_t keep = std::min<std::size_t>(order.size(), ShaderLods::ReflectionCubemapBlending ? 2 : 1);
    if (keep == 0) {
        char text[128];
        std::snprintf(text, sizeof text, "(%.4f, %.4f, %.4f)", static_cast<double>(position.x), static_cast<double>(position.y),
                      static_cast<double>(position.z));
        kiln::Debug::Log(std::string("No influencing cubemaps for car position: ") + text);
        return;
    }
    // A weight of 0 or less means the position is within the inner box, so that volume takes the
    // full share: with weights -0.2 and 0.5 the second is dropped. Blend therefore receives
    // weights above 0 from here.
    if (keep == 1 || scratch[order[0]].InfluenceWeight() <= 0.0f) {
        active.Count = 1;
        active.Weights[0] = 1.0f;
        active.Cubemaps[0] = origin[order[0]];
        return;
    }
    std::vector<float> w;
    for (std::size_t i = 0; i < keep; ++i) w.push_back(scratch[order[i]].InfluenceWeight());
    const std::vector<float> blended = Blend(w, approximateZero);
    active.Count = static_cast<int32_t>(keep);
    for (std::size_t i = 0; i < keep; ++i) {
        active.Cubemaps[i] = origin[order[i]];
        active.Weights[i] = blended[i];
    }
}

}  // namespace

// Must be called again after the position, offset or sizes change, because the containment, weight
// and bounds methods read these cached values.
void ReflectionCubemap::ComputeBoxes() {
    m_influenceCentre = {position.x + m_influenceOffset.x, position.y + m_influenceOffset.y, position.z + m_influenceOffset.z};
    m_extents = {localScale.x / 2.0f, localScale.y / 2.0f, localScale.z / 2.0f};
    m_fullInfluenceExtents = {m_fullInfluenceSize.x / 2.0f, m_fullInfluenceSize.y / 2.0f, m_fullInfluenceSize.z / 2.0f};
}

bool ReflectionCubemap::Influences(kiln::Vector3 p) const {
    // The test is axis-aligned and knows no rotation. The absolute extent lets a negative scale
    // still describe a box.
    for (int a = 0; a < 3; ++a)
        if (std::fabs(Axis(p, a) - Axis(m_influenceCentre, a)) > std::fabs(Axis(m_extents, a))) return false;
    return true;
}

// Example for one axis: with an outer half size of 10, an inner one of 4 and a distance of 7 from
// the centre, the weight is (7 - 4) / 6 = 0.5. Inside the inner box it is negative.
void ReflectionCubemap::CalcInfluenceWeight(kiln::Vector3 p) {
    bool any = false;
    // Starting below every possible value lets negative weights through, so Query can rank a
    // position deeper inside an inner box ahead of one near its surface.
    float weight = -std::numeric_limits<float>::infinity();
    for (int a = 0; a < 3; ++a) {
        const float span = Axis(m_extents, a) - Axis(m_fullInfluenceExtents, a);
        if (!(span > 0.0f)) continue;  // the inner box reaches the outer here: no fall-off on this axis
        any = true;
        weight = std::max(weight, (std::fabs(Axis(p, a) - Axis(m_influenceCentre, a)) - Axis(m_fullInfluenceExtents, a)) / span);
    }
    m_influenceWeight = any ? weight : 0.0f;
}

namespace {

// Combines each volume's share of the total weight with its closeness to the inner box, then
// normalises. For weights 0.25 and 0.75, t and s are both 1, the raw values are 0.5625 and 0.0625,
// and dividing by their sum 0.625 gives 0.9 and 0.1.
std::vector<float> Blend(const std::vector<float>& w, bool approximateZero) {
    const auto count = w.size();
    // Filled with equal shares up front, so the early returns are already valid: an empty input
    // gives an empty result and a single volume gets 1.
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
    // Dividing by 1 avoids a division by zero. The approximate test also leaves tiny sums
    // unnormalised, where the exact test would scale them up to 1.
    const float divisor = (approximateZero ? Approximately(sum, 0.0f) : sum == 0.0f) ? 1.0f : sum;
    for (float& value : out) value /= divisor;
    return out;
}

}  // namespace

std::vector<float> BlendWeights(const std::vector<float>& w) { return Blend(w, false); }

// Replaces the whole list and stores plain pointers, so the volumes must stay alive until Free or
// the next Load.
void ReflectionCubemaps::Load(std::vector<const ReflectionCubemap*> all) { s_all = std::move(all); }

void ReflectionCubemaps::Free() {
    s_all.clear();
    s_active.Cubemaps.fill(nullptr);
}

// The reference leads to a static result that the next call overwrites; a caller that needs it
// longer has to copy it.
const ActiveReflectionCubemaps& ReflectionCubemaps::GetActiveReflections(kiln::Vector3 position) {
    Query(s_all, s_active, position, false);
    return s_active;
}

void ReflectionCubemapsManager::Load(std::vector<const ReflectionCubemap*> all) { s_all = std::move(all); }

void ReflectionCubemapsManager::Free() {
    s_all.clear();
    s_active.Cubemaps.fill(nullptr);
}

// Uses its own list and result, so querying one registry leaves the other's last answer intact.
const ReflectionCubemapsManager::ActiveCubemaps& ReflectionCubemapsManager::GetActiveReflections(kiln::Vector3 position) {
    Query(s_all, s_active, position, true);
    return s_active;
}

// The ids are derived from the name strings, which relies on the strings being declared before
// them in the struct. Slot 1 yields names such as "_ReflectionCubemapMin1".
ReflectionCubemapPropertyIDs::ReflectionCubemapPropertyIDs(int32_t slot)
    : cubemap("_ReflectionCubemap" + std::to_string(slot)),
      posAndHDRScale("_ReflectionCubemapPosAndHDRScale" + std::to_string(slot)),
      diffuseScale("_ReflectionCubemapDiffuseScale" + std::to_string(slot)),
      min("_ReflectionCubemapMin" + std::to_string(slot)),
      max("_ReflectionCubemapMax" + std::to_string(slot)),
      m_cubemapID(kiln::PropertyToID(cubemap)),
      m_posAndHDRScaleID(kiln::PropertyToID(posAndHDRScale)),
      m_diffuseScaleID(kiln::PropertyToID(diffuseScale)),
      m_minID(kiln::PropertyToID(min)),
      m_maxID(kiln::PropertyToID(max)) {}

kiln::Vector3 ReflectionCubemap::BoundsMin() const {
    // The absolute extents keep the minimum below the maximum even with a negative scale.
    return {m_influenceCentre.x - std::fabs(m_extents.x), m_influenceCentre.y - std::fabs(m_extents.y),
            m_influenceCentre.z - std::fabs(m_extents.z)};
}

kiln::Vector3 ReflectionCubemap::BoundsMax() const {
    return {m_influenceCentre.x + std::fabs(m_extents.x), m_influenceCentre.y + std::fabs(m_extents.y),
            m_influenceCentre.z + std::fabs(m_extents.z)};
}

// Reads the cached boxes without refreshing them, so callers run ComputeBoxes first, unlike
// SetShaderProperties, which does it itself.
void ReflectionCubemap::SetShaderPropertiesGlobal(kiln::Engine& engine, const ReflectionCubemapPropertyIDs& ids) {
    kiln::ShaderGlobals& globals = kiln::ShaderGlobals::Of(engine);
    globals.SetFloat(ReflectionCubemapPropertyIDs::k_blend, 1.0f);
    kiln::ShaderGlobalVectors& vectors = kiln::ShaderGlobalVectors::Of(engine);
    if (m_cubemap) {
        globals.SetTexture(ids.m_cubemapID, m_cubemap);
        vectors.SetVector(ids.posAndHDRScale, Point(position, m_exposure));
        globals.SetFloat(ids.diffuseScale, m_exposureDiffuseScale);
        vectors.SetVector(ids.min, Point(BoundsMin(), 0.0f));
        vectors.SetVector(ids.max, Point(BoundsMax(), 0.0f));
    } else {
        // Writing the empty values clears what a previously published volume left in the same
        // slot.
        globals.SetTexture(ids.m_cubemapID, nullptr);
        vectors.SetVector(ids.posAndHDRScale, {0, 0, 0, 0});
        globals.SetFloat(ids.diffuseScale, 1.0f);
        vectors.SetVector(ids.min, {0, 0, 0, 0});
        vectors.SetVector(ids.max, {0, 0, 0, 0});
    }
}

void ReflectionCubemap::SetShaderProperties(kiln::Material& material, const ReflectionCubemapPropertyIDs& ids) {
    ComputeBoxes();
    material.SetTexture(ids.cubemap, m_cubemap);
    material.SetVector(ids.posAndHDRScale, Point(position, m_exposure));
    material.SetFloat(ids.diffuseScale, m_exposureDiffuseScale);
    material.SetVector(ids.min, Point(BoundsMin(), 0.0f));
    material.SetVector(ids.max, Point(BoundsMax(), 0.0f));
}

void ReflectionCubemap::SetNullShaderProperties(kiln::Material& material, const ReflectionCubemapPropertyIDs& ids) {
    material.SetTexture(ids.cubemap, nullptr);
    material.SetVector(ids.posAndHDRScale, {0, 0, 0, 0});
    material.SetFloat(ids.diffuseScale, 1.0f);
    material.SetVector(ids.min, {0, 0, 0, 0});
    material.SetVector(ids.max, {0, 0, 0, 0});
}

void ReflectionCubemap::OnCreated(kiln::Engine& engine) {
    // An existing identity is kept, so a volume that already carries one does not change it on
    // creation.
    if (GUID.empty()) GUID = base::Guid::NewGuid().ToString();
    ComputeBoxes();
    SetShaderPropertiesGlobal(engine, GlobalSlot());
}

void ReflectionCubemap::OnEnabled(kiln::Engine& engine) {
    // Published again on enabling because another volume may have written the shared slot in the
    // meantime.
    ComputeBoxes();
    SetShaderPropertiesGlobal(engine, GlobalSlot());
}

void ReflectionCubemap::Frame(kiln::Engine& engine) {
    // Watches the exposure alone; a moved or resized volume is not published from here. Comparing
    // with the last published value lets slow drift add up until it passes the tolerance.
    if (Approximately(m_exposure, m_exposurePrevious)) return;
    ComputeBoxes();
    SetShaderPropertiesGlobal(engine, GlobalSlot());
    m_exposurePrevious = m_exposure;
}

void ActiveReflectionCubemaps::SetShaderKeywords(kiln::Material& material, bool blendEnabled) {
    if (blendEnabled) {
        // The two keywords exclude each other, so both are written on each call and a switch
        // leaves no stale one behind.
        material.DisableKeyword(k_singleKeyword);
        material.EnableKeyword(k_blendKeyword);
    } else {
        material.EnableKeyword(k_singleKeyword);
        material.DisableKeyword(k_blendKeyword);
    }
}

// Leaves the slot's texture and diffuse scale on the material untouched.
void ReflectionCubemapBoxProjection::SetShaderProperties(kiln::Material& material) const {
    material.SetVector("_ReflectionCubemapPosAndHDRScale1", Point(CubemapPos, 0.0f));
    material.SetVector("_ReflectionCubemapMin1", {BoxMinX, BoxMinY, BoxMinZ, 0.0f});
    material.SetVector("_ReflectionCubemapMax1", {BoxMaxX, BoxMaxY, BoxMaxZ, 0.0f});
}

kiln::Vector3 ReflectionProbeOverrideBoxProjection::BoxPosition() const { return GetTransform().GetPosition() + m_boxOffset; }

// Stores the value relative to the object: at x = 3, a box position of 5 becomes an offset of 2,
// and the box then follows the object. The shaders see it after the next UpdateShaderVars.
void ReflectionProbeOverrideBoxProjection::SetBoxPosition(kiln::Vector3 value) { m_boxOffset = value - GetTransform().GetPosition(); }

// A size of 10 centred at 2 gives corners at -3 and 7. The corners are written even when disabled;
// the position's w carries the state.
void ReflectionProbeOverrideBoxProjection::UpdateShaderVars(bool boxProjectionEnabled) {
    const kiln::Vector3 c = BoxPosition();
    const kiln::Vector3 half = m_boxSize * 0.5f;
    kiln::ShaderGlobalVectors& vectors = kiln::ShaderGlobalVectors::Of(GetEngine());
    vectors.SetVector("_ReflectionProbeOverrideBoxProjectionPos", Point(c, boxProjectionEnabled ? 1.0f : 0.0f));
    vectors.SetVector("_ReflectionProbeOverrideBoxProjectionMin", Point(c - half, 0.0f));
    vectors.SetVector("_ReflectionProbeOverrideBoxProjectionMax", Point(c + half, 0.0f));
}

void ReflectionProbeOverrideBoxProjection::Awake() {
    Register();
    UpdateShaderVars(true);
}

void ReflectionProbeOverrideBoxProjection::OnEnable() { Register(); }

void ReflectionProbeOverrideBoxProjection::Unregister() {
    // A component that has been replaced must not switch off the box of its successor.
    if (s_instance != this) return;
    // The pointer stays and only the flag falls, which is what lets Update claim the role again.
    s_hasInstance = false;
    UpdateShaderVars(false);
}

void ReflectionProbeOverrideBoxProjection::OnDisable() { Unregister(); }

void ReflectionProbeOverrideBoxProjection::OnDestroy() {
    // Has to come before the pointer is cleared, since Unregister does nothing unless s_instance
    // is this component.
    Unregister();
    if (s_instance == this) s_instance = nullptr;
}

void ReflectionProbeOverrideBoxProjection::Update() {
    // Once the holder has unregistered, the first component to update takes the role and publishes
    // its own box as enabled.
    if (s_hasInstance) return;
    Register();
    UpdateShaderVars(true);
}

}  // namespace pitlune
