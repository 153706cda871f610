/*
 * Builds the card stats and level-up popups as widget trees and joins their screen-independent
 * logic to the game's cards, loadouts, store, milestones and events. UseCardStatsPopups registers
 * the two builders; a popup then makes its logic in Awake, takes its card in OnDataReceived and
 * advances in Update. Taps go to the logic, which answers through service callbacks that read the
 * popup's current card when they are called. An upgrade opens the level-up popup with the card
 * this popup was given, while level, copies and stats here are read again from the card manager by
 * GUID. The running popup of each kind is kept in a static pointer, cleared on leaving.
 */
#include "features/collection/module/CardStatsPopupWiring.h"

#include "app/compose/ScreenTemplates.h"
#include "app/QZEventCode.h"
#include "app/game/Game.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "features/collection/cards/CardManager.h"
#include "features/collection/cards/CarStatNames.h"
#include "sim/race/CarStats.h"
#include "features/collection/ui/CardStatRow.h"
#include "features/progression/module/CollectionMilestonesRowAccess.h"
#include "features/season/module/EventRows.h"
#include "features/collection/module/LoadoutsRow.h"
#include "features/store/module/StorePurchasesOfGame.h"
#include "features/race_weekends/module/RaceWeekendSharedWidgets.h"
#include "features/race_weekends/RaceWeekendManager.h"
#include "features/progression/IProgressionServices.h"
#include "features/progression/collection_milestones/CollectionMilestonesManager.h"
#include "features/store/store/CurrencyValidationHandler.h"
#include "features/platform_services/module/PlatformCollector.h"
#include "features/store/store/MiniStoreTriggerInfo.h"
#include "features/store/store/StoreManager.h"
#include "foundation/EventRouter.h"
#include "foundation/logging/QZLogUtil.h"
#include "analytics/GameAnalyticsCollector.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/UIEnumTable.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/core/TemplateRoot.h"
#include "ui/widgets/TemplateBoxes.h"
#include "ui/widgets/QuarnTextPro.h"
#include "ui/widgets/TemplateCountdown.h"
#include "sim/race/GameRules.h"

#include <algorithm>
#include <any>
#include <array>
#include <optional>
#include <utility>

