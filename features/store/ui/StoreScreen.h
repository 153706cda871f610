#pragma once
// The store screen's page: sections of store items laid out in grid rows ((1), (3), (2, 2),
// (3, 2), (3, 3), (2, 2, 2, 1) for 1, 3, 4, 5, 6 and 7 items) and the special offers (groups of
// two or more receipts and single offers, by priority). A section whose item count is unchanged
// is rebound in place, and so are the offers when the numbers of offers and groups are: a
// catalogue change with unchanged counts allocates nothing.

#include "features/store/offers/Offer.h"
#include "features/store/store/StoreItem.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pitlune::store {

// 2 per row when the count leaves 1 on division by 3, else 3.
int32_t StoreItemsPerRow(std::size_t count);
// The number of items in each row.
std::vector<int32_t> StoreRowLayout(std::size_t count);

// One item card of a section: its place; the item is the section's at the same position.
struct UIStoreItemWidget {
    std::string name;
    int32_t row = 0;
};

class UIStoreSection {
public:
    using SortKey = bool (*)(const StoreItem&, const StoreItem&);  // null: the manager's order
    UIStoreSection(std::string name, SortKey less, std::function<void(const std::shared_ptr<StoreItem>&)> onClick)
        : m_name(std::move(name)), m_less(std::move(less)), m_onClick(std::move(onClick)) {}

    // Sorted by the section's key (ties in the manager's order), then rebound or rebuilt. The
    // caller keeps the list alive until the next Show (the screen keeps its content).
    void Show(const std::vector<std::shared_ptr<StoreItem>>& items, bool recreate);
    bool IsActive() const { return !m_widgets.empty(); }
    int32_t RowCount() const { return m_rows; }
    const std::vector<UIStoreItemWidget>& Widgets() const { return m_widgets; }
    std::size_t Count() const { return m_order.size(); }
    // The item the i-th card shows, and the card's purchase tap.
    const std::shared_ptr<StoreItem>& Item(std::size_t i) const { return (*m_items)[m_order.at(i)]; }
    void OnClickPurchase(std::size_t i) const {
        if (m_onClick && i < Count()) m_onClick(Item(i));
    }
    int32_t Rebuilds() const { return m_rebuilds; }

private:
    bool LastOrderStillSorted(const std::vector<std::shared_ptr<StoreItem>>& items) const;
    void SortInput(const std::vector<std::shared_ptr<StoreItem>>& items);

    std::string m_name;
    SortKey m_less;
    const std::vector<std::shared_ptr<StoreItem>>* m_items = nullptr;
    std::vector<uint32_t> m_order;  // the last sort: position -> index in the input
    std::function<void(const std::shared_ptr<StoreItem>&)> m_onClick;
    std::vector<UIStoreItemWidget> m_widgets;
    int32_t m_rows = 0, m_rebuilds = 0;
};

class UIStoreOffersSection {
public:
    // A widget's tap and its showing, each with the widget's display position (0, 1, ...).
    using OnClick = std::function<void(const std::shared_ptr<OfferReceipt>&, int32_t position)>;
    using OnShown = std::function<void(const std::shared_ptr<OfferReceipt>&, int32_t position)>;
    explicit UIStoreOffersSection(OnClick onClick = {}, OnShown onShown = {})
        : m_onClick(std::move(onClick)), m_onShown(std::move(onShown)) {}

    struct Widget {
        bool grouped = false;
        std::vector<std::shared_ptr<OfferReceipt>> receipts;  // one for a single offer
        int32_t index = 0;
    };
    void Show(const std::vector<std::shared_ptr<OfferReceipt>>& offers,
              const std::vector<std::vector<std::shared_ptr<OfferReceipt>>>& groups, bool isRefresh);
    const std::vector<Widget>& Widgets() const { return m_widgets; }
    // The display position of an offer id, -1 when not shown.
    int32_t PositionOf(const std::string& offerId) const;
    int32_t Rebuilds() const { return m_rebuilds; }
    // The buy button of the widget at a display position (a group's widget buys the receipt it
    // shows, `receipt`); nothing outside the shown widgets.
    void OnClickPurchase(std::size_t widget, std::size_t receipt = 0) const;
    // The page has opened: each single offer's widget is shown (a group's carousel reports its
    // own offers).
    void SetShown() const;

private:
    OnClick m_onClick;
    OnShown m_onShown;
    std::vector<Widget> m_widgets;
    std::size_t m_singles = 0, m_groups = 0;
    std::vector<std::pair<std::string, int32_t>> m_positions;
    int32_t m_rebuilds = 0;
};

// What the screen shows, as the store and offers managers hold it.
struct StoreScreenContent {
    std::vector<std::shared_ptr<StoreItem>> cards, crates, boosts, softCurrency, premiumCurrency, powerUps;
    std::vector<std::shared_ptr<OfferReceipt>> offers;
    std::vector<std::vector<std::shared_ptr<OfferReceipt>>> groups;
};

// Where each item kind's tap goes (the purchase hand-off).
struct StoreScreenHandlers {
    std::function<void(const std::shared_ptr<StoreItem>&)> showCard, crateInfo, buyBoost, buyCoins, buyCash, buyPowerUp;
    UIStoreOffersSection::OnClick buyOffer;
    UIStoreOffersSection::OnShown offerShown;
};

class UIStoreScreen {
public:
    explicit UIStoreScreen(StoreScreenHandlers handlers);
    // The screen keeps the content its cards show until the next build.
    void BuildAllSections(std::shared_ptr<const StoreScreenContent> content, bool recreate = false);
    UIStoreSection cards, crates, boosts, softCurrency, premiumCurrency, powerUps;
    UIStoreOffersSection offers;

private:
    std::shared_ptr<const StoreScreenContent> m_content;
};

}  // namespace pitlune::store
