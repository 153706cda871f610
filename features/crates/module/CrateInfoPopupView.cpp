/*
 * Builds the crate info popup, fills it for one crate and keeps its buttons, countdown and
 * featured banner current while it is open. OnDataReceived finds the crate by slot, by id or from
 * a prize bracket, and makes a fresh m_logic from LiveServices, whose lambdas reach the game's
 * managers. A choice button runs a method of m_logic, then ShowChoices redraws from the result;
 * the slots-changed event, an advert's end and an expired countdown lead to the same redraw. Drop
 * rates come back through callbacks, so m_showing numbers the showings and lets a late banner
 * reply be dropped.
 */
#include "features/crates/module/CrateInfoPopupView.h"

#include "app/QZEventCode.h"
#include "app/compose/BootSetup.h"
#include "app/compose/ScreenTemplates.h"
#include "app/game/Game.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Selectable.h"
#include "features/collection/cards/CardManager.h"
#include "features/crates/CrateManager.h"
#include "features/crates/module/CrateFeaturedAssetsPopupView.h"
#include "features/crates/ui/CrateDropRatePopupData.h"
#include "features/ftue/IFtueServices.h"
#include "features/platform_services/module/PlatformRowTypes.h"
#include "features/progression/pit_pass/PitPass.h"
#include "features/progression/pit_pass/PitPassManager.h"
#include "features/race_weekends/RaceWeekendData.h"
#include "features/season/LeaderboardManager.h"
#include "features/store/module/StorePurchasesOfGame.h"
#include "features/store/store/CurrencyValidationHandler.h"
#include "features/store/store/StoreManager.h"
#include "foundation/logging/QZLogUtil.h"
#include "platform/social/ads/RewardedAdsManager.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/TemplateRoot.h"
#include "ui/widgets/QuarnButton.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <sstream>
#include <string_view>

