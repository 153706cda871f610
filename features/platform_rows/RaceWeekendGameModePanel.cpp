// The race weekend tile of the game-mode selection over the game's race weekend manager.

#include "features/platform_rows/RaceWeekendGameModePanel.h"

#include "app/QZEventCode.h"
#include "app/game/Game.h"
#include "app/game/GameNoticePopups.h"
#include "backend/persistence/Save.h"
#include "backend/persistence/SaveManager.h"
#include "engine/GameObject.h"
#include "features/collection/cards/Card.h"
#include "features/collection/cards/CardManager.h"
#include "features/ftue/IFtueServices.h"
#include "features/platform_rows/RaceWeekendSharedWidgets.h"
#include "features/race_weekends/RaceWeekendManager.h"
#include "foundation/EventRouter.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/UIEnums.h"
#include "ui/widgets/CountdownTimer.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pitlune {

namespace race_weekend_tile {

// Keeps the race weekend tile in step with the race weekend manager and acts on the player's pick.
// Refresh gathers facts about the event and the player, lets ComputeGameModePanel turn them into
// flags, and then sets up the widgets that are present. It runs on the way in, on each state
// change until the way out, and when the countdown ends. SelectRaceWeekendMode takes the button's
// state from that last refresh but reads the event, the player and the save anew.
RaceWeekendManager* Weekends() { return dynamic_cast<RaceWeekendManager*>(Game::RaceWeekendManager()); }

// A setup without the ftue callback, or a callback that gives no manager, counts as no first run,
// so the tile shows.
bool FirstRunInProgress() {
    const IFTUEManager* ftue = Game::Setup().ftue ? Game::Setup().ftue() : nullptr;
    return ftue != nullptr && ftue->IsFTUEInProgress();
}

}  // namespace race_weekend_tile

// The copy constructor takes over the copied component's four widget pointers, and each is passed
// through remap here. A new widget pointer needs adding in both places.
void UIGameRaceWeekendGameModePanel::RemapReferences(const kiln::ReferenceRemap& remap) {
    kiln::Component::RemapReferences(remap);
    remap(m_headerGenerator);
    remap(m_timerParent);
    remap(m_timer);
    remap(m_featuredAssetsBanner);
}

void UIGameRaceWeekendGameModePanel::OnWillTransitionIn() {
    // The handler captures this, so the subscription must end before the panel does.
    m_subscription = RouterSubscription(EventRouter::Global(), EventRouter::Handler0([this] { Refresh(); }),
                                        std::vector<EventValue>{QZEventCode::RaceWeekendStateChanged});
    Refresh();
}

void UIGameRaceWeekendGameModePanel::OnWillTransitionOut() { m_subscription.Dispose(); }

void UIGameRaceWeekendGameModePanel::OnDestroy() {
    // Covers a panel destroyed while its screen still shows, when OnWillTransitionOut has not run.
    m_subscription.Dispose();
    kiln::Component::OnDestroy();
}

