/*
 * Builds the templates of two list tabs, one for drivers and one for boosts, and runs both with a
 * single overlay class whose kind picks the branches. Opening the tab, a button tap or a routed
 * change event leads to Refresh, which asks BuildCardsTabPage for a page from the current section,
 * sort and page number, then binds the result onto a kept set of entry slots. The page it gets
 * back is the shared state: taps, page buttons and driver controls read it, and the page number
 * and section are corrected from it. An opening with the legendary unlock flow also starts a
 * countdown, which Update finishes. Helpers for the race entry buttons, the restriction mark and
 * the card stats popup are offered to other screens too.
 */
#include "features/collection/module/CardsScreenTabs.h"

#include "app/QZEventCode.h"
#include "app/compose/ScreenTemplates.h"
#include "app/game/Game.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "features/collection/boosts/BoostFavourites.h"
#include "backend/sync/SessionState.h"
#include "features/collection/cards/CardManager.h"
#include "features/collection/module/LoadoutsRow.h"
#include "features/collection/ui/BoostDisplays.h"
#include "features/collection/ui/BoostPopups.h"
#include "features/collection/ui/CardPopupData.h"
#include "features/progression/collection_milestones/LegendaryDriverUnlockViews.h"
#include "features/collection/module/LegendaryDriverPopups.h"
#include "features/race_weekends/RaceWeekendData.h"
#include "features/race_weekends/module/RaceWeekendLockPopups.h"
#include "foundation/EventRouter.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/TemplateRoot.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace pitlune {
namespace {

namespace tb = template_boxes;

// The area of the screen between the tab buttons and the bottom bar.
constexpr kiln::Rect kListArea{0.02f, 0.4f, 0.96f, 0.42f};

kiln::Rect EntryAnchors(int index) {
    const int column = index % CardsScreenLook::k_columns, row = index / CardsScreenLook::k_columns;
    const float width = 1.0f / CardsScreenLook::k_columns, height = 1.0f / CardsScreenLook::k_rows;
    return {column * width + 0.01f, 1.0f - (row + 1) * height + 0.01f, width - 0.02f, height - 0.02f};
}

}  // namespace

// Under the lists, where the bottom bar stands when the screen is not restricted.
CardsTabRaceEntry BuildCardsTabRaceEntry(kiln::GameObject& canvas) {
    // The box covers heights 0.02 to 0.09, which keeps it clear of the list overlay's page buttons
    // starting at 0.12.
    CardsTabRaceEntry entry;
    entry.m_root = &tb::Box(canvas, "RaceEntryButtons", {0.0f, 0.02f, 1.0f, 0.07f});
    entry.m_backButton = &tb::ButtonPanel(*entry.m_root, "BackButton", {0.02f, 0.0f, 0.3f, 1.0f}, CardsScreenLook::TabOff);
    tb::Caption(*entry.m_backButton, "CARDS_RACE_WEEKEND_BACK");
    entry.m_raceButton = &tb::ButtonPanel(*entry.m_root, "RaceButton", {0.68f, 0.0f, 0.3f, 1.0f}, CardsScreenLook::TabOn);
    tb::Caption(*entry.m_raceButton, "CARDS_RACE_WEEKEND_RACE");
    entry.m_root->SetActive(false);
    return entry;
}

