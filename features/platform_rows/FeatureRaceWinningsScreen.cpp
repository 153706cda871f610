#include "features/platform_rows/FeatureRaceWinningsScreen.h"

#include "app/boot/HeadlessClientScene.h"
#include "app/game/Game.h"
#include "engine/ui/Selectable.h"
#include "wire/core/messages/ChangeContext.h"
#include "features/crates/CrateManager.h"
#include "features/platform_rows/ButtonScreenTemplate.h"
#include "features/race_events/feature_races/FeatureRacesDataManager.h"
#include "foundation/logging/QZLogUtil.h"
#include "race/live/ILiveRaceServices.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/UIEnums.h"

#include <utility>

namespace pitlune {
namespace {

constexpr const char* kFeatureRaceWinningsSection = "UIRaceWinningsScreen";

FeatureRacesDataManager* WinningsFeatureRaces() { return dynamic_cast<FeatureRacesDataManager*>(Game::FeatureRacesDataManager()); }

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
                                                             "] expired after user completed race! User won't get rewards");
        m_showing.expired = true;
        SetRewards(FeatureRaceRewardsData{});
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
            // A failed claim leaves the rewards with the server (the next claim of pending
            // rewards brings them); continue ends the match.
            QuarnScreenManager::ClosePopup(PopupNames::LoadingPopup);
            QZLogUtil::LogError(kFeatureRaceWinningsSection, "The feature race rewards claim failed");
            SetRewards(FeatureRaceRewardsData{});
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

void UseFeatureRaceWinningsScreen() {
    HeadlessClientScene::UseScreenTemplate(ScreenNames::FeatureRaceWinningsScreen, [](kiln::GameObject& root) {
        BuildButtonScreenTemplate<UIGameFeatureRaceWinningsScreen>(root, ScreenNames::FeatureRaceWinningsScreen, "ContinueButton",
                                                                  &UIGameFeatureRaceWinningsScreen::m_continueButton);
    });
}

}  // namespace pitlune
