/*
 * Shows what a finished feature race earned and then ends the match. The transition screen waits
 * one frame, turns the last race into a race id and tier index, and opens the winnings screen with
 * them, or goes home when that fails. The winnings screen lists the tier's challenges, claims
 * pending rewards and passes the outcome to SetRewards, which feeds a flow object. The flow
 * handles Continue and calls back through hooks to open crates, fade the buttons in or end the
 * match. Expiry, failure and an empty claim also pass through SetRewards, because Continue is
 * ignored until it has run.
 */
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
#include "features/platform_rows/FeatureRaceDetailsPanel.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "features/race_events/feature_races/FeatureRacesDataManager.h"
#include "foundation/QZStaticCoroutine.h"
#include "foundation/logging/QZLogUtil.h"
#include "race/live/ILiveRaceServices.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/UIEnums.h"

#include <algorithm>
#include <utility>

namespace pitlune {
namespace {

constexpr const char* kFeatureRaceWinningsSection = "UIRaceWinningsScreen";
constexpr const char* kFeatureRaceWinningsPayloadSection = "FeatureRaceWinningsPayload";
constexpr const char* kFeatureRaceFinishedSection = "UIRaceFinishedTransitionScreen";
// This name and the next serve twice: as the stem of the popup's text keys and as the value left
// in m_showing.errorPopup.
constexpr const char* kFeatureRaceGetRewardError = "FEATURE_RACE_GET_REWARD_ERROR";
constexpr const char* kFeatureRaceExpiredAfterRaceError = "FEATURE_RACE_EXPIRED_AFTER_RACE_ERROR";

// Null when the game has no manager or has another implementation of it, since dynamic_cast gives
// null for both. Callers test for that.
FeatureRacesDataManager* WinningsFeatureRaces() { return dynamic_cast<FeatureRacesDataManager*>(Game::FeatureRacesDataManager()); }

// The feature race error popups: a yes/no popup with only its confirm button, which restarts
// the game (the session starts again and the server's state is read anew). `name` is the
// texts' stem: "{name}_TITLE" and "{name}_BODY".
void ShowFeatureRaceWinningsErrorPopup(const std::string& name) {
    const Game* game = Game::Instance();
    IGamePopups* popups = game != nullptr ? game->Popups() : nullptr;
    // Without a game or its popups nothing is shown and no restart is offered; the callers have
    // logged the failure before they get here.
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

// Copies just the references set in the template. The flow, the running tweens and the shown state
// belong to one showing and start fresh in the copy; RemapReferences then gets the chance to
// replace the three copied pointers, which until then still point at the source's objects.
UIGameFeatureRaceWinningsScreen::UIGameFeatureRaceWinningsScreen(const UIGameFeatureRaceWinningsScreen& other)
    : QuarnScreenBaseOf(other),
      m_continueButton(other.m_continueButton),
      m_buttonsCanvasGroup(other.m_buttonsCanvasGroup),
      m_challengesPanel(other.m_challengesPanel) {}

void UIGameFeatureRaceWinningsScreen::Awake() {
    // The listener goes to whatever button the field holds at this moment, so a copied screen
    // needs its references remapped before it wakes.
    if (m_continueButton != nullptr) m_continueButton->onClick.AddListener([this] { NextScreen(); });
    QuarnScreenBaseOf::Awake();
}

void UIGameFeatureRaceWinningsScreen::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBaseOf::RemapReferences(remap);
    remap(m_continueButton);
    remap(m_buttonsCanvasGroup);
    remap(m_challengesPanel);
}

void UIGameFeatureRaceWinningsScreen::Update() {
    QuarnScreenBaseOf::Update();
    // The button fade advances only through this step, by the frame's elapsed time.
    m_tweens.Step(GetEngine().GetTime().GetDeltaTime());
}

// Shows or hides the buttons, at once or over 0.2 seconds. The timed way moves the alpha alone;
// taking input and blocking raycasts change when the tween completes, so buttons fading in can't
// be pressed half-visible.
void UIGameFeatureRaceWinningsScreen::FadeButtons(bool visible, bool immediate) {
    kiln::CanvasGroup* group = m_buttonsCanvasGroup;
    auto apply = [this, group, visible] {
        if (group != nullptr) {
            group->SetAlpha(visible ? 1.0f : 0.0f);
            group->SetInteractable(visible);
            group->SetBlocksRaycasts(visible);
        }
        m_showing.buttonsShown = visible;
    };
    if (immediate) {
        apply();
        return;
    }
    tweens::TweenOptions options;
    options.duration = 0.2f;
    options.ease = tweens::Ease::InOutCubic;
    options.onComplete = apply;
    // The range is fixed and does not start from the group's present alpha. Fading in runs from 0
    // to 1: with the cubic ease, alpha is about 0.06 after 0.05 s, 0.5 after 0.1 s and 1 after 0.2
    // s.
    m_tweens.Value(visible ? 0.0f : 1.0f, visible ? 1.0f : 0.0f, std::move(options), [group](float alpha) {
        if (group != nullptr) group->SetAlpha(alpha);
    });
}

const std::string& UIGameFeatureRaceWinningsScreen::ContinueText() const {
    // The result is a reference, so the empty text used before any data arrives must outlive the
    // call; hence the static.
    static const std::string none;
    return m_flow != nullptr ? m_flow->ContinueText() : none;
}

// The hooks capture this without a lifetime check: the screen owns the flow that holds them. A
// flow that outlived its screen would need the m_alive test that the asynchronous callbacks use.
FeatureRaceWinningsFlow::Hooks UIGameFeatureRaceWinningsScreen::FlowHooks() {
    FeatureRaceWinningsFlow::Hooks hooks;
    hooks.openCrateRewards = [this](const FeatureRaceRewardsData& rewards) {
        auto* crates = dynamic_cast<CrateManager*>(Game::CrateManager());
        // Rewards without crates leave cratesOpened false and open nothing.
        if (crates == nullptr || !rewards.HasCrateRewards()) return;
        m_showing.cratesOpened = true;
        const base::WireRecordArray<CrateRewardsDataDTO> records(rewards.CrateRewards());
        auto context = ChangeContext::Builder().WithCurrencyIncreaseReason("FeatureRace").Build();
        crates->OpenCrateRewardsFromServerResponse(rewards.CrateIds(), records, context, std::nullopt, true, nullptr);
    };
    hooks.endMatch = [this] {
        ++m_showing.endMatchCalls;
        // Disabled before the match ends, so that a second press can't end it again while the
        // callback is awaited.
        if (m_continueButton != nullptr) m_continueButton->SetInteractable(false);
        IMatchMakingManager* matchmaking = Game::MatchMaking();
        if (matchmaking == nullptr) {
            QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
            return;
        }
        // This callback captures nothing from the screen, so it can still go home if the screen is
        // gone by the time the match has ended.
        matchmaking->EndMatch([] { QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen); });
    };
    hooks.fadeButtonsIn = [this] { FadeButtons(true, false); };
    return hooks;
}

// Starts one showing from scratch: resets the state, hides the buttons, fills the challenge rows,
// then picks one of three outcomes: expired race, nothing to claim, or a claim whose answer
// arrives through a callback. Null data or an unknown race id ends up in the expired branch.
void UIGameFeatureRaceWinningsScreen::OnDataReceived(const std::shared_ptr<FeatureRaceWinningsScreenData>& data) {
    m_showing = FeatureRaceWinningsShowing{};
    m_rewardsKnown = false;
    m_flow = std::make_unique<FeatureRaceWinningsFlow>(FeatureRaceWinningsFlow::MatchType::OnlineFeatureRace, FlowHooks());
    if (m_continueButton != nullptr) m_continueButton->SetInteractable(false);
    // Old tweens go first; a fade left from an earlier showing would otherwise raise the alpha
    // again, and its completion would re-enable the buttons just hidden.
    m_tweens.KillAll();
    FadeButtons(false, true);
    FeatureRacesDataManager* races = WinningsFeatureRaces();
    const std::shared_ptr<FeatureRace> race = races != nullptr && data != nullptr ? races->TryGetFeatureRace(data->featureRaceId) : nullptr;
    // The tier's challenges with this race's progress, hidden until the rewards are known: the
    // completed ones with their reward still to claim first, the claimed ones left out.
    const std::vector<FeatureRaceDifficultyType>& tiers = race != nullptr ? race->DifficultyTiers() : std::vector<FeatureRaceDifficultyType>{};
    // The index comes from the payload and is checked against the race's tier list: with three
    // tiers, 0 to 2 resolve, while -1 or 3 give no tier and so no rows. Without a race the list is
    // empty, so the range test fails before race is dereferenced.
    const std::shared_ptr<FeatureRaceDifficulty> tier =
        data != nullptr && data->difficultyIndex >= 0 && data->difficultyIndex < static_cast<int32_t>(tiers.size())
            ? race->TryGetDifficulty(tiers[static_cast<size_t>(data->difficultyIndex)])
            : nullptr;
    if (m_challengesPanel != nullptr && tier != nullptr) {
        std::vector<ClientRaceChallenge> shown;
        for (const ClientRaceChallenge& challenge : *tier->RaceChallenges)
            if (!challenge.IsRewardClaimed) shown.push_back(challenge);
        // The stable form keeps the order inside both groups: open A, completed B, open C,
        // completed D becomes B, D, A, C.
        std::stable_partition(shown.begin(), shown.end(), [](const ClientRaceChallenge& c) { return c.IsCompleted(); });
        m_showing.challengeRows = static_cast<int32_t>(shown.size());
        m_challengesPanel->Init(std::move(shown), tier->Type, false);
    }
    // Availability is judged by server time at this moment, so a race that was open when it
    // started can be over by now. That case ends without a claim.
    if (race == nullptr || race->AvailabilityWindow == nullptr || !race->IsAvailable(Game::ServerTime())) {
        QZLogUtil::LogError(kFeatureRaceWinningsSection, "QZ Moment race with id [" + (data != nullptr ? data->featureRaceId : std::string()) +
                                                             "] expired after user completed race! User won't get rewards, game will restart");
        m_showing.expired = true;
        m_showing.errorPopup = kFeatureRaceExpiredAfterRaceError;
        SetRewards(FeatureRaceRewardsData{});
        ShowFeatureRaceWinningsErrorPopup(kFeatureRaceExpiredAfterRaceError);
        return;
    }
    // Past the check above, race is set, and it was looked up only with races and data present, so
    // all three are used below without tests. With nothing pending, the empty rewards still make
    // the outcome known.
    if (!races->HasUnclaimedRewards()) {
        SetRewards(FeatureRaceRewardsData{});
        return;
    }
    m_showing.claimed = true;
    QuarnScreenManager::OpenPopup(PopupNames::LoadingPopup);
    // The answer may come after the screen is destroyed. Both callbacks hold this weak token and
    // test it before they touch this.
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
            // The failed claim counts as a known outcome with no rewards, so the showing is
            // settled before the popup appears.
            SetRewards(FeatureRaceRewardsData{});
            ShowFeatureRaceWinningsErrorPopup(kFeatureRaceGetRewardError);
        });
}