namespace pitlune::client {

namespace {

// The log section for this popup's errors, shared by the logic's logError service and the helpers
// here.
constexpr const char* kCardStatsPopupSection = "UICardStatsPopup";
// The view animators' objects, in the order of UICardStatsPopup::Animator.
constexpr std::array<const char*, 7> kCardStatsPopupViews = {"Single", "SingleMax", "SingleBoosted", "Compare",
                                                             "CompareMax", "CompareBoosted", "Info"};

// Null when the game has no card manager or one of another type, so callers test the result before
// using it.
CardManager* CspCards() { return dynamic_cast<CardManager*>(Game::CardManager()); }

// ---- the templates' boxes ----

kiln::GameObject& CspBox(kiln::GameObject& parent, const std::string& name, kiln::Rect anchors) {
    // The rect is in fractions of the parent: x and y are the lower left corner, and the upper
    // right one is derived by adding the size. {0.1, 0.78, 0.8, 0.06} becomes anchors from (0.1,
    // 0.78) to (0.9, 0.84). The offsets are zero, so the box follows its parent's size.
    kiln::GameObject& child = parent.GetEngine().CreateGameObject(name, &parent);
    kiln::EnsureRectTransform(child).SetLayout({anchors.x, anchors.y}, {anchors.x + anchors.width, anchors.y + anchors.height},
                                               {0, 0}, {0, 0}, {0.5f, 0.5f});
    return child;
}

// A box with a plain coloured image. The bars use it twice, once for the track and once for the
// fill whose width is changed later.
kiln::GameObject& CspPanel(kiln::GameObject& parent, const std::string& name, kiln::Rect anchors, kiln::Color colour) {
    kiln::GameObject& child = CspBox(parent, name, anchors);
    child.AddComponent<QuarnImage>().SetColor(colour);
    return child;
}

// Labels take no raycasts, so a tap on text lying over a button or banner reaches what is beneath.
// Their text is set from code, already localised where it needs to be, hence the no-localisation
// mark.
QuarnText& CspLabel(kiln::GameObject& parent, const std::string& name, kiln::Rect anchors) {
    QuarnText& text = CspBox(parent, name, anchors).AddComponent<QuarnText>();
    text.SetColor(kiln::Color::White());
    text.SetRaycastTarget(false);
    text.SetNoLocalisationNeeded(true);
    return text;
}

// A flat button (no tint), so that a capture shows its own colour.
kiln::Button& CspButton(kiln::GameObject& canvas, const std::string& name, kiln::Rect anchors, kiln::Color colour) {
    kiln::Button& button = CspPanel(canvas, name, anchors, colour).AddComponent<kiln::Button>();
    button.SetTransition(kiln::Selectable::Transition::None);
    return button;
}

// The frame both popups share. The component goes on the root and is handed back through the
// reference so that the builder can store its widgets in it, while the returned canvas is the
// parent for those widgets.
template <typename Component>
kiln::GameObject& CspPopupRoot(kiln::GameObject& root, PopupNames name, kiln::Color backdrop, Component*& component) {
    kiln::GameObject& canvas = TemplateCanvas(root);
    CspPanel(canvas, "Backdrop", {0.05f, 0.1f, 0.9f, 0.8f}, backdrop);
    // Taps beside the popup stop at it: the screen below (a list's cards, its tabs) waits.
    template_boxes::TapBlocker(canvas);
    component = &root.AddComponent<Component>();
    component->SetAnimationType(ScreenAnimationNames::None);
    component->SetPopupName(name);
    return canvas;
}

// The pointers stored on the component here lead to the template's own objects. RemapReferences
// passes them through the remap, so a widget pointer added here needs a line there as well.
void BuildCardStatsPopupTemplate(kiln::GameObject& root) {
    UIGameCardStatsPopup* popup = nullptr;
    kiln::GameObject& canvas = CspPopupRoot(root, PopupNames::CardStatsPopup, CardStatsPopupColours::Backdrop, popup);
    popup->m_name = &CspLabel(canvas, "Name", {0.1f, 0.78f, 0.8f, 0.06f});
    popup->m_level = &CspLabel(canvas, "Level", {0.1f, 0.70f, 0.4f, 0.05f});
    popup->m_copies = &CspLabel(canvas, "Copies", {0.1f, 0.64f, 0.4f, 0.05f});
    popup->m_upgradeButton = &CspButton(canvas, "UpgradeButton", {0.1f, 0.15f, 0.35f, 0.08f}, CardStatsPopupColours::Button);
    template_boxes::Caption(*popup->m_upgradeButton, "CARD_STATS_UPGRADE");
    popup->m_closeButton = &CspButton(canvas, "CloseButton", {0.55f, 0.15f, 0.35f, 0.08f}, CardStatsPopupColours::Close);
    template_boxes::Caption(*popup->m_closeButton, "CARD_STATS_CLOSE");
    // The purchase (store and CC store modes) and the assign buttons (no display mode) share a row: one mode shows either.
    popup->m_purchaseButton = &CspButton(canvas, "PurchaseButton", {0.3f, 0.25f, 0.4f, 0.07f}, CardStatsPopupColours::Purchase);
    template_boxes::Caption(*popup->m_purchaseButton, "CARD_STATS_PURCHASE");
    // Hidden until OnDataReceived has seen the display mode. The button spans 0.3 to 0.7 of the
    // width and would overlap both assign buttons if they were shown together.
    popup->m_purchaseButton->GetGameObject().SetActive(false);
    for (std::size_t i = 0; i < popup->m_assignButtons.size(); ++i) {
        // Button 0 spans 0.1 to 0.45 and button 1 spans 0.55 to 0.9. The names and captions count
        // from 1, but the slot sent to the logic counts from 0.
        const float left = 0.1f + 0.45f * static_cast<float>(i);
        popup->m_assignButtons[i] = &CspButton(canvas, "Assign" + std::to_string(i + 1) + "Button", {left, 0.25f, 0.35f, 0.07f},
                                               CardStatsPopupColours::Assign);
        template_boxes::Caption(*popup->m_assignButtons[i], "CARD_STATS_ASSIGN_" + std::to_string(i + 1));
        popup->m_assignButtons[i]->GetGameObject().SetActive(false);
    }
    // The stat block on the right: per row the stat's name, its value and a bar to the stat's maximum.
    kiln::GameObject& stats = CspBox(canvas, "Stats", {0.52f, 0.35f, 0.38f, 0.33f});
    for (std::size_t i = 0; i < popup->m_statRows.size(); ++i) {
        // Rows share the block's height equally and are placed from the top down, so row i starts
        // at 1 - (i + 1) * height. With five rows, row 0 would cover 0.8 to 1.0 and row 4 would
        // cover 0 to 0.2.
        const float height = 1.0f / static_cast<float>(UIGameCardStatsPopup::k_statRows);
        UIGameCardStatsPopup::StatRow& row = popup->m_statRows[i];
        row.row = &CspBox(stats, "Stat" + std::to_string(i), {0.0f, 1.0f - static_cast<float>(i + 1) * height, 1.0f, height});
        row.name = &CspLabel(*row.row, "Name", {0.0f, 0.4f, 0.7f, 0.6f});
        row.value = &CspLabel(*row.row, "Value", {0.7f, 0.4f, 0.3f, 0.6f});
        kiln::GameObject& track = CspPanel(*row.row, "Bar", {0.0f, 0.1f, 1.0f, 0.25f}, CardStatsPopupColours::BarEmpty);
        // The fill starts with no width; ShowStats moves its right anchor to the stat's share of
        // the maximum.
        row.fill = &CspPanel(track, "Fill", {0.0f, 0.0f, 0.0f, 1.0f}, CardStatsPopupColours::StatFill);
        row.row->SetActive(false);
    }
    // The collection points bar on the left, hidden until its entrance.
    kiln::GameObject& bar = CspPanel(canvas, "CollectionPointsBar", {0.1f, 0.45f, 0.4f, 0.05f}, CardStatsPopupColours::BarEmpty);
    popup->m_pointsBar = &bar;
    // Also of zero width at first; the slider callbacks made in StartPointsBar widen it.
    popup->m_pointsFill = &CspPanel(bar, "Fill", {0.0f, 0.0f, 0.0f, 1.0f}, CardStatsPopupColours::BarFill);
    // Its text carries a sprite and bold tags: a rich-text label.
    popup->m_pointsText = &template_boxes::RichWhiteLabel(bar, "Progress", {0.0f, 0.0f, 1.0f, 1.0f});
    bar.SetActive(false);
    // The view animators (each with its "On" bool) and the card info's, behind the backdrop's
    // panels: their states and clips are designers' data.
    kiln::GameObject& views = CspBox(canvas, "Views", {0.0f, 0.0f, 0.0f, 0.0f});
    for (std::size_t i = 0; i < popup->m_viewAnimators.size(); ++i) {
        // These boxes have no size and no image, since they carry animator state and nothing to
        // see. The index ties name and animator together: Awake copies them by index into the
        // logic, and ViewShown turns an index back into its name.
        auto& animator = CspBox(views, kCardStatsPopupViews[i], {0.0f, 0.0f, 0.0f, 0.0f}).AddComponent<kiln::Animator>();
        animator.SetRuntimeAnimatorController(BuildViewController(kCardStatsPopupViews[i], {"On"}, {}));
        popup->m_viewAnimators[i] = &animator;
    }
    // Kept apart from the view animators because it holds two independent bools instead of one
    // "On"; CardInfoBool reads them by name.
    popup->m_cardInfoAnimator = &CspBox(canvas, "CardInfo", {0.0f, 0.0f, 0.0f, 0.0f}).AddComponent<kiln::Animator>();
    popup->m_cardInfoAnimator->SetRuntimeAnimatorController(BuildViewController("CardInfo", {"IsAssignView", "IsMaxLevel"}, {}));
    // The bonus banners under the level, each a label and a prompt, hidden until a card needs them.
    const auto banner = [&canvas](const std::string& name, kiln::Rect anchors, kiln::Color colour, UIEventStatBoostLabel*& label) {
        // The panel is returned and the label component is written through the reference
        // parameter, so one call fills both of the popup's pointers for that banner.
        kiln::GameObject& made = CspPanel(canvas, name, anchors, colour);
        label = &made.AddComponent<UIEventStatBoostLabel>();
        label->m_label = &CspLabel(made, "Label", {0.02f, 0.4f, 0.96f, 0.6f});
        label->m_ctaText = &CspLabel(made, "CTA", {0.02f, 0.0f, 0.96f, 0.4f});
        made.SetActive(false);
        return &made;
    };
    popup->m_eventFeaturingBanner =
        banner("EventFeaturingBanner", {0.1f, 0.52f, 0.4f, 0.06f}, CardStatsPopupColours::EventBanner, popup->m_eventFeaturingLabel);
    popup->m_loadoutChallengeBanner =
        banner("LoadoutChallengeBanner", {0.1f, 0.38f, 0.4f, 0.06f}, CardStatsPopupColours::ChallengeBanner, popup->m_loadoutChallengeLabel);
    // Covers the whole challenge banner and is switched separately from it: RefreshBonusBanner
    // turns it on for boosted stats and off for an additional bonus, which has no boosted view to
    // hold for.
    popup->m_loadoutChallengeHitZone = &CspBox(*popup->m_loadoutChallengeBanner, "HitZone", {0.0f, 0.0f, 1.0f, 1.0f});
}

// As in the other template, the widget pointers stored here must also be listed in this popup's
// RemapReferences.
void BuildLevelUpPopupTemplate(kiln::GameObject& root) {
    UIGameLevelUpPopup* popup = nullptr;
    kiln::GameObject& canvas = CspPopupRoot(root, PopupNames::LevelUpPopup, CardStatsPopupColours::LevelUp, popup);
    popup->m_button = &CspButton(canvas, "Button", {0.3f, 0.18f, 0.4f, 0.08f}, CardStatsPopupColours::Button);
    template_boxes::Caption(*popup->m_button, "LEVEL_UP_CONTINUE");
    popup->m_name = &CspLabel(canvas, "Name", {0.1f, 0.80f, 0.8f, 0.06f});
    popup->m_currentLevel = &CspLabel(canvas, "CurrentLevel", {0.1f, 0.72f, 0.3f, 0.05f});
    popup->m_nextLevel = &CspLabel(canvas, "NextLevel", {0.6f, 0.72f, 0.3f, 0.05f});
    popup->m_copies = &CspLabel(canvas, "Copies", {0.1f, 0.66f, 0.8f, 0.04f});
    // The controller holds the reveal's state without clips. "Finish" is polled and reset in
    // Update, which stands in for the event a closing clip would send.
    popup->m_revealAnimator = &CspBox(canvas, "Reveal", {0.0f, 0.0f, 0.0f, 0.0f}).AddComponent<kiln::Animator>();
    popup->m_revealAnimator->SetRuntimeAnimatorController(
        BuildViewController("LevelUp", {"StatsAnimating"}, {"Start", "Skip", "Finish", "TransitionOut"}));
    kiln::GameObject& stats = CspBox(canvas, "Stats", {0.1f, 0.30f, 0.8f, 0.33f});
    for (std::size_t i = 0; i < popup->m_statRows.size(); ++i) {
        // This is the row's lower edge, measured down from the top of the block. With four rows,
        // row 0 would start at 0.75 and row 3 at 0.
        const float top = 1.0f - static_cast<float>(i + 1) / static_cast<float>(UIGameLevelUpPopup::k_statRows);
        kiln::GameObject& row = CspBox(stats, "Stat" + std::to_string(i), {0.0f, top, 1.0f, 1.0f / UIGameLevelUpPopup::k_statRows});
        popup->m_statRows[i] = &row.AddComponent<kiln::Animator>();
        // "On" is what StatRowOn reads, and Update uses it to decide when a changed stat's text
        // appears.
        popup->m_statRows[i]->SetRuntimeAnimatorController(BuildViewController("StatRow", {"On"}, {"Skip"}));
        popup->m_statLabels[i] = &CspLabel(row, "Text", {0.0f, 0.0f, 1.0f, 1.0f});
    }
}

// The stats a level-up shows of a card, each with its value at the card's level and the next.
struct CspLevelUpStat {
    // The two values are equal when the upgrade does not change the stat or when there is no next
    // level; the popup then treats the stat as unchanged.
    ECarStat stat;
    float before = 0.0f, after = 0.0f;
};

// Compares the given card with the same GUID one level up. It starts from the card's own level and
// not from the player's record, so the result stays the same if the record has already moved on. A
// card that is neither driver nor component gives an empty list, and the popup then hides its
// rows.
std::vector<CspLevelUpStat> CspLevelUpStats(const CardManager& cards, const Card& card) {
    std::vector<CspLevelUpStat> stats;
    if (const auto* driver = dynamic_cast<const DriverCard*>(&card)) {
        const std::shared_ptr<DriverCard> next = cards.GetDriverCard(card.GUID, card.Level + 1);
        // Without a card for the next level the current stats stand in for it, so before and after
        // match and no null is read. Unbuffed stats keep an event's bonus from being mistaken for
        // the gain of the level.
        const DriverStats from = CardExtensions::ToStatsUnbuffed(driver), to = next ? CardExtensions::ToStatsUnbuffed(next.get()) : from;
        for (const ECarStat stat : {ECarStat::Overtaking, ECarStat::Blocking, ECarStat::Qualifying, ECarStat::TyreUse, ECarStat::RaceStart})
            stats.push_back({stat, static_cast<float>(from.GetStat(stat)), static_cast<float>(to.GetStat(stat))});
    } else if (const auto* component = dynamic_cast<const ComponentCard*>(&card)) {
        const std::shared_ptr<ComponentCard> next = cards.GetComponentCard(card.GUID, card.Level + 1);
        const ComponentStats from = CardExtensions::ToStatsUnbuffed(component), to = next ? CardExtensions::ToStatsUnbuffed(next.get()) : from;
        // A component names the stats it wants inspected, so the rows follow the part, unlike the
        // fixed list used for drivers.
        for (const ECarStat stat : component->GetInspectionStatsList()) stats.push_back({stat, from.GetStat(stat), to.GetStat(stat)});
    }
    return stats;
}

// The stat's name as the player reads it.
const char* CspStatName(ECarStat stat) {
    // These names are fixed text for the level-up rows; the stats popup uses localisation keys
    // instead. A value without a case falls through to the empty string.
    switch (stat) {
        case ECarStat::Speed: return "Speed";
        case ECarStat::Cornering: return "Cornering";
        case ECarStat::PowerUnit: return "PowerUnit";
        case ECarStat::PitStopTime: return "PitStopTime";
        case ECarStat::Qualifying: return "Qualifying";
        case ECarStat::Overtaking: return "Overtaking";
        case ECarStat::Blocking: return "Blocking";
        case ECarStat::TyreUse: return "TyreUse";
        case ECarStat::RaceStart: return "RaceStart";
        case ECarStat::Drs: return "DRS";
    }
    return "";
}

// Lets callers write to a label that the template may not have set, without a test at each call.
void CspSetText(QuarnText* label, const std::string& text) {
    if (label != nullptr) label->SetText(text);
}

// The logic names popups by string, and this turns the string into the enum the screen manager
// takes. A name with no enum value is logged and nothing is opened or closed.
void CspOpenOrClose(const std::string& name, bool open) {
    const std::optional<PopupNames> popup = UIEnumFromName<PopupNames>(name);
    if (!popup) {
        QZLogUtil::LogError(kCardStatsPopupSection, "No popup named " + name);
        return;
    }
    if (open) {
        QuarnScreenManager::OpenPopup(*popup);
    } else {
        QuarnScreenManager::ClosePopup(*popup);
    }
}

bool CspAffordable(store::QZCurrencyType currency, int64_t price) {
    // The handler is built anew for each question, so the price is held against the balance of the
    // moment and not one remembered from when the popup opened.
    return store::CurrencyValidationHandler(rows::StorePurchasesOfGame().balance).IsAffordable(currency, price);
}

}  // namespace

// ---- the card stats popup ----

void UIGameCardStatsPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    // Retargets the widget pointers that the template builder stored, after the base has done its
    // own.
    QuarnPopupBase::RemapReferences(remap);
    remap(m_name);
    remap(m_level);
    remap(m_upgradeButton);
    remap(m_purchaseButton);
    // Taken by reference so that the remap rewrites the array's element; with a copy the array
    // would keep the old pointer. The animator and stat row loops do the same for the same reason.
    for (kiln::Button*& button : m_assignButtons) remap(button);
    remap(m_pointsBar);
    remap(m_pointsFill);
    remap(m_pointsText);
    for (kiln::Animator*& animator : m_viewAnimators) remap(animator);
    remap(m_cardInfoAnimator);
    remap(m_eventFeaturingBanner);
    remap(m_eventFeaturingLabel);
    remap(m_loadoutChallengeBanner);
    remap(m_loadoutChallengeLabel);
    remap(m_loadoutChallengeHitZone);
    remap(m_closeButton);
    remap(m_copies);
    for (StatRow& row : m_statRows) {
        remap(row.row);
        remap(row.name);
        remap(row.value);
        remap(row.fill);
    }
}