namespace {

// The drivers' list leaves its top to the section and sort controls.
constexpr kiln::Rect kDriversListArea{0.02f, 0.4f, 0.96f, 0.36f};

// Makes the objects under the canvas and stores pointers to them in the overlay on the root. With
// the boosts kind the section, sort, count, race entry and unlock panel pointers stay null, which
// is why the overlay's methods test them before use. A new pointer set here must also go into the
// copy constructor and RemapReferences.
void BuildListOverlay(kiln::GameObject& root, UICardsScreenListOverlay::Kind kind, const char* entriesName) {
    kiln::GameObject& canvas = TemplateCanvas(root);
    canvas.AddComponent<kiln::GraphicRaycaster>();
    auto& overlay = root.AddComponent<UICardsScreenListOverlay>();
    overlay.SetAnimationType(ScreenAnimationNames::None);
    overlay.m_kind = kind;
    const bool drivers = kind == UICardsScreenListOverlay::Kind::Drivers;
    // The drivers' area ends at 0.4 + 0.36 = 0.76, just under the controls at 0.77. The boosts
    // have no such controls, so their area runs up to 0.82.
    overlay.m_entries = &tb::Box(canvas, entriesName, drivers ? kDriversListArea : kListArea);
    if (drivers) {
        constexpr const char* sections[2][2] = {{"StandardDriversButton", "CARDS_DRIVERS_STANDARD"}, {"LegendaryDriversButton", "CARDS_DRIVERS_LEGENDARY"}};
        // The order is fixed: index 0 is the standard section and index 1 the legendary one, and
        // both the tap listeners and BindDriverControls compare the index with 1.
        for (std::size_t section = 0; section < 2; ++section) {
            overlay.m_sections[section] = &tb::ButtonPanel(canvas, sections[section][0], {0.02f + 0.16f * static_cast<float>(section), 0.77f, 0.15f, 0.05f},
                                                          CardsScreenLook::TabOff);
            tb::Caption(*overlay.m_sections[section], sections[section][1]);
        }
        overlay.m_count = &tb::LiteralWhiteLabel(canvas, "DriversCount", {0.36f, 0.77f, 0.2f, 0.05f}).GetGameObject();
        overlay.m_sort = &tb::ButtonPanel(canvas, "SortButton", {0.6f, 0.77f, 0.18f, 0.05f}, CardsScreenLook::TabOff);
        // This label must be a child named "Caption", because SetCaption finds it by that name
        // when the sort or the direction changes.
        tb::LiteralWhiteLabel(overlay.m_sort->GetGameObject(), "Caption", {0.05f, 0.1f, 0.9f, 0.8f}).SetAlignment(kiln::TextAnchor::MiddleCenter);
        overlay.m_direction = &tb::ButtonPanel(canvas, "SortDirectionButton", {0.8f, 0.77f, 0.18f, 0.05f}, CardsScreenLook::TabOff);
        tb::LiteralWhiteLabel(overlay.m_direction->GetGameObject(), "Caption", {0.05f, 0.1f, 0.9f, 0.8f}).SetAlignment(kiln::TextAnchor::MiddleCenter);
    }
    overlay.m_previousPage = &tb::ButtonPanel(canvas, "PreviousPageButton", {0.02f, 0.12f, 0.2f, 0.06f}, CardsScreenLook::TabOff);
    tb::Caption(*overlay.m_previousPage, "CARDS_PAGE_PREVIOUS");
    overlay.m_nextPage = &tb::ButtonPanel(canvas, "NextPageButton", {0.78f, 0.12f, 0.2f, 0.06f}, CardsScreenLook::TabOff);
    tb::Caption(*overlay.m_nextPage, "CARDS_PAGE_NEXT");
    if (drivers) {
        overlay.m_raceEntry = BuildCardsTabRaceEntry(canvas);
        // Fills the gap between the page buttons, which end at 0.18, and the entries, which start
        // at 0.4. Refresh decides when it shows.
        overlay.m_legendaryUnlockPanel = &tb::Panel(canvas, "LegendaryUnlockPanel", {0.02f, 0.2f, 0.96f, 0.18f}, CardsScreenLook::TabOff);
        overlay.m_raceCount = &tb::LiteralWhiteLabel(*overlay.m_legendaryUnlockPanel, "RaceCount", {0.03f, 0.1f, 0.6f, 0.8f});
        overlay.m_goRacing = &tb::ButtonPanel(*overlay.m_legendaryUnlockPanel, "GoRacingButton", {0.68f, 0.15f, 0.3f, 0.7f}, CardsScreenLook::TabOn);
        tb::Caption(*overlay.m_goRacing, "CARDS_LEGENDARY_GO_RACING");
        overlay.m_legendaryUnlockPanel->SetActive(false);
    }
}

// Gives null when the game has no card manager and also when the object is of another type, so
// callers have to test the result.
CardManager* ListCards() { return dynamic_cast<CardManager*>(Game::CardManager()); }

// The sort method's label, indexed by DriverSortMethod.
constexpr const char* kSortMethodKeys[] = {"SINGLE_WORD_DEFAULT", "UNLOCK_SERIES", "RARITY_TITLE", "SINGLE_WORD_LEVEL"};

// Does nothing when the button, its "Caption" child or the text component is missing.
void SetCaption(kiln::Button* button, const std::string& text) {
    kiln::GameObject* caption = button != nullptr ? button->GetGameObject().FindChild("Caption") : nullptr;
    if (QuarnText* label = caption != nullptr ? caption->GetComponent<QuarnText>() : nullptr) label->SetText(text);
}

// A driver's card stats: at his level, or at level 1 when the player does not own him.
void OpenDriverCardStats(const CardManager& cards, const std::string& guid, bool restrictionsActive) {
    auto data = std::make_shared<CardPopupData>();
    // A level of 0 becomes 1, while a level of 5 stays 5.
    data->SetCard(cards, guid, std::max(cards.GetCardRecordLevel(guid), 1));
    data->CardRestrictionsActive = restrictionsActive;
    // With no card found for the GUID, no popup opens at all.
    if (!data->Card()) return;
    QuarnScreenManager::OpenPopup(PopupNames::CardStatsPopup, data);
}

// A standard boost's packs (not from the equip popup), or any other boost's information.
void OpenBoostPopup(const std::string& guid, bool standard) {
    if (standard) {
        QuarnScreenManager::OpenPopup(PopupNames::BuyBoostPopup, std::make_shared<UIBuyBoostPopupData>(guid, std::string(), false));
    } else {
        QuarnScreenManager::OpenPopup(PopupNames::BoostOfferPopup, std::make_shared<UIBoostOfferPopupData>(guid));
    }
}

}  // namespace

