/*
 * Keeps a player's loadout slots usable for the current season and answers race weekend limit
 * questions about them. Saved records are loaded into the slots, every card is checked for
 * existence, ownership and season, and failing cards are replaced from the season's default
 * loadout. If a slot can't be repaired that way, a starter crate is claimed and loading is tried
 * once more. The slots, the save store and the active index are shared state: the pointer to the
 * active slot is set by loading or by switching, and code that reads it before then finds null.
 * Season defaults come from content, with a built-in list behind them.
 */
#include "features/collection/loadouts/LoadoutManager.h"

#include "app/QZEventCode.h"
#include "foundation/EventRouter.h"
#include "foundation/logging/QZLogUtil.h"

#include <algorithm>

namespace pitlune {

namespace {
constexpr std::string_view kLoadoutManagerSection = LoadoutManager::k_logSectionName;
}

// ---- migration ----

LoadoutMigration::TeamLoadoutSaveDataMigrationResult LoadoutMigration::MigrateSaveData(
    const std::vector<TeamLoadoutSaveData>& records, int32_t currentSeason, const CardManager& cards) {
    // The default result means "not modified", so the caller neither replaces nor writes its
    // records.
    if (records.empty()) {
        return {};
    }
    // A driver needs replacing when it is a starter card or is no longer owned. An empty GUID or
    // one the card data doesn't know is left alone. Level 1 is enough here, as only the rarity is
    // read.
    auto needsMigrating = [&cards](const std::string& guid) {
        if (guid.empty()) return false;
        const auto card = cards.GetCard(guid, 1);
        return card && (card->CardRarity == Rarity::Starter || !cards.DoesOwnCard(guid));
    };
    const bool any = std::any_of(records.begin(), records.end(), [&](const TeamLoadoutSaveData& r) {
        return needsMigrating(r.m_driver1Guid) || needsMigrating(r.m_driver2Guid);
    });
    if (!any) {
        return {};
    }
    // Replacements are owned, non-starter drivers of the current season, in the order the card
    // manager lists them.
    std::vector<std::string> candidates;
    for (const auto& driver : cards.GetOwnedDrivers()) {
        if (driver->CardRarity != Rarity::Starter && driver->Season == currentSeason) {
            candidates.push_back(driver->GUID);
        }
    }
    // Both seats may need a new driver and must not get the same one, so with fewer than two
    // candidates nothing is migrated at all, even if only one seat needs it.
    if (candidates.size() < 2) {
        return {};
    }
    std::vector<TeamLoadoutSaveData> migrated = records;
    // Each seat has its own fixed candidate, so records that need both seats replaced all end up
    // with the same pair. Components are not touched.
    for (auto& record : migrated) {
        if (needsMigrating(record.m_driver1Guid)) record.m_driver1Guid = candidates[0];
        if (needsMigrating(record.m_driver2Guid)) record.m_driver2Guid = candidates[1];
    }
    return {true, std::move(migrated)};
}

// ---- manager ----

LoadoutManager::LoadoutManager(CardManager& cards, LoadoutSaveStore& save, std::function<int32_t()> userSeason,
                               std::vector<TeamLoadoutData> fallbackDefaults, LoadoutManagerServices services)
    : m_cards(&cards), m_save(&save), m_userSeason(std::move(userSeason)),
      m_fallbackDefaultSeasonLoadouts(std::move(fallbackDefaults)), m_services(std::move(services)),
      m_featureLoadout("FeatureRaceLoadout", cards, save) {
    // Slots are held by pointer, so the raw pointer to the active one stays valid however the
    // vector grows. The slot position is also the index of its save record.
    for (int32_t i = 0; i < k_slotCount; ++i) {
        m_slots.push_back(std::make_unique<TeamLoadout>("Slot" + std::to_string(i), cards, save));
    }
}

// The position in the list is the season number. A null entry is therefore stored as an empty
// loadout instead of being skipped: with entries A, null, C, season 2 still finds C. Missing or
// empty content switches to the built-in list.
void LoadoutManager::SetDataFromContentLatest(const base::WireRecordArray<TeamLoadoutDTO>& dtos) {
    m_perSeasonDefaultLoadouts.clear();
    if (dtos && !dtos->empty()) {
        for (const auto& dto : *dtos) {
            m_perSeasonDefaultLoadouts.push_back(dto ? LoadoutExtensions::ToTeamLoadoutData(*dto) : TeamLoadoutData{});
        }
    } else {
        m_perSeasonDefaultLoadouts = m_fallbackDefaultSeasonLoadouts;
    }
}

// Looks in the content list first, then in the built-in one. With 3 content entries and 5 built-in
// ones, season 4 gives the built-in entry at index 4 with a warning, while season 5 or -1 clears
// the output and gives false.
bool LoadoutManager::TryGetDefaultLoadoutDataForSeason(int32_t season, TeamLoadoutData& data) const {
    if (season >= 0 && static_cast<std::size_t>(season) < m_perSeasonDefaultLoadouts.size()) {
        data = m_perSeasonDefaultLoadouts[static_cast<std::size_t>(season)];
        return true;
    }
    if (season >= 0 && static_cast<std::size_t>(season) < m_fallbackDefaultSeasonLoadouts.size()) {
        QZLogUtil::LogWarning(kLoadoutManagerSection, "We do not have a default loadout for season " + std::to_string(season) +
                                            ", so are falling back to the one baked into the Client.");
        data = m_fallbackDefaultSeasonLoadouts[static_cast<std::size_t>(season)];
        return true;
    }
    data = TeamLoadoutData{};
    return false;
}

bool LoadoutManager::InitialiseMissingRecords() {
    const int32_t season = m_userSeason ? m_userSeason() : 0;
    TeamLoadoutData defaults;
    if (!TryGetDefaultLoadoutDataForSeason(season, defaults)) {
        QZLogUtil::LogError(kLoadoutManagerSection, "Failed to initialize null loadouts for " + std::to_string(season) +
                                          " due to missing default loadout.");
        return false;
    }
    // Records are created only when there are none at all, so existing saves are never overwritten
    // here. Each slot starts with the same defaults.
    if (m_save->m_currentSeasonTeamLoadouts.empty()) {
        m_save->m_currentSeasonTeamLoadouts.assign(k_slotCount, LoadoutExtensions::ToTeamLoadoutSaveData(defaults));
        m_save->Write();
    }
    return true;
}

// Selecting slot 0 also writes the save and announces the change, even when no default loadout was
// found. The slots' own data is not reloaded here; that is the job of LoadSlots.
void LoadoutManager::SetDefaultLoadouts() {
    InitialiseMissingRecords();
    SwitchActiveLoadoutSlot(0);
}

// Works on the save records only. Slots already loaded keep their old drivers until the records
// are loaded again.
void LoadoutManager::MigrateLoadouts() {
    const int32_t season = m_userSeason ? m_userSeason() : 0;
    auto result = LoadoutMigration::MigrateSaveData(m_save->m_currentSeasonTeamLoadouts, season, *m_cards);
    if (result.WasSaveDataModified && result.ModifiedSaveData) {
        m_save->m_currentSeasonTeamLoadouts = std::move(*result.ModifiedSaveData);
        m_save->Write();
    }
}

TeamLoadout* LoadoutManager::TryGetLoadoutAtIndex(int32_t index) {
    return HasLoadoutAtIndex(index) ? m_slots[static_cast<std::size_t>(index)].get() : nullptr;
}

// Existence and ownership are tested by GUID before the card is fetched at its own level. The
// season must match exactly, except that while the FTUE runs a driver with season -1 passes too.
// In season 3, such a driver passes then, but an engine with season -1 still fails.
bool LoadoutManager::PassesCardCheck(const CardIdentifier& id) const {
    if (id.Guid.empty() || !m_cards->DoesCardExist(id.Guid) || !m_cards->DoesOwnCard(id.Guid)) {
        return false;
    }
    const auto card = m_cards->GetCard<Card>(id);
    if (!card) {
        return false;
    }
    const int32_t season = m_userSeason ? m_userSeason() : 0;
    const bool ftue = m_services.isFtueRunning && m_services.isFtueRunning();
    if (ftue && card->CardType == Card::Type::Driver) {
        return card->Season == -1 || card->Season == season;
    }
    return card->Season == season;
}

namespace {
// Driver 1, driver 2, engine, brakes, front wing, gearbox, rear wing, suspension.
std::array<CardIdentifier*, 8> CheckOrder(TeamLoadoutData& d) {
    return {&d.m_driver1Component, &d.m_driver2Component, &d.m_engineComponent,   &d.m_brakesComponent,
            &d.m_frontWingComponent, &d.m_gearboxComponent, &d.m_rearWingComponent, &d.m_suspensionComponent};
}
}  // namespace

bool LoadoutManager::IsUsableThisSeason(const TeamLoadout& loadout) const {
    // A copy, because CheckOrder hands out mutable pointers and the loadout is const here.
    TeamLoadoutData data = loadout.Data;
    for (CardIdentifier* id : CheckOrder(data)) {
        if (!PassesCardCheck(*id)) return false;
    }
    return true;
}

// Replaces just the failing cards, in memory; the caller saves the slot. True means the
// replacement was done, not that the result was checked again.
bool LoadoutManager::TryFix(TeamLoadout& loadout) const {
    QZLogUtil::Log(kLoadoutManagerSection, "Detected problems with the current loadout. Trying to fix...");
    TeamLoadoutData defaults;
    if (!TryGetDefaultLoadoutDataForSeason(m_userSeason ? m_userSeason() : 0, defaults)) {
        return false;
    }
    // Outside the FTUE the whole default loadout must be equippable before any part of it is used.
    // During the FTUE this test is skipped.
    const bool ftueInProgress = m_services.isFtueInProgress && m_services.isFtueInProgress();
    if (!ftueInProgress && !m_cards->CanEquipLoadout(defaults)) {
        return false;
    }
    // Both arrays list the parts in the same order, so index i is the same part in each. The
    // pointers lead into the loadout itself, so assigning through them changes the slot.
    auto own = CheckOrder(loadout.Data);
    auto fallback = CheckOrder(defaults);
    for (std::size_t i = 0; i < own.size(); ++i) {
        if (!PassesCardCheck(*own[i])) {
            *own[i] = *fallback[i];
        }
    }
    QZLogUtil::Log(kLoadoutManagerSection, "The current loadout was fixed.");
    return true;
}

bool LoadoutManager::LoadSlots() {
    InitialiseMissingRecords();
    // Clamped for use; the stored value stays as it was.
    m_activeIndex = std::clamp(m_save->m_currentSeasonLoadoutSlotsActiveIndex, 0, k_slotCount - 1);
    for (int32_t i = 0; i < k_slotCount; ++i) {
        // With fewer records than slots, the remaining slots keep their present data, and still go
        // through the check below.
        if (static_cast<std::size_t>(i) < m_save->m_currentSeasonTeamLoadouts.size()) {
            m_slots[static_cast<std::size_t>(i)]->LoadLoadoutSaveData(i);
        }
    }
    // Set before the checks, so an active slot exists even when loading ends in failure.
    m_active = m_slots[static_cast<std::size_t>(m_activeIndex)].get();
    for (int32_t i = 0; i < k_slotCount; ++i) {
        TeamLoadout& slot = *m_slots[static_cast<std::size_t>(i)];
        if (IsUsableThisSeason(slot)) continue;
        // A repaired slot is saved at once. The first slot beyond repair ends the loop, leaving
        // earlier repairs saved and later slots unchecked.
        if (TryFix(slot)) {
            slot.SaveLoadoutSaveData(i);
            continue;
        }
        return false;
    }
    return true;
}

// Clearing the flag allows one reload after a claim for this load. The loaded event is sent only
// when all slots are usable, which may be later, from the claim's success callback.
void LoadoutManager::LoadAllSavedLoadouts() {
    m_reloadedAfterClaim = false;
    if (LoadSlots()) {
        EventRouter::Global().RouteEvent(QZEventCode::SavedLoadoutsLoaded);
        return;
    }
    QZLogUtil::LogError(kLoadoutManagerSection, "The current loadout can't be fixed. Requesting starter parts from the server.");
    RequestFTUELoadout();
}

void LoadoutManager::FailLoad(const std::string& reason) {
    QZLogUtil::LogError(kLoadoutManagerSection, reason);
    if (m_services.onLoadFailed) {
        m_services.onLoadFailed();
    }
}

void LoadoutManager::RequestFTUELoadout() {
    // One claim at a time: a second load while one is pending relies on the answer to the first.
    if (m_isFTUERequestPending) {
        return;
    }
    if (!m_services.claimFtueCrate) {
        FailLoad("No starter parts can be requested; the loadouts stay unusable.");
        return;
    }
    // Set before the call, so that a callback running immediately clears it and isn't overwritten
    // afterwards.
    m_isFTUERequestPending = true;
    m_services.claimFtueCrate(
        [this] {
            m_isFTUERequestPending = false;
            // The granted parts have reached the collection: load once more.
            if (m_reloadedAfterClaim) return;
            // LoadSlots is called directly, not LoadAllSavedLoadouts, which would reset this flag
            // and claim again on failure, without end.
            m_reloadedAfterClaim = true;
            if (LoadSlots()) {
                EventRouter::Global().RouteEvent(QZEventCode::SavedLoadoutsLoaded);
            } else {
                FailLoad("The loadouts can't be fixed even with the starter parts.");
            }
        },
        [this](int32_t status, const std::string& message) {
            m_isFTUERequestPending = false;
            FailLoad("Failed to open FTUE Crate. Error code: " + std::to_string(status) + ". Description: " + message +
                     ".");
        });
}

void LoadoutManager::SwitchActiveLoadoutSlot(int32_t newSlotIndex) {
    if (!HasLoadoutAtIndex(newSlotIndex)) {
        return;
    }
    m_activeIndex = newSlotIndex;
    // The index is saved and the active pointer moved before the event, so listeners already see
    // the new slot.
    m_save->m_currentSeasonLoadoutSlotsActiveIndex = newSlotIndex;
    m_save->Write();
    m_active = m_slots[static_cast<std::size_t>(newSlotIndex)].get();
    EventRouter::Global().RouteEvent(QZEventCode::LoadoutChanged);
}

void LoadoutManager::EquipTestLoadout(int32_t season) {
    TeamLoadoutData data;
    if (m_active == nullptr || !TryGetDefaultLoadoutDataForSeason(season, data)) {
        QZLogUtil::LogError(kLoadoutManagerSection, "Failed to equip test loadout for season " + std::to_string(season) +
                                                  ".  It looks like we don't have a default loadout set up in the " +
                                                  std::string(k_logSectionName) + ".");
        return;
    }
    // The season's defaults replace the active slot's data without an ownership or season check,
    // and are saved to its record.
    m_active->Data = data;
    m_active->SaveLoadoutSaveData(m_activeIndex);
    EventRouter::Global().RouteEvent(QZEventCode::LoadoutChanged);
}

// Completes a feature loadout that has a single driver with one from the active loadout, working
// on a copy. With feature driver X and active drivers X and Y the result is X and Y; with active
// drivers Y and Z it is also X and Y.
TeamLoadoutData LoadoutManager::GetFeatureRaceLoadoutData() const {
    TeamLoadoutData data = m_featureLoadout.Data;
    if (!m_featureLoadout.IsSingleDriverLoadout() || m_active == nullptr) {
        return data;
    }
    const CardIdentifier& featureDriver = data.m_driver1Component;
    const CardIdentifier& active1 = m_active->Data.m_driver1Component;
    auto nameOf = [this](const CardIdentifier& id) {
        const auto card = id.Guid.empty() ? nullptr : m_cards->GetCard(id.Guid, 1);
        return card ? card->Name : std::string();
    };
    // Names are compared as well as GUIDs, so another card of the same driver doesn't fill the
    // second seat.
    const bool sameDriver = active1.Guid == featureDriver.Guid || nameOf(active1) == nameOf(featureDriver);
    data.m_driver2Component = sameDriver ? m_active->Data.m_driver2Component : active1;
    return data;
}

void LoadoutManager::UpgradeDriverInLoadouts(const std::shared_ptr<DriverCard>& newDriverCard) {
    if (!newDriverCard) return;
    for (int32_t i = 0; i < k_slotCount; ++i) {
        TeamLoadout& slot = *m_slots[static_cast<std::size_t>(i)];
        // Matching is by GUID, and at most one seat per slot is updated. Empty seats are skipped
        // before the comparison. The change event is sent for the active slot alone.
        if (!slot.Data.m_driver1Component.Guid.empty() && slot.Data.m_driver1Component.Guid == newDriverCard->GUID) {
            slot.SetDriver1(newDriverCard);
        } else if (!slot.Data.m_driver2Component.Guid.empty() &&
                   slot.Data.m_driver2Component.Guid == newDriverCard->GUID) {
            slot.SetDriver2(newDriverCard);
        } else {
            continue;
        }
        if (&slot == m_active) {
            EventRouter::Global().RouteEvent(QZEventCode::LoadoutChanged);
        }
    }
}

void LoadoutManager::UpgradeComponentInLoadouts(const ComponentCard& component, const ComponentCard& newComponent) {
    for (int32_t i = 0; i < k_slotCount; ++i) {
        TeamLoadout& slot = *m_slots[static_cast<std::size_t>(i)];
        if (!slot.IsEquipped(&component)) continue;
        slot.SetEquippedComponent(newComponent);
        // Each changed slot is saved before listeners hear about it.
        slot.SaveLoadoutSaveData(i);
        if (&slot == m_active) {
            EventRouter::Global().RouteEvent(QZEventCode::LoadoutChanged);
        }
    }
}

// ---- race weekend limits ----

std::vector<std::shared_ptr<Card>> LoadoutManager::GetCardsInLoadout(const TeamLoadout& loadout,
                                                                    const CardManager& cards) {
    const TeamLoadoutData& d = loadout.Data;
    std::vector<std::shared_ptr<Card>> result;
    for (const CardIdentifier* id : {&d.m_driver1Component, &d.m_driver2Component, &d.m_frontWingComponent,
                                     &d.m_rearWingComponent, &d.m_suspensionComponent, &d.m_brakesComponent,
                                     &d.m_engineComponent, &d.m_gearboxComponent}) {
        // An empty or unknown part gives a null entry, so callers must test each card.
        result.push_back(id->Guid.empty() ? nullptr : cards.GetCard(id->Guid, id->Level));
    }
    return result;
}

// Legendary cards don't count towards the series: with series 3 and 5 and a legendary of series 9
// the result is 5. A loadout without countable cards gives 0.
int32_t LoadoutManager::GetLoadoutMaxSeries(const TeamLoadout& loadout, const CardManager& cards) {
    int32_t highest = 0;
    for (const auto& card : GetCardsInLoadout(loadout, cards)) {
        if (card && card->CardRarity != Rarity::Legendary) {
            highest = std::max(highest, card->Series);
        }
    }
    return highest;
}

bool LoadoutManager::IsLoadoutGPRestricted(const TeamLoadout& loadout, const CardManager& cards,
                                           const LoadoutTierLimits* tier, bool areLegendaryDriversAllowed) {
    (void)cards;
    // Legendary drivers are judged first, since their limit applies even without a tier or with no
    // series cap. At difficulty index 2, a driver whose minimum tier is 3 restricts the loadout.
    if (loadout.HasLegendaryDriverEquipped()) {
        if (!areLegendaryDriversAllowed) {
            return true;
        }
        if (tier != nullptr) {
            for (const auto& driver : {loadout.Driver1(), loadout.Driver2()}) {
                if (driver && tier->DifficultyIndex < driver->MinGPTier()) {
                    return true;
                }
            }
        }
    }
    // A maximum series of -1 means no cap.
    if (tier == nullptr || tier->MaxSeries == -1) {
        return false;
    }
    // The cap itself is still allowed: with a maximum of 4, a highest series of 4 passes and 5 is
    // restricted.
    return tier->MaxSeries < GetLoadoutMaxSeries(loadout, cards);
}

std::vector<std::shared_ptr<Card>> LoadoutManager::GetAllRestrictedCardsInLoadout(
    const TeamLoadout& loadout, const CardManager& cards, const LoadoutTierLimits* tier,
    bool areLegendaryDriversAllowed) {
    std::vector<std::shared_ptr<Card>> restricted;
    for (const auto& driver : {loadout.Driver1(), loadout.Driver2()}) {
        if (!driver) continue;
        // When legendary drivers are allowed, a driver is listed only for a minimum tier above the
        // current one; otherwise being legendary is enough.
        if (areLegendaryDriversAllowed) {
            if (tier != nullptr && driver->MinGPTier() > tier->DifficultyIndex) restricted.push_back(driver);
        } else if (driver->IsLegendary()) {
            restricted.push_back(driver);
        }
    }
    // Without a tier there is no series cap to apply, so the drivers found so far are the whole
    // answer.
    if (tier == nullptr) {
        return restricted;
    }
    if (tier->MaxSeries != -1) {
        for (const auto& card : GetCardsInLoadout(loadout, cards)) {
            if (card && card->Series > tier->MaxSeries) restricted.push_back(card);
        }
    }
    return restricted;
}

}  // namespace pitlune