// What a stat row shows, as name and value joined by a space. The result is empty for an index
// past the end, a row switched off, or missing widgets, so a hidden row's old text is not
// reported.
std::string UIGameCardStatsPopup::StatRowText(std::size_t row) const {
    if (row >= m_statRows.size()) return {};
    const StatRow& shown = m_statRows[row];
    if (shown.row == nullptr || !shown.row->IsActiveSelf() || shown.name == nullptr || shown.value == nullptr) return {};
    return shown.name->GetText() + " " + shown.value->GetText();
}

// Gives the name of the first view whose "On" is set, in the order of the names array, or an empty
// string when none is on.
std::string UIGameCardStatsPopup::ViewShown() const {
    for (std::size_t i = 0; i < m_viewAnimators.size(); ++i) {
        if (m_viewAnimators[i] != nullptr && m_viewAnimators[i]->GetBool("On")) return kCardStatsPopupViews[i];
    }
    return {};
}

bool UIGameCardStatsPopup::CardInfoBool(const char* name) const { return m_cardInfoAnimator != nullptr && m_cardInfoAnimator->GetBool(name); }

void UIGameCardStatsPopup::Awake() {
    // The services are filled before the logic is made because they are moved into it. Callbacks
    // that capture `this` read m_guid and m_card when they run, so one set made here serves
    // whichever card OnDataReceived brings later.
    QuarnPopupBase::Awake();
    CardStatsServices services;
    services.validateCosts = [](int64_t coins, int64_t legacyPoints, CardStatsServices::Done affordable,
                                CardStatsServices::Done unaffordable) {
        // Both prices must be met. With enough coins but too few legacy points, `unaffordable`
        // runs and `affordable` does not; exactly one of the two outcomes is reported, if its
        // callback was given.
        const bool enough = CspAffordable(store::QZCurrencyType::SoftCurrency, coins) &&
                            CspAffordable(store::QZCurrencyType::LegacyPoints, legacyPoints);
        if (enough && affordable) affordable();
        if (!enough && unaffordable) unaffordable();
    };
    services.validateCoinsMiniStore = [this](int64_t coins, const std::string& itemName, CardStatsServices::Done affordable) {
        // With enough coins the callback runs at once. Otherwise it is not called, and the mini
        // store is opened in its place if the game offers one.
        if (CspAffordable(store::QZCurrencyType::SoftCurrency, coins)) {
            if (affordable) affordable();
            return;
        }
        store::MiniStoreTriggerInfo trigger;
        trigger.itemType = "CardUpgrade";
        trigger.itemName = itemName;
        trigger.itemAmount = 1;
        trigger.itemId = m_guid;
        // The whole of `coins` is passed on, not the gap between it and the balance: for a price
        // of 500 with 300 owned, the trigger carries 500.
        trigger.currencyAmount = static_cast<int32_t>(coins);
        trigger.currency = store::QZCurrencyType::SoftCurrency;
        const store::StorePurchaseServices purchases = rows::StorePurchasesOfGame();
        if (purchases.openMiniStore) purchases.openMiniStore(trigger);
    };
    services.upgradeItem = [](const std::string& guid, std::function<void(bool, int64_t)> done) {
        CardManager* cards = CspCards();
        // The caller still gets its answer when there is no card manager, so an upgrade it is
        // waiting for ends as failed and does not hang.
        if (cards == nullptr) {
            if (done) done(false, 0);
            return;
        }
        cards->UpgradeItem(guid, std::move(done));
    };
    // The level-up popup shows the card as it was before the upgrade.
    services.openPopup = [this](const std::string& name) {
        // The level-up popup needs a card to compare, so it is opened here with data and not just
        // by name. m_card is set in OnDataReceived alone and is not replaced when the collection
        // changes.
        if (name == "LevelUpPopup" && m_card) {
            QuarnScreenManager::OpenPopup(PopupNames::LevelUpPopup, std::make_shared<LevelUpPopupData>(m_card));
            return;
        }
        CspOpenOrClose(name, true);
    };
    services.closePopup = [](const std::string& name) { CspOpenOrClose(name, false); };
    services.loadingPopup = [](bool open) { CspOpenOrClose("LoadingPopup", open); };
    // The loadout in use: the upgraded card carried into it, its driver slots and its save.
    services.isEquipped = [this] { return rows::LoadoutInUseHolds(m_guid); };
    services.carryUpgradeIntoLoadouts = [this] { return rows::CarryCardUpgradeIntoLoadouts(m_card); };
    services.slotDriver = [](int32_t slot) { return rows::LoadoutInUseDriver(slot); };
    services.setSlotDriver = [](int32_t slot, const std::string& guid) { rows::SetLoadoutInUseDriver(slot, guid); };
    services.equipComponent = [](const std::string& guid) { rows::SetLoadoutInUseComponent(guid); };
    services.saveLoadout = [] { rows::SaveLoadoutInUse(); };
    // Redraws level, copies, button and banners. The stat rows are not part of it; they are
    // redrawn by the CardsChanged handler set up in OnWillTransitionIn.
    services.refresh = [this] {
        ShowLevel();
        RefreshBonusBanner();
    };
    // The CC store mode's purchase: the card as the popup shows it, bought through the game's store.
    services.buyCCStoreItem = [this](const std::string&) {
        // The argument passed by the logic is ignored, as the purchase needs the whole card and
        // not just its id.
        if (m_card) rows::BuyCCStoreCard(*m_card);
    };
    // The store mode's purchase: the store's card entry of the card, bought through the store's
    // purchase flow (the reply's card records reach the collection); none when the store sells
    // no entry of it.
    services.purchaseStoreItem = [](const std::string& guid, std::function<void()> onSuccess) {
        // The return value tells whether a purchase was started, not whether it succeeded; success
        // comes later through onSuccess. False means there is no store or no entry for this card.
        auto* store = dynamic_cast<store::StoreManager*>(Game::StoreManager());
        if (store == nullptr) return false;
        const auto& cards = store->Cards();
        // Entries may be null, so each is tested before its id is compared.
        const auto entry = std::find_if(cards.begin(), cards.end(), [&guid](const auto& item) { return item && item->ItemId == guid; });
        if (entry == cards.end()) return false;
        store->PurchaseItem(*entry, std::move(onSuccess), {});
        return true;
    };
    services.logError = [](const std::string& line) { QZLogUtil::LogError(kCardStatsPopupSection, line); };
    services.reachedFinalCollectionMilestone = [] {
        // The index counts from 0, so it is raised by one before it is compared with the count: of
        // five milestones, index 4 is the final one and index 3 is not. Without a manager or its
        // data the answer is false.
        CollectionMilestonesManager* manager = rows::ActiveCollectionMilestonesManager();
        std::shared_ptr<CollectionMilestonesData> data;
        if (manager == nullptr || !manager->TryGetCollectionMilestonesData(data) || !data) return false;
        return data->GetHighestReachedMilestoneIndex() + 1 == static_cast<int32_t>(data->Milestones.size());
    };
    services.collectionMilestoneReadyToClaim = [] {
        CollectionMilestonesManager* manager = rows::ActiveCollectionMilestonesManager();
        std::shared_ptr<CollectionMilestonesData> data;
        // The call needs somewhere to write an index, but this service passes on just the yes or
        // no.
        int32_t first = -1;
        return manager != nullptr && manager->TryGetCollectionMilestonesData(data) && data && data->IsAnyMilestoneReadyToClaim(first);
    };
    // The earned amount is not used here, because the bar takes its numbers from the milestones
    // manager.
    services.collectionPointsEarned = [this](int64_t) { StartPointsBar(); };
    services.collectionMilestonesUpgraded = [](bool scrollToCardsScreenTop) {
        // One of two events goes out, never both: either the cards screen may scroll to its top,
        // or the milestones entry button may update its state.
        if (scrollToCardsScreenTop) {
            EventRouter::Global().RouteEvent(QZEventCode::ReadyToScrollToCardsScreenTop);
        } else {
            EventRouter::Global().RouteEvent(CollectionMilestoneEventCodes::CollectionMilestones_ReadyToUpdateEntryButtonState);
        }
    };
    // From here on `services` is moved from and must not be used. The logic exists before the
    // listeners below are added, and they still test for it because OnDestroy releases it.
    m_logic = std::make_unique<UICardStatsPopup>(std::move(services));
    // Both arrays use the same index, so the order in the template must match the order the logic
    // expects.
    for (std::size_t i = 0; i < m_viewAnimators.size(); ++i) m_logic->m_viewAnimators[i] = ViewAnimator(m_viewAnimators[i]);
    m_logic->m_animatorCardInfo = ViewAnimator(m_cardInfoAnimator);
    // Closing goes straight to the screen manager; the logic has no say in it.
    if (m_closeButton != nullptr) m_closeButton->onClick.AddListener([] { QuarnScreenManager::ClosePopup(PopupNames::CardStatsPopup); });
    if (m_upgradeButton != nullptr) m_upgradeButton->onClick.AddListener([this] {
        if (m_logic) m_logic->UpgradeSelected();
    });
    if (m_purchaseButton != nullptr) m_purchaseButton->onClick.AddListener([this] {
        if (m_logic) m_logic->PurchaseCard(m_displayMode);
    });
    for (std::size_t i = 0; i < m_assignButtons.size(); ++i) {
        // `i` is captured by value, so each button keeps its own slot number; by reference, it
        // would point at a loop variable that no longer exists at the time of a tap.
        if (m_assignButtons[i] != nullptr) m_assignButtons[i]->onClick.AddListener([this, i] {
            if (m_logic) m_logic->AssignToSlot(static_cast<int32_t>(i));
        });
    }
}

