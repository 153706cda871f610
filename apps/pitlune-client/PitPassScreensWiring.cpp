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

void UsePitPassScreens() {
    static bool used = false;
    if (used) return;
    used = true;
    HeadlessClientScene::UseScreenTemplate(ScreenNames::PitPassMilestoneScreen, BuildMilestoneScreenTemplate);
    rows::SetPitPassAwardTaker([](const std::vector<RewardData>& rewards) {
        UIGamePitPassMilestoneScreen* shown = UIGamePitPassMilestoneScreen::Shown();
        if (shown == nullptr || shown->Screen() == nullptr) return false;
        shown->Screen()->ShowRewardPopup(rewards);
        return true;
    });
}

}  // namespace pitlune::client
