#pragma once
// The web-store tab of the inbox: each opening brings the purchase lists up to date (one
// synchronisation at a time), then lists the unclaimed purchases with a claim button before
// the claimed ones. A claim refreshes the lists after it; while one runs the claim buttons are
// off (with the default settings). Hiding the panel stops both routines; the next opening
// starts again.

#include "wire/core/messages/RewardData.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pitlune::store {

struct WebStoreInboxSettings {
    bool CheckForUnclaimedPurchasesOnInboxEnter = true;
    bool FetchUnclaimedPurchasesOnInboxEnter = true;
    bool FetchClaimedPurchasesOnInboxEnter = true;
    bool UseServerHasUnclaimedPurchasesOnClaimingPurchase = true;
    bool FetchUnclaimedPurchasesOnSuccessfulClaim = true;
    bool FetchClaimedPurchasesOnSuccessfulClaim = true;
    bool DisableClaimUIWhilstClaimInProgress = true;
    int32_t MaxBonusRewardsToShow = 1;
};

struct WebStoreInboxServices {
    using Step = std::function<void(std::function<void()> done)>;
    Step checkForUnclaimed, fetchUnclaimed, fetchClaimed;
    std::function<void(const std::string& prizeId, std::function<void()> done)> claim;
    std::function<std::vector<std::string>()> unclaimed, claimed;  // prize ids, in the manager's order
    std::function<void(const std::string&)> log;
};

// One reward slot of a row: a bonus, a normal reward, the "+n" marker, or hidden.
struct RewardSlot {
    enum class Kind { Hidden, Bonus, Normal, More } kind = Kind::Hidden;
    std::size_t index = 0;  // into the bonus or normal rewards
    int32_t moreCount = 0;
};
std::vector<RewardSlot> LayOutRewardSlots(std::size_t bonusCount, std::size_t rewardCount, std::size_t slots,
                                          int32_t maxBonusRewardsToShow);

class WebStoreInboxPanel {
public:
    struct Row {
        std::string prizeId;
        bool claimed = false;
    };
    WebStoreInboxPanel(WebStoreInboxServices services, WebStoreInboxSettings settings = {})
        : m_services(std::move(services)), m_settings(settings) {}

    void Refresh();
    void ClaimPurchase(const std::string& prizeId);
    void OnHide();

    bool Synchronising() const { return m_sync != nullptr; }
    bool ClaimInProgress() const { return m_claim != nullptr; }
    bool ClaimButtonsEnabled() const { return !(m_claim && m_settings.DisableClaimUIWhilstClaimInProgress); }
    bool EmptyStateShown() const { return m_rows.empty(); }
    const std::vector<Row>& Rows() const { return m_rows; }

private:
    // A routine: its steps run one after another; a stopped routine ignores late completions.
    struct Routine {
        std::vector<WebStoreInboxServices::Step> steps;
        std::size_t next = 0;
        bool stopped = false;
    };
    void RunNext(const std::shared_ptr<Routine>& routine, std::shared_ptr<Routine>& handle);
    void RefreshUI();
    void Log(const std::string& line) const {
        if (m_services.log) m_services.log(line);
    }

    WebStoreInboxServices m_services;
    WebStoreInboxSettings m_settings;
    std::shared_ptr<Routine> m_sync, m_claim;
    std::vector<Row> m_rows;
};

}  // namespace pitlune::store
