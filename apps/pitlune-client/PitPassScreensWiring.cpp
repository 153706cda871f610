/*
 * Provides the pit pass milestone screen and three popups as components whose object trees are
 * built in code. UsePitPassScreens registers the builders and the award taker. A payload arrives
 * first and is stored; OnWillTransitionIn then uses it, and for the milestone screen and the
 * driver popup it starts a logic object fed with service lambdas. Update drives that logic by the
 * realtime clock, and leaving or destruction ends it. The milestone screen's services open the
 * leaving and reward popups, which record themselves in static pointers while shown.
 */
#include "apps/pitlune-client/PitPassScreensWiring.h"

#include "apps/pitlune-client/CollectionMilestonesScreenWiring.h"
#include "apps/pitlune-client/CollectionOnboardingWiring.h"

#include "app/boot/HeadlessClientScene.h"
#include "app/game/Game.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "features/game_rows/PitPassRow.h"
#include "features/progression/pit_pass/PitPassManager.h"
#include "features/progression/ui/PitPassMilestoneScreenData.h"
#include "foundation/EventRouter.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/ScreenPayloads.h"
#include "ui/widgets/QuarnText.h"

#include <type_traits>
#include <utility>

namespace pitlune::client {

namespace {

// The cast gives null when the game has no manager or one of another class, so callers have to
// check the result.
QZ::PitPass::PitPassManager* MilestoneScreenPitPassManager() {
    return dynamic_cast<QZ::PitPass::PitPassManager*>(Game::PitPassManager());
}

// The screen and popup templates of this file: a stretched root with its canvas group, animator
// and transitions, a canvas, and the component named for the screen manager.
template <typename Component, typename Name>
Component& BuildPitPassCodeTemplate(kiln::GameObject& root, Name name) {
    kiln::EnsureRectTransform(root).Stretch();
    root.AddComponent<kiln::CanvasGroup>();
    root.AddComponent<kiln::Animator>();
    root.AddComponent<QuarnAnimatedUI>();
    kiln::GameObject& canvas = root.GetEngine().CreateGameObject("Canvas", &root);
    kiln::EnsureRectTransform(canvas).Stretch();
    canvas.AddComponent<kiln::Canvas>();
    auto& component = root.AddComponent<Component>();
    component.SetAnimationType(ScreenAnimationNames::None);
    // The type of the name picks the setter: ScreenNames goes to SetScreenName, anything else to
    // SetPopupName. With if constexpr the unused branch is not compiled, so a component needs only
    // one of the two setters.
    if constexpr (std::is_same_v<Name, ScreenNames>) {
        component.SetScreenName(name);
    } else {
        component.SetPopupName(name);
    }
    return component;
}

void BuildMilestoneScreenTemplate(kiln::GameObject& root) {
    BuildPitPassCodeTemplate<UIGamePitPassMilestoneScreen>(root, ScreenNames::PitPassMilestoneScreen);
}

void BuildLegendaryUnlockPopupTemplate(kiln::GameObject& root) {
    BuildPitPassCodeTemplate<UIGameLegendaryDriverUnlockPopup>(root, PopupNames::LegendaryDriverUnlockPopup);
}

void BuildLeavingPitPassPopupTemplate(kiln::GameObject& root) {
    BuildPitPassCodeTemplate<UIGameLeavingPitPassPopup>(root, PopupNames::LeavingPitPassPopup);
}

// The builder and the popup's later lookups share these names. The slot number is appended, giving
// Reward0, Reward1 and so on.
constexpr const char* kPitPassRewardSlotName = "Reward";
constexpr const char* kPitPassLegacyCounterName = "LegacyPointsCounter";

void BuildRewardClaimedPopupTemplate(kiln::GameObject& root) {
    BuildPitPassCodeTemplate<UIGamePitPassRewardClaimedPopup>(root, PopupNames::PitPassRewardClaimedPopup);
    // The canvas can be dereferenced unchecked because the template call above has just created
    // it.
    kiln::GameObject& canvas = *root.FindChild("Canvas");
    for (size_t slot = 0; slot < UIGamePitPassRewardClaimedPopup::k_rewardSlots; ++slot) {
        kiln::GameObject& item = root.GetEngine().CreateGameObject(kPitPassRewardSlotName + std::to_string(slot), &canvas);
        // Slots are 0.2 wide and start 0.23 apart, leaving a gap of 0.03. Slot 0 spans 0.05 to
        // 0.25, slot 1 spans 0.28 to 0.48 and slot 3 ends at 0.94; a slot 4 would end at 1.17,
        // beyond the full width of 1.
        const float left = 0.05f + 0.23f * static_cast<float>(slot);
        kiln::EnsureRectTransform(item).SetLayout({left, 0.4f}, {left + 0.2f, 0.6f}, {0, 0}, {0, 0}, {0.5f, 0.5f});
        item.AddComponent<QuarnText>().SetRaycastTarget(false);
        // Slots start hidden; the showItem callback turns on those that receive a reward.
        item.SetActive(false);
    }
    kiln::GameObject& legacy = root.GetEngine().CreateGameObject(kPitPassLegacyCounterName, &canvas);
    kiln::EnsureRectTransform(legacy).SetLayout({0.3f, 0.75f}, {0.7f, 0.9f}, {0, 0}, {0, 0}, {0.5f, 0.5f});
    legacy.SetActive(false);
}

// Returns a reference to the static pointer so that callers can read and assign it. The pointer
// owns nothing, so the popup must clear it before it goes away.
UIGamePitPassRewardClaimedPopup*& ShownRewardClaimedPopup() {
    static UIGamePitPassRewardClaimedPopup* shown = nullptr;
    return shown;
}

UIGameLeavingPitPassPopup*& ShownLeavingPitPassPopup() {
    static UIGameLeavingPitPassPopup* shown = nullptr;
    return shown;
}

}  // namespace

void UIGamePitPassMilestoneScreen::RefreshContent(const EventParameter& payload) {
    QuarnScreenBase::RefreshContent(payload);
    // A payload of another kind leaves the pending pass as it was.
    if (const auto data = PayloadRecord<QZ::PitPass::PitPassMilestoneScreenData>(payload)) m_pendingPass = data->Pass();
}

void UIGamePitPassMilestoneScreen::OnWillTransitionIn() {
    QuarnScreenBase::OnWillTransitionIn();
    // Logic still running from an earlier entrance is ended before new logic is begun.
    Drop();
    QZ::PitPass::PitPassManager* manager = MilestoneScreenPitPassManager();
    // The pending pass is taken out, so it serves one entrance only. A later entrance without a
    // payload falls back to the manager's current pass.
    std::shared_ptr<QZ::PitPass::PitPass> pass = std::exchange(m_pendingPass, nullptr);
    if (!pass && manager != nullptr) pass = manager->Current();
    kiln::Engine* engine = &GetEngine();
    QZ::PitPass::PitPassMilestoneScreenServices services;
    // The services look the manager up at each call instead of capturing it. A manager replaced
    // while the screen is open is picked up, and a missing one gives null or makes the call do
    // nothing.
    services.currentPass = [] {
        QZ::PitPass::PitPassManager* live = MilestoneScreenPitPassManager();
        return live != nullptr ? live->Current() : nullptr;
    };
    services.serverTime = [] { return Game::ServerTime(); };
    services.now = [engine] { return engine->GetTime().GetRealtimeSinceStartupAsDouble(); };
    services.infoCache = [] {
        QZ::PitPass::PitPassManager* live = MilestoneScreenPitPassManager();
        return live != nullptr ? live->InfoCache() : nullptr;
    };
    services.saveInfoCache = [] {
        if (QZ::PitPass::PitPassManager* live = MilestoneScreenPitPassManager()) live->SaveCurrentInfoCache();
    };
    services.openRewardPopup = [](const std::vector<RewardData>& rewards) {
        QuarnScreenManager::OpenPopup(PopupNames::PitPassRewardClaimedPopup, std::make_shared<rows::PitPassRewardPopupData>(rewards));
    };
    services.openLeavingPopup = [](std::function<void()> onConfirm) {
        // The callback travels in the popup's data and is run by
        // UIGameLeavingPitPassPopup::OnConfirm; cancelling drops it.
        QuarnScreenManager::OpenPopup(PopupNames::LeavingPitPassPopup, std::make_shared<LeavingPitPassPopupData>(std::move(onConfirm)));
    };
    services.finishActivePass = [] {
        if (QZ::PitPass::PitPassManager* live = MilestoneScreenPitPassManager()) live->FinishActivePitPass();
    };
    services.goToHomeScreen = [] { QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen); };
    // The start time passed to Begin comes from the same realtime clock that Update hands to
    // FrameDelta. Both have to stay on one clock for the time steps to make sense.
    QZ::PitPass::PitPassMilestoneScreen& screen = m_logic.Begin(
        this,
        std::make_unique<QZ::PitPass::PitPassMilestoneScreen>(std::move(services), QZ::PitPass::PitPassMilestoneScreenWidgets{},
                                                              EventRouter::Global()),
        engine->GetTime().GetRealtimeSinceStartupAsDouble());
    screen.OnShow();
    screen.SetData(std::move(pass));
}

