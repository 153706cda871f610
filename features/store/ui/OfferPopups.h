#pragma once
// The views that show offers outside the store: the home screen's offers popup (today's deals or
// the new driver-unlock offers, a list of single offers and offer groups by priority), the new
// special offer popup (one offer or one compensation deal), the home screen's offer teaser, and
// the watch-to-earn ladder's row. The offer widgets buy; these choose what is shown, in which
// order, and which analytics source they report. Main thread only.

#include "base/DateTime.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "features/store/offers/Offer.h"
#include "features/store/ui/GroupOfferCarousel.h"
#include "features/store/ui/OfferItem.h"
#include "features/store/ui/OfferViewAnalytics.h"
#include "wire/core/messages/RewardData.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kiln {
class Animator;
class CanvasGroup;
class GameObject;
class Sprite;
}  // namespace kiln

namespace pitlune {
class CardManager;
class ILogger;
class QuarnImage;
class QuarnTextPro;
}  // namespace pitlune

namespace pitlune::store {

using ReceiptGroup = std::vector<std::shared_ptr<OfferReceipt>>;

enum class UIOfferType : int32_t { Single = 0, Grouped = 1 };

struct HomeScreenOfferItemDetails {
    UIOfferType Type = UIOfferType::Single;
    int32_t Index = 0;
    int64_t Priority = 0;
    bool operator==(const HomeScreenOfferItemDetails&) const = default;
};

// One row of the offers popup: a single offer's widget, or a group's receipts.
class HomeScreenOfferRow {
public:
    HomeScreenOfferItemDetails details;
    std::shared_ptr<UIBaseOfferItem> single;          // none for a group
    std::shared_ptr<UIGroupOfferCarousel> carousel;  // none for a single offer
    int32_t position = 0;  // the row's place in the list, from 1
    bool shown = false, seen = false;
};

class UIHomeScreenOffersPopup {
public:
    enum class HomeScreenOffersType : int32_t { DailyDeals = 0, DriverUnlock = 1 };
    struct Data {
        std::optional<ReceiptGroup> OfferReceipts;
        std::optional<std::vector<ReceiptGroup>> OfferReceiptCollections;
        HomeScreenOffersType Type = HomeScreenOffersType::DailyDeals;
    };
    struct Services {
        std::function<base::DateTime()> serverTime;
        // The save's m_offerPopupHiddenUntil, written and saved.
        std::function<void(base::DateTime)> setOfferPopupHiddenUntil;
        std::function<void()> closeThisPopup;
        std::function<void()> closeAllPopups;
        std::function<void(int32_t offerIndex)> showStoreAtSpecialOffer;
        // The focus distance of a row on the list's scroll view (the store's focus test).
        std::function<float(std::size_t row)> rowFocusDistance;
        OfferItemServices offerItem;  // for the single offers' widgets
        OfferViewAnalytics analytics;
    };
    static constexpr float k_seenFocusDistance = 250.0f;
    static constexpr const char* k_analyticsSource = "Boot";

    explicit UIHomeScreenOffersPopup(Services services) : m_services(std::move(services)) {}

    // Groups first (any size), then single offers; by priority, highest first, then by index.
    static std::vector<HomeScreenOfferItemDetails> SortedRows(const Data& data);

    // Opening: the rows, the title, "OfferAmount", each row's widget marked shown and set to close
    // this popup once bought; the do-not-show option for daily deals only, its highlight off.
    void Show(Data data);
    void ToggleDoNotShow();
    // Every scroll move: a row closer than 250 to the focus marks its offer seen.
    void OnScrollValueChanged();
    // A screen opened while shown: the livery preview hides the popup without closing it.
    void OnScreenOpened(bool isLiveryPreview);
    void GoToStore();
    // Hiding: today's deals are hidden for a day when asked; the rows go.
    void OnHiding();

    // The rows' delegate.
    std::shared_ptr<OfferReceipt> GetOfferReceiptForIndex(int32_t index) const;
    const ReceiptGroup* GetOfferReceiptGroupForIndex(int32_t index) const;
    HomeScreenOfferItemDetails GetHomeScreenOfferItemDetails(int32_t index) const { return m_itemsToSpawn.at(static_cast<std::size_t>(index)); }

    const std::vector<HomeScreenOfferRow>& Rows() const { return m_rows; }
    bool DoNotShowToday() const { return m_doNotShowToday; }

