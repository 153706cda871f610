/*
 * Arranges the store page's sections and decides when their cards are rebuilt or kept.
 * BuildAllSections hands each section its list from one shared content object; plain sections sort
 * indices into that list, while the offers section merges single offers and groups by priority.
 * Sections keep pointers into the content, so the screen holds it until the next build has
 * replaced them.
 */
#include "features/store/ui/StoreScreen.h"

#include <algorithm>
#include <numeric>

namespace pitlune::store {

// A remainder of one would leave a lone card after rows of three: 4 items become 2 + 2 instead of
// 3 + 1, while 5 become 3 + 2.
int32_t StoreItemsPerRow(std::size_t count) { return count % 3 == 1 ? 2 : 3; }

std::vector<int32_t> StoreRowLayout(std::size_t count) {
    std::vector<int32_t> rows;
    const auto perRow = static_cast<std::size_t>(StoreItemsPerRow(count));
    // The last row takes what is left, so 7 items give {2, 2, 2, 1}; a count of 0 skips the loop
    // and gives no rows.
    for (std::size_t left = count; left > 0; left -= std::min(left, perRow))
        rows.push_back(static_cast<int32_t>(std::min(left, perRow)));
    return rows;
}

void UIStoreSection::Show(const std::vector<std::shared_ptr<StoreItem>>& items, bool recreate) {
    // Has to run before the count check below, which compares the cards with the non-null items
    // counted in m_order.
    SortInput(items);
    // Holds the address of the caller's list without owning it, so the list must live until the
    // next Show.
    m_items = &items;
    // Unchanged count: the cards stay, showing the new entries at their positions.
    if (!recreate && m_widgets.size() == m_order.size()) return;
    ++m_rebuilds;
    m_widgets.clear();
    const std::size_t count = m_order.size();
    const auto perRow = static_cast<std::size_t>(StoreItemsPerRow(count));
    // Rounded-up division: 7 items at 2 per row need (7 + 1) / 2 = 4 rows. A later 3 items need
    // one row, but m_rows stays 4.
    m_rows = std::max(m_rows, static_cast<int32_t>((count + perRow - 1) / perRow));  // surplus rows stay
    for (std::size_t i = 0; i < count; ++i) {
        const auto row = static_cast<int32_t>(i / perRow);
        // In a section named Crates with 5 items, index 4 falls in row 4 / 3 = 1 and is named
        // "Crates Row 1 - Item 4".
        m_widgets.push_back({m_name + " Row " + std::to_string(row) + " - Item " + std::to_string(i), row});
    }
}

bool UIStoreSection::LastOrderStillSorted(const std::vector<std::shared_ptr<StoreItem>>& items) const {
    std::size_t present = 0;
    for (const auto& item : items) present += item ? 1 : 0;
    // m_order holds distinct indices, so an equal count plus the non-null check in the loop proves
    // that it covers all present items.
    if (m_order.size() != present) return false;
    for (std::size_t i = 0; i < m_order.size(); ++i) {
        if (m_order[i] >= items.size() || !items[m_order[i]]) return false;
        if (i == 0) continue;
        const StoreItem& a = *items[m_order[i - 1]];
        const StoreItem& b = *items[m_order[i]];
        if (m_less(b, a)) return false;
        // Equal neighbours must stand in ascending index order. If prices go from {7, 5} to {5,
        // 5}, the old order {1, 0} is rejected and sorted again to {0, 1}.
        if (m_order[i - 1] > m_order[i] && !m_less(a, b)) return false;  // ties keep the manager's order
    }
    return true;
}

void UIStoreSection::SortInput(const std::vector<std::shared_ptr<StoreItem>>& items) {
    // A catalogue that keeps its order (the usual refresh) costs one pass over it; the order
    // buffer is reused, so a rebind with unchanged counts allocates nothing.
    if (m_less && LastOrderStillSorted(items)) return;
    m_order.clear();
    for (uint32_t i = 0; i < items.size(); ++i)
        if (items[i]) m_order.push_back(i);
    // Without a comparator the items stay in catalogue order, with null entries left out.
    if (!m_less) return;
    std::sort(m_order.begin(), m_order.end(), [&](uint32_t x, uint32_t y) {
        if (m_less(*items[x], *items[y])) return true;
        if (m_less(*items[y], *items[x])) return false;
        // std::sort is not stable, so the index decides ties. LastOrderStillSorted tests for the
        // same rule; change both together.
        return x < y;
    });
}

void UIStoreOffersSection::Show(const std::vector<std::shared_ptr<OfferReceipt>>& offers,
                                const std::vector<std::vector<std::shared_ptr<OfferReceipt>>>& groups, bool isRefresh) {
    std::size_t shownGroups = 0;
    // A group needs at least two offers to get a card of its own; smaller ones are not counted
    // here and get no entry below.
    for (const auto& g : groups) shownGroups += g.size() >= 2 ? 1 : 0;
    if (isRefresh && offers.size() == m_singles && shownGroups == m_groups) {
        std::size_t single = 0, group = 0;
        for (auto& w : m_widgets) {
            if (w.grouped) {
                while (groups[group].size() < 2) ++group;
                w.receipts.assign(groups[group].begin(), groups[group].end());
                ++group;
            } else {
                w.receipts.assign(1, offers[single++]);
            }
        }
        return;
    }
    ++m_rebuilds;
    struct Entry {
        std::size_t index;
        int64_t priority;
        bool grouped;
    };
    std::vector<Entry> entries;
    for (std::size_t g = 0; g < groups.size(); ++g)
        if (groups[g].size() >= 2 && groups[g][0] && groups[g][0]->Offer)
            entries.push_back({g, groups[g][0]->Offer->Priority, true});
    for (std::size_t o = 0; o < offers.size(); ++o)
        if (offers[o] && offers[o]->Offer) entries.push_back({o, offers[o]->Offer->Priority, false});
    // Highest priority first, then the lower index. A group and a single can tie on both, and the
    // stable sort then keeps the group ahead because groups were added first.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.priority != b.priority) return a.priority > b.priority;
        return a.index < b.index;
    });
    m_widgets.clear();
    m_positions.clear();
    m_singles = offers.size();
    m_groups = shownGroups;
    for (std::size_t p = 0; p < entries.size(); ++p) {
        const Entry& e = entries[p];
        Widget w{e.grouped, {}, static_cast<int32_t>(p)};
        if (e.grouped) w.receipts = groups[e.index];
        else w.receipts = {offers[e.index]};
        // All receipts of a group record the same position, so PositionOf finds the shared card
        // from any of its offers.
        for (const auto& r : w.receipts) m_positions.emplace_back(r->OfferId(), static_cast<int32_t>(p));
        m_widgets.push_back(std::move(w));
    }
}