void UIGamePitPassMilestoneScreen::Update() {
    QuarnScreenBase::Update();
    // This comes before the null check so that ended logic is flushed even when no new logic has
    // taken its place.
    m_logic.FlushEnded();
    QZ::PitPass::PitPassMilestoneScreen* screen = m_logic.Get();
    if (screen == nullptr) return;
    screen->Update(m_logic.FrameDelta(GetEngine().GetTime().GetRealtimeSinceStartupAsDouble()));
}

void UIGamePitPassMilestoneScreen::OnWillTransitionOut() {
    Drop();
    QuarnScreenBase::OnWillTransitionOut();
}

void UIGamePitPassMilestoneScreen::OnDestroy() {
    // Covers a screen destroyed without a transition out; after a normal exit this is a repeated
    // call.
    Drop();
    QuarnScreenBase::OnDestroy();
}

// Leaving is often reached from inside the logic (the leaving popup's confirm goes home), so the
// logic is hidden now and freed at the component's next frame.
void UIGamePitPassMilestoneScreen::Drop() {
    // OnWillTransitionIn calls this before the first Begin too, so End has to cope with there
    // being no logic.
    m_logic.End(this, [](QZ::PitPass::PitPassMilestoneScreen& screen) { screen.OnHidden(); });
}

void UIGameLegendaryDriverUnlockPopup::OnDataReceived(const std::shared_ptr<LegendaryDriverUnlockPopupData>& data) {
    m_pending = data;
}

