/*
 * Turns server offer records into the receipt lists, prices and discount flags that the store
 * reads. Records enter through ReplaceOffersFromServer, AddNewOffersReceipts or UpdateOffer, which
 * change m_offerReceipts, refill the id table and end in RebuildOfferData. That rebuild works only
 * on what is already held, so the claim cooldown timer and CheckForExpiredOffers can run it again
 * without new records. Queries on the built lists answer as of the last rebuild, while the lookups
 * that take Now() test the receipts against the clock at the moment of the call.
 */
#include "features/store/offers/OffersManager.h"

#include "app/QZEventCode.h"
#include "engine/Log.h"
#include "foundation/EventRouter.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace pitlune::store {
namespace {

const std::string kLog = std::string(OffersManager::k_logSection) + ": ";

// Spelled out instead of calling std::isspace, which depends on the locale and is undefined for a
// negative char, as a byte of UTF-8 text can be.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Checks the grammar by hand while copying the number into `plain`, then lets std::from_chars
// convert it. "-1,234.50" sets `negative`, copies "1234.50" and returns -1234.5. "4.99 USD" stops
// at the inner space, before the end of the text, and gives none.
std::optional<double> ParseOfferReferencePrice(std::string_view text) {
    size_t begin = 0, end = text.size();
    while (begin < end && IsSpace(text[begin])) ++begin;
    while (end > begin && IsSpace(text[end - 1])) --end;
    text = text.substr(begin, end - begin);
    if (text.empty() || text.size() > 64) return std::nullopt;
    // The number without its group separators, in the invariant form std::from_chars reads.
    std::string plain;
    size_t i = 0;
    bool negative = false;
    // The sign is kept apart and applied at the end, because std::from_chars does not accept a
    // leading plus.
    if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
    bool digits = false;
    // Commas are dropped wherever they stand in the whole part, without checking groups of three:
    // "1,23" reads as 123. After the decimal point a comma ends the number, and the text is then
    // refused.
    while (i < text.size() && (IsDigit(text[i]) || text[i] == ',')) {
        if (text[i] != ',') plain += text[i], digits = true;
        ++i;
    }
    if (i < text.size() && text[i] == '.') {
        plain += text[i++];
        while (i < text.size() && IsDigit(text[i])) plain += text[i++], digits = true;
    }
    // One digit on either side of the point is enough, so ".5" passes, while "," and "." alone do
    // not.
    if (!digits) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        plain += text[i++];
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) plain += text[i++];
        // An exponent needs a digit after its optional sign: "2e3" gives 2000, "2e" and "2e+" give
        // none.
        if (i == text.size() || !IsDigit(text[i])) return std::nullopt;
        while (i < text.size() && IsDigit(text[i])) plain += text[i++];
    }
    if (i != text.size()) return std::nullopt;
    double value = 0.0;
    auto [ptr, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    // An exponent can be well formed and still too large for a double, such as "1e999"; from_chars
    // reports that through `ec`.
    if (ec != std::errc() || ptr != plain.data() + plain.size() || !std::isfinite(value)) return std::nullopt;
    return negative ? -value : value;
}

OffersManager::OffersManager(OffersManagerServices services) : m_services(std::move(services)) {}

// The flag is cleared before the cancel, so a refresh action that still runs returns at once. It
// also tells a RebuildOfferData that is further up the stack that its manager has gone.
OffersManager::~OffersManager() {
    *m_alive = false;
    CancelRefresh();
}

// An empty vector means "nothing sent" and leaves that half as it was; it does not clear it.
// Receipts that fail IsOfferValid are dropped here, and the rebuild runs once after both halves
// are in place.
void OffersManager::ReplaceOffersFromServer(const std::vector<std::shared_ptr<OfferReceiptDTO>>& receipts,
                                            const std::vector<std::shared_ptr<OfferDTO>>& offers) {
    bool replaced = false;
    if (!receipts.empty()) {
        m_offerReceipts.clear();
        for (const auto& record : receipts) {
            if (!record) continue;
            auto receipt = std::make_shared<OfferReceipt>(*record, m_services.offers);
            if (receipt->IsOfferValid) m_offerReceipts.push_back(std::move(receipt));
        }
        // Must come before AddReceiptsForStoreOffers, which decides by this table which store
        // offers lack a receipt.
        RebuildLookupTable();
        replaced = true;
    }
    if (!offers.empty()) {
        m_offers.clear();
        for (const auto& record : offers) {
            if (record) m_offers.push_back(std::make_shared<Offer>(*record, m_services.offers));
        }
        replaced = true;
    }
    if (replaced) {
        AddReceiptsForStoreOffers();
        RebuildOfferData();
    }
}

