/*
 * Builds the collection milestones screen from template boxes and runs its logic for each showing.
 * A payload that arrives in RefreshContent waits until OnWillTransitionIn, which drops the last
 * showing, fills the service callbacks, starts the logic, subscribes to the manager's events,
 * hands over the data and starts the points bar. The logic answers with a list of milestone
 * indices, from which BuildCells makes the reward cells and draws the first rows. Cells, row
 * buttons and event handlers meet in m_cells and m_logic, so Drop must empty both when the screen
 * leaves. Update moves the bar's animation on and tells the logic, one frame late, that its rows
 * have changed.
 */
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
#include "ui/extras/UITag.h"
#include "ui/widgets/TemplateBoxes.h"
#include "ui/widgets/QuarnTextPro.h"
#include "engine/ui/Selectable.h"
#include "features/progression/collection_milestones/CollectionMilestoneRowView.h"
#include "features/progression/collection_milestones/CollectionOnboarding.h"
#include "features/progression/module/CollectionMilestonesEntry.h"

#include <algorithm>
#include <array>
#include <utility>

namespace pitlune::client {

namespace {

// The template builder and the later FindChild lookups share these names. If the two differ, the
// lookup finds nothing: the points bar does not start, or the cells are made without drawn rows.
constexpr const char* kCollectionScreenBarName = "PointsBar";
constexpr const char* kCollectionScreenBarFillName = "Fill";
constexpr const char* kCollectionScreenBarTextName = "Progress";
constexpr kiln::Color kCollectionScreenBarEmpty{0.24f, 0.24f, 0.28f, 1.0f};
constexpr kiln::Color kCollectionScreenBarFill{0.35f, 0.80f, 0.95f, 1.0f};
constexpr const char* kCollectionScreenHelpName = "HelpButton";
constexpr const char* kCollectionScreenRowsName = "Rows";
constexpr kiln::Color kCollectionScreenHelp{0.30f, 0.42f, 0.62f, 1.0f};
constexpr kiln::Color kCollectionRowLocked = CollectionMilestonesScreenColours::CellLocked;
constexpr kiln::Color kCollectionRowClaimable = CollectionMilestonesScreenColours::CellClaimable;
constexpr kiln::Color kCollectionRowClaimed = CollectionMilestonesScreenColours::CellClaimed;
// Each row takes an equal share of the Rows box: with k_shownRows at 8 that is 0.125 of its
// height.
constexpr float kCollectionRowHeight = 1.0f / static_cast<float>(UIGameCollectionMilestonesScreen::k_shownRows);

// Makes the fixed parts of the screen, with no milestone data at hand. The bar's fill and text and
// the content of the Rows box are set later, by StartPointsBar and BuildCells, for each showing.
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
    // Left and right anchors are both 0, so the fill starts with no width; StartPointsBar's
    // showFill moves the right anchor to the share reached.
    kiln::EnsureRectTransform(fill).SetLayout({0, 0}, {0, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f});
    fill.AddComponent<QuarnImage>().SetColor(kCollectionScreenBarFill);
    kiln::GameObject& progress = root.GetEngine().CreateGameObject(kCollectionScreenBarTextName, &bar);
    kiln::EnsureRectTransform(progress).Stretch();
    // Its text carries a sprite and bold tags: a rich-text label.
    QuarnTextPro& text = progress.AddComponent<QuarnTextPro>();
    // The label is stretched over the whole bar, so it is kept out of the tap targets.
    text.SetRaycastTarget(false);
    // The text set here is a finished progress string and not a key to look up.
    text.SetNoLocalisationNeeded(true);
    // The size is read from a default QuarnText, so that this rich-text label matches the plain
    // labels' default without a number of its own.
    text.SetFontSize(static_cast<float>(QuarnText().GetFontSize()));
    // How points are earned: the points table.
    kiln::Button& help = template_boxes::ButtonPanel(canvas, kCollectionScreenHelpName, {0.87f, 0.87f, 0.1f, 0.06f}, kCollectionScreenHelp);
    template_boxes::Caption(help, "COLLECTION_MILESTONES_HELP_BUTTON");
    // The listener captures nothing, so it does not depend on which showing of the screen is
    // running.
    help.onClick.AddListener([] { QuarnScreenManager::OpenPopup(PopupNames::CollectionMilestonesHelpPopup); });
    // The milestones' rows, drawn from the top as the list sets them.
    template_boxes::Box(canvas, kCollectionScreenRowsName, {0.1f, 0.12f, 0.8f, 0.72f});
}

// A row of the track: the number line down the middle (the milestone's number on its disc, the
// arm out to the cell's side, the track to the next milestone below filled by the points towards
// it, and for milestone 0 the track above filled towards it), and the reward cell on the side the
// row view gives ("Milestone<index>": its first reward, total points and state, and the narrator's
// two tags, each a mark in the cell's corner).
struct TrackRow {
    // These pointers own nothing. The objects are children of the Rows box and end when BuildCells
    // empties it, so no copy of this struct may be used after that.
    kiln::GameObject* row = nullptr;
    kiln::GameObject* disc = nullptr;
    kiln::GameObject* arm = nullptr;
    kiln::GameObject* track = nullptr;
    kiln::GameObject* index0Track = nullptr;
    kiln::Button* cell = nullptr;
    QuarnText* state = nullptr;
    std::array<kiln::GameObject*, 2> tags{};
};

using Colours = CollectionMilestonesScreenColours;

// The number line's middle strip, and the cells either side of it.
constexpr float kNumberLineLeft = 0.44f, kNumberLineWidth = 0.12f;
// In fractions of the row, a left cell covers 0.02 to 0.40 and a right one 0.60 to 0.98. The
// number line covers 0.44 to 0.56, which leaves a gap of 0.04 on either side for the arm.
constexpr float kCellWidth = 0.38f, kCellInset = 0.02f;

// Lays `object` out again by anchors (fractions of its parent: left, bottom, width, height).
void Place(kiln::GameObject& object, kiln::Rect anchors) {
    // The rect gives a corner and a size, while SetLayout wants two corners: {0.02, 0.06, 0.38,
    // 0.88} becomes the anchors (0.02, 0.06) and (0.40, 0.94). The offsets are zero, so the object
    // follows its parent's size.
    kiln::EnsureRectTransform(object).SetLayout({anchors.x, anchors.y}, {anchors.x + anchors.width, anchors.y + anchors.height}, {0, 0},
                                                {0, 0}, {0.5f, 0.5f});
}

// A vertical track piece of the number line with its fill from the top, over `anchors`.
kiln::GameObject& TrackPiece(kiln::GameObject& parent, const std::string& name, kiln::Rect anchors) {
    kiln::GameObject& piece = template_boxes::Panel(parent, name, anchors, Colours::TrackEmpty);
    // The fill starts at the top edge with no height. SetTrack finds it again by the name "Fill"
    // and pulls its lower edge down.
    template_boxes::Panel(piece, "Fill", {0.0f, 1.0f, 1.0f, 0.0f}, Colours::TrackFill);
    return piece;
}

// Shows the track filled by milestone k's share, or hides it when k is not a milestone.
void SetTrack(kiln::GameObject* track, const CollectionMilestonesData& data, int32_t k) {
    if (track == nullptr) return;
    // The row of the last milestone asks for the one after it, which is outside the list, so its
    // lower track is hidden here. The same check keeps the index below in range.
    const bool shown = k >= 0 && k < static_cast<int32_t>(data.Milestones.size());
    track->SetActive(shown);
    if (!shown) return;
    // A milestone that needs no points beyond the previous one counts as fully reached, which also
    // avoids a division by zero. Otherwise the share is the points gained over the points needed,
    // held between 0 and 1: 30 of 120 gives 0.25, and too many points still give 1.
    const int32_t fromPrevious = data.Milestones[static_cast<size_t>(k)].PointsToUnlockFromPrevious;
    const float share = fromPrevious == 0 ? 1.0f
                                          : std::clamp(static_cast<float>(data.GetCurrentPointsTowardsMilestone(k)) /
                                                           static_cast<float>(fromPrevious),
                                                       0.0f, 1.0f);
    if (kiln::GameObject* fill = track->FindChild("Fill")) {
        // The fill hangs from the top: a share of 0.25 puts its lower edge at 0.75, and a share of
        // 1 brings it down to 0.
        kiln::EnsureRectTransform(*fill).SetLayout({0, 1.0f - share}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f});
    }
}

