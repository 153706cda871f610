// The race weekend tile of the game-mode selection over the game's race weekend manager.

#include "features/race_weekends/module/RaceWeekendGameModePanel.h"

#include "app/QZEventCode.h"
#include "app/game/Game.h"
#include "app/game/GameNoticePopups.h"
#include "backend/persistence/Save.h"
#include "backend/persistence/SaveManager.h"
#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "features/collection/cards/Card.h"
#include "features/collection/cards/CardManager.h"
#include "features/ftue/IFtueServices.h"
#include "features/race_weekends/module/RaceWeekendSharedWidgets.h"
#include "features/race_weekends/RaceWeekendManager.h"
#include "foundation/EventRouter.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/UIEnums.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/widgets/CountdownTimer.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"
#include "ui/widgets/TemplateCountdown.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pitlune {

namespace race_weekend_tile {

// Draws the race weekend tile from the manager's current event and decides where a pick of the
// tile leads. Refresh gathers facts about the event and the player, has ComputeGameModePanel turn
// them into flags and writes the result to whichever widgets are set. It runs on transition in, on
// each RaceWeekendStateChanged until transition out, and when the countdown ends.
// SelectRaceWeekendMode reads the enabled flag left by the last redraw but asks the manager afresh
// for everything else. The builder makes the widgets and fills the tile's references without
// drawing, so a new tile shows event data only after its first Refresh.
RaceWeekendManager* Weekends() { return dynamic_cast<RaceWeekendManager*>(Game::RaceWeekendManager()); }

// The ftue entry of the setup is a callable that may be unset, and it may also return null. Either
// way no first run counts as in progress and the tile draws normally.
bool FirstRunInProgress() {
    const IFTUEManager* ftue = Game::Setup().ftue ? Game::Setup().ftue() : nullptr;
    return ftue != nullptr && ftue->IsFTUEInProgress();
}

}  // namespace race_weekend_tile

// The copy constructor copies these pointers as they stand, so a copied tile starts out pointing
// at the source's widgets; here each one is handed over for remapping. A new reference member
// needs an entry in both places.
void UIGameRaceWeekendGameModePanel::RemapReferences(const kiln::ReferenceRemap& remap) {
    kiln::Component::RemapReferences(remap);
    remap(m_animator);
    remap(m_button);
    remap(m_buttonText);
    remap(m_mainGPPanel);
    remap(m_raceweekendInfoPanel);
    remap(m_betterLuckNextTimeParent);
    remap(m_prizesAwardingParent);
    remap(m_titleGenerator);
    remap(m_headerGenerator);
    remap(m_timerParent);
    remap(m_timer);
    remap(m_featuredAssetsBanner);
}

// The handler only answers later state changes, so the direct Refresh is what draws the tile for
// this opening.
void UIGameRaceWeekendGameModePanel::OnWillTransitionIn() {
    m_subscription = RouterSubscription(EventRouter::Global(), EventRouter::Handler0([this] { Refresh(); }),
                                        std::vector<EventValue>{QZEventCode::RaceWeekendStateChanged});
    Refresh();
}

void UIGameRaceWeekendGameModePanel::OnWillTransitionOut() { m_subscription.Dispose(); }

// The handler holds a bare this, so the subscription is dropped here as well, for a tile destroyed
// without a transition out.
void UIGameRaceWeekendGameModePanel::OnDestroy() {
    m_subscription.Dispose();
    kiln::Component::OnDestroy();
}