namespace pitlune::client {

namespace {

constexpr std::string_view kCrateInfoSection = "UICrateInfoPopup";
constexpr kiln::Color kSmallColour{0.20f, 0.20f, 0.24f, 1.0f};

// Null when the game has no crate manager or one of another type, so callers test the result. It
// is looked up at each use and not kept.
CrateManager* LiveCrates() { return dynamic_cast<CrateManager*>(Game::CrateManager()); }

ads::RewardedAdsManager* LiveAds() {
    auto* row = dynamic_cast<RewardedAdsRow*>(Game::RewardedAdsManager());
    return row != nullptr ? row->Manager() : nullptr;
}

// The handler for crate-timer adverts alone; LiveAds gives the manager that plays them. Both go
// through the same row and are null without it.
ads::RewardedAdsHandler* LiveCrateTimerAds() {
    auto* row = dynamic_cast<RewardedAdsRow*>(Game::RewardedAdsManager());
    return row != nullptr ? row->Handler(ads::RewardedAdType::CrateTimerAd) : nullptr;
}

// The minutes one crate-timer advert takes off (0 without a crate-timer configuration).
int32_t AdvertMinutes() {
    const ads::RewardedAdsHandler* handler = LiveCrateTimerAds();
    const ads::AdConfig* ad = handler != nullptr ? handler->GetCurrentAd() : nullptr;
    // Whole minutes, rounded down: 1800 seconds give 30 and 90 give 1. A configuration without a
    // time cut counts as 0, like a missing one.
    return ad != nullptr && ad->crateTimeSecondsReduced ? *ad->crateTimeSecondsReduced / 60 : 0;
}

QZ::PitPass::PitPassManager* LivePitPass() { return dynamic_cast<QZ::PitPass::PitPassManager*>(Game::PitPassManager()); }

// This helper and the two after it accept null, so a template that lacks a part still works and
// the drawing code needs no checks of its own.
void ShowObject(kiln::GameObject* object, bool shown) {
    if (object != nullptr) object->SetActive(shown);
}

template <typename Part>
void Show(Part* part, bool shown) {
    // Switches the whole object that carries the part, so a button's caption goes with it.
    if (part != nullptr) part->GetGameObject().SetActive(shown);
}

void SetText(QuarnText* label, const std::string& text) {
    if (label != nullptr) label->SetText(text);
}

// The parameters of a button's caption (its key is the template's).
void SetCaptionParams(kiln::Button* button, QuarnText::Params params) {
    if (button == nullptr) return;
    // Looks at direct children only and stops at the first text named "Caption". Renaming that
    // child or nesting it deeper would leave the price or minutes on the button unset.
    for (kiln::GameObject* child : button->GetGameObject().GetChildren()) {
        if (auto* caption = child->GetComponent<QuarnText>(); caption != nullptr && child->GetName() == "Caption") {
            caption->SetLocalisationParams(std::move(params));
            return;
        }
    }
}

kiln::Button& ChoiceButton(kiln::GameObject& parent, const std::string& name, kiln::Rect anchors, kiln::Color colour,
                           const std::string& captionKey) {
    kiln::Button& button = template_boxes::ButtonPanel(parent, name, anchors, colour);
    template_boxes::Caption(button, captionKey);
    return button;
}

// A chance as the popup shows it: whole, or with up to two decimals ("12.5").
std::string CrateInfoPercent(float value) {
    std::ostringstream text;
    // Two fixed decimals mean there is always a point in the text, which stops the stripping of
    // zeros before it reaches the whole part: "100.00" becomes "100." and then "100", not "1". A
    // value of 12.5 goes from "12.50" to "12.5".
    text << std::fixed << std::setprecision(2) << value;
    std::string shown = text.str();
    while (!shown.empty() && shown.back() == '0') shown.pop_back();
    if (!shown.empty() && shown.back() == '.') shown.pop_back();
    return shown;
}

QuarnText& Line(kiln::GameObject& parent, const std::string& name, kiln::Rect anchors) {
    return template_boxes::LiteralWhiteLabel(parent, name, anchors);
}

// Lays out the parts once and stores pointers to them in the popup. Later parts are added after
// the blocker and backdrop, and the texts here are placeholders that the Show methods fill. A part
// that changes at run time needs a member, an entry in the copy constructor and one in
// RemapReferences.
void BuildCrateInfoPopupTemplate(kiln::GameObject& root) {
    kiln::GameObject& canvas = TemplateCanvas(root);
    // The screen behind is dimmed and takes no taps while the popup is up.
    template_boxes::Panel(canvas, "Blocker", {0.0f, 0.0f, 1.0f, 1.0f}, kiln::Color{0.0f, 0.0f, 0.0f, 0.6f});
    template_boxes::Panel(canvas, "Backdrop", {0.05f, 0.08f, 0.9f, 0.84f}, UIGameCrateInfoPopup::k_backdrop);
    auto& popup = root.AddComponent<UIGameCrateInfoPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::CrateInfoPopup);
    popup.m_popupTitle = &Line(canvas, "Title", {0.1f, 0.82f, 0.7f, 0.06f});
    popup.m_titleCrate = &Line(canvas, "CrateTitle", {0.1f, 0.75f, 0.43f, 0.05f});
    popup.m_titleSeries = &Line(canvas, "SeriesTitle", {0.1f, 0.69f, 0.43f, 0.05f});
    // The featured cards, beside the titles.
    kiln::GameObject& banner = template_boxes::Panel(canvas, "FeaturedAssets", {0.55f, 0.66f, 0.35f, 0.15f}, UIGameCrateInfoPopup::k_bannerColour);
    // Hidden until SetUpCardsForFeaturingBanner has cards to show, since the drop rates come after
    // the popup is filled.
    banner.SetActive(false);
    popup.m_featuredAssetsParent = &banner;
    popup.m_bannerTitle = &Line(banner, "BannerTitle", {0.04f, 0.76f, 0.92f, 0.22f});
    popup.m_bannerSubtitle = &Line(banner, "BannerSubtitle", {0.04f, 0.54f, 0.92f, 0.2f});
    popup.m_bannerAssetName = &Line(banner, "BannerAssetName", {0.04f, 0.32f, 0.92f, 0.2f});
    for (std::size_t i = 0; i < UIGameCrateInfoPopup::k_bannerTiles; ++i) {
        // Tiles are 0.3 wide at steps of 0.32: they start at 0.03, 0.35 and 0.67, and the third
        // ends at 0.97. A fourth would run past the banner's edge.
        kiln::GameObject& tile = template_boxes::Panel(banner, "FeaturedCard" + std::to_string(i),
                                                       {0.03f + 0.32f * static_cast<float>(i), 0.03f, 0.3f, 0.26f}, kSmallColour);
        popup.m_bannerTiles[i] = &Line(tile, "Chance", {0.05f, 0.05f, 0.9f, 0.9f});
    }
    popup.m_bannerInfoButton = &template_boxes::ButtonPanel(banner, "InfoButton", {0.86f, 0.78f, 0.12f, 0.2f}, kSmallColour);
    template_boxes::Caption(*popup.m_bannerInfoButton, "FEATURED_ASSETS_INFO_BUTTON");
    popup.m_numberOfTotalCards = &Line(canvas, "TotalCards", {0.1f, 0.62f, 0.38f, 0.05f});
    popup.m_guaranteed = &Line(canvas, "Guaranteed", {0.52f, 0.62f, 0.38f, 0.05f});
    popup.m_coinsIncome = &Line(canvas, "Coins", {0.1f, 0.56f, 0.38f, 0.05f});
    kiln::GameObject& legendary = template_boxes::Box(canvas, "LegendaryChance", {0.52f, 0.56f, 0.38f, 0.05f});
    popup.m_legendaryDriverChanceParent = &legendary;
    popup.m_legendaryDriverChanceHeader = &Line(legendary, "LegendaryHeader", {0.0f, 0.0f, 0.5f, 1.0f});
    popup.m_legendaryCardChance = &Line(legendary, "LegendaryChanceValue", {0.5f, 0.0f, 0.2f, 1.0f});
    popup.m_legendaryCardDuplicates = &Line(legendary, "LegendaryDuplicates", {0.7f, 0.0f, 0.3f, 1.0f});
    // A prize bracket's boosts, where a slot crate shows its unlock time.
    const auto boostRow = [&canvas](const char* name, float y, QuarnText*& boostName, QuarnText*& count) {
        kiln::GameObject& row = template_boxes::Box(canvas, name, {0.1f, y, 0.8f, 0.05f});
        row.SetActive(false);
        boostName = &Line(row, "BoostName", {0.0f, 0.0f, 0.7f, 1.0f});
        count = &Line(row, "BoostCount", {0.7f, 0.0f, 0.3f, 1.0f});
        return &row;
    };
    popup.m_boost1Parent = boostRow("Boost1", 0.49f, popup.m_boost1Name, popup.m_numberOfBoosts1);
    popup.m_boost2Parent = boostRow("Boost2", 0.43f, popup.m_boost2Name, popup.m_numberOfBoosts2);
    kiln::GameObject& perks = template_boxes::Box(canvas, "DivisionPerks", {0.1f, 0.085f, 0.8f, 0.04f});
    popup.m_divisionPerksTotal = &Line(perks, "PerksTotal", {0.0f, 0.0f, 0.34f, 1.0f});
    popup.m_divisionPerksRare = &Line(perks, "PerksRare", {0.34f, 0.0f, 0.33f, 1.0f});
    popup.m_divisionPerksEpic = &Line(perks, "PerksEpic", {0.67f, 0.0f, 0.33f, 1.0f});
    kiln::GameObject& unlock = template_boxes::Box(canvas, "UnlockInfo", {0.1f, 0.42f, 0.8f, 0.12f});
    popup.m_unlockInfoParent = &unlock;
    popup.m_timeToUnlockLabel = &Line(unlock, "TimeToUnlockLabel", {0.0f, 0.5f, 0.5f, 0.5f});
    popup.m_timeToUnlockText = &Line(unlock, "TimeToUnlock", {0.5f, 0.5f, 0.5f, 0.5f});
    popup.m_crateTimeReducedByAdLabel = &Line(unlock, "AdvertSaves", {0.0f, 0.0f, 1.0f, 0.5f});
    // Shares its place with the queue position below. ShowChoices switches the two separately, by
    // the flags it gets from Choices().
    popup.m_cantUnlockRushInstead = &Line(canvas, "CantUnlockNote", {0.1f, 0.36f, 0.8f, 0.05f});
    popup.m_queuePositionLabel = &Line(canvas, "QueuePosition", {0.1f, 0.36f, 0.8f, 0.05f});
    // Start and open take the same place, as do queue up and dequeue further down, and the
    // purchase and objectives buttons lie across the start and rush places. The layout does not
    // keep them apart; their visibility comes from ShowChoices.
    popup.m_startUnlockButton = &ChoiceButton(canvas, "StartUnlockButton", {0.1f, 0.24f, 0.38f, 0.09f}, UIGameCrateInfoPopup::k_startColour, "CRATE_INFO_START_UNLOCK");
    popup.m_openButton = &ChoiceButton(canvas, "OpenButton", {0.1f, 0.24f, 0.38f, 0.09f}, UIGameCrateInfoPopup::k_openColour, "CRATE_INFO_OPEN");
    popup.m_rushUnlockButton = &ChoiceButton(canvas, "RushButton", {0.52f, 0.24f, 0.38f, 0.09f}, UIGameCrateInfoPopup::k_rushColour, "CRATE_INFO_OPEN_NOW");
    popup.m_advertButton = &ChoiceButton(canvas, "AdvertButton", {0.1f, 0.13f, 0.38f, 0.09f}, UIGameCrateInfoPopup::k_advertColour, "CRATE_INFO_WATCH_AD_BUTTON");
    popup.m_queueUpButton = &ChoiceButton(canvas, "QueueUpButton", {0.52f, 0.13f, 0.38f, 0.09f}, UIGameCrateInfoPopup::k_queueColour, "CRATE_INFO_QUEUE_UP");
    popup.m_removeFromQueueButton = &ChoiceButton(canvas, "DequeueButton", {0.52f, 0.13f, 0.38f, 0.09f}, UIGameCrateInfoPopup::k_queueColour, "CRATE_INFO_DEQUEUE");
    kiln::Button& dropRates = ChoiceButton(canvas, "DropRateButton", {0.72f, 0.82f, 0.18f, 0.06f}, kSmallColour, "CRATE_INFO_DROP_RATES");
    // Kept as the object and not as the button, which is why Awake has to fetch the button
    // component before it can listen for taps.
    popup.m_dropRateButton = &dropRates.GetGameObject();
    popup.m_purchaseButton = &ChoiceButton(canvas, "PurchaseButton", {0.3f, 0.24f, 0.4f, 0.09f}, UIGameCrateInfoPopup::k_startColour, "CRATE_INFO_BUY");
    popup.m_completeObjectivesButton = &ChoiceButton(canvas, "CompleteObjectivesButton", {0.3f, 0.24f, 0.4f, 0.09f}, UIGameCrateInfoPopup::k_queueColour,
                                                     "CRATE_INFO_COMPLETE_OBJECTIVES");
    popup.m_closeButton = &template_boxes::ButtonPanel(canvas, "CloseButton", {0.82f, 0.9f, 0.08f, 0.05f}, kSmallColour);
    template_boxes::Caption(*popup.m_closeButton, "CRATE_INFO_CLOSE");
}

}  // namespace