// Builds a row in a neutral state: cell on the left and in the locked colour, arm without width,
// tags hidden, state label empty. The row view then sets the side, number line and tags through
// TrackRowWidgets, and the cell's trigger sets state text and colour. A null milestone is allowed
// and leaves the reward and points labels empty.
TrackRow BuildTrackRow(kiln::GameObject& rows, int32_t index, kiln::Rect anchors, const CollectionMilestone* milestone) {
    TrackRow out;
    kiln::GameObject& row = template_boxes::Box(rows, "Row" + std::to_string(index), anchors);
    out.row = &row;
    kiln::GameObject& line = template_boxes::Box(row, "NumberLine", {kNumberLineLeft, 0.0f, kNumberLineWidth, 1.0f});
    // The track runs from under the disc down to the row's end, towards the next row's disc; the
    // index-0 track from the row's top down to milestone 0's disc.
    out.track = &TrackPiece(line, "Track", {0.4f, 0.0f, 0.2f, 0.3f});
    // The strip is split by height: 0 to 0.3 for the track below, 0.3 to 0.7 for the disc and 0.7
    // to 1 for this one, so the pieces meet without overlapping.
    out.index0Track = &TrackPiece(line, "Index0Track", {0.4f, 0.7f, 0.2f, 0.3f});
    out.arm = &template_boxes::Panel(row, "Arm", {0.0f, 0.46f, 0.0f, 0.08f}, Colours::ArmLocked);
    out.disc = &template_boxes::Panel(line, "Disc", {0.05f, 0.3f, 0.9f, 0.4f}, Colours::DiscEmpty);
    // Indices count from 0 and the discs from 1, so milestone 0 shows "1".
    template_boxes::LiteralWhiteLabel(*out.disc, "Number", {0.0f, 0.0f, 1.0f, 1.0f}).SetText(std::to_string(index + 1));

    out.cell = &template_boxes::ButtonPanel(row, "Milestone" + std::to_string(index), {0.0f, 0.06f, kCellWidth, 0.88f}, kCollectionRowLocked);
    kiln::GameObject& cell = out.cell->GetGameObject();
    // Three things can be absent: the milestone, any reward in it, and the object behind the first
    // entry. The order of the tests matters, since each one relies on the one before.
    const std::string reward = milestone != nullptr && !milestone->Rewards.empty() && milestone->Rewards.front()
                                   ? RewardAmountText(*milestone->Rewards.front())
                                   : std::string();
    template_boxes::LiteralWhiteLabel(cell, "Reward", {0.10f, 0.1f, 0.48f, 0.8f}).SetText(reward);
    template_boxes::LiteralWhiteLabel(cell, "Points", {0.58f, 0.1f, 0.16f, 0.8f})
        .SetText(milestone != nullptr ? std::to_string(milestone->TotalPointsToUnlock) : std::string());
    out.state = &template_boxes::LiteralWhiteLabel(cell, "State", {0.75f, 0.1f, 0.24f, 0.8f});
    // The tags lie over the whole cell (the narrator's highlight finds the cell by them); each
    // shows its mark down the cell's left edge.
    const char* tagNames[] = {QZ::CollectionMilestones::k_firstRewardCellTag, QZ::CollectionMilestones::k_secondRewardCellTag};
    for (size_t t = 0; t < out.tags.size(); ++t) {
        // The boxes are named from 1, as setTag counts them: "Tag1" is tags[0].
        kiln::GameObject& tag = template_boxes::Box(cell, "Tag" + std::to_string(t + 1), {0.0f, 0.0f, 1.0f, 1.0f});
        UITag& uiTag = tag.AddComponent<UITag>();
        uiTag.m_tagName = UITagNamesClass(UITagNames::Custom);
        uiTag.m_customTag = tagNames[t];
        // The first mark covers heights 0.55 to 0.85 and the second 0.15 to 0.45, so both can show
        // on one cell.
        template_boxes::Panel(tag, "Mark", {0.01f, t == 0 ? 0.55f : 0.15f, 0.06f, 0.3f}, Colours::TagMark);
        tag.SetActive(false);
        out.tags[t] = &tag;
    }
    return out;
}

