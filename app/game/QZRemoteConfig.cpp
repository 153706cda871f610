/*
 * Turns the sync reply's optional values into a complete configuration stored as JSON in the
 * player's save. Nothing is cached in the object: Current, the trade-in price update and the sync
 * handler each parse the stored text again through Read. The sync handler replaces absent scalar
 * values with defaults, gathers all differences in one flag, writes at most once, and then passes
 * two switches on to the logger and the pit pass. Without a loaded save, reads give a fresh
 * configuration and updates do nothing.
 */
#include "app/game/QZRemoteConfig.h"

#include "backend/persistence/Save.h"
#include "app/QZEventCode.h"
#include "base/Exceptions.h"
#include "base/JsonReader.h"
#include "base/JsonWriter.h"
#include "foundation/logging/QZLogUtil.h"
#include "wire/core/messages/RemoteConfigDTO.h"

namespace pitlune {
namespace {

constexpr std::string_view kQZRemoteConfigSection = "QZRemoteConfig";

// Only ever raises the flag, so one flag can be passed through a series of calls. Vectors compare
// element by element, so the same pairs in a different order count as a change.
template <typename T>
void Assign(T& field, const T& value, bool& changed) {
    if (field == value) return;
    field = value;
    changed = true;
}

}  // namespace

std::vector<TradeInPair> QZRemoteConfig::DefaultTradeInCosts() {
    return {{Rarity::Common, 1000}, {Rarity::Rare, 100}, {Rarity::Epic, 10}, {Rarity::Legendary, 3}};
}

// Legendary has a cost in the list above but no amount here, so the two lists differ in length.
std::vector<TradeInPair> QZRemoteConfig::DefaultTradeInAmounts() {
    return {{Rarity::Common, 200}, {Rarity::Rare, 20}, {Rarity::Epic, 2}};
}

QZRemoteConfig::QZRemoteConfig(EventRouter& router, Services services)
    : GameRemoteConfig(router, QZEventCode::RemoteConfigChanged), m_services(std::move(services)) {}

// Unreadable text is reported and treated as a fresh share, not passed on as an exception. The
// stored text itself stays until an update writes over it.
QZRemoteConfig::GameRemoteConfigSave QZRemoteConfig::Read(const Save& save) const {
    if (save.m_remoteConfigSave.IsNull()) return {};
    try {
        return base::ReadJson<GameRemoteConfigSave>(save.m_remoteConfigSave.Text(), "Save/m_remoteConfigSave");
    } catch (const base::FormatException& e) {
        const std::string message = std::string("The stored remote configuration does not read back: ") + e.what();
        if (m_services.logError) {
            m_services.logError(message);
        } else {
            QZLogUtil::LogError(kQZRemoteConfigSection, message);
        }
        return {};
    }
}

// Returns a copy parsed on each call; changing it does not change the save.
QZRemoteConfig::GameRemoteConfigSave QZRemoteConfig::Current() const {
    Save* save = m_services.currentSave ? m_services.currentSave() : nullptr;
    return save != nullptr ? Read(*save) : GameRemoteConfigSave{};
}

// The price lasts until the next sync, which sets it again from its block, or to 1000000 when the
// block has none.
void QZRemoteConfig::StoreTradeInSoftCurrencyCost(int32_t cost) {
    Save* save = m_services.currentSave ? m_services.currentSave() : nullptr;
    if (save == nullptr) return;
    GameRemoteConfigSave config = Read(*save);
    if (config.TradeInSoftCurrencyCost == cost) return;
    config.TradeInSoftCurrencyCost = cost;
    // The share is stored as one text, so changing a single field rewrites all of them; that is
    // why the rest was read first.
    save->m_remoteConfigSave = base::JsonText::FromTrustedText(base::WriteJson(config));
    if (m_services.writeSave) m_services.writeSave();
}

void QZRemoteConfig::GetRemoteConfigKeysFromResponse(const std::shared_ptr<RemoteConfigDTO>& response) {
    Save* save = m_services.currentSave ? m_services.currentSave() : nullptr;
    // Leaves before the two switches at the end as well, so a reply that arrives before the save
    // is loaded has no effect at all.
    if (save == nullptr) return;
    // A sync without the block counts as one whose every value is absent.
    const RemoteConfigDTO none;
    const RemoteConfigDTO& dto = response ? *response : none;
    GameRemoteConfigSave config = Read(*save);
    bool changed = false;

    // Kept in a local because the same value goes to the logger switch at the end, whether or not
    // it changed.
    const bool logEntries = dto.ClientLogentriesEnabled.value_or(k_logEntriesDefaultValue);
    Assign(config.LogEntriesEnabled, logEntries, changed);
    const bool maintenance = dto.PitPassMaintenance.value_or(k_pitPassMaintenanceDefaultValue);
    Assign(config.PitPassMaintenance, maintenance, changed);
    // An absent value means the default, not the stored value: with a stored fee of 55, a reply
    // without one puts it back to 40 and marks a change.
    Assign(config.NameChangeFee, dto.ChangeNameFee.value_or(k_nameChangeFeeDefaultValue), changed);
    Assign(config.NameChangeMinLength, dto.ChangeNameMinLength.value_or(k_nameChangeMinLengthDefaultValue), changed);
    Assign(config.NameChangeMaxLength, dto.ChangeNameMaxLength.value_or(k_nameChangeMaxLengthDefaultValue), changed);

    if (dto.RegionWillSunsetAt.has_value()) {
        // Compared by instant: the stored date comes back from the save's text.
        if (dto.RegionWillSunsetAt->Ticks() != config.RegionSunsetDate.Ticks() || !config.IsRegionSunset) {
            config.IsRegionSunset = true;
            config.RegionSunsetDate = *dto.RegionWillSunsetAt;
            changed = true;
        }
    } else if (config.IsRegionSunset) {
        // Only the flag is cleared and the old date stays, so the date means something only while
        // the flag is set. This is also why the test above checks the flag: the same date
        // announced again must still count as a change.
        config.IsRegionSunset = false;
        changed = true;
    }

    // Always four scores, compared and replaced as a whole list.
    std::vector<int32_t> scores(4, 0);
    for (int32_t i = 0; i < 4; ++i) scores[static_cast<std::size_t>(i)] = dto.GetRecommendedTeamScoreProperty(i);
    Assign(config.QZGPRecommendedTeamScore, scores, changed);

    Assign(config.TradeInSoftCurrencyCost, dto.TradeInSoftCurrencyCost.value_or(k_tradeInSoftCurrencyCostDefaultValue),
           changed);
    Assign(config.ClubTournamentRewardManualClaimDuration,
           dto.ClubTournamentRewardManualClaimDuration.value_or(k_clubTournamentRewardManualClaimDurationDefault), changed);

    std::vector<TradeInPair> pairs;
    // A failed parse replaces the whole list with the defaults, so nothing it left in pairs is
    // kept. The same vector is then reused for the amounts.
    if (!TradeInPair::TryParseTradeInInfo(dto.TradeInCosts.value_or(std::string()), pairs)) pairs = DefaultTradeInCosts();
    Assign(config.TradeInCosts, pairs, changed);
    if (!TradeInPair::TryParseTradeInInfo(dto.TradeInAmounts.value_or(std::string()), pairs)) {
        pairs = DefaultTradeInAmounts();
    }
    Assign(config.TradeInAmounts, pairs, changed);

    Assign(config.WinsRequiredToUnlockLegendaryDrivers,
           dto.WinsRequiredToUnlockLegendaryDrivers.value_or(k_winsRequiredToUnlockLegendaryDriversDefaultValue), changed);

    // The save's text is replaced before writeSave runs, so the write includes this reply.
    if (changed) {
        save->m_remoteConfigSave = base::JsonText::FromTrustedText(base::WriteJson(config));
        if (m_services.writeSave) m_services.writeSave();
    }
    // Both switches are set on every applied reply, even when nothing was written, so they follow
    // the server's values and not the change flag.
    if (m_services.setLogEntriesEnabled) m_services.setLogEntriesEnabled(logEntries);
    if (m_services.setPitPassInMaintenance) m_services.setPitPassInMaintenance(maintenance);
}

}  // namespace pitlune
