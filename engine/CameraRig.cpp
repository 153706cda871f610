#include "engine/CameraRig.h"

#include <algorithm>

namespace kiln {

void VirtualCamera::SetActive(bool active) {
    if (active && !m_active) ++m_activations;
    m_active = active;
}

void VirtualCamera::UpdatePose() {
    if (FollowTarget) Position = *FollowTarget;
    if (LookAtTarget) LookAt = *LookAtTarget;
}

void CameraBrain::Add(VirtualCamera& camera) {
    if (std::find(m_cameras.begin(), m_cameras.end(), &camera) != m_cameras.end()) return;
    m_cameras.push_back(&camera);
    m_seenActivations.push_back(camera.m_activations);
}

void CameraBrain::Remove(VirtualCamera& camera) {
    auto it = std::find(m_cameras.begin(), m_cameras.end(), &camera);
    if (it == m_cameras.end()) return;
    m_seenActivations.erase(m_seenActivations.begin() + (it - m_cameras.begin()));
    m_cameras.erase(it);
    if (m_live == &camera) m_live = nullptr;
    if (m_blendFrom == &camera) m_blendFrom = nullptr;
}

void CameraBrain::Update(float dt) {
    VirtualCamera* best = nullptr;
    bool reactivated = false;
    for (std::size_t i = 0; i < m_cameras.size(); ++i) {
        VirtualCamera* camera = m_cameras[i];
        const bool fresh = camera->m_activations != m_seenActivations[i];
        m_seenActivations[i] = camera->m_activations;
        if (!camera->m_active) continue;
        if (!best || camera->Priority > best->Priority) {
            best = camera;
            reactivated = fresh;
        }
    }
    if (best != m_live) {
        if (!m_live || reactivated || DefaultBlendTime <= 0.0f || !best) {
            m_blendFrom = nullptr;
            ++m_cuts;
        } else {
            m_blendFrom = m_live;
            m_blendElapsed = 0.0f;
        }
        m_live = best;
    } else if (reactivated) {
        m_blendFrom = nullptr;
        ++m_cuts;
    } else if (m_blendFrom) {
        m_blendElapsed += dt;
        if (m_blendElapsed >= DefaultBlendTime) m_blendFrom = nullptr;
    }
    if (m_live) m_live->UpdatePose();
    if (m_blendFrom) m_blendFrom->UpdatePose();
}

float CameraBrain::BlendWeight() const {
    if (!m_blendFrom || DefaultBlendTime <= 0.0f) return 1.0f;
    return Smoothstep(m_blendElapsed / DefaultBlendTime);
}

Vector3 CameraBrain::Position() const {
    if (!m_live) return {};
    if (!m_blendFrom) return m_live->Position;
    const float w = BlendWeight();
    const Vector3 a = m_blendFrom->Position;
    const Vector3 b = m_live->Position;
    return {a.x + (b.x - a.x) * w, a.y + (b.y - a.y) * w, a.z + (b.z - a.z) * w};
}

float CameraBrain::FieldOfView() const {
    if (!m_live) return 0.0f;
    if (!m_blendFrom) return m_live->FieldOfView;
    const float w = BlendWeight();
    return m_blendFrom->FieldOfView + (m_live->FieldOfView - m_blendFrom->FieldOfView) * w;
}

float Smoothstep(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

float TimeAdjustedFilterDamping(float damping, float dt) {
    constexpr float kStep = 1.0f / 60.0f;
    if (damping <= 0.0f) return 0.0f;
    if (damping >= 1.0f) return 1.0f;
    const float scaled = damping * kStep / (1.0f - damping);
    return scaled / (scaled + std::max(dt, kStep));
}

void*& AxisInput::Context() {
    static void* context = nullptr;
    return context;
}

AxisInput::Provider& AxisInput::Current() {
    static Provider provider = nullptr;
    return provider;
}

void AxisInput::Install(void* context, Provider provider) {
    Context() = context;
    Current() = provider;
}

void AxisInput::Uninstall(void* context) {
    if (Context() != context) return;
    Context() = nullptr;
    Current() = nullptr;
}

float AxisInput::Get(const char* axis) {
    Provider provider = Current();
    return provider ? provider(Context(), axis) : 0.0f;
}

}  // namespace kiln