// Only adds: a receipt whose id is already held is skipped, including one the manager made itself
// for a store offer. Replacing a held receipt is the work of UpdateOffer.
void OffersManager::AddNewOffersReceipts(const std::vector<std::shared_ptr<OfferReceiptDTO>>& receipts) {
    bool appended = false;
    for (const auto& record : receipts) {
        if (!record) continue;
        if (!record->offer) {
            // Nothing to show or buy: the receipt would have no definition.
            kiln::Debug::LogWarning(kLog + "Ignoring an offer receipt without its offer " + record->offerId.value_or(""));
            continue;
        }
        auto receipt = std::make_shared<OfferReceipt>(*record, m_services.offers);
        // The table from before this call: two records of one id in a call both enter.
        if (m_offerReceiptLookupTable.count(receipt->OfferId())) continue;
        m_offerReceipts.push_back(std::move(receipt));
        appended = true;
    }
    if (!appended) return;
    RebuildLookupTable();
    AddReceiptsForStoreOffers();
    RebuildOfferData();
}

void OffersManager::UpdateOfferFromServer(const std::shared_ptr<OfferReceiptDTO>& receipt) { UpdateOffer(receipt); }

std::string OffersManager::UpdateOffer(const std::shared_ptr<OfferReceiptDTO>& record) {
    if (!record || !record->offer) {
        kiln::Debug::LogWarning(kLog + "Ignoring an offer receipt without its offer " +
                                (record ? record->offerId.value_or("") : std::string()));
        return {};
    }
    auto receipt = std::make_shared<OfferReceipt>(*record, m_services.offers);
    const std::string id = receipt->OfferId();
    bool matched = false;
    for (auto& held : m_offerReceipts) {
        // No break at the first match, because AddNewOffersReceipts can let in two receipts of one
        // id. The new receipt takes the old one's place in the list, which keeps its rank among
        // offers of equal priority.
        if (held->OfferId() == id) held = receipt, matched = true;
    }
    // Ids held before are still held and m_offers is unchanged, so no store offer can have lost
    // its receipt and AddReceiptsForStoreOffers is not needed here.
    if (!matched) m_offerReceipts.push_back(receipt);
    // The table points at receipts by value: refill it either way so it holds the new one.
    RebuildLookupTable();
    RebuildOfferData();
    return id;
}

void OffersManager::RebuildLookupTable() {
    m_offerReceiptLookupTable.clear();
    // emplace keeps the first receipt of a repeated id; later ones stay in m_offerReceipts only.
    for (const auto& receipt : m_offerReceipts) m_offerReceiptLookupTable.emplace(receipt->OfferId(), receipt);
}

// Needs a current lookup table. A receipt already held wins over the definition, so its claims and
// window are kept.
bool OffersManager::AddReceiptsForStoreOffers() {
    bool appended = false;
    for (const auto& offer : m_offers) {
        if (offer->OfferType != OfferType::OfferPurchase || m_offerReceiptLookupTable.count(offer->Id)) continue;
        // The margin is taken off here because this constructor is given the end directly: an
        // offer expiring at 12:00 gets a receipt ending at 11:55.
        m_offerReceipts.push_back(std::make_shared<OfferReceipt>(
            offer, AddMinutesSaturating(offer->ExpiryDate, -Offer::kEndMarginMinutes), offer->StartDate,
            m_services.offers));
        appended = true;
    }
    if (appended) RebuildLookupTable();
    return appended;
}

// The order matters: the discount flags go through CheckForBonus, which reads the m_bucksOffers
// that BuildLists has just filled, and listeners are told only once lists, prices and flags agree.
void OffersManager::RebuildOfferData() {
    BuildLists();
    RefreshRealMoneyPrices();
    auto packs = [](const auto& source) {
        return source ? source() : std::vector<std::shared_ptr<StoreItem>>{};
    };
    m_hardCurrencyDiscountAvailable =
        GetEarliestExpiringDiscountForItems(packs(m_services.hardCurrencyPacks)) != nullptr;
    m_softCurrencyDiscountAvailable =
        GetEarliestExpiringDiscountForItems(packs(m_services.softCurrencyPacks)) != nullptr;
    // A listener may destroy this manager. The local copy keeps the flag readable after that, so
    // the check below can return before another member is touched.
    auto alive = m_alive;
    if (m_services.offersChanged) m_services.offersChanged();
    else EventRouter::Global().RouteEvent(QZEventCode::OffersChanged);
    if (!*alive) return;
    ScheduleRefresh();
}