void UIGameCardStatsPopup::OnDataReceived(const std::shared_ptr<CardPopupData>& data) {
    // Brings the popup to a new card. `data` must not be null; with no card in it, or before Awake
    // has made the logic, the method stops and leaves the widgets as they were.
    QuarnPopupBase::OnDataReceived(data);
    const std::shared_ptr<Card>& card = data->Card();
    if (!card || !m_logic) return;
    CardStatsFacts facts;
    // The GUID and the card are stored first because the services and the Show methods below work
    // from the members, not from the parameter.
    facts.guid = m_guid = card->GUID;
    m_card = card;
    m_displayMode = data->DisplayMode;
    if (m_purchaseButton != nullptr)
        m_purchaseButton->GetGameObject().SetActive(m_displayMode == CardDisplayMode::CCStoreItem || m_displayMode == CardDisplayMode::StoreItem);
    // Equipping belongs to the cards screens (no display mode); a driver's second slot needs a
    // two-driver loadout.
    const bool assigns = m_displayMode == CardDisplayMode::None;
    const bool isDriver = std::dynamic_pointer_cast<DriverCard>(card) != nullptr;
    // The first button serves drivers and components alike, so it depends on the mode alone.
    if (m_assignButtons[0] != nullptr) m_assignButtons[0]->GetGameObject().SetActive(assigns);
    if (m_assignButtons[1] != nullptr) m_assignButtons[1]->GetGameObject().SetActive(assigns && isDriver && !rows::LoadoutInUseIsSingleDriver());
    facts.name = card->Name;
    facts.coinsToUpgrade = card->CoinsToUpgrade;
    const auto driver = std::dynamic_pointer_cast<DriverCard>(card);
    facts.isDriver = driver != nullptr;
    // A card that is no driver is never legendary and costs no legacy points, so the logic gets
    // plain defaults and needs no card type of its own.
    facts.isLegendary = driver != nullptr && driver->IsLegendary();
    facts.legacyPointsToUpgrade = driver != nullptr ? driver->LegacyPointsToUpgrade() : 0;
    CspSetText(m_name, card->Name);
    m_logic->SetCardRestrictionsActive(data->CardRestrictionsActive);
    // The facts are moved here and not to be read afterwards. Debrief is the one display mode the
    // logic is told of at this point; the purchase button passes the stored mode when it is
    // tapped.
    m_logic->OnDataReceived(std::move(facts), data->DisplayMode == CardDisplayMode::Debrief);
    ShowLevel();
    ShowStats();
    // Comes after the logic has its card, because the banner's prompt depends on the view the
    // logic currently shows.
    RefreshBonusBanner();
}

