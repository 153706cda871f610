#include "apps/pitlune-client/PitPassScreensWiring.h"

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

#include <utility>

namespace pitlune::client {

namespace {

QZ::PitPass::PitPassManager* MilestoneScreenPitPassManager() {
    return dynamic_cast<QZ::PitPass::PitPassManager*>(Game::PitPassManager());
}

UIGamePitPassMilestoneScreen*& ShownMilestoneScreen() {
    static UIGamePitPassMilestoneScreen* shown = nullptr;
    return shown;
}

void BuildMilestoneScreenTemplate(kiln::GameObject& root) {
    kiln::EnsureRectTransform(root).Stretch();
    root.AddComponent<kiln::CanvasGroup>();
    root.AddComponent<kiln::Animator>();
    root.AddComponent<QuarnAnimatedUI>();
    kiln::GameObject& canvas = root.GetEngine().CreateGameObject("Canvas", &root);
    kiln::EnsureRectTransform(canvas).Stretch();
    canvas.AddComponent<kiln::Canvas>();
    auto& screen = root.AddComponent<UIGamePitPassMilestoneScreen>();
    screen.SetAnimationType(ScreenAnimationNames::None);
    screen.SetScreenName(ScreenNames::PitPassMilestoneScreen);
}

UIGameLegendaryDriverUnlockPopup*& ShownLegendaryUnlockPopup() {
    static UIGameLegendaryDriverUnlockPopup* shown = nullptr;
    return shown;
}

void BuildLegendaryUnlockPopupTemplate(kiln::GameObject& root) {
    kiln::EnsureRectTransform(root).Stretch();
    root.AddComponent<kiln::CanvasGroup>();
    root.AddComponent<kiln::Animator>();
    root.AddComponent<QuarnAnimatedUI>();
    kiln::GameObject& canvas = root.GetEngine().CreateGameObject("Canvas", &root);
    kiln::EnsureRectTransform(canvas).Stretch();
    canvas.AddComponent<kiln::Canvas>();
    auto& popup = root.AddComponent<UIGameLegendaryDriverUnlockPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::LegendaryDriverUnlockPopup);
}

}  // namespace

UIGamePitPassMilestoneScreen* UIGamePitPassMilestoneScreen::Shown() { return ShownMilestoneScreen(); }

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
    services.finishActivePass = [] {
        if (QZ::PitPass::PitPassManager* live = MilestoneScreenPitPassManager()) live->FinishActivePitPass();
    };
    services.goToHomeScreen = [] { QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen); };
    m_screen = std::make_unique<QZ::PitPass::PitPassMilestoneScreen>(std::move(services), QZ::PitPass::PitPassMilestoneScreenWidgets{},
                                                                     EventRouter::Global());
    m_screen->OnShow();
    m_screen->SetData(std::move(pass));
    m_lastFrame = engine->GetTime().GetRealtimeSinceStartupAsDouble();
    ShownMilestoneScreen() = this;
}

void UIGamePitPassMilestoneScreen::Update() {
    QuarnScreenBase::Update();
    if (!m_screen) return;
    const double now = GetEngine().GetTime().GetRealtimeSinceStartupAsDouble();
    m_screen->Update(static_cast<float>(now - m_lastFrame));
    m_lastFrame = now;
}

void UIGamePitPassMilestoneScreen::OnWillTransitionOut() {
    Drop();
    QuarnScreenBase::OnWillTransitionOut();
}

void UIGamePitPassMilestoneScreen::OnDestroy() {
    Drop();
    QuarnScreenBase::OnDestroy();
}

void UIGamePitPassMilestoneScreen::Drop() {
    if (m_screen) m_screen->OnHidden();
    m_screen.reset();
    if (ShownMilestoneScreen() == this) ShownMilestoneScreen() = nullptr;
}

UIGameLegendaryDriverUnlockPopup* UIGameLegendaryDriverUnlockPopup::Shown() { return ShownLegendaryUnlockPopup(); }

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
    m_screen = std::make_unique<QZ::CollectionMilestones::LegendaryDriverUnlockScreen>(std::move(services), k_musicDipVolume,
                                                                                       k_musicFadeStep);
    m_screen->SetData(data->DriverId, data->UnlockedFromCrate);
    m_screen->OnWillTransitionIn();
    m_lastFrame = GetEngine().GetTime().GetRealtimeSinceStartupAsDouble();
    ShownLegendaryUnlockPopup() = this;
}

void UIGameLegendaryDriverUnlockPopup::Update() {
    QuarnPopupBase::Update();
    if (!m_screen) return;
    const double now = GetEngine().GetTime().GetRealtimeSinceStartupAsDouble();
    m_screen->Update(static_cast<float>(now - m_lastFrame));
    m_lastFrame = now;
}

void UIGameLegendaryDriverUnlockPopup::OnWillTransitionOut() {
    Drop();
    QuarnPopupBase::OnWillTransitionOut();
}

void UIGameLegendaryDriverUnlockPopup::OnDestroy() {
    Drop();
    QuarnPopupBase::OnDestroy();
}

void UIGameLegendaryDriverUnlockPopup::Drop() {
    if (m_screen) m_screen->OnWillTransitionOut();
    m_screen.reset();
    if (ShownLegendaryUnlockPopup() == this) ShownLegendaryUnlockPopup() = nullptr;
}

void UsePitPassScreens() {
    static bool used = false;
    if (used) return;
    used = true;
    HeadlessClientScene::UseScreenTemplate(ScreenNames::PitPassMilestoneScreen, BuildMilestoneScreenTemplate);
    HeadlessClientScene::UsePopupTemplate(PopupNames::LegendaryDriverUnlockPopup, BuildLegendaryUnlockPopupTemplate);
    rows::SetPitPassAwardTaker([](const std::vector<RewardData>& rewards) {
        UIGamePitPassMilestoneScreen* shown = UIGamePitPassMilestoneScreen::Shown();
        if (shown == nullptr || shown->Screen() == nullptr) return false;
        shown->Screen()->ShowRewardPopup(rewards);
        return true;
    });
}

}  // namespace pitlune::client
