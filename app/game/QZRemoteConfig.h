#pragma once
// The game's configuration from the sync reply's "configVars" block: name-change rules,
// region sunset, pit-pass maintenance, recommended team scores, trade-in costs and amounts,
// the club-tournament claim window and the legendary-drivers wins. The values live in the
// player's save (Save::m_remoteConfigSave, as GameRemoteConfigSave's JSON), so they hold from
// the first frame of the next start; the save is written once per reply, and only when a
// value changed. The sync manager calls SetFromSyncResponse with every sync's block on the
// one instance the composition root holds.

#include "app/game/TradeInPair.h"
#include "backend/remote_config/RemoteConfigProviders.h"
#include "base/DateTime.h"
#include "base/Record.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace pitlune {

class Save;

class QZRemoteConfig : public GameRemoteConfig {
public:
    static constexpr bool k_logEntriesDefaultValue = false;
    static constexpr int32_t k_nameChangeFeeDefaultValue = 40;
    static constexpr int32_t k_nameChangeMinLengthDefaultValue = 2;
    static constexpr int32_t k_nameChangeMaxLengthDefaultValue = 12;
    static constexpr bool k_pitPassMaintenanceDefaultValue = false;
    static constexpr int32_t k_tradeInSoftCurrencyCostDefaultValue = 1000000;
    static constexpr int32_t k_clubTournamentRewardManualClaimDurationDefault = 2880;
    static constexpr int32_t k_winsRequiredToUnlockLegendaryDriversDefaultValue = 10;
    static std::vector<TradeInPair> DefaultTradeInCosts();
    static std::vector<TradeInPair> DefaultTradeInAmounts();

    // The save's share. The numeric defaults above arrive with the first sync, not here.
    struct GameRemoteConfigSave {
        bool LogEntriesEnabled = false;
        int32_t NameChangeFee = 0;
        int32_t NameChangeMinLength = 0;
        int32_t NameChangeMaxLength = 0;
        bool IsRegionSunset = false;
        base::DateTime RegionSunsetDate = base::DateTime::MinValue;
        bool PitPassMaintenance = false;
        std::vector<int32_t> QZGPRecommendedTeamScore = std::vector<int32_t>(4, 0);
        int32_t TradeInSoftCurrencyCost = 0;
        std::vector<TradeInPair> TradeInCosts = DefaultTradeInCosts();
        std::vector<TradeInPair> TradeInAmounts = DefaultTradeInAmounts();
        int32_t ClubTournamentRewardManualClaimDuration = 0;
        int32_t WinsRequiredToUnlockLegendaryDrivers = 0;

        BASE_RECORD(GameRemoteConfigSave, LogEntriesEnabled, NameChangeFee, NameChangeMinLength, NameChangeMaxLength,
                    IsRegionSunset, RegionSunsetDate, PitPassMaintenance, QZGPRecommendedTeamScore,
                    TradeInSoftCurrencyCost, TradeInCosts, TradeInAmounts, ClubTournamentRewardManualClaimDuration,
                    WinsRequiredToUnlockLegendaryDrivers)
    };

    // What the configuration reaches around it; the composition root fills these in.
    struct Services {
        // The loaded save; none before the save manager has loaded it (nothing is applied).
        std::function<Save*()> currentSave;
        // Writes the save (SaveManager::Save()).
        std::function<void()> writeSave;
        // Switches the remote log-entries logger (QZLogUtil::SetLoggerEnabled(LogEntries, ...)).
        std::function<void(bool)> setLogEntriesEnabled;
        // Game.PitPassInMaintenance (which routes the maintenance-status event even unchanged).
        std::function<void(bool)> setPitPassInMaintenance;
        // Where a stored share that does not read back is reported; the logging hub when empty.
        std::function<void(const std::string&)> logError;
    };

    QZRemoteConfig(EventRouter& router, Services services);

    // The save's share (a fresh one when the save holds none or it does not read back). The
    // save's own post-load step switches the log-entries logger from its LogEntriesEnabled.
    GameRemoteConfigSave Current() const;
    // Keeps a trade-in coin price the server gave after the sync (the trade-options reply) in the
    // save's share, and writes the save when it changed; nothing before the save is loaded.
    void StoreTradeInSoftCurrencyCost(int32_t cost);

protected:
    void GetRemoteConfigKeysFromResponse(const std::shared_ptr<RemoteConfigDTO>& response) override;

private:
    GameRemoteConfigSave Read(const Save& save) const;

    Services m_services;
};

}  // namespace pitlune