void UIGameCardStatsPopup::RefreshBonusBanner() {
    // Works out both bonus banners and then, from the same facts, which stats are marked as
    // boosted. It runs when a card arrives and again whenever the logic asks for a refresh.
    if (!m_card) return;
    const auto* weekends = dynamic_cast<const RaceWeekendManager*>(Game::RaceWeekendManager());
    // Any percentage other than zero counts as a buff, whatever its sign.
    const bool buffed = m_card->BuffPercentage() != 0.0f;
    const UICardStatsPopup::EView view = m_logic ? m_logic->CurrentView() : UICardStatsPopup::EView::None;
    // The prompt tells the player to hold for the boosted stats, or to let go while they show.
    const bool showAction = view != UICardStatsPopup::EView::DetailsBoosted && view != UICardStatsPopup::EView::CompareBoosted;
    if (m_eventFeaturingBanner != nullptr) m_eventFeaturingBanner->SetActive(buffed);
    // A first answer: the last branch below hides this banner again when the card belongs to the
    // challenge but has no bonus to show.
    if (m_loadoutChallengeBanner != nullptr) m_loadoutChallengeBanner->SetActive(weekends != nullptr && weekends->IsCardPartOfLoadoutChallenge(m_guid));
    if (buffed && m_eventFeaturingLabel != nullptr) {
        m_eventFeaturingLabel->SetInfo(m_card->BuffPercentage());
        m_eventFeaturingLabel->ToggleCTAText(true);
        m_eventFeaturingLabel->SetCTAText(showAction);
    }
    // Points at the entry inside the manager's map, so it is used within this call and not kept.
    // It stays null without a weekend manager or when the card is not in the map.
    const LoadoutChallengeCardInfo* info = nullptr;
    if (weekends != nullptr) {
        const auto& challengeCards = weekends->PlayerLoadoutChallengeCards();
        if (const auto found = challengeCards.find(m_guid); found != challengeCards.end()) info = &found->second;
    }
    const auto showHitZone = [this](bool shown) {
        if (m_loadoutChallengeHitZone != nullptr) m_loadoutChallengeHitZone->SetActive(shown);
    };
    // Boosted stats come before an additional bonus: a card with both shows its percentages. The
    // prompt and the hit zone go together, on for percentages and off otherwise.
    if (info != nullptr && info->IsCardStatsBuffed()) {
        if (m_loadoutChallengeLabel != nullptr) {
            m_loadoutChallengeLabel->SetInfo(info->StatBonusPercentages);
            m_loadoutChallengeLabel->ToggleCTAText(true);
            m_loadoutChallengeLabel->SetCTAText(showAction);
        }
        showHitZone(true);
    } else if (info != nullptr && info->AdditionalBonus) {
        if (m_loadoutChallengeLabel != nullptr) {
            m_loadoutChallengeLabel->SetInfo(*info->AdditionalBonus);
            m_loadoutChallengeLabel->ToggleCTAText(false);
        }
        showHitZone(false);
    } else {
        // A card with no bonus to describe must not leave an empty banner behind.
        if (m_loadoutChallengeBanner != nullptr) m_loadoutChallengeBanner->SetActive(false);
        showHitZone(false);
    }
    // The stats each bonus boosts: the buff takes every stat of the card's kind, the challenge its
    // bonus stats (a stat of both is boosted twice over).
    m_statBoostModes.clear();
    // The buff is entered before the challenge because the challenge step below recognises a
    // doubly boosted stat by finding it already in the map.
    if (buffed) {
        // Stays empty for a card that is neither part nor driver; that is logged, and the buff
        // then marks no stats.
        std::optional<CardStatFlag> kind;
        if (m_card->CardType == Card::Type::CarPart) kind = ComponentStats::GetIncludedStats();
        if (m_card->CardType == Card::Type::Driver) kind = DriverStats::GetIncludedStats();
        if (kind) {
            for (const ECarStat stat : CardStatFlagExtensions::ConvertToStats(*kind)) m_statBoostModes[stat] = Palette::StatBoostMode::FeaturedAssetBoost;
        } else {
            QZLogUtil::LogError(kCardStatsPopupSection, "Unsupported card type for displaying a boost.");
        }
    }
    if (info != nullptr && info->IsCardStatsBuffed()) {
        for (const auto& [stat, percentage] : info->StatBonusPercentages) {
            // emplace leaves an existing entry alone and reports it. For a buffed driver whose
            // challenge boosts Overtaking, the entry is already FeaturedAssetBoost, so it becomes
            // DualBoost; on a driver without the buff it goes in as LoadoutChallengeBoost.
            const auto [it, added] = m_statBoostModes.emplace(stat, Palette::StatBoostMode::LoadoutChallengeBoost);
            if (!added) it->second = Palette::StatBoostMode::DualBoost;
        }
    }
}

