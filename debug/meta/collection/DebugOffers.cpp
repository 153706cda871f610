/*
 * Draws a debug page that lists the player's offers and moves their end dates to now and back.
 * OnOffersChanged pulls the list into m_allOffers, and OnQueryChanged filters and sorts it into
 * m_filteredOffers, which draw walks. Date changes go through SetOfferExpiryDate, so m_snapshot
 * holds what Restore needs. The page follows offer changes while the panel is open and drops that
 * subscription when it closes.
 */
#include "debug/meta/collection/DebugOffers.h"

#include "app/QZEventCode.h"
#include "backend/api/BackendAPI.h"
#include "debug/race/collection/DebugTextRules.h"
#include "foundation/EventRouter.h"

#include <algorithm>

namespace pitlune {
namespace {

using Filter = DebugOffersServices::Filter;

// A receipt without an offer matches no query, yet OnQueryChanged still lists it while the query
// is empty.
bool Matches(const store::OfferReceipt& receipt, const std::string& query) {
    const auto& offer = receipt.Offer;
    if (!offer) return false;
    return ContainsIgnoreCase(offer->DisplayName, query) || ContainsIgnoreCase(offer->OfferAnalyticsName(), query) ||
           ContainsIgnoreCase(offer->Id, query);
}

// Returns a reference, so the empty fallback is static and outlives the call. Receipts without an
// offer therefore sort by an empty name.
const std::string& NameOf(const DebugOffers::ReceiptPtr& receipt) {
    static const std::string kNone;
    return receipt && receipt->Offer ? receipt->Offer->DisplayName : kNone;
}

}  // namespace

DebugOffers::DebugOffers(DebugGui& gui, DebugOffersServices services)
    : DebugSectionBehaviour(gui), m_services(std::move(services)) {
    m_sectionTitle = "Offers / OptIn";
    m_priority = static_cast<int32_t>(DebugPanel::DebugPanelPriorities::SubFeatures);
}

// The visibility handler captures this, so it has to be removed before the page goes away; Dispose
// alone covers just the offer subscriptions.
DebugOffers::~DebugOffers() {
    Dispose();
    m_visibility.Unsubscribe();
}

// The visibility subscription lasts as long as the page, while the OffersChanged one is added on
// opening and dropped on closing. Changes missed while closed are made up for by the refresh on
// opening, and the last call fills the list without waiting for a visibility event.
void DebugOffers::OnStarted() {
    m_visibility = DebugPanel::VisibilityChanged().Subscribe([this](bool open) {
        if (!open) {
            Dispose();
            return;
        }
        m_subscriptions.emplace_back(EventRouter::Global(), EventRouter::Handler0([this] { OnOffersChanged(); }),
                                     std::vector<EventValue>{QZEventCode::OffersChanged});
        OnOffersChanged();
    });
    OnOffersChanged();
}

// Runs on closing, on disabling and in the destructor. Clearing the list makes a repeated call do
// nothing.
void DebugOffers::Dispose() {
    for (RouterSubscription& subscription : m_subscriptions) subscription.Dispose();
    m_subscriptions.clear();
}

// Falls back to the device's UTC clock when no server time is supplied.
base::DateTime DebugOffers::Now() const { return m_services.serverTime ? m_services.serverTime() : base::DateTime::UtcNow(); }

// Holds the AllNormal offers alone: the BucksOffers that TestOfferExpiry also moves are not asked
// for here.
void DebugOffers::OnOffersChanged() {
    m_allOffers = m_services.currentOffers ? m_services.currentOffers(Filter::AllNormal) : std::vector<ReceiptPtr>{};
    OnQueryChanged();
}

// Null receipts are dropped here, which is why DrawOffer can dereference what it gets.
void DebugOffers::OnQueryChanged() {
    ++m_queryRebuilds;
    m_filteredOffers.clear();
    for (const ReceiptPtr& receipt : m_allOffers) {
        if (receipt && (m_appliedSearchQuery.empty() || Matches(*receipt, m_appliedSearchQuery))) {
            m_filteredOffers.push_back(receipt);
        }
    }
    // A stable sort keeps offers whose names compare equal in the order the service gave them, so
    // rows don't swap between rebuilds.
    std::stable_sort(m_filteredOffers.begin(), m_filteredOffers.end(),
                     [](const ReceiptPtr& a, const ReceiptPtr& b) { return DebugTitleLess(NameOf(a), NameOf(b)); });
}

// The old end is read before the date changes, and try_emplace leaves an existing entry alone. An
// offer ending at 18:00 that is moved to 12:00 and then to 12:05 still has 18:00 recorded. The
// entry also shares ownership of the receipt, so Restore can reach it after it leaves the list.
void DebugOffers::SetOfferExpiryDate(const ReceiptPtr& receipt, base::DateTime expiryDate) {
    if (!receipt) return;
    m_snapshot.try_emplace(receipt->OfferId(), Recorded{receipt, receipt->OfferEnd()});
    receipt->Debug_SetExpiryDate(expiryDate);
}

std::optional<base::DateTime> DebugOffers::RecordedEnd(const std::string& offerId) const {
    const auto it = m_snapshot.find(offerId);
    if (it == m_snapshot.end()) return std::nullopt;
    return it->second.end;
}

void DebugOffers::ShowOptIn() {
    if (m_services.isAnyPopupOpen && m_services.isAnyPopupOpen()) return;
    if (m_services.openOptIn) m_services.openOptIn();
}

void DebugOffers::TestOfferExpiry() {
    // Read once, so the offers of both filters get the same end date.
    const base::DateTime now = Now();
    for (Filter filter : {Filter::AllNormal, Filter::BucksOffers}) {
        if (!m_services.currentOffers) break;
        for (const ReceiptPtr& receipt : m_services.currentOffers(filter)) SetOfferExpiryDate(receipt, now);
    }
    if (m_services.rebuildOfferData) m_services.rebuildOfferData();
}

// Clearing the records is what hides the restore button and lets "Show on Home" appear again.
void DebugOffers::Restore() {
    for (const auto& [id, recorded] : m_snapshot) recorded.receipt->Debug_SetExpiryDate(recorded.end);
    m_snapshot.clear();
    if (m_services.rebuildOfferData) m_services.rebuildOfferData();
}

// Expires the other normal offers, rebuilds, and then routes the index to the home screen.
// Receipts are compared by pointer, so the caller must pass the same object that m_allOffers
// holds.
void DebugOffers::ShowOnHome(const ReceiptPtr& receipt, int32_t index) {
    const base::DateTime now = Now();
    for (const ReceiptPtr& other : m_allOffers) {
        if (other != receipt) SetOfferExpiryDate(other, now);
    }
    if (m_services.rebuildOfferData) m_services.rebuildOfferData();
    EventRouter::Global().RouteEvent(QZEventCode::Debug_SetHomeScreenCurrentOfferIndex, EventParameter(index));
}

void DebugOffers::DrawOffer(const ReceiptPtr& receipt) {
    const store::Offer* offer = receipt->Offer.get();
    m_gui.Label("<b>" + (offer ? offer->DisplayName : std::string()) + "</b>");
    m_gui.Label("<b>" + (offer ? offer->OfferAnalyticsName() : std::string()) + "</b>");
    m_gui.Label(receipt->OfferId());
    m_gui.SameLine();
    if (m_gui.Button("Copy ID") && m_services.copyToClipboard) m_services.copyToClipboard(receipt->OfferId());
    m_gui.Space(4);
    m_gui.Label("Expires " + receipt->OfferEnd().ToString());
    m_gui.SameLine();
    if (m_gui.Button("Expire")) {
        SetOfferExpiryDate(receipt, Now());
        if (m_services.rebuildOfferData) m_services.rebuildOfferData();
    }
    // Expiring the offer just above fills the snapshot, so the button already disappears in the
    // same pass.
    if (HasExpiryTimesSnapshot() || !m_services.currentOffers) return;
    // The index must count in the service's own order, not in the filtered and sorted list on
    // screen. An offer drawn first but standing third in the service's list gives index 2.
    const auto current = m_services.currentOffers(Filter::AllNormal);
    const auto found = std::find(current.begin(), current.end(), receipt);
    if (found == current.end()) return;
    m_gui.SameLine();
    if (m_gui.Button("Show on Home")) ShowOnHome(receipt, static_cast<int32_t>(found - current.begin()));
}

void DebugOffers::draw() {
    button("Trigger systemic offer\"testOffer\"", [this] {
        if (m_services.processDeepLink) m_services.processDeepLink(R"({"DeepLinkAction":"TriggerOffer","OfferEvent":"testOffer"})");
    });
    button("Unlock All Offers", [] { BackendAPI::Debug_UnlockAllOffers(); });
    button("Show OptIn", [this] { ShowOptIn(); });
    m_gui.Label(std::string("OptIn Seen: ") + (m_services.optInSeen && m_services.optInSeen() ? "Yes" : "No"));
    static constexpr std::array<const char*, 3> kResponses{"OptIn Response: None", "OptIn Response: Submitted",
                                                           "OptIn Response: Dismissed"};
    const int32_t response = m_services.optInResponse ? m_services.optInResponse() : 0;
    // A value outside 0 to 2 draws no line; 2 gives "OptIn Response: Dismissed".
    if (response >= 0 && response < 3) m_gui.Label(kResponses[static_cast<size_t>(response)]);
    button("Test offer expiry", [this] { TestOfferExpiry(); });
    m_gui.TextField("Offer ID", m_newSpecialOfferPopupId);
    m_gui.SameLine();
    buttonCloseOnPress("Test New Special Offer popup", [this] {
        if (m_services.openNewSpecialOffer) m_services.openNewSpecialOffer(m_newSpecialOfferPopupId);
        m_newSpecialOfferPopupId.clear();
    });
    m_gui.Label("Search");
    m_gui.SameLine();
    m_gui.TextField("Search Offers", m_currentSearchQuery);
    // Matching ignores case, so changing "Gold" to "gold" can't alter the result and causes no
    // rebuild.
    if (!EqualsIgnoreCase(m_currentSearchQuery, m_appliedSearchQuery)) {
        m_appliedSearchQuery = m_currentSearchQuery;
        OnQueryChanged();
    }
    if (HasExpiryTimesSnapshot()) button("Restore Offers End Dates", [this] { Restore(); });
    // A copy: "Show on Home" may refilter the list while it is drawn.
    const std::vector<ReceiptPtr> offers = m_filteredOffers;
    for (const ReceiptPtr& receipt : offers) DrawOffer(receipt);
}

}  // namespace pitlune