// The row view's widgets over a built row.
CollectionMilestoneRowWidgets TrackRowWidgets(const TrackRow& track) {
    // Each callback copies the TrackRow, because the caller's one is a local that ends with its
    // loop step. The copies are only pointers and reach the same widgets.
    CollectionMilestoneRowWidgets widgets;
    widgets.setUpNumberLine = [track](int32_t i, const CollectionMilestonesData& data, CollectionMilestoneRowOrientation side) {
        const bool affordable = data.CanAffordMilestone(i);
        if (auto* disc = track.disc->GetComponent<QuarnImage>()) disc->SetColor(affordable ? Colours::DiscFull : Colours::DiscEmpty);
        // The arm reaches from the number line out to the cell on its side.
        const bool right = side == CollectionMilestoneRowOrientation::Right;
        // The gap is 0.44 - (0.02 + 0.38) = 0.04. The arm therefore covers 0.56 to 0.60 for a cell
        // on the right and 0.40 to 0.44 for one on the left, touching both the number line and the
        // cell.
        const float gap = kNumberLineLeft - (kCellInset + kCellWidth);
        Place(*track.arm, {right ? kNumberLineLeft + kNumberLineWidth : kNumberLineLeft - gap, 0.46f, gap, 0.08f});
        if (auto* arm = track.arm->GetComponent<QuarnImage>()) arm->SetColor(affordable ? Colours::ArmReached : Colours::ArmLocked);
        // Only milestone 0 draws the track above its disc. For a later milestone that stretch is
        // the lower track of the row before it.
        track.index0Track->SetActive(i == 0);
        if (i == 0) SetTrack(track.index0Track, data, 0);
        SetTrack(track.track, data, i + 1);
    };
    widgets.setOrientation = [track](CollectionMilestoneRowOrientation side) {
        const float left = side == CollectionMilestoneRowOrientation::Right ? 1.0f - kCellInset - kCellWidth : kCellInset;
        Place(track.cell->GetGameObject(), {left, 0.06f, kCellWidth, 0.88f});
    };
    widgets.setTag = [track](int32_t tag, bool on) {
        // Tags are numbered 1 and 2; another number is ignored, as it would index outside the
        // array.
        if (tag >= 1 && tag <= 2) track.tags[static_cast<size_t>(tag - 1)]->SetActive(on);
    };
    return widgets;
}

