// Collisions, run between the two physics half-steps: the four corners against the walls of
// the spans around them, and the car's box against nearby cars' boxes. Responses remove the
// approach speed at the contact and push the cars apart; car contacts feed the crash model.

#include "sim/cars/ServerCar.h"
#include "sim/cars/SharedRaceState.h"
#include "sim/cars/SpanCarMap.h"
#include "sim/cars/TrackLayout.h"
#include "sim/math/HMathf.h"
#include "base/Exceptions.h"

#include <array>
#include <limits>

namespace QZSimulation {

using KilnEngineNetStandard::HMathf;
using KilnEngineNetStandard::HVector2;

namespace {

// Cars further apart than a car length on both axes cannot touch.
constexpr float k_carReach = 5.5f;
// Share of the penetration each car is pushed out per test.
constexpr float k_carPushOut = 0.1f;
// A crashed car keeps this share of its speed per wall contact and stops below 2 m/s.
constexpr float k_crashedWallSpeedKeep = 0.8f;
constexpr float k_crashedStopSpeedSqr = 4.0f;
constexpr float k_crashedWallPushOut = 0.1f;

// The deepest corner (the first on equal depths) against one of a box's planes; 0 and corner 0
// when no corner lies behind it.
void DeepestCorner(const Plane2d& plane, const std::array<HVector2, 4>& corners, float& depth, int32_t& corner) {
    depth = 0.0f;
    corner = 0;
    for (int32_t i = 0; i < 4; ++i) {
        const float d = plane.PointDistance(corners[static_cast<std::size_t>(i)]);
        if (d < depth) {
            depth = d;
            corner = i;
        }
    }
}

}  // namespace

void ServerCar::CollideWithTrack() {
    if (ApproachingPitStop()) return;
    const TrackLayout& track = layout();
    bool hitWall = false;
    // A corner lies between one of two pairs of spans, the walls never move, and so the
    // blended walls of each pair are taken once per call.
    struct BlendedWalls {
        bool valid = false;
        int32_t span0 = 0;
        int32_t span1 = 0;
        Plane2d left;
        Plane2d right;
    };
    std::array<BlendedWalls, 2> blended{};
    for (int32_t c = 0; c < 4; ++c) {
        const HVector2 corner = Transform.GetWorldCorner(c);
        int32_t span0 = 0;
        int32_t span1 = 0;
        GetSpanDataForPointOnCar(corner, span0, span1);
        BlendedWalls* walls = nullptr;
        for (BlendedWalls& entry : blended) {
            if (entry.valid && entry.span0 == span0 && entry.span1 == span1) walls = &entry;
        }
        if (walls == nullptr) {
            walls = blended[0].valid ? &blended[1] : &blended[0];
            const Span& s0 = track.GetSpan(span0);
            const Span& s1 = track.GetSpan(span1);
            walls->left = Plane2d::Lerp(s0.WallLeft, s1.WallLeft, 0.5f);
            walls->right = Plane2d::Lerp(s0.WallRight, s1.WallRight, 0.5f);
            walls->span0 = span0;
            walls->span1 = span1;
            walls->valid = true;
        }
        const Plane2d& left = walls->left;
        const Plane2d& right = walls->right;
        const float dl = left.PointDistance(corner);
        const float dr = right.PointDistance(corner);
        HandleWallCollision(dl, left.Normal, corner);
        HandleWallCollision(dr, right.Normal, corner);
        if (dl < 0.0f || dr < 0.0f) hitWall = true;
    }
    if (hitWall) CheckCrash(pitlune::ECrashType::WallHit);
}

void ServerCar::HandleWallCollision(float depth, HVector2 normal, HVector2 worldPos) {
    if (!(depth < 0.0f)) return;
    const HVector2 position = Transform.Position();
    const HVector2 v = PhysicsBody.GetWorldVelocityAtWorldPos(worldPos, position);
    const float normalSpeed = HVector2::Dot(v, normal);
    if (normalSpeed < 0.0f) {
        // The normal speed at the contact is removed; there is no bounce.
        const float magnitude =
            -normalSpeed / CarPhysicsBody2D::ComputeImpulseDenominator(normal, worldPos, position);
        PhysicsBody.AddMomentumAtPosition(normal * magnitude, worldPos, position);
        IsColliding = true;
        m_numWallCollisions += 1;
    }
    float pushOut = 1.0f;
    if (CrashBehaviour.HasCrashed()) {
        PhysicsBody.SetVelocity(PhysicsBody.Velocity() * k_crashedWallSpeedKeep);
        if (PhysicsBody.Velocity().LengthSquared() < k_crashedStopSpeedSqr) PhysicsBody.Stop();
        pushOut = k_crashedWallPushOut;
    }
    Transform.SetPosition(Transform.Position() - normal * (pushOut * depth));
}

uint32_t ServerCar::GetOverlapCars() const {
    if (RemovedFromTrack()) return 0;
    if (!raceState().m_spanCarMap) throw base::NullReferenceException();
    const SpanCarMap& map = *raceState().m_spanCarMap;
    uint32_t cars = map.GetSpanCars(NextSpan());
    const int32_t prev = PrevSpan();
    if (prev >= 0) cars |= map.GetSpanCars(prev);
    return cars;
}

void ServerCar::CollideWithCar(ServerCar& otherCar) {
    const HVector2 position = Transform.Position();
    const HVector2 otherPosition = otherCar.Transform.Position();
    if (HMathf::Abs(position.x - otherPosition.x) > k_carReach && HMathf::Abs(position.y - otherPosition.y) > k_carReach) {
        return;
    }
    if (RemovedFromTrack() || otherCar.RemovedFromTrack()) return;

    float best = std::numeric_limits<float>::lowest();
    HVector2 contact;
    HVector2 normal;
    std::array<HVector2, 4>& scratch = Transform.m_localCorners;
    // One box's corners, in this car's scratch corners, against the other box's planes; the
    // search for the plane of least penetration carries over from one call to the next.
    // False as soon as a plane separates the boxes.
    auto search = [&](const CarTransform2D& cornersOf, const CarTransform2D& frameOf, float normalSign) {
        for (int32_t i = 0; i < 4; ++i) {
            scratch[static_cast<std::size_t>(i)] = frameOf.WorldPosToLocal(cornersOf.GetWorldCorner(i));
        }
        for (const Plane2d& plane : carBoxPlanes) {
            float depth = 0.0f;
            int32_t corner = 0;
            DeepestCorner(plane, scratch, depth, corner);
            if (!(depth > best)) continue;
            if (depth >= 0.0f) return false;
            best = depth;
            contact = cornersOf.GetWorldCorner(corner);
            normal = frameOf.LocalVectorToWorld(plane.Normal * normalSign);
        }
        return true;
    };
    // This car's corners against the other car's box, then the other's against this one's.
    if (!search(Transform, otherCar.Transform, 1.0f)) return;
    if (!search(otherCar.Transform, Transform, -1.0f)) return;
    // The normal points from the other car towards this one; best is the depth along it.
    HandleCarCollision(otherCar, best, normal, contact);
}

void ServerCar::HandleCarCollision(ServerCar& otherCar, float depth, HVector2 normal, HVector2 worldPos) {
    if (!(depth < 0.0f)) return;
    const HVector2 position = Transform.Position();
    const HVector2 otherPosition = otherCar.Transform.Position();
    // The other car's rotation is taken about this car's centre, not its own, as the race
    // server computes it.
    const HVector2 relative = PhysicsBody.GetWorldVelocityAtWorldPos(worldPos, position) -
                              otherCar.PhysicsBody.GetWorldVelocityAtWorldPos(worldPos, position);
    float j = HVector2::Dot(relative, normal);
    if (j < 0.0f) {
        const float d1 = CarPhysicsBody2D::ComputeImpulseDenominator(normal, worldPos, position);
        const float d2 = CarPhysicsBody2D::ComputeImpulseDenominator(normal, worldPos, otherPosition);
        // The factor 2 removes half of the approach speed along the normal.
        j = j / ((d1 + d2) * 2.0f);
        ApplyCarCollisionDamage(j);
        otherCar.ApplyCarCollisionDamage(j);
        PhysicsBody.AddMomentumAtPosition(-(normal * j), worldPos, position);
        otherCar.PhysicsBody.AddMomentumAtPosition(normal * j, worldPos, otherPosition);
    }
    Transform.SetPosition(Transform.Position() - normal * (depth * k_carPushOut));
    otherCar.Transform.SetPosition(otherCar.Transform.Position() + normal * (depth * k_carPushOut));
}

void ServerCar::ApplyCarCollisionDamage(float impulseMagnitude) {
    if (IsIgnoringCollisions()) return;
    CrashBehaviour.AddImpulse(impulseMagnitude);
    CheckCrash(pitlune::ECrashType::CarHit);
    IsColliding = true;
    m_numCarCollisions += 1;
}

}  // namespace QZSimulation