void UIGameLegendaryDriverUnlockPopup::OnWillTransitionIn() {
    QuarnPopupBase::OnWillTransitionIn();
    Drop();
    // The data is used for one entrance only. Without it the popup still opens but starts no
    // logic, and Update stops at its null check.
    const std::shared_ptr<LegendaryDriverUnlockPopupData> data = std::exchange(m_pending, nullptr);
    if (!data) return;
    QZ::CollectionMilestones::LegendaryDriverUnlockScreenServices services;
    // The volume and the card rotation are kept in this component, and the logic reaches them
    // through callbacks that capture this. The values therefore outlast a single logic object,
    // while the callbacks must not be called after the component is gone.
    services.musicVolume = [this] { return m_musicVolume; };
    services.setMusicVolume = [this](float volume) { m_musicVolume = volume; };
    // No attitude source is wired in the program yet: the card stays still.
    services.supportsGyroscope = [] { return false; };
    services.cardRotation = [this] { return m_cardRotation; };
    services.setCardRotation = [this](const QZ::CollectionMilestones::CardRotation& rotation) { m_cardRotation = rotation; };
    services.close = [] { QuarnScreenManager::ClosePopup(PopupNames::LegendaryDriverUnlockPopup); };
    services.goToCardsScreen = [](const std::string&) { QuarnScreenManager::GoToScreen(ScreenNames::CardsScreen); };
    QZ::CollectionMilestones::LegendaryDriverUnlockScreen& screen = m_logic.Begin(
        this, std::make_unique<QZ::CollectionMilestones::LegendaryDriverUnlockScreen>(std::move(services), k_musicDipVolume, k_musicFadeStep),
        GetEngine().GetTime().GetRealtimeSinceStartupAsDouble());
    // The driver and the crate flag are handed over before the logic is told that it enters.
    screen.SetData(data->DriverId, data->UnlockedFromCrate);
    screen.OnWillTransitionIn();
}

void UIGameLegendaryDriverUnlockPopup::Update() {
    QuarnPopupBase::Update();
    m_logic.FlushEnded();
    QZ::CollectionMilestones::LegendaryDriverUnlockScreen* screen = m_logic.Get();
    if (screen == nullptr) return;
    screen->Update(m_logic.FrameDelta(GetEngine().GetTime().GetRealtimeSinceStartupAsDouble()));
}

