#pragma once
// The cards screen's drivers and boosts tabs in the program. The drivers tab shows the player's
// drivers a page at a time, each a button panel ("<GUID>" under "Cards") with its name and
// level, whose tap opens the card stats popup for the driver at the player's level; the page
// buttons ("PreviousPageButton", "NextPageButton", each shown when there is a page that way)
// turn the pages. The boosts tab shows the standard boosts and those the player holds, in the
// card manager's order ("<GUID>" under "Boosts"), each a button panel with its name, its effects
// at its tiers and its count, a page of them: a standard boost's tap opens its buy popup, any other's the boost information. Both fill as they open (at the first page) and
// again on CardsChanged and BoostsChanged (an upgrade, a sync, a reply's card records).
//
// The drivers tab lists the season's drivers, owned or not, in two sections
// ("StandardDriversButton", "LegendaryDriversButton"; the legendary one off in a season without
// legendary drivers), with the section's count owned ("DriversCount"). The standard section
// sorts by the method its "SortButton" names (default, unlock series, rarity, level: a tap takes
// the next) in the direction "SortDirectionButton" names; the legendary section keeps its fixed
// order. Each entry names the driver, his level or that he is not owned, and which car of the
// loadout in use he drives ("Car"); the tap opens his card stats (at level 1 when not owned).
// The sort is kept while the game runs, not saved.
//
// Each tab receives the cards screen's tab data. With a card restriction (a race weekend tier's
// limits) every card the restriction forbids is marked ("Restricted" under its entry, the entry
// in the restricted colour) and its card stats popup opens with the restrictions on; the tab's
// race entry buttons ("RaceEntryButtons": "BackButton", and "RaceButton" once the player has
// entered the event, tappable while the loadout in use keeps to the tier's limits) run the
// screen's back and race actions.
// The entries of a page are kept from one refresh to the next and bound again in place (a sync
// or an upgrade changes their texts, not their objects); a page with fewer entries drops the
// last ones, one with more adds them.
// Main thread only.

#include "engine/Math.h"
#include "features/collection/ui/CardsTabPage.h"
#include "features/collection/ui/DriverListSort.h"
#include "features/home/navigation/MainScreensStateManager.h"
#include "foundation/RouterSubscription.h"
#include "ui/core/QuarnScreenBase.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kiln {
class Button;
class GameObject;
}  // namespace kiln

namespace pitlune {

class Card;
class CardManager;
class QuarnText;
class DriverCard;

// The look the picture tests read back.
struct CardsScreenLook {
    static constexpr kiln::Color TabOn{0.95f, 0.62f, 0.15f, 1.0f};
    static constexpr kiln::Color TabOff{0.22f, 0.24f, 0.32f, 1.0f};
    static constexpr kiln::Color CardEntry{0.20f, 0.36f, 0.62f, 1.0f};
    static constexpr kiln::Color NotOwnedEntry{0.18f, 0.20f, 0.26f, 1.0f};
    static constexpr kiln::Color BoostEntry{0.42f, 0.28f, 0.60f, 1.0f};
    // A card the race weekend's limits forbid.
    static constexpr kiln::Color RestrictedEntry{0.55f, 0.16f, 0.16f, 1.0f};
    static constexpr kiln::Color RestrictionHeader{0.40f, 0.10f, 0.12f, 1.0f};
    // The entries of a page, in rows of k_columns.
    static constexpr int k_columns = 4;
    static constexpr int k_rows = 1;
    static constexpr const char* k_tabButtons[3] = {"ComponentsTabButton", "DriversTabButton", "BoostsTabButton"};
};

// What each tab of the cards screen receives from the screen: the race weekend's context and
// card restriction, the screen's back and race actions, the legendary driver just unlocked and
// the onboarding flow.
class UICardScreenTabData : public QuarnScreenData {
public:
    UICardScreenData::CardRestriction m_cardRestrictionDelegate;
    std::shared_ptr<const RaceWeekendData> m_raceWeekendData;
    std::shared_ptr<const RaceWeekendPlayerData> m_raceWeekendPlayerData;
    std::shared_ptr<const RaceWeekendDifficultyTier> m_difficultyTier;
    RaceWeekendLimitationType m_raceWeekendLimitationType{};
    std::function<void()> m_onBackButtonPressedDelegate;
    std::function<void()> m_onRaceButtonPressedDelegate;
    std::shared_ptr<const DriverCard> m_unlockedLegendaryDriver;
    bool m_hasEnteredEvent = false;
    int32_t m_onboardingFlowType = 0;

