// The qualifying screen's host and its template.

#include "features/race_events/module/FeatureRaceQualifyingWiring.h"

#include "app/compose/ScreenTemplates.h"
#include "app/game/Game.h"
#include "features/collection/module/RewardInfoPopupsWiring.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "features/race_events/module/FeatureRaceDetailsPanel.h"
#include "foundation/logging/QZLogUtil.h"
#include "race/live/ClientRace.h"
#include "race/live/matchmaking/MatchMakingManager.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/UIEnums.h"
#include "ui/widgets/TemplateBoxes.h"
#include "ui/core/TemplateRoot.h"

#include <string>
#include <utility>

namespace pitlune::client {

UIGameQualifyingScreen::UIGameQualifyingScreen() { Compose(); }

UIGameQualifyingScreen::UIGameQualifyingScreen(const UIGameQualifyingScreen& other) : QuarnScreenBaseOf(other) { Compose(); }

void UIGameQualifyingScreen::Compose() {
    m_services.goToScreen = [this](ScreenNames screen) {
        m_asked.push_back(screen);
        // No race screen in the program: qualifying stays up while the race runs (the feature
        // race panels row takes the finish to the race-finished transition).
        if (screen == ScreenNames::RaceScreen) return;
        QuarnScreenManager::GoToScreen(screen);
    };
    m_services.closePopup = [](PopupNames popup) { QuarnScreenManager::ClosePopup(popup); };
    m_services.closeAllPopups = [] {
        if (QuarnScreenManager* screens = Game::ScreenManager()) screens->CloseAllPopups();
    };
    m_services.log = [](std::string_view text) { QZLogUtil::Log(k_logSectionName, std::string(text)); };
    m_services.logError = [](std::string_view text) { QZLogUtil::LogError(k_logSectionName, std::string(text)); };
    // The results' pause runs on the unscaled clock, the flow's game steps on the scaled one.
    m_services.gameTime = [this] { return GetEngine().GetTime().GetTimeAsDouble(); };
    m_services.realTime = [this] { return GetEngine().GetTime().GetUnscaledTimeAsDouble(); };
    m_services.race = [] { return dynamic_cast<QZSimulation::ClientRace*>(Game::Race()); };
    m_services.matchMaking = nullptr;  // qualifying reads the race only
    m_flow = std::make_unique<UIAutoQualifyingScreen>(m_services);
}

void UIGameQualifyingScreen::OnWillTransitionIn() {
    QuarnScreenBaseOf::OnWillTransitionIn();
    m_asked.clear();
    m_open = true;
    if (Game::Race() == nullptr) QZLogUtil::LogError(k_logSectionName, "The qualifying screen opened without a race");
    m_flow->TransitionIn();
}

void UIGameQualifyingScreen::OnWillTransitionOut() {
    QuarnScreenBaseOf::OnWillTransitionOut();
    m_open = false;
    m_flow->TransitionOut();
}

void UIGameQualifyingScreen::Update() {
    if (!m_open) return;
    // The flow's steps run while the race qualifies: its end-of-qualifying report after the
    // results' pause would set a race the server has started back to the qualifying countdown.
    const auto* race = dynamic_cast<QZSimulation::ClientRace*>(Game::Race());
    const RaceMode mode = race != nullptr ? race->GetRaceMode() : RaceMode::None;
    if (mode == RaceMode::Qualifying || mode == RaceMode::QualifyingEndCountdown) m_flow->Update();
}

namespace {

void BuildFeatureRaceQualifyingScreen(kiln::GameObject& root) {
    kiln::GameObject& canvas = TemplateCanvas(root);
    template_boxes::Panel(canvas, "Backdrop", {0.0f, 0.0f, 1.0f, 1.0f}, {0.05f, 0.06f, 0.12f, 1.0f});
    auto& screen = root.AddComponent<UIGameQualifyingScreen>();
    screen.SetAnimationType(ScreenAnimationNames::None);
    screen.SetScreenName(ScreenNames::QualifyingScreen);
}

}  // namespace

void UseFeatureRaceQualifyingScreen() {
    ScreenTemplates::UseScreen(ScreenNames::QualifyingScreen, BuildFeatureRaceQualifyingScreen);
}

void UseFeatureRaceRewardInfo() {
    UseRewardInfoPopups();
    UIFeatureRaceRewardItem::SetInfoOpener([](const RewardData& reward) { OpenRewardInfo(reward, nullptr, -1); });
}

}  // namespace pitlune::client