void UIGameRaceWeekendGameModePanel::Refresh() {
    // Counts each call, including those that end early during the first run.
    ++m_refreshes;
    m_hidden = race_weekend_tile::FirstRunInProgress();
    if (m_mainGPPanel != nullptr) m_mainGPPanel->SetActive(!m_hidden);
    // During the first run the tile hides itself. It never shows itself again: whether the tile
    // shows is the selection screen's decision, made on each of its openings after this redraw
    // (hidden without an event running or scheduled), and a data change must not undo it.
    if (m_hidden) {
        GetGameObject().SetActive(false);
        // Flags, keys, state and timer date stay as the last full redraw left them, or at their
        // defaults if there was none.
        return;
    }
    if (m_titleGenerator != nullptr) m_titleGenerator->SetupTitle(nullptr);
    if (m_headerGenerator != nullptr) m_headerGenerator->SetupHeader(nullptr);
    const RaceWeekendManager* weekends = race_weekend_tile::Weekends();
    const std::shared_ptr<RaceWeekendData> event = weekends != nullptr ? weekends->CurrentRaceWeekend() : nullptr;
    GameModePanelFacts facts;
    facts.hasEvent = event != nullptr;
    // The values for a tile without an event. They are set again on each full redraw, so nothing
    // of an event that has gone stays behind.
    m_timerDate = base::DateTime::MinValue;
    m_buttonKey = "COMING_SOON";
    m_timerText.clear();
    m_state = ERaceWeekendState::NoneRunning;
    // Without an event no card is boosted.
    if (m_featuredAssetsBanner != nullptr && event == nullptr) m_featuredAssetsBanner->GetGameObject().SetActive(false);
    // The manager needs no check of its own in here: event can only be set when weekends is.
    if (event != nullptr) {
        const RaceWeekendManager::GameModePanelData data = weekends->GetGameModePanelData();
        m_state = data.State;
        m_timerDate = data.TimerDate;
        m_buttonKey = LocKeyName(data.ButtonText);
        m_timerText = LocKeyName(data.TimerText);
        const std::shared_ptr<RaceWeekendPlayerData> player = weekends->CurrentRaceWeekendPlayerData();
        facts.state = data.State;
        facts.hasPlayerData = player != nullptr;
        // Without player data the state is None and playerDataExpired stays false, so
        // hasPlayerData is what tells a missing record from an expired one.
        facts.playerState = player != nullptr ? player->PlayerState : PlayerDataState::None;
        facts.playerDataExpired = player != nullptr && player->IsExpired(Game::ServerTime());
        facts.failedPreviousRounds = weekends->HasPlayerFailedPreviousRounds();
        // The boosted cards, each as the player owns it (cards not owned are left out).
        if (m_featuredAssetsBanner != nullptr) {
            std::vector<FeaturedAsset> assets;
            if (const auto* cards = dynamic_cast<const CardManager*>(Game::CardManager())) {
                for (const std::string& id : weekends->BuffedCardsGuids()) {
                    // The card is fetched only for a level above zero, and a null card is skipped
                    // too. With three boosted ids at levels 4, 0 and 2, the banner gets at most
                    // two cards, each carrying the same event boost.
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
    // A non-empty timer key among the flags replaces the manager's key, and an empty one keeps it.
    // Without an event the key stays empty whatever the flags say.
    if (!m_flags.timerText.empty() && facts.hasEvent) m_timerText = m_flags.timerText;
    // Called with null when there is no event, so the panel hears of an event that has gone. The
    // raw pointer holds for the call because event is kept until the end of the redraw.
    if (m_raceweekendInfoPanel != nullptr) m_raceweekendInfoPanel->SetupText(event.get());
    if (m_buttonText != nullptr) m_buttonText->SetCustomKey(m_buttonKey);
    if (m_animator != nullptr) {
        m_animator->SetBool(k_isPlayerPassedQualifiedBool, m_flags.isPlayerPassedQualified);
        m_animator->SetBool(k_isPlayerPassedOpeningBool, m_flags.isPlayerPassedOpening);
        m_animator->SetBool(k_stateQualifyingBool, m_flags.stateQualifying);
        m_animator->SetBool(k_stateOpeningBool, m_flags.stateOpening);
        m_animator->SetBool(k_stateFinalBool, m_flags.stateFinal);
        m_animator->SetBool(k_isSchedulingBool, m_flags.isScheduling);
        m_animator->SetBool(k_isNoEventBool, m_flags.isNoEvent);
        const bool running = facts.hasEvent && facts.state != ERaceWeekendState::NotStarted && facts.state != ERaceWeekendState::Finished;
        if (running) m_animator->SetBool(k_isPlayerOutBool, m_flags.isPlayerOut);
    }
    // buttonShown is optional: when it has no value, the button stays as shown or hidden as it
    // was.
    if (m_button != nullptr && m_flags.buttonShown) m_button->SetActive(*m_flags.buttonShown);
    if (m_prizesAwardingParent != nullptr) m_prizesAwardingParent->SetActive(m_flags.prizesAwarding);
    if (m_betterLuckNextTimeParent != nullptr) m_betterLuckNextTimeParent->SetActive(m_flags.betterLuckNextTime);
    if (m_timerParent != nullptr) m_timerParent->SetActive(m_flags.timerParent);
    if (m_timer != nullptr) {
        const base::DateTime now = Game::ServerTime();
        m_timer->SetLocalisationKey(m_timerText);
        // The callback is given only for a date still ahead. With the date equal to or before the
        // server time it is null; otherwise a countdown already at zero could call Refresh from
        // within Refresh, over and over.
        m_timer->SetTargetDate(m_timerDate, facts.hasEvent && m_timerDate > now ? std::function<void()>([this] { Refresh(); }) : nullptr);
        // Asked after SetTargetDate, so the answer is about the new date and not the previous one.
        m_timer->GetGameObject().SetActive(facts.hasEvent && m_timer->IsRemainingTimeSpanAboveZero());
    }
}

// Boxes are given as position, then size, in shares of the parent: the button starts at 0.3 and is
// 0.4 wide, so it ends at 0.7, just short of the banner at 0.72.
UIGameRaceWeekendGameModePanel& BuildRaceWeekendGameModePanel(kiln::GameObject& panel, kiln::GameObject* button) {
    using T = UIGameRaceWeekendGameModePanel;
    auto& tile = panel.AddComponent<UIGameRaceWeekendGameModePanel>();
    kiln::GameObject& main = template_boxes::Box(panel, "MainGPPanel", {0.0f, 0.0f, 1.0f, 1.0f});
    tile.m_mainGPPanel = &main;
    tile.m_titleGenerator = &BuildRaceWeekendTitleGenerator(main, {0.0f, 0.85f, 1.0f, 0.15f});
    tile.m_raceweekendInfoPanel = &BuildRaceWeekendRaceInfo(main, {0.0f, 0.55f, 1.0f, 0.3f});
    // The countdown, the prizes notice and the better-luck notice take up the same strip. Only the
    // flags written by Refresh keep them from covering each other.
    kiln::GameObject& timerParent = template_boxes::Box(main, "TimerParent", {0.0f, 0.42f, 1.0f, 0.12f});
    tile.m_timerParent = &timerParent;
    tile.m_timer = &template_boxes::CountdownLabel(timerParent, "Timer", {0.0f, 0.0f, 1.0f, 1.0f});
    tile.m_prizesAwardingParent = &template_boxes::Box(main, "PrizesAwarding", {0.0f, 0.42f, 1.0f, 0.12f});
    template_boxes::WhiteLabel(*tile.m_prizesAwardingParent, "Text", {0.0f, 0.0f, 1.0f, 1.0f}).SetCustomKey("GP_PRIZES_AWARDING");
    tile.m_betterLuckNextTimeParent = &template_boxes::Box(main, "BetterLuckNextTime", {0.0f, 0.42f, 1.0f, 0.12f});
    template_boxes::WhiteLabel(*tile.m_betterLuckNextTimeParent, "Text", {0.0f, 0.0f, 1.0f, 1.0f}).SetCustomKey("GP_BETTER_LUCK_NEXT_TIME");
    // A button made here is a child of the content and hides with it. One passed in keeps its own
    // place in the screen.
    tile.m_button = button != nullptr ? button
                                      : &template_boxes::ButtonPanel(main, "Button", {0.3f, 0.1f, 0.4f, 0.3f}, kiln::Color{0.9f, 0.9f, 0.9f, 1.0f})
                                             .GetGameObject();
    tile.m_buttonText = &template_boxes::WhiteLabel(main, "ButtonText", {0.3f, 0.0f, 0.4f, 0.1f});
    // Beside the button: the theme's header on the left, the boosted cards the player owns on the
    // right (hidden until the event boosts one).
    tile.m_headerGenerator = &BuildRaceWeekendHeaderGenerator(main, {0.01f, 0.02f, 0.27f, 0.38f});
    tile.m_featuredAssetsBanner = &BuildGPFeaturedAssetsBanner(main, {0.72f, 0.02f, 0.27f, 0.38f});
    tile.m_featuredAssetsBanner->GetGameObject().SetActive(false);
    // An empty box that only carries the animator. Its controller gets a single Idle state and no
    // transitions, so the bools are recorded without switching states.
    kiln::GameObject& look = template_boxes::Box(panel, "TileAnimator", {0.0f, 0.0f, 0.0f, 0.0f});
    auto controller = std::make_shared<kiln::AnimatorController>("RaceWeekendGameModePanel");
    // These are the eight bools Refresh writes. A new one needs an entry here as well as its
    // constant and its SetBool.
    for (const char* bool_ : {T::k_isPlayerPassedQualifiedBool, T::k_isPlayerPassedOpeningBool, T::k_stateQualifyingBool, T::k_stateOpeningBool,
                              T::k_stateFinalBool, T::k_isSchedulingBool, T::k_isNoEventBool, T::k_isPlayerOutBool}) {
        controller->AddParameter(bool_, kiln::AnimatorControllerParameterType::Bool);
    }
    controller->AddState(controller->AddLayer("Base Layer"), "Idle", 1.0f, true);
    look.AddComponent<kiln::Animator>().SetRuntimeAnimatorController(std::move(controller));
    tile.m_animator = &look.AddComponent<QuarnAnimatedUI>();
    return tile;
}

// Collects the inputs, leaves the decision to DecideRaceWeekendChoice, then acts on it.
RaceWeekendChoice SelectRaceWeekendMode(const UIGameRaceWeekendGameModePanel& panel) {
    RaceWeekendManager* weekends = race_weekend_tile::Weekends();
    const std::shared_ptr<RaceWeekendData> event = weekends != nullptr ? weekends->CurrentRaceWeekend() : nullptr;
    const std::shared_ptr<RaceWeekendPlayerData> player = weekends != nullptr ? weekends->CurrentRaceWeekendPlayerData() : nullptr;
    // Without a save both rules popups count as not yet seen.
    const Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr;
    std::shared_ptr<const RaceWeekendResultsToShow> results = weekends != nullptr ? weekends->GetFirstResultsToShow() : nullptr;
    RaceWeekendChoiceInputs in;
    in.HasResultsToShow = results != nullptr;
    in.ButtonEnabled = panel.IsButtonEnabled();
    in.Registered = player != nullptr && player->IsRegistered();
    in.SeenRules = save != nullptr && save->m_hasSeenGpRulesPopup;
    in.SeenLoadoutChallengeRules = save != nullptr && save->m_hasSeenGpWithLoadoutChallengeRulesPopup;
    in.HasLoadoutChallenges = event != nullptr && event->HasAnyLoadoutChallenges;
    // Judged at the server time of the pick and not from the tile's stored state, so an event that
    // ended since the last redraw counts as finished.
    in.CurrentExistsAndNotFinished = event != nullptr && event->GetState(Game::ServerTime()) != ERaceWeekendState::Finished;
    const RaceWeekendChoice choice = DecideRaceWeekendChoice(in);
    switch (choice) {
        case RaceWeekendChoice::ShowResults:
            // Popups are closed before the results are shown; in the other order the results could
            // be closed along with them.
            if (QuarnScreenManager* screens = Game::ScreenManager()) screens->CloseAllPopups();
            // No check of weekends here: results can only be waiting when there is a manager to
            // hold them.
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
    // The choice is returned even if acting on it had no visible effect, such as a no-entry notice
    // without a running game.
    return choice;
}

}  // namespace pitlune
