#include "features/platform_rows/FeatureRaceWinningsScreen.h"

#include "app/boot/HeadlessClientScene.h"
#include "app/game/Game.h"
#include "app/game/IGamePopups.h"
#include "ui/core/UIPopupSettings.h"
#include "engine/ui/Selectable.h"
#include "wire/core/messages/ChangeContext.h"
#include "engine/Task.h"
#include "features/crates/CrateManager.h"
#include "features/game_rows/FeatureRaceInRace.h"
#include "features/platform_rows/ButtonScreenTemplate.h"
#include "features/race_events/feature_races/FeatureRacesDataManager.h"
#include "foundation/QZStaticCoroutine.h"
#include "foundation/logging/QZLogUtil.h"
#include "race/live/ILiveRaceServices.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/UIEnums.h"

#include <utility>

namespace pitlune {
namespace {

constexpr const char* kFeatureRaceWinningsSection = "UIRaceWinningsScreen";
constexpr const char* kFeatureRaceWinningsPayloadSection = "FeatureRaceWinningsPayload";
constexpr const char* kFeatureRaceFinishedSection = "UIRaceFinishedTransitionScreen";
constexpr const char* kFeatureRaceGetRewardError = "FEATURE_RACE_GET_REWARD_ERROR";
constexpr const char* kFeatureRaceExpiredAfterRaceError = "FEATURE_RACE_EXPIRED_AFTER_RACE_ERROR";

FeatureRacesDataManager* WinningsFeatureRaces() { return dynamic_cast<FeatureRacesDataManager*>(Game::FeatureRacesDataManager()); }

// The feature race error popups: a yes/no popup with only its confirm button, which restarts
// the game (the session starts again and the server's state is read anew). `name` is the
// texts' stem: "{name}_TITLE" and "{name}_BODY".
void ShowFeatureRaceWinningsErrorPopup(const std::string& name) {
    const Game* game = Game::Instance();
    IGamePopups* popups = game != nullptr ? game->Popups() : nullptr;
    if (popups == nullptr) return;
    UIPopupSettings settings;
    settings.Title = LocalisedString(Game::Localise(name + "_TITLE"));
    settings.Content = LocalisedString(Game::Localise(name + "_BODY"));
    settings.ShowCloseButton = false;
    settings.DoesBackButtonBehaveAsNo = false;
    settings.YesButtonText = LocalisedString(Game::Localise("GENERAL_BUTTON_OK"));
    popups->ShowYesNo(settings, [] { Game::Restart(); }, nullptr, nullptr);
}

}  // namespace

UIGameFeatureRaceWinningsScreen::UIGameFeatureRaceWinningsScreen() = default;

UIGameFeatureRaceWinningsScreen::UIGameFeatureRaceWinningsScreen(const UIGameFeatureRaceWinningsScreen& other)
    : QuarnScreenBaseOf(other), m_continueButton(other.m_continueButton) {}

void UIGameFeatureRaceWinningsScreen::Awake() {
    if (m_continueButton != nullptr) m_continueButton->onClick.AddListener([this] { NextScreen(); });
    QuarnScreenBaseOf::Awake();
}

void UIGameFeatureRaceWinningsScreen::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBaseOf::RemapReferences(remap);
    remap(m_continueButton);
}

const std::string& UIGameFeatureRaceWinningsScreen::ContinueText() const {
    static const std::string none;
    return m_flow != nullptr ? m_flow->ContinueText() : none;
}

FeatureRaceWinningsFlow::Hooks UIGameFeatureRaceWinningsScreen::FlowHooks() {
    FeatureRaceWinningsFlow::Hooks hooks;
    hooks.openCrateRewards = [this](const FeatureRaceRewardsData& rewards) {
        auto* crates = dynamic_cast<CrateManager*>(Game::CrateManager());
        if (crates == nullptr || !rewards.HasCrateRewards()) return;
        m_showing.cratesOpened = true;
        const base::WireRecordArray<CrateRewardsDataDTO> records(rewards.CrateRewards());
        auto context = ChangeContext::Builder().WithCurrencyIncreaseReason("FeatureRace").Build();
        crates->OpenCrateRewardsFromServerResponse(rewards.CrateIds(), records, context, std::nullopt, true, nullptr);
    };
    hooks.endMatch = [this] {
        ++m_showing.endMatchCalls;
        if (m_continueButton != nullptr) m_continueButton->SetInteractable(false);
        IMatchMakingManager* matchmaking = Game::MatchMaking();
        if (matchmaking == nullptr) {
            QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
            return;
        }
        matchmaking->EndMatch([] { QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen); });
    };
    return hooks;
}

