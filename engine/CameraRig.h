#pragma once
// The camera rig as state a renderer can read: virtual cameras with a priority, a field of view
// and follow and look-at targets, and a brain that shows the live camera of highest priority.
// A camera's body stage places it (on its follow target, or orbiting it at a radius, yaw and
// pitch); its aim stage turns it towards its look-at point, keeping its up direction, at once
// or damped. The brain hands the blended pose to a rendering camera (ApplyTo).
// A change of live camera blends over the brain's default blend time, smoothstepped; a camera
// whose scene object was deactivated and activated again since the brain last looked starts
// afresh (a cut). The race cameras drive it; the capture reads the live camera's pose.
// Main thread only.

#include "engine/Math.h"
#include "engine/Vector.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kiln {

class Camera;

class VirtualCamera {
public:
    explicit VirtualCamera(std::string name) : m_name(std::move(name)) {}

    const std::string& Name() const { return m_name; }
    int32_t Priority = 0;
    float FieldOfView = 40.0f;
    Vector3 Position;
    Vector3 LookAt;
    // The targets the camera follows and aims at (none: it keeps its own pose).
    const Vector3* FollowTarget = nullptr;
    const Vector3* LookAtTarget = nullptr;

    // The body stage's orbit around the follow target: the camera stands Radius metres back
    // along its view of the target, turned by Yaw about the vertical and tilted down by Pitch
    // (degrees). Off: the camera stands on the follow target.
    struct Orbit {
        float Radius = 10.0f;
        float YawDegrees = 0.0f;
        float PitchDegrees = 30.0f;
    };
    bool UseOrbit = false;
    Orbit Orbital;

    // The aim stage: the direction kept up on screen (world up unless set; a camera looking
    // straight down needs another), and the damping (0..1, tuned at 60 frames a second) of the
    // turn towards the look-at point; 0 turns at once.
    Vector3 Up{0.0f, 1.0f, 0.0f};
    float AimDamping = 0.0f;
    // The camera's rotation after its last pose update (it looks along its rotated +z).
    Quaternion Rotation;
    // Posed from outside (a mixing camera's output): the stages leave it as it is.
    bool Driven = false;

    bool IsActive() const { return m_active; }
    // A deactivation followed by an activation makes the brain cut to the camera.
    void SetActive(bool active);
    // Moves the camera's pose to its targets: the body stage, then the aim over dt seconds. A
    // camera standing on its look-at point keeps its rotation.
    void UpdatePose(float dt = 0.0f);

private:
    friend class CameraBrain;
    std::string m_name;
    bool m_active = true;
    uint64_t m_activations = 0;
};

// Several targets framed as one: each member a point with a weight and a radius. The group's
// position is the weighted mean of its members (the origin when the weights sum to zero); its
// radius reaches every member's sphere from there. A follow or look-at target can point at
// Centre after Update.
class TargetGroup {
public:
    struct Member {
        const Vector3* target = nullptr;
        float weight = 1.0f;
        float radius = 1.0f;
    };
    std::vector<Member> Members;
    void Update();
    const Vector3& Centre() const { return m_centre; }
    float Radius() const { return m_radius; }

private:
    Vector3 m_centre;
    float m_radius = 0.0f;
};

// A camera whose pose mixes its child cameras by weight: position, look-at point, field of view
// and rotation, each the weights' normalised blend (children of weight 0 or less take no part).
// The brain lists the mixing camera's Output like any virtual camera; Update poses the children
// and then the output.
class MixingCamera {
public:
    explicit MixingCamera(std::string name) : Output(std::move(name)) { Output.Driven = true; }
    struct Child {
        VirtualCamera* camera = nullptr;
        float weight = 0.0f;
    };
    VirtualCamera Output;  // driven: only the mix poses it
    std::vector<Child> Children;
    void Update(float dt);
};

class CameraBrain {
public:
    // Seconds of a blend between two live cameras (designer-set).
    float DefaultBlendTime = 0.5f;

    // The brain chooses among these; it does not own them. A camera is listed once.
    void Add(VirtualCamera& camera);
    void Remove(VirtualCamera& camera);

    // Picks the live camera (the active camera of highest priority, the earliest added on
    // ties) and moves the blend on by dt seconds.
    void Update(float dt);

    VirtualCamera* LiveCamera() const { return m_live; }
    // The camera blended from (none when not blending).
    VirtualCamera* BlendingFrom() const { return m_blendFrom; }
    bool IsBlending() const { return m_blendFrom != nullptr; }
    // The blend's progress, smoothstepped, 0..1 (1 when not blending).
    float BlendWeight() const;
    // The pose a renderer shows: the live camera's, mixed with the camera blended from.
    Vector3 Position() const;
    float FieldOfView() const;
    Quaternion Rotation() const;
    // Puts the blended pose on a rendering camera and its object: position, rotation, and a
    // perspective projection at the blended vertical field of view. Without a live camera the
    // rendering camera is left as it is.
    void ApplyTo(Camera& camera) const;
    // How many times the live camera changed by a cut (no blend).
    int64_t CutCount() const { return m_cuts; }

private:
    std::vector<VirtualCamera*> m_cameras;
    std::vector<uint64_t> m_seenActivations;
    VirtualCamera* m_live = nullptr;
    VirtualCamera* m_blendFrom = nullptr;
    float m_blendElapsed = 0.0f;
    int64_t m_cuts = 0;
};

// The rig's rotation arithmetic (members, so calls elsewhere on the engine's types never find
// these by argument lookup).
struct RigMath {
    // The rotation that turns +z onto forward and keeps up as near the rotated +y as it can; the
    // identity for a zero forward; a forward along up keeps the world's −z as its up.
    static Quaternion LookRotation(Vector3 forward, Vector3 up);
    // The normalised blend of two rotations by t (the shorter way round).
    static Quaternion Nlerp(const Quaternion& a, const Quaternion& b, float t);
};

// 3t² − 2t³ over t clamped to [0, 1].
float Smoothstep(float t);

// The per-frame smoothing weight of a damping value D (0..1) tuned at 60 frames a second:
// D′ = D × (1/60) / (1 − D); k = D′ / (D′ + max(dt, 1/60)). At 60 frames a second and above
// k equals D. A damping of 1 or more gives 1 (the speed holds).
float TimeAdjustedFilterDamping(float damping, float dt);

// The global axis-input hook: one provider at a time answers the named axes of the rig.
class AxisInput {
public:
    using Provider = float (*)(void* context, const char* axis);
    static void Install(void* context, Provider provider);
    static void Uninstall(void* context);
    static float Get(const char* axis);

private:
    static void*& Context();
    static Provider& Current();
};

}  // namespace kiln