// Returns 0, meaning no limit broken, when there is no delegate; calling an empty std::function
// would throw.
uint32_t UICardScreenTabData::RestrictionOf(const Card& card) const {
    return m_cardRestrictionDelegate ? static_cast<uint32_t>(m_cardRestrictionDelegate(card)) : 0U;
}

void CardsTabRaceEntry::Remap(const kiln::ReferenceRemap& remap) {
    remap(m_root);
    remap(m_backButton);
    remap(m_raceButton);
}

// Each listener keeps its own copy of the data function and calls it at the tap, so the buttons
// follow tab data that arrives or changes after binding. A tap does nothing when there is no data
// or its delegate is empty.
void CardsTabRaceEntry::Bind(std::function<const UICardScreenTabData*()> data) {
    if (m_backButton != nullptr) m_backButton->onClick.AddListener([data] {
        const UICardScreenTabData* shown = data();
        if (shown != nullptr && shown->m_onBackButtonPressedDelegate) shown->m_onBackButtonPressedDelegate();
    });
    if (m_raceButton != nullptr) m_raceButton->onClick.AddListener([data] {
        const UICardScreenTabData* shown = data();
        if (shown != nullptr && shown->m_onRaceButtonPressedDelegate) shown->m_onRaceButtonPressedDelegate();
    });
}

// Without a restriction the root is hidden and the method stops there, leaving the race button's
// own state as it was. The next restricted refresh sets that state again.
void CardsTabRaceEntry::Refresh(const UICardScreenTabData* data) {
    const bool visible = data != nullptr && data->RestrictionsActive();
    if (m_root != nullptr) m_root->SetActive(visible);
    if (!visible) return;
    if (m_raceButton != nullptr) {
        m_raceButton->GetGameObject().SetActive(data->m_hasEnteredEvent);
        // The loadout is checked only when both the race weekend data and the tier are present,
        // since both are dereferenced for the call. If either is missing, the loadout counts as
        // not restricted.
        const bool restricted = data->m_raceWeekendData != nullptr && data->m_difficultyTier != nullptr &&
                                IsActiveLoadoutGPRestricted(*data->m_raceWeekendData, *data->m_difficultyTier);
        m_raceButton->SetInteractable(!restricted);
        if (QuarnImage* image = m_raceButton->GetGameObject().GetComponent<QuarnImage>())
            image->SetColor(restricted ? CardsScreenLook::TabOff : CardsScreenLook::TabOn);
    }
}