// Without an active manager the milestones pointer stays null, and callers must be ready for that.
CollectionMilestonesScreenData LiveCollectionMilestonesData() {
    CollectionMilestonesScreenData data;
    if (CollectionMilestonesManager* manager = rows::ActiveCollectionMilestonesManager()) manager->TryGetCollectionMilestonesData(data.milestones);
    return data;
}

}  // namespace

void UIGameCollectionMilestonesScreen::RefreshContent(const EventParameter& payload) {
    QuarnScreenBase::RefreshContent(payload);
    // The payload is only kept here and used at the next transition in. A refresh that carries no
    // payload of this type leaves an earlier one waiting.
    if (const auto data = PayloadRecord<CollectionMilestonesScreenPayload>(payload)) m_pending = data;
}

// Sets up one showing from scratch. The order counts: the old showing is dropped, the data chosen,
// the services filled, the logic begun, and only then do events, data and the points bar reach it.
void UIGameCollectionMilestonesScreen::OnWillTransitionIn() {
    QuarnScreenBase::OnWillTransitionIn();
    Drop();
    // The payload is taken out as it is read, so that a later showing opened without one uses live
    // data and not this one again.
    const std::shared_ptr<CollectionMilestonesScreenPayload> pending = std::exchange(m_pending, nullptr);
    CollectionMilestonesScreenData data = pending ? pending->Data : LiveCollectionMilestonesData();
    // A payload may come without milestones; they are then taken from the manager, while the rest
    // of the payload's data is kept.
    if (!data.milestones) data.milestones = LiveCollectionMilestonesData().milestones;

    CollectionMilestonesScreenServices services;
    services.screenViewed = [](int32_t points, int32_t needed) {
        if (Quarn::Analytics::GameAnalyticsCollector* collector = GameCollector()) collector->CollectionMilestoneScreenViewed(points, needed);
    };
    // Without a save the onboarding counts as seen, since there would be nowhere to record that it
    // was shown.
    services.hasSeenOnboarding = [] { return !SaveManager::HasInstance() || SaveManager::Current()->m_hasSeenLegendaryDriversOnboarding; };
    services.markOnboardingSeen = [] {
        if (!SaveManager::HasInstance()) return;
        SaveManager::Current()->m_hasSeenLegendaryDriversOnboarding = true;
        // Saved at once, so the flag does not wait for some later save.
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
        // The id is checked to be a driver's before the card is asked for, so a reward of another
        // kind answers false and so does a missing card manager.
        const auto driver = cards != nullptr && cards->IsDriver(driverId) ? cards->GetDriverCard(driverId, 1) : nullptr;
        return driver != nullptr && driver->CardRarity == Rarity::Legendary;
    };
    // The claim's card records are applied before its award event: the copies held before are
    // those held now less the reward's.
    services.rewardPopup.copiesHeldBefore = [](const RewardData& reward) {
        auto* cards = dynamic_cast<CardManager*>(Game::CardManager());
        const int64_t now = cards != nullptr ? cards->GetCardRecordAmount(reward.ItemGuid) : 0;
        // With 5 copies held now and 2 in the reward, the player held 3 before the claim.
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
    // Kept before the data is moved on below. BuildCells and the info popup read the milestones
    // from m_data, and BuildCells can run as soon as the logic receives the data.
    m_data = data.milestones;
    // The cells are rebuilt at once, but the logic hears of its visible rows only in the next
    // Update, through the flag.
    list.setRows = [this](const std::vector<int32_t>& milestoneIndices) {
        BuildCells(milestoneIndices);
        m_rowsChanged = true;
    };
    // The services and the list are moved into the logic here, so nothing below may use them.
    CollectionMilestonesScreen& screen = m_logic.Begin(this, std::make_unique<CollectionMilestonesScreen>(std::move(services), std::move(list)),
                                                       GetEngine().GetTime().GetRealtimeSinceStartupAsDouble());
    screen.OnWillTransitionIn();
    // The subscriptions are in place before the data is handed over, so an event routed from that
    // moment on already finds this showing.
    HearManagerEvents();
    screen.OnDataReceived(std::move(data));
    StartPointsBar();
}

void UIGameCollectionMilestonesScreen::StartPointsBar() {
    // Reset first, so that an early return below leaves no bar from an earlier showing.
    m_pointsBar.reset();
    CollectionMilestonesManager* manager = rows::ActiveCollectionMilestonesManager();
    kiln::GameObject* canvas = GetGameObject().FindChild("Canvas");
    kiln::GameObject* bar = canvas != nullptr ? canvas->FindChild(kCollectionScreenBarName) : nullptr;
    if (manager == nullptr || bar == nullptr) return;
    kiln::GameObject* fill = bar->FindChild(kCollectionScreenBarFillName);
    kiln::GameObject* progress = bar->FindChild(kCollectionScreenBarTextName);
    // The slider: its maximum and value, shown as the fill's share of the bar.
    auto slider = std::make_shared<std::pair<float, float>>(0.0f, 0.0f);
    // The callbacks live on inside m_pointsBar after this function returns, so they share the
    // slider's two numbers through a shared pointer. A maximum of 200 with a value of 50 gives a
    // fill of 0.25. A maximum that is still 0 gives an empty bar and no division.
    const auto showFill = [fill, slider] {
        if (fill == nullptr) return;
        const float share = slider->first > 0.0f ? std::clamp(slider->second / slider->first, 0.0f, 1.0f) : 0.0f;
        kiln::EnsureRectTransform(*fill).SetLayout({0, 0}, {share, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f});
    };
    CollectionPointsBarWidgets widgets;
    // Both setters redraw the fill, so maximum and value may come in either order.
    widgets.setSliderMaximum = [slider, showFill](float maximum) {
        slider->first = maximum;
        showFill();
    };
    widgets.setSliderValue = [slider, showFill](float value) {
        slider->second = value;
        showFill();
    };
    widgets.setProgressText = [progress](const std::string& text) {
        if (auto* label = progress != nullptr ? progress->GetComponent<QuarnTextPro>() : nullptr) label->SetText(text);
    };
    m_pointsBar = std::make_unique<AnimatedCollectionPointsBar>(CollectionPointsSourceOf(*manager), std::move(widgets), EventRouter::Global());
    // The bar is first set to what the player last saw and only then told to animate; the other
    // way round there would be no old value to start from. Without milestone data it stays at the
    // last seen value.
    m_pointsBar->OnShown();
    m_pointsBar->SetBarValueToLastSeen();
    if (m_pointsBar->IsMilestoneDataAvailable()) m_pointsBar->SetBarToAnimate();
}

// Reads the text back from the label on the screen. A missing object at any step gives an empty
// string.
std::string UIGameCollectionMilestonesScreen::PointsBarText() const {
    kiln::GameObject* canvas = GetGameObject().FindChild("Canvas");
    kiln::GameObject* bar = canvas != nullptr ? canvas->FindChild(kCollectionScreenBarName) : nullptr;
    kiln::GameObject* progress = bar != nullptr ? bar->FindChild(kCollectionScreenBarTextName) : nullptr;
    const QuarnTextPro* label = progress != nullptr ? progress->GetComponent<QuarnTextPro>() : nullptr;
    return label != nullptr ? label->GetText() : std::string();
}

// Assigning a new subscription replaces the one held before, so a second call does not make an
// event arrive twice. The handlers capture this, which is why Drop must clear them.
void UIGameCollectionMilestonesScreen::HearManagerEvents() {
    using Codes = CollectionMilestoneEventCodes;
    EventRouter& router = EventRouter::Global();
    m_dataEvents = RouterSubscription(router, EventRouter::Handler0([this] {
        // The logic is looked up for each event, as it may have ended by the time one arrives.
        if (CollectionMilestonesScreen* screen = m_logic.Get()) screen->Refresh();
    }), std::vector<EventValue>{Codes::Network_ReceivedCollectionPlayerData, Codes::Network_CollectionPointsGained});
    m_awardEvents = RouterSubscription(router, EventRouter::Handler2([this](EventValue, const EventParameter& payload) {
        if (CollectionMilestonesScreen* screen = m_logic.Get()) screen->ShowRewardPopup(payload);
    }), std::vector<EventValue>{Codes::CollectionMilestones_PrizeAwarded});
    m_claimEvents = RouterSubscription(router, EventRouter::Handler2([this](EventValue, const EventParameter& payload) {
        // Each cell gets the payload, whichever milestone was claimed. The loop goes by index and
        // reads the size on each pass, so it holds no iterator across the call.
        for (size_t i = 0; i < m_cells.size(); ++i) m_cells[i].OnRewardClaimed(payload);
    }), std::vector<EventValue>{Codes::CollectionMilestones_ClaimedReward});
}

// Makes one cell for each index given, in the same order, also for rows past k_shownRows or when
// the Rows box is not found; those cells have no widgets. Only the first k_shownRows are drawn.
void UIGameCollectionMilestonesScreen::BuildCells(const std::vector<int32_t>& milestoneIndices) {
    // The old cells go before their widgets, because their triggers hold plain pointers to the
    // labels, images and buttons destroyed below.
    m_cells.clear();
    CollectionMilestoneRewardCellServices services;
    services.claim = [](int32_t milestoneIndex, std::function<void()> onFailure) {
        // The manager is looked up at the tap and not when the cell is built, so a flag turned off
        // in between is noticed.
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
            // The search ends at the matching milestone, even when it has no reward to show.
            return;
        }
    };
    kiln::GameObject* canvas = GetGameObject().FindChild("Canvas");
    kiln::GameObject* rows = canvas != nullptr ? canvas->FindChild(kCollectionScreenRowsName) : nullptr;
    // The loop takes child 0 until the box is empty, so it relies on the child leaving the box at
    // once, as DestroyImmediate is there to do. It also keeps old rows from standing beside the
    // new ones.
    if (rows != nullptr) {
        while (rows->GetChildCount() > 0) GetEngine().DestroyImmediate(&rows->GetChild(0));
    }
    // With room for all cells, adding one does not move those already made.
    m_cells.reserve(milestoneIndices.size());
    for (const int32_t index : milestoneIndices) {
        CollectionMilestoneRewardCellServices cellServices = services;
        // This is the place the new cell will take in m_cells, as it is added at the end of this
        // same step. The tap handler below depends on that.
        const size_t position = m_cells.size();
        if (rows != nullptr && position < k_shownRows) {
            // Rows are stacked from the top: position 2 has its top at 1 - 2 * 0.125 = 0.75 and
            // its bottom at 0.625.
            const float top = 1.0f - kCollectionRowHeight * static_cast<float>(position);
            const CollectionMilestone* milestone = nullptr;
            if (m_data)
                for (const CollectionMilestone& m : m_data->Milestones)
                    if (m.Index == index) milestone = &m;
            TrackRow track = BuildTrackRow(*rows, index, {0.0f, top - kCollectionRowHeight, 1.0f, kCollectionRowHeight}, milestone);
            QuarnText* state = track.state;
            QuarnImage* image = track.cell->GetGameObject().GetComponent<QuarnImage>();
            kiln::Button* button = track.cell;
            // Only a claimable cell takes a tap: a locked or claimed one does nothing.
            cellServices.setTrigger = [state, image, button](const char* trigger) {
                // Any name other than the two tested, and also null, draws the cell as locked and
                // closed to taps.
                const std::string name = trigger != nullptr ? trigger : "";
                const bool claimable = name == "Claimable", claimed = name == "Claimed";
                state->SetText(QuarnText::Localise(std::string_view(claimed     ? "COLLECTION_MILESTONES_CLAIMED"
                                                                    : claimable ? "COLLECTION_MILESTONES_CLAIM"
                                                                                : "COLLECTION_MILESTONES_LOCKED")));
                if (image != nullptr) image->SetColor(claimed ? kCollectionRowClaimed : claimable ? kCollectionRowClaimable : kCollectionRowLocked);
                button->SetInteractable(claimable);
            };
            // The tap keeps a position and not a reference to the cell. Drop clears m_cells but
            // leaves the drawn buttons standing, so a late tap finds no cell at its position and
            // does nothing.
            track.cell->onClick.AddListener([this, position] {
                if (position < m_cells.size()) m_cells[position].OnClick();
            });
            // The row view puts the cell on its side, sets up the number line and the tags.
            CollectionMilestoneRewardItemView view([data = m_data] { return data; }, TrackRowWidgets(track));
            // The view lasts only for this loop step, so side, number line and tags are laid out
            // once per build, from the data held at that time.
            view.SetModel(index);
        }
        // The cell gets its trigger with its services and its state afterwards, so the state can
        // reach the drawn widgets. Without data the state is Unset.
        CollectionMilestoneRewardCell& cell = m_cells.emplace_back(std::move(cellServices));
        cell.SetRewardElement(index, m_data ? CollectionMilestoneRewardStateOf(*m_data, index) : CollectionMilestoneRewardState::Unset);
    }
}

void UIGameCollectionMilestonesScreen::Update() {
    QuarnScreenBase::Update();
    // Only a running animation is given time. The unscaled delta keeps it moving at the same speed
    // when the game's time is slowed or stopped.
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
    // Covers a screen destroyed without a transition out. After one, the subscriptions, cells and
    // bar are already empty.
    Drop();
    QuarnScreenBase::OnDestroy();
}

// Ends a showing and can be repeated. The subscriptions go first, so no manager event reaches
// cells or logic while they are taken down, and the logic then gets its two closing calls in
// order. m_pending is left alone on purpose: OnWillTransitionIn calls this before it reads the
// payload.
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
    // Only the builder function is handed over, under the screen's name; it captures no state, so
    // each screen built from it starts alike.
    ScreenTemplates::UseScreen(ScreenNames::CollectionMilestonesScreen, BuildCollectionMilestonesScreenTemplate);
}

}  // namespace pitlune::client
