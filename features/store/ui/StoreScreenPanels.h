#pragma once
// What the store page does beside its sections: the purchase hand-off of each section's taps,
// and the four panels that show another feature's state and open its flow: maxed-card trading,
// the premium pit pass, the free crate every few hours and the web store's free gift. The page
// calls the refreshes when it shows and when those features change; the designers bind the taps.
// Main thread only; every request answers through a callback.

#include "base/DateTime.h"
#include "engine/Object.h"
#include "features/collection/cards/CardManager.h"
#include "features/store/IStoreServices.h"
#include "features/store/offers/Offer.h"
#include "features/store/ui/OfferItem.h"
#include "features/store/ui/OfferViewAnalytics.h"
#include "features/store/ui/StoreScreen.h"
#include "features/store/webstore/WebStoreModels.h"
#include "ui/core/UIEnums.h"

#include <any>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kiln {
class Animator;
class GameObject;
}  // namespace kiln

namespace pitlune {
class CountdownTimer;
class ILogger;
class QuarnTextPro;
}  // namespace pitlune

namespace pitlune::store {

class WebStoreManager;

// The buy-boost popup's payload: no boost id for a store item, the item's id, not equipping.
struct BuyBoostPopupRequest {
    std::string boostId;
    std::string storeItemId;
    bool isEquipState = false;
};

// What the purchase hand-off calls; each may stay empty (the tap then does nothing there).
struct StoreTapServices {
    std::function<void(PopupNames, const std::any& payload)> openPopup;
    // The card entry's own popup (UIStoreItemCard.ShowCardPopup) for the tapped item.
    std::function<void(const std::shared_ptr<StoreItem>&)> showCardPopup;
    // CrateInfoPopup for the item with the crate manager's drop rates, as a store crate.
    std::function<void(const std::shared_ptr<StoreItem>&)> openCrateInfo;
    // StoreManager.ConfirmSeasonPurchase.
    std::function<void(const StoreItem&, std::function<void()> onConfirm)> confirmSeasonPurchase;
    // OffersManager.CheckForBonus and PurchaseOffer (not through a mini store).
    std::function<std::shared_ptr<OfferReceipt>(const StoreItem&)> checkForBonus;
    std::function<void(const std::shared_ptr<OfferReceipt>&, std::function<void()> onSuccess)> purchaseOffer;
    // The analytics collector's OfferStorePurchaseComplete(offer, source, 1, 1, 1).
    std::function<void(const OfferReceipt&, const std::string& source)> offerStorePurchaseComplete;
    // StoreManager.PurchaseItem.
    std::function<void(const std::shared_ptr<StoreItem>&, std::function<void()> onSuccess)> purchaseItem;
    // Routes the one-shot sound of a cash purchase.
    std::function<void()> playPurchaseSound;
    // The offers section's buy flow (the offer widget's: confirmation, currency check, expiry,
    // the offers' purchase).
    OfferItemServices offerItem;
    // The offers section's reports (the analytics collector's offer events): a widget shown when
    // the page has opened, its purchase started at the tap and completed, each with the source
    // "Store", group size and number 1 and the widget's display position + 1.
    OfferViewAnalytics offersSection;
};

// The section handlers of the store page: cards open their popup; a standard boost the buy-boost
// popup, any other the boost offer; crates their information popup; coins after the season
// confirmation; cash as its bonus offer when one runs, else as itself; power-ups by their type;
// an offer of the offers section through the offer widget's buy flow.
StoreScreenHandlers StorePurchaseHandlers(StoreTapServices services);

// The objectives section's taps (the sponsor campaign's store). Its entries are the backend's store
// items; the objectives room says which are its own and at what price in points.
struct StoreObjectivesTapServices {
    using Done = std::function<void()>;
    // The entry's price in objective points; none for an entry that is not an objectives item.
    std::function<std::optional<int64_t>(const pitlune::StoreItem&)> objectivePointsPrice;
    std::function<int64_t()> currentObjectivePoints;  // CurrentObjectivePointsGetter
    // The purchase handler the crate information popup is given: (item, on success, on failure).
    using PurchaseHandler = std::function<void(const std::shared_ptr<pitlune::StoreItem>&, Done, Done)>;
    // CrateInfoPopup with the item, the drop rates, the payload's sponsor theme, whether it is affordable and the handler.
    std::function<void(const std::shared_ptr<pitlune::StoreItem>&, bool affordable, PurchaseHandler)> openCrateInfo;
    // ObjectivesSponsorOfferPopup with the item and the payload's objectives event data.
    std::function<void(const std::shared_ptr<pitlune::StoreItem>&)> openSponsorOffer;
    // The store manager's objectives PurchaseItem, and its ordinary one.
    std::function<void(const std::shared_ptr<pitlune::StoreItem>&, Done, Done)> purchaseObjectivesItem, purchaseItem;
    std::shared_ptr<ILogger> logger;  // null: the "Store" section of the game's log
};

// An objectives entry's tap: a crate opens its information (affordable when the points cover its
// price exactly or more), any other entry the sponsor offer; a missing entry is logged.
void OnObjectivesItemClicked(const std::shared_ptr<pitlune::StoreItem>& item, const StoreObjectivesTapServices& services);
// The handler the crate information buys with: an objectives entry through the objectives purchase;
// any other store entry is logged as a fault and bought as an ordinary entry.
StoreObjectivesTapServices::PurchaseHandler ObjectivesPurchaseHandler(StoreObjectivesTapServices services);

// The web store's part of the page's payload.
struct StoreWebStoreData {
    WebStoreSettings::UI ui;
    FreeGiftMetadata metadata;
    static StoreWebStoreData From(const WebStoreManager& manager);
};

// The pit pass as the button sees it.
struct StorePitPassState {
    bool managerExists = false, inMaintenance = false, featureUnlocked = false;
    bool currentIsActive = false, premiumUnlocked = false;
    int32_t eventIndex = 0;
};

struct StorePanelServices {
    std::function<base::DateTime()> serverTime;
    std::function<base::DateTime()> utcNow;
    std::function<void(PopupNames, const std::any& payload)> openPopup;
    std::function<void(bool open)> loadingPopup;

