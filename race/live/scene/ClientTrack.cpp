/*
 * Sets up a loaded track's scene, spawns the race's cars on it and fires its finish-line effects.
 * The set-up takes the layout that the pit-stop placement and car spawning then work from. The
 * race start hands cars to the crews already placed, so placement has to come before it. One flag,
 * cleared by the set-up and set by the frame update, keeps the finish effects to a single run.
 */
#include "race/live/scene/ClientTrack.h"

#include "foundation/logging/QZLogUtil.h"
#include "race/live/ClientCarManager.h"
#include "sim/cars/TrackLayout.h"
#include "sim/race/GameRules.h"

#include <algorithm>

namespace QZSimulation {

using KilnEngineNetStandard::HQuaternion;
using KilnEngineNetStandard::HVector3;
using pitlune::ECarType;
using pitlune::Team;

void ClientTrack::LogError(const SceneContext& context, std::string_view text) const {
    if (context.logError) {
        context.logError(text);
    } else {
        pitlune::QZLogUtil::LogError(kLogSectionName, text);
    }
}

// Without an AI track or a layout this logs and returns early: the finish flag is already cleared,
// but the layout, audio, material and shadows stay as they were.
void ClientTrack::OnCreated(const SceneContext& context) {
    m_finishLineParticlesPlayed = false;
    if (!context.aiTrack) {
        LogError(context, ObjectName + " - No AITrack in ClientTrack's children?");
        return;
    }
    if (!context.aiTrack->layout) {
        LogError(context, context.aiTrack->ObjectName() + " - AITrack has no layout?");
        return;
    }
    // Shared with the AI track, not copied, so building the spans here changes the AI track's
    // layout too. It must be set before the pit-stop placement below, which does nothing without a
    // layout.
    m_layout = context.aiTrack->layout;
    if (!m_layout->IsFrozen()) m_layout->SetupSpans();
    ToggleSpatialAudio(false);
    if (context.pitStopAnimationTemplate) PlacePitStopAnimations(context.playerTeamIndex);
    if (m_finishLineRenderer && m_finishLineRenderer->sharedMaterial) {
        // The finish line gets its own copy, so changes made through FinishLineMaterial() don't
        // reach the shared material.
        m_finishLineMat = std::make_shared<kiln::Material>(*m_finishLineRenderer->sharedMaterial);
        m_finishLineRenderer->SetMaterial(m_finishLineMat);
    }
    if (m_finishLineAudio) {
        m_finishLineAudio->spatialize = true;
        m_finishLineAudio->spatialBlend = 1.0f;
        m_finishLineAudio->maxDistance = k_finishLineAudioMaxDistance;
        m_finishLineAudio->minDistance = k_finishLineAudioMinDistance;
        // Stays muted until Update unmutes it together with the particles.
        m_finishLineAudio->mute = true;
    }
    for (const auto& renderer : context.renderers)
        if (renderer) renderer->shadowCastingMode = kiln::ShadowCastingMode::Off;
}

// Resetting first drops the old placements along with their car pointers, so after placing again
// the crews have no cars until OnRaceStarted runs. If several points carry the same bay type, the
// last one wins.
void ClientTrack::PlacePitStopAnimations(int32_t playerTeamIndex) {
    m_pitStopAnimationPlayer.reset();
    m_pitStopAnimationRival.reset();
    if (!m_layout) return;
    using EType = AITrackPoint::EType;
    // Only index 1 selects the second bay; any other value, negative ones included, falls to the
    // first, and the rival takes the remaining one.
    const EType playerBay = playerTeamIndex == 1 ? EType::PitPlayer2 : EType::PitPlayer1;
    const EType rivalBay = playerBay == EType::PitPlayer1 ? EType::PitPlayer2 : EType::PitPlayer1;
    for (int32_t i = 0; i < m_layout->NumPoints(); ++i) {
        const EType type = m_layout->TrackPoints[static_cast<std::size_t>(i)].Type;
        if (type == playerBay) {
            m_pitStopAnimationPlayer = PlacePitStopAnimation(i);
            m_pitStopAnimationPlayer->visible = false;
        } else if (type == rivalBay) {
            m_pitStopAnimationRival = PlacePitStopAnimation(i);
            m_pitStopAnimationRival->visible = false;
            m_pitStopAnimationRival->rivalMaterials = true;
        }
    }
}

// Needs a layout and a valid point index; neither is checked here, as the calling loop ensures
// both.
PitStopAnimationPlacement ClientTrack::PlacePitStopAnimation(int32_t pointIndex) const {
    PitStopAnimationPlacement placement;
    const AITrackPoint& point = m_layout->TrackPoints[static_cast<std::size_t>(pointIndex)];
    placement.position = m_layout->GetPitStopPosition(point);
    placement.rotation = HQuaternion::LookRotation(m_layout->GetPointDir(pointIndex, true, false), HVector3::upVector);
    placement.mirrored = !m_layout->PitGarageOnLeft;
    return placement;
}

void ClientTrack::DestroyPitStopAnimations() {
    m_pitStopAnimationPlayer.reset();
    m_pitStopAnimationRival.reset();
}

// The crews hold plain pointers that don't keep the cars alive. A crew without a placement is
// skipped.
void ClientTrack::OnRaceStarted(const ClientCarManager& cars) {
    ToggleSpatialAudio(true);
    if (m_pitStopAnimationPlayer) m_pitStopAnimationPlayer->cars = {cars.GetLocalPlayerCar(0), cars.GetLocalPlayerCar(1)};
    if (m_pitStopAnimationRival) m_pitStopAnimationRival->cars = {cars.GetRivalCar(0), cars.GetRivalCar(1)};
}

void ClientTrack::Update(pitlune::RaceMode mode, bool anyCarFinished) {
    using pitlune::RaceMode;
    // A finish seen in another mode leaves the flag clear, so the effects can still start on a
    // later frame in one of the modes below.
    if (m_finishLineParticlesPlayed || !anyCarFinished) return;
    if (mode != RaceMode::RaceCountdown && mode != RaceMode::Race && mode != RaceMode::FeatureRace) return;
    if (m_finishLineParticles) m_finishLineParticles->Play();
    if (m_finishLineSmokeFlares) m_finishLineSmokeFlares->Play();
    if (m_finishLineAudio) m_finishLineAudio->mute = false;
    m_finishLineParticlesPlayed = true;
}

void ClientTrack::EnableEntireTrackCameraGroup(bool enable) {
    if (m_entireTrackGroup) m_entireTrackGroup->SetActive(enable);
    if (m_finishLineParticlesObject) m_finishLineParticlesObject->SetActive(!enable);
}

void ClientTrack::ToggleSpatialAudio(bool enable) {
    if (m_spatialAudioClips) m_spatialAudioClips->SetActive(enable);
}

HVector3 ClientTrack::GetPlayerPitStopWorldLocation() const {
    return m_pitStopAnimationPlayer ? m_pitStopAnimationPlayer->position : HVector3{0.0f, 0.0f, 0.0f};
}

// Exposure and tint are worked out from fixed base values, not from the current material, so
// repeated calls don't add up. A gloom of 0.5 gives an exposure of 0.65 and a grey of about 0.184.
void ClientTrack::TintSkyBox(float gloom) {
    if (!m_sceneSky) m_sceneSky = std::make_shared<kiln::SceneSky>();
    // The copy is made once and put back as the scene's skybox; later calls only change its
    // values.
    if (!skyMat) {
        skyMat = m_sceneSky->skybox ? std::make_shared<kiln::Material>(*m_sceneSky->skybox)
                                    : std::make_shared<kiln::Material>("Skybox");
        skyMat->SetName("Skybox Instance");
        m_sceneSky->skybox = skyMat;
    }
    gloom = std::clamp(gloom, 0.0f, 1.0f);
    skyMat->SetFloat("_Exposure", 1.0f - 0.7f * gloom);
    const float grey = 0.36862746f * (1.0f - gloom);
    skyMat->SetColor("_SkyTint", kiln::Color{grey, grey, grey, 1.0f});
}

void ClientTrack::ToggleTrackEnabled() {
    if (m_trackObject) m_trackObject->SetActive(!m_trackObject->IsActive());
}

int32_t ClientTrack::RegisterController(std::shared_ptr<ClientCar> car) {
    m_carControllers.push_back(std::move(car));
    return static_cast<int32_t>(m_carControllers.size()) - 1;
}

ClientCarParams ClientTrack::GetClientCarParams(const pitlune::GameRules* rules, const pitlune::TeamLoadoutData& loadout,
                                                const pitlune::CarStats& stats, int32_t driverIndex) {
    // Index 0 reads the first driver's card, any other index the second's.
    const auto& card = driverIndex == 0 ? loadout.m_driver1Component : loadout.m_driver2Component;
    ClientCarParams params;
    params.DriverGuid = card.Guid;
    params.DriverLevel = card.Level;
    params.DriverName = card.Guid;
    // A Guid shorter than the requested length is taken whole, since substr stops at the end of
    // the string.
    params.DriverShortName = card.Guid.substr(0, 8);
    params.DriverTagName = card.Guid.substr(0, 3);
    params.DriverLastName = card.Guid;
    if (rules && rules->DriverTyreWearScale) {
        // The unclamped interpolation between the rules' least and most at the driver's share of
        // the maxed tyre-use stat.
        const float maxed = rules->MinMaxStats.MaxedStatValues.GetTotal(pitlune::ECarStat::TyreUse);
        const float share = stats.GetStat(pitlune::ECarStat::TyreUse, driverIndex) / maxed;
        // Adding 1 turns the interpolated value into a scale around one: 0.2 becomes 1.2, and -0.2
        // becomes 0.8. Without rules or their scale, the field keeps its default.
        params.DriverTyreWearScale = rules->DriverTyreWearScale->GetUnclamped(share) + 1.0f;
    }
    params.TotalQualifyingStat = stats.GetTotalQualifyingLevel(driverIndex);
    return params;
}

std::vector<std::shared_ptr<ClientCar>> ClientTrack::SpawnCarsOnClient(const ClientRaceTeamsData& teams,
                                                                        int32_t driversPerTeam,
                                                                        std::shared_ptr<const pitlune::GameRules> rules,
                                                                        int32_t playerTeamIndex, int32_t rivalTeamIndex) {
    auto safety = std::make_shared<ClientCar>();
    // Registered before Init because Init takes the index; the safety car gets index 0 when the
    // list starts empty.
    const int32_t safetyIndex = RegisterController(safety);
    safety->Init(rules, m_layout, safetyIndex, 0, -1, Team::Safety, ECarType::SafetyCar);
    int32_t teamIndex = 0;
    for (const auto& entry : teams.AllTeams()) {
        // Relies on the enum's order: every team value from AITeam1 upward counts as an AI slot.
        const bool aiSlot = static_cast<int32_t>(entry->TeamType) >= static_cast<int32_t>(Team::AITeam1);
        const Team team = aiSlot ? entry->TeamType : (teamIndex == playerTeamIndex ? Team::Player : Team::Rival);
        // Only the sign of rivalTeamIndex matters. With player team 0 and rival -1, a non-AI slot
        // at 1 is still Team::Rival but its cars are of type AI; with rival 1 they are of type
        // Player.
        const ECarType type =
            aiSlot || (teamIndex != playerTeamIndex && rivalTeamIndex < 0) ? ECarType::AI : ECarType::Player;
        const pitlune::CarStats stats = entry->GetCarStats();
        for (int32_t driver = 0; driver < driversPerTeam; ++driver) {
            auto car = std::make_shared<ClientCar>();
            car->SetParameters(GetClientCarParams(rules.get(), entry->LoadoutData, stats, driver));
            const int32_t index = RegisterController(car);
            car->Init(rules, m_layout, index, driver, teamIndex, team, type);
        }
        // Counts AI slots too, so the index stays the team's position in AllTeams().
        ++teamIndex;
    }
    // A copy of the whole list, sharing the cars; cars registered before this call are in it
    // unless DestroyCars() cleared them.
    return m_carControllers;
}

}  // namespace QZSimulation
