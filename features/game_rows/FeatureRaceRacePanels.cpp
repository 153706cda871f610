/*
 * Shows a challenges panel and a mini ranking for as long as the game's current race is a feature
 * race. A per-frame hook compares the game's race with the one last seen, rebuilds the panels when
 * it changed and steps them otherwise. Challenge progress arrives through the global event router,
 * while the ranking reads the client race through a source object owned by the panels. The panels,
 * the race pointer and the finish subscription share one static holder, which the hook, the
 * accessor and the setup function all use.
 */
#include "features/game_rows/FeatureRaceRacePanels.h"

#include "app/QZEventCode.h"
#include "app/game/Game.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "features/game_rows/FeatureRaceInRace.h"
#include "features/game_rows/RowsFrame.h"
#include "foundation/EventRouter.h"
#include "foundation/logging/QZLogUtil.h"
#include "sim/race/ETyreTypeExtensions.h"
#include "ui/core/QuarnScreenManager.h"

#include <any>
#include <memory>
#include <utility>

namespace pitlune::rows {
namespace {

constexpr std::string_view kRacePanelsSection = "FeatureRaceRacePanels";

// Null when the race has no feature race, when that is of another type, or when its controller is
// not the enabled kind; callers then treat the race as having no challenges.
const ClientFeatureRaceEnabled* EnabledControllerOf(const QZSimulation::ClientRace& race) {
    const auto* inRace = dynamic_cast<const FeatureRaceInRace*>(race.FeatureRace());
    return inRace != nullptr ? dynamic_cast<const ClientFeatureRaceEnabled*>(&inRace->Controller()) : nullptr;
}

// The panels of the current feature race and the race they were made for.
struct ShownRacePanels {
    const IClientRace* race = nullptr;
    std::unique_ptr<FeatureRaceRacePanels> panels;
    base::ScopedEventHandle finished;  // the race's finish, while it is the game's race
};

// A feature race's finish as the race screen routes it: popups closed, then the race-finished
// transition, which goes on to the winnings (the program has no race screen of its own).
void FeatureRaceFinishedRoute() {
    if (QuarnScreenManager* screens = Game::ScreenManager()) screens->CloseAllPopups();
    QuarnScreenManager::GoToScreen(ScreenNames::RaceFinishedTransitionScreen);
}
ShownRacePanels& ShownRacePanelsHeld() {
    static ShownRacePanels shown;
    return shown;
}

void FollowGameRace(float deltaTime) {
    ShownRacePanels& shown = ShownRacePanelsHeld();
    IClientRace* current = Game::Race();
    // The held pointer is only compared, never dereferenced, since the race it names may already
    // be gone. Every change is recorded, even to a race that gets no panels, so the type checks
    // below run once per change and not on each frame.
    if (current != shown.race) {
        shown.finished = base::ScopedEventHandle();
        shown.panels.reset();
        shown.race = current;
        auto* race = dynamic_cast<QZSimulation::ClientRace*>(current);
        if (race != nullptr && FeatureRaceRacePanels::IsFeatureRace(*race)) {
            shown.panels = std::make_unique<FeatureRaceRacePanels>(*race);
            shown.finished = race->OnRaceFinished.Subscribe([] { FeatureRaceFinishedRoute(); });
        }
        // New panels get their first Update on the next frame.
        return;
    }
    if (shown.panels) shown.panels->Update(deltaTime);
}

}  // namespace

// ---- the ranking's view of the client race ----

bool ClientRaceRankingSource::IsRacing() const {
    return QZSimulation::Helpers::ETyreTypeExtensions::IsInRaceOrStartingRace(m_race.GetRaceMode());
}

int32_t ClientRaceRankingSource::ActiveCars() const { return m_race.Cars.NumCarsExceptSafety(); }

void ClientRaceRankingSource::Describe(const QZSimulation::ClientCar& car, MiniRankingCar& out) const {
    const auto index = static_cast<size_t>(car.CarIndex());
    // Names are cached by car index and asked for once. Index 7 on an empty cache grows it to 8
    // entries and fills only the last; an entry still empty is asked for again on the next call.
    if (index >= m_names.size()) m_names.resize(index + 1);
    if (m_names[index].empty()) m_names[index] = car.DriverName3Letter();
    out.carIndex = car.CarIndex();
    out.raceRank = car.RaceRankFast();
    out.name = m_names[index].c_str();
    out.isLocalPlayer = car.IsLocalPlayer();
    // A driver index alone does not identify a car, so the local-player test keeps a rival with
    // the same driver index from being marked as selected.
    out.isSelectedDriver = car.IsLocalPlayer() && car.DriverIndex() == m_selectedDriver;
    out.retired = car.Retired();
    out.inPitLane = car.InPitLane() && m_race.GetRaceMode() != RaceMode::Finished;
    out.fastestLap = m_race.Cars.GetCarIndexWithBestRaceLap() == car.CarIndex();
    out.gapToLeader = car.GapTime;
}

bool ClientRaceRankingSource::SelectedCar(MiniRankingCar& out) const {
    const QZSimulation::ClientCar* car = m_race.Cars.GetLocalPlayerCar(m_selectedDriver);
    if (car == nullptr) return false;
    Describe(*car, out);
    return true;
}

// Looks at driver 0 whichever driver is selected; -1 means that the car is not there.
int32_t ClientRaceRankingSource::FirstDriverRank() const {
    const QZSimulation::ClientCar* car = m_race.Cars.GetLocalPlayerCar(0);
    return car != nullptr ? car->RaceRankFast() : -1;
}

int32_t ClientRaceRankingSource::NextDriverRankTarget() const { return m_race.GetNextDriverRankTarget(m_selectedDriver); }

// A safety car at this rank counts as no car, and out is then left untouched.
bool ClientRaceRankingSource::CarAtRank(int32_t rank, MiniRankingCar& out) const {
    const QZSimulation::ClientCar* car = m_race.Cars.GetCarAtRaceRankNonAlloc(rank);
    if (car == nullptr || car->IsSafetyCar()) return false;
    Describe(*car, out);
    return true;
}

// ---- the panels ----

FeatureRaceRacePanels::FeatureRaceRacePanels(QZSimulation::ClientRace& race, std::function<void(const std::string&)> logError)
    : m_race(race),
      m_challenges(logError ? std::move(logError) : [](const std::string& line) { QZLogUtil::LogError(kRacePanelsSection, line); }),
      m_source(race),
      m_ranking(m_source) {
    InitChallenges();
    m_ranking.Init();
    // Timers and states run parallel to the rows and are indexed without a check in
    // StepRowTransitions, so the number of rows must not grow after Init.
    m_rowTimers.assign(m_ranking.Rows().size(), 0.0f);
    m_rowStates.assign(m_ranking.Rows().size(), MiniRankingRow::State::None);
    // Subscribed last, once both panels are set up. The handler captures this, so the object must
    // stay at one address while subscribed.
    m_subscription = RouterSubscription(
        EventRouter::Global(),
        EventRouter::Handler2([this](EventValue code, const EventParameter& payload) {
            if (code == EventValue(MultiplayerEventCode::FeatureRacesInit)) {
                InitChallenges();
                m_challenges.UpdateFocusedDriver(m_source.SelectedDriver());
            } else {
                OnChallengesUpdated(payload);
            }
        }),
        std::vector<EventValue>{MultiplayerEventCode::FeatureRacesInit, MultiplayerEventCode::FeatureRacesChallengesUpdate});
}

// Asks less than EnabledControllerOf: an active controller of another kind still gets panels, but
// with an empty challenge list.
bool FeatureRaceRacePanels::IsFeatureRace(const QZSimulation::ClientRace& race) {
    const auto* inRace = dynamic_cast<const FeatureRaceInRace*>(race.FeatureRace());
    return inRace != nullptr && inRace->Controller().IsActive();
}

void FeatureRaceRacePanels::InitChallenges() {
    // The open challenges only, each the panel's own copy of the race's simulation challenge.
    std::vector<std::shared_ptr<RaceChallengesGameplayPanel::Challenge>> open;
    std::vector<RaceChallengesGameplayPanel::TextGetter> texts;
    if (const ClientFeatureRaceEnabled* controller = EnabledControllerOf(m_race)) {
        const auto& listed = controller->RaceChallenges();
        const auto& sims = controller->SimRaceChallenges();
        // The two lists are paired by position and read up to the shorter one. Texts are pushed
        // together with the clones, so both vectors keep the same length and order.
        for (size_t i = 0; i < listed.size() && i < sims.size(); ++i) {
            if (listed[i].IsCompleted() || !sims[i]) continue;
            open.push_back(sims[i]->GetClone());
            // The amount is captured by value, so the text does not depend on the simulation
            // challenge later. With a whole amount of 5, a progress of 2 reads "2/5".
            texts.push_back([amount = sims[i]->Amount()](int32_t progress) {
                return std::to_string(progress) + "/" + std::to_string(amount);
            });
        }
    }
    m_challenges.Init(std::move(open), std::move(texts));
}

void FeatureRaceRacePanels::OnChallengesUpdated(const EventParameter& payload) {
    // The payload: the race's simulation challenges by index, and which of them changed.
    const auto* values = std::any_cast<std::vector<std::any>>(&payload);
    if (values == nullptr || values->empty()) return;
    const auto* challenges = std::any_cast<std::vector<std::shared_ptr<SimRaceChallenge>>>(&values->front());
    if (challenges == nullptr) return;
    m_progressByIndex.resize(challenges->size());
    for (size_t i = 0; i < challenges->size(); ++i) {
        const auto& challenge = (*challenges)[i];
        // The panel's rows look their progress up by the challenge's own index.
        const size_t index = challenge && challenge->Index() >= 0 ? static_cast<size_t>(challenge->Index()) : i;
        // An own index can lie past the list's size. Two challenges with indices 0 and 3 start
        // with 2 slots and grow to 4, with slot 3 holding the second one's progress.
        if (index >= m_progressByIndex.size()) m_progressByIndex.resize(index + 1);
        m_progressByIndex[index] = challenge ? challenge->Progress() : 0;
    }
    m_challenges.UpdateChallengeProgress(m_progressByIndex);
    ++m_challengeUpdates;
}

void FeatureRaceRacePanels::SelectDriver(int32_t driverIndex) {
    // The source must change first, because the ranking's refresh reads the selected driver
    // through it.
    m_source.SetSelectedDriver(driverIndex);
    m_challenges.UpdateFocusedDriver(driverIndex);
    m_ranking.Refresh(true);
}

void FeatureRaceRacePanels::Update(float deltaTime) {
    // Runs before the ranking's update, so a row that changes state in that update is noticed on
    // the next frame and gets its full fade time.
    StepRowTransitions(deltaTime);
    m_ranking.Update(deltaTime);
    // A new focused car plays the change-driver animation: its start puts the rows aside and
    // redraws them, its end brings them back.
    if (m_ranking.RefreshRankingTriggers() != m_seenRefreshTriggers) {
        m_seenRefreshTriggers = m_ranking.RefreshRankingTriggers();
        // A negative time left means that no animation is running. A trigger during a running
        // animation only restarts the countdown, so one start is matched by one completion.
        if (m_changeDriverLeft < 0.0f) m_ranking.OnChangeDriverAnimStart();
        m_changeDriverLeft = k_changeDriverSeconds;
    } else if (m_changeDriverLeft >= 0.0f) {
        m_changeDriverLeft -= deltaTime;
        if (m_changeDriverLeft < 0.0f) m_ranking.OnChangeDriverAnimComplete();
    }
}

void FeatureRaceRacePanels::StepRowTransitions(float deltaTime) {
    // A row whose car changed fades out, redraws with the new car as it fades in, then idles.
    auto& rows = m_ranking.Rows();
    for (size_t i = 0; i < rows.size(); ++i) {
        MiniRankingRow& row = rows[i];
        // The frame that first sees a new state only arms the timer. With a fade of 0.5 s and
        // frames of 0.25 s, the next frame leaves 0.25 and the one after reaches 0 and ends the
        // fade.
        if (row.GetState() != m_rowStates[i]) {
            m_rowStates[i] = row.GetState();
            m_rowTimers[i] = k_rowFadeSeconds;
            continue;
        }
        if (row.GetState() != MiniRankingRow::State::TransitionOut && row.GetState() != MiniRankingRow::State::TransitionIn) continue;
        m_rowTimers[i] -= deltaTime;
        if (m_rowTimers[i] > 0.0f) continue;
        if (row.GetState() == MiniRankingRow::State::TransitionOut) {
            row.OnFadeOutAnimDone();
        } else {
            row.OnFadeInAnimDone();
        }
        // The callback may have moved the row to its next state. Recording it here starts that
        // state's countdown at once, without spending another frame on noticing the change.
        m_rowStates[i] = row.GetState();
        m_rowTimers[i] = k_rowFadeSeconds;
    }
}

// Null also between a race change and the next frame's hook, so a caller does not get panels made
// for an earlier race.
FeatureRaceRacePanels* ShownFeatureRaceRacePanels() {
    const ShownRacePanels& shown = ShownRacePanelsHeld();
    return shown.race == Game::Race() ? shown.panels.get() : nullptr;
}

void UseFeatureRaceRacePanels(kiln::GameObject& game) {
    FeatureRowsFrame& frame = FeatureRowsFrame::On(game);
    // A game restarted on the same process starts with no panels.
    ShownRacePanelsHeld() = ShownRacePanels{};
    frame.AddPerFrame([engine = &game.GetEngine()] { FollowGameRace(engine->GetTime().GetDeltaTime()); });
}

}  // namespace pitlune::rows
