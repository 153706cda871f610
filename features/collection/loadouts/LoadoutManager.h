#pragma once
// The player's five season loadout slots (one active) and the feature-race loadout: defaults per
// season from content (built-in fallbacks otherwise), new save records, the migration of old
// drivers, loading and repairing the slots at start-up (starter parts are requested once for a
// slot that can't be repaired, and the slots reload when they arrive), upgrades followed into
// the slots, and the feature-race record sent to the race. Main thread only.

#include "features/collection/ICollectionServices.h"
#include "features/collection/loadouts/TeamLoadout.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace pitlune {

struct LoadoutManagerServices {
    std::function<bool()> isFtueRunning;  // the first-run flow runs (drivers of season -1 pass)
    std::function<bool()> isFtueInProgress;
    // "api/game/claim_ftue_crate", quiet; the reply's cards reach the collection first.
    std::function<void(std::function<void()> onSuccess, std::function<void(int32_t, const std::string&)> onFailure)>
        claimFtueCrate;
    // The load ended without usable loadouts (after the one reload): the waiting screens stop.
    std::function<void()> onLoadFailed;
};

namespace LoadoutMigration {
struct TeamLoadoutSaveDataMigrationResult {
    bool WasSaveDataModified = false;
    std::optional<std::vector<TeamLoadoutSaveData>> ModifiedSaveData;
};
TeamLoadoutSaveDataMigrationResult MigrateSaveData(const std::vector<TeamLoadoutSaveData>& records,
                                                   int32_t currentSeason, const CardManager& cards);
}  // namespace LoadoutMigration

// A race weekend tier's limits as the loadout checks read them (the race weekends' own tier
// record is RaceWeekendDifficultyTier): its index (compared with a driver's lowest tier) and its series
// cap (-1: none).
struct LoadoutTierLimits {
    int32_t DifficultyIndex = 0;
    int32_t MaxSeries = -1;
};

class LoadoutManager : public ILoadoutManager {
public:
    static constexpr std::string_view k_logSectionName = "LoadoutManager";
    static constexpr int32_t k_slotCount = 5;

    LoadoutManager(CardManager& cards, LoadoutSaveStore& save, std::function<int32_t()> userSeason,
                   std::vector<TeamLoadoutData> fallbackDefaults, LoadoutManagerServices services = {});

    TeamLoadout* SelectedLoadout() { return m_active; }
    TeamLoadout& FeatureRaceLoadout() { return m_featureLoadout; }
    int32_t ActiveIndex() const { return m_activeIndex; }

    void SetDataFromContentLatest(const base::WireRecordArray<TeamLoadoutDTO>& dtos);
    bool TryGetDefaultLoadoutDataForSeason(int32_t season, TeamLoadoutData& data) const;
    void SetDefaultLoadouts() override;
    void MigrateLoadouts() override;
    void LoadAllSavedLoadouts() override;
    bool HasLoadoutAtIndex(int32_t index) const { return index >= 0 && index < k_slotCount; }
    TeamLoadout* TryGetLoadoutAtIndex(int32_t index);
    void SwitchActiveLoadoutSlot(int32_t newSlotIndex);
    // The debug panel's test loadout: the season's default replaces the active loadout's cards
    // and is saved on the active slot; without a default (or an active slot) an error is logged.
    void EquipTestLoadout(int32_t season);
    TeamLoadoutData GetFeatureRaceLoadoutData() const;
    void UpgradeDriverInLoadouts(const std::shared_ptr<DriverCard>& newDriverCard);
    void UpgradeComponentInLoadouts(const ComponentCard& component, const ComponentCard& newComponent);
    static int64_t GetPowerLevelUnbuffed(const TeamLoadoutData& data, const CardManager& cards) {
        return cards.GetTeamScore(data);
    }
    // The eight cards (driver 1, driver 2, front wing, rear wing, suspension, brakes, engine,
    // gearbox); null where a position holds none.
    static std::vector<std::shared_ptr<Card>> GetCardsInLoadout(const TeamLoadout& loadout, const CardManager& cards);
    // The highest series among the cards, Legendary ones skipped.
    static int32_t GetLoadoutMaxSeries(const TeamLoadout& loadout, const CardManager& cards);
    // The two restriction checks differ on purpose: this one applies the lowest tier only with a
    // Legendary driver equipped and skips Legendary cards in the series cap; the list below
    // checks every driver's lowest tier and counts Legendary cards against the cap.
    static bool IsLoadoutGPRestricted(const TeamLoadout& loadout, const CardManager& cards,
                                      const LoadoutTierLimits* tier, bool areLegendaryDriversAllowed);
    static std::vector<std::shared_ptr<Card>> GetAllRestrictedCardsInLoadout(const TeamLoadout& loadout,
                                                                             const CardManager& cards,
                                                                             const LoadoutTierLimits* tier,
                                                                             bool areLegendaryDriversAllowed);
    bool IsFtueRequestPending() const { return m_isFTUERequestPending; }

private:
    bool InitialiseMissingRecords();
    bool PassesCardCheck(const CardIdentifier& id) const;
    bool IsUsableThisSeason(const TeamLoadout& loadout) const;
    bool TryFix(TeamLoadout& loadout) const;
    // The load proper; false when a slot could not be fixed.
    bool LoadSlots();
    void RequestFTUELoadout();
    void FailLoad(const std::string& reason);

    CardManager* m_cards;
    LoadoutSaveStore* m_save;
    std::function<int32_t()> m_userSeason;
    std::vector<TeamLoadoutData> m_fallbackDefaultSeasonLoadouts;
    std::vector<TeamLoadoutData> m_perSeasonDefaultLoadouts;
    LoadoutManagerServices m_services;
    std::vector<std::unique_ptr<TeamLoadout>> m_slots;
    TeamLoadout m_featureLoadout;
    TeamLoadout* m_active = nullptr;
    int32_t m_activeIndex = 0;
    bool m_isFTUERequestPending = false;
    bool m_reloadedAfterClaim = false;
};

}  // namespace pitlune