void UIGameRaceWeekendGameModePanel::Refresh() {
    ++m_refreshes;
    m_hidden = race_weekend_tile::FirstRunInProgress();
    // Leaves the flags, texts and widgets as the last full refresh set them; the refresh itself is
    // already counted.
    if (m_hidden) return;
    if (m_headerGenerator != nullptr) m_headerGenerator->SetupHeader(nullptr);
    const RaceWeekendManager* weekends = race_weekend_tile::Weekends();
    const std::shared_ptr<RaceWeekendData> event = weekends != nullptr ? weekends->CurrentRaceWeekend() : nullptr;
    GameModePanelFacts facts;
    facts.hasEvent = event != nullptr;
    // The values for no event. They are set on every pass so that nothing of an event that has
    // gone stays in the tile.
    m_timerDate = base::DateTime::MinValue;
    m_buttonText = "COMING_SOON";
    m_timerText.clear();
    m_state = ERaceWeekendState::NoneRunning;
    if (event != nullptr) {
        const RaceWeekendManager::GameModePanelData data = weekends->GetGameModePanelData();
        m_state = data.State;
        m_timerDate = data.TimerDate;
        m_buttonText = LocKeyName(data.ButtonText);
        m_timerText = LocKeyName(data.TimerText);
        const std::shared_ptr<RaceWeekendPlayerData> player = weekends->CurrentRaceWeekendPlayerData();
        facts.state = data.State;
        facts.hasPlayerData = player != nullptr;
        // The manager may have an event but no player data, when the player has no entry; the
        // state is then None and the entry does not count as expired.
        facts.playerState = player != nullptr ? player->PlayerState : PlayerDataState::None;
        facts.playerDataExpired = player != nullptr && player->IsExpired(Game::ServerTime());
        facts.failedPreviousRounds = weekends->HasPlayerFailedPreviousRounds();
        // The boosted cards, each as the player owns it (cards not owned are left out).
        if (m_featuredAssetsBanner != nullptr) {
            std::vector<FeaturedAsset> assets;
            if (const auto* cards = dynamic_cast<const CardManager*>(Game::CardManager())) {
                for (const std::string& id : weekends->BuffedCardsGuids()) {
                    // A level of 0 or less means the player does not own the card, so it is not
                    // looked up. With levels 3, 0 and 1 for three boosted cards, the banner gets
                    // the first and the third, provided GetCard finds them.
                    const int32_t level = cards->GetCardRecordLevel(id);
                    std::shared_ptr<Card> card = level > 0 ? cards->GetCard(id, level) : nullptr;
                    if (card != nullptr) assets.push_back({std::move(card), static_cast<float>(event->BuffPercentage)});
                }
            }
            m_featuredAssetsBanner->GetGameObject().SetActive(!assets.empty());
            if (!assets.empty()) m_featuredAssetsBanner->SetUpBanner(assets);
        }
    }
    m_flags = ComputeGameModePanel(facts);
    // A timer key chosen by the rules goes before the manager's own key, but just while there is
    // an event; without one the text stays empty.
    if (!m_flags.timerText.empty() && facts.hasEvent) m_timerText = m_flags.timerText;
    if (m_timerParent != nullptr) m_timerParent->SetActive(m_flags.timerParent);
    if (m_timer != nullptr) {
        const base::DateTime now = Game::ServerTime();
        m_timer->SetLocalisationKey(m_timerText);
        // The redraw is handed over for a date still ahead and not for one reached. At 12:00 a
        // date of 12:05 gets the callback, while 12:00 itself gets none, so a phase already over
        // does not ask for another redraw.
        m_timer->SetTargetDate(m_timerDate, facts.hasEvent && m_timerDate > now ? std::function<void()>([this] { Refresh(); }) : nullptr);
        // Asked after SetTargetDate, since the time left depends on the date just set.
        m_timer->GetGameObject().SetActive(facts.hasEvent && m_timer->IsRemainingTimeSpanAboveZero());
    }
}

RaceWeekendChoice SelectRaceWeekendMode(const UIGameRaceWeekendGameModePanel& panel) {
    RaceWeekendManager* weekends = race_weekend_tile::Weekends();
    const std::shared_ptr<RaceWeekendData> event = weekends != nullptr ? weekends->CurrentRaceWeekend() : nullptr;
    const std::shared_ptr<RaceWeekendPlayerData> player = weekends != nullptr ? weekends->CurrentRaceWeekendPlayerData() : nullptr;
    const Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr;
    // Held here so that the result whose presence decides the choice is the same one shown below.
    std::shared_ptr<const RaceWeekendResultsToShow> results = weekends != nullptr ? weekends->GetFirstResultsToShow() : nullptr;
    RaceWeekendChoiceInputs in;
    in.HasResultsToShow = results != nullptr;
    in.ButtonEnabled = panel.IsButtonEnabled();
    in.Registered = player != nullptr && player->IsRegistered();
    in.SeenRules = save != nullptr && save->m_hasSeenGpRulesPopup;
    in.SeenLoadoutChallengeRules = save != nullptr && save->m_hasSeenGpWithLoadoutChallengeRulesPopup;
    in.HasLoadoutChallenges = event != nullptr && event->HasAnyLoadoutChallenges;
    // Worked out from the server's time now, not from the panel's State(), which may date from an
    // earlier refresh.
    in.CurrentExistsAndNotFinished = event != nullptr && event->GetState(Game::ServerTime()) != ERaceWeekendState::Finished;
    const RaceWeekendChoice choice = DecideRaceWeekendChoice(in);
    switch (choice) {
        case RaceWeekendChoice::ShowResults:
            if (QuarnScreenManager* screens = Game::ScreenManager()) screens->CloseAllPopups();
            // Needs no null check as long as ShowResults is chosen just when HasResultsToShow is
            // set, since a result can come from nowhere but the manager. Keep that in mind when
            // changing the decision rules.
            weekends->ShowRaceWeekendResults(std::move(results));
            break;
        case RaceWeekendChoice::RaceWeekendScreen: QuarnScreenManager::GoToScreen(ScreenNames::RaceWeekendScreen); break;
        case RaceWeekendChoice::DifficultyScreen: QuarnScreenManager::GoToScreen(ScreenNames::RaceWeekendDifficultyScreen); break;
        case RaceWeekendChoice::RulesPopup: QuarnScreenManager::OpenPopup(PopupNames::RaceWeekendRulesPopup); break;
        case RaceWeekendChoice::NoEntryPopup:
            if (Game* game = Game::Instance(); game != nullptr && game->Notices() != nullptr) game->Notices()->ShowRaceWeekendNoEntryPopup();
            break;
        case RaceWeekendChoice::Nothing: break;
    }
    return choice;
}

}  // namespace pitlune
