/*
 * Switches renderers on and off when the race camera changes. Both classes keep a static list of
 * live objects, joined in the constructor and left in the destructor, and a broadcast walks that
 * list so that the objects update their own renderers.
 */
#include "media/rendering/MeshLod.h"

#include "media/ShaderLods.h"

#include <algorithm>

namespace pitlune {

MeshLod::MeshLod(std::shared_ptr<kiln::MeshRenderer> high, std::shared_ptr<kiln::MeshRenderer> medium,
                 std::shared_ptr<kiln::MeshRenderer> low)
    : m_highRenderer(std::move(high)), m_mediumRenderer(std::move(medium)), m_lowRenderer(std::move(low)) {
    s_handlers.push_back(this);
}

MeshLod::~MeshLod() { std::erase(s_handlers, this); }

void MeshLod::SetCameraTypeAll(CameraType type) {
    // The walk uses a copy of the list, so a change to the registrations during it cannot
    // invalidate the iteration.
    for (MeshLod* handler : std::vector<MeshLod*>(s_handlers)) handler->SetLod(type);
}

void MeshLod::SetLod(CameraType type) {
    switch (type) {
        case CameraType::aerial: return Apply(m_aerialCameraQuality);
        case CameraType::entireTrack: return Apply(m_entireTrackCameraQuality);
        case CameraType::raceFinish: return Apply(m_raceFinishCameraQuality);
        case CameraType::raceStart: return Apply(m_raceStartCameraQuality);
        case CameraType::pitStop: return Apply(m_pitStopCameraQuality);
        default: return;
    }
}

void MeshLod::FirstFrame() {
    if (m_mediumRenderer) m_mediumRenderer->enabled = false;
    if (m_lowRenderer) m_lowRenderer->enabled = false;
}

void MeshLod::Apply(Quality quality) {
    // The lower of the two levels wins: High (2) with a Lod of 1 shows the medium copy. A missing
    // copy has no substitute, so nothing is shown at its level.
    const int32_t effective = std::min(static_cast<int32_t>(quality), ShaderLods::Lod);
    if (m_highRenderer) m_highRenderer->enabled = effective == 2;
    if (m_mediumRenderer) m_mediumRenderer->enabled = effective == 1;
    if (m_lowRenderer) m_lowRenderer->enabled = effective == 0;
}

OccludedSilhouette::OccludedSilhouette(std::shared_ptr<kiln::MeshRenderer> renderer) : m_renderer(std::move(renderer)) {
    if (!m_renderer) return;
    m_renderer->enabled = false;
    s_handlers.push_back(this);
}

OccludedSilhouette::~OccludedSilhouette() { std::erase(s_handlers, this); }

void OccludedSilhouette::SetCameraTypeAll(CameraType type) {
    for (OccludedSilhouette* handler : std::vector<OccludedSilhouette*>(s_handlers)) handler->SetVisible(type);
}

void OccludedSilhouette::SetVisible(CameraType type) {
    if (!m_renderer) return;
    // An unset function and an empty answer both count as true, leaving the camera type to decide.
    const std::optional<bool> flag = s_enableOccludedSilhouette ? s_enableOccludedSilhouette() : std::nullopt;
    m_renderer->enabled = type == CameraType::aerial && flag.value_or(true);
}

}  // namespace pitlune