    // Trading: the season the player's trading was enabled for (the save; the setter saves), the
    // current season, the card manager's questions and request, the session's next trade time and
    // coins, and the trade screen. At the trade time the countdown routes
    // kAssetsTradingTimeReached (StoreEventCodes.h).
    std::function<int32_t()> tradingEnabledSeason;
    std::function<void(int32_t season)> setTradingEnabledSeason;
    std::function<int32_t()> currentSeason;
    std::function<bool()> hasMaxedCardToTrade;
    std::function<base::DateTime()> nextAssetsTradeTimestamp;
    std::function<int64_t()> softCurrency;
    std::function<int64_t()> tradeMaxedAssetCoinCost;
    std::function<int32_t(Rarity)> surplusCardsToTrade;
    std::function<void(std::function<void(const std::string& cardId, int64_t cost, const std::array<CardManager::CardTradeOption, 3>&)>,
                       std::function<void()>)>
        getMaxAssetTradeDetails;
    std::function<void(const std::string& cardId, int64_t cost, const std::array<CardManager::CardTradeOption, 3>&)> goToTradeScreen;

    // Pit pass.
    std::function<StorePitPassState()> pitPass;
    std::function<void(int32_t eventIndex)> initFeaturedRewards;
    std::function<void()> openPitPassPurchasePopup;  // with the pit pass and the source "Store"
    std::function<void(const std::string& source, int32_t eventIndex)> pitPassShown;