// Takes the final outcome of a showing and needs the flow made in OnDataReceived. The flow must
// receive the rewards before it is asked whether Continue can be pressed, since its answer is
// applied to the button right away. Empty rewards stop there: no row animation plays and the flow
// gets no animation-ended call.
void UIGameFeatureRaceWinningsScreen::SetRewards(const FeatureRaceRewardsData& rewards) {
    m_rewardsKnown = true;
    m_showing.crates = rewards.CrateCount();
    m_flow->SetRewards(rewards);
    if (m_continueButton != nullptr) m_continueButton->SetInteractable(m_flow->ContinueInteractable());
    // With rewards the challenge rows fade in, then the buttons (the flow's fade-in).
    if (!rewards.HasAnyRewards()) return;
    std::weak_ptr<bool> alive = m_alive;
    auto ended = [this, alive] {
        if (alive.expired() || m_flow == nullptr) return;
        m_showing.challengeAnimationEnded = true;
        m_flow->OnChallengeAnimationEnded();
    };
    if (m_challengesPanel != nullptr) {
        m_challengesPanel->PlayRewardsAnimation(ended);
    } else {
        // With no panel there is no animation to wait for, so the end is reported at once;
        // otherwise the flow would never hear of it.
        ended();
    }
}

void UIGameFeatureRaceWinningsScreen::NextScreen() {
    // Presses before data has arrived or while a claim is under way are dropped and not counted.
    if (m_flow == nullptr || !m_rewardsKnown) return;
    ++m_showing.presses;
    m_flow->Continue();
}

