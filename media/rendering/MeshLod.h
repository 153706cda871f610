#pragma once
// Mesh detail per race camera: each MeshLod shows its high, medium or low copy as the designers
// set for the camera type, never above the quality level; an OccludedSilhouette shows only under
// the aerial camera. The race camera director broadcasts each switch to every registered one.

#include "engine/SceneEffects.h"
#include "race/live/scene/CameraController.h"

#include <memory>
#include <optional>
#include <functional>
#include <vector>

namespace pitlune {

class MeshLod {
public:
    using CameraType = QZSimulation::CameraController::CameraType;
    enum class Quality : int32_t { Low = 0, Medium = 1, High = 2 };

    // The object's renderer and its two copies'; registers for camera broadcasts.
    MeshLod(std::shared_ptr<kiln::MeshRenderer> high, std::shared_ptr<kiln::MeshRenderer> medium,
            std::shared_ptr<kiln::MeshRenderer> low);
    ~MeshLod();
    MeshLod(const MeshLod&) = delete;
    MeshLod& operator=(const MeshLod&) = delete;

    Quality m_aerialCameraQuality = Quality::Low;
    Quality m_entireTrackCameraQuality = Quality::Low;
    Quality m_raceFinishCameraQuality = Quality::Low;
    Quality m_raceStartCameraQuality = Quality::Low;
    Quality m_pitStopCameraQuality = Quality::Low;

    static void SetCameraTypeAll(CameraType type);
    void SetLod(CameraType type);  // results changes nothing
    void SetPitStopCamera() { Apply(m_pitStopCameraQuality); }
    void SetAerialCamera() { Apply(m_aerialCameraQuality); }
    // The first frame after creation: only the high mesh shows until the first camera switch.
    void FirstFrame();

private:
    void Apply(Quality quality);
    std::shared_ptr<kiln::MeshRenderer> m_highRenderer, m_mediumRenderer, m_lowRenderer;
    static inline std::vector<MeshLod*> s_handlers;
};

class OccludedSilhouette {
public:
    using CameraType = QZSimulation::CameraController::CameraType;
    // Hidden until the first broadcast; without a renderer it stays out of the broadcasts.
    explicit OccludedSilhouette(std::shared_ptr<kiln::MeshRenderer> renderer);
    ~OccludedSilhouette();
    OccludedSilhouette(const OccludedSilhouette&) = delete;
    OccludedSilhouette& operator=(const OccludedSilhouette&) = delete;

    // The scene shader constants' silhouette flag, when that instance exists.
    static inline std::function<std::optional<bool>()> s_enableOccludedSilhouette;

    static void SetCameraTypeAll(CameraType type);
    void SetVisible(CameraType type);

private:
    std::shared_ptr<kiln::MeshRenderer> m_renderer;
    static inline std::vector<OccludedSilhouette*> s_handlers;
};

}  // namespace pitlune
