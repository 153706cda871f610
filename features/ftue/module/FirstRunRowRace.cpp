/*
 * Ties the first-run flow to the live game's local race host, client race, screens and analytics.
 * The services handed to the manager keep no race or car pointers: each call looks the object up
 * again through the matchmaking manager, so a race made or replaced later is picked up without
 * rewiring. Control runs the other way in the stage, which watches the flow's current step and
 * asks for the track loading screen while no race exists. Making the practice match is a separate
 * call that reports whether a client race resulted.
 */
#include "features/ftue/module/FirstRunRowRace.h"
#include "features/ftue/module/FirstRunRow.h"

#include "analytics/GameAnalyticsCollector.h"
#include "app/game/Game.h"
#include "backend/api/BackendAPI.h"
#include "backend/sync/SessionState.h"
#include "foundation/logging/QZLogUtil.h"
#include "race/live/ClientRace.h"
#include "race/live/scene/ClientCar.h"
#include "race/live/matchmaking/MatchMakingManager.h"
#include "ui/core/QuarnScreenManager.h"

namespace pitlune {
namespace {

constexpr std::string_view kFirstRunRowRaceSection = "FTUEManager";

// Null both when there is no matchmaking and when it is of another type; the lookups below pass
// that null on as "no host", "no race" or "no car".
QZSimulation::MatchMakingManager* GameMatchMaking() { return dynamic_cast<QZSimulation::MatchMakingManager*>(Game::MatchMaking()); }

QZSimulation::FakeServer* GameHost() {
    QZSimulation::MatchMakingManager* matchMaking = GameMatchMaking();
    return matchMaking != nullptr ? matchMaking->GetFakeServer() : nullptr;
}

// The practice race on the host: its first-run race, none for any other.
QZSimulation::AbstractRace* PracticeRace() {
    QZSimulation::FakeServer* host = GameHost();
    QZSimulation::AbstractRace* race = host != nullptr ? host->Race().get() : nullptr;
    return race != nullptr && race->IsFtue() ? race : nullptr;
}

QZSimulation::ClientRace* GameClientRace() {
    QZSimulation::MatchMakingManager* matchMaking = GameMatchMaking();
    return matchMaking != nullptr ? matchMaking->Race().get() : nullptr;
}

QZSimulation::ClientCar* PlayerCar(int driverIndex) {
    QZSimulation::ClientRace* race = GameClientRace();
    return race != nullptr ? race->Cars.GetLocalPlayerCar(driverIndex) : nullptr;
}

// The race actions of the steps that move the practice race. The race camera's tutorial shots
// and the start's audio are not composed in the program.
void RaceAction(EFTUELocalFlag flag) {
    QZSimulation::FakeServer* host = GameHost();
    if (host == nullptr) return QZLogUtil::LogError(kFirstRunRowRaceSection, "No local race host: the practice race cannot move.");
    // Flags other than these two leave the race untouched.
    if (flag == EFTUELocalFlag::RaceSetup) {
        host->SetUpTutorialRace();
    } else if (flag == EFTUELocalFlag::RaceStarted) {
        // The countdown opens only when the host reports that the race started, so a refused start
        // shows no overlay.
        if (host->StartTutorialRace()) QuarnScreenManager::OpenOverlay(OverlayNames::CountdownOverlay);
    }
}

void SendServerFlag(EFTUEServerFlag flag, EFTUEFlagState state) {
    // Without callbacks: the reply's progress record comes back through the flags receiver.
    BackendAPI::SetServerFTUEFlag(flag, state, nullptr, nullptr);
}

}  // namespace

void FillPracticeRaceServices(FTUEManagerServices& s) {
    s.setServerFlag = SendServerFlag;
    s.race.hasInProcessRace = [] { return PracticeRace() != nullptr; };
    // The race's speed reaches the practice race and what reads the race's speed (the car
    // effects); the ambient audio is not composed in the program.
    s.race.setSpeed = [](float speed, bool controlAudio) {
        // Either race may be null here: the first is null for a race that is not a first-run one,
        // while the client race is passed whatever its kind.
        QZSimulation::ClientRace::SetSpeed(speed, controlAudio, {PracticeRace(), GameClientRace(), {}});
    };
    FTUEStepWorld& w = s.step;
    w.setServerFlag = SendServerFlag;
    w.raceAction = RaceAction;
    w.hasClientRace = [] { return GameClientRace() != nullptr; };
    // An empty result means there is no car to read, which keeps it distinct from a real reading
    // of 0.
    w.playerTyreCondition = [](int driver) -> std::optional<float> {
        const QZSimulation::ClientCar* car = PlayerCar(driver);
        return car != nullptr ? std::optional<float>(car->TyreCondition) : std::nullopt;
    };
    w.playerTrackDistance = [](int driver) -> std::optional<float> {
        const QZSimulation::ClientCar* car = PlayerCar(driver);
        return car != nullptr ? std::optional<float>(car->TrackDistance()) : std::nullopt;
    };
    w.inProcessRaceMissing = [] { return PracticeRace() == nullptr; };
    w.raceObjectsMissingText = [] { return Game::Race() == nullptr ? std::string(" - Game.Race is null") : std::string(); };
    w.analyticsStep = [](int index, const std::string& name) {
        // With no collector, or one of another type, the step event is dropped without a log line.
        auto* collector = dynamic_cast<Quarn::Analytics::GameAnalyticsCollector*>(Game::Setup().analyticsCollector.get());
        if (collector != nullptr) collector->FTUEStep(index, name);
    };
}

void PracticeRaceStage::Update(FTUEManager& flow) {
    const FTUEStepConfig* step = flow.CurrentStep();
    // The null test must stay ahead of the LocalFlag call, which reads the step.
    if (!flow.IsFtueRunning() || !flow.IsFTUEInPracticeRace() || step == nullptr || !ActsOnRace(step->LocalFlag())) return;
    // One request per step: the first update at step "a" without a race stores "a" and navigates,
    // later ones return here, and a following step "b" asks again if there is still no race.
    if ((m_services.raceMade && m_services.raceMade()) || m_requestedAt == step->m_id) return;
    m_requestedAt = step->m_id;
    if (m_services.log) m_services.log("The practice race at step " + step->m_id + ": to the track loading screen.");
    if (m_services.goToTrackLoading) m_services.goToTrackLoading();
}

bool MakeFirstRunPracticeMatch() {
    FirstRunRow* row = ComposedFirstRun();
    FTUEManager* flow = ComposedFtueManager();
    if (row == nullptr || flow == nullptr || !row->IsFTUEInPracticeRace()) return false;
    const SessionState* session = Game::BackendSessionState();
    // A missing session or a negative season falls back to 0: -1 gives 0, 3 stays 3.
    const int season = session != nullptr && session->UserSeason >= 0 ? session->UserSeason : 0;
    // Success needs both the flow's answer and a client race, which is looked up only after the
    // creation call.
    if (!flow->CreateTrainingMatch(season) || GameClientRace() == nullptr) {
        QZLogUtil::LogError(kFirstRunRowRaceSection, "The practice match was not made at step " + flow->CurrentStepId());
        return false;
    }
    return true;
}

PracticeRaceStage::Services MakeGamePracticeRaceStage() {
    PracticeRaceStage::Services s;
    s.raceMade = [] { return GameClientRace() != nullptr; };
    s.goToTrackLoading = [] {
        const QuarnScreenManager* screens = Game::ScreenManager();
        const QuarnScreenBase* current = screens != nullptr ? screens->CurrentScreen() : nullptr;
        // Having no current screen counts as being elsewhere, so navigation still happens; a
        // loading screen already showing is not opened again.
        if (current == nullptr || current->ScreenName() != ScreenNames::TrackLoadingScreen) QuarnScreenManager::GoToScreen(ScreenNames::TrackLoadingScreen);
    };
    s.log = [](const std::string& line) { QZLogUtil::Log(kFirstRunRowRaceSection, line); };
    return s;
}

}  // namespace pitlune