void OffersManager::BuildLists() {
    const base::DateTime now = Now();
    m_bucksOffers.clear();
    m_allActiveOffers.clear();
    for (const auto& receipt : m_offerReceipts) {
        // The code below uses Offer without a null check, so it relies on IsValid refusing a
        // receipt that has none.
        if (receipt->IsPlayerCompensation() || !receipt->IsValid(now)) continue;
        (receipt->Offer->StoreId.empty() ? m_allActiveOffers : m_bucksOffers).push_back(receipt);
    }
    // Highest priority first, equals in receipt order. The store and driver-unlock lists are
    // filled from this one below and inherit its order.
    std::stable_sort(m_allActiveOffers.begin(), m_allActiveOffers.end(),
                     [](const auto& a, const auto& b) { return a->Offer->Priority > b->Offer->Priority; });
    // Sizes are counted over active receipts before the split. With two active receipts in group
    // "a" and one in "b", the "b" receipt goes to the store list as a single offer and the two of
    // "a" stay out of it.
    std::map<std::string, int> groupSizes;
    for (const auto& receipt : m_allActiveOffers) {
        if (!receipt->Offer->GroupId.empty()) ++groupSizes[receipt->Offer->GroupId];
    }
    m_allStoreOffers.clear();
    m_driverUnlockOffers.clear();
    for (const auto& receipt : m_allActiveOffers) {
        const std::string& group = receipt->Offer->GroupId;
        if (group.empty() || groupSizes[group] < 2) m_allStoreOffers.push_back(receipt);
        if (IsDriverUnlockOffer(*receipt)) m_driverUnlockOffers.push_back(receipt);
    }
    m_lastOfferBuildTime = now;
    kiln::Debug::Log(kLog + "Built offer list. Active: " + std::to_string(m_allActiveOffers.size()) +
                     ", In Store: " + std::to_string(m_allStoreOffers.size()) + " ");
}

void OffersManager::RefreshRealMoneyPrices() {
    for (const auto& receipt : m_offerReceipts) {
        if (!receipt->Offer || receipt->Offer->IAPId.empty()) continue;
        Offer& offer = *receipt->Offer;
        const auto reference = m_services.referencePrice ? m_services.referencePrice(offer.IAPId) : std::nullopt;
        const auto display = m_services.displayPrice ? m_services.displayPrice(offer.IAPId) : std::nullopt;
        // An unknown display price empties the text, whereas a missing reference price leaves the
        // numeric price as it was.
        offer.FormattedPrice = display.value_or(std::string());
        if (!reference) continue;
        if (auto price = ParseOfferReferencePrice(*reference)) {
            offer.RealMoneyPrice = static_cast<float>(*price);
        } else {
            // One bad product text must not leave the rest of the rebuild undone: the offer
            // keeps the price it had.
            kiln::Debug::LogError(kLog + "Failed to parse price string " + *reference + " for offer with IAPId " +
                                  offer.IAPId);
        }
    }
}

void OffersManager::CancelRefresh() {
    if (!m_offersRefreshTask) return;
    // The member is emptied before the call, so a cancel function that leads back here finds
    // nothing left to cancel.
    auto cancel = std::move(m_offersRefreshTask);
    m_offersRefreshTask = nullptr;
    cancel();
}

// Picks the running claim cooldown that ends first among started, unended offers. With cooldowns
// ending in 90 and 40 seconds it schedules 40; the rebuild that follows then schedules the other.
void OffersManager::ScheduleRefresh() {
    CancelRefresh();
    const base::DateTime now = Now();
    std::shared_ptr<OfferReceipt> first;
    for (const auto& receipt : m_offerReceipts) {
        if (!receipt->IsOfferValid || receipt->IsPlayerCompensation() || !receipt->LastClaimDate) continue;
        if (!receipt->HasStarted(now) || receipt->HasEnded(now)) continue;
        const base::DateTime end = receipt->CooldownEndDate(now);
        if (end <= now) continue;
        if (!first || end < first->CooldownEndDate(now)) first = receipt;
    }
    if (!first || !m_services.schedule) return;
    const double seconds =
        static_cast<double>((first->CooldownEndDate(now) - now).Ticks()) / base::TimeSpan::TicksPerSecond;
    char text[32];
    auto [end, ec] = std::to_chars(text, text + sizeof text, seconds);
    kiln::Debug::Log(kLog + "Refresh scheduled in " + std::string(text, ec == std::errc() ? end : text) + " seconds");
    std::weak_ptr<bool> alive = m_alive;
    m_offersRefreshTask = m_services.schedule(seconds, [this, alive] {
        auto live = alive.lock();
        // An expired pointer is not the only sign of destruction: RebuildOfferData may still hold
        // a copy of the flag, so its value is tested too.
        if (!live || !*live) return;
        // This task is already running, so its cancel function is dropped first; otherwise the
        // rebuild would call it through ScheduleRefresh.
        m_offersRefreshTask = nullptr;
        RebuildOfferData();
    });
}