// Copies the pointers to the template's parts and nothing of a showing: the logic, the crate, the
// banner and the countdown are left out because OnDataReceived sets them. The copied pointers
// still name the other popup's parts until RemapReferences has run.
UIGameCrateInfoPopup::UIGameCrateInfoPopup(const UIGameCrateInfoPopup& other)
    : QuarnPopupBase(other),
      m_popupTitle(other.m_popupTitle),
      m_titleCrate(other.m_titleCrate),
      m_titleSeries(other.m_titleSeries),
      m_numberOfTotalCards(other.m_numberOfTotalCards),
      m_guaranteed(other.m_guaranteed),
      m_coinsIncome(other.m_coinsIncome),
      m_legendaryDriverChanceParent(other.m_legendaryDriverChanceParent),
      m_legendaryDriverChanceHeader(other.m_legendaryDriverChanceHeader),
      m_legendaryCardChance(other.m_legendaryCardChance),
      m_legendaryCardDuplicates(other.m_legendaryCardDuplicates),
      m_divisionPerksTotal(other.m_divisionPerksTotal),
      m_divisionPerksRare(other.m_divisionPerksRare),
      m_divisionPerksEpic(other.m_divisionPerksEpic),
      m_boost1Parent(other.m_boost1Parent),
      m_boost1Name(other.m_boost1Name),
      m_numberOfBoosts1(other.m_numberOfBoosts1),
      m_boost2Parent(other.m_boost2Parent),
      m_boost2Name(other.m_boost2Name),
      m_numberOfBoosts2(other.m_numberOfBoosts2),
      m_unlockInfoParent(other.m_unlockInfoParent),
      m_timeToUnlockLabel(other.m_timeToUnlockLabel),
      m_timeToUnlockText(other.m_timeToUnlockText),
      m_crateTimeReducedByAdLabel(other.m_crateTimeReducedByAdLabel),
      m_startUnlockButton(other.m_startUnlockButton),
      m_rushUnlockButton(other.m_rushUnlockButton),
      m_openButton(other.m_openButton),
      m_advertButton(other.m_advertButton),
      m_queueUpButton(other.m_queueUpButton),
      m_removeFromQueueButton(other.m_removeFromQueueButton),
      m_cantUnlockRushInstead(other.m_cantUnlockRushInstead),
      m_queuePositionLabel(other.m_queuePositionLabel),
      m_dropRateButton(other.m_dropRateButton),
      m_featuredAssetsParent(other.m_featuredAssetsParent),
      m_bannerTitle(other.m_bannerTitle),
      m_bannerSubtitle(other.m_bannerSubtitle),
      m_bannerAssetName(other.m_bannerAssetName),
      m_bannerTiles(other.m_bannerTiles),
      m_bannerInfoButton(other.m_bannerInfoButton),
      m_closeButton(other.m_closeButton),
      m_purchaseButton(other.m_purchaseButton),
      m_completeObjectivesButton(other.m_completeObjectivesButton) {}

// Passes each pointer the copy constructor took over through the remap. One left out would keep
// pointing at the part of the popup it was copied from, so this popup would write its text or
// visibility there.
void UIGameCrateInfoPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase::RemapReferences(remap);
    remap(m_popupTitle);
    remap(m_titleCrate);
    remap(m_titleSeries);
    remap(m_numberOfTotalCards);
    remap(m_guaranteed);
    remap(m_coinsIncome);
    remap(m_legendaryDriverChanceParent);
    remap(m_legendaryDriverChanceHeader);
    remap(m_legendaryCardChance);
    remap(m_legendaryCardDuplicates);
    remap(m_divisionPerksTotal);
    remap(m_divisionPerksRare);
    remap(m_divisionPerksEpic);
    remap(m_boost1Parent);
    remap(m_boost1Name);
    remap(m_numberOfBoosts1);
    remap(m_boost2Parent);
    remap(m_boost2Name);
    remap(m_numberOfBoosts2);
    remap(m_unlockInfoParent);
    remap(m_timeToUnlockLabel);
    remap(m_timeToUnlockText);
    remap(m_crateTimeReducedByAdLabel);
    remap(m_startUnlockButton);
    remap(m_rushUnlockButton);
    remap(m_openButton);
    remap(m_advertButton);
    remap(m_queueUpButton);
    remap(m_removeFromQueueButton);
    remap(m_cantUnlockRushInstead);
    remap(m_queuePositionLabel);
    remap(m_dropRateButton);
    remap(m_featuredAssetsParent);
    remap(m_bannerTitle);
    remap(m_bannerSubtitle);
    remap(m_bannerAssetName);
    // By reference, so the remap changes the array's own entries and not copies of them.
    for (QuarnText*& tile : m_bannerTiles) remap(tile);
    remap(m_bannerInfoButton);
    remap(m_closeButton);
    remap(m_purchaseButton);
    remap(m_completeObjectivesButton);
}

// Listeners are added here and not in the template builder because they capture this, which has to
// be the popup that is on screen.
void UIGameCrateInfoPopup::Awake() {
    QuarnPopupBase::Awake();
    const auto bind = [](kiln::Button* button, std::function<void()> action) {
        if (button != nullptr) button->onClick.AddListener(std::move(action));
    };
    // Each choice acts on the logic of the crate shown, then redraws what it left.
    const auto act = [this](void (UICrateInfoPopup::*choice)()) {
        return [this, choice] {
            if (!m_logic) return;
            ((*m_logic).*choice)();
            // Runs even when the choice asked to close: the close service only sets a flag, so the
            // popup and its logic are still there for this redraw.
            ShowChoices();
        };
    };
    bind(m_startUnlockButton, act(&UICrateInfoPopup::ClickStartUnlockButton));
    bind(m_rushUnlockButton, act(&UICrateInfoPopup::ClickRushUnlockButton));
    bind(m_openButton, act(&UICrateInfoPopup::ClickOpenButton));
    bind(m_advertButton, act(&UICrateInfoPopup::WatchNextVideo));
    bind(m_queueUpButton, act(&UICrateInfoPopup::ClickQueueUpButton));
    bind(m_removeFromQueueButton, act(&UICrateInfoPopup::ClickDequeueButton));
    bind(m_closeButton, [this] { Close(); });
    bind(m_purchaseButton, [this] { ClickPurchaseButton(); });
    bind(m_completeObjectivesButton, [this] { ClickCompleteObjectivesButton(); });
    bind(m_bannerInfoButton, [this] { OnClickBannerInfoButton(); });
    // The drop-rate button does not go through act: opening the rates changes nothing in the
    // logic, so there is nothing to redraw.
    if (m_dropRateButton != nullptr) {
        if (auto* button = m_dropRateButton->GetComponent<kiln::Button>()) button->onClick.AddListener([this] { OpenDropRates(); });
    }
}