void UIGameFeatureRaceWinningsScreen::OnDataReceived(const std::shared_ptr<FeatureRaceWinningsScreenData>& data) {
    m_showing = FeatureRaceWinningsShowing{};
    m_rewardsKnown = false;
    m_flow = std::make_unique<FeatureRaceWinningsFlow>(FeatureRaceWinningsFlow::MatchType::OnlineFeatureRace, FlowHooks());
    if (m_continueButton != nullptr) m_continueButton->SetInteractable(false);
    FeatureRacesDataManager* races = WinningsFeatureRaces();
    const std::shared_ptr<FeatureRace> race = races != nullptr && data != nullptr ? races->TryGetFeatureRace(data->featureRaceId) : nullptr;
    if (race == nullptr || race->AvailabilityWindow == nullptr || !race->IsAvailable(Game::ServerTime())) {
        QZLogUtil::LogError(kFeatureRaceWinningsSection, "QZ Moment race with id [" + (data != nullptr ? data->featureRaceId : std::string()) +
                                                             "] expired after user completed race! User won't get rewards, game will restart");
        m_showing.expired = true;
        m_showing.errorPopup = kFeatureRaceExpiredAfterRaceError;
        SetRewards(FeatureRaceRewardsData{});
        ShowFeatureRaceWinningsErrorPopup(kFeatureRaceExpiredAfterRaceError);
        return;
    }
    if (!races->HasUnclaimedRewards()) {
        SetRewards(FeatureRaceRewardsData{});
        return;
    }
    m_showing.claimed = true;
    QuarnScreenManager::OpenPopup(PopupNames::LoadingPopup);
    std::weak_ptr<bool> alive = m_alive;
    races->RewardsManager().GetFeatureRaceRewards(
        data->featureRaceId, data->difficultyIndex,
        [this, alive](const FeatureRaceRewardsData& rewards) {
            if (alive.expired()) return;
            QuarnScreenManager::ClosePopup(PopupNames::LoadingPopup);
            SetRewards(rewards);
        },
        [this, alive] {
            if (alive.expired()) return;
            // A failed claim leaves the rewards with the server: the restart the error popup
            // offers claims them again (the data manager claims pending rewards after its sync).
            QuarnScreenManager::ClosePopup(PopupNames::LoadingPopup);
            QZLogUtil::LogError(kFeatureRaceWinningsSection, "The feature race rewards claim failed");
            m_showing.errorPopup = kFeatureRaceGetRewardError;
            SetRewards(FeatureRaceRewardsData{});
            ShowFeatureRaceWinningsErrorPopup(kFeatureRaceGetRewardError);
        });
}

void UIGameFeatureRaceWinningsScreen::SetRewards(const FeatureRaceRewardsData& rewards) {
    m_rewardsKnown = true;
    m_showing.crates = rewards.CrateCount();
    m_flow->SetRewards(rewards);
    // The plain template has no challenge animation: it has ended at once.
    if (rewards.HasAnyRewards()) m_flow->OnChallengeAnimationEnded();
    if (m_continueButton != nullptr) m_continueButton->SetInteractable(m_flow->ContinueInteractable());
}

void UIGameFeatureRaceWinningsScreen::NextScreen() {
    if (m_flow == nullptr || !m_rewardsKnown) return;
    ++m_showing.presses;
    m_flow->Continue();
}

