/*
 * Hosts the collection milestones logic inside a screen component, giving it data, services and a
 * frame tick. A payload passed to RefreshContent is parked in m_pending until OnWillTransitionIn
 * takes it, so it has to arrive before the transition to count for that showing. The logic reaches
 * the save, analytics and popups only through the callbacks built there. When it sets its rows, a
 * flag is raised that Update turns into one scroll notification. Both leaving and destruction end
 * the logic through Drop.
 */
#include "apps/pitlune-client/CollectionMilestonesScreenWiring.h"

#include "app/boot/HeadlessClientScene.h"
#include "apps/pitlune-client/CollectionOnboardingWiring.h"
#include "apps/pitlune-client/PitPassScreensWiring.h"
#include "backend/persistence/SaveManager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "features/game_rows/CollectionMilestonesRowAccess.h"
#include "features/platform_rows/PlatformCollector.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenManager.h"

#include <utility>

namespace pitlune::client {

namespace {

void BuildCollectionMilestonesScreenTemplate(kiln::GameObject& root) {
    kiln::EnsureRectTransform(root).Stretch();
    root.AddComponent<kiln::CanvasGroup>();
    root.AddComponent<kiln::Animator>();
    root.AddComponent<QuarnAnimatedUI>();
    kiln::GameObject& canvas = root.GetEngine().CreateGameObject("Canvas", &root);
    kiln::EnsureRectTransform(canvas).Stretch();
    canvas.AddComponent<kiln::Canvas>();
    auto& screen = root.AddComponent<UIGameCollectionMilestonesScreen>();
    screen.SetAnimationType(ScreenAnimationNames::None);
    // UseCollectionMilestonesScreen registers the template under this same name, so the two must
    // change together.
    screen.SetScreenName(ScreenNames::CollectionMilestonesScreen);
}

// Without an active manager the milestones stay as default-constructed; the result of
// TryGetCollectionMilestonesData is not checked, so callers must accept empty data.
CollectionMilestonesScreenData LiveCollectionMilestonesData() {
    CollectionMilestonesScreenData data;
    if (CollectionMilestonesManager* manager = rows::ActiveCollectionMilestonesManager()) manager->TryGetCollectionMilestonesData(data.milestones);
    return data;
}

}  // namespace

void UIGameCollectionMilestonesScreen::RefreshContent(const EventParameter& payload) {
    QuarnScreenBase::RefreshContent(payload);
    // A payload that yields no record leaves an earlier pending one in place.
    if (const auto data = PayloadRecord<CollectionMilestonesScreenPayload>(payload)) m_pending = data;
}

void UIGameCollectionMilestonesScreen::OnWillTransitionIn() {
    QuarnScreenBase::OnWillTransitionIn();
    // Ends logic left from a showing that had no transition out, and clears m_rowsChanged before
    // the new logic can raise it.
    Drop();
    // The exchange uses a payload for one showing only; reopening without a new one reads the live
    // data.
    const std::shared_ptr<CollectionMilestonesScreenPayload> pending = std::exchange(m_pending, nullptr);
    CollectionMilestonesScreenData data = pending ? pending->Data : LiveCollectionMilestonesData();
    // A payload may come without milestones: only that field is filled from the manager, the rest
    // of its data is kept.
    if (!data.milestones) data.milestones = LiveCollectionMilestonesData().milestones;

    CollectionMilestonesScreenServices services;
    services.screenViewed = [](int32_t points, int32_t needed) {
        // The collector is looked up at each call, and without one the view goes unrecorded.
        if (Quarn::Analytics::GameAnalyticsCollector* collector = GameCollector()) collector->CollectionMilestoneScreenViewed(points, needed);
    };
    // With no save manager the onboarding counts as seen, matching markOnboardingSeen, which then
    // has nowhere to store the flag.
    services.hasSeenOnboarding = [] { return !SaveManager::HasInstance() || SaveManager::Current()->m_hasSeenLegendaryDriversOnboarding; };
    services.markOnboardingSeen = [] {
        if (!SaveManager::HasInstance()) return;
        SaveManager::Current()->m_hasSeenLegendaryDriversOnboarding = true;
        SaveManager::Save();
    };
    services.openNarratorPopup = [](const std::string& key, bool cameFromWhatsNewFlow) {
        QuarnScreenManager::OpenPopup(PopupNames::CollectionMilestonesNadiraPopup,
                                      std::make_shared<CollectionNarratorPopupData>(key, cameFromWhatsNewFlow));
    };
    services.logError = [](const std::string& line) { QZLogUtil::LogError(CollectionMilestonesScreen::k_logSection, line); };
    services.rewardPopup.openLegendaryDriverUnlock = [](const std::string& driverId) {
        QuarnScreenManager::OpenPopup(PopupNames::LegendaryDriverUnlockPopup, std::make_shared<LegendaryDriverUnlockPopupData>(driverId, false));
    };
    CollectionMilestonesListWidgets list;
    // The row values are ignored; only the fact that rows were set matters to Update.
    list.setRows = [this](const std::vector<int32_t>&) { m_rowsChanged = true; };
    CollectionMilestonesScreen& screen = m_logic.Begin(this, std::make_unique<CollectionMilestonesScreen>(std::move(services), std::move(list)),
                                                       GetEngine().GetTime().GetRealtimeSinceStartupAsDouble());
    screen.OnWillTransitionIn();
    screen.OnDataReceived(std::move(data));
}

void UIGameCollectionMilestonesScreen::Update() {
    QuarnScreenBase::Update();
    // Runs ahead of the early return, so ended logic is flushed even when none is current.
    m_logic.FlushEnded();
    CollectionMilestonesScreen* screen = m_logic.Get();
    if (screen == nullptr || !m_rowsChanged) return;
    // The list's visible rows changed with the rows set in the last frame.
    m_rowsChanged = false;
    // The flag is already cleared, so rows set during this call are reported in the next Update.
    screen->OnMilestoneScrollUpdated();
}

void UIGameCollectionMilestonesScreen::OnWillTransitionOut() {
    Drop();
    QuarnScreenBase::OnWillTransitionOut();
}

void UIGameCollectionMilestonesScreen::OnDestroy() {
    // Covers a component destroyed while still shown.
    Drop();
    QuarnScreenBase::OnDestroy();
}

void UIGameCollectionMilestonesScreen::Drop() {
    m_rowsChanged = false;
    // Also reached when no logic was begun, as on the first transition in. Both exit calls run
    // back to back, with no wait between them.
    m_logic.End(this, [](CollectionMilestonesScreen& screen) {
        screen.OnWillTransitionOut();
        screen.OnHasTransitionedOut();
    });
}

void UseCollectionMilestonesScreen() {
    static bool used = false;
    if (used) return;
    used = true;
    HeadlessClientScene::UseScreenTemplate(ScreenNames::CollectionMilestonesScreen, BuildCollectionMilestonesScreenTemplate);
}

}  // namespace pitlune::client