    // Free crate: whether a crate manager exists, its questions, the first run's permissions, the
    // analytics check, the crate's own opening (the callback once its popup has closed), the
    // restart flag, and the popup text when there is none.
    std::function<bool()> hasCrateManager;
    std::function<bool()> showFreeCrateTimer, isFreeCrateAvailable, areTwoFreeCratesAvailable, canOpenFreeCrate, isRestarting;
    std::function<base::DateTime()> nextFreeCrateDate;
    std::function<void(bool available)> checkFreeCrateGet;
    std::function<void(std::function<void()> onPopupClosed)> openFreeCrate;
    std::function<void(int64_t hours)> showNoFreeCratePopup;  // the yes/no popup, its text given the hours

    // Web store.
    std::function<std::optional<StoreWebStoreData>()> webStoreData;  // WebStoreData.From(the manager)
    std::function<void(base::DateTime claimTime)> markFreeGiftClaimed;
    std::function<void(const std::string& source)> preAuthLinkUsed;
    std::function<void(WebStoreTargetPage, WebStoreAuthenticateContext)> authenticateThenGoToWebStorePage;

    std::shared_ptr<ILogger> logger;  // null: the "Store" section of the game's log
};

class UIStoreScreenPanels {
public:
    static constexpr float k_pitPassShownDistanceFromCenter = 500.0f;
    static constexpr int64_t k_noFreeCrateSeconds = 14400;

    explicit UIStoreScreenPanels(StorePanelServices services) : m_services(std::move(services)) {}

    // The page is about to show: the pit pass sighting may be reported again.
    void OnShowing() { m_pitPassPurchaseButtonViewed = false; }
    // The page hides or goes: the two-free-crates wait stops.
    void OnHiding() { m_waitingForTwoFreeCrates = false; }
    // Every frame while the page is shown: runs the two-free-crates wait.
    void Update();

    void RefreshTradingButtonState();
    void SetTradingTimer();
    void OpenTradingScreen();

    void RefreshPitPassButton();
    void OpenPitPassPurchasePopup();
    // From the page's scroll handler with whether the button is within the sighting distance.
    void CheckPitPassSighting(bool screenOpen, bool buttonFocused);

    void RefreshFreeCrateButton();
    void OpenFreeCratePopup();
    bool IsWaitingForTwoFreeCrates() const { return m_waitingForTwoFreeCrates; }

    void ApplyWebStoreData(const std::optional<StoreWebStoreData>& data);
    void GoToWebStoreViaPanel() { GoToWebStore(true); }
    void GoToWebStoreViaButton() { GoToWebStore(false); }

    // Designer data; each may stay unset.
    kiln::Ref<kiln::GameObject> m_tradingRoot;
    kiln::Ref<kiln::Animator> m_tradingAnimator;
    kiln::Ref<CountdownTimer> m_tradingCountdown;
    kiln::Ref<kiln::GameObject> m_pitPassButton;
    kiln::Ref<QuarnTextPro> m_pitPassTitle;
    kiln::Ref<CountdownTimer> m_freeCrateCountdown;
    kiln::Ref<kiln::Animator> m_freeCrateAnimator;
    kiln::Ref<kiln::GameObject> m_webStorePanel, m_webStoreButton;
    kiln::Ref<kiln::Animator> m_webStorePanelAnimator, m_webStoreButtonAnimator;
    kiln::Ref<CountdownTimer> m_webStorePanelCountdown, m_webStoreButtonCountdown;

private:
    ILogger& Log() const;
    base::DateTime ServerTime() const;
    void ApplyWebStoreTarget(bool visible, bool claimed, base::DateTime unlock, const kiln::Ref<kiln::GameObject>& object,
                             const kiln::Ref<kiln::Animator>& animator, const kiln::Ref<CountdownTimer>& countdown);
    void GoToWebStore(bool viaPanel);

    StorePanelServices m_services;
    bool m_pitPassPurchaseButtonViewed = false;
    bool m_waitingForTwoFreeCrates = false;
};

}  // namespace pitlune::store