void UIGameCardStatsPopup::ShowLevel() {
    // Reads level and copies from the card manager by GUID and not from m_card, so calling it
    // after an upgrade shows the new state. Without a manager or a card the labels keep their
    // text.
    CardManager* cards = CspCards();
    if (cards == nullptr || m_guid.empty()) return;
    const int32_t level = cards->GetCardRecordLevel(m_guid);
    CspSetText(m_level, QuarnText::Localise("CARD_STATS_LEVEL", std::to_string(level)));
    // The copies against those the next level needs; the upgrade is ready with enough of them
    // (a card at its last level needs none and is never ready).
    const std::shared_ptr<Card> atLevel = cards->GetCard(m_guid, std::max(level, 1));
    // The level used for the lookup above is at least 1, so a card with record level 0 still shows
    // what level 1 asks for, although its button stays inactive.
    const int64_t owned = cards->GetCardRecordAmount(m_guid);
    const int32_t needed = atLevel != nullptr ? atLevel->CardsToUpgrade : 0;
    // With 7 copies of 10 needed this reads "7/10". A need of zero gives the maximum text, and so
    // does a level for which no card is found.
    CspSetText(m_copies, needed > 0 ? std::to_string(owned) + "/" + std::to_string(needed) : QuarnText::Localise("POPUP_CARD_MAX"));
    // 12 copies of 10 needed make the button active, 7 of 10 do not. Coins play no part in this
    // state.
    if (m_upgradeButton != nullptr) m_upgradeButton->SetInteractable(level > 0 && needed > 0 && owned >= needed);
}

void UIGameCardStatsPopup::ShowStats() {
    // Fills the stat rows from the card at the player's recorded level, looked up afresh so that
    // it also serves after an upgrade. The values are gathered first and written to the rows
    // afterwards, whichever kind of card they came from.
    const CardManager* cards = CspCards();
    if (cards == nullptr || m_guid.empty()) return;
    // Record level 0 is shown with the stats of level 1.
    const int32_t level = std::max(cards->GetCardRecordLevel(m_guid), 1);
    struct Shown {
        ECarStat stat;
        float value, max;
    };
    std::vector<Shown> shown;
    const GameRules& rules = cards->Rules();
    if (const std::shared_ptr<DriverCard> driver = cards->GetDriverCard(m_guid, level)) {
        // Unbuffed on purpose: the rows show the card's own values, and the bonuses are told by
        // the banners and boost modes.
        const DriverStats stats = CardExtensions::ToStatsUnbuffed(driver.get());
        for (const ECarStat stat : {ECarStat::Overtaking, ECarStat::Blocking, ECarStat::Qualifying, ECarStat::TyreUse, ECarStat::RaceStart})
            shown.push_back({stat, static_cast<float>(stats.GetStat(stat)), static_cast<float>(rules.GetMaximumDriverStatValue(stat))});
    } else if (const std::shared_ptr<ComponentCard> component = cards->GetComponentCard(m_guid, level)) {
        const ComponentStats stats = CardExtensions::ToStatsUnbuffed(component.get());
        for (const ECarStat stat : component->GetInspectionStatsList()) {
            // A maximum of 0 marks a stat without a bar and also spares asking the rules for a
            // maximum.
            const float max = stat == ECarStat::PitStopTime ? 0.0f : static_cast<float>(rules.GetMaximumComponentStatValue(stat));
            shown.push_back({stat, stats.GetStat(stat), max});
        }
    }
    for (std::size_t i = 0; i < m_statRows.size(); ++i) {
        StatRow& row = m_statRows[i];
        if (row.row == nullptr) continue;
        // Rows beyond the card's stats are switched off, so a card with fewer stats leaves none of
        // the previous card's behind. Stats beyond the last row are not shown.
        row.row->SetActive(i < shown.size());
        if (i >= shown.size()) continue;
        CspSetText(row.name, QuarnText::Localise(CarStatNameKey(shown[i].stat)));
        CspSetText(row.value, UICardStat::General(shown[i].value));
        // The pit stop is a time, not a level: its bar stays empty.
        const float share = shown[i].max > 0.0f ? std::clamp(shown[i].value / shown[i].max, 0.0f, 1.0f) : 0.0f;
        // The fill's width is its right anchor: a value of 45 against a maximum of 60 ends it at
        // 0.75 of the track. The share is clamped, so a value above the maximum cannot run past
        // the end.
        if (row.fill != nullptr) kiln::EnsureRectTransform(*row.fill).SetLayout({0, 0}, {share, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f});
    }
}