void OffersManager::CheckForExpiredOffers() {
    const base::DateTime now = Now();
    auto ended = [&](const ReceiptList& list) {
        return std::any_of(list.begin(), list.end(), [&](const auto& r) { return r->HasEnded(now); });
    };
    // The store and driver-unlock lists are subsets of the active list, so these two tests cover
    // all four.
    if (ended(m_allActiveOffers) || ended(m_bucksOffers)) RebuildOfferData();
}

// Returns a reference to the live list, which the next rebuild clears and refills. Copy it before
// doing anything that can cause a rebuild.
const OffersManager::ReceiptList& OffersManager::GetCurrentOffers(OfferFilter filter) const {
    static const ReceiptList kEmpty;
    switch (filter) {
        case OfferFilter::AllNormal: return m_allActiveOffers;
        case OfferFilter::StoreOffers: return m_allStoreOffers;
        case OfferFilter::BucksOffers: return m_bucksOffers;
        case OfferFilter::DriverUnlockOffers: return m_driverUnlockOffers;
    }
    kiln::Debug::LogError(kLog + "GetCurrentOffer called with unknown OfferFilter");
    return kEmpty;
}

std::vector<OfferReceiptGroup> OffersManager::GetOfferReceiptCollections() const {
    std::vector<OfferReceiptGroup> groups;
    // Holds positions, not pointers, since `groups` may move its elements as it grows. Groups come
    // out in the order of their first, highest-priority member.
    std::map<std::string, size_t> index;
    for (const auto& receipt : m_allActiveOffers) {
        const std::string& id = receipt->Offer->GroupId;
        if (id.empty()) continue;
        auto [it, fresh] = index.emplace(id, groups.size());
        if (fresh) groups.emplace_back();
        groups[it->second].OfferReceipts.push_back(receipt);
    }
    // Groups of one are already in m_allStoreOffers as single offers. Erasing waits until the loop
    // is done, so the positions in `index` stay right.
    std::erase_if(groups, [](const OfferReceiptGroup& g) { return g.OfferReceipts.size() < 2; });
    return groups;
}

// Single offers first, then group by group, so each active receipt appears once but the whole is
// not in priority order.
OffersManager::ReceiptList OffersManager::GetStoreOffersFlatReceipts() const {
    ReceiptList list = m_allStoreOffers;
    for (const auto& group : GetOfferReceiptCollections())
        list.insert(list.end(), group.OfferReceipts.begin(), group.OfferReceipts.end());
    return list;
}

std::vector<std::shared_ptr<OfferDTO>> OffersManager::GetStoreOffersFlatList() const {
    std::vector<std::shared_ptr<OfferDTO>> records;
    for (const auto& receipt : GetStoreOffersFlatReceipts()) {
        // The cast serves the interface's non-const pointer type. These are the offers' own
        // records, not copies, so a write through them would change the offer's Record.
        if (receipt->Offer && receipt->Offer->Record)
            records.push_back(std::const_pointer_cast<OfferDTO>(receipt->Offer->Record));
    }
    return records;
}

OffersManager::ReceiptList OffersManager::GetAllPlayerCompensations() const {
    const base::DateTime now = Now();
    ReceiptList list;
    for (const auto& receipt : m_offerReceipts) {
        if (receipt->IsPlayerCompensation() && receipt->IsValid(now)) list.push_back(receipt);
    }
    // Lowest priority value first, the reverse of the active list.
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return a->Offer->Priority < b->Offer->Priority; });
    return list;
}

std::shared_ptr<OfferReceipt> OffersManager::GetValidOfferById(const std::string& id) const {
    if (id.empty()) return nullptr;
    const base::DateTime now = Now();
    // Walks the list instead of the table, which holds one receipt per id and could hide a valid
    // second one behind an invalid first.
    for (const auto& receipt : m_offerReceipts) {
        if (receipt->OfferId() == id && receipt->IsValid(now)) return receipt;
    }
    return nullptr;
}

