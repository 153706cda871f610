#pragma once
// The boost popups of the race countdown and the collection: the equip popup (each driver takes
// one boost into the race; boosts acting on the track's two strong stats come first, favourites
// leading, then by how strongly they act) and the buy popup with its pack rows.
//
// In the qualifying-end countdown a pack is bought from the race server, which charges its cash
// price: the row is "On" by the cash balance, the cash is checked before the race command (the
// cash mini store opens when short) and one in-race purchase is pending at a time, released by
// the race's confirmation or after a bounded wait.

#include "features/collection/boosts/BoostFavourites.h"
#include "features/collection/cards/CardManager.h"
#include "features/store/store/StoreItem.h"
#include "ui/core/QuarnPopupBase.h"
#include "ui/widgets/ViewAnimator.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pitlune {

using BoostPtr = std::shared_ptr<BoostCard>;

// What the boost popups use of the live race (absent between races).
struct BoostRaceServices {
    std::function<std::string(int32_t driverIndex)> driverBoostGuid;  // empty when none
    std::function<std::pair<std::string, std::string>()> trackStrongStats;
    std::function<void(int32_t driverIndex, const std::string& guid)> cmdSetBoost;
    std::function<bool()> isQualifyingEndCountdown;
    std::function<void(const std::string& storeEntryId)> cmdPurchaseBoosts;
    std::function<bool()> isEasyRace;
};

// The one in-race boost purchase that may be waiting for the race server's confirmation.
class InRaceBoostPurchase {
public:
    static constexpr float k_confirmationTimeoutSeconds = 15.0f;
    bool IsPending() const { return m_pending; }
    void Begin() { m_pending = true, m_waited = 0.0f; }
    void Confirmed() { m_pending = false; }
    // Every frame: a confirmation that never comes frees the next purchase after the limit.
    void Update(float frameTime) {
        if (m_pending && (m_waited += frameTime) >= k_confirmationTimeoutSeconds) m_pending = false;
    }

private:
    bool m_pending = false;
    float m_waited = 0.0f;
};

class EquipBoostPresenter {
public:
    EquipBoostPresenter(CardManager& cards, BoostRaceServices race, std::function<int32_t(const std::string&)> favouriteIndex,
                        std::function<std::string(const BoostCard&)> localisedName = {});
    int32_t DriverIndex = 0;

    static std::vector<BoostEffectType> GetTrackTraitsEffects(const std::string& strongStatA, const std::string& strongStatB);
    // Sum over modifiers on trait i of 100^(traits - i) x tier.
    static double GetEffectImportanceScore(const std::vector<BoostModifier>& modifiers,
                                           const std::vector<BoostEffectType>& traits);
    int32_t GetFavouriteBoostIndexOrMax(const std::string& guid) const;
    std::string GetCurrentBoostGuid() const;
    bool HasAnyBoosts() const { return m_cards.NumUniqueBoostCardsOwned() > 0; }
    bool IsBoostOwned(const std::string& guid) const { return m_cards.DoesOwnBoost(guid); }

    std::vector<BoostPtr> GetRecommendedBoosts(const std::vector<BoostPtr>& boosts) const;
    std::pair<std::vector<BoostPtr>, std::vector<BoostPtr>> GetSplitBoosts(const std::vector<BoostPtr>& boosts) const;
    std::vector<BoostPtr> GetOwnedBoostsExcludeEquipped() const;
    std::vector<BoostPtr> GetPurchasableBoosts() const { return m_cards.GetStandardBoosts(); }
    void EquipBoost(const std::string& guid) const;
    bool IsEasyRace() const { return m_race.isEasyRace && m_race.isEasyRace(); }

private:
    std::vector<BoostEffectType> Traits() const;
    CardManager& m_cards;
    BoostRaceServices m_race;
    std::function<int32_t(const std::string&)> m_favouriteIndex;
    std::function<std::string(const BoostCard&)> m_localisedName;
};

class IPurchaseAnalytics;

// The equip popup's purchase report (its reportPurchase service): BoostGained with the boost's
// localisation key, the amount, the source "PreRaceScreen" and the information "None", when the
// card manager knows the boost; nothing otherwise.
void ReportBoostPurchasedAnalytics(const CardManager& cards, IPurchaseAnalytics& analytics, const std::string& guid,
                                   int32_t amount);