void UIGameCrateInfoPopup::RefreshContent(const EventParameter& payload) {
    // Cleared before the base call, so a request left from an earlier showing is dropped while one
    // raised during this call is kept.
    m_closePending = false;
    QuarnPopupBase::RefreshContent(payload);
    if (!HasData()) {
        QZLogUtil::LogError(kCrateInfoSection, "CrateInfoPopup opened without its payload: closing.");
        // The close itself is left to Update, so the popup is not closed from inside its own
        // refresh.
        m_closePending = true;
    }
}

void UIGameCrateInfoPopup::OnWillTransitionIn() {
    QuarnPopupBase::OnWillTransitionIn();
    // The slot's record is replaced by every reply that carries crates: the choices follow it.
    SubscribeToEvent(EventRouter::Handler0([this] {
                         // The event may come while the popup is shut or before it has data; there
                         // is then nothing to redraw.
                         if (!IsOpen() || !m_logic) return;
                         // The logic has to take up the new record first, since ShowChoices reads
                         // its state from there.
                         m_logic->OnCrateSlotsChanged();
                         ShowChoices();
                     }),
                     QZEventCode::CrateSlotsChanged);
}

void UIGameCrateInfoPopup::Update() {
    QuarnPopupBase::Update();
    // Carries out a close asked for earlier, by a missing payload or by the logic. The flag is
    // cleared first so that one request closes once, and the rest of the frame is skipped.
    if (m_closePending) {
        m_closePending = false;
        QuarnScreenManager::ClosePopup(PopupNames::CrateInfoPopup);
        return;
    }
    // The banner's rotation: one step every few seconds while the popup is open.
    if (IsOpen() && m_banner && !m_banner->Shown().empty()) {
        const double now = GetEngine().GetTime().GetTimeAsDouble();
        if (now - m_bannerRotatedAt >= k_bannerRotationSeconds) {
            // Restarts the interval from now instead of adding to the last time, so a long pause
            // is followed by one step and not by a burst of them.
            m_bannerRotatedAt = now;
            m_banner->OnCardRotationStart();
            ShowBanner();
        }
    }
    if (!IsOpen() || !m_logic || !m_logic->Record()) return;
    // The unlock time counts down; once it has passed the choices become the open button.
    const auto& record = *m_logic->Record();
    // Whole seconds left, or -1 for a record without an expiry date. That is also the value
    // OnDataReceived sets, so a crate that is not counting returns at the comparison below and is
    // not redrawn each frame.
    const int64_t left = record.ExpiryDate() ? static_cast<int64_t>(record.UnlockDuration().TotalSeconds()) : -1;
    if (left == m_shownSecondsLeft) return;
    // Only a step from above zero counts. From 1 to 0, or from 3 to -2 after a pause, the choices
    // are worked out again; from -1 to 30, when an unlock has just begun, only the time is drawn.
    const bool crossed = m_shownSecondsLeft > 0 && left <= 0;
    m_shownSecondsLeft = left;
    if (crossed) {
        m_logic->OnCrateSlotsChanged();
        ShowChoices();
    } else {
        ShowUnlockTime();
    }
}

// Gathers what the logic needs from the game as functions. Each looks up its manager when called
// and falls back to null, 0 or false without one, so the logic does not depend on the managers'
// types. The lambdas that capture this are handed to m_logic, which the popup owns.
CrateInfoServices UIGameCrateInfoPopup::LiveServices() {
    CrateInfoServices s;
    s.crate = [](const std::string& crateId) -> const Crate* {
        CrateManager* crates = LiveCrates();
        return crates != nullptr ? crates->FindCrate(crateId) : nullptr;
    };
    s.recordInSlot = [](int32_t slot) -> std::shared_ptr<CrateRecord> {
        CrateManager* crates = LiveCrates();
        return crates != nullptr ? crates->GetCrateRecordInSlot(slot) : nullptr;
    };
    s.numUnlocking = [] {
        CrateManager* crates = LiveCrates();
        return crates != nullptr ? crates->NumUnlocking() : 0;
    };
    s.isInUnlockQueue = [](const CrateRecord& record) {
        CrateManager* crates = LiveCrates();
        return crates != nullptr && crates->IsCrateRecordInUnlockQueue(&record);
    };
    s.queuePositionIndex = [](const CrateRecord& record) {
        CrateManager* crates = LiveCrates();
        return crates != nullptr ? crates->GetCrateRecordQueuePositionIndex(&record) : 0;
    };
    s.queueLength = [] {
        CrateManager* crates = LiveCrates();
        return crates != nullptr ? crates->GetCrateQueueLength() : 0;
    };
    // True only if there is an active pass, it carries player data and that data says premium is
    // unlocked; a gap anywhere in the chain counts as not premium.
    s.premiumPassUnlocked = [] {
        const QZ::PitPass::PitPassManager* pass = LivePitPass();
        const auto active = pass != nullptr ? pass->GetActivePitPass() : nullptr;
        return active != nullptr && active->PlayerData() != nullptr && active->PlayerData()->IsPremiumUnlocked;
    };
    s.ftueInProgress = [] {
        // The setup's accessor may itself be empty, and calling an empty std::function throws, so
        // it is tested before use.
        const IFTUEManager* ftue = Game::Setup().ftue ? Game::Setup().ftue() : nullptr;
        return ftue != nullptr && ftue->IsFTUEInProgress();
    };
    s.unlockCrate = [](const CrateInfoServices::RecordPtr& record) {
        if (CrateManager* crates = LiveCrates()) crates->UnlockCrate(record, {});
    };
    s.openCrate = [](const CrateInfoServices::RecordPtr& record, bool usePremium) {
        if (CrateManager* crates = LiveCrates()) crates->OpenCrate(record, usePremium, {}, {});
    };
    // The rush is paid in cash: short of it, the mini store for cash opens and nothing is sent.
    s.validateCash = [](int64_t price, CrateInfoServices::Done onAffordable) {
        const store::StorePurchaseServices purchases = rows::StorePurchasesOfGame();
        if (store::CurrencyValidationHandler(purchases.balance).IsAffordable(store::QZCurrencyType::HardCurrency, price)) {
            if (onAffordable) onAffordable();
            return;
        }
        store::MiniStoreTriggerInfo trigger;
        trigger.itemType = "CrateOpenNow";
        trigger.itemName = "CrateOpenNow";
        trigger.itemAmount = 1;
        // The full price goes to the mini store, not the shortfall: with 20 held and a price of 50
        // it is given 50.
        trigger.currencyAmount = price;
        trigger.currency = store::QZCurrencyType::HardCurrency;
        if (purchases.openMiniStore) purchases.openMiniStore(trigger);
    };
    // The queue is changed through the pit pass manager, while its position and length are read
    // from the crate manager. The record is named by its GUID, and without a manager or record
    // nothing is sent and onSuccess is not called.
    s.queueCrate = [](const CrateInfoServices::RecordPtr& record, bool queue, CrateInfoServices::Done onSuccess) {
        QZ::PitPass::PitPassManager* pass = LivePitPass();
        if (pass == nullptr || !record) return;
        if (queue) {
            pass->QueueUpCrate(record->GUID(), std::move(onSuccess));
        } else {
            pass->DequeueCrate(record->GUID(), std::move(onSuccess));
        }
    };
    s.loadingPopup = [](bool open) {
        if (open) {
            QuarnScreenManager::OpenPopup(PopupNames::LoadingPopup);
        } else {
            QuarnScreenManager::ClosePopup(PopupNames::LoadingPopup);
        }
    };
    // Sets a flag instead of closing, because the logic calls this from within its own methods and
    // the button action still has to redraw afterwards. Update closes the popup on its next run.
    s.close = [this] { m_closePending = true; };
    // The advert: the rewarded-ads row's crate-timer handler. Its manager plays the video behind
    // the loading popup with the game's audio muted and claims the cut for the record at the
    // backend; the claim's reply replaces the record (CrateSlotsChanged), and when nothing is
    // left to wait for the crate opens.
    s.ads.isWatchingAd = [] {
        const ads::RewardedAdsManager* manager = LiveAds();
        return manager != nullptr && manager->IsWatchingAd();
    };
    s.ads.hasAdsRemaining = [] {
        const ads::RewardedAdsManager* manager = LiveAds();
        return manager != nullptr && manager->HasAdsRemaining(ads::RewardedAdType::CrateTimerAd);
    };
    s.ads.isAdReady = [] {
        const ads::RewardedAdsManager* manager = LiveAds();
        return manager != nullptr && manager->IsAdReadyToWatch(ads::RewardedAdType::CrateTimerAd);
    };
    s.ads.showVideo = [this] {
        ads::RewardedAdsManager* manager = LiveAds();
        if (manager == nullptr || !m_logic || !m_logic->Record()) return;
        // The record's GUID goes along as a small JSON object, {"crateRecordId": "..."}, which
        // ties the advert to this crate. It is taken now, since the popup may show another crate
        // by the time the video ends.
        const std::string payload = nlohmann::json{{"crateRecordId", m_logic->Record()->GUID()}}.dump();
        manager->WatchAd(ads::RewardedAdType::CrateTimerAd, payload, [this] {
            // The popup may have been closed while the video played; the logic is then not told
            // and nothing is drawn.
            if (!IsOpen() || !m_logic) return;
            m_logic->OnAdWatchEnded();
            ShowChoices();
        });
    };
    s.ads.showUnavailable = [] {
        QZLogUtil::LogWarning(kCrateInfoSection, "No crate timer advert is available.");
    };
    s.logger = std::make_shared<QZLogger>(std::string(kCrateInfoSection));
    return s;
}

