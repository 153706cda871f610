#pragma once
// The program's cards screen with its components tab, as far as the tutorials use them: the
// screen shows the components tab (ShowVehicles), and the tab lists the player's component cards
// in one card list per part type ("GearboxItemList" .. "RearWingItemList"), each card a loot card
// with a tag the first-run overlay's blocker can cut out. The tutorial steps bring the tab up,
// scroll it to a part type and highlight the first owned DRS rear wing on it.

#include "features/collection/cards/Card.h"
#include "features/collection/module/CardsScreenTabs.h"
#include "features/collection/ui/CardsTabPage.h"
#include "features/collection/ui/CardScreen.h"
#include "features/home/navigation/MainScreensStateManager.h"
#include "ui/core/QuarnScreenBase.h"

#include <array>
#include <string>

namespace kiln {
class Button;
class GameObject;
class ScrollRect;
}  // namespace kiln

namespace pitlune {

class QuarnImage;
class QuarnText;
class UILootCardObject;
class UITag;

namespace Tutorials {
struct TutorialServices;
}

// The cards screen: switches its tabs (overlays of the screen framework), each opened with its
// tab data (the screen data's race weekend context, this screen's back and race actions).
// Opened with a previous screen, its back goes there (and, back on the race weekend screen, the
// race button runs again) and the bottom bar stays away; the data's close action runs as it
// leaves. Opened with a card restriction (a race weekend tier's limits) it shows its restriction
// header ("RestrictionHeader": the tier's limits) in place of the top bar, hides the boosts tab
// and opens on the components tab when a car part of the loadout in use breaks the limits, else
// on the drivers; its race action reopens the entry-fee popup of the event.
// Its tab buttons ("ComponentsTabButton", "DriversTabButton", "BoostsTabButton") show their
// tabs; the tab shown has its button lit and not tappable. Opened with no tab shown, it shows the
// last tab shown (the drivers at first).
class UICardScreenView final : public QuarnScreenBaseOf<UICardScreenData> {
public:
    UICardScreenView();
    UICardScreenView(const UICardScreenView& other);
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Awake() override;
    void OnDataReceived(const std::shared_ptr<UICardScreenData>& data) override;
    void OnWillTransitionIn() override;
    // The tab shown closes with the screen (its overlay would stay over the next screen); the
    // opening's close action runs.
    void OnWillTransitionOut() override;
    void OnBackButton() override;
    void ShowVehicles();
    void ShowTab(UICardScreen::Tab tab);
    const UICardScreen& Tabs() const { return m_tabs; }
    // The data each tab opens with (null when the screen was opened without data).
    const std::shared_ptr<UICardScreenTabData>& TabData(UICardScreen::Tab tab) const { return m_tabData[static_cast<std::size_t>(tab)]; }
    bool Restricted() const { return HasData() && m_data->m_cardRestrictionDelegate != nullptr; }

    std::array<kiln::Button*, 3> m_tabButtons{};  // by UICardScreen::Tab
    kiln::GameObject* m_restrictionHeader = nullptr;
    QuarnText* m_restrictionText = nullptr;

private:
    void ShowTabButtons();
    void ShowRestrictionHeader();
    void OpenTabOverlay(int32_t overlayName);
    void OnRaceButtonPressed();
    // Whether a car part of the loadout in use breaks the data's tier limits.
    bool LoadoutHasRestrictedCarPart() const;
    UICardScreen m_tabs;
    std::array<std::shared_ptr<UICardScreenTabData>, 3> m_tabData;
};

// The components tab.
class UICardsScreenComponentsOverlay final : public QuarnScreenBaseOf<UICardScreenTabData> {
public:
    static constexpr const char* k_logSection = "UICardsScreenComponentsOverlay";
    static constexpr int k_partTypes = 6;  // Gearbox .. RearWing
    // The card list of each part type, by ComponentCard::CarpartType.
    std::array<kiln::Ref<kiln::GameObject>, k_partTypes> m_lists;
    kiln::Ref<kiln::ScrollRect> m_scroll;
    CardsTabRaceEntry m_raceEntry;

    UICardsScreenComponentsOverlay() = default;
    UICardsScreenComponentsOverlay(const UICardsScreenComponentsOverlay& other)
        : QuarnScreenBaseOf<UICardScreenTabData>(other), m_lists(other.m_lists), m_scroll(other.m_scroll), m_raceEntry(other.m_raceEntry) {}
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Awake() override;
    // Fills the lists with the player's cards and, outside a race weekend, routes the tab's
    // tutorial trigger; refreshes on card and loadout changes while open.
    void OnWillTransitionIn() override;
    void OnWillTransitionOut() override;
    void OnDestroy() override;
    // The part's list goes first among its siblings and the list scrolls to it at once; Max and
    // None do nothing, any other value is logged as out of range.
    void ScrollToCarPart(ComponentCard::CarpartType part);
    // One loot card per owned component of each part type, in the collection's order, each
    // marked when the tab's restriction forbids it. The cards of a list are kept from one
    // refresh to the next and bound again in place (a sync or an upgrade changes what they show,
    // not their objects); a list with fewer cards drops the last ones, one with more adds them.
    void Refresh();
    // The tab data's restriction as the lists are worked out with it (empty without one).
    std::function<uint32_t(const Card&)> RestrictionQuery() const;
    // The lists the cards show (as the last refresh made them).
    const ComponentsTabLists& ShownLists() const { return m_shown; }

private:
    // One card of a list: its object ("<GUID>", a button panel with the loot card), its labels,
    // its restricted mark and the tag the first-run overlay's blocker cuts out.
    struct CardSlot {
        kiln::GameObject* object = nullptr;
        QuarnImage* image = nullptr;
        QuarnText* name = nullptr;
        QuarnText* level = nullptr;
        QuarnText* restricted = nullptr;
        UITag* tag = nullptr;
        UILootCardObject* view = nullptr;
        // What the loot card was last bound to: an unchanged card is not set up again.
        const ComponentCard* boundCard = nullptr;
        int64_t boundAmount = -1;
        int32_t boundLevel = -1;
        uint32_t boundRestriction = 0;
    };
    CardSlot MakeCardSlot(kiln::GameObject& list, std::size_t part, std::size_t index);
    static void BindCardSlot(CardSlot& slot, const ComponentsTabCard& entry);
    void OnCardTapped(std::size_t part, std::size_t index) const;

    RouterSubscription m_changes;
    // Made by the refreshes of this instance (a copy of the template starts with none).
    std::array<std::vector<CardSlot>, k_partTypes> m_slots;
    ComponentsTabLists m_shown;
};

// The program's templates of the cards screen and its components tab (loaded with the front end,
// so that a tutorial step finds its instance the frame it opens it).
void UseCardsScreenTemplates();
// The tutorial steps' components tab: bring-up, scroll, and the DRS rear-wing card's highlight.
void AddCardsScreenTutorialServices(Tutorials::TutorialServices& services);

}  // namespace pitlune
