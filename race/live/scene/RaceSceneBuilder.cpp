/*
 * Turns an authored layout into the race scene's AI track and sets the camera that frames the
 * whole circuit from above. The design-file overload reads the layout and passes it to the other
 * one, which copies the racing line span by span and then takes the layout over. The camera step
 * only reads a layout and writes to the controller.
 */
#include "race/live/scene/RaceSceneBuilder.h"

#include "base/Exceptions.h"
#include "sim/cars/TrackLayout.h"

#include <algorithm>
#include <cmath>

namespace QZSimulation {

std::shared_ptr<AITrack> RaceSceneBuilder::BuildTrack(const std::string& designRoot, const std::string& layoutGuid) {
    return BuildTrack(TrackLayout::LoadDesignFile(TrackLayout::DesignFilePath(designRoot, layoutGuid)), layoutGuid);
}

std::shared_ptr<AITrack> RaceSceneBuilder::BuildTrack(std::shared_ptr<TrackLayout> authored, const std::string& layoutGuid) {
    if (!authored) throw base::ArgumentException("No layout for the race scene of " + layoutGuid, "authored");
    if (authored->IsFrozen())
        throw base::InvalidOperationException("The layout of " + layoutGuid +
                                              " is set up for racing and shared: the race scene needs its own copy");
    auto track = std::make_shared<AITrack>("AITrack " + layoutGuid);
    // The line is copied before the layout is moved into the track below; after that move
    // `authored` is empty.
    track->AuthoredLine.reserve(authored->spans.size());
    for (const Span& span : authored->spans) {
        track->AuthoredLine.push_back(
            AITrack::AuthoredSpan{span.Line, span.Radius, span.TrackPoint0, span.TrackPoint1, span.TrackPointLerp});
    }
    track->layout = std::move(authored);
    return track;
}

void RaceSceneBuilder::PlaceWholeTrackCamera(CameraController& controller, const TrackLayout& layout, float aspect) {
    const int32_t points = layout.NumMainLoopPoints();
    if (points <= 0) throw base::InvalidOperationException("A track without points has no whole-track view");
    if (!(aspect > 0.0f)) throw base::ArgumentException("The screen's aspect must be positive", "aspect");
    float minX = 0.0f, maxX = 0.0f, minZ = 0.0f, maxZ = 0.0f, top = 0.0f;
    for (int32_t i = 0; i < points; ++i) {
        const auto p = layout.GetPointPosition(i);
        // The first point seeds the bounds. Starting from zero would stretch the box to the origin
        // for a circuit that lies wholly to one side of it.
        if (i == 0) {
            minX = maxX = p.x, minZ = maxZ = p.z, top = p.y;
            continue;
        }
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
        top = std::max(top, p.y);
    }
    kiln::VirtualCamera& camera = controller.m_entireTrackCamera;
    const float halfTan = std::tan(camera.FieldOfView * 0.5f * 3.14159265358979f / 180.0f);
    // A loop 400 wide in x and 100 deep in z at aspect 2 needs max(50, 200 / 2) * 1.1 = 110 of
    // half height; at a 90 degree view halfTan is 1, so the camera stands 110 above the top.
    const float halfHeight = std::max((maxZ - minZ) * 0.5f, (maxX - minX) * 0.5f / aspect) * 1.1f;
    const float height = halfHeight / halfTan;
    const kiln::Vector3 middle{(minX + maxX) * 0.5f, top, (minZ + maxZ) * 0.5f};
    camera.FollowTarget = nullptr;
    camera.LookAtTarget = nullptr;
    camera.UseOrbit = false;
    camera.Position = {middle.x, top + height, middle.z};
    camera.LookAt = middle;
    // The view runs along y, so y can't serve as the up direction.
    camera.Up = {0.0f, 0.0f, 1.0f};
    camera.AimDamping = 0.0f;
    camera.UpdatePose();
    controller.m_entireTrackCameraHeight = height;
}

}  // namespace QZSimulation
