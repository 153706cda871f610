#include "features/store/ui/StoreScreen.h"

#include <algorithm>

namespace pitlune::store {
namespace {

// A stable insertion sort: no buffer, so a rebind with unchanged counts allocates nothing.
template <typename T, typename Less>
void StableSortInPlace(std::vector<T>& items, Less less) {
    for (std::size_t i = 1; i < items.size(); ++i) {
        for (std::size_t j = i; j > 0 && less(items[j], items[j - 1]); --j) std::swap(items[j], items[j - 1]);
    }
}

}  // namespace

int32_t StoreItemsPerRow(std::size_t count) { return count % 3 == 1 ? 2 : 3; }

std::vector<int32_t> StoreRowLayout(std::size_t count) {
    std::vector<int32_t> rows;
    const auto perRow = static_cast<std::size_t>(StoreItemsPerRow(count));
    for (std::size_t left = count; left > 0; left -= std::min(left, perRow))
        rows.push_back(static_cast<int32_t>(std::min(left, perRow)));
    return rows;
}

void UIStoreSection::Show(const std::vector<std::shared_ptr<StoreItem>>& items, bool recreate) {
    m_sorted.assign(items.begin(), items.end());
    std::erase(m_sorted, nullptr);
    if (m_less) StableSortInPlace(m_sorted, [this](const auto& a, const auto& b) { return m_less(*a, *b); });
    if (!recreate && m_widgets.size() == m_sorted.size()) {
        for (std::size_t i = 0; i < m_sorted.size(); ++i) m_widgets[i].item = m_sorted[i];
        return;
    }
    ++m_rebuilds;
    m_widgets.clear();
    const auto perRow = static_cast<std::size_t>(StoreItemsPerRow(m_sorted.size()));
    m_rows = std::max(m_rows, static_cast<int32_t>((m_sorted.size() + perRow - 1) / perRow));  // surplus rows stay
    for (std::size_t i = 0; i < m_sorted.size(); ++i) {
        const auto row = static_cast<int32_t>(i / perRow);
        m_widgets.push_back({m_sorted[i], m_name + " Row " + std::to_string(row) + " - Item " + std::to_string(i), row,
                             m_onClick});
    }
}

void UIStoreOffersSection::Show(const std::vector<std::shared_ptr<OfferReceipt>>& offers,
                                const std::vector<std::vector<std::shared_ptr<OfferReceipt>>>& groups, bool isRefresh) {
    std::size_t shownGroups = 0;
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
        for (const auto& r : w.receipts) m_positions.emplace_back(r->OfferId(), static_cast<int32_t>(p));
        m_widgets.push_back(std::move(w));
    }
}

int32_t UIStoreOffersSection::PositionOf(const std::string& offerId) const {
    for (const auto& [id, p] : m_positions)
        if (id == offerId) return p;
    return -1;
}

namespace {
bool ByPrice(const StoreItem& a, const StoreItem& b) { return a.Price() < b.Price(); }
}  // namespace

UIStoreScreen::UIStoreScreen(StoreScreenHandlers h)
    : cards("Cards", {}, h.showCard),
      crates("Crates", ByPrice, h.crateInfo),
      boosts("Boosts", [](const StoreItem& a, const StoreItem& b) { return a.DisplayIcon < b.DisplayIcon; }, h.buyBoost),
      softCurrency("Coins", ByPrice, h.buyCoins),
      premiumCurrency("Cash", ByPrice, h.buyCash),
      powerUps("PowerUps", [](const StoreItem& a, const StoreItem& b) { return a.TypeValue() < b.TypeValue(); },
               h.buyPowerUp) {}

void UIStoreScreen::BuildAllSections(const StoreScreenContent& content, bool recreate) {
    cards.Show(content.cards, recreate);
    offers.Show(content.offers, content.groups, !recreate);
    crates.Show(content.crates, recreate);
    boosts.Show(content.boosts, recreate);
    powerUps.Show(content.powerUps, recreate);
    softCurrency.Show(content.softCurrency, recreate);
    premiumCurrency.Show(content.premiumCurrency, recreate);
}

}  // namespace pitlune::store