void UIStoreOffersSection::OnClickPurchase(std::size_t widget, std::size_t receipt) const {
    // Both indices are checked, so a press that no longer matches a card or receipt is ignored.
    if (!m_onClick || widget >= m_widgets.size()) return;
    const Widget& shown = m_widgets[widget];
    if (receipt >= shown.receipts.size() || !shown.receipts[receipt]) return;
    m_onClick(shown.receipts[receipt], shown.index);
}

void UIStoreOffersSection::SetShown() const {
    if (!m_onShown) return;
    for (const Widget& w : m_widgets) {
        // Reports single offers with their page position; grouped cards are passed over.
        if (!w.grouped && !w.receipts.empty() && w.receipts.front()) m_onShown(w.receipts.front(), w.index);
    }
}

int32_t UIStoreOffersSection::PositionOf(const std::string& offerId) const {
    // The first match wins if an id is recorded twice; -1 means the offer has no card.
    for (const auto& [id, p] : m_positions)
        if (id == offerId) return p;
    return -1;
}

namespace {
// Strictly less, as std::sort requires; equal prices are left to the index rule in SortInput.
bool ByPrice(const StoreItem& a, const StoreItem& b) { return a.Price() < b.Price(); }
}  // namespace

UIStoreScreen::UIStoreScreen(StoreScreenHandlers h)
    : cards("Cards", nullptr, h.showCard),
      crates("Crates", ByPrice, h.crateInfo),
      boosts("Boosts", [](const StoreItem& a, const StoreItem& b) { return a.DisplayIcon < b.DisplayIcon; }, h.buyBoost),
      softCurrency("Coins", ByPrice, h.buyCoins),
      premiumCurrency("Cash", ByPrice, h.buyCash),
      powerUps("PowerUps", [](const StoreItem& a, const StoreItem& b) { return a.TypeValue() < b.TypeValue(); },
               h.buyPowerUp),
      offers(h.buyOffer, h.offerShown) {}

void UIStoreScreen::BuildAllSections(std::shared_ptr<const StoreScreenContent> content, bool recreate) {
    // Null content leaves the sections and the content held so far untouched.
    if (!content) return;
    const StoreScreenContent& c = *content;
    cards.Show(c.cards, recreate);
    // The offers section takes the opposite flag, isRefresh, hence the negation.
    offers.Show(c.offers, c.groups, !recreate);
    crates.Show(c.crates, recreate);
    boosts.Show(c.boosts, recreate);
    powerUps.Show(c.powerUps, recreate);
    softCurrency.Show(c.softCurrency, recreate);
    premiumCurrency.Show(c.premiumCurrency, recreate);
    m_content = std::move(content);  // after the sections took the new lists: the old one may go
}

}  // namespace pitlune::store