// Starts a showing from nothing: resets what the last one left, makes new logic, finds the crate,
// then draws. The reset comes first because the paths below can end early, and an old crate or
// banner must not remain behind the new data.
void UIGameCrateInfoPopup::OnDataReceived(const std::shared_ptr<CrateInfoPopupData>& data) {
    m_shownSeries = -1;
    m_shownCrate = nullptr;
    m_shownSecondsLeft = -1;
    // m_shownCrate may point into this object, so it was set to null just above. The prize crate
    // has to live for as long as it is the one shown.
    m_prizeCrate.reset();
    // Makes replies to earlier requests out of date: one asked for at count 3 finds 4 here and is
    // ignored.
    ++*m_showing;
    m_banner.reset();
    m_bannerCrates.clear();
    ShowObject(m_featuredAssetsParent, false);
    ShowObject(m_dropRateButton, data->HasCrateDropRatesProvider());
    m_logic = std::make_unique<UICrateInfoPopup>(LiveServices());
    // A slot's crate first, then a crate named by id; else a prize bracket's crate, made from the
    // bracket.
    const Crate* crate = nullptr;
    CrateManager* crates = LiveCrates();
    if (data->IsSlotCrate()) {
        m_logic->OnDataReceived(data->SlotIndex, std::string(), data->PopupType);
        const auto& record = m_logic->Record();
        // Stays null if the logic did not stay open, there is no crate manager or the slot gave no
        // record; the check further down handles these together.
        crate = m_logic->IsOpen() && crates != nullptr && record ? crates->FindCrate(record->CrateID()) : nullptr;
    } else if (!data->CrateID.empty() || data->PrizeDef == nullptr) {
        // A slot of -1 says that the crate is named by id. A payload with neither an id nor a
        // prize bracket comes this way too, so the last branch can use PrizeDef without a test.
        m_logic->OnDataReceived(-1, data->CrateID, data->PopupType);
        crate = m_logic->IsOpen() && crates != nullptr ? crates->FindCrate(data->CrateID) : nullptr;
    } else {
        const RaceWeekendPrizeDef::CrateSpec& spec = data->PrizeDef->GeneratedCrate;
        std::vector<std::string> boosts;
        // The crate takes only the boosts' ids; their counts are read from the bracket again by
        // ShowBoosts.
        for (const auto& [guid, count] : data->PrizeDef->Boosts) boosts.push_back(guid);
        m_prizeCrate = Crate::MakeRaceWeekendCrate(spec.Name, static_cast<CrateType>(spec.Type), spec.Series, spec.NumberOfPrizes,
                                                   static_cast<int32_t>(spec.SoftCurrencyChance), spec.SoftCurrencyAmount, spec.BoostChance,
                                                   spec.BoostAmount, std::move(boosts), spec.TotalCards, spec.GuaranteedRares, spec.GuaranteedEpics);
        // The logic gets a plain pointer, while m_prizeCrate keeps the ownership.
        m_logic->OnDataReceived(m_prizeCrate.get(), data->PopupType);
        crate = m_logic->IsOpen() ? m_prizeCrate.get() : nullptr;
    }
    // Without a crate there are no titles or contents to draw, but the buttons still have to
    // follow the new logic.
    if (crate == nullptr) {
        ShowChoices();
        return;
    }
    m_shownCrate = crate;
    // The opener's series wins over the crate's own. It has to be set before ShowTitles, which
    // prints it, and OpenDropRates later passes the same number on.
    m_shownSeries = data->HasSeriesOverride() ? data->SeriesOverride : crate->Series();
    ShowTitles(*data, *crate);
    ShowContents(*crate);
    ShowBoosts(*data);
    ShowChoices();
    // Last, so that even an immediate answer finds m_shownCrate set and the rest of the popup
    // drawn.
    RequestFeaturedAssets(*data, *crate);
}