// The flags are tested in a fixed order and the first match wins, so a card that breaks both the
// series and the legendary limit is marked with the series text. Anything else, 0 included, falls
// through to the tier text, so callers test for 0 first.
const char* CardsTabRestrictionKey(uint32_t restriction) {
    return (restriction & static_cast<uint32_t>(RaceWeekendLimitationType::Series)) != 0               ? "CARDS_RESTRICTED_SERIES"
           : (restriction & static_cast<uint32_t>(RaceWeekendLimitationType::NoLegendaryDrivers)) != 0 ? "CARDS_RESTRICTED_LEGENDARY"
                                                                                                       : "CARDS_RESTRICTED_GP_TIER";
}

// Adds a new label at each call, so calling it twice on one entry stacks two marks. The list
// overlay reuses its entries, and therefore keeps one label per slot and switches it on and off
// instead.
void MarkCardsTabEntryRestricted(kiln::GameObject& entry, uint32_t restriction) {
    if (restriction == 0) return;
    tb::LiteralWhiteLabel(entry, "Restricted", {0.05f, 0.88f, 0.9f, 0.11f}).SetText(QuarnText::Localise(CardsTabRestrictionKey(restriction)));
}

// Unlike OpenDriverCardStats, this passes no level and leaves it to SetPlayerOwnedCard. An empty
// card likewise means that no popup opens.
void OpenPlayerCardStats(const CardManager& cards, const std::string& guid, bool restrictionsActive) {
    auto data = std::make_shared<CardPopupData>();
    data->SetPlayerOwnedCard(cards, guid);
    data->CardRestrictionsActive = restrictionsActive;
    if (!data->Card()) return;
    QuarnScreenManager::OpenPopup(PopupNames::CardStatsPopup, data);
}

// Points the copied fields at the copy's own objects in place of the template's. The entry slots
// are absent because the copy constructor does not take them over: each instance makes its own.
void UICardsScreenListOverlay::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBaseOf<UICardScreenTabData>::RemapReferences(remap);
    remap(m_entries);
    remap(m_previousPage);
    remap(m_nextPage);
    // The loop variable is a reference to the pointer, so the remap writes into the array; a plain
    // pointer would change only a local copy.
    for (kiln::Button*& section : m_sections) remap(section);
    remap(m_sort);
    remap(m_direction);
    remap(m_count);
    m_raceEntry.Remap(remap);
    remap(m_legendaryUnlockPanel);
    remap(m_raceCount);
    remap(m_goRacing);
}

// Connects the buttons once per instance. The listeners change only the wanted page, section or
// sort and then call Refresh, which does all the drawing.
void UICardsScreenListOverlay::Awake() {
    QuarnScreenBaseOf<UICardScreenTabData>::Awake();
    m_raceEntry.Bind([this]() -> const UICardScreenTabData* { return HasData() ? m_data.get() : nullptr; });
    if (m_goRacing != nullptr) m_goRacing->onClick.AddListener([] { QuarnScreenManager::OpenPopup(PopupNames::LegendaryDriversUnlockPopup); });
    if (m_previousPage != nullptr) m_previousPage->onClick.AddListener([this] {
        m_page = std::max(m_page - 1, 0);
        Refresh();
    });
    if (m_nextPage != nullptr) m_nextPage->onClick.AddListener([this] {
        // No upper bound is applied here. Refresh hides this button on the last page, and
        // afterwards takes over the page number that the page builder returns.
        ++m_page;
        Refresh();
    });
    // The section index is captured by value, so each button keeps its own. The page goes back to
    // 0 because a page number from one section means nothing in the other; a change of sort keeps
    // the page.
    for (std::size_t section = 0; section < m_sections.size(); ++section) {
        if (m_sections[section] != nullptr) m_sections[section]->onClick.AddListener([this, section] {
            m_legendary = section == 1;
            m_page = 0;
            Refresh();
        });
    }
    if (m_sort != nullptr) m_sort->onClick.AddListener([this] {
        m_sortMethod = NextSortMethod(m_sortMethod);
        Refresh();
    });
    if (m_direction != nullptr) m_direction->onClick.AddListener([this] {
        m_sortDirection = m_sortDirection == DriverSortDirection::Ascending ? DriverSortDirection::Descending : DriverSortDirection::Ascending;
        Refresh();
    });
}