void UIGameLegendaryDriverUnlockPopup::OnWillTransitionOut() {
    Drop();
    QuarnPopupBase::OnWillTransitionOut();
}

void UIGameLegendaryDriverUnlockPopup::OnDestroy() {
    Drop();
    QuarnPopupBase::OnDestroy();
}

// Continue closes the popup from inside the logic: it is hidden now and freed later.
void UIGameLegendaryDriverUnlockPopup::Drop() {
    m_logic.End(this, [](QZ::CollectionMilestones::LegendaryDriverUnlockScreen& screen) { screen.OnWillTransitionOut(); });
}

UIGameLeavingPitPassPopup* UIGameLeavingPitPassPopup::Shown() { return ShownLeavingPitPassPopup(); }

void UIGameLeavingPitPassPopup::OnDataReceived(const std::shared_ptr<LeavingPitPassPopupData>& data) {
    QuarnPopupBase::OnDataReceived(data);
    m_onLeave = data->OnLeave;
}

void UIGameLeavingPitPassPopup::OnWillTransitionIn() {
    QuarnPopupBase::OnWillTransitionIn();
    // From here until the transition out or destruction, Shown() returns this popup.
    ShownLeavingPitPassPopup() = this;
}

void UIGameLeavingPitPassPopup::OnConfirm() {
    // The action usually leaves the screen below; it is taken out first so that it runs once
    // and nothing of this popup is read after the close.
    std::function<void()> onLeave = std::exchange(m_onLeave, nullptr);
    QuarnScreenManager::ClosePopup(PopupNames::LeavingPitPassPopup);
    if (onLeave) onLeave();
}

void UIGameLeavingPitPassPopup::OnCancel() {
    // Clearing the action also releases whatever it captured, and a confirm arriving afterwards
    // finds nothing to run.
    m_onLeave = nullptr;
    QuarnScreenManager::ClosePopup(PopupNames::LeavingPitPassPopup);
}

void UIGameLeavingPitPassPopup::OnWillTransitionOut() {
    // The pointer is cleared only while it still names this popup; another instance may have
    // entered since and must stay registered.
    if (ShownLeavingPitPassPopup() == this) ShownLeavingPitPassPopup() = nullptr;
    QuarnPopupBase::OnWillTransitionOut();
}

void UIGameLeavingPitPassPopup::OnDestroy() {
    m_onLeave = nullptr;
    if (ShownLeavingPitPassPopup() == this) ShownLeavingPitPassPopup() = nullptr;
    QuarnPopupBase::OnDestroy();
}

UIGamePitPassRewardClaimedPopup* UIGamePitPassRewardClaimedPopup::Shown() { return ShownRewardClaimedPopup(); }

void UIGamePitPassRewardClaimedPopup::OnDataReceived(const std::shared_ptr<rows::PitPassRewardPopupData>& data) {
    QuarnPopupBase::OnDataReceived(data);
    // A null payload empties the list, so rewards of an earlier opening are not shown again.
    m_rewards = data ? data->Rewards() : std::vector<RewardData>{};
}

// The callbacks are built afresh for each use and find their objects by name. They hold this and
// the canvas as raw pointers, so they must not be kept beyond the popup's object. A missing
// animator, canvas or child makes a callback do nothing.
QZ::PitPass::PitPassRewardClaimedPopupWidgets UIGamePitPassRewardClaimedPopup::Widgets() {
    QZ::PitPass::PitPassRewardClaimedPopupWidgets w;
    kiln::GameObject* canvas = GetGameObject().FindChild("Canvas");
    w.itemSlots = k_rewardSlots;
    w.setAnimatorInt = [this](const char* parameter, int32_t value) {
        if (auto* animator = GetGameObject().GetComponent<kiln::Animator>()) animator->SetInteger(parameter, value);
    };
    w.setLegacyPointsCounterShown = [canvas](bool shown) {
        if (kiln::GameObject* legacy = canvas != nullptr ? canvas->FindChild(kPitPassLegacyCounterName) : nullptr) legacy->SetActive(shown);
    };
    w.showItem = [canvas](size_t slot, const RewardData* reward) {
        kiln::GameObject* item = canvas != nullptr ? canvas->FindChild(kPitPassRewardSlotName + std::to_string(slot)) : nullptr;
        if (item == nullptr) return;
        // A null reward hides the slot and clears its text. Otherwise the text is the numeric
        // reward type and the amount: type value 3 with an integer amount of 250 reads "3 x250".
        item->SetActive(reward != nullptr);
        if (auto* text = item->GetComponent<QuarnText>()) {
            text->SetText(reward != nullptr ? std::to_string(static_cast<int32_t>(reward->RewardType)) + " x" + std::to_string(reward->Amount)
                                            : std::string());
        }
    };
    return w;
}