// Asks for the drop rates only if the crate features cards and the opener gave a source for the
// rates. Otherwise the banner stays hidden, as OnDataReceived left it.
void UIGameCrateInfoPopup::RequestFeaturedAssets(const CrateInfoPopupData& data, const Crate& crate) {
    const auto [type, ids] = CrateExtensions::TryGetFeaturedAssets(&crate);
    if (!data.HasCrateDropRatesProvider() || type == CrateFeaturedAssetsType::None || ids == nullptr || ids->empty()) return;
    // A copy, because the list is reached through the crate and the reply may come after that
    // crate is gone.
    const std::vector<std::string> cards = *ids;
    // The weak pointer does not keep the counter alive, so the reply can tell a popup that is gone
    // from one that has moved on to another showing. The count is also saved by value for that
    // comparison.
    const std::weak_ptr<int32_t> showing = m_showing;
    const int32_t current = *m_showing;
    const kiln::Ref<UIGameCrateInfoPopup> self(this);
    data.DropRatesProvider(
        &crate,
        [self, showing, current, type, cards](const std::shared_ptr<CrateDropRates>& rates) {
            const auto alive = showing.lock();
            UIGameCrateInfoPopup* popup = self.Get();
            // Draws only if the counter still exists, still has the number saved with the request,
            // the popup is there and rates were delivered.
            if (!alive || *alive != current || popup == nullptr || rates == nullptr) return;
            popup->SetUpCardsForFeaturingBanner(type, cards, *rates);
        },
        [](int32_t code, const std::string& description) {
            // A failed fetch is only logged: the banner stays hidden and the rest of the popup is
            // not affected.
            QZLogUtil::LogWarning(kCrateInfoSection, "The featured cards' drop rates could not be fetched: " + std::to_string(code) + " " + description);
        });
}

// Turns the crate's card ids into banner entries with name, rarity and chance, then starts the
// banner. The same entry feeds m_banner, which rotates, and m_bannerCrates, which the information
// popup receives.
void UIGameCrateInfoPopup::SetUpCardsForFeaturingBanner(CrateFeaturedAssetsType type, const std::vector<std::string>& ids,
                                                        const CrateDropRates& rates) {
    const auto* cards = dynamic_cast<const CardManager*>(Game::CardManager());
    FeaturedCrateEntry entry;
    switch (type) {
        case CrateFeaturedAssetsType::Highlighted: entry.type = FeaturedAssetsType::Highlighted; break;
        case CrateFeaturedAssetsType::Guaranteed: entry.type = FeaturedAssetsType::Guaranteed; break;
        case CrateFeaturedAssetsType::NotGuaranteed: entry.type = FeaturedAssetsType::NotGuaranteed; break;
        // A type the banner has no counterpart for leaves it hidden.
        default: return;
    }
    for (const std::string& id : ids) {
        const auto card = cards != nullptr ? cards->GetCard(id, 1) : nullptr;
        // A card the collection does not know is skipped and the others still show. If none is
        // left, or there is no card manager, the method ends below before it makes a banner.
        if (card == nullptr) continue;
        FeaturedAssetView asset;
        asset.id = id;
        asset.name = card->Name;
        asset.isDriver = dynamic_cast<const DriverCard*>(card.get()) != nullptr;
        asset.rarity = card->CardRarity;
        asset.percentage = CrateDropRatesExtensions::GetDropRatePercentageForCard(rates, id);
        entry.assets.push_back(std::move(asset));
    }
    if (entry.assets.empty()) return;
    m_banner = std::make_unique<CrateFeaturedAssetsBanner>(k_bannerTiles);
    m_banner->SetUpBanner({entry});
    m_bannerCrates = {FeaturedCrateInfo{CrateExtensions::GetLocalisedName(m_shownCrate, CrateType::Standard), entry.type, entry.assets}};
    m_bannerGuaranteed = entry.type == FeaturedAssetsType::Guaranteed;
    // Counts the first interval from now, so the first cards stay up for a full interval before
    // Update moves them on.
    m_bannerRotatedAt = GetEngine().GetTime().GetTimeAsDouble();
    ShowObject(m_featuredAssetsParent, !m_banner->Shown().empty());
    ShowBanner();
}

void UIGameCrateInfoPopup::OnClickBannerInfoButton() const {
    if (m_bannerCrates.empty()) return;
    // Passes a copy of the crates, so the other popup keeps its list when this one clears or
    // replaces its own.
    QuarnScreenManager::OpenPopup(PopupNames::CrateFeaturedAssetsPopup, std::make_shared<CrateFeaturedAssetsPopupData>(m_bannerCrates));
}

void UIGameCrateInfoPopup::ShowBanner() {
    if (!m_banner) return;
    SetText(m_bannerTitle, QuarnText::Localise(m_banner->TitleKey()));
    SetText(m_bannerSubtitle, QuarnText::Localise(m_bannerGuaranteed ? "CRATES_GUARANTEED_FEATURED_ASSET_SUBTITLE" : "CRATES_FEATURED_ASSETS_SUBTITLE"));
    SetText(m_bannerAssetName, m_banner->DisplayName());
    const auto& shown = m_banner->Shown();
    for (std::size_t i = 0; i < m_bannerTiles.size(); ++i) {
        // A tile holds an index into the shown cards, not a card. With two cards shown, 0 and 1
        // are usable, while -1 or 2 leaves the tile empty.
        const int32_t asset = i < m_banner->Tiles().size() ? m_banner->Tiles()[i] : -1;
        const bool filled = asset >= 0 && static_cast<std::size_t>(asset) < shown.size();
        const FeaturedAssetView* view = filled ? &shown[static_cast<std::size_t>(asset)] : nullptr;
        // Unfilled tiles are written as well, with empty text, or they would keep a card from the
        // step before.
        SetText(m_bannerTiles[i], view != nullptr ? view->name + " " + FeaturedPercentText(view->percentage) : std::string());
    }
}

void UIGameCrateInfoPopup::ShowTitles(const CrateInfoPopupData& data, const Crate& crate) {
    if (crate.IsAssetPack()) {
        SetText(m_popupTitle, QuarnText::Localise("PITPASS_ASSETBUNDLE_POPUP_TITLE"));
        SetText(m_titleCrate, std::string());
        // An asset pack shows a range in place of one series: a lowest series of 1 and a shown
        // series of 4 give "1-4". Its name line is emptied, since the label may still hold the
        // last crate's name.
        SetText(m_titleSeries, QuarnText::Localise("CARDSTATSPOPUP_SERIES_UNLOCK", std::to_string(crate.MinSeries()) + "-" + std::to_string(m_shownSeries)));
        return;
    }
    SetText(m_popupTitle, QuarnText::Localise("CRATE_INFO_TITLE"));
    switch (crate.Theme()) {
        case CrateType::RaceWeekendGeneric:
            // No design for it: the titles stay empty.
            QZLogUtil::LogError(kCrateInfoSection, "CrateType.RaceWeekendGeneric is not set up. How do we handle this?");
            SetText(m_titleCrate, std::string());
            SetText(m_titleSeries, std::string());
            return;
        case CrateType::Ruby:
        case CrateType::Emerald:
        case CrateType::Opal:
        case CrateType::Diamond:
            // A race weekend's crate is named for its tier; without a tier (a crate named by id),
            // the crate's own name.
            if (data.Division != CrateInfoPopupData::k_noDivisionIndex && !RaceWeekendData::GetCrateNameByDivision(data.Division).empty()) {
                // Leaving the switch here still reaches the series line at the end; only the asset
                // pack and the generic race weekend crate return before it.
                SetText(m_titleCrate, QuarnText::Localise(RaceWeekendData::GetCrateNameByDivision(data.Division)));
                break;
            }
            [[fallthrough]];
        default:
            SetText(m_titleCrate, CrateExtensions::GetLocalisedName(&crate, CrateType::Standard));
            break;
    }
    SetText(m_titleSeries, QuarnText::Localise("CARDSTATSPOPUP_SERIES_UNLOCK", std::to_string(m_shownSeries)));
}