// Builds the winnings payload from the race the game still holds, so it must run before the match
// is ended. It returns null, after logging the reason, when there is no client race, the race is
// not an active feature race, or its id or tier is no longer known to the data manager.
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
    // Checked before the index is taken, so the payload is made only for a tier the race has.
    if (featureRace->TryGetDifficulty(type) == nullptr) {
        QZLogUtil::LogError(kFeatureRaceWinningsPayloadSection, "Can't find Difficulty type [" + std::to_string(static_cast<int32_t>(type)) +
                                                                    "] in Feature Race [" + id + "]! Returning null race winnings payload");
        return nullptr;
    }
    // The tier travels as a position: an index of 1 makes the winnings screen read the second
    // entry of the race's tiers, and the same number goes into the rewards claim.
    return std::make_shared<FeatureRaceWinningsScreenData>(id, featureRace->IndexOfDifficulty(type));
}

namespace {

// The parameters are taken by value because the coroutine outlives the call that starts it;
// references would dangle after the wait. The token is tested after the wait, as the screen may
// have gone in that frame.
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
        // The match is still ended, with an empty callback because the next line goes home itself.
        if (matchmaking != nullptr) matchmaking->EndMatch({});
        QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
        return;
    }
    // Here home waits until the match reports its end.
    matchmaking->EndMatch([] { QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen); });
}

// Registers builders for both screens, the transition screen and the winnings screen it leads to.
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
        auto* screen = root.GetComponent<UIGameFeatureRaceWinningsScreen>();
        // The template builder has filled m_continueButton through the member pointer passed
        // above, so it can be dereferenced here. The group sits on the button's own object, which
        // keeps the fade off the challenge rows.
        screen->m_buttonsCanvasGroup = &screen->m_continueButton->GetGameObject().AddComponent<kiln::CanvasGroup>();
        kiln::GameObject* canvas = root.FindChild("Canvas");
        // The list falls back to the root when the template has no child named "Canvas".
        screen->m_challengesPanel = &BuildFeatureRaceChallengesList(canvas != nullptr ? *canvas : root, {0.05f, 0.3f, 0.9f, 0.45f});
    });
}

}  // namespace pitlune