void UIGameCardStatsPopup::OnWillTransitionIn() {
    QuarnPopupBase::OnWillTransitionIn();
    // Marks this popup as the one on screen; Leave takes the mark away again.
    s_shown = this;
    // Each showing starts without a bar sequence: the last showing's ended with it.
    m_sequence.reset();
    // The sequence was built on this bar, so it has to be released first, as it is just above.
    m_bar.reset();
    m_triggers.clear();
    if (m_pointsBar != nullptr) m_pointsBar->SetActive(false);
    if (m_logic) m_logic->OnWillTransitionIn();
    // An upgrade's reply changes the card's level: the popup shows the new level and stats.
    m_cardChanges = RouterSubscription(EventRouter::Global(), EventRouter::Handler0([this] {
        // The handlers capture `this`, and so the subscription lasts only while the popup is
        // shown: it is made here and dropped in Leave.
        ShowLevel();
        ShowStats();
    }), std::vector<EventValue>{QZEventCode::CardsChanged});
    // Only the level-up popup's closing counts (the popup's logic tells them apart).
    m_closings = RouterSubscription(EventRouter::Global(), EventRouter::Handler2([this](EventValue, const EventParameter& payload) {
        // The pointer form of any_cast gives null for a payload of another type where the value
        // form would throw, so such an event is passed over.
        const auto* closed = std::any_cast<PopupNames>(&payload);
        if (closed != nullptr && m_logic) m_logic->OnPopupClosed(std::string(UIEnumName(*closed)));
    }), std::vector<EventValue>{QuarnUIEventCode::OnPopupClosed});
}

void UIGameCardStatsPopup::StartPointsBar() {
    // Starts the collection points bar after points were earned: a slider drawn with the fill, a
    // bar that feeds it, and a sequence that drives the bar from Update.
    CollectionMilestonesManager* manager = rows::ActiveCollectionMilestonesManager();
    if (manager == nullptr || m_pointsBar == nullptr) return;  // the feature is off
    // A second gain may arrive while the first is still playing. The running sequence is stopped
    // and released before m_bar is replaced further down, since it works on the old bar.
    if (m_sequence) m_sequence->OnDisabled();
    m_sequence.reset();
    // The slider: its maximum and value, shown as the fill's share of the bar.
    auto slider = std::make_shared<std::pair<float, float>>(0.0f, 0.0f);
    // The slider is a shared pair because the two setters live on after this method returns and
    // must see each other's value. `first` is the maximum and `second` the value.
    kiln::GameObject* fill = m_pointsFill;
    const auto showFill = [fill, slider] {
        if (fill == nullptr) return;
        // A value of 30 with a maximum of 120 fills 0.25 of the bar. Until a maximum is set the
        // share is 0, which avoids a division by zero and lets the setters be called in either
        // order.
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
    widgets.setProgressText = [this](const std::string& text) {
        if (m_pointsText != nullptr) m_pointsText->SetText(text);
    };
    // The bar must exist and be shown before the sequence below is built, because the sequence
    // takes a reference to it.
    m_bar = std::make_unique<AnimatedCollectionPointsBar>(CollectionPointsSourceOf(*manager), std::move(widgets), EventRouter::Global());
    m_bar->OnShown();
    CardUpgradeCollectionPointsBarParts parts;
    // The entrance shows the bar and the exit hides it; no particles wait between.
    parts.fireTrigger = [this](const char* trigger) {
        // Triggers are recorded in the order they fire, and the list is emptied at the next
        // showing.
        m_triggers.emplace_back(trigger);
        // "In" shows the bar and any other trigger hides it. The string_view makes this a
        // comparison of the text; comparing the two char pointers would compare addresses.
        if (m_pointsBar != nullptr) m_pointsBar->SetActive(std::string_view(trigger) == "In");
    };
    m_sequence = std::make_unique<CardUpgradeCollectionPointsBar>(*m_bar, std::move(parts));
    // When there is nothing to fill the sequence is dropped at once, so Update has none to
    // advance.
    if (!m_sequence->ShowBarFilling()) m_sequence.reset();
}

bool UIGameCardStatsPopup::PointsBarVisible() const { return m_pointsBar != nullptr && m_pointsBar->IsActiveSelf(); }

std::string UIGameCardStatsPopup::PointsBarText() const { return m_pointsText != nullptr ? m_pointsText->GetText() : std::string(); }

void UIGameCardStatsPopup::Update() {
    QuarnPopupBase::Update();
    // Unscaled time keeps the popup moving at its own pace even if the game's time scale is slowed
    // or stopped.
    const float delta = GetEngine().GetTime().GetUnscaledDeltaTime();
    if (m_logic) m_logic->Update(delta);
    // Tested again after the logic's update, which may have started or replaced the sequence in
    // this same frame through collectionPointsEarned.
    if (m_sequence) m_sequence->Update(delta);
}

// Shared by leaving the screen and being destroyed, so it may run twice for one popup and has to
// cope with members that are already cleared.
void UIGameCardStatsPopup::Leave() {
    // A popup that leaves stops its bar where it is; the bar saved what it showed.
    if (m_sequence) m_sequence->OnDisabled();
    if (m_pointsBar != nullptr) m_pointsBar->SetActive(false);
    // Empty subscriptions take the place of the live ones, so no event reaches a popup that is no
    // longer shown.
    m_closings = {};
    m_cardChanges = {};
    // Cleared only if it still names this popup, so that a late leave does not wipe out another
    // instance that has been shown since.
    if (s_shown == this) s_shown = nullptr;
}

void UIGameCardStatsPopup::OnWillTransitionOut() {
    // The popup's own bar and subscriptions are stopped before the base begins its part of the
    // transition.
    Leave();
    QuarnPopupBase::OnWillTransitionOut();
}

void UIGameCardStatsPopup::OnDestroy() {
    Leave();
    // Released in order of dependence: the sequence works on the bar, so it goes before it. The
    // logic follows, and with it the services that capture this popup.
    m_sequence.reset();
    m_bar.reset();
    m_logic.reset();
    QuarnPopupBase::OnDestroy();
}

// ---- the level-up popup ----

void UIGameLevelUpPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    // The counterpart of BuildLevelUpPopupTemplate's assignments; the arrays are walked by
    // reference so that their own elements are rewritten.
    QuarnPopupBase::RemapReferences(remap);
    remap(m_button);
    remap(m_name);
    remap(m_currentLevel);
    remap(m_nextLevel);
    remap(m_copies);
    remap(m_revealAnimator);
    for (kiln::Animator*& row : m_statRows) remap(row);
    for (QuarnText*& label : m_statLabels) remap(label);
}

void UIGameLevelUpPopup::Awake() {
    QuarnPopupBase::Awake();
    // The logic decides when the popup closes and does so through this callback, so the continue
    // button does not close it directly.
    m_logic = std::make_unique<UILevelUpPopup>([] { QuarnScreenManager::ClosePopup(PopupNames::LevelUpPopup); });
    m_logic->m_animator = ViewAnimator(m_revealAnimator);
    // The tap is merely noted here. Update hands it to the logic in the next frame, together with
    // the elapsed time.
    if (m_button != nullptr) m_button->onClick.AddListener([this] { m_pressed = true; });
}

