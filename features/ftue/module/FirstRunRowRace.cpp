#include "features/ftue/module/FirstRunRowRace.h"

#include "analytics/GameAnalyticsCollector.h"
#include "app/game/Game.h"
#include "backend/api/BackendAPI.h"
#include "backend/sync/SessionState.h"
#include "foundation/logging/QZLogUtil.h"
#include "race/live/ClientRace.h"
#include "race/live/scene/ClientCar.h"
#include "race/live/matchmaking/MatchMakingManager.h"
#include "race/live/scene/ClientTrack.h"
#include "ui/core/QuarnScreenManager.h"

namespace pitlune {
namespace {

constexpr std::string_view kFirstRunRowRaceSection = "FTUEManager";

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
    if (flag == EFTUELocalFlag::RaceSetup) {
        host->SetUpTutorialRace();
    } else if (flag == EFTUELocalFlag::RaceStarted) {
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
        QZSimulation::ClientRace::SetSpeed(speed, controlAudio, {PracticeRace(), GameClientRace(), {}});
    };
    FTUEStepWorld& w = s.step;
    w.setServerFlag = SendServerFlag;
    w.raceAction = RaceAction;
    w.hasClientRace = [] { return GameClientRace() != nullptr; };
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
        auto* collector = dynamic_cast<Quarn::Analytics::GameAnalyticsCollector*>(Game::Setup().analyticsCollector.get());
        if (collector != nullptr) collector->FTUEStep(index, name);
    };
}

void PracticeRaceStage::Update(FTUEManager& flow) {
    QZSimulation::MatchMakingManager* matchMaking = m_services.matchMaking ? m_services.matchMaking() : nullptr;
    if (matchMaking == nullptr) return;
    // The race has finished and the flow has moved past it: back from the race, as the race
    // screens leave it.
    if (m_race && m_race == matchMaking->Race() && m_race->RaceFinished && !flow.IsFTUEInPracticeRace()) {
        if (m_services.log) m_services.log("The practice race is over: its match ends.");
        matchMaking->EndMatch({});
        m_race.reset();
        m_ended = true;
        if (m_services.goHome) m_services.goHome();
        return;
    }
    const FTUEStepConfig* step = flow.CurrentStep();
    if (!flow.IsFtueRunning() || !flow.IsFTUEInPracticeRace() || step == nullptr || !ActsOnRace(step->LocalFlag())) return;
    if (matchMaking->Race() || m_requestedAt == step->m_id) return;
    m_requestedAt = step->m_id;
    MakeRace(flow, *matchMaking);
}

void PracticeRaceStage::MakeRace(FTUEManager& flow, QZSimulation::MatchMakingManager& matchMaking) {
    const int season = m_services.userSeason ? m_services.userSeason() : 0;
    if (!flow.CreateTrainingMatch(season) || !matchMaking.Race()) {
        if (m_services.logError) m_services.logError("The practice race was not made at step " + m_requestedAt);
        return;
    }
    m_race = matchMaking.Race();
    QZSimulation::FakeServer* host = matchMaking.GetFakeServer();
    std::shared_ptr<QZSimulation::TrackLayout> layout = host != nullptr && host->Race() ? host->Race()->GetTrackLayout() : nullptr;
    if (!layout && m_services.logError) m_services.logError("The practice race's track has no layout: its cars show no track position.");
    m_race->OnTrackLoaded(std::make_shared<QZSimulation::ClientTrack>(layout));
    m_race->CmdPlayerReadyForQualifying();
}

PracticeRaceStage::Services MakeGamePracticeRaceStage() {
    PracticeRaceStage::Services s;
    s.matchMaking = GameMatchMaking;
    s.userSeason = [] {
        const SessionState* session = Game::BackendSessionState();
        return session != nullptr && session->UserSeason >= 0 ? session->UserSeason : 0;
    };
    s.goHome = [] {
        const QuarnScreenManager* screens = Game::ScreenManager();
        const QuarnScreenBase* current = screens != nullptr ? screens->CurrentScreen() : nullptr;
        if (current == nullptr || current->ScreenName() != ScreenNames::HomeScreen) QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
    };
    s.log = [](const std::string& line) { QZLogUtil::Log(kFirstRunRowRaceSection, line); };
    s.logError = [](const std::string& line) { QZLogUtil::LogError(kFirstRunRowRaceSection, line); };
    return s;
}

}  // namespace pitlune