// Reads the section from the page last built, not from the wish of the last tap, so it must run
// after BuildCardsTabPage.
void UICardsScreenListOverlay::BindDriverControls() {
    for (std::size_t section = 0; section < m_sections.size(); ++section) {
        kiln::Button* button = m_sections[section];
        if (button == nullptr) continue;
        // With the standard section shown, index 0 gives false == false and is the current one,
        // while index 1 gives true == false and is not. The current section's button is lit but
        // cannot be tapped.
        const bool current = (section == 1) == m_shown.legendary;
        button->SetInteractable(!current && (section == 0 || m_shown.legendaryAvailable));
        if (QuarnImage* image = button->GetGameObject().GetComponent<QuarnImage>()) image->SetColor(current ? CardsScreenLook::TabOn : CardsScreenLook::TabOff);
    }
    if (m_sort != nullptr) {
        // Sort and direction are hidden in the legendary section, though their captions are still
        // kept up to date.
        m_sort->GetGameObject().SetActive(!m_shown.legendary);
        SetCaption(m_sort, QuarnText::Localise(kSortMethodKeys[static_cast<std::size_t>(m_sortMethod)]));
    }
    if (m_direction != nullptr) {
        m_direction->GetGameObject().SetActive(!m_shown.legendary);
        SetCaption(m_direction, QuarnText::Localise(m_sortDirection == DriverSortDirection::Ascending ? "CARDS_SORT_ASCENDING" : "CARDS_SORT_DESCENDING"));
    }
    if (QuarnText* count = m_count != nullptr ? m_count->GetComponent<QuarnText>() : nullptr) count->SetText(m_shown.countText);
}

void UICardsScreenListOverlay::OnWillTransitionIn() {
    QuarnScreenBaseOf<UICardScreenTabData>::OnWillTransitionIn();
    // Only the page starts over. The section and the sort stay as this instance last had them,
    // unless one of the cases below picks the legendary section.
    m_page = 0;
    // Opened for a legendary driver just unlocked: his section, on his page.
    const UICardScreenTabData* opening = HasData() ? m_data.get() : nullptr;
    if (m_kind == Kind::Drivers && opening != nullptr && opening->m_unlockedLegendaryDriver != nullptr) {
        m_legendary = true;
        // Only the GUID is stored: the page it falls on is known once the list is built, and
        // PageQuery hands the GUID over for that.
        m_pageOfDriver = opening->m_unlockedLegendaryDriver->GUID;
    }
    // Opened by home for the legendary drivers' unlock: the legendary section, whose unlock plays
    // after a short wait (once for the opening's data).
    if (m_kind == Kind::Drivers && opening != nullptr && opening->m_onboardingFlowType == UICardScreenData::k_ldUnlockFlow &&
        m_unlockFlowData.lock() != m_data) {
        // A weak pointer remembers the data without keeping it alive. On a first opening it is
        // empty, so the comparison above differs and the flow starts; the same data later compares
        // equal and is passed over.
        m_unlockFlowData = m_data;
        m_legendary = true;
        m_unlockFlowWait = k_unlockFlowDelaySeconds;
    }
    // Has to come after the section and the wait are set, since it reads both: a running wait
    // keeps the unlock panel up.
    Refresh();
    // (A loadout change moves the car markers and the race button's state.)
    m_changes = RouterSubscription(EventRouter::Global(), EventRouter::Handler0([this] { Refresh(); }),
                                   std::vector<EventValue>{QZEventCode::CardsChanged, QZEventCode::BoostsChanged, QZEventCode::LoadoutChanged});
}