void UIGameCrateInfoPopup::ShowContents(const Crate& crate) {
    // A first-run crate counts the drivers and parts it is sure to hold; others their total.
    int32_t total = crate.TotalCards();
    if (crate.IsFTUECrate()) {
        total = 0;
        for (const RewardData& prize : crate.GuaranteedPrizes()) {
            // Other prizes are left out of the card count: 3 drivers, 2 parts and 500 coins give
            // 5. Each amount is cut to a whole number before it is added.
            if (prize.RewardType == RewardData::Type::Driver || prize.RewardType == RewardData::Type::CarPart) total += static_cast<int32_t>(prize.Amount);
        }
    }
    SetText(m_numberOfTotalCards, QuarnText::Localise("CRATE_INFO_CARDS", std::to_string(total)));
    const int32_t rares = crate.GuaranteedRares(), epics = crate.GuaranteedEpics();
    Show(m_guaranteed, rares > 0 || epics > 0);
    // Set even when the label is hidden; the visibility above depends on either count being over
    // zero, so 0 rares and 1 epic still show both numbers.
    SetText(m_guaranteed, QuarnText::Localise("CRATE_INFO_GUARANTEED", QuarnText::Params{std::to_string(rares), std::to_string(epics)}));
    Show(m_coinsIncome, crate.SoftCurrencyChance() > 0.0f);
    SetText(m_coinsIncome, QuarnText::Localise("CRATE_INFO_COINS", crate.SoftCurrencyAmountExpression()));
    // The legendary driver: shown when the crate may hold one.
    const bool legendary = crate.BonusLegendaryChance() > 0.0f;
    ShowObject(m_legendaryDriverChanceParent, legendary);
    if (legendary) {
        SetText(m_legendaryDriverChanceHeader, QuarnText::Localise("CRATE_INFO_LEGENDARY_CHANCE"));
        // The chance is already in percent and is not multiplied: 2.5 is shown as 2.5, and 2
        // without decimals.
        SetText(m_legendaryCardChance, QuarnText::Localise("GENERAL_PERCENTAGE", CrateInfoPercent(crate.BonusLegendaryChance())));
        SetText(m_legendaryCardDuplicates, crate.BonusLegendaryAmountExpression() + " " + QuarnText::Localise("DUPLICATES"));
    }
    ShowDivisionPerks(crate);
}

void UIGameCrateInfoPopup::ShowDivisionPerks(const Crate& crate) {
    // The division's card multiplier in percent: 100 gives nothing more.
    const auto* leaderboards = dynamic_cast<const LeaderboardManager*>(Game::LeaderboardManager());
    const DivisionData* division = leaderboards != nullptr ? leaderboards->GetCurrentDivisionData() : nullptr;
    // Only the part above 100 counts, so a multiplier of 125 gives a bonus of 25. Without a
    // division the bonus is 0 and the three labels are hidden.
    const float bonus = division != nullptr ? division->CardDropMultiplier() - 100.0f : 0.0f;
    const auto perk = [bonus](QuarnText* label, int32_t cards) {
        if (label == nullptr) return;
        label->GetGameObject().SetActive(bonus > 0.0f);
        // Rounded up, so a small bonus on at least one card shows as one more: 25 percent of 10
        // cards is 2.5 and shows 3. A crate without cards of that kind shows 0.
        const auto extra = static_cast<int32_t>(std::ceil(bonus * static_cast<float>(cards) * 0.01f));
        label->SetText(bonus > 0.0f ? QuarnText::Localise("CRATE_INFO_DIVISION_PERKS", std::to_string(extra)) : std::string());
    };
    perk(m_divisionPerksTotal, crate.TotalCards());
    perk(m_divisionPerksRare, crate.GuaranteedRares());
    perk(m_divisionPerksEpic, crate.GuaranteedEpics());
}

void UIGameCrateInfoPopup::ShowBoosts(const CrateInfoPopupData& data) {
    // A prize bracket's boosts in the bracket's order: the first the cards know on row 1, every
    // later one on row 2 (the last one stays).
    int32_t shown = 0;
    const auto* cards = dynamic_cast<const CardManager*>(Game::CardManager());
    if (data.PrizeDef != nullptr && cards != nullptr) {
        for (const auto& [guid, count] : data.PrizeDef->Boosts) {
            const auto boost = cards->GetBoostCard(guid);
            // An unknown boost takes no row, so the next known one moves up in its place.
            if (boost == nullptr) continue;
            QuarnText* name = shown == 0 ? m_boost1Name : m_boost2Name;
            QuarnText* amount = shown == 0 ? m_numberOfBoosts1 : m_numberOfBoosts2;
            SetText(name, QuarnText::Localise(boost->LocalisationKey));
            SetText(amount, "x" + std::to_string(count));
            // Held at 2 because there are two rows: after a first boost it is 1, after a second 2,
            // and it stays there for later ones.
            shown = std::min(shown + 1, 2);
        }
    }
    // Also runs for crates without a prize bracket; the count is then 0 and both rows are hidden,
    // which clears those of an earlier showing.
    ShowObject(m_boost1Parent, shown >= 1);
    ShowObject(m_boost2Parent, shown >= 2);
}

// Draws the time line in one of two ways: the time left for a crate that is unlocking now, or the
// unlock time it will need for one that is waiting. Both ShowChoices and the countdown in Update
// call it, and it does nothing without a record.
void UIGameCrateInfoPopup::ShowUnlockTime() {
    const auto& record = m_logic ? m_logic->Record() : nullptr;
    CrateManager* crates = LiveCrates();
    if (!record || crates == nullptr) return;
    // A record can be in the unlocking state and still stand in the queue. It is then treated as
    // waiting, so its time is not shown as running.
    const bool counting = record->GetCrateUnlockState() == CrateUnlockState::IsUnlocking && !crates->IsCrateRecordInUnlockQueue(record.get());
    if (counting) {
        SetText(m_timeToUnlockText, CrateRecord::FormatDuration(record->UnlockDuration()));
        SetText(m_timeToUnlockLabel, QuarnText::Localise("CRATE_TIME_TO_UNLOCK"));
        return;
    }
    SetText(m_timeToUnlockText, record->GetReducedUnlockTimeAsString());
    if (crates->HasActiveCrateTimeReduction()) {
        // The percentage is cut to a whole number for the caption, so 12.5 reads as 12.
        SetText(m_timeToUnlockLabel, QuarnText::Localise("CRATE_TIME_UNLOCK_REDUCTION", std::to_string(static_cast<int32_t>(crates->CrateTimeReductionPercent()))));
    } else {
        SetText(m_timeToUnlockLabel, QuarnText::Localise("CRATE_TIME_TO_UNLOCK"));
    }
}

