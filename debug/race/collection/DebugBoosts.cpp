/*
 * Keeps a full boost list taken from the card manager and a sorted, filtered list derived from it,
 * and draws the latter. Opening the panel subscribes to the router events and loads both lists;
 * closing it drops those subscriptions but keeps the lists. A changed search text rebuilds only
 * the filtered list, while a boost event refreshes both.
 */
#include "debug/race/collection/DebugBoosts.h"

#include "app/QZEventCode.h"
#include "app/game/GameEventCodes.h"
#include "debug/race/collection/DebugTextRules.h"
#include "foundation/EventRouter.h"

#include <algorithm>

namespace pitlune {

DebugBoosts::DebugBoosts(DebugGui& gui, DebugBoostsServices services)
    : DebugSectionBehaviour(gui), m_services(std::move(services)) {
    m_sectionTitle = SectionTitle;
    m_priority = static_cast<int32_t>(DebugPanel::DebugPanelPriorities::CardsAndCrates);
}

// Dispose leaves the visibility subscription alone, since it must outlive each closing of the
// panel to hear the next opening. It is released here because its callback captures this.
DebugBoosts::~DebugBoosts() {
    Dispose();
    m_visibility.Unsubscribe();
}

void DebugBoosts::OnStarted() {
    m_visibility = DebugPanel::VisibilityChanged().Subscribe([this](bool open) {
        if (!open) {
            Dispose();
            return;
        }
        const EventRouter::Handler0 rebuild([this] { OnBoostsChanged(); });
        m_subscriptions.emplace_back(EventRouter::Global(), rebuild,
                                     std::vector<EventValue>{BootCodes::BOOT_GameStarted});
        m_subscriptions.emplace_back(EventRouter::Global(), rebuild, std::vector<EventValue>{QZEventCode::BoostsChanged});
        // Events raised while the panel was closed were not heard, so the lists are loaded afresh
        // on opening.
        OnBoostsChanged();
    });
}

void DebugBoosts::Dispose() {
    for (RouterSubscription& subscription : m_subscriptions) subscription.Dispose();
    m_subscriptions.clear();
}

// The plain card name is the fallback for an absent service only; an empty localised name is
// returned as it is.
std::string DebugBoosts::NameOf(const BoostCard& boost) const {
    return m_services.localisedName ? m_services.localisedName(boost) : boost.Name;
}

// Without a card manager the previous lists stay as they were.
void DebugBoosts::OnBoostsChanged() {
    CardManager* cards = m_services.cards ? m_services.cards() : nullptr;
    if (!cards) return;
    m_allBoosts = cards->Boosts();
    OnQueryChanged();
}

void DebugBoosts::OnQueryChanged() {
    ++m_queryRebuilds;
    // Names are resolved once per boost here, so sorting and matching don't call the localisation
    // service again. Null boosts drop out, which lets draw dereference the filtered entries
    // unchecked.
    std::vector<std::pair<std::string, std::shared_ptr<BoostCard>>> named;
    for (const auto& boost : m_allBoosts) {
        if (boost) named.emplace_back(NameOf(*boost), boost);
    }
    // Stable, so boosts with equal titles keep the manager's order.
    std::stable_sort(named.begin(), named.end(), [](const auto& a, const auto& b) { return DebugTitleLess(a.first, b.first); });
    m_filteredBoosts.clear();
    for (const auto& [name, boost] : named) {
        if (m_appliedSearchQuery.empty() || ContainsIgnoreCase(name, m_appliedSearchQuery) ||
            ContainsIgnoreCase(boost->GUID, m_appliedSearchQuery)) {
            m_filteredBoosts.push_back(boost);
        }
    }
}

void DebugBoosts::draw() {
    m_gui.TextField("Search Boosts", m_currentSearchQuery);
    // Matching ignores case, so changing "drs" to "DRS" can't alter the list and triggers no
    // rebuild.
    if (!EqualsIgnoreCase(m_currentSearchQuery, m_appliedSearchQuery)) {
        m_appliedSearchQuery = m_currentSearchQuery;
        OnQueryChanged();
    }
    CardManager* cards = m_services.cards ? m_services.cards() : nullptr;
    button("Clear All Boosts (locally)", [this, cards] {
        if (!cards) return;
        for (const auto& boost : m_allBoosts) {
            const int32_t owned = boost ? cards->GetNumOwnedBoosts(boost->GUID) : 0;
            if (owned > 0) cards->ConsumeBoosts(boost->GUID, owned);
        }
    });
    for (const auto& boost : m_filteredBoosts) {
        m_gui.Label("Localised Name: <b>" + NameOf(*boost) + "</b>");
        m_gui.Label("GUID: <i>" + boost->GUID + "</i>");
        m_gui.Label("Owned: " + std::to_string(cards ? cards->GetNumOwnedBoosts(boost->GUID) : 0));
        // The add buttons are placeholders: the boosts have no add cheat.
        m_gui.Button("+1");
        m_gui.SameLine();
        m_gui.Button("+10");
        m_gui.SameLine();
        m_gui.Button("+100");
    }
}

}  // namespace pitlune