// Counts the unlock flow's wait down by frame time and acts once when it is used up. With frames
// of 0.25 seconds, 0.7 goes to 0.45, 0.2 and -0.05, so the unlock plays on the third frame.
void UICardsScreenListOverlay::Update() {
    QuarnScreenBaseOf<UICardScreenTabData>::Update();
    if (!m_unlockFlowWait) return;
    *m_unlockFlowWait -= GetEngine().GetTime().GetDeltaTime();
    if (*m_unlockFlowWait > 0.0f) return;
    // Cleared before Refresh, which would otherwise still find the unlock pending and keep the
    // panel on screen. It also stops the next frame from playing the unlock again.
    m_unlockFlowWait.reset();
    // The section shows its drivers unlocked, then the unlock's onboarding popup opens.
    m_legendary = true;
    Refresh();
    QZ::CollectionMilestones::LegendaryDriverUnlockPanel panel;
    panel.openUnlockedOnboardingPopup = [] { QuarnScreenManager::OpenPopup(PopupNames::LegendaryDriversUnlockedOnboardingPopup); };
    panel.OnUnlocked();
}

void UICardsScreenListOverlay::OnWillTransitionOut() {
    // With the wait gone, a later Update has nothing left to play, so the onboarding popup cannot
    // open over another screen after the tab is left.
    m_unlockFlowWait.reset();
    m_changes = {};
    QuarnScreenBaseOf<UICardScreenTabData>::OnWillTransitionOut();
}

void UICardsScreenListOverlay::OnDestroy() {
    // The subscribed handler captures this object, so the subscription is dropped here as well,
    // for a destruction that no transition out came before.
    m_changes = {};
    QuarnScreenBaseOf<UICardScreenTabData>::OnDestroy();
}

// Gathers the request afresh from the session, the loadout in use and the overlay's own state, and
// changes nothing. Without a session the season is 0.
CardsTabQuery UICardsScreenListOverlay::PageQuery() const {
    CardsTabQuery query;
    query.kind = m_kind == Kind::Drivers ? CardsTabKind::Drivers : CardsTabKind::Boosts;
    const SessionState* session = Game::BackendSessionState();
    query.season = session != nullptr ? session->UserSeason : 0;
    query.legendary = m_legendary;
    query.sortMethod = m_sortMethod;
    query.sortDirection = m_sortDirection;
    query.page = m_page;
    query.pageOfDriver = m_pageOfDriver;
    const UICardScreenTabData* tab = HasData() ? m_data.get() : nullptr;
    // The lambda holds a plain pointer to the tab data, so the query must be used while the
    // overlay still holds that data. Refresh uses it at once. Without a restriction the function
    // stays empty.
    if (tab != nullptr && tab->RestrictionsActive()) query.restrictionOf = [tab](const Card& card) { return tab->RestrictionOf(card); };
    if (m_kind == Kind::Drivers) {
        query.car1Driver = rows::LoadoutInUseDriver(0);
        query.car2Driver = rows::LoadoutInUseDriver(1);
        query.singleDriver = rows::LoadoutInUseIsSingleDriver();
    }
    // Comes to 4 * 1 = 4, the number of cells EntryAnchors lays out; the two must stay in step.
    query.perPage = CardsScreenLook::k_columns * CardsScreenLook::k_rows;
    return query;
}

