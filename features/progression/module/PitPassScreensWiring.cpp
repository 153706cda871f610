/*
 * Builds the milestone screen, the legendary driver celebration, the leaving question and the
 * claimed rewards popup from code, and joins each to its logic. UsePitPassScreens registers the
 * builders; on opening, the milestone screen and the celebration create a logic object and hand it
 * callbacks into the game and the component's own parts. The logic then asks for rows and header
 * changes, and the component's Update runs the countdowns and passes on list changes. Rows and
 * logic are retired first and freed in a later frame, because the call that ends them can come
 * from inside them.
 */
#include "features/progression/module/PitPassScreensWiring.h"

#include "features/collection/module/CardStatsPopupWiring.h"
#include "features/progression/module/CollectionMilestonesScreenWiring.h"
#include "features/collection/module/CollectionOnboardingWiring.h"
#include "features/progression/module/PitPassPopupsWiring.h"
#include "features/collection/module/RewardInfoPopupsWiring.h"

#include "analytics/GameAnalyticsCollector.h"
#include "app/compose/ScreenTemplates.h"
#include "backend/persistence/SaveManager.h"
#include "app/game/Game.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Gyroscope.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "features/collection/cards/CardManager.h"
#include "features/collection/ui/CardPopupData.h"
#include "features/home/navigation/MainScreensStateManager.h"
#include "features/platform_services/module/PlatformCollector.h"
#include "features/progression/module/PitPassRow.h"
#include "features/progression/pit_pass/PitPassClaimPresentation.h"
#include "features/progression/pit_pass/PitPassManager.h"
#include "features/progression/ui/PitPassMilestoneScreenData.h"
#include "features/store/store/StoreManager.h"
#include "foundation/EventRouter.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/ScreenPayloads.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"
#include "ui/core/TemplateRoot.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <type_traits>
#include <utility>

