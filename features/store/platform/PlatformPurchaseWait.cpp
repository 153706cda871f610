/*
 * Turns whichever facade event first settles a purchase attempt into a single callback. Start
 * subscribes before it launches the platform purchase, and End drops those subscriptions, which
 * were keeping the wait alive.
 */
#include "features/store/platform/PlatformPurchaseWait.h"

#include "features/store/platform/QuarnStore.h"

namespace pitlune::store {

void PlatformPurchaseWait::Start(QuarnStore& facade, const std::string& productId, const std::function<bool()>& start,
                                 std::function<void()> onSuccess, std::function<void()> onFailure) {
    auto wait = std::make_shared<PlatformPurchaseWait>(productId, std::move(onSuccess), std::move(onFailure));
    wait->m_handles.emplace_back(facade.PurchaseComplete.Subscribe([wait](const std::string& id, bool) {
        if (id == wait->m_productId) wait->End(true);
    }));
    // A failure the platform named no product for is the purchase under way's.
    wait->m_handles.emplace_back(facade.PurchaseHasFailed.Subscribe([wait](const std::string& id) {
        if (id.empty() || id == wait->m_productId) wait->End(false);
    }));
    wait->m_handles.emplace_back(facade.PurchaseIsCancelled.Subscribe([wait] { wait->End(false); }));
    wait->m_handles.emplace_back(facade.PurchaseDeferred.Subscribe([wait](const std::string& id) {
        if (id == wait->m_productId) wait->End(false);
    }));
    // An outcome raised inside start is already heard here; if start then returns false, m_ended
    // makes this second End do nothing. An empty start counts as a failure.
    if (!start || !start()) wait->End(false);
}

void PlatformPurchaseWait::End(bool succeeded) {
    if (m_ended) return;
    m_ended = true;
    // Clearing the handles can release the last shared pointers to this wait, so keep holds it
    // until the callback has returned.
    auto keep = shared_from_this();
    m_handles.clear();
    const std::function<void()>& callback = succeeded ? m_onSuccess : m_onFailure;
    if (callback) callback();
}

}  // namespace pitlune::store
