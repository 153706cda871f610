#pragma once
// The purchase of one store entry, one at a time: the affordability check (the mini store opens
// instead when the balance is short), the pre-season confirmation while the season's score hub
// is open, the feature flag of the entry's kind, the loading popup, a 0.3 s pause of game time,
// the backend's purchase and the callbacks. The store manager runs its purchases through it, and
// the offers' purchases run through `PurchaseOffer` with the offers' own checks.

#include "features/store/offers/Offer.h"
#include "features/store/store/MiniStoreTriggerInfo.h"
#include "features/store/store/StoreItem.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pitlune::store {

// The pre-season confirmation popup's kinds.
enum class PreSeasonPurchaseType : int32_t { None = 0, Coins = 1, Cards = 2 };

struct StorePurchaseServices {
    // The balance of a currency; none for one the session does not keep.
    std::function<std::optional<int64_t>(QZCurrencyType)> balance;
    // Opens the mini store for a purchase the balance does not cover.
    std::function<void(const MiniStoreTriggerInfo&)> openMiniStore;
    // An entry's game item name, which the mini store's trigger carries; empty: its display name.
    std::function<std::string(const StoreItem&)> gameItemName;
    // The season's score hub is open; the highest announced season year; the years the coins and
    // cards confirmations were last shown (the save's).
    std::function<bool()> scoreHubOpen;
    std::function<int32_t()> highestAnnouncedSeasonYear;
    std::function<int32_t()> coinsConfirmShownYear;
    std::function<int32_t()> cardsConfirmShownYear;
    // Opens the pre-season confirmation; the popup runs one of the two.
    std::function<void(PreSeasonPurchaseType, std::function<void()> onConfirm, std::function<void()> onReject)> showSeasonConfirm;
    // The feature flags RealMoneyPurchasingEnabled and InGameCurrencyPurchasingEnabled.
    std::function<bool(bool realMoney)> purchasingEnabled;
    std::function<void()> showPurchasingUnavailable;
    std::function<void(bool open)> loadingPopup;
    // Runs the action after that much game time; false when it will never run (no game clock):
    // the purchase then ends as failed.
    std::function<bool(double seconds, std::function<void()> action)> after;
    // Tells the player that the purchase was never sent (its wait was dropped, or the backend's
    // request handler refused it); the loading popup is already closed.
    std::function<void()> showPurchaseNotSent;
    // The backend's purchase of the live entry; exactly one callback runs.
    std::function<void(const std::shared_ptr<StoreItem>& item, bool viaMiniStore, std::function<void()> onSuccess,
                       std::function<void()> onFailure)>
        purchase;
    std::function<void()> playPurchaseSound;
    std::function<void(const std::string& line)> logError;
};

class StorePurchaseFlow {
public:
    static constexpr double kPurchaseDelaySeconds = 0.3;

    explicit StorePurchaseFlow(StorePurchaseServices services) : m_services(std::move(services)) {}

    // Ignored (no callback) while a purchase runs or when the mini store opened instead.
    void Purchase(const std::shared_ptr<StoreItem>& item, bool seasonConfirmation,
                  std::optional<MiniStoreTriggerInfo> miniStore, std::function<void()> onSuccess,
                  std::function<void()> onFailure);
    // The pre-season confirmation when one applies, else `onConfirm` at once.
    void ConfirmSeasonPurchase(const StoreItem& item, std::function<void()> onConfirm, std::function<void()> onReject);
    PreSeasonPurchaseType SeasonConfirmationKind(const StoreItem& item) const;
    // An offer's purchase through the same steps, with the offers' checks: the balance in coins
    // when the offer costs coins, else in cash (none for a free or real-money offer), then
    // `OfferSeasonConfirmationKind`'s confirmation. Ignored like `Purchase`.
    void PurchaseOffer(const std::shared_ptr<Offer>& offer, std::function<void()> onSuccess, std::function<void()> onFailure);
    // `Cards` while the score hub is open when a reward of the offer is a driver or a car part and
    // the cards confirmation was last silenced before the highest announced year; else `None`
    // (an offer never asks the coins confirmation).
    PreSeasonPurchaseType OfferSeasonConfirmationKind(const Offer& offer) const;
    bool IsRunning() const { return m_running; }

    // A store entry's purchase reports (not an offer's, which its own flow reports): started as
    // the backend's purchase is sent for, completed when it succeeds; the mini store's trigger
    // when the purchase went through it.
    using PurchaseReport = std::function<void(const StoreItem& item, const std::optional<MiniStoreTriggerInfo>& trigger)>;
    void SetReports(PurchaseReport started, PurchaseReport completed) {
        m_started = std::move(started);
        m_completed = std::move(completed);
    }

private:
    // False, with the mini store opened, when the balance of `currency` is short of the price.
    bool CoversPrice(const StoreItem& item, QZCurrencyType currency);
    void ConfirmThenLaunch(PreSeasonPurchaseType kind, std::function<void()> launch, std::function<void()> onReject);
    void Launch(const std::shared_ptr<StoreItem>& item, bool viaMiniStore, std::function<void()> onSuccess,
                std::function<void()> onFailure, std::function<void()> onSent = {});
    void Finish(bool succeeded, const StoreItem& copy, const std::function<void()>& callback);

    StorePurchaseServices m_services;
    bool m_running = false;
    PurchaseReport m_started;
    PurchaseReport m_completed;
};

}  // namespace pitlune::store