namespace pitlune::client {

namespace {

// Null when the game has no pit pass manager or one of another class. The callbacks below call
// this each time instead of keeping the pointer, so they do not hold on to a manager that has been
// replaced.
QZ::PitPass::PitPassManager* MilestoneScreenPitPassManager() {
    return dynamic_cast<QZ::PitPass::PitPassManager*>(Game::PitPassManager());
}

// The store holds the product of the manager's current pass: its premium can be bought.
bool MilestoneScreenStoreSellsPass() {
    QZ::PitPass::PitPassManager* manager = MilestoneScreenPitPassManager();
    const std::shared_ptr<QZ::PitPass::PitPass> current = manager != nullptr ? manager->Current() : nullptr;
    // A missing pass, a pass without its event and an event without a product code all end as an
    // empty string, which the last line turns into false before the store is asked.
    const std::string code = current != nullptr && current->Event() != nullptr ? current->Event()->IAPCode : std::string();
    const auto* store = dynamic_cast<const store::StoreManager*>(Game::StoreManager());
    return store != nullptr && !code.empty() && store->GetItemByIAPId(code) != nullptr;
}

// The screen and popup templates of this file: a stretched root with its canvas group, animator
// and transitions, a canvas, and the component named for the screen manager.
template <typename Component, typename Name>
Component& BuildPitPassCodeTemplate(kiln::GameObject& root, Name name) {
    // Has to come first: the builders fetch the "Canvas" child right after this function and
    // dereference it without a test.
    TemplateCanvas(root);
    auto& component = root.AddComponent<Component>();
    component.SetAnimationType(ScreenAnimationNames::None);
    // The branch that is not taken is not instantiated, so a screen component needs no
    // SetPopupName and a popup component no SetScreenName.
    if constexpr (std::is_same_v<Name, ScreenNames>) {
        component.SetScreenName(name);
    } else {
        component.SetPopupName(name);
    }
    return component;
}

// The builders create the parts under these names and the components find them again by the same
// constants. A part created under another name would simply not be found, and its updates and taps
// would be skipped without an error.
constexpr const char* kPitPassRowsName = "Rows";
constexpr const char* kPitPassRowLabelName = "Label";
constexpr const char* kPitPassRowButtonName = "Button";
constexpr const char* kPitPassFreeCellName = "FreeCell";
constexpr const char* kPitPassPremiumCellName = "PremiumCell";
// The list: rows of this height down from the top, centred on the position the list shows.
constexpr float kPitPassRowHeight = 0.08f;

constexpr const char* kPitPassCellLockName = "LockIcon";
constexpr const char* kPitPassCellInfoName = "InfoButton";
constexpr const char* kPitPassCellStateName = "State";
constexpr const char* kPitPassRowDividerName = "Divider";
constexpr const char* kPitPassRowExtensionName = "Extension";
constexpr const char* kPitPassRowGradientName = "CalendarGradient";
constexpr const char* kPitPassTitleName = "Title";
constexpr const char* kPitPassTimerName = "Timer";
constexpr const char* kPitPassEndedName = "Ended";
constexpr const char* kPitPassBackName = "BackButton";
constexpr const char* kPitPassLeaveName = "LeaveButton";
constexpr const char* kPitPassPurchaseName = "PurchaseButton";
constexpr const char* kPitPassBannerName = "Banner";
constexpr const char* kPitPassParticlesName = "Particles";
constexpr const char* kPitPassForceFieldName = "ForceField";

// The rectangle is given as left, bottom, width and height in fractions of the parent, and turned
// into two corner anchors with zero offsets. The back button's {0.02, 0.93, 0.08, 0.05} thus runs
// from (0.02, 0.93) to (0.10, 0.98).
kiln::GameObject& PitPassScreenPart(kiln::GameObject& parent, const char* name, kiln::Rect anchors) {
    kiln::GameObject& part = parent.GetEngine().CreateGameObject(name, &parent);
    kiln::EnsureRectTransform(part).SetLayout({anchors.x, anchors.y}, {anchors.x + anchors.width, anchors.y + anchors.height}, {0, 0},
                                              {0, 0}, {0.5f, 0.5f});
    return part;
}

QuarnText& PitPassScreenLabel(kiln::GameObject& object) {
    QuarnText& text = object.AddComponent<QuarnText>();
    text.SetColor(kiln::Color::White());
    // The label must not take the tap meant for the button it lies on. Its text is set literally
    // or already localised by the caller, hence the next line.
    text.SetRaycastTarget(false);
    text.SetNoLocalisationNeeded(true);
    return text;
}

kiln::Button& PitPassScreenButton(kiln::GameObject& object, kiln::Color colour) {
    object.AddComponent<QuarnImage>().SetColor(colour);
    kiln::Button& button = object.AddComponent<kiln::Button>();
    // Without a transition the button does not tint its image by state, so the colour given here
    // stays as it is.
    button.SetTransition(kiln::Selectable::Transition::None);
    return button;
}

// The force field marker's place across the particles' strip for a speed (the middle at rest).
void PlacePitPassForceField(kiln::GameObject& marker, float speed) {
    constexpr float width = 0.04f;
    // The clamp keeps the whole marker inside the strip. Speed 0 gives centre 0.5 and a marker
    // from 0.48 to 0.52; speed 0.7 would give centre 1.2, is held at 0.98, and the marker runs
    // from 0.96 to 1.0.
    const float centre = std::clamp(0.5f + speed, width / 2, 1.0f - width / 2);
    kiln::EnsureRectTransform(marker).SetLayout({centre - width / 2, 0.0f}, {centre + width / 2, 1.0f}, {0, 0}, {0, 0}, {0.5f, 0.5f});
}

// Back and leave share one place, and so do the countdown and the ended notice, so of each pair
// one at most should be active. The parts are found later by name, so no reference to them is kept
// on the component.
void BuildMilestoneScreenTemplate(kiln::GameObject& root) {
    BuildPitPassCodeTemplate<UIGamePitPassMilestoneScreen>(root, ScreenNames::PitPassMilestoneScreen);
    kiln::GameObject& canvas = *root.FindChild("Canvas");
    kiln::GameObject& rows = root.GetEngine().CreateGameObject(kPitPassRowsName, &canvas);
    kiln::EnsureRectTransform(rows).Stretch();
    // The header over the list: back or leave at the left, the title, the countdown or the
    // ended notice at the right; the featured reward's banner below it.
    PitPassScreenButton(PitPassScreenPart(canvas, kPitPassBackName, {0.02f, 0.93f, 0.08f, 0.05f}), PitPassMilestoneScreenColours::Back);
    PitPassScreenButton(PitPassScreenPart(canvas, kPitPassLeaveName, {0.02f, 0.93f, 0.08f, 0.05f}), PitPassMilestoneScreenColours::Leave);
    PitPassScreenLabel(PitPassScreenPart(canvas, kPitPassTitleName, {0.12f, 0.93f, 0.34f, 0.05f}));
    // Premium's purchase, shown while the pass runs and its premium track is not bought.
    kiln::GameObject& purchase = PitPassScreenPart(canvas, kPitPassPurchaseName, {0.47f, 0.93f, 0.20f, 0.05f});
    PitPassScreenButton(purchase, PitPassMilestoneScreenColours::Purchase);
    PitPassScreenLabel(PitPassScreenPart(purchase, "Text", {0.0f, 0.0f, 1.0f, 1.0f}));
    // It has to start hidden: ShowPurchaseButton returns when the wanted state equals the present
    // one, and writes the button's words when it turns the button on. A button built active would
    // be left without its text.
    purchase.SetActive(false);
    PitPassScreenLabel(PitPassScreenPart(canvas, kPitPassTimerName, {0.69f, 0.93f, 0.29f, 0.05f}));
    PitPassScreenLabel(PitPassScreenPart(canvas, kPitPassEndedName, {0.69f, 0.93f, 0.29f, 0.05f})).SetText("Ended");
    kiln::GameObject& banner = PitPassScreenPart(canvas, kPitPassBannerName, {0.10f, 0.85f, 0.80f, 0.06f});
    PitPassScreenButton(banner, PitPassMilestoneScreenColours::Banner);
    PitPassScreenLabel(PitPassScreenPart(banner, "Text", {0.0f, 0.0f, 1.0f, 1.0f}));
    // Hidden until the logic calls setBannerShown; until then no position to scroll to is known
    // either.
    banner.SetActive(false);
    // The particles' stand-in along the bottom: a strip with the force field's marker.
    kiln::GameObject& particles = PitPassScreenPart(canvas, kPitPassParticlesName, {0.0f, 0.0f, 1.0f, 0.04f});
    particles.AddComponent<QuarnImage>().SetColor(PitPassMilestoneScreenColours::Particles);
    kiln::GameObject& marker = root.GetEngine().CreateGameObject(kPitPassForceFieldName, &particles);
    marker.AddComponent<QuarnImage>().SetColor(PitPassMilestoneScreenColours::ForceField);
    PlacePitPassForceField(marker, 0.0f);
    particles.SetActive(false);
}

// The row's colour by its kind, for captures.
kiln::Color PitPassRowColour(QZ::PitPass::PitPassScrollerModelType type) {
    // There is no default case, so each kind must be named here; a value outside the four falls
    // through to the black below the switch.
    switch (type) {
        case QZ::PitPass::PitPassScrollerModelType::Reward: return {0.14f, 0.16f, 0.22f, 1.0f};
        case QZ::PitPass::PitPassScrollerModelType::MilestoneUnlockInfo: return {0.16f, 0.35f, 0.78f, 1.0f};
        case QZ::PitPass::PitPassScrollerModelType::SkipMilestone: return {0.94f, 0.59f, 0.16f, 1.0f};
        case QZ::PitPass::PitPassScrollerModelType::BonusBank: return {0.55f, 0.20f, 0.55f, 1.0f};
    }
    return {0, 0, 0, 1};
}

}  // namespace

// Maps a cell's animator trigger to its colour. A trigger that is not listed, and the empty one a
// new cell is built with, gives the neutral grey of the last line.
kiln::Color PitPassCellLooks::Colour(std::string_view trigger) {
    const auto rgb = [](int r, int g, int b) { return kiln::Color{r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; };
    // The pulses replay a state's animation: the cell keeps the state's colour.
    if (trigger == "Claimable" || trigger == "PulseClaimable") return rgb(40, 150, 70);
    if (trigger == "Claimed") return rgb(30, 90, 60);
    if (trigger == "FreeLocked") return rgb(90, 90, 100);
    if (trigger == "PremiumLocked" || trigger == "PulseLocked") return rgb(120, 60, 170);
    if (trigger == "Banner") return PitPassMilestoneScreenColours::Banner;
    return rgb(55, 60, 75);
}

// The bank row has its own trigger names, hence a table apart from the cells'. An unlisted trigger
// gives back the colour the row was built with, so it reads as no special state.
kiln::Color PitPassBankLooks::Colour(std::string_view trigger) {
    const auto rgb = [](int r, int g, int b) { return kiln::Color{r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; };
    if (trigger == "isLocked") return rgb(70, 70, 80);
    if (trigger == "isLockedPitPass") return rgb(120, 60, 170);
    if (trigger == "isUnlocked") return rgb(150, 120, 20);
    if (trigger == "isCollectable") return rgb(40, 150, 70);
    if (trigger == "isCollected") return rgb(30, 90, 60);
    if (trigger == "isCollectLocked") return rgb(120, 40, 40);
    return PitPassRowColour(QZ::PitPass::PitPassScrollerModelType::BonusBank);
}

// An empty key means that the state has no words; the cell then clears its text instead of looking
// the key up. "Banner" is such a case: it has a colour above but no key here.
const char* PitPassCellLooks::TextKey(std::string_view trigger) {
    if (trigger == "Claimable" || trigger == "PulseClaimable") return "PITPASS_CELL_CLAIM";
    if (trigger == "Claimed") return "PITPASS_CELL_CLAIMED";
    if (trigger == "FreeLocked") return "PITPASS_CELL_LOCKED";
    if (trigger == "PremiumLocked" || trigger == "PulseLocked") return "PITPASS_CELL_PREMIUM";
    return "";
}

namespace {

// The celebration: a dark backdrop, the title, the driver's name and the continue button.
void BuildLegendaryUnlockPopupTemplate(kiln::GameObject& root) {
    // The label and button references set below point into the template. RemapReferences names the
    // same two fields, so a copy can be turned to its own objects; a reference added here has to
    // be added there too.
    auto& popup = BuildPitPassCodeTemplate<UIGameLegendaryDriverUnlockPopup>(root, PopupNames::LegendaryDriverUnlockPopup);
    kiln::GameObject& canvas = *root.FindChild("Canvas");
    template_boxes::Panel(canvas, "Backdrop", {0.0f, 0.0f, 1.0f, 1.0f}, kiln::Color{0.10f, 0.08f, 0.16f, 0.95f});
    QuarnText& title = template_boxes::WhiteLabel(canvas, "Title", {0.1f, 0.7f, 0.8f, 0.08f});
    title.SetAlignment(kiln::TextAnchor::MiddleCenter);
    title.SetCustomKey("LEGENDARY_UNLOCK_TITLE");
    // The driver's name is data and not a key, hence the literal label, while the title above
    // takes a localisation key.
    popup.m_driverName = &template_boxes::LiteralWhiteLabel(canvas, "DriverName", {0.1f, 0.5f, 0.8f, 0.12f});
    popup.m_driverName->SetAlignment(kiln::TextAnchor::MiddleCenter);
    popup.m_continue = &template_boxes::ButtonPanel(canvas, "ContinueButton", {0.3f, 0.2f, 0.4f, 0.08f}, kiln::Color{0.85f, 0.65f, 0.20f, 1.0f});
    template_boxes::Caption(*popup.m_continue, "LEGENDARY_UNLOCK_CONTINUE");
}

constexpr const char* kPitPassLeaveConfirmName = "ConfirmButton";
constexpr const char* kPitPassLeaveCancelName = "CancelButton";

// The question on a panel (the screen below takes no tap while it is open), the confirm button
// (leave the ended pass) and the cancel.
void BuildLeavingPitPassPopupTemplate(kiln::GameObject& root) {
    // The component finds both buttons by name in Awake, so the builder stores no references on
    // it. Confirm spans 0.10 to 0.45 of the width and cancel 0.55 to 0.90, which leaves a gap of a
    // tenth between the two opposite answers.
    BuildPitPassCodeTemplate<UIGameLeavingPitPassPopup>(root, PopupNames::LeavingPitPassPopup);
    kiln::GameObject& canvas = *root.FindChild("Canvas");
    template_boxes::TapBlocker(canvas);
    template_boxes::Panel(canvas, "Backdrop", {0.05f, 0.3f, 0.9f, 0.4f}, kiln::Color{0.10f, 0.08f, 0.16f, 0.95f});
    QuarnText& title = template_boxes::WhiteLabel(canvas, "Title", {0.1f, 0.55f, 0.8f, 0.1f});
    title.SetAlignment(kiln::TextAnchor::MiddleCenter);
    title.SetCustomKey("PITPASS_LEAVE_EXHIBITION_TITLE");
    template_boxes::Caption(template_boxes::ButtonPanel(canvas, kPitPassLeaveConfirmName, {0.1f, 0.35f, 0.35f, 0.1f},
                                                        kiln::Color{0.85f, 0.30f, 0.25f, 1.0f}),
                            "PITPASS_LEAVE_EXHIBITION_CONFIRM");
    template_boxes::Caption(template_boxes::ButtonPanel(canvas, kPitPassLeaveCancelName, {0.55f, 0.35f, 0.35f, 0.1f},
                                                        kiln::Color{0.30f, 0.35f, 0.45f, 1.0f}),
                            "PITPASS_LEAVE_EXHIBITION_CANCEL");
}

constexpr const char* kPitPassRewardSlotName = "Reward";
constexpr const char* kPitPassLegacyCounterName = "LegacyPointsCounter";
constexpr const char* kPitPassRewardCloseName = "Button";
namespace PitPassRewardClaimedColours {
constexpr kiln::Color Backdrop{0.08f, 0.10f, 0.16f, 0.92f};
}

void BuildRewardClaimedPopupTemplate(kiln::GameObject& root) {
    BuildPitPassCodeTemplate<UIGamePitPassRewardClaimedPopup>(root, PopupNames::PitPassRewardClaimedPopup);
    kiln::GameObject& canvas = *root.FindChild("Canvas");
    // The tap anywhere that closes the popup: a button under the rewards over the whole popup.
    PitPassScreenButton(PitPassScreenPart(canvas, kPitPassRewardCloseName, {0.0f, 0.0f, 1.0f, 1.0f}), PitPassRewardClaimedColours::Backdrop);
    // Slots are 0.20 wide and start every 0.23: slot 0 covers 0.05 to 0.25, slot 1 0.28 to 0.48
    // and slot 3 0.74 to 0.94. A fifth slot would start at 0.97 and run off the screen, so raising
    // k_rewardSlots past four needs a new spacing.
    for (size_t slot = 0; slot < UIGamePitPassRewardClaimedPopup::k_rewardSlots; ++slot) {
        kiln::GameObject& item = root.GetEngine().CreateGameObject(kPitPassRewardSlotName + std::to_string(slot), &canvas);
        const float left = 0.05f + 0.23f * static_cast<float>(slot);
        kiln::EnsureRectTransform(item).SetLayout({left, 0.4f}, {left + 0.2f, 0.6f}, {0, 0}, {0, 0}, {0.5f, 0.5f});
        // The texts take no taps, so a tap on a reward reaches the closing button underneath.
        item.AddComponent<QuarnText>().SetRaycastTarget(false);
        item.SetActive(false);
    }
    kiln::GameObject& legacy = root.GetEngine().CreateGameObject(kPitPassLegacyCounterName, &canvas);
    kiln::EnsureRectTransform(legacy).SetLayout({0.3f, 0.75f}, {0.7f, 0.9f}, {0, 0}, {0, 0}, {0.5f, 0.5f});
    legacy.SetActive(false);
}

// Returns a reference, so the same function reads, sets and clears the pointer. It is set when the
// popup begins to come in and cleared after it has gone out or when it is destroyed, each time
// with a test that it still names the caller; otherwise an old popup destroyed late would wipe out
// a newer one.
UIGamePitPassRewardClaimedPopup*& ShownRewardClaimedPopup() {
    static UIGamePitPassRewardClaimedPopup* shown = nullptr;
    return shown;
}

// Follows the same rule for the leaving popup, but is cleared as soon as the popup starts to go
// out instead of after the transition.
UIGameLeavingPitPassPopup*& ShownLeavingPitPassPopup() {
    static UIGameLeavingPitPassPopup* shown = nullptr;
    return shown;
}

}  // namespace

void UIGamePitPassMilestoneScreen::RefreshContent(const EventParameter& payload) {
    QuarnScreenBase::RefreshContent(payload);
    // The pass is only set aside here, since the logic is created in OnWillTransitionIn. A payload
    // that arrives while the screen is already up therefore waits for the next opening.
    if (const auto data = PayloadRecord<QZ::PitPass::PitPassMilestoneScreenData>(payload)) m_pendingPass = data->Pass();
}

void UIGamePitPassMilestoneScreen::OnWillTransitionIn() {
    QuarnScreenBase::OnWillTransitionIn();
    // Ends any logic left from an earlier showing before a new one is begun, so two do not drive
    // the same rows.
    Drop();
    QZ::PitPass::PitPassManager* manager = MilestoneScreenPitPassManager();
    // The payload's pass is taken out, so it serves one opening; a later opening without a payload
    // shows the manager's current pass and not the old one.
    std::shared_ptr<QZ::PitPass::PitPass> pass = std::exchange(m_pendingPass, nullptr);
    if (!pass && manager != nullptr) pass = manager->Current();
    // Set before the logic gets its data: building the rows sets up their reward cells from
    // m_shownPass, and the cells stay unfilled while it is null.
    m_shownPass = pass;
    kiln::Engine* engine = &GetEngine();
    QZ::PitPass::PitPassMilestoneScreenServices services;
    // The current pass is fetched anew on each call and may differ from the shown one, for
    // instance when the screen was opened with a payload for another pass.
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
    // The save counts the screen's openings; the first three are reported ("PitPass.Viewed").
    services.loadViewCount = [] {
        return SaveManager::HasInstance() && SaveManager::Current() != nullptr ? SaveManager::Current()->m_pitPassMilestoneScreenViewCount
                                                                               : 0;
    };
    services.storeViewCount = [](int32_t views) {
        // Without a save the count is dropped, and loadViewCount goes on answering 0. With one,
        // the save is written at once.
        if (!SaveManager::HasInstance() || SaveManager::Current() == nullptr) return;
        SaveManager::Current()->m_pitPassMilestoneScreenViewCount = views;
        SaveManager::Save();
    };
    services.reportScreenViewed = [] {
        if (Quarn::Analytics::GameAnalyticsCollector* collector = GameCollector()) collector->PitPassScreenViewed();
    };
    services.reportPitPassShown = [](const std::string& source, int32_t passIndex) {
        if (Quarn::Analytics::GameAnalyticsCollector* collector = GameCollector()) collector->PitPassShown(source, passIndex);
    };
    // A fill that unlocked the bonus bank: the manager's flag, cleared once the screen played it.
    services.bonusBankUnlockTriggered = [] {
        QZ::PitPass::PitPassManager* live = MilestoneScreenPitPassManager();
        return live != nullptr && live->BonusBankUnlockTriggered;
    };
    services.clearBonusBankUnlockTriggered = [] {
        if (QZ::PitPass::PitPassManager* live = MilestoneScreenPitPassManager()) live->BonusBankUnlockTriggered = false;
    };
    services.openBonusBankUnlockPopup = [] { QuarnScreenManager::OpenPopup(PopupNames::PitPassBonusBankUnlockPopup); };
    services.openRewardPopup = [](const std::vector<RewardData>& rewards) {
        QuarnScreenManager::OpenPopup(PopupNames::PitPassRewardClaimedPopup, std::make_shared<rows::PitPassRewardPopupData>(rewards));
    };
    services.openLeavingPopup = [](std::function<void()> onConfirm) {
        // The confirm action travels in the popup's payload; the popup runs it after closing
        // itself, so the action may leave this screen.
        QuarnScreenManager::OpenPopup(PopupNames::LeavingPitPassPopup, std::make_shared<LeavingPitPassPopupData>(std::move(onConfirm)));
    };
    services.finishActivePass = [] {
        if (QZ::PitPass::PitPassManager* live = MilestoneScreenPitPassManager()) live->FinishActivePitPass();
    };
    services.goToHomeScreen = [] { QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen); };
    services.openPurchasePopup = [](const std::shared_ptr<QZ::PitPass::PitPass>& shown, const std::string& source) {
        OpenPitPassPurchasePopup(shown, source);
    };
    // The widgets and services capture this component or the engine by raw pointer, which holds
    // because m_logic is a member here. The start time is the base from which FrameDelta measures
    // the first frame.
    QZ::PitPass::PitPassMilestoneScreen& screen = m_logic.Begin(
        this, std::make_unique<QZ::PitPass::PitPassMilestoneScreen>(std::move(services), RowWidgets(), EventRouter::Global()),
        engine->GetTime().GetRealtimeSinceStartupAsDouble());
    // The logic is told that it is shown before it gets its pass. The local pointer can be moved
    // away because m_shownPass holds its own share.
    screen.OnShow();
    screen.SetData(std::move(pass));
}

void UIGamePitPassMilestoneScreen::Awake() {
    QuarnScreenBase::Awake();
    // The listeners are added once for the component's life, while the logic comes and goes with
    // each showing. The handlers therefore ask m_logic at each press, and a press between two
    // showings does nothing.
    const auto bind = [this](const char* name, std::function<void()> handler) {
        kiln::GameObject* part = Part(name);
        if (auto* button = part != nullptr ? part->GetComponent<kiln::Button>() : nullptr) button->onClick.AddListener(std::move(handler));
    };
    bind(kPitPassBackName, [this] { OnBackButton(); });  // the framework's back
    bind(kPitPassLeaveName, [this] {
        if (QZ::PitPass::PitPassMilestoneScreen* screen = m_logic.Get()) screen->OnLeavePressed();
    });
    bind(kPitPassPurchaseName, [this] {
        if (QZ::PitPass::PitPassMilestoneScreen* screen = m_logic.Get()) screen->OpenPurchasePitPassPopup();
    });
    bind(kPitPassBannerName, [this] {
        // Position -1 marks a hidden banner. The stored scroll function survives the hiding, so
        // the function alone does not prove that there is a place to go.
        if (m_bannerScroll && m_bannerPosition >= 0) m_bannerScroll(m_bannerPosition);
    });
}

// The purchase button: shown on a running pass whose premium is not bought while the store holds
// the pass's product and its popup is not open; the store's catalogue may arrive after the
// screen opened, so each frame.
void UIGamePitPassMilestoneScreen::ShowPurchaseButton() {
    kiln::GameObject* purchase = Part(kPitPassPurchaseName);
    if (purchase == nullptr) return;
    // Not offered again while its popup is open over the screen.
    const QuarnScreenManager* screens = QuarnScreenManager::Installed();
    const bool purchasing = screens != nullptr && screens->IsPopupOpen(PopupNames::PitPassPurchasePopup);
    // A header flag the logic has not set yet counts as false, so nothing is offered before the
    // first header update. The store is asked last, when the other conditions hold.
    const bool sellable = HeaderBool("IsVisible").value_or(false) && !HeaderBool("IsPurchased").value_or(false) && !purchasing &&
                          MilestoneScreenStoreSellsPass();
    // This runs every frame, so it leaves when nothing changes; the text is localised once, as the
    // button turns on.
    if (sellable == purchase->IsActiveSelf()) return;
    purchase->SetActive(sellable);
    kiln::GameObject* text = purchase->FindChild("Text");
    QuarnText* words = text != nullptr ? text->GetComponent<QuarnText>() : nullptr;
    if (sellable && words != nullptr) words->SetText(QuarnText::Localise(std::string_view("PITPASS_BUY_PREMIUM_BUTTON")));
}

void UIGamePitPassMilestoneScreen::Update() {
    QuarnScreenBase::Update();
    ShowPurchaseButton();
    // Rows retired by ClearRows are freed here, at the start of a frame, when no callback
    // belonging to them is still on the call stack.
    m_retiredRows.clear();
    for (const auto& row : m_rows) {
        // An unlock row whose countdown reached zero refreshes the screen (once).
        if (row->unlockAt && Game::ServerTime() >= *row->unlockAt) {
            // The time is cleared before the action is tested, so a passed moment is handled once
            // even for a row whose action was unregistered.
            row->unlockAt.reset();
            // The action is moved out of the row before it runs. It refreshes the screen, which
            // empties m_rows while this loop stands in it, so the function must not live in the
            // row and the loop must not go on.
            if (std::function<void()> onUnlock = std::exchange(row->onUnlock, nullptr)) {
                onUnlock();
                break;  // the refresh rebuilt the rows
            }
        }
    }
    // Frees the logic ended since the last frame, before the running one is fetched. A callback
    // further down may end the logic as well; the pointer fetched next stays usable until this
    // call in a later frame.
    m_logic.FlushEnded();
    QZ::PitPass::PitPassMilestoneScreen* screen = m_logic.Get();
    if (screen == nullptr) return;
    // Each reward cell's group takes its rotation step.
    const base::DateTime now = Game::ServerTime();
    // The first frame with a logic sets the deadline without rotating. Each later deadline counts
    // from now and not from the old deadline, so a frame that comes ten periods late rotates the
    // cells once and not ten times.
    if (!m_nextRewardRotation) m_nextRewardRotation = now.AddSeconds(k_rewardRotationSeconds);
    if (now >= *m_nextRewardRotation) {
        m_nextRewardRotation = now.AddSeconds(k_rewardRotationSeconds);
        for (const auto& row : m_rows) {
            for (QZ::PitPass::PitPassMilestoneRewardElementGroup* group : {row->freeGroup.get(), row->premiumGroup.get()})
                if (group != nullptr) group->OnRewardElementRotation();
        }
    }
    // Both run before the logic's own update, so a countdown that ends in this frame has refreshed
    // the screen before the logic takes its step.
    ShowTimer();
    ShowUnlockCountdowns();
    // The list's callbacks, once a frame after its rows or its scroll changed: the scroll's
    // change moves the featured banner, the visible rows' update also runs the first positioning.
    if (std::exchange(m_scrolled, false)) screen->OnMilestoneScrollChanged();
    // Like the scroll flag above, this one is cleared before the call: a row change made by the
    // callback sets it again and is reported in the next frame instead of being lost.
    if (std::exchange(m_viewsUpdated, false)) screen->OnMilestoneScrollUpdated();
    screen->Update(m_logic.FrameDelta(GetEngine().GetTime().GetRealtimeSinceStartupAsDouble()));
}

void UIGamePitPassMilestoneScreen::OnWillTransitionOut() {
    // The logic is hidden first, so it is told while the screen's parts are still in place.
    Drop();
    // The skip popup belongs to this screen's skip row: it leaves with the screen (the back
    // button beside it stays tappable), so it never stays open over the screen gone to.
    const QuarnScreenManager* screens = Game::ScreenManager();
    if (screens != nullptr && screens->IsPopupOpen(PopupNames::PitPassSkipMilestonePopup))
        QuarnScreenManager::ClosePopup(PopupNames::PitPassSkipMilestonePopup);
    QuarnScreenBase::OnWillTransitionOut();
}

void UIGamePitPassMilestoneScreen::OnDestroy() {
    Drop();
    // The logic has been told to hide by now, while its rows still existed. The row objects are
    // children of the list under this screen's object and are not destroyed one by one as in
    // ClearRows.
    m_rows.clear();
    m_retiredRows.clear();
    QuarnScreenBase::OnDestroy();
}

// Gives the logic its means to act on the list and, through HeaderWidgets, on the header. The
// callbacks capture this component, so they must not be used after it is gone.
QZ::PitPass::PitPassMilestoneScreenWidgets UIGamePitPassMilestoneScreen::RowWidgets() {
    QZ::PitPass::PitPassMilestoneScreenWidgets w;
    w.replaceRows = [this](const std::vector<QZ::PitPass::PitPassScrollerModel>& models) { ReplaceRows(models); };
    // The list in the program moves at once: the scroll has finished when it returns.
    w.scrollTo = [this](int32_t position, std::function<void()> done) {
        const int32_t before = m_centred;
        // Keeps the centred position on an existing row: with 12 rows a request for 20 ends at 11.
        // With no rows the upper bound would be -1, hence the inner max, which makes it 0.
        m_centred = std::clamp(position, 0, std::max(static_cast<int32_t>(m_rows.size()) - 1, 0));
        LayOutRows();
        // The logic is not called back from inside its own scroll request; the flags make the next
        // Update do it. A scroll to the row already centred sets neither flag, but its done action
        // still runs.
        if (m_centred != before) m_scrolled = m_viewsUpdated = true;
        if (done) done();
    };
    w.setListInteractable = [this](bool interactable) { m_listInteractable = interactable; };
    w.rewardRowAt = [this](int32_t position) -> QZ::PitPass::PitPassRewardItemView* {
        // The sign is tested before the cast, since -1 as a size_t would be a huge position. A row
        // of another kind has another active view, so the cast answers null for it too.
        QZ::PitPass::PitPassEnsembleView* view = position >= 0 ? RowView(static_cast<size_t>(position)) : nullptr;
        return view != nullptr ? dynamic_cast<QZ::PitPass::PitPassRewardItemView*>(view->GetActiveView()) : nullptr;
    };
    // The reference point is the list's centre: positions from the centred one on.
    // Past the reference point: below the centred row. The centred row itself is where the
    // banner's scroll would go, so a banner for it would be a tap that changes nothing.
    w.firstPositionPastReference = [this](const std::function<bool(int32_t)>& predicate) {
        // With 10 rows and row 4 centred, positions 5 to 9 are tried in that order and the first
        // match wins. At the last row the loop has nothing to try and the answer is -1.
        for (int32_t p = m_centred + 1; p < static_cast<int32_t>(m_rows.size()); ++p) {
            if (predicate(p)) return p;
        }
        return -1;
    };
    HeaderWidgets(w);
    return w;
}

// Header parts are looked up by name at each use. No pointer to them is stored, so a copy of the
// template finds its own parts without remapping.
kiln::GameObject* UIGamePitPassMilestoneScreen::Part(const char* name) const {
    kiln::GameObject* canvas = GetGameObject().FindChild("Canvas");
    return canvas != nullptr ? canvas->FindChild(name) : nullptr;
}

void UIGamePitPassMilestoneScreen::HeaderWidgets(QZ::PitPass::PitPassMilestoneScreenWidgets& w) {
    const auto show = [this](const char* name, bool shown) {
        if (kiln::GameObject* part = Part(name)) part->SetActive(shown);
    };
    const auto label = [this](const char* name) -> QuarnText* {
        kiln::GameObject* part = Part(name);
        // The banner is a button whose words sit on a child object, while the other labels carry
        // their text themselves.
        if (part != nullptr && std::string_view(name) == kPitPassBannerName) part = part->FindChild("Text");
        return part != nullptr ? part->GetComponent<QuarnText>() : nullptr;
    };
    w.setTitle = [label](int32_t number) {
        if (QuarnText* title = label(kPitPassTitleName))
            title->SetText(QuarnText::Localise(std::string_view("PITPASS_NUMBER_LABEL"), std::to_string(number)));
    };
    w.setEndedShown = [show](bool shown) { show(kPitPassEndedName, shown); };
    // The countdown runs on the frame; an ended pass's timer (no action at zero) is hidden.
    w.setTimer = [this, show](base::DateTime target, std::function<void()> onZero) {
        // An empty action is the sign of an ended pass. It has to be read before the action is
        // moved into the member on the second line below.
        const bool counting = static_cast<bool>(onZero);
        m_timerEnd = counting ? std::optional<base::DateTime>(target) : std::nullopt;
        m_timerOnZero = std::move(onZero);
        show(kPitPassTimerName, counting);
        // Writes the time at once, so the old text does not stand until the next frame. For a
        // target that has already passed, the action runs from within this call.
        ShowTimer();
    };
    w.unregisterTimer = [this] {
        // Clearing the target makes ShowTimer return early; the label keeps its last text and its
        // visibility.
        m_timerEnd.reset();
        m_timerOnZero = nullptr;
    };
    // The header's state; the purchase button follows it: shown on a running pass whose premium
    // track is not bought, while the store holds the pass's product (the purchase buys that
    // item; without it the buy could only fail).
    w.setHeaderBool = [this](const char* name, bool value) {
        // Each name is held once: a known one is overwritten and a new one appended. HeaderBool
        // can therefore return the first match it finds.
        bool known = false;
        for (auto& [key, held] : m_headerBools) {
            if (key == name) {
                held = value;
                known = true;
            }
        }
        if (!known) m_headerBools.emplace_back(name, value);
        ShowPurchaseButton();
    };
    w.setBackShown = [show](bool shown) { show(kPitPassBackName, shown); };
    w.setLeaveShown = [show](bool shown) { show(kPitPassLeaveName, shown); };
    w.setBannerShown = [this, show](bool shown) {
        show(kPitPassBannerName, shown);
        // Forgetting the position is what makes the banner's tap handler do nothing until a new
        // banner is set up.
        if (!shown) m_bannerPosition = -1;
    };
    w.setUpBanner = [this, label](const QZ::PitPass::PitPass&, const std::shared_ptr<RewardData>& reward, int32_t milestoneIndex,
                                  int32_t position, std::function<void(int32_t)> scroll) {
        // The position and the scroll function are kept for the tap handler bound in Awake, which
        // was added long before any banner existed.
        m_bannerPosition = position;
        m_bannerScroll = std::move(scroll);
        // The milestone label and the reward's text ("<type> x<amount>"), one line.
        std::string text = QuarnText::Localise(std::string_view("PITPASS_MILESTONE_NUMBER"), std::to_string(milestoneIndex));
        // A reward of type 3 with amount 50 adds ": 3 x50" to the milestone's label. Without a
        // reward the label stands alone.
        if (reward) text += ": " + std::to_string(static_cast<int32_t>(reward->RewardType)) + " x" + std::to_string(reward->Amount);
        if (QuarnText* banner = label(kPitPassBannerName)) banner->SetText(text);
    };
    // The list's content moves a row's height per centred position.
    w.contentY = [this] { return kPitPassRowHeight * static_cast<float>(m_centred); };
    w.setForceFieldY = [this](float speed) {
        // The speed is kept even when the particles' strip is missing and no marker can be moved.
        m_forceFieldY = speed;
        kiln::GameObject* particles = Part(kPitPassParticlesName);
        if (kiln::GameObject* marker = particles != nullptr ? particles->FindChild(kPitPassForceFieldName) : nullptr)
            PlacePitPassForceField(*marker, speed);
    };
    w.setParticlesShown = [show](bool shown) { show(kPitPassParticlesName, shown); };
}

void UIGamePitPassMilestoneScreen::ShowTimer() {
    kiln::GameObject* part = Part(kPitPassTimerName);
    QuarnText* text = part != nullptr ? part->GetComponent<QuarnText>() : nullptr;
    if (!m_timerEnd) return;
    // A late frame can find the target already passed; the time left is then set to zero so that
    // no negative time is shown, and the target is cleared as the mark that zero was reached.
    base::TimeSpan left = *m_timerEnd - Game::ServerTime();
    if (left.Ticks() <= 0) {
        left = base::TimeSpan(0);
        m_timerEnd.reset();
    }
    char shown[48];
    // One day, two hours, three minutes and four seconds left reads "1d 02:03:04". The days have
    // no fixed width, the other parts have two digits.
    std::snprintf(shown, sizeof shown, "%dd %02d:%02d:%02d", left.Days(), left.Hours(), left.Minutes(), left.Seconds());
    if (text != nullptr) text->SetText(shown);
    // At zero the screen refreshes once (its refresh sets the timer again).
    if (!m_timerEnd) {
        // The action comes last and is taken out first. It may set a new timer, which writes its
        // own text through this same method; text written after it would overwrite the new
        // countdown with the old zero.
        if (std::function<void()> onZero = std::exchange(m_timerOnZero, nullptr)) onZero();
    }
}

bool UIGamePitPassMilestoneScreen::PartShown(const char* name) const {
    const kiln::GameObject* part = Part(name);
    // Tests the part's own switch. A part that is switched on counts as shown even if something
    // above it is off.
    return part != nullptr && part->IsActiveSelf();
}

std::string UIGamePitPassMilestoneScreen::PartText(const char* name) const {
    kiln::GameObject* part = Part(name);
    // The banner and the purchase button keep their words on a child, as they were built. A
    // missing part and a part without text both answer an empty string.
    if (part != nullptr && (std::string_view(name) == kPitPassBannerName || std::string_view(name) == kPitPassPurchaseName))
        part = part->FindChild("Text");
    const QuarnText* text = part != nullptr ? part->GetComponent<QuarnText>() : nullptr;
    return text != nullptr ? text->GetText() : std::string();
}

// An empty answer means that the logic has not set the flag yet, which is not the same as false;
// the purchase button treats the two alike through value_or.
std::optional<bool> UIGamePitPassMilestoneScreen::HeaderBool(const std::string& name) const {
    for (const auto& [key, value] : m_headerBools) {
        if (key == name) return value;
    }
    return std::nullopt;
}

void UIGamePitPassMilestoneScreen::PressPart(const char* name) {
    kiln::GameObject* part = Part(name);
    // Acts like a tap, so a hidden part does not react. The button's listeners then run as they
    // would for a real press.
    if (part == nullptr || !part->IsActiveSelf()) return;
    if (auto* button = part->GetComponent<kiln::Button>()) button->onClick.Invoke();
}

// Takes the rows off the screen but keeps their data until the next Update. A row's own callback
// can be what started the rebuild, for example an unlock countdown that refreshes the screen, and
// freeing the row here would delete the object it is running in.
void UIGamePitPassMilestoneScreen::ClearRows() {
    for (auto& row : m_rows) {
        // The cells are disabled before their objects go. This is the counterpart of OnEnable in
        // ReplaceRows and keeps a retired cell from reacting to claims on parts that are gone.
        if (row->freeCell) row->freeCell->OnDisable();
        if (row->premiumCell) row->premiumCell->OnDisable();
        if (row->object != nullptr) GetEngine().Destroy(row->object);
        m_retiredRows.push_back(std::move(row));
    }
    m_rows.clear();
}

// Rebuilds the list from scratch: the old rows are retired, then each model gets a row object with
// a label, a button and, for rewards, two cells. The widgets are wired to these parts before the
// row's view is given its model. The list's position is kept across the rebuild as far as the new
// length allows.
void UIGamePitPassMilestoneScreen::ReplaceRows(const std::vector<QZ::PitPass::PitPassScrollerModel>& models) {
    ClearRows();
    kiln::GameObject* canvas = GetGameObject().FindChild("Canvas");
    kiln::GameObject* list = canvas != nullptr ? canvas->FindChild(kPitPassRowsName) : nullptr;
    // Without the list object the old rows are already gone and m_rows stays empty, which the
    // other methods accept.
    if (list == nullptr) return;
    QZ::PitPass::PitPassRowServices services;
    services.activePass = [] {
        QZ::PitPass::PitPassManager* live = MilestoneScreenPitPassManager();
        return live != nullptr ? live->GetActivePitPass() : nullptr;
    };
    services.currentPass = [] {
        QZ::PitPass::PitPassManager* live = MilestoneScreenPitPassManager();
        return live != nullptr ? live->Current() : nullptr;
    };
    services.openSkipPopup = [](int32_t milestone, int32_t cost, int32_t trophies) {
        QuarnScreenManager::OpenPopup(PopupNames::PitPassSkipMilestonePopup,
                                      std::make_shared<PitPassSkipMilestonePayload>(QZ::PitPass::PitPassSkipMilestonePopupData{milestone, cost, trophies}));
    };
    services.claimBonusBank = [](const std::shared_ptr<QZ::PitPass::PitPass>& pass) {
        QZ::PitPass::PitPassManager* live = MilestoneScreenPitPassManager();
        if (live == nullptr) return;
        QZ::PitPass::PitPassLoadingPopup loading;
        loading.open = [] { QuarnScreenManager::OpenPopup(PopupNames::LoadingPopup); };
        loading.close = [] { QuarnScreenManager::ClosePopup(PopupNames::LoadingPopup); };
        // The pass comes from the row's view, and the two functions above let the claim open and
        // close the loading popup without knowing the screen manager.
        QZ::PitPass::ClaimBonusBankWithLoading(*live, pass, loading, {});
    };
    for (size_t position = 0; position < models.size(); ++position) {
        auto row = std::make_unique<MilestoneRow>();
        kiln::GameObject& object = GetEngine().CreateGameObject("Row" + std::to_string(position), list);
        kiln::EnsureRectTransform(object);
        object.AddComponent<QuarnImage>().SetColor(PitPassRowColour(models[position].Type));
        kiln::GameObject& labelObject = GetEngine().CreateGameObject(kPitPassRowLabelName, &object);
        kiln::EnsureRectTransform(labelObject).SetLayout({0.05f, 0.0f}, {0.6f, 1.0f}, {0, 0}, {0, 0}, {0.5f, 0.5f});
        QuarnText& label = labelObject.AddComponent<QuarnText>();
        label.SetRaycastTarget(false);
        label.SetNoLocalisationNeeded(true);
        kiln::GameObject& buttonObject = GetEngine().CreateGameObject(kPitPassRowButtonName, &object);
        kiln::EnsureRectTransform(buttonObject).SetLayout({0.65f, 0.15f}, {0.95f, 0.85f}, {0, 0}, {0, 0}, {0.5f, 0.5f});
        buttonObject.AddComponent<QuarnImage>().SetColor(PitPassPopupColours::Button);
        buttonObject.AddComponent<kiln::Button>().SetTransition(kiln::Selectable::Transition::None);
        // Each row gets a button but starts with it off. The skip view turns it on together with
        // its price, and the bank view when its deposit can be collected.
        buttonObject.SetActive(false);
        QuarnText* text = &label;
        kiln::GameObject* button = &buttonObject;
        // The callbacks below keep this raw pointer and addresses inside it. It stays valid
        // because the row lives on the heap: moving its unique_ptr into m_rows or into the retired
        // list does not move the row itself.
        MilestoneRow* holder = row.get();

        QZ::PitPass::PitPassRewardRowWidgets reward;
        // Milestones are counted from 0 in the data and from 1 on the screen, so index 0 reads
        // "1".
        reward.setMilestoneNumberLabel = [text](int32_t milestone, const QZ::PitPass::PitPass&) { text->SetText(std::to_string(milestone + 1)); };
        // The marks and cells are made for reward rows alone. In other rows these widgets stay
        // unset and RowCell answers null.
        if (models[position].Type == QZ::PitPass::PitPassScrollerModelType::Reward) {
            // The row's marks, each shown as the row's view says.
            const auto mark = [&object](const char* name, kiln::Rect anchors, kiln::Color colour) -> kiln::GameObject* {
                kiln::GameObject& part = PitPassScreenPart(object, name, anchors);
                part.AddComponent<QuarnImage>().SetColor(colour);
                // A mark lies over the row and must not take the taps meant for its cells or
                // button.
                part.GetComponent<QuarnImage>()->SetRaycastTarget(false);
                part.SetActive(false);
                return &part;
            };
            kiln::GameObject* divider = mark(kPitPassRowDividerName, {0.02f, 0.0f, 0.96f, 0.06f}, PitPassMilestoneScreenColours::Divider);
            kiln::GameObject* extension = mark(kPitPassRowExtensionName, {0.0f, 0.0f, 0.02f, 1.0f}, PitPassMilestoneScreenColours::Extension);
            kiln::GameObject* gradient = mark(kPitPassRowGradientName, {0.0f, 0.88f, 1.0f, 0.12f}, PitPassMilestoneScreenColours::CalendarGradient);
            reward.setDividerShown = [divider](bool shown) { divider->SetActive(shown); };
            reward.setExtended = [extension](bool extended) { extension->SetActive(extended); };
            reward.setCalendarGradientShown = [gradient](bool shown) { gradient->SetActive(shown); };
            // The reward row's two cells: a tap claims a claimable one behind the loading popup;
            // each shows its track's first reward and hears the claims of its milestone.
            QZ::PitPass::PitPassRewardCellServices cells;
            cells.claimPrize = [](const std::shared_ptr<QZ::PitPass::PitPass>& pass, int32_t milestone, bool premium,
                                  std::function<void()> onFailure) {
                if (QZ::PitPass::PitPassManager* live = MilestoneScreenPitPassManager()) live->ClaimPrize(pass, milestone, premium, std::move(onFailure));
            };
            cells.openLoadingPopup = [] { QuarnScreenManager::OpenPopup(PopupNames::LoadingPopup); };
            cells.closeLoadingPopup = [] { QuarnScreenManager::ClosePopup(PopupNames::LoadingPopup); };
            cells.openInfo = [](const RewardData& shownItem, const std::shared_ptr<QZ::PitPass::PitPass>& pass, int32_t milestone) {
                OpenRewardInfo(shownItem, pass.get(), milestone);
            };
            // The free cell spans 0.25 to 0.43 of the row and the premium cell 0.45 to 0.63, both
            // clear of the row's button, which starts at 0.65.
            for (const bool premium : {false, true}) {
                kiln::GameObject& cellObject = GetEngine().CreateGameObject(premium ? kPitPassPremiumCellName : kPitPassFreeCellName, &object);
                const float left = premium ? 0.45f : 0.25f;
                kiln::EnsureRectTransform(cellObject).SetLayout({left, 0.1f}, {left + 0.18f, 0.9f}, {0, 0}, {0, 0}, {0.5f, 0.5f});
                QuarnImage& cellImage = cellObject.AddComponent<QuarnImage>();
                // No trigger has been fired yet, so the cell starts in the neutral colour.
                cellImage.SetColor(PitPassCellLooks::Colour(""));
                QuarnText& cellText = cellObject.AddComponent<QuarnText>();
                cellText.SetRaycastTarget(false);
                cellText.SetNoLocalisationNeeded(true);
                cellText.SetAlignment(kiln::TextAnchor::UpperCenter);
                // The state's words under the reward, on the cell in the state's colour.
                kiln::GameObject& stateObject = GetEngine().CreateGameObject(kPitPassCellStateName, &cellObject);
                // The state's words keep to the lower 40 percent of the cell, while the lock and
                // the info button lie above 60 percent, one in each upper corner.
                kiln::EnsureRectTransform(stateObject).SetLayout({0.05f, 0.0f}, {0.95f, 0.4f}, {0, 0}, {0, 0}, {0.5f, 0.5f});
                QuarnText& stateText = PitPassScreenLabel(stateObject);
                stateText.SetAlignment(kiln::TextAnchor::LowerCenter);
                QZ::PitPass::PitPassRewardCellWidgets look;
                // The lock over the cell's corner, the reward item's info button beside it, and
                // the cell's animator triggers, kept for the row's readers.
                kiln::GameObject& lock = GetEngine().CreateGameObject(kPitPassCellLockName, &cellObject);
                kiln::EnsureRectTransform(lock).SetLayout({0.7f, 0.6f}, {1.0f, 1.0f}, {0, 0}, {0, 0}, {0.5f, 0.5f});
                lock.AddComponent<QuarnImage>().SetColor(PitPassMilestoneScreenColours::Lock);
                lock.SetActive(false);
                kiln::GameObject& info = GetEngine().CreateGameObject(kPitPassCellInfoName, &cellObject);
                kiln::EnsureRectTransform(info).SetLayout({0.0f, 0.6f}, {0.3f, 1.0f}, {0, 0}, {0, 0}, {0.5f, 0.5f});
                info.AddComponent<QuarnImage>().SetColor(PitPassMilestoneScreenColours::Info);
                info.AddComponent<kiln::Button>().SetTransition(kiln::Selectable::Transition::None);
                // Hidden until a reward that has info is shown: a track without rewards at this
                // milestone shows none.
                info.SetActive(false);
                kiln::GameObject* lockObject = &lock;
                kiln::GameObject* infoObject = &info;
                // The reward item: the reward shown, with its info button for a reward that has
                // an info popup (a currency has none; the cell's state may hide it after).
                QuarnText* shownReward = &cellText;
                look.showReward = [shownReward, infoObject](const RewardData& shownItem, const std::shared_ptr<QZ::PitPass::PitPass>&, int32_t) {
                    shownReward->SetText(std::to_string(static_cast<int32_t>(shownItem.RewardType)) + " x" + std::to_string(shownItem.Amount));
                    infoObject->SetActive(RewardHasInfo(shownItem.RewardType));
                };
                look.setLockIconShown = [lockObject](bool shown) { lockObject->SetActive(shown); };
                look.setInfoButtonShown = [infoObject](bool shown) { infoObject->SetActive(shown); };
                // Each cell writes its trigger into its own string in the row, from which
                // RowCellTrigger reads it.
                std::string* lastTrigger = premium ? &holder->premiumTrigger : &holder->freeTrigger;
                QuarnImage* shownState = &cellImage;
                QuarnText* stateWords = &stateText;
                // The cell itself is the claim's control, interactable while its reward is
                // claimable (its info button, over the cell's corner, takes the taps there).
                kiln::Button* claim = &cellObject.AddComponent<kiln::Button>();
                claim->SetTransition(kiln::Selectable::Transition::None);
                // A new cell takes no claim until a trigger says that its reward is claimable.
                // Each later trigger sets this anew, so a claimed cell stops taking taps again.
                claim->SetInteractable(false);
                look.fireTrigger = [lastTrigger, shownState, stateWords, claim](const char* trigger) {
                    *lastTrigger = trigger;
                    const std::string_view state(trigger);
                    claim->SetInteractable(state == "Claimable" || state == "PulseClaimable");
                    shownState->SetColor(PitPassCellLooks::Colour(trigger));
                    // For a state without words the key is an empty string and not null, so its
                    // first character can be tested. The old words are then cleared, not left from
                    // the state before.
                    const char* key = PitPassCellLooks::TextKey(trigger);
                    stateWords->SetText(*key != '\0' ? QuarnText::Localise(std::string_view(key)) : std::string());
                };
                auto cell = std::make_unique<QZ::PitPass::PitPassMilestoneRewardElement>(cells, std::move(look), EventRouter::Global());
                // The listeners and the group keep a raw pointer to the cell, because the
                // unique_ptr is moved into the row further down. Cell and group belong to the same
                // row and are freed together.
                QZ::PitPass::PitPassMilestoneRewardElement* element = cell.get();
                info.GetComponent<kiln::Button>()->onClick.AddListener([element] { element->ShowInfoPopup(); });
                claim->onClick.AddListener([this, element] {
                    // Tested at the press and not at the wiring, because the logic locks and
                    // unlocks the list while the rows stand. The info button above does not look
                    // at the lock, so a reward's details can be opened while claims are held back.
                    if (m_listInteractable) element->OnClick();
                });
                // Comes after the widgets are in place, since an enabled cell may react to claims
                // at once. ClearRows pairs it with OnDisable.
                cell->OnEnable();
                // The group's animator has no parameters to set in the program: its rotation steps
                // come from the screen's frames.
                (premium ? holder->premiumGroup : holder->freeGroup) = std::make_unique<QZ::PitPass::PitPassMilestoneRewardElementGroup>(
                    std::vector<QZ::PitPass::PitPassMilestoneRewardElement*>{element}, nullptr, nullptr);
                (premium ? holder->premiumCell : holder->freeCell) = std::move(cell);
            }
            // Copied out of the model because the callbacks below outlive this call, and the list
            // of models belongs to the caller.
            const int32_t milestone = models[position].MilestoneIndex;
            const auto setUp = [this, holder, milestone](bool premium, const QZ::PitPass::PitPassMilestoneCell& cell) {
                QZ::PitPass::PitPassMilestoneRewardElementGroup* group = premium ? holder->premiumGroup.get() : holder->freeGroup.get();
                // The shown pass is read when the cell is set up, so a cell filled again later
                // uses the pass of that moment.
                if (group == nullptr || !m_shownPass) return;
                group->SetUpAllRewardElements(QZ::PitPass::PitPassMilestoneRewardElementData::Make(m_shownPass, milestone, premium,
                                                                                                  cell.Claimed, cell.CalendarRestricted));
            };
            reward.setUpFreeCells = [setUp](const QZ::PitPass::PitPassMilestoneCell& cell) { setUp(false, cell); };
            reward.setUpPremiumCells = [setUp](const QZ::PitPass::PitPassMilestoneCell& cell) { setUp(true, cell); };
        }
        QZ::PitPass::PitPassCountdownWidget timer;
        // The countdown is only noted on the row. Update compares the time with it each frame and
        // runs the action, and ShowUnlockCountdowns writes the text.
        timer.countTo = [holder](base::DateTime target, std::function<void()> onZero) {
            holder->unlockAt = target;
            holder->onUnlock = std::move(onZero);
        };
        // Drops the action and keeps the time, so the row goes on counting down on screen but no
        // longer refreshes it at zero.
        timer.unregisterZeroCallback = [holder] { holder->onUnlock = nullptr; };
        timer.setKey = [holder](const std::string& key) { holder->unlockKey = key; };
        timer.setTextManipulation = [holder](std::function<std::string(const std::string&)> f) { holder->unlockText = std::move(f); };
        // The bank row: the deposit of the most it holds, in the colour of its state.
        QZ::PitPass::PitPassBonusBankRowWidgets bank;
        // The two amounts arrive through separate setters, so either one rewrites the whole text
        // from the values held on the row. A deposit of 40 and a most of 200 give the parameters
        // "40" and "200".
        const auto showBank = [text, holder] {
            text->SetText(QuarnText::Localise(std::string_view("PITPASS_BONUS_BANK_AMOUNT"),
                                              QuarnText::Params{std::to_string(holder->bankDeposit), std::to_string(holder->bankMax)}));
        };
        bank.setDepositAmount = [holder, showBank](int32_t deposit) {
            holder->bankDeposit = deposit;
            showBank();
        };
        bank.setMaxAmount = [holder, showBank](int32_t maxBucks) {
            holder->bankMax = maxBucks;
            showBank();
        };
        QuarnImage* rowImage = object.GetComponent<QuarnImage>();
        bank.fireTrigger = [rowImage](const char* trigger) { rowImage->SetColor(PitPassBankLooks::Colour(trigger)); };
        // A bank that cannot be claimed has its button hidden, not greyed out, so PressRowButton
        // ignores it too.
        bank.setClaimInteractable = [button](bool interactable) { button->SetActive(interactable); };
        auto view = std::make_unique<QZ::PitPass::PitPassEnsembleView>(
            std::make_unique<QZ::PitPass::PitPassRewardItemView>(services, std::move(reward)),
            std::make_unique<QZ::PitPass::PitPassMilestoneUnlockItemView>(std::move(timer), [this] {
                // Goes through the holder of the logic, because the logic that asked for these
                // rows may have ended when the countdown reaches zero.
                if (QZ::PitPass::PitPassMilestoneScreen* screen = m_logic.Get()) screen->Refresh();
            }),
            std::make_unique<QZ::PitPass::PitPassSkipMilestoneItemView>(services, [text, button](const std::string& cost) {
                text->SetText(QuarnText::Localise(std::string_view("PITPASS_SKIP_MILESTONE_BUTTON"), cost));
                button->SetActive(true);
            }),
            std::make_unique<QZ::PitPass::PitPassBonusBankItemView>(services, std::move(bank)));
        // The view fills the row through the callbacks wired above, so it gets its model after
        // they are all set.
        view->SetModel(models[position]);
        QZ::PitPass::PitPassEnsembleView* shown = view.get();
        buttonObject.GetComponent<kiln::Button>()->onClick.AddListener([this, shown] {
            if (!m_listInteractable) return;
            // One button serves two kinds of row: the active view's class decides which action is
            // meant. For a reward or unlock row both casts give null and the press does nothing.
            if (auto* skip = dynamic_cast<QZ::PitPass::PitPassSkipMilestoneItemView*>(shown->GetActiveView())) skip->OnClickSkipButton();
            if (auto* bankRow = dynamic_cast<QZ::PitPass::PitPassBonusBankItemView*>(shown->GetActiveView())) bankRow->OnClickCollectDeposit();
        });
        row->object = &object;
        row->view = std::move(view);
        m_rows.push_back(std::move(row));
    }
    // A shorter list may no longer have the centred position: with row 9 centred and 6 rows left,
    // the centre becomes 5. Otherwise the list stays where it was across a refresh.
    m_centred = std::clamp(m_centred, 0, std::max(static_cast<int32_t>(m_rows.size()) - 1, 0));
    LayOutRows();
    ShowUnlockCountdowns();
    // Tells the logic about the new rows in the next Update and not here, since this call usually
    // comes from inside the logic.
    m_viewsUpdated = true;
}

// Each unlock row's text with the time left to its milestones' unlock ("2 milestones unlock in
// 1d 04:00:00").
void UIGamePitPassMilestoneScreen::ShowUnlockCountdowns() {
    for (const auto& row : m_rows) {
        // Only a row that was given a key has a countdown text; without this test the labels of
        // the other kinds would be overwritten each frame.
        if (row->unlockKey.empty() || row->object == nullptr) continue;
        kiln::GameObject* label = row->object->FindChild(kPitPassRowLabelName);
        QuarnText* text = label != nullptr ? label->GetComponent<QuarnText>() : nullptr;
        if (text == nullptr) continue;
        // Once Update has cleared the unlock time the row shows zero until it is rebuilt. A time
        // just passed is held at zero as well.
        base::TimeSpan left = row->unlockAt ? *row->unlockAt - Game::ServerTime() : base::TimeSpan(0);
        if (left.Ticks() < 0) left = base::TimeSpan(0);
        char countdown[48];
        // With 100000 seconds left this gives "1d 03:46:40": one day takes 86400, three hours
        // 10800, and the remaining 2800 are 46 minutes and 40 seconds.
        std::snprintf(countdown, sizeof countdown, "%dd %02d:%02d:%02d", left.Days(), left.Hours(), left.Minutes(), left.Seconds());
        const std::string shown = QuarnText::Localise(std::string_view(row->unlockKey), countdown);
        // The countdown is put into the localised sentence first and the row's own change, if it
        // has one, is applied to the whole sentence.
        text->SetText(row->unlockText ? row->unlockText(shown) : shown);
    }
}

// The centred row in the screen's middle, the others above and below it.
void UIGamePitPassMilestoneScreen::LayOutRows() {
    for (size_t position = 0; position < m_rows.size(); ++position) {
        // The position is made signed before the subtraction, because rows above the centre give a
        // negative distance. With row 2 centred its top is 0.54 and it fills 0.465 to 0.535; row 3
        // has its top at 0.46 and fills 0.385 to 0.455, so a gap of 0.01 stays between them.
        const float top = 0.5f + kPitPassRowHeight / 2 - kPitPassRowHeight * static_cast<float>(static_cast<int32_t>(position) - m_centred);
        kiln::EnsureRectTransform(*m_rows[position]->object)
            .SetLayout({0.05f, top - kPitPassRowHeight + 0.005f}, {0.95f, top - 0.005f}, {0, 0}, {0, 0}, {0.5f, 0.5f});
    }
}

QZ::PitPass::PitPassEnsembleView* UIGamePitPassMilestoneScreen::RowView(size_t position) const {
    // A position past the end answers null, so callers may ask for a row that a refresh has just
    // removed.
    return position < m_rows.size() ? m_rows[position]->view.get() : nullptr;
}

kiln::GameObject* UIGamePitPassMilestoneScreen::RowObject(size_t position) const {
    return position < m_rows.size() ? m_rows[position]->object : nullptr;
}

std::string UIGamePitPassMilestoneScreen::RowText(size_t position) const {
    kiln::GameObject* object = RowObject(position);
    kiln::GameObject* label = object != nullptr ? object->FindChild(kPitPassRowLabelName) : nullptr;
    const QuarnText* text = label != nullptr ? label->GetComponent<QuarnText>() : nullptr;
    return text != nullptr ? text->GetText() : std::string();
}

QZ::PitPass::PitPassMilestoneRewardElement* UIGamePitPassMilestoneScreen::RowCell(size_t position, bool premium) const {
    // Null has two meanings here: no such row, or a row of a kind that has no reward cells.
    if (position >= m_rows.size()) return nullptr;
    return premium ? m_rows[position]->premiumCell.get() : m_rows[position]->freeCell.get();
}

std::optional<size_t> UIGamePitPassMilestoneScreen::RowCellRewardIndex(size_t position, bool premium) const {
    const QZ::PitPass::PitPassMilestoneRewardElement* cell = RowCell(position, premium);
    if (cell == nullptr) return std::nullopt;
    return cell->ShownRewardIndex();
}

void UIGamePitPassMilestoneScreen::PressRowCell(size_t position, bool premium) {
    // Keeps the same lock as a tap on the cell, then calls the cell directly and not through its
    // claim button.
    if (!m_listInteractable) return;
    if (QZ::PitPass::PitPassMilestoneRewardElement* cell = RowCell(position, premium)) cell->OnClick();
}

std::string UIGamePitPassMilestoneScreen::RowCellTrigger(size_t position, bool premium) const {
    // Also empty for a row without cells and for a cell that has not fired a trigger yet.
    if (position >= m_rows.size()) return {};
    return premium ? m_rows[position]->premiumTrigger : m_rows[position]->freeTrigger;
}

bool UIGamePitPassMilestoneScreen::RowCellPartShown(size_t position, bool premium, const char* part) const {
    kiln::GameObject* object = RowObject(position);
    // The lock and the info button have the same names in both cells, so the cell has to be found
    // first and the part inside it.
    kiln::GameObject* cell = object != nullptr ? object->FindChild(premium ? kPitPassPremiumCellName : kPitPassFreeCellName) : nullptr;
    kiln::GameObject* shown = cell != nullptr ? cell->FindChild(part) : nullptr;
    return shown != nullptr && shown->IsActiveSelf();
}

void UIGamePitPassMilestoneScreen::PressRowCellInfo(size_t position, bool premium) {
    kiln::GameObject* object = RowObject(position);
    kiln::GameObject* cell = object != nullptr ? object->FindChild(premium ? kPitPassPremiumCellName : kPitPassFreeCellName) : nullptr;
    kiln::GameObject* info = cell != nullptr ? cell->FindChild(kPitPassCellInfoName) : nullptr;
    // A reward without an info popup has its button hidden, and a press on it is ignored as a tap
    // would be.
    if (info == nullptr || !info->IsActiveSelf()) return;
    if (auto* button = info->GetComponent<kiln::Button>()) button->onClick.Invoke();
}

void UIGamePitPassMilestoneScreen::PressRowButton(size_t position) {
    kiln::GameObject* object = RowObject(position);
    kiln::GameObject* button = object != nullptr ? object->FindChild(kPitPassRowButtonName) : nullptr;
    // Goes through the button's own listener, so the list's lock and the choice between skipping
    // and collecting apply here as well.
    if (button == nullptr || !button->IsActiveSelf()) return;
    if (auto* press = button->GetComponent<kiln::Button>()) press->onClick.Invoke();
}

// Leaving is often reached from inside the logic (the leaving popup's confirm goes home), so the
// logic is hidden now and freed at the component's next frame.
void UIGamePitPassMilestoneScreen::Drop() {
    // Also called when no logic is running, as at the first opening and in OnDestroy after the
    // screen has already gone out.
    m_logic.End(this, [](QZ::PitPass::PitPassMilestoneScreen& screen) { screen.OnHidden(); });
}

void UIGameLegendaryDriverUnlockPopup::Awake() {
    QuarnPopupBase::Awake();
    // The listener is added once, while the logic exists from the popup's coming in to its going
    // out, hence the test at each press.
    if (m_continue != nullptr) m_continue->onClick.AddListener([this] {
        if (QZ::CollectionMilestones::LegendaryDriverUnlockScreen* screen = m_logic.Get()) screen->OnClickContinue();
    });
}

void UIGameLegendaryDriverUnlockPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase::RemapReferences(remap);
    remap(m_driverName);
    remap(m_continue);
}

void UIGameLegendaryDriverUnlockPopup::OnDataReceived(const std::shared_ptr<LegendaryDriverUnlockPopupData>& data) {
    // The data waits here until the popup comes in, which is when the logic that uses it is
    // created.
    m_pending = data;
}

void UIGameLegendaryDriverUnlockPopup::OnWillTransitionIn() {
    QuarnPopupBase::OnWillTransitionIn();
    Drop();
    // Taken out so that a later opening cannot celebrate the same driver again from old data.
    const std::shared_ptr<LegendaryDriverUnlockPopupData> data = std::exchange(m_pending, nullptr);
    if (!data) return;
    QZ::CollectionMilestones::LegendaryDriverUnlockScreenServices services;
    services.musicVolume = [this] { return m_musicVolume; };
    services.setMusicVolume = [this](float volume) { m_musicVolume = volume; };
    // The device's gyroscope: switched on while a device that has one shows the card (the
    // showroom keeps it on too), its attitude read each frame.
    kiln::Engine* engine = &GetEngine();
    kiln::Gyroscope& gyroscope = kiln::Gyroscope::Of(*engine);
    if (gyroscope.IsSupported()) gyroscope.SetEnabled(true);
    services.supportsGyroscope = [engine] { return kiln::Gyroscope::Of(*engine).IsSupported(); };
    // Looks the gyroscope up through the engine at each reading, and copies the quaternion part by
    // part into the type the logic uses.
    services.attitude = [engine] {
        const kiln::Quaternion attitude = kiln::Gyroscope::Of(*engine).GetAttitude();
        return QZ::CollectionMilestones::CardRotation{attitude.x, attitude.y, attitude.z, attitude.w};
    };
    services.cardRotation = [this] { return m_cardRotation; };
    services.setCardRotation = [this](const QZ::CollectionMilestones::CardRotation& rotation) { m_cardRotation = rotation; };
    services.close = [] { QuarnScreenManager::ClosePopup(PopupNames::LegendaryDriverUnlockPopup); };
    // The driver's name as the card shows him (one copy at level 1).
    services.showDriver = [this](const std::string& driverId) {
        const auto* cards = dynamic_cast<const CardManager*>(Game::CardManager());
        // Without a card manager or for an unknown driver the result is null, and the name is
        // cleared instead of keeping the one from an earlier opening.
        const std::shared_ptr<DriverCard> driver = cards != nullptr ? cards->GetDriverCard(driverId, 1) : nullptr;
        if (m_driverName != nullptr) m_driverName->SetText(driver != nullptr ? driver->Name : std::string());
    };
    // Forward to the cards screen naming the new driver: its drivers tab opens on his page.
    services.goToCardsScreen = [](const std::string& driverId) {
        const auto* cards = dynamic_cast<const CardManager*>(Game::CardManager());
        std::shared_ptr<const DriverCard> driver = cards != nullptr ? cards->GetDriverCard(driverId, 1) : nullptr;
        // The jump to the cards screen also happens when the driver's card is not found; the
        // screen's data then holds null in place of a driver.
        QuarnScreenManager::GoToScreen(ScreenNames::CardsScreen, std::make_shared<UICardScreenData>(std::move(driver)));
    };
    QZ::CollectionMilestones::LegendaryDriverUnlockScreen& screen = m_logic.Begin(
        this, std::make_unique<QZ::CollectionMilestones::LegendaryDriverUnlockScreen>(std::move(services), k_musicDipVolume, k_musicFadeStep),
        GetEngine().GetTime().GetRealtimeSinceStartupAsDouble());
    // The driver is given before the logic's transition starts, the reverse of the milestone
    // screen, which is told that it is shown first.
    screen.SetData(data->DriverId, data->UnlockedFromCrate);
    screen.OnWillTransitionIn();
}

void UIGameLegendaryDriverUnlockPopup::Update() {
    QuarnPopupBase::Update();
    // The logic that Continue ended in an earlier frame is freed here, before the next one is
    // asked for.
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
    // Covers a popup destroyed without going out first; after a normal close the logic has already
    // been ended.
    Drop();
    QuarnPopupBase::OnDestroy();
}

// Continue closes the popup from inside the logic: it is hidden now and freed later.
void UIGameLegendaryDriverUnlockPopup::Drop() {
    m_logic.End(this, [](QZ::CollectionMilestones::LegendaryDriverUnlockScreen& screen) { screen.OnWillTransitionOut(); });
}

UIGameLeavingPitPassPopup* UIGameLeavingPitPassPopup::Shown() { return ShownLeavingPitPassPopup(); }

void UIGameLeavingPitPassPopup::Awake() {
    QuarnPopupBase::Awake();
    kiln::GameObject* canvas = GetGameObject().FindChild("Canvas");
    const auto bind = [canvas](const char* name, std::function<void()> action) {
        // The canvas and each button are tested, so a template lacking one of them still opens and
        // just does not react there.
        kiln::GameObject* object = canvas != nullptr ? canvas->FindChild(name) : nullptr;
        if (auto* button = object != nullptr ? object->GetComponent<kiln::Button>() : nullptr) button->onClick.AddListener(std::move(action));
    };
    bind(kPitPassLeaveConfirmName, [this] { OnConfirm(); });
    bind(kPitPassLeaveCancelName, [this] { OnCancel(); });
}

void UIGameLeavingPitPassPopup::OnDataReceived(const std::shared_ptr<LeavingPitPassPopupData>& data) {
    QuarnPopupBase::OnDataReceived(data);
    // The popup keeps its own action from here on, and clears it on confirm, cancel or
    // destruction.
    m_onLeave = data->OnLeave;
}

void UIGameLeavingPitPassPopup::OnWillTransitionIn() {
    QuarnPopupBase::OnWillTransitionIn();
    // From now until the popup starts to go out, Shown answers this one.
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
    // The action is thrown away before the close, so whatever it captured is not kept by a popup
    // that has been turned down.
    m_onLeave = nullptr;
    QuarnScreenManager::ClosePopup(PopupNames::LeavingPitPassPopup);
}

void UIGameLeavingPitPassPopup::OnWillTransitionOut() {
    if (ShownLeavingPitPassPopup() == this) ShownLeavingPitPassPopup() = nullptr;
    QuarnPopupBase::OnWillTransitionOut();
}

void UIGameLeavingPitPassPopup::OnDestroy() {
    m_onLeave = nullptr;
    // Needed as well as the clearing in OnWillTransitionOut, for a popup destroyed while still
    // open; Shown would otherwise point at a freed object.
    if (ShownLeavingPitPassPopup() == this) ShownLeavingPitPassPopup() = nullptr;
    QuarnPopupBase::OnDestroy();
}

UIGamePitPassRewardClaimedPopup* UIGamePitPassRewardClaimedPopup::Shown() { return ShownRewardClaimedPopup(); }

void UIGamePitPassRewardClaimedPopup::Awake() {
    QuarnPopupBase::Awake();
    kiln::GameObject* canvas = GetGameObject().FindChild("Canvas");
    kiln::GameObject* close = canvas != nullptr ? canvas->FindChild(kPitPassRewardCloseName) : nullptr;
    if (auto* button = close != nullptr ? close->GetComponent<kiln::Button>() : nullptr) button->onClick.AddListener([this] { OnTap(); });
}

void UIGamePitPassRewardClaimedPopup::OnDataReceived(const std::shared_ptr<rows::PitPassRewardPopupData>& data) {
    QuarnPopupBase::OnDataReceived(data);
    // Missing data empties the list, so the rewards of an earlier opening are not shown a second
    // time.
    m_rewards = data ? data->Rewards() : std::vector<RewardData>{};
}

// Built anew for the coming in and again after the going out. The callbacks hold the canvas
// pointer and this component, so a set of widgets is meant for the call it is made for.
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
        // A null reward hides the slot and clears its text, so a slot used by an earlier claim
        // does not keep its old words.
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
    // The shared function decides which slots are filled from the rewards, and reaches this popup
    // solely through the widgets.
    QZ::PitPass::ShowPitPassRewardClaimedPopup(m_rewards, Widgets());
}

