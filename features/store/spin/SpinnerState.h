#pragma once
// The spin game's state on the client: the wheels from the downloaded content, the player's
// free and gold spin tickets and the times of the next timed free and gold spin as the server
// last sent them. The server rolls the prize; the client sends the spin request
// ("api/game/spingame_v2") and hands the wheel and the won prize to the spinner screen.
// Every change of tickets or times is routed as QZEventCode::SpinnerUsesChanged.
//
// Filled from the content step (the wheels), the full sync, a claimed offer's reply and the
// gold-ticket grant (the spinner info). Main thread only.

#include "app/core/QZLogger.h"
#include "backend/api/BackendAPIServices.h"
#include "backend/request/Payload.h"
#include "backend/request/RestRecords.h"
#include "backend/sync/SyncReceivers.h"
#include "base/DateTime.h"
#include "base/JsonWire.h"
#include "features/store/IStoreServices.h"
#include "wire/core/messages/RewardData.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {
class ChangeContext;
class SpinGameResponse;
class PurchaseGoldSpinTicketResponse;
class SpinnerDefinitionDTO;
class SpinnerInfoDTO;
}  // namespace pitlune

namespace pitlune::store {

// One slot of a wheel: its share of the server's roll (shown as a percentage) and its prize.
struct SpinnerSlotReward {
    int32_t ChanceOfReward = 0;
    std::shared_ptr<RewardData> Reward;  // none for a slot the content gave without a reward
};

// One wheel, a value copied out of the state's list.
struct SpinnerDefinition {
    std::string SpinnerName;
    int32_t SpinnerSeries = 0;
    std::optional<std::string> SpinnerIAPName;  // a gold wheel's in-app product; none for a free wheel
    std::vector<SpinnerSlotReward> SpinnerSlotRewards;          // sorted: type, item id, amount
    std::vector<SpinnerSlotReward> SpinnerSlotRewardsUnsorted;  // as the content gave them

    SpinnerDefinition() = default;
    explicit SpinnerDefinition(const SpinnerDefinitionDTO& dto);

    // An empty product id also makes a gold wheel.
    bool IsGoldSpinner() const { return SpinnerIAPName.has_value(); }

    // The slots in the order the wheel shows them: for a wheel of 12 the sorted prizes at
    // 7, 6, 9, 1, 3, 10, 4, 8, 2, 11, 5, 0; any other count logs an error and gives the sorted list.
    std::vector<SpinnerSlotReward> GetSpinnerSlotRewardsShuffled(ILogger& logger) const;
};

// The sorted slot order of a wheel: reward type number, then item id text, then amount.
bool SpinnerSlotLess(const SpinnerSlotReward& a, const SpinnerSlotReward& b);

struct SpinnerServices {
    using SpinReply = std::function<void(const std::shared_ptr<SpinGameResponse>&)>;
    using TicketReply = std::function<void(const std::shared_ptr<PurchaseGoldSpinTicketResponse>&)>;
    // Sends the spin request. False when it was refused: then no callback runs.
    std::function<bool(Payload payload, std::shared_ptr<const ChangeContext> context, SpinReply onReply,
                       FailureCallbackFn onFailure)>
        spin;
    // Sends the gold-ticket grant. False when it was refused.
    std::function<bool(Payload payload, TicketReply onReply, FailureCallbackFn onFailure)> goldTicket;
    // Routes QZEventCode::SpinnerUsesChanged; empty: through the global event router.
    std::function<void()> usesChanged;
    // Empty: a QZLogger under "SpinnerState".
    std::shared_ptr<ILogger> logger;
};

// The default services: the backend client's requests and the global event router.
SpinnerServices BackendSpinnerServices();

class SpinnerState : public ISpinnerState, public ISpinnerReceiver, public ISyncSpinner {
public:
    static constexpr const char* kSpinnnerTypeFree = "free";
    static constexpr const char* kSpinnnerTypeGold = "gold";
    static constexpr const char* kGoldSpinInAppProduct = "gold_spin";
    static constexpr const char* kSpinnerLogSection = "SpinnerState";
    static constexpr const char* kSpinnerFreeTickets_ResponseKey = "freeSpinTickets";
    static constexpr const char* kSpinnerGoldTickets_ResponseKey = "goldSpinTickets";
    static constexpr const char* kSpinnerNextFreeSpin_ResponseKey = "nextAvailableFreeSpinUse";
    static constexpr const char* kSpinnerNextGoldSpin_ResponseKey = "nextAvailableGoldSpinUse";
    // Status handed to onFailure when the request handler refused the request.
    static constexpr int32_t kRequestRefusedStatus = 0;

