#include "features/race/module/RaceTrackDressing.h"

#include "sim/cars/AITrackPoint.h"
#include "sim/cars/TrackLayout.h"
#include "ui/core/UIEnums.h"

#include <algorithm>
#include <cmath>

namespace pitlune::rows {

using QZSimulation::AITrackPoint;
using QZSimulation::CrowdGenerator;
using QZSimulation::DressingParticle;
using QZSimulation::TickerTapeController;

namespace {

kiln::Vector3 ToKiln(const KilnEngineNetStandard::HVector3& v) { return {v.x, v.y, v.z}; }

kiln::Vector3 Flat(kiln::Vector3 v) {
    const float length = std::sqrt(v.x * v.x + v.z * v.z);
    return length > 1e-4f ? kiln::Vector3{v.x / length, 0.0f, v.z / length} : kiln::Vector3{0.0f, 0.0f, 1.0f};
}

float DistanceXZ(kiln::Vector3 a, kiln::Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The stand's authoring: four stepped rows of a 24 m stand, a member every two metres.
CrowdGenerator::Rows StandRows(int32_t seed) {
    CrowdGenerator::Rows rows;
    rows.m_rows = 4;
    rows.m_rowLength = 24.0f;
    rows.m_rowSpacing = 1.5f;
    rows.m_density = 0.5f;
    rows.m_randomSeedPosition = seed;
    rows.m_randomSeedColour = seed;
    return rows;
}

}  // namespace

RaceTrackDressing::RaceTrackDressing(const QZSimulation::TrackLayout& layout, std::optional<kiln::Vector3> playerBay,
                                     int32_t qualityLevel, std::optional<bool> raceWeekend, std::function<float()> random01)
    : m_random(std::move(random01)) {
    const auto& points = layout.TrackPoints;
    const auto loop = static_cast<std::size_t>(std::clamp<int32_t>(layout.NumMainLoopPoints(), 0, static_cast<int32_t>(points.size())));
    if (loop < 2) return;
    // The garages' side: the pit lane's points lie nearer one edge of the main loop; the stands,
    // trees and banners stand beyond the other.
    kiln::Vector3 pitCentre{};
    int32_t pitPoints = 0;
    for (std::size_t i = loop; i < points.size(); ++i, ++pitPoints) pitCentre = pitCentre + ToKiln(points[i].Position());
    std::size_t line = 0;
    for (std::size_t i = 0; i < loop; ++i)
        if (points[i].Type == AITrackPoint::EType::StartLine) {
            line = i;
            break;
        }
    bool standOnRight = true;
    if (pitPoints > 0) {
        pitCentre = pitCentre * (1.0f / static_cast<float>(pitPoints));
        standOnRight = DistanceXZ(ToKiln(points[line].PositionRight), pitCentre) >= DistanceXZ(ToKiln(points[line].PositionLeft), pitCentre);
    }
    // A point's far edge (away from the garages) and the way out from the track there.
    const auto edge = [&](std::size_t i) {
        const kiln::Vector3 left = ToKiln(points[i % loop].PositionLeft), right = ToKiln(points[i % loop].PositionRight);
        return standOnRight ? std::make_pair(right, Flat(right - left)) : std::make_pair(left, Flat(left - right));
    };

    // The stands: the main one beside the start line, the other half a lap on.
    for (std::size_t k = 0; k < 2; ++k) {
        const std::size_t at = line + k * loop / 2;
        const auto [side, out] = edge(at);
        Stand stand;
        stand.crowd = std::make_unique<CrowdGenerator>();
        stand.crowd->m_crowdMeshes = CrowdGenerator::BakeRows(StandRows(static_cast<int32_t>(k) + 1));
        stand.crowd->m_serialised = true;
        stand.crowd->CreateMeshes();
        stand.origin = side + out * 12.0f;
        stand.forward = -out;
        stand.right = {stand.forward.z, 0.0f, -stand.forward.x};
        m_stands.push_back(std::move(stand));
    }
    // The trees: four groups of three beyond the far edge, an eighth of the lap from the stands.
    for (std::size_t g = 0; g < 4; ++g) {
        const std::size_t at = line + (2 * g + 1) * loop / 8;
        const auto [side, out] = edge(at);
        const kiln::Vector3 along = Flat(ToKiln(points[(at + 1) % loop].Position()) - ToKiln(points[at % loop].Position()));
        TreeGroup group;
        group.controller = std::make_unique<QZSimulation::TreeVisibilityController>();
        for (int32_t t = 0; t < 3; ++t)
            group.trees.push_back(side + out * (18.0f + 6.0f * static_cast<float>(t)) + along * (6.0f * static_cast<float>(t - 1)));
        m_trees.push_back(std::move(group));
    }
    // The ticker tapes: the finish's over the line (two systems), the pit stop's at the bay.
    const kiln::Vector3 lineCentre = ToKiln(points[line].Position());
    const auto addTape = [&](kiln::Vector3 emitter, bool pitStop, std::size_t systems, float rate) {
        std::vector<TickerTapeController::Particles> particles(systems);
        for (auto& system : particles) system.emissionKeys = {rate};
        Tape tape;
        tape.controller = std::make_unique<TickerTapeController>(std::move(particles), pitStop, qualityLevel, m_random);
        tape.emitter = emitter;
        tape.pitStop = pitStop;
        tape.pieces.resize(systems);
        tape.owed.assign(systems, 0.0f);
        tape.sincePlay.assign(systems, 0.0f);
        m_tapes.push_back(std::move(tape));
    };
    addTape(lineCentre + kiln::Vector3{0.0f, 9.0f, 0.0f}, false, 2, 8.0f);
    if (playerBay) {
        addTape(*playerBay + kiln::Vector3{0.0f, 6.0f, 0.0f}, true, 1, 20.0f);
        Tape& pit = m_tapes.back();
        pit.attractor = std::make_unique<QZSimulation::ParticleAttractor>(QZSimulation::ParticleAttractor::System{
            &pit.pieces[0], k_maxPiecesPerSystem, true});
        pit.attractor->m_offset = {0.0f, 1.0f, 0.0f};
        // The pull grows late in a piece's fall, so the tape first scatters over the bay.
        pit.attractor->m_blendOverLifetime = [](float t) { return t * t * 0.25f; };
        pit.attractor->m_particleCreatedSoundClip = static_cast<int32_t>(SoundClipNames::Car_PitStop_Misc);
        pit.attractor->m_playCreateSoundInterval = 600;
        pit.attractor->m_intervalRandomBorderValue = 150.0f;
    }
    // The start line's banners beside the stand: one for race weekends, one for the other races.
    const auto [lineEdge, lineOut] = edge(line);
    const kiln::Vector3 lineAlong = Flat(ToKiln(points[(line + 1) % loop].Position()) - lineCentre);
    m_banners.push_back({"race weekend banner", QZSimulation::RaceTypeToggle(QZSimulation::RaceTypeToggle::VisibilityMode::GrandPrix),
                         lineEdge + lineOut * 4.0f - lineAlong * 6.0f});
    m_banners.push_back({"series banner", QZSimulation::RaceTypeToggle(QZSimulation::RaceTypeToggle::VisibilityMode::Standard),
                         lineEdge + lineOut * 4.0f + lineAlong * 6.0f});
    for (Banner& banner : m_banners) banner.toggle.Start(raceWeekend);
    // The marshal at the line's edge: a still character (its animator off).
    m_marshal.at = lineEdge + lineOut * 2.0f;
    m_marshal.character = std::make_unique<QZSimulation::CharacterController>(&m_marshal.animatorEnabled);
}

void RaceTrackDressing::StepTape(Tape& tape, float dt) {
    const auto& systems = tape.controller->AllParticles();
    // The pit-stop tape plays again at each crew intro: its burst starts over.
    if (tape.controller->IntroPlays() != tape.introPlaysSeen) {
        tape.introPlaysSeen = tape.controller->IntroPlays();
        std::fill(tape.sincePlay.begin(), tape.sincePlay.end(), 0.0f);
    }
    for (std::size_t s = 0; s < systems.size() && s < tape.pieces.size(); ++s) {
        const TickerTapeController::Particles& system = systems[s];
        std::vector<DressingParticle>& pieces = tape.pieces[s];
        for (DressingParticle& p : pieces) {
            p.remainingLifetime -= dt;
            p.position.y -= 2.0f * dt;
            p.rotation3D.z += 180.0f * dt;
        }
        std::erase_if(pieces, [](const DressingParticle& p) { return p.remainingLifetime <= 0.0f || p.position.y < 0.0f; });
        tape.sincePlay[s] += dt;
        const float active = tape.sincePlay[s] - system.startDelay;
        const bool emitting = system.playing && active >= 0.0f && (!tape.pitStop || active < k_pitBurst);
        if (!emitting || system.emissionKeys.empty()) {
            tape.owed[s] = 0.0f;
            continue;
        }
        tape.owed[s] += system.emissionKeys.front() * dt;
        for (; tape.owed[s] >= 1.0f; tape.owed[s] -= 1.0f) {
            if (pieces.size() >= k_maxPiecesPerSystem) continue;
            const float r1 = m_random ? m_random() : 0.5f, r2 = m_random ? m_random() : 0.5f;
            DressingParticle p;
            p.position = tape.emitter + kiln::Vector3{(r1 - 0.5f) * 12.0f, 0.0f, (r2 - 0.5f) * 12.0f};
            p.startLifetime = p.remainingLifetime = k_pieceLife;
            pieces.push_back(p);
        }
    }
}

void RaceTrackDressing::Frame(float dt, std::optional<kiln::Vector3> pitTarget, const std::function<void(int32_t)>& playSound) {
    dt = std::max(dt, 0.0f);
    for (Tape& tape : m_tapes) {
        StepTape(tape, dt);
        if (!tape.attractor) continue;
        if (pitTarget)
            tape.attractor->m_target = QZSimulation::ParticleAttractor::Target{*pitTarget, {}};
        else
            tape.attractor->m_target.reset();
        tape.attractor->LateUpdate(dt, m_random, playSound);
    }
}

}  // namespace pitlune::rows