// "Newest" goes by IsNew and priority, not by date: the first unseen receipt in the
// priority-sorted active list wins. Validity is tested again because the list may be older than
// this call. A null or empty trigger list accepts any trigger.
std::string OffersManager::GetNewestOfferID(const std::vector<std::string>* triggers) const {
    const base::DateTime now = Now();
    for (const auto& receipt : m_allActiveOffers) {
        if (!receipt->IsNew || !receipt->IsValid(now)) continue;
        if (!triggers || triggers->empty()) return receipt->OfferId();
        if (std::find(triggers->begin(), triggers->end(), receipt->Offer->TriggerEvent) != triggers->end())
            return receipt->OfferId();
    }
    return {};
}

std::string OffersManager::GetOfferIdByIndex(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_allActiveOffers.size()) return {};
    return m_allActiveOffers[static_cast<size_t>(index)]->OfferId();
}

bool OffersManager::HasUnseenDriverUnlockOffer() const {
    const base::DateTime now = Now();
    // Searches all receipts, so the answer does not depend on when the lists were last built.
    return std::any_of(m_offerReceipts.begin(), m_offerReceipts.end(), [&](const auto& r) {
        return r->IsNew && r->IsValid(now) && IsDriverUnlockOffer(*r);
    });
}

std::shared_ptr<OfferReceipt> OffersManager::GetValidOfferReceiptByIAPId(const std::string& iapId) const {
    const base::DateTime now = Now();
    for (const auto& receipt : m_offerReceipts) {
        if (!receipt->IsPlayerCompensation() && receipt->IsValid(now) && receipt->Offer->IAPId == iapId) return receipt;
    }
    return nullptr;
}

// Takes no account of the clock: ended and future receipts count too, and the latest start wins.
std::shared_ptr<OfferReceipt> OffersManager::GetOfferReceiptByIAPId(const std::string& iapId) const {
    std::shared_ptr<OfferReceipt> latest;
    for (const auto& receipt : m_offerReceipts) {
        if (!receipt->Offer || receipt->Offer->IAPId != iapId) continue;
        if (!latest || receipt->OfferStart > latest->OfferStart) latest = receipt;
    }
    return latest;
}

std::shared_ptr<OfferReceipt> OffersManager::CheckForBonus(const StoreItem* entry) const {
    if (!entry) return nullptr;
    std::shared_ptr<OfferReceipt> chosen;
    int matches = 0;
    for (const auto& receipt : m_bucksOffers) {
        if (receipt->Offer->StoreId != entry->Id) continue;
        ++matches;
        // The bonus that ends last wins, and the first in the list among equal ends.
        if (!chosen || receipt->OfferEnd() > chosen->OfferEnd()) chosen = receipt;
    }
    if (matches >= 2)
        kiln::Debug::LogError(kLog + "Multiple bonus offers available for " + entry->IAPId + ". Using first by default.");
    return chosen;
}

// Takes the latest end within a pack, then the earliest across packs. If pack A has bonuses ending
// at 10:00 and 14:00 and pack B one at 12:00, A offers 14:00 and the 12:00 receipt is returned.
// Null entries are passed over by CheckForBonus.
std::shared_ptr<OfferReceipt> OffersManager::GetEarliestExpiringDiscountForItems(
    const std::vector<std::shared_ptr<StoreItem>>& entries) const {
    std::shared_ptr<OfferReceipt> earliest;
    for (const auto& entry : entries) {
        auto bonus = CheckForBonus(entry.get());
        if (bonus && (!earliest || bonus->OfferEnd() < earliest->OfferEnd())) earliest = bonus;
    }
    return earliest;
}

bool OffersManager::IsOfferCurrentlyBeingProcessed(const OfferReceipt& receipt) const {
    return receipt.Offer && !receipt.Offer->IAPId.empty() && m_services.productGrantPending &&
           m_services.productGrantPending(receipt.Offer->IAPId);
}

bool TryFindOfferWithReward(const std::vector<std::shared_ptr<OfferReceipt>>& receipts,
                            const std::function<bool(const RewardData&)>& predicate, LocatedOffer& found) {
    // Reset first, so a result from an earlier search cannot survive a failed one.
    found = LocatedOffer::Invalid();
    for (size_t i = 0; i < receipts.size(); ++i) {
        const auto& receipt = receipts[i];
        if (!receipt || !receipt->Offer) continue;
        const auto& rewards = receipt->Offer->Rewards;
        if (std::none_of(rewards.begin(), rewards.end(), [&](const auto& r) { return r && predicate(*r); })) continue;
        // Strictly greater keeps the first of equals: matching priorities 5, 9, 9 give index 1.
        // The index counts skipped receipts too, so it fits the caller's list.
        if (!found.Receipt || receipt->Offer->Priority > found.Receipt->Offer->Priority)
            found = {receipt, static_cast<int32_t>(i)};
    }
    return found.Receipt != nullptr;
}

}  // namespace pitlune::store
