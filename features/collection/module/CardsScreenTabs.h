#pragma once
// The cards screen's drivers and boosts tabs in the program. The drivers tab shows the player's
// drivers a page at a time, each a button panel ("<GUID>" under "Cards") with its name and
// level, whose tap opens the card stats popup for the driver at the player's level; the page
// buttons ("PreviousPageButton", "NextPageButton", each shown when there is a page that way)
// turn the pages. The boosts tab shows the standard boosts and those the player holds, in the
// card manager's order ("<GUID>" under "Boosts"), each a button panel with its name, its effects
// at its tiers and its count, a page of them: a standard boost's tap opens its buy popup, any other's the boost information. Both fill as they open (at the first page) and
// again on CardsChanged and BoostsChanged (an upgrade, a sync, a reply's card records).
// Main thread only.

#include "engine/Math.h"
#include "foundation/RouterSubscription.h"
#include "ui/core/QuarnScreenBase.h"

#include <memory>
#include <string>

namespace kiln {
class Button;
class GameObject;
}  // namespace kiln

namespace pitlune {

class Card;
class CardManager;

// The look the picture tests read back.
struct CardsScreenLook {
    static constexpr kiln::Color TabOn{0.95f, 0.62f, 0.15f, 1.0f};
    static constexpr kiln::Color TabOff{0.22f, 0.24f, 0.32f, 1.0f};
    static constexpr kiln::Color CardEntry{0.20f, 0.36f, 0.62f, 1.0f};
    static constexpr kiln::Color BoostEntry{0.42f, 0.28f, 0.60f, 1.0f};
    // The entries of a page, in rows of k_columns.
    static constexpr int k_columns = 4;
    static constexpr int k_rows = 1;
    static constexpr const char* k_tabButtons[3] = {"ComponentsTabButton", "DriversTabButton", "BoostsTabButton"};
};

class UICardsScreenListOverlay : public QuarnScreenBase {
public:
    enum class Kind { Drivers, Boosts };
    UICardsScreenListOverlay() = default;
    UICardsScreenListOverlay(const UICardsScreenListOverlay& other)
        : QuarnScreenBase(other), m_kind(other.m_kind), m_entries(other.m_entries), m_previousPage(other.m_previousPage), m_nextPage(other.m_nextPage) {}
    void Awake() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void OnWillTransitionIn() override;
    void OnWillTransitionOut() override;
    void OnDestroy() override;
    // The entries again from the card manager of the moment.
    void Refresh();

    Kind m_kind = Kind::Drivers;
    kiln::GameObject* m_entries = nullptr;  // "Cards" or "Boosts"
    kiln::Button* m_previousPage = nullptr;
    kiln::Button* m_nextPage = nullptr;
    int Page() const { return m_page; }

private:
    RouterSubscription m_changes;
    int m_page = 0;
};

// Opens the card stats popup for the card at the player's level (the cards screen's taps).
void OpenPlayerCardStats(const CardManager& cards, const std::string& guid);

// The drivers and boosts tabs' templates; with the cards screen's.
void UseCardsScreenListTabs();

}  // namespace pitlune