    using SpinSuccess = std::function<void(const std::string& spinType, const std::vector<SpinnerSlotReward>& slots,
                                           const std::shared_ptr<RewardData>& wonReward,
                                           const std::vector<std::shared_ptr<RewardData>>& crateContents)>;
    using Failure = std::function<void(int32_t status, const std::string& message)>;

    explicit SpinnerState(SpinnerServices services = BackendSpinnerServices());

    int32_t NumFreeSpinTickets = 0;
    int32_t NumGoldSpinTickets = 0;
    std::vector<SpinnerDefinition> SpinnerDefinitions;

    // The maximum date until the server sends a time: no timed spin before the first sync.
    base::DateTime NextFreeSpinUse() const override { return m_nextFreeSpinUse; }
    base::DateTime NextGoldSpinUse() const { return m_nextGoldSpinUse; }

    // Replaces the wheels with the content's, in content order; none given leaves none.
    void GetRewardsFromContentLatest(const base::WireRecordArray<SpinnerDefinitionDTO>& spinnerDefs);
    void ParseSpinnerValuesFromResponse(const std::shared_ptr<SpinnerInfoDTO>& spinnerInfo) override;
    SpinnerDefinition GetSpinDefinition(bool isGoldSpin, int32_t series) const;
    bool IsSpinnerIAPCode(const std::string& productCode) const;
    // Whole days since 1 January of year 1 on the server clock, modulo numLiveries; 0 when
    // there are no liveries to cycle through.
    static int32_t GetLiveryIndex(int32_t numLiveries, base::DateTime serverTime);

    void MakeFreeOrTicketedSpin(const std::string& spinType, bool isGoldSpin, int32_t spinSeries, SpinSuccess onSuccess,
                                Failure onFailure);
    void SpinnerIAPPurchased(const std::string& productId, Payload payload, std::function<void()> onSuccess,
                             Failure onFailure);

    // The debug panel's operations: the next timed spin set to now on the server, tickets added.
    // They go straight to the backend client; a failed one changes nothing.
    void Debug_ResetNextFreeSpin();
    void Debug_ResetNextGoldSpin();
    void Debug_AddFreeSpinTicket(int32_t desiredNumber);
    void Debug_AddGoldSpinTicket(int32_t desiredNumber);
    void DebugSetNextFreeSpinUseFromResponse(base::DateTime next);
    void DebugSetNextGoldSpinUseFromResponse(base::DateTime next);
    // The game culture's (en-US) general date and time: month/day/year, 12-hour clock, AM or PM.
    static std::string FormatGeneralDateTime(base::DateTime time);

    // Is a free (gold) spin available at this server time: its timed spin has come or a ticket is held.
    bool IsFreeSpinAvailable(base::DateTime serverTime) const;
    bool IsGoldSpinAvailable(base::DateTime serverTime) const;

private:
    void RouteUsesChanged();
    void HandleSpinReply(const SpinGameResponse& reply, const std::string& spinType, bool isGoldSpin,
                         int32_t spinSeries, const SpinSuccess& onSuccess);

    SpinnerServices m_services;
    base::DateTime m_nextFreeSpinUse = base::DateTime::MaxValue;
    base::DateTime m_nextGoldSpinUse = base::DateTime::MaxValue;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace pitlune::store