void UIGameLevelUpPopup::OnDataReceived(const std::shared_ptr<LevelUpPopupData>& data) {
    QuarnPopupBase::OnDataReceived(data);
    CardManager* cards = CspCards();
    // Nothing is filled in without the logic, a card manager and a card, since the stats need all
    // of them.
    if (!m_logic || cards == nullptr || !data->Card) return;
    const Card& card = *data->Card;
    const auto [first, last] = CardExtensions::FirstLastNames(card);
    // A card with a single name has an empty last name, and then no trailing space is added.
    CspSetText(m_name, last.empty() ? first : first + " " + last);
    CspSetText(m_currentLevel, std::to_string(card.Level));
    // The card is the one from before the upgrade, so the level reached is one above its own: a
    // card at level 3 shows 3 and 4.
    CspSetText(m_nextLevel, std::to_string(card.Level + 1));
    // The copies owned come from the player's record at this moment, the copies needed from the
    // card handed in; 12 and 10 read "12|10".
    CspSetText(m_copies, std::to_string(cards->GetCardRecordAmount(card.GUID)) + "|" + std::to_string(card.CardsToUpgrade));
    const std::vector<CspLevelUpStat> stats = CspLevelUpStats(*cards, card);
    // Emptied first, or a second card's stats would be added behind the first one's.
    m_logic->m_allStats.clear();
    for (std::size_t i = 0; i < m_statRows.size(); ++i) {
        const bool shown = i < stats.size();
        if (m_statRows[i] != nullptr) m_statRows[i]->GetGameObject().SetActive(shown);
        if (!shown) continue;
        CspSetText(m_statLabels[i], std::string(CspStatName(stats[i].stat)) + " " + UICardStat::General(stats[i].before) + " > " +
                                        UICardStat::General(stats[i].after));
        // Shown rows come first without gaps, so entry i here belongs to row i and label i; Update
        // relies on that. didChange compares approximately, so a rounding difference in the floats
        // does not count as a gain.
        m_logic->m_allStats.push_back({ViewAnimator(m_statRows[i]), !UICardStat::Approximately(stats[i].before, stats[i].after)});
    }
    // Called last because the logic needs the complete list of stats before it begins.
    m_logic->Begin();
}

void UIGameLevelUpPopup::OnHasTransitionedIn() {
    QuarnPopupBase::OnHasTransitionedIn();
    // Set once the transition has ended, and Update does nothing until then, so the reveal does
    // not run while the popup is still coming in.
    s_shown = this;
    // A tap made during the transition is discarded and cannot skip the reveal before it has
    // started.
    m_pressed = false;
    if (!m_logic) return;
    m_logic->OnHasTransitionedIn();
    m_logic->AnimateStatBars();  // the start clip's event, at once without the clip
}

void UIGameLevelUpPopup::Update() {
    QuarnPopupBase::Update();
    if (!m_logic || s_shown != this) return;
    // The exchange reads the tap and clears it in one step, so one tap counts for one frame and is
    // not repeated in the next.
    m_logic->Update(GetEngine().GetTime().GetUnscaledDeltaTime(), std::exchange(m_pressed, false));
    // A changed stat's row shows once the reveal turns it on (a tap shows the rest at once); the
    // rows whose stat stays as it was show from the start.
    for (std::size_t i = 0; i < m_logic->m_allStats.size() && i < m_statLabels.size(); ++i) {
        // For example, a stat going from 10 to 12 stays hidden until its row is "On", while one
        // that stays at 10 is visible at once. Both lengths bound the loop, as there may be fewer
        // stats than labels.
        if (m_statLabels[i] != nullptr) m_statLabels[i]->GetGameObject().SetActive(!m_logic->m_allStats[i].didChange || StatRowOn(i));
    }
    // The closing clip's event, at once without the clip.
    if (m_revealAnimator != nullptr && m_revealAnimator->GetBool("Finish")) {
        // Reset before the logic is told, so that one "Finish" leads to one AnimationFinish and
        // not to one in each later frame.
        m_revealAnimator->ResetTrigger("Finish");
        m_logic->AnimationFinish();
    }
}

void UIGameLevelUpPopup::OnWillTransitionOut() {
    // Clearing the mark first stops Update from advancing the reveal while the popup goes out.
    if (s_shown == this) s_shown = nullptr;
    QuarnPopupBase::OnWillTransitionOut();
    // Sent whenever the popup leaves, so listeners hear of it however the closing came about.
    EventRouter::Global().RouteEvent(MultiplayerEventCode::LevelUpPopupClosed);
    if (m_revealAnimator != nullptr) m_revealAnimator->SetTrigger("TransitionOut");
}

void UIGameLevelUpPopup::OnDestroy() {
    // Repeated here for a popup destroyed without having gone through its transition out.
    if (s_shown == this) s_shown = nullptr;
    m_logic.reset();
    QuarnPopupBase::OnDestroy();
}

// Tells whether the row is in use for this card. Whether its text has been revealed yet is a
// separate matter, answered by StatRowOn.
bool UIGameLevelUpPopup::StatRowShown(std::size_t row) const {
    return row < m_statRows.size() && m_statRows[row] != nullptr && m_statRows[row]->GetGameObject().IsActiveSelf();
}

// Gives the label's text even while the label is hidden, unlike the stats popup's StatRowText; an
// index past the end or a missing label gives an empty string.
std::string UIGameLevelUpPopup::StatRowText(std::size_t row) const {
    return row < m_statLabels.size() && m_statLabels[row] != nullptr ? m_statLabels[row]->GetText() : std::string();
}

// True once the reveal has turned the row on; false for a row that does not exist.
bool UIGameLevelUpPopup::StatRowOn(std::size_t row) const {
    return row < m_statRows.size() && m_statRows[row] != nullptr && m_statRows[row]->GetBool("On");
}

void UseCardStatsPopups() {
    // Makes repeated calls do nothing, so the templates and the analytics hooks are registered
    // once per run.
    static bool used = false;
    if (used) return;
    used = true;
    // The popup's CC store purchases report to the collector of the moment (none: dropped).
    rows::CCStoreAnalyticsHooks ccStore;
    ccStore.purchase = [](const std::string& cardName, const std::string& rarity, const std::string& type, int32_t series, int32_t cost,
                          int32_t amount) {
        // The collector is asked for at each report and not captured, so one that is set up or
        // replaced later is still found.
        if (Quarn::Analytics::GameAnalyticsCollector* collector = GameCollector())
            collector->LogCCStorePurchase(cardName, rarity, type, series, cost, amount);
    };
    ccStore.cardAwarded = [](const std::string& guid, int32_t amount, const std::string& source) {
        if (Quarn::Analytics::GameAnalyticsCollector* collector = GameCollector()) collector->AwardCard(guid, amount, source);
    };
    rows::SetCCStoreAnalytics(std::move(ccStore));
    ScreenTemplates::UsePopup(PopupNames::CardStatsPopup, BuildCardStatsPopupTemplate);
    ScreenTemplates::UsePopup(PopupNames::LevelUpPopup, BuildLevelUpPopupTemplate);
}

}  // namespace pitlune::client
