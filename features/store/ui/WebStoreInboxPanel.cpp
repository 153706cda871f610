/*
 * Lays out the reward slots of a row and runs the panel's synchronisation and claims as chains of
 * asynchronous steps. Refresh and ClaimPurchase each build a routine, store it in its handle and
 * start it; each step's completion starts the next, and the last step rebuilds the rows. A handle
 * that is set means a routine is in progress, which is what the button and busy queries read.
 */
#include "features/store/ui/WebStoreInboxPanel.h"

#include <algorithm>

namespace pitlune::store {

// With 2 bonuses, 5 rewards, 4 slots and a limit of 1, b is 1, f is 3 and r is 3. The slots become
// bonus 0, normal 0, normal 1 and "+3": the marker takes the place of one reward, hence the + 1.
std::vector<RewardSlot> LayOutRewardSlots(std::size_t bonusCount, std::size_t rewardCount, std::size_t slots,
                                          int32_t maxBonusRewardsToShow) {
    // A negative limit is raised to 0 before the cast, which would otherwise turn it into a huge
    // unsigned number.
    const std::size_t b = std::min({bonusCount, slots, static_cast<std::size_t>(std::max(0, maxBonusRewardsToShow))});
    const std::size_t f = slots - b;
    const std::size_t r = std::min(rewardCount, f);
    std::vector<RewardSlot> out(slots);
    for (std::size_t i = 0; i < slots; ++i) {
        if (rewardCount > f && i == slots - 1) out[i] = {RewardSlot::Kind::More, 0, static_cast<int32_t>(rewardCount - r + 1)};
        else if (i < b) out[i] = {RewardSlot::Kind::Bonus, i, 0};
        else if (i - b < r) out[i] = {RewardSlot::Kind::Normal, i - b, 0};
    }
    return out;
}

void WebStoreInboxPanel::RunNext(const std::shared_ptr<Routine>& routine, std::shared_ptr<Routine>& handle) {
    if (routine->stopped) return;
    if (routine->next >= routine->steps.size()) {
        // Only the routine that still owns the handle clears it, so a finished claim cannot clear
        // a newer one.
        if (handle == routine) handle.reset();
        return;
    }
    // The index moves on before the step runs, because a step may complete at once and re-enter
    // RunNext.
    auto& step = routine->steps[routine->next++];
    // The handle keeps the routine alive between steps. Once it is reset or replaced, a late
    // completion finds nothing to resume.
    std::weak_ptr<Routine> weak = routine;
    std::shared_ptr<Routine>* slot = &handle;
    step([this, weak, slot] {
        if (auto r = weak.lock()) RunNext(r, *slot);
    });
}

void WebStoreInboxPanel::Refresh() {
    if (m_sync) {
        Log("Skipping automatic sync for purchases as one was already in progress.");
        return;
    }
    auto routine = std::make_shared<Routine>();
    auto wrap = [](const WebStoreInboxServices::Step& s) {
        // An absent service counts as done, so the chain still reaches the refresh.
        return WebStoreInboxServices::Step([s](std::function<void()> done) { s ? s(std::move(done)) : done(); });
    };
    if (m_settings.CheckForUnclaimedPurchasesOnInboxEnter) routine->steps.push_back(wrap(m_services.checkForUnclaimed));
    if (m_settings.FetchUnclaimedPurchasesOnInboxEnter) routine->steps.push_back(wrap(m_services.fetchUnclaimed));
    if (m_settings.FetchClaimedPurchasesOnInboxEnter) routine->steps.push_back(wrap(m_services.fetchClaimed));
    routine->steps.push_back([this](std::function<void()> done) {
        RefreshUI();
        done();
    });
    // The handle is set before the start: steps that complete at once clear it during RunNext, and
    // setting it later would leave the panel busy.
    m_sync = routine;
    RunNext(routine, m_sync);
}

void WebStoreInboxPanel::ClaimPurchase(const std::string& prizeId) {
    if (m_claim && m_settings.DisableClaimUIWhilstClaimInProgress) {
        Log("Skipping claim purchase as one was already in progress.");
        return;
    }
    auto routine = std::make_shared<Routine>();
    routine->steps.push_back([this, prizeId](std::function<void()> done) {
        m_services.claim ? m_services.claim(prizeId, std::move(done)) : done();
    });
    auto add = [&](bool on, const WebStoreInboxServices::Step& s) {
        if (on && s) routine->steps.push_back(s);
    };
    add(!m_settings.UseServerHasUnclaimedPurchasesOnClaimingPurchase, m_services.checkForUnclaimed);
    add(m_settings.FetchUnclaimedPurchasesOnSuccessfulClaim, m_services.fetchUnclaimed);
    add(m_settings.FetchClaimedPurchasesOnSuccessfulClaim, m_services.fetchClaimed);
    routine->steps.push_back([this](std::function<void()> done) {
        RefreshUI();
        done();
    });
    m_claim = routine;  // a claim started while another runs takes over the handle
    RunNext(routine, m_claim);
}

void WebStoreInboxPanel::OnHide() {
    for (auto* handle : {&m_sync, &m_claim}) {
        // The flag is needed besides the reset, since a routine hidden from within one of its own
        // steps is still held by the running call.
        if (*handle) (*handle)->stopped = true;
        handle->reset();
    }
}

void WebStoreInboxPanel::RefreshUI() {
    m_rows.clear();
    if (m_services.unclaimed)
        for (auto& id : m_services.unclaimed()) m_rows.push_back({id, false});
    if (m_services.claimed)
        for (auto& id : m_services.claimed()) m_rows.push_back({id, true});
}

}  // namespace pitlune::store