std::shared_ptr<FeatureRaceWinningsScreenData> TryCreateFeatureRaceWinningsFromLastMatch() {
    const auto* race = dynamic_cast<const QZSimulation::ClientRace*>(Game::Race());
    if (race == nullptr) {
        QZLogUtil::LogError(kFeatureRaceWinningsPayloadSection, "Could not find last race! Returning null race winnings payload");
        return nullptr;
    }
    const auto* inRace = dynamic_cast<const rows::FeatureRaceInRace*>(race->FeatureRace());
    if (inRace == nullptr || !inRace->Controller().IsActive()) {
        QZLogUtil::LogError(kFeatureRaceWinningsPayloadSection, "Last match was not a Feature Race! Returning null race winnings payload");
        return nullptr;
    }
    const std::string& id = inRace->Controller().FeatureRaceId();
    const FeatureRaceDifficultyType type = inRace->Controller().DifficultyType();
    const FeatureRacesDataManager* races = WinningsFeatureRaces();
    const std::shared_ptr<FeatureRace> featureRace = races != nullptr ? races->TryGetFeatureRace(id) : nullptr;
    if (featureRace == nullptr) {
        QZLogUtil::LogError(kFeatureRaceWinningsPayloadSection, "Can't find Feature Race with id [" + id + "]! Returning null race winnings payload");
        return nullptr;
    }
    if (featureRace->TryGetDifficulty(type) == nullptr) {
        QZLogUtil::LogError(kFeatureRaceWinningsPayloadSection, "Can't find Difficulty type [" + std::to_string(static_cast<int32_t>(type)) +
                                                                    "] in Feature Race [" + id + "]! Returning null race winnings payload");
        return nullptr;
    }
    return std::make_shared<FeatureRaceWinningsScreenData>(id, featureRace->IndexOfDifficulty(type));
}

namespace {

kiln::Task FeatureRaceFinishedNextFrame(std::weak_ptr<bool> alive, std::function<void()> action) {
    co_await kiln::WaitForNextFrame();
    if (!alive.expired() && action) action();
}

}  // namespace

void UIGameRaceFinishedTransitionScreen::OnWillTransitionIn() {
    QuarnScreenBaseOf::OnWillTransitionIn();
    m_wentToWinnings = false;
    // A screen never moves on from inside its own opening.
    QZStaticCoroutine::Start(FeatureRaceFinishedNextFrame(m_alive, [this] { GoOn(); }));
}

void UIGameRaceFinishedTransitionScreen::GoOn() {
    if (std::shared_ptr<FeatureRaceWinningsScreenData> payload = TryCreateFeatureRaceWinningsFromLastMatch()) {
        m_wentToWinnings = true;
        QuarnScreenManager::GoToScreen(ScreenNames::FeatureRaceWinningsScreen, std::move(payload));
        return;
    }
    QZLogUtil::LogError(kFeatureRaceFinishedSection, "Couldn't create FeatureRaceWinningsScreen, returning to HomeScreen.");
    IMatchMakingManager* matchmaking = Game::MatchMaking();
    // Without a race no track unloads, so nothing would call back: home at once.
    if (matchmaking == nullptr || Game::Race() == nullptr) {
        if (matchmaking != nullptr) matchmaking->EndMatch({});
        QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
        return;
    }
    matchmaking->EndMatch([] { QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen); });
}

void UseFeatureRaceWinningsScreen() {
    HeadlessClientScene::UseScreenTemplate(ScreenNames::RaceFinishedTransitionScreen, [](kiln::GameObject& root) {
        kiln::EnsureRectTransform(root).Stretch();
        root.AddComponent<kiln::CanvasGroup>();
        root.AddComponent<kiln::Animator>();
        root.AddComponent<QuarnAnimatedUI>();
        kiln::GameObject& canvas = root.GetEngine().CreateGameObject("Canvas", &root);
        kiln::EnsureRectTransform(canvas).Stretch();
        canvas.AddComponent<kiln::Canvas>();
        auto& screen = root.AddComponent<UIGameRaceFinishedTransitionScreen>();
        screen.SetAnimationType(ScreenAnimationNames::None);
        screen.SetScreenName(ScreenNames::RaceFinishedTransitionScreen);
    });
    HeadlessClientScene::UseScreenTemplate(ScreenNames::FeatureRaceWinningsScreen, [](kiln::GameObject& root) {
        BuildButtonScreenTemplate<UIGameFeatureRaceWinningsScreen>(root, ScreenNames::FeatureRaceWinningsScreen, "ContinueButton",
                                                                  &UIGameFeatureRaceWinningsScreen::m_continueButton, EventScreenBackdrops::FeatureRaceWinnings);
    });
}

}  // namespace pitlune