void UIGamePitPassRewardClaimedPopup::OnTap() { QuarnScreenManager::ClosePopup(PopupNames::PitPassRewardClaimedPopup); }

void UIGamePitPassRewardClaimedPopup::OnHasTransitionedOut() {
    // Runs once the popup has left the screen, so what it resets is not seen to change. The
    // components are still in place because the base is told last.
    QZ::PitPass::PitPassRewardClaimedPopupAfterTransitionOut(Widgets());
    if (ShownRewardClaimedPopup() == this) ShownRewardClaimedPopup() = nullptr;
    QuarnPopupBase::OnHasTransitionedOut();
}

void UIGamePitPassRewardClaimedPopup::OnDestroy() {
    if (ShownRewardClaimedPopup() == this) ShownRewardClaimedPopup() = nullptr;
    QuarnPopupBase::OnDestroy();
}

std::vector<std::string> UIGamePitPassRewardClaimedPopup::ShownItems() const {
    std::vector<std::string> items;
    kiln::GameObject* canvas = GetGameObject().FindChild("Canvas");
    // There is one entry for each slot, with an empty string for a hidden one, so an index in the
    // result is the slot's number. Rewards in the first two slots give two texts followed by empty
    // strings.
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
    return legacy != nullptr && legacy->IsActiveSelf();
}

