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

#include <type_traits>
#include <utility>

namespace pitlune::client {

namespace {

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

UIGameLeavingPitPassPopup*& ShownLeavingPitPassPopup() {
    static UIGameLeavingPitPassPopup* shown = nullptr;
    return shown;
}

}  // namespace

void UIGamePitPassMilestoneScreen::RefreshContent(const EventParameter& payload) {
    QuarnScreenBase::RefreshContent(payload);
    if (const auto data = PayloadRecord<QZ::PitPass::PitPassMilestoneScreenData>(payload)) m_pendingPass = data->Pass();
}

void UIGamePitPassMilestoneScreen::OnWillTransitionIn() {
    QuarnScreenBase::OnWillTransitionIn();
    Drop();
    QZ::PitPass::PitPassManager* manager = MilestoneScreenPitPassManager();
    std::shared_ptr<QZ::PitPass::PitPass> pass = std::exchange(m_pendingPass, nullptr);
    if (!pass && manager != nullptr) pass = manager->Current();
    kiln::Engine* engine = &GetEngine();
    QZ::PitPass::PitPassMilestoneScreenServices services;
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
        QuarnScreenManager::OpenPopup(PopupNames::LeavingPitPassPopup, std::make_shared<LeavingPitPassPopupData>(std::move(onConfirm)));
    };
    services.finishActivePass = [] {
        if (QZ::PitPass::PitPassManager* live = MilestoneScreenPitPassManager()) live->FinishActivePitPass();
    };
    services.goToHomeScreen = [] { QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen); };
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
    Drop();
    QuarnScreenBase::OnDestroy();
}

// Leaving is often reached from inside the logic (the leaving popup's confirm goes home), so the
// logic is hidden now and freed at the component's next frame.
void UIGamePitPassMilestoneScreen::Drop() {
    m_logic.End(this, [](QZ::PitPass::PitPassMilestoneScreen& screen) { screen.OnHidden(); });
}

void UIGameLegendaryDriverUnlockPopup::OnDataReceived(const std::shared_ptr<LegendaryDriverUnlockPopupData>& data) {
    m_pending = data;
}

void UIGameLegendaryDriverUnlockPopup::OnWillTransitionIn() {
    QuarnPopupBase::OnWillTransitionIn();
    Drop();
    const std::shared_ptr<LegendaryDriverUnlockPopupData> data = std::exchange(m_pending, nullptr);
    if (!data) return;
    QZ::CollectionMilestones::LegendaryDriverUnlockScreenServices services;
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
    m_onLeave = nullptr;
    QuarnScreenManager::ClosePopup(PopupNames::LeavingPitPassPopup);
}

void UIGameLeavingPitPassPopup::OnWillTransitionOut() {
    if (ShownLeavingPitPassPopup() == this) ShownLeavingPitPassPopup() = nullptr;
    QuarnPopupBase::OnWillTransitionOut();
}

void UIGameLeavingPitPassPopup::OnDestroy() {
    m_onLeave = nullptr;
    if (ShownLeavingPitPassPopup() == this) ShownLeavingPitPassPopup() = nullptr;
    QuarnPopupBase::OnDestroy();
}

void UsePitPassScreens() {
    static bool used = false;
    if (used) return;
    used = true;
    HeadlessClientScene::UseScreenTemplate(ScreenNames::PitPassMilestoneScreen, BuildMilestoneScreenTemplate);
    HeadlessClientScene::UsePopupTemplate(PopupNames::LegendaryDriverUnlockPopup, BuildLegendaryUnlockPopupTemplate);
    HeadlessClientScene::UsePopupTemplate(PopupNames::LeavingPitPassPopup, BuildLeavingPitPassPopupTemplate);
    UseCollectionOnboardingPopups();
    UseCollectionMilestonesScreen();
    rows::SetPitPassAwardTaker([](const std::vector<RewardData>& rewards) {
        UIGamePitPassMilestoneScreen* shown = UIGamePitPassMilestoneScreen::Shown();
        if (shown == nullptr || shown->Screen() == nullptr) return false;
        shown->Screen()->ShowRewardPopup(rewards);
        return true;
    });
}

}  // namespace pitlune::client
