/*
 * Turns prioritised virtual cameras into one pose for a rendering camera. Groups and mixes have to
 * be updated before the brain for it to show this frame's values, because the brain only poses the
 * cameras it picks. The brain's Update settles which camera is live and which it blends from; the
 * pose getters then compute the blend on demand, and ApplyTo writes it out. Targets and cameras
 * are held by raw pointer, so they must outlive their use here.
 */
#include "engine/CameraRig.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Camera.h"

#include <algorithm>
#include <cmath>

namespace kiln {

// Counts only changes from inactive to active. The brain compares the count with the one it last
// saw, which reveals an off-and-on between two updates that the flag alone would hide.
void VirtualCamera::SetActive(bool active) {
    if (active && !m_active) ++m_activations;
    m_active = active;
}

void VirtualCamera::UpdatePose(float dt) {
    if (Driven) return;
    // Refreshed before the orbit, which circles LookAt when there is no follow target.
    if (LookAtTarget) LookAt = *LookAtTarget;
    if (UseOrbit) {
        const Vector3 centre = FollowTarget ? *FollowTarget : LookAt;
        const Quaternion turn = Quaternion::Euler(Orbital.PitchDegrees, Orbital.YawDegrees, 0.0f);
        // With yaw and pitch 0 and a radius of 10 the camera stands at centre + (0, 0, -10),
        // looking along +z.
        Position = centre + turn * Vector3{0.0f, 0.0f, -Orbital.Radius};
    } else if (FollowTarget) {
        Position = *FollowTarget;
    }
    const Vector3 forward = LookAt - Position;
    if (Magnitude(forward) <= 1e-6f) return;
    const Quaternion aim = RigMath::LookRotation(forward, Up);
    const float keep = TimeAdjustedFilterDamping(AimDamping, dt);
    // keep is the share of the old rotation that survives: 0 snaps to the aim, 1 holds the old
    // rotation.
    Rotation = RigMath::Nlerp(aim, Rotation, keep);
}

// Takes two passes because the radius is measured from the finished centre. Members of radius 1 at
// x = 0 (weight 1) and x = 4 (weight 3) give centre 12 / 4 = 3 and radius max(3 + 1, 1 + 1) = 4.
void TargetGroup::Update() {
    float total = 0.0f;
    Vector3 sum;
    for (const Member& m : Members) {
        if (!m.target || m.weight <= 0.0f) continue;
        sum = sum + *m.target * m.weight;
        total += m.weight;
    }
    m_centre = total > 0.0f ? sum * (1.0f / total) : Vector3{};
    m_radius = 0.0f;
    for (const Member& m : Members) {
        if (!m.target || m.weight <= 0.0f) continue;
        m_radius = std::max(m_radius, Magnitude(*m.target - m_centre) + m.radius);
    }
}

void MixingCamera::Update(float dt) {
    float total = 0.0f;
    for (const Child& child : Children)
        if (child.camera && child.weight > 0.0f) total += child.weight;
    // With no contributing child the output keeps its last pose, and the division by total below
    // is avoided.
    if (total <= 0.0f) return;
    Vector3 position, lookAt;
    float fov = 0.0f;
    Quaternion rotation;
    float seen = 0.0f;
    for (const Child& child : Children) {
        if (!child.camera || child.weight <= 0.0f) continue;
        child.camera->UpdatePose(dt);
        const float w = child.weight / total;
        position = position + child.camera->Position * w;
        lookAt = lookAt + child.camera->LookAt * w;
        fov += child.camera->FieldOfView * w;
        // Each rotation blended in by its share of the weight seen so far.
        seen += child.weight;
        // The first contributing child is taken whole, since rotation holds nothing to blend with
        // yet. Weights 1, 1 and 2 then blend in the second at 1/2 and the third at 2/4.
        rotation = seen == child.weight ? child.camera->Rotation : RigMath::Nlerp(rotation, child.camera->Rotation, child.weight / seen);
    }
    Output.Position = position;
    Output.LookAt = lookAt;
    Output.FieldOfView = fov;
    Output.Rotation = rotation;
}

void CameraBrain::Add(VirtualCamera& camera) {
    if (std::find(m_cameras.begin(), m_cameras.end(), &camera) != m_cameras.end()) return;
    m_cameras.push_back(&camera);
    // Runs parallel to m_cameras, index for index. Starting from the current count keeps
    // activations made before the camera was added from causing a cut.
    m_seenActivations.push_back(camera.m_activations);
}

void CameraBrain::Remove(VirtualCamera& camera) {
    auto it = std::find(m_cameras.begin(), m_cameras.end(), &camera);
    if (it == m_cameras.end()) return;
    // Must come before the erase from m_cameras, which invalidates the iterator this index is
    // computed from.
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
        // Updated for inactive and losing cameras too, so an activation counts only in the update
        // that first sees it. A camera that wins later through a priority change blends in instead
        // of cutting.
        m_seenActivations[i] = camera->m_activations;
        if (!camera->m_active) continue;
        if (!best || camera->Priority > best->Priority) {
            best = camera;
            reactivated = fresh;
        }
    }
    if (best != m_live) {
        // The first live camera, and losing the last one, also count as cuts.
        if (!m_live || reactivated || DefaultBlendTime <= 0.0f || !best) {
            m_blendFrom = nullptr;
            ++m_cuts;
        } else {
            m_blendFrom = m_live;
            // The blend's first frame shows weight 0; dt is added from the next update on.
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
    if (m_live) m_live->UpdatePose(dt);
    // The outgoing camera is posed even when inactive, so it goes on following its targets until
    // the blend ends.
    if (m_blendFrom) m_blendFrom->UpdatePose(dt);
}

float CameraBrain::BlendWeight() const {
    // DefaultBlendTime is public and may be set to 0 during a blend; this keeps it out of the
    // division.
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

Quaternion CameraBrain::Rotation() const {
    if (!m_live) return {};
    if (!m_blendFrom) return m_live->Rotation;
    return RigMath::Nlerp(m_blendFrom->Rotation, m_live->Rotation, BlendWeight());
}

void CameraBrain::ApplyTo(Camera& camera) const {
    if (!m_live) return;
    Transform& transform = camera.GetTransform();
    transform.SetPosition(Position());
    transform.SetRotation(Rotation());
    camera.SetOrthographic(false);
    camera.SetFieldOfView(FieldOfView());
}

Quaternion RigMath::LookRotation(Vector3 forward, Vector3 up) {
    const float length = Magnitude(forward);
    if (length <= 0.0f) return {};
    const Vector3 f = forward * (1.0f / length);
    Vector3 r = Cross(up, f);
    // Looking straight down with up +y, the first cross product vanishes; this one gives r = (-1,
    // 0, 0) and hence u = (0, 0, -1).
    if (Magnitude(r) <= 1e-6f) r = Cross(Vector3{0.0f, 0.0f, -1.0f}, f);  // looking along up
    // Reached when both up and forward lie along the z axis, where the fallback vanishes too.
    if (Magnitude(r) <= 1e-6f) r = Vector3{1.0f, 0.0f, 0.0f};
    r = r * (1.0f / Magnitude(r));
    const Vector3 u = Cross(f, r);
    // The rotation matrix with columns r, u, f, as a quaternion.
    const float m00 = r.x, m01 = u.x, m02 = f.x;
    const float m10 = r.y, m11 = u.y, m12 = f.y;
    const float m20 = r.z, m21 = u.z, m22 = f.z;
    Quaternion q;
    const float trace = m00 + m11 + m22;
    // Each branch divides by four times one quaternion component, chosen to stay well away from
    // zero. A half turn about y has diagonal (-1, 1, -1) and trace -1, so the m11 branch runs with
    // s = 4 and gives (0, 1, 0, 0).
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q;
}

Quaternion RigMath::Nlerp(const Quaternion& a, const Quaternion& b, float t) {
    const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation; flipping b when the dot product is negative avoids the long
    // way round.
    const float sign = dot < 0.0f ? -1.0f : 1.0f;
    Quaternion q{a.x + (b.x * sign - a.x) * t, a.y + (b.y * sign - a.y) * t, a.z + (b.z * sign - a.z) * t,
                 a.w + (b.w * sign - a.w) * t};
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (length <= 0.0f) return b;
    return {q.x / length, q.y / length, q.z / length, q.w / length};
}

float Smoothstep(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // Slope is zero at both ends: t = 0.25 gives 0.0625 * 2.5 = 0.15625.
    return t * t * (3.0f - 2.0f * t);
}

float TimeAdjustedFilterDamping(float damping, float dt) {
    constexpr float kStep = 1.0f / 60.0f;
    if (damping <= 0.0f) return 0.0f;
    // Also keeps 1 - damping below from reaching zero.
    if (damping >= 1.0f) return 1.0f;
    const float scaled = damping * kStep / (1.0f - damping);
    // Damping 0.5 makes scaled 1/60, so k is 0.5 at 60 frames a second and 1/3 at 30. The floor on
    // dt means a dt of 0 still returns the plain damping value.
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
    // Only the context installed last can clear the hook, so a late uninstall by a replaced
    // provider leaves its successor in place.
    if (Context() != context) return;
    Context() = nullptr;
    Current() = nullptr;
}

float AxisInput::Get(const char* axis) {
    Provider provider = Current();
    return provider ? provider(Context(), axis) : 0.0f;
}

}  // namespace kiln