    bool RestrictionsActive() const { return static_cast<bool>(m_cardRestrictionDelegate); }
    // The limits the card breaks, as RaceWeekendLimitationType flags (0 without a restriction).
    uint32_t RestrictionOf(const Card& card) const;
};

// A tab's race entry buttons: shown only with a card restriction.
struct CardsTabRaceEntry {
    kiln::GameObject* m_root = nullptr;
    kiln::Button* m_backButton = nullptr;
    kiln::Button* m_raceButton = nullptr;
    void Remap(const kiln::ReferenceRemap& remap);
    // The buttons run the data's delegates (read at the tap).
    void Bind(std::function<const UICardScreenTabData*()> data);
    void Refresh(const UICardScreenTabData* data);
};

// Builds them under the tab's canvas (hidden until a restricted refresh).
CardsTabRaceEntry BuildCardsTabRaceEntry(kiln::GameObject& canvas);

// The restricted mark under an entry the restriction forbids (the entry's colour is the caller's).
void MarkCardsTabEntryRestricted(kiln::GameObject& entry, uint32_t restriction);
// The mark's localisation key for the limits a card breaks (not 0).
const char* CardsTabRestrictionKey(uint32_t restriction);

class QuarnImage;

class UICardsScreenListOverlay : public QuarnScreenBaseOf<UICardScreenTabData> {
public:
    enum class Kind { Drivers, Boosts };
    // One entry of the page: its button panel and labels ("Name", then "Level" and "Car" for a
    // driver, "Count" and "Effects" for a boost) and the restricted mark, shown when it is.
    struct EntrySlot {
        kiln::Button* button = nullptr;
        QuarnImage* image = nullptr;
        QuarnText* name = nullptr;
        QuarnText* level = nullptr;
        QuarnText* detail = nullptr;
        QuarnText* restricted = nullptr;
    };
    UICardsScreenListOverlay() = default;
    UICardsScreenListOverlay(const UICardsScreenListOverlay& other)
        : QuarnScreenBaseOf<UICardScreenTabData>(other), m_kind(other.m_kind), m_entries(other.m_entries), m_previousPage(other.m_previousPage),
          m_nextPage(other.m_nextPage), m_sections(other.m_sections), m_sort(other.m_sort), m_direction(other.m_direction), m_count(other.m_count),
          m_raceEntry(other.m_raceEntry), m_legendaryUnlockPanel(other.m_legendaryUnlockPanel), m_raceCount(other.m_raceCount),
          m_goRacing(other.m_goRacing) {}
    void Awake() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void OnWillTransitionIn() override;
    void OnWillTransitionOut() override;
    void OnDestroy() override;
    // The legendary drivers' unlock of the drivers tab opened with that onboarding flow.
    void Update() override;
    // The entries again from the card manager of the moment. A legendary driver the player does
    // not own opens his acquisition popup; any other driver his card stats.
    void Refresh();
    // What the page is asked for now: the tab's kind, section, sort and page, the season, the
    // loadout in use's drivers and the tab data's restriction.
    CardsTabQuery PageQuery() const;
    // The page the entries show (as the last refresh made it).
    const CardsTabPage& ShownPage() const { return m_shown; }

    Kind m_kind = Kind::Drivers;
    kiln::GameObject* m_entries = nullptr;  // "Cards" or "Boosts"
    kiln::Button* m_previousPage = nullptr;
    kiln::Button* m_nextPage = nullptr;
    // The drivers tab's section buttons (standard, legendary), sort and direction buttons, count.
    std::array<kiln::Button*, 2> m_sections{};
    kiln::Button* m_sort = nullptr;
    kiln::Button* m_direction = nullptr;
    kiln::GameObject* m_count = nullptr;
    CardsTabRaceEntry m_raceEntry;
    // The legendary section's panel while legendary drivers are locked ("LegendaryUnlockPanel"):
    // the wins still needed ("RaceCount") and "GoRacingButton" (the go-racing popup).
    kiln::GameObject* m_legendaryUnlockPanel = nullptr;
    QuarnText* m_raceCount = nullptr;
    kiln::Button* m_goRacing = nullptr;
    // The wait before the legendary section's unlock plays, in the drivers tab opened with the
    // legendary-driver unlock flow.
    static constexpr float k_unlockFlowDelaySeconds = 0.7f;
    int Page() const { return m_page; }
    // The unlock is still to play (the flow's wait runs).
    bool UnlockFlowPending() const { return m_unlockFlowWait.has_value(); }
    bool LegendarySection() const { return m_legendary; }
    DriverSortMethod SortMethod() const { return m_sortMethod; }
    DriverSortDirection SortDirection() const { return m_sortDirection; }

private:
    // The drivers tab's controls above the entries: the section lit, the sort, the count.
    void BindDriverControls();
    // The page's entries onto the slots: as many slots as entries, each bound in place.
    void BindEntries();
    EntrySlot MakeEntrySlot(std::size_t index);
    void OnEntryTapped(std::size_t index) const;

    RouterSubscription m_changes;
    // Made by the refreshes of this instance (a copy of the template starts with none).
    std::vector<EntrySlot> m_slots;
    CardsTabPage m_shown;
    int m_page = 0;
    bool m_legendary = false;
    // A legendary driver just unlocked, whose page the next refresh turns to (then cleared).
    std::string m_pageOfDriver;
    DriverSortMethod m_sortMethod = DriverSortMethod::Default;
    DriverSortDirection m_sortDirection = DriverSortDirection::Ascending;
    // The unlock flow's wait left (none: nothing to play), and the tab data it played for: an
    // opening again with the same data (a tab switch) does not play it twice.
    std::optional<float> m_unlockFlowWait;
    std::weak_ptr<const UICardScreenTabData> m_unlockFlowData;
};

// Opens the card stats popup for the card at the player's level (the cards screen's taps), with
// the race weekend's card restrictions on or off.
void OpenPlayerCardStats(const CardManager& cards, const std::string& guid, bool restrictionsActive = false);

// The drivers and boosts tabs' templates; with the cards screen's.
void UseCardsScreenListTabs();

}  // namespace pitlune
