#pragma once
// "Offers / OptIn": the player's current offers with a search over name, analytics name and id,
// the systemic offer trigger (as the deep link would send it), the server's unlock of every
// systemic offer, end dates moved to now and back, the offer the home screen shows, the new
// special offer popup for any id and the newsletter opt-in with the player's answer.
//
// Moving an end date records the date the offer had first (one entry per offer id) and calls
// the receipt's expiry hook; "Restore Offers End Dates" hands the recorded dates back. While
// dates are recorded "Show on Home" is hidden.

#include "debug/meta/panel/DebugSectionBehaviour.h"
#include "features/store/offers/OffersManager.h"
#include "foundation/RouterSubscription.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pitlune {

struct DebugOffersServices {
    using Receipts = store::OffersManager::ReceiptList;
    using Filter = store::OffersManager::OfferFilter;
    std::function<Receipts(Filter)> currentOffers;  // none without an offers manager
    std::function<void()> rebuildOfferData;
    std::function<base::DateTime()> serverTime;
    std::function<void(const std::string& deepLinkJson)> processDeepLink;
    std::function<bool()> isAnyPopupOpen;
    std::function<void()> openOptIn;
    std::function<void(const std::string& offerId)> openNewSpecialOffer;
    std::function<bool()> optInSeen;
    std::function<int32_t()> optInResponse;  // None 0, Submitted 1, Dismissed 2
    std::function<void(const std::string&)> copyToClipboard;
};

class DebugOffers : public DebugSectionBehaviour {
public:
    using ReceiptPtr = std::shared_ptr<store::OfferReceipt>;

    DebugOffers(DebugGui& gui, DebugOffersServices services);
    ~DebugOffers() override;

    void OnOffersChanged();
    void OnQueryChanged();
    void SetOfferExpiryDate(const ReceiptPtr& receipt, base::DateTime expiryDate);
    void ShowOptIn();
    bool HasExpiryTimesSnapshot() const { return !m_snapshot.empty(); }
    // The end date recorded first for an offer id; none when none was recorded.
    std::optional<base::DateTime> RecordedEnd(const std::string& offerId) const;
    const std::vector<ReceiptPtr>& FilteredOffers() const { return m_filteredOffers; }
    int32_t QueryRebuilds() const { return m_queryRebuilds; }

    std::string m_currentSearchQuery;
    std::string m_newSpecialOfferPopupId;

protected:
    void OnStarted() override;
    void OnDisabled() override { Dispose(); }
    void draw() override;

private:
    struct Recorded {
        ReceiptPtr receipt;
        base::DateTime end;
    };
    void Dispose();
    void TestOfferExpiry();
    void Restore();
    void ShowOnHome(const ReceiptPtr& receipt, int32_t index);
    void DrawOffer(const ReceiptPtr& receipt);
    base::DateTime Now() const;

    DebugOffersServices m_services;
    std::string m_appliedSearchQuery;
    std::vector<ReceiptPtr> m_allOffers;
    std::vector<ReceiptPtr> m_filteredOffers;
    std::vector<RouterSubscription> m_subscriptions;
    std::map<std::string, Recorded> m_snapshot;  // by offer id: the first end date wins
    base::EventHandle m_visibility;
    int32_t m_queryRebuilds = 0;
};

}  // namespace pitlune