// Creates one entry's objects without content; BindEntries fills them in. Both kinds share the
// same fields: "level" holds a driver's level or a boost's count, and "detail" his car or the
// boost's effects. The tap listener keeps the index, which stays right because slots are added and
// removed only at the end.
UICardsScreenListOverlay::EntrySlot UICardsScreenListOverlay::MakeEntrySlot(std::size_t index) {
    EntrySlot slot;
    const bool drivers = m_kind == Kind::Drivers;
    // The numbered name is a placeholder that BindEntries replaces with the card's GUID.
    slot.button = &tb::ButtonPanel(*m_entries, "Entry" + std::to_string(index), EntryAnchors(static_cast<int>(index)), drivers ? CardsScreenLook::CardEntry : CardsScreenLook::BoostEntry);
    kiln::GameObject& entry = slot.button->GetGameObject();
    slot.image = entry.GetComponent<QuarnImage>();
    slot.restricted = &tb::LiteralWhiteLabel(entry, "Restricted", {0.05f, 0.88f, 0.9f, 0.11f});
    slot.restricted->GetGameObject().SetActive(false);
    if (drivers) {
        slot.name = &tb::LiteralWhiteLabel(entry, "Name", {0.05f, 0.5f, 0.9f, 0.4f});
        slot.level = &tb::LiteralWhiteLabel(entry, "Level", {0.05f, 0.1f, 0.6f, 0.35f});
        slot.detail = &tb::LiteralWhiteLabel(entry, "Car", {0.65f, 0.1f, 0.3f, 0.35f});
    } else {
        slot.name = &tb::LiteralWhiteLabel(entry, "Name", {0.05f, 0.6f, 0.9f, 0.35f});
        slot.level = &tb::LiteralWhiteLabel(entry, "Count", {0.05f, 0.05f, 0.9f, 0.25f});
        slot.detail = &tb::LiteralWhiteLabel(entry, "Effects", {0.05f, 0.3f, 0.9f, 0.25f});
    }
    // The tap reads the entry the slot shows at that moment.
    slot.button->onClick.AddListener([this, index] { OnEntryTapped(index); });
    return slot;
}

// Looks the entry up in the page shown now, so a slot that was bound again opens its new card. An
// index past the end of that page is ignored.
void UICardsScreenListOverlay::OnEntryTapped(std::size_t index) const {
    if (index >= m_shown.entries.size()) return;
    const CardsTabPageEntry& entry = m_shown.entries[index];
    if (m_kind == Kind::Boosts) {
        OpenBoostPopup(entry.guid, entry.standardBoost);
        return;
    }
    // Tested before the card stats, so an entry that offers the acquisition popup opens that one
    // alone.
    if (entry.acquire) {
        QuarnScreenManager::OpenPopup(PopupNames::LegendaryDriversAcquisitionPopup, std::make_shared<LegendaryDriversAcquisitionPopupData>(entry.guid));
        return;
    }
    const UICardScreenTabData* tab = HasData() ? m_data.get() : nullptr;
    if (const CardManager* now = ListCards()) OpenDriverCardStats(*now, entry.guid, tab != nullptr && tab->RestrictionsActive());
}

// First matches the number of slots to the number of entries, then rewrites each slot. Going from
// 4 entries to 2 destroys slots 3 and 2 and keeps 0 and 1 with their objects.
void UICardsScreenListOverlay::BindEntries() {
    const std::size_t shown = m_shown.entries.size();
    while (m_slots.size() > shown) {
        // The object is destroyed before the slot is popped, because the slot holds the pointer to
        // it.
        GetEngine().DestroyImmediate(&m_slots.back().button->GetGameObject());
        m_slots.pop_back();
    }
    while (m_slots.size() < shown) m_slots.push_back(MakeEntrySlot(m_slots.size()));
    for (std::size_t index = 0; index < shown; ++index) {
        const CardsTabPageEntry& entry = m_shown.entries[index];
        const EntrySlot& slot = m_slots[index];
        kiln::GameObject& object = slot.button->GetGameObject();
        // Found by its card's GUID (the tests, the crawl's paths).
        if (object.GetName() != entry.guid) object.SetName(entry.guid);
        // The image comes from a component lookup and may be null. The labels are set from
        // references in MakeEntrySlot, so they need no test.
        if (slot.image != nullptr) {
            slot.image->SetColor(entry.look == CardsTabEntryLook::Restricted ? CardsScreenLook::RestrictedEntry
                                 : entry.look == CardsTabEntryLook::NotOwned ? CardsScreenLook::NotOwnedEntry
                                 : entry.look == CardsTabEntryLook::Boost    ? CardsScreenLook::BoostEntry
                                                                             : CardsScreenLook::CardEntry);
        }
        slot.name->SetText(entry.name);
        slot.level->SetText(entry.level);
        slot.detail->SetText(entry.detail);
        const bool restricted = entry.restriction != 0;
        // The text is written only while the mark is needed. A slot that loses its restriction
        // keeps the old text but is hidden by the next line.
        if (restricted) slot.restricted->SetText(QuarnText::Localise(CardsTabRestrictionKey(entry.restriction)));
        if (slot.restricted->GetGameObject().IsActiveSelf() != restricted) slot.restricted->GetGameObject().SetActive(restricted);
    }
}