// Makes the buttons and notes match the logic's present state, and is the one place that sets
// their visibility after the template is built. It can be called at any time, as each call sets
// the shown as well as the hidden ones.
void UIGameCrateInfoPopup::ShowChoices() {
    const UICrateInfoPopup::Buttons b = Choices();
    ShowObject(m_unlockInfoParent, b.unlockArea);
    Show(m_startUnlockButton, b.startUnlock);
    Show(m_rushUnlockButton, b.rush);
    Show(m_openButton, b.open);
    Show(m_advertButton, b.advert);
    Show(m_queueUpButton, b.queueUp);
    Show(m_removeFromQueueButton, b.dequeue);
    Show(m_cantUnlockRushInstead, b.cantUnlockNote);
    Show(m_queuePositionLabel, !b.queuePosition.empty());
    // A crate for sale: its purchase, or for want of objective points the way to earn them.
    const auto& data = Data();
    const UICrateInfoPopup::PopupType type = data ? data->PopupType : UICrateInfoPopup::PopupType::Info;
    // Offered only for a crate that was found, has an item to buy, is not in a slot and was opened
    // from one of the two shops. A payload without an item shows no purchase button, whatever its
    // type.
    const bool forSale = data && (data->StoreItem != nullptr || data->ObjectivesItem != nullptr) && !data->IsSlotCrate() &&
                         m_shownCrate != nullptr &&
                         (type == UICrateInfoPopup::PopupType::Store || type == UICrateInfoPopup::PopupType::Objectives);
    Show(m_purchaseButton, forSale);
    if (forSale) {
        // A store item brings its price as finished text; without one the button shows the price
        // in objective points.
        SetCaptionParams(m_purchaseButton, {data->StoreItem != nullptr ? data->StoreItem->FormattedPrice
                                                                       : WidgetText::Amount(data->ObjectivePointsPrice)});
    }
    Show(m_completeObjectivesButton, m_shownCrate != nullptr && type == UICrateInfoPopup::PopupType::ObjectivesNotEnoughPoints);
    const auto& record = m_logic ? m_logic->Record() : nullptr;
    // What follows describes a slot's record. Crates shown by id or from a prize bracket stop
    // here, with the button visibility above already applied.
    if (!record) return;
    const std::optional<int64_t> rush = record->RushCost();
    // A record without a rush cost shows a dash in place of a number.
    SetCaptionParams(m_rushUnlockButton, {rush ? std::to_string(*rush) : std::string("-")});
    const int32_t minutes = AdvertMinutes();
    // Negated because the button tells what the advert takes off the wait: 30 minutes read as
    // "-30" here, while the label below gets plain "30".
    SetCaptionParams(m_advertButton, {std::to_string(-minutes)});
    Show(m_crateTimeReducedByAdLabel, b.advert);
    SetText(m_crateTimeReducedByAdLabel, QuarnText::Localise("CRATE_INFO_WATCH_AD_TIME", std::to_string(minutes)));
    SetText(m_cantUnlockRushInstead, QuarnText::Localise("CRATE_INFO_CANT_UNLOCK"));
    if (!b.queuePosition.empty()) {
        // The position comes as one text such as "2/3" and is cut at the slash into "2" and "3"
        // for the two parameters. Without a slash, both parameters would be the whole text.
        const std::size_t slash = b.queuePosition.find('/');
        SetText(m_queuePositionLabel, QuarnText::Localise("PITPASS_CRATE_INFO_QUEUE_POSITION",
                                                          QuarnText::Params{b.queuePosition.substr(0, slash), b.queuePosition.substr(slash + 1)}));
    }
    ShowUnlockTime();
}

void UIGameCrateInfoPopup::OpenDropRates() {
    const auto& data = Data();
    if (!data || m_shownCrate == nullptr) return;
    // Saved by value for the reply, which may come when the popup already shows another crate and
    // series.
    const int32_t series = m_shownSeries;
    // The opener's source of the drop rates (the crate manager's, for every opener of the game).
    const CrateInfoPopupData::DropRatesDelegate& provider = data->DropRatesProvider;
    if (!provider) return;
    CrateManager* crates = LiveCrates();
    // Asks for a shared pointer, because m_shownCrate owns nothing and the crate has to outlast
    // the request. If the manager has none under this GUID, the prize crate made for this showing
    // is used.
    std::shared_ptr<Crate> crate = crates != nullptr ? crates->GetCrate(m_shownCrate->GUID()) : nullptr;
    if (!crate) crate = m_prizeCrate;
    if (!crate) return;
    // The reply holds the crate itself and does not touch this popup, so it needs no check of the
    // showing as the banner's reply does.
    provider(
        crate.get(),
        [crate, series](const std::shared_ptr<CrateDropRates>& rates) {
            QuarnScreenManager::OpenPopup(PopupNames::CrateDropRatePopup, std::make_shared<UICrateDropRatePopupData>(crate, rates, series));
        },
        [](int32_t code, const std::string& description) {
            QZLogUtil::LogWarning(kCrateInfoSection, "The crate's drop rates could not be fetched: " + std::to_string(code) + " " + description);
        });
}

// Buys the shown crate through the opener's handler if there is one, otherwise through the store
// manager. In both cases the popup closes on success and not at the tap, so a purchase that does
// not go through leaves it as it was.
void UIGameCrateInfoPopup::ClickPurchaseButton() {
    const auto& data = Data();
    // A slot's crate is already the player's, so there is nothing to buy; ShowChoices hides the
    // button for it as well.
    if (!data || data->IsSlotCrate()) return;
    // The purchase is answered later, when the popup may be gone, so the callbacks hold a
    // reference they can test instead of this.
    const kiln::Ref<UIGameCrateInfoPopup> self(this);
    // The opener's purchase (the objectives store's, in points): a success closes the popup; a
    // refusal leaves it open under the game's notice.
    if (data->PurchaseHandler) {
        std::shared_ptr<pitlune::StoreItem> item = data->ObjectivesItem;
        if (item == nullptr) item = data->StoreItem;
        if (item == nullptr) return;
        data->PurchaseHandler(item, [self] {
            if (UIGameCrateInfoPopup* popup = self.Get()) popup->Close();
        }, {});
        return;
    }
    if (data->StoreItem == nullptr) return;
    auto* shop = dynamic_cast<store::StoreManager*>(Game::StoreManager());
    if (shop == nullptr) return;
    // The store's purchase checks the price (the mini store when short) and applies the reply.
    shop->PurchaseItem(data->StoreItem, [self] {
        if (UIGameCrateInfoPopup* popup = self.Get()) popup->Close();
    }, {});
}

void UIGameCrateInfoPopup::ClickCompleteObjectivesButton() {
    // The popup closes before the change of screen, so it is not left open over the objectives
    // screen.
    Close();
    QuarnScreenManager::GoToScreen(ScreenNames::ObjectivesScreen);
}

// Ties the popup's name to its template builder; the OpenPopup and ClosePopup calls refer to
// popups by such names.
void UseCrateInfoPopup() { ScreenTemplates::UsePopup(PopupNames::CrateInfoPopup, BuildCrateInfoPopupTemplate); }

}  // namespace pitlune::client