class UIEquipBoostPopup {
public:
    enum class Tab { Owned = 0, Buy = 1 };
    struct Services {
        std::function<void(const std::string& popupName)> closePopup;
        std::function<void(const std::string& guid, int32_t amount)> reportPurchase;
    };

    UIEquipBoostPopup(EquipBoostPresenter presenter, std::shared_ptr<InRaceBoostPurchase> purchase, Services services);
    std::array<ViewAnimator, 2> m_tabButtons;  // Owned first, Buy second ("On")

    void OnContentReceived(int32_t driverIndex) { m_presenter.DriverIndex = driverIndex; }
    void OnWillTransitionIn();
    void ShowOwnedTab() { ShowTab(Tab::Owned); }
    void ShowBuyTab() { ShowTab(Tab::Buy); }
    void SelectBoost(const std::string& guid);
    // The race server confirmed a purchase (before the owned count grows).
    void OnBoostPurchased(const std::string& guid, int32_t amount);
    void OnBoostsChanged() { ShowTab(m_activeTab); }

    Tab ActiveTab() const { return m_activeTab; }
    bool BuyTabShown() const { return m_buyTabShown; }
    bool NoBoostsOwnedShown() const { return m_noBoostsOwned; }
    const std::vector<BoostPtr>& Recommended() const { return m_currentRecommendedBoosts; }
    const std::vector<BoostPtr>& Others() const { return m_currentOtherBoosts; }
    bool IsOpen() const { return m_open; }

private:
    void ShowTab(Tab tab);
    EquipBoostPresenter m_presenter;
    std::shared_ptr<InRaceBoostPurchase> m_purchase;
    Services m_services;
    Tab m_activeTab = Tab::Owned;
    bool m_buyTabShown = true, m_noBoostsOwned = false, m_open = true;
    std::vector<BoostPtr> m_currentRecommendedBoosts, m_currentOtherBoosts;
};

// What BuyBoostPopup is opened with: the boost, or (the boost id empty) the store entry whose boost
// it shows (StoreManager.GotBoostItemIdFromStoreItemId: the entry's item id), and whether it is
// opened from the equip popup.
class UIBuyBoostPopupData final : public QuarnPopupData {
public:
    UIBuyBoostPopupData(std::string boostId, std::string storeItemId, bool isInEquipState)
        : BoostId(std::move(boostId)), StoreItemId(std::move(storeItemId)), IsInEquipState(isInEquipState) {}
    std::string BoostId;
    std::string StoreItemId;
    bool IsInEquipState = false;
};

// One pack row of the buy popup.
struct UIBuyBoostItem {
    std::shared_ptr<store::StoreItem> m_storeItem;
    std::string amountText, priceText;
    bool on = false;
};

class UIBuyBoostPopup {
public:
    struct Services {
        std::function<std::vector<std::shared_ptr<store::StoreItem>>(const std::string& boostId)> boostStoreItems;
        std::function<int64_t()> softBalance, hardBalance;
        // The cash check of the in-race purchase: runs onAffordable, or opens the cash mini store.
        std::function<void(int64_t price, std::function<void()> onAffordable)> validateCash;
        std::function<void(const std::shared_ptr<store::StoreItem>&, std::function<void()> onSuccess)> purchaseItem;
    };

    UIBuyBoostPopup(BoostRaceServices race, std::shared_ptr<InRaceBoostPurchase> purchase, Services services);
    void OnDataReceived(const std::string& boostId, bool isInEquipState);
    // Currency changed: the rows' "On" again.
    void Refresh();
    void OnClickPurchase(std::size_t row);
    const std::vector<UIBuyBoostItem>& Rows() const { return m_rows; }

private:
    bool InCountdown() const { return m_race.isQualifyingEndCountdown && m_race.isQualifyingEndCountdown(); }
    bool IsAffordable(const store::StoreItem& pack) const;

    BoostRaceServices m_race;
    std::shared_ptr<InRaceBoostPurchase> m_purchase;
    Services m_services;
    std::string m_boostId;
    bool m_isInEquipState = false;
    std::vector<UIBuyBoostItem> m_rows;
};

}  // namespace pitlune