// The single path by which the tab's content changes. The page is built first, then the page
// number, the driver controls, the unlock panel, the page buttons and the entries follow from it,
// so the order matters.
void UICardsScreenListOverlay::Refresh() {
    if (m_entries == nullptr) return;
    const CardManager* cards = ListCards();
    const UICardScreenTabData* tab = HasData() ? m_data.get() : nullptr;
    m_raceEntry.Refresh(tab);
    if (cards != nullptr) {
        BuildCardsTabPage(*cards, PageQuery(), m_shown);
        if (m_kind == Kind::Drivers) m_legendary = m_shown.legendary;  // the section is off in a season without them
    } else {
        // Without a card manager the tab shows an empty page 0 of 1, which hides both page buttons
        // and makes BindEntries drop its slots.
        m_shown.entries.clear();
        m_shown.page = 0;
        m_shown.pages = 1;
    }
    // Takes the builder's answer as the current page, so the next tap on a page button counts from
    // what is really shown.
    m_page = m_shown.page;
    // Used for one refresh only. If it stayed, each later refresh would ask for that driver's page
    // again and pull the player back from the page he had turned to.
    m_pageOfDriver.clear();
    if (cards != nullptr && m_kind == Kind::Drivers) BindDriverControls();
    // The wins still needed, over the legendary section while its drivers are locked.
    const SessionState* session = Game::BackendSessionState();
    // False without a session, and the pending case below asks for a session too. The panel
    // therefore shows only when the session pointer is valid, which the wins callback relies on.
    const bool legendaryLocked = session != nullptr && !session->HasUnlockedLegendaryDrivers();
    // (Also through the unlock flow's wait: the section shows locked until its unlock plays.)
    const bool showUnlockPanel = m_kind == Kind::Drivers && m_legendary && (legendaryLocked || (session != nullptr && UnlockFlowPending()));
    if (m_legendaryUnlockPanel != nullptr && m_legendaryUnlockPanel->IsActiveSelf() != showUnlockPanel) m_legendaryUnlockPanel->SetActive(showUnlockPanel);
    if (showUnlockPanel) {
        QZ::CollectionMilestones::LegendaryDriverUnlockPanel panel;
        // Both callbacks capture locals or this object and are used by the panel helper, which
        // lives only inside this block.
        panel.winsRemaining = [session] { return session->WinsRemainingToUnlockLegendaryDrivers; };
        panel.setRaceCountText = [this](const std::string& key, const std::string& parameter) {
            if (m_raceCount != nullptr) m_raceCount->SetText(QuarnText::Localise(key, parameter));
        };
        panel.UpdateRaceCounter();
    }
    if (m_previousPage != nullptr) m_previousPage->GetGameObject().SetActive(m_page > 0);
    // Pages count from 0: with 2 pages, page 0 gives 1 < 2 and shows the button, page 1 gives 2 <
    // 2 and hides it.
    if (m_nextPage != nullptr) m_nextPage->GetGameObject().SetActive(m_page + 1 < m_shown.pages);
    BindEntries();
}

// Ties each overlay name to a builder. The kind given here is stored in the overlay and kept by
// its copies, and the last argument names the box that holds the entries.
void UseCardsScreenListTabs() {
    ScreenTemplates::UseOverlay(OverlayNames::CardsScreenDriversOverlay, [](kiln::GameObject& root) {
        BuildListOverlay(root, UICardsScreenListOverlay::Kind::Drivers, "Cards");
    }, true);
    ScreenTemplates::UseOverlay(OverlayNames::CardsScreenBoostsOverlay, [](kiln::GameObject& root) {
        BuildListOverlay(root, UICardsScreenListOverlay::Kind::Boosts, "Boosts");
    }, true);
}

}  // namespace pitlune
