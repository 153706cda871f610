#include "features/progression/module/CollectionMilestonesScreenWiring.h"

#include "app/compose/ScreenTemplates.h"
#include "features/collection/module/CollectionOnboardingWiring.h"
#include "features/progression/module/PitPassScreensWiring.h"
#include "features/collection/module/RewardInfoPopupsWiring.h"
#include "app/game/Game.h"
#include "backend/persistence/SaveManager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "features/collection/cards/CardManager.h"
#include "features/ftue/FTUEManager.h"
#include "features/ftue/module/FirstRunRow.h"
#include "features/progression/module/CollectionMilestonesRowAccess.h"
#include "features/platform_services/module/PlatformCollector.h"
#include "foundation/EventRouter.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/core/TemplateRoot.h"
#include "ui/widgets/TemplateBoxes.h"
#include "engine/ui/Selectable.h"
#include "features/progression/module/CollectionMilestonesEntry.h"

#include <algorithm>
#include <utility>

namespace pitlune::client {

namespace {

constexpr const char* kCollectionScreenBarName = "PointsBar";
constexpr const char* kCollectionScreenBarFillName = "Fill";
constexpr const char* kCollectionScreenBarTextName = "Progress";
constexpr kiln::Color kCollectionScreenBarEmpty{0.24f, 0.24f, 0.28f, 1.0f};
constexpr kiln::Color kCollectionScreenBarFill{0.35f, 0.80f, 0.95f, 1.0f};
constexpr const char* kCollectionScreenHelpName = "HelpButton";
constexpr const char* kCollectionScreenRowsName = "Rows";
constexpr kiln::Color kCollectionScreenHelp{0.30f, 0.42f, 0.62f, 1.0f};
// A row's colour by its cell's state: locked, claimable, claimed.
constexpr kiln::Color kCollectionRowLocked{0.22f, 0.22f, 0.26f, 1.0f};
constexpr kiln::Color kCollectionRowClaimable{0.18f, 0.58f, 0.28f, 1.0f};
constexpr kiln::Color kCollectionRowClaimed{0.16f, 0.30f, 0.44f, 1.0f};
constexpr float kCollectionRowHeight = 1.0f / static_cast<float>(UIGameCollectionMilestonesScreen::k_shownRows);

void BuildCollectionMilestonesScreenTemplate(kiln::GameObject& root) {
    kiln::GameObject& canvas = TemplateCanvas(root);
    auto& screen = root.AddComponent<UIGameCollectionMilestonesScreen>();
    screen.SetAnimationType(ScreenAnimationNames::None);
    screen.SetScreenName(ScreenNames::CollectionMilestonesScreen);
    // The points bar across the header: its fill stretched over the share shown, the text over it.
    kiln::GameObject& bar = root.GetEngine().CreateGameObject(kCollectionScreenBarName, &canvas);
    kiln::EnsureRectTransform(bar).SetLayout({0.15f, 0.88f}, {0.85f, 0.92f}, {0, 0}, {0, 0}, {0.5f, 0.5f});
    bar.AddComponent<QuarnImage>().SetColor(kCollectionScreenBarEmpty);
    kiln::GameObject& fill = root.GetEngine().CreateGameObject(kCollectionScreenBarFillName, &bar);
    kiln::EnsureRectTransform(fill).SetLayout({0, 0}, {0, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f});
    fill.AddComponent<QuarnImage>().SetColor(kCollectionScreenBarFill);
    kiln::GameObject& progress = root.GetEngine().CreateGameObject(kCollectionScreenBarTextName, &bar);
    kiln::EnsureRectTransform(progress).Stretch();
    QuarnText& text = progress.AddComponent<QuarnText>();
    text.SetRaycastTarget(false);
    text.SetNoLocalisationNeeded(true);
    // How points are earned: the points table.
    kiln::Button& help = template_boxes::ButtonPanel(canvas, kCollectionScreenHelpName, {0.87f, 0.87f, 0.1f, 0.06f}, kCollectionScreenHelp);
    template_boxes::Caption(help, "COLLECTION_MILESTONES_HELP_BUTTON");
    help.onClick.AddListener([] { QuarnScreenManager::OpenPopup(PopupNames::CollectionMilestonesHelpPopup); });
    // The milestones' rows, drawn from the top as the list sets them.
    template_boxes::Box(canvas, kCollectionScreenRowsName, {0.1f, 0.12f, 0.8f, 0.72f});
}

CollectionMilestonesScreenData LiveCollectionMilestonesData() {
    CollectionMilestonesScreenData data;
    if (CollectionMilestonesManager* manager = rows::ActiveCollectionMilestonesManager()) manager->TryGetCollectionMilestonesData(data.milestones);
    return data;
}

}  // namespace

void UIGameCollectionMilestonesScreen::RefreshContent(const EventParameter& payload) {
    QuarnScreenBase::RefreshContent(payload);
    if (const auto data = PayloadRecord<CollectionMilestonesScreenPayload>(payload)) m_pending = data;
}

void UIGameCollectionMilestonesScreen::OnWillTransitionIn() {
    QuarnScreenBase::OnWillTransitionIn();
    Drop();
    const std::shared_ptr<CollectionMilestonesScreenPayload> pending = std::exchange(m_pending, nullptr);
    CollectionMilestonesScreenData data = pending ? pending->Data : LiveCollectionMilestonesData();
    if (!data.milestones) data.milestones = LiveCollectionMilestonesData().milestones;

    CollectionMilestonesScreenServices services;
    services.screenViewed = [](int32_t points, int32_t needed) {
        if (Quarn::Analytics::GameAnalyticsCollector* collector = GameCollector()) collector->CollectionMilestoneScreenViewed(points, needed);
    };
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
    services.setOnboardingSeenFlagCompleted = [] {
        if (FTUEManager* ftue = ComposedFtueManager()) ftue->SetLegendaryDriversOnboardingSeenFlag(EFTUEFlagState::Completed);
    };
    services.rewardPopup.isLegendaryDriver = [](const std::string& driverId) {
        auto* cards = dynamic_cast<CardManager*>(Game::CardManager());
        const auto driver = cards != nullptr && cards->IsDriver(driverId) ? cards->GetDriverCard(driverId, 1) : nullptr;
        return driver != nullptr && driver->CardRarity == Rarity::Legendary;
    };
    // The claim's card records are applied before its award event: the copies held before are
    // those held now less the reward's.
    services.rewardPopup.copiesHeldBefore = [](const RewardData& reward) {
        auto* cards = dynamic_cast<CardManager*>(Game::CardManager());
        const int64_t now = cards != nullptr ? cards->GetCardRecordAmount(reward.ItemGuid) : 0;
        return static_cast<int32_t>(now - reward.Amount);
    };
    services.rewardPopup.openRewardClaimed = [](const RewardData& reward) {
        QuarnScreenManager::OpenPopup(PopupNames::CollectionMilestoneRewardClaimedPopup,
                                      std::make_shared<CollectionMilestoneRewardClaimedPopupData>(reward));
    };
    services.rewardPopup.openLegendaryDriverUnlock = [](const std::string& driverId) {
        QuarnScreenManager::OpenPopup(PopupNames::LegendaryDriverUnlockPopup, std::make_shared<LegendaryDriverUnlockPopupData>(driverId, false));
    };
    CollectionMilestonesListWidgets list;
    m_data = data.milestones;
    list.setRows = [this](const std::vector<int32_t>& milestoneIndices) {
        BuildCells(milestoneIndices);
        m_rowsChanged = true;
    };
    CollectionMilestonesScreen& screen = m_logic.Begin(this, std::make_unique<CollectionMilestonesScreen>(std::move(services), std::move(list)),
                                                       GetEngine().GetTime().GetRealtimeSinceStartupAsDouble());
    screen.OnWillTransitionIn();
    HearManagerEvents();
    screen.OnDataReceived(std::move(data));
    StartPointsBar();
}

void UIGameCollectionMilestonesScreen::StartPointsBar() {
    m_pointsBar.reset();
    CollectionMilestonesManager* manager = rows::ActiveCollectionMilestonesManager();
    kiln::GameObject* canvas = GetGameObject().FindChild("Canvas");
    kiln::GameObject* bar = canvas != nullptr ? canvas->FindChild(kCollectionScreenBarName) : nullptr;
    if (manager == nullptr || bar == nullptr) return;
    kiln::GameObject* fill = bar->FindChild(kCollectionScreenBarFillName);
    kiln::GameObject* progress = bar->FindChild(kCollectionScreenBarTextName);
    // The slider: its maximum and value, shown as the fill's share of the bar.
    auto slider = std::make_shared<std::pair<float, float>>(0.0f, 0.0f);
    const auto showFill = [fill, slider] {
        if (fill == nullptr) return;
        const float share = slider->first > 0.0f ? std::clamp(slider->second / slider->first, 0.0f, 1.0f) : 0.0f;
        kiln::EnsureRectTransform(*fill).SetLayout({0, 0}, {share, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f});
    };
    CollectionPointsBarWidgets widgets;
    widgets.setSliderMaximum = [slider, showFill](float maximum) {
        slider->first = maximum;
        showFill();
    };
    widgets.setSliderValue = [slider, showFill](float value) {
        slider->second = value;
        showFill();
    };
    widgets.setProgressText = [progress](const std::string& text) {
        if (auto* label = progress != nullptr ? progress->GetComponent<QuarnText>() : nullptr) label->SetText(text);
    };
    m_pointsBar = std::make_unique<AnimatedCollectionPointsBar>(CollectionPointsSourceOf(*manager), std::move(widgets), EventRouter::Global());
    m_pointsBar->OnShown();
    m_pointsBar->SetBarValueToLastSeen();
    if (m_pointsBar->IsMilestoneDataAvailable()) m_pointsBar->SetBarToAnimate();
}

std::string UIGameCollectionMilestonesScreen::PointsBarText() const {
    kiln::GameObject* canvas = GetGameObject().FindChild("Canvas");
    kiln::GameObject* bar = canvas != nullptr ? canvas->FindChild(kCollectionScreenBarName) : nullptr;
    kiln::GameObject* progress = bar != nullptr ? bar->FindChild(kCollectionScreenBarTextName) : nullptr;
    const QuarnText* label = progress != nullptr ? progress->GetComponent<QuarnText>() : nullptr;
    return label != nullptr ? label->GetText() : std::string();
}

void UIGameCollectionMilestonesScreen::HearManagerEvents() {
    using Codes = CollectionMilestoneEventCodes;
    EventRouter& router = EventRouter::Global();
    m_dataEvents = RouterSubscription(router, EventRouter::Handler0([this] {
        if (CollectionMilestonesScreen* screen = m_logic.Get()) screen->Refresh();
    }), std::vector<EventValue>{Codes::Network_ReceivedCollectionPlayerData, Codes::Network_CollectionPointsGained});
    m_awardEvents = RouterSubscription(router, EventRouter::Handler2([this](EventValue, const EventParameter& payload) {
        if (CollectionMilestonesScreen* screen = m_logic.Get()) screen->ShowRewardPopup(payload);
    }), std::vector<EventValue>{Codes::CollectionMilestones_PrizeAwarded});
    m_claimEvents = RouterSubscription(router, EventRouter::Handler2([this](EventValue, const EventParameter& payload) {
        for (size_t i = 0; i < m_cells.size(); ++i) m_cells[i].OnRewardClaimed(payload);
    }), std::vector<EventValue>{Codes::CollectionMilestones_ClaimedReward});
}

void UIGameCollectionMilestonesScreen::BuildCells(const std::vector<int32_t>& milestoneIndices) {
    m_cells.clear();
    CollectionMilestoneRewardCellServices services;
    services.claim = [](int32_t milestoneIndex, std::function<void()> onFailure) {
        CollectionMilestonesManager* manager = rows::ActiveCollectionMilestonesManager();
        if (manager == nullptr) {
            if (onFailure) onFailure();  // the feature is off: the claim fails at once
            return;
        }
        manager->ClaimMilestone(milestoneIndex, std::move(onFailure));
    };
    services.loadingPopup = [](bool open) {
        if (open) {
            QuarnScreenManager::OpenPopup(PopupNames::LoadingPopup);
        } else {
            QuarnScreenManager::ClosePopup(PopupNames::LoadingPopup);
        }
    };
    // The first reward's info, read from the screen's data when asked (the cells name milestones
    // by the server's index); a collection milestone's crate shows its own series.
    services.showInfo = [this](int32_t milestoneIndex) {
        if (!m_data) return;
        for (const CollectionMilestone& milestone : m_data->Milestones) {
            if (milestone.Index != milestoneIndex) continue;
            if (!milestone.Rewards.empty() && milestone.Rewards.front()) OpenRewardInfo(*milestone.Rewards.front(), nullptr, -1);
            return;
        }
    };
    kiln::GameObject* canvas = GetGameObject().FindChild("Canvas");
    kiln::GameObject* rows = canvas != nullptr ? canvas->FindChild(kCollectionScreenRowsName) : nullptr;
    if (rows != nullptr) {
        while (rows->GetChildCount() > 0) GetEngine().DestroyImmediate(&rows->GetChild(0));
    }
    m_cells.reserve(milestoneIndices.size());
    for (const int32_t index : milestoneIndices) {
        CollectionMilestoneRewardCellServices cellServices = services;
        const size_t position = m_cells.size();
        if (rows != nullptr && position < k_shownRows) {
            // The row: its number from 1, its first reward and its state; the tap claims.
            const float top = 1.0f - kCollectionRowHeight * static_cast<float>(position);
            kiln::Button& row = template_boxes::ButtonPanel(*rows, "Milestone" + std::to_string(index),
                                                            {0.0f, top - kCollectionRowHeight + 0.01f, 1.0f, kCollectionRowHeight - 0.02f},
                                                            kCollectionRowLocked);
            kiln::GameObject& object = row.GetGameObject();
            template_boxes::LiteralWhiteLabel(object, "Number", {0.02f, 0.1f, 0.1f, 0.8f}).SetText(std::to_string(index + 1));
            const CollectionMilestone* milestone = nullptr;
            if (m_data)
                for (const CollectionMilestone& m : m_data->Milestones)
                    if (m.Index == index) milestone = &m;
            const std::string reward = milestone != nullptr && !milestone->Rewards.empty() && milestone->Rewards.front()
                                           ? RewardAmountText(*milestone->Rewards.front())
                                           : std::string();
            template_boxes::LiteralWhiteLabel(object, "Reward", {0.15f, 0.1f, 0.5f, 0.8f}).SetText(reward);
            template_boxes::LiteralWhiteLabel(object, "Points", {0.62f, 0.1f, 0.16f, 0.8f})
                .SetText(milestone != nullptr ? std::to_string(milestone->TotalPointsToUnlock) : std::string());
            QuarnText* state = &template_boxes::LiteralWhiteLabel(object, "State", {0.8f, 0.1f, 0.18f, 0.8f});
            QuarnImage* image = object.GetComponent<QuarnImage>();
            kiln::Button* button = &row;
            // Only a claimable row takes a tap: a locked or claimed one does nothing.
            cellServices.setTrigger = [state, image, button](const char* trigger) {
                const std::string name = trigger != nullptr ? trigger : "";
                const bool claimable = name == "Claimable", claimed = name == "Claimed";
                state->SetText(QuarnText::Localise(std::string_view(claimed     ? "COLLECTION_MILESTONES_CLAIMED"
                                                                    : claimable ? "COLLECTION_MILESTONES_CLAIM"
                                                                                : "COLLECTION_MILESTONES_LOCKED")));
                if (image != nullptr) image->SetColor(claimed ? kCollectionRowClaimed : claimable ? kCollectionRowClaimable : kCollectionRowLocked);
                button->SetInteractable(claimable);
            };
            row.onClick.AddListener([this, position] {
                if (position < m_cells.size()) m_cells[position].OnClick();
            });
        }
        CollectionMilestoneRewardCell& cell = m_cells.emplace_back(std::move(cellServices));
        cell.SetRewardElement(index, m_data ? CollectionMilestoneRewardStateOf(*m_data, index) : CollectionMilestoneRewardState::Unset);
    }
}

void UIGameCollectionMilestonesScreen::Update() {
    QuarnScreenBase::Update();
    if (m_pointsBar && m_pointsBar->CurrentBarState() == AnimatedCollectionPointsBar::State::Animating)
        m_pointsBar->UpdatePointsBar(GetEngine().GetTime().GetUnscaledDeltaTime());
    m_logic.FlushEnded();
    CollectionMilestonesScreen* screen = m_logic.Get();
    if (screen == nullptr || !m_rowsChanged) return;
    // The list's visible rows changed with the rows set in the last frame.
    m_rowsChanged = false;
    screen->OnMilestoneScrollUpdated();
}

void UIGameCollectionMilestonesScreen::OnWillTransitionOut() {
    Drop();
    QuarnScreenBase::OnWillTransitionOut();
}

void UIGameCollectionMilestonesScreen::OnDestroy() {
    Drop();
    QuarnScreenBase::OnDestroy();
}

void UIGameCollectionMilestonesScreen::Drop() {
    m_rowsChanged = false;
    m_dataEvents = {};
    m_awardEvents = {};
    m_claimEvents = {};
    m_cells.clear();
    m_pointsBar.reset();
    m_logic.End(this, [](CollectionMilestonesScreen& screen) {
        screen.OnWillTransitionOut();
        screen.OnHasTransitionedOut();
    });
}

void UseCollectionMilestonesScreen() {
    static bool used = false;
    if (used) return;
    used = true;
    ScreenTemplates::UseScreen(ScreenNames::CollectionMilestonesScreen, BuildCollectionMilestonesScreenTemplate);
}

}  // namespace pitlune::client