void UsePitPassScreens() {
    static bool used = false;
    if (used) return;
    // Set before the registrations, so a call that comes back here while they run also returns at
    // once.
    used = true;
    ScreenTemplates::UseScreen(ScreenNames::PitPassMilestoneScreen, BuildMilestoneScreenTemplate);
    ScreenTemplates::UsePopup(PopupNames::LegendaryDriverUnlockPopup, BuildLegendaryUnlockPopupTemplate);
    ScreenTemplates::UsePopup(PopupNames::LeavingPitPassPopup, BuildLeavingPitPassPopupTemplate);
    ScreenTemplates::UsePopup(PopupNames::PitPassRewardClaimedPopup, BuildRewardClaimedPopupTemplate);
    UsePitPassPopups();
    UseCollectionOnboardingPopups();
    UseCollectionMilestonesScreen();
    UseCardStatsPopups();
    UseRewardInfoPopups();
    rows::SetPitPassAwardTaker([](const std::vector<RewardData>& rewards) {
        // The screen is looked up at each award, so the taker stays valid while screens come and
        // go. With no screen shown, or one whose logic has been dropped, it answers false and the
        // row's own popup timer takes the rewards.
        UIGamePitPassMilestoneScreen* shown = UIGamePitPassMilestoneScreen::Shown();
        if (shown == nullptr || shown->Screen() == nullptr) return false;
        shown->Screen()->ShowRewardPopup(rewards);
        return true;
    });
}

}  // namespace pitlune::client