void UIGamePitPassRewardClaimedPopup::OnWillTransitionIn() {
    QuarnPopupBase::OnWillTransitionIn();
    ShownRewardClaimedPopup() = this;
    // The rewards were stored by OnDataReceived, so that has to run before the entrance.
    QZ::PitPass::ShowPitPassRewardClaimedPopup(m_rewards, Widgets());
}

void UIGamePitPassRewardClaimedPopup::OnTap() { QuarnScreenManager::ClosePopup(PopupNames::PitPassRewardClaimedPopup); }

void UIGamePitPassRewardClaimedPopup::OnHasTransitionedOut() {
    QZ::PitPass::PitPassRewardClaimedPopupAfterTransitionOut(Widgets());
    // Cleared once the transition out has finished, unlike the leaving popup, which does so at its
    // start. Shown() therefore still returns this popup while it is on its way out.
    if (ShownRewardClaimedPopup() == this) ShownRewardClaimedPopup() = nullptr;
    QuarnPopupBase::OnHasTransitionedOut();
}

void UIGamePitPassRewardClaimedPopup::OnDestroy() {
    if (ShownRewardClaimedPopup() == this) ShownRewardClaimedPopup() = nullptr;
    QuarnPopupBase::OnDestroy();
}

// Returns one entry per slot, so the index in the list is the slot number. Hidden or missing slots
// give an empty string: with one reward in slot 0, the first entry holds its text and the others
// are empty.
std::vector<std::string> UIGamePitPassRewardClaimedPopup::ShownItems() const {
    std::vector<std::string> items;
    kiln::GameObject* canvas = GetGameObject().FindChild("Canvas");
    for (size_t slot = 0; slot < k_rewardSlots; ++slot) {
        kiln::GameObject* item = canvas != nullptr ? canvas->FindChild(kPitPassRewardSlotName + std::to_string(slot)) : nullptr;
        const auto* text = item != nullptr && item->IsActiveSelf() ? item->GetComponent<QuarnText>() : nullptr;
        items.push_back(text != nullptr ? text->GetText() : std::string());
    }
    return items;
}

bool UIGamePitPassRewardClaimedPopup::LegacyPointsCounterShown() const {
    kiln::GameObject* canvas = GetGameObject().FindChild("Canvas");
    kiln::GameObject* legacy = canvas != nullptr ? canvas->FindChild(kPitPassLegacyCounterName) : nullptr;
    // This reads the counter's own active flag, so it can be true while a parent object is
    // inactive.
    return legacy != nullptr && legacy->IsActiveSelf();
}

void UsePitPassScreens() {
    // Registration happens on the first call only; later calls return without touching the
    // templates or the award taker.
    static bool used = false;
    if (used) return;
    used = true;
    HeadlessClientScene::UseScreenTemplate(ScreenNames::PitPassMilestoneScreen, BuildMilestoneScreenTemplate);
    HeadlessClientScene::UsePopupTemplate(PopupNames::LegendaryDriverUnlockPopup, BuildLegendaryUnlockPopupTemplate);
    HeadlessClientScene::UsePopupTemplate(PopupNames::LeavingPitPassPopup, BuildLeavingPitPassPopupTemplate);
    HeadlessClientScene::UsePopupTemplate(PopupNames::PitPassRewardClaimedPopup, BuildRewardClaimedPopupTemplate);
    UseCollectionOnboardingPopups();
    UseCollectionMilestonesScreen();
    // The taker looks for the milestone screen when an award arrives, so it holds no pointer
    // between calls. It returns true only after passing the rewards to running logic, and false
    // when no such screen is shown or its logic has not begun or has ended.
    rows::SetPitPassAwardTaker([](const std::vector<RewardData>& rewards) {
        UIGamePitPassMilestoneScreen* shown = UIGamePitPassMilestoneScreen::Shown();
        if (shown == nullptr || shown->Screen() == nullptr) return false;
        shown->Screen()->ShowRewardPopup(rewards);
        return true;
    });
}

}  // namespace pitlune::client