    kiln::Ref<QuarnTextPro> m_title;
    kiln::Ref<kiln::Animator> m_sizeAnimator, m_transitionAnimator;
    kiln::Ref<kiln::CanvasGroup> m_canvasGroup;
    kiln::Ref<kiln::GameObject> m_doNotShowContainer, m_doNotShowHighlight;

private:
    // A row made by the list for an index: false when its kind has no widget.
    bool MakeRow(int32_t rowIndex);
    void MarkSeen(HomeScreenOfferRow& row);

    Services m_services;
    Data m_data;
    std::vector<HomeScreenOfferItemDetails> m_itemsToSpawn;
    std::vector<HomeScreenOfferRow> m_rows;
    bool m_doNotShowToday = false;
};

class UINewSpecialOfferPopup {
public:
    struct Data {
        std::string OfferID;
        bool IsCompensationDeal = false;
        std::string Source;
    };
    struct Services {
        std::function<ReceiptGroup()> allPlayerCompensations;  // OffersManager.GetAllPlayerCompensations
        std::function<ReceiptGroup()> currentNormalOffers;     // GetCurrentOffers(AllNormal)
        std::function<void()> closeThisPopup;
        OfferItemServices offerItem;
        OfferViewAnalytics analytics;
        std::shared_ptr<ILogger> logger;  // null: the "Store" section of the game's log
    };
    enum class Layout : int32_t { NewSpecialOffer = 0, Compensation = 1 };

    explicit UINewSpecialOfferPopup(Services services) : m_services(std::move(services)) {}

    // Finds the offer anew: reports it shown and seen with the payload's source and fills the
    // widget; none (or no payload): nothing is shown.
    void Show(const std::optional<Data>& data);
    // After opening: an offer not found is logged and the popup closes; a normal offer is seen.
    void OnOpened();
    // True when the back press was taken (a compensation deal ignores it); false: close as usual.
    bool OnBack() const { return m_isCompensationDeal; }

    int32_t OfferIndex() const { return m_offerIndex; }
    Layout CurrentLayout() const { return m_layout; }
    const std::shared_ptr<UIBaseOfferItem>& OfferWidget() const { return m_widget; }

private:
    ILogger& Log() const;
    Services m_services;
    std::optional<Data> m_data;
    int32_t m_offerIndex = -1;
    bool m_isCompensationDeal = false;
    Layout m_layout = Layout::NewSpecialOffer;
    std::shared_ptr<UIBaseOfferItem> m_widget;
};

// The home screen's offer teaser: refresh and tap, bound by the designers.
class UIHomeOfferPanel {
public:
    struct Services {
        std::function<void()> refreshOfferDisplay;  // the home screen's
        std::function<int32_t()> currentOfferIndex;
        std::function<void(int32_t offerIndex)> showStoreAtSpecialOffer;
    };
    explicit UIHomeOfferPanel(Services services) : m_services(std::move(services)) {}
    void RefreshHomeOffer() {
        if (m_services.refreshOfferDisplay) m_services.refreshOfferDisplay();
    }
    void Clicked() {
        if (m_services.showStoreAtSpecialOffer) m_services.showStoreAtSpecialOffer(m_services.currentOfferIndex ? m_services.currentOfferIndex() : 0);
    }

private:
    Services m_services;
};

// The watch-to-earn ladder's row: its number, its reward by kind, and its place in the ladder.
class UIWTEAdListItem : public kiln::Component {
public:
    struct CrateLook {
        std::string displayName, displaySeries;
        std::shared_ptr<kiln::Sprite> closedIcon;
    };
    struct Services {
        const CardManager* cards = nullptr;
        std::function<int32_t()> currentAdIndex;  // the rewarded ads' GetAdIndex(WatchToEarnAd)
        std::function<std::optional<CrateLook>(const std::string& crateId)> crate;
        std::shared_ptr<ILogger> logger;  // null: the "Store" section of the game's log
    };
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Show(int32_t index, const RewardData& reward);

    Services m_services;
    kiln::Ref<QuarnTextPro> m_number;
    kiln::Ref<kiln::GameObject> m_coins, m_cash, m_driver, m_component, m_boost, m_crate, m_crateNotice;
    kiln::Ref<QuarnTextPro> m_coinsText, m_cashText, m_driverText, m_componentText, m_boostText, m_crateName, m_crateSeries;
    kiln::Ref<QuarnImage> m_coinsIcon, m_driverIcon, m_driverRarity, m_componentIcon, m_componentRarity, m_boostIcon, m_crateIcon;

private:
    ILogger& Log() const;
};

}  // namespace pitlune::store
