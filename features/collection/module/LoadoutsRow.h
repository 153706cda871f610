#pragma once
// Row 54: the player's team loadouts (five season slots and the feature-race records) over the
// card manager of row 18 and the loadout members of the save. The boot's first-save defaults,
// migration and load reach the manager through this row; the content's per-season defaults reach
// it through the content receivers. The save's members are read again before each of those
// calls, so a save reset in between (an account deletion) is what the manager works on.
// Also the favourite boosts of the save, which the card manager reads.

#include "app/game/GameRows.h"
#include "backend/persistence/Save.h"
#include "features/collection/cards/CardManager.h"
#include "features/collection/loadouts/TeamLoadout.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pitlune {
// Its header's stand-in tier type clashes with the race weekends' own; only the source names it.
class LoadoutManager;
}  // namespace pitlune

namespace pitlune::rows {

// The save's loadout members: "m_currentSeasonTeamLoadouts" (an array of records, null in a new
// save), the active slot, the unlocked slot count and "m_loadoutsByFeatureRace". A record is an
// object of its nine members by name; text that is not JSON of that shape is logged and read as
// no records (the load then repairs or requests starter parts).
LoadoutSaveStore ReadLoadoutSave(const Save& save);
void WriteLoadoutSave(const LoadoutSaveStore& store, Save& save);

// The row's product: the manager with the save members it works on, written back into the save
// (and the save queued for its disk thread) on every change.
class SavedLoadouts final : public ILoadoutManager {
public:
    // The first-run flow, the starter-parts claim and the user season come from the game.
    explicit SavedLoadouts(CardManager& cards);
    ~SavedLoadouts() override;
    SavedLoadouts(const SavedLoadouts&) = delete;
    SavedLoadouts& operator=(const SavedLoadouts&) = delete;

    LoadoutManager& Manager() { return *m_manager; }
    const LoadoutSaveStore& Store() const { return m_store; }
    // The save's loadout members the slot switcher writes (the shown slot count, the active
    // slot); the store's Write puts them into the save.
    LoadoutSaveStore& MutableStore() { return m_store; }
    // The manager's active slot (none before the saved loadouts are loaded) and its index.
    TeamLoadout* SelectedLoadout();
    int32_t ActiveIndex() const;

    // The last load left the slots unusable (even after the starter parts were asked for).
    bool LoadFailed() const { return m_loadFailed; }
    void MarkLoadFailed() { m_loadFailed = true; }

    void SetDefaultLoadouts() override;
    void MigrateLoadouts() override;
    void LoadAllSavedLoadouts() override;

private:
    void ReadSave();
    void WriteSave();

    LoadoutSaveStore m_store;
    std::unique_ptr<LoadoutManager> m_manager;
    bool m_loadFailed = false;
};

// Registers row 54 (empty without the card manager of row 18).
void RegisterLoadoutRow(GameRowFactories& factories);
// The content's per-season default loadouts, for the row of the current game.
void TakeDefaultLoadouts(const base::WireRecordArray<TeamLoadoutDTO>& loadouts);
// "loadouts: N saved records, slot A active, the active loadout holds D drivers and C parts"; none without the row.
std::vector<std::string> DescribeLoadoutRow();

// The card stats popup's links to the loadout in use (the active slot), each nothing or false
// without the row or the card manager:
// - an upgraded card into the loadouts: its definition at the player's record level now
//   (`before`: the one shown before the upgrade) into every slot that holds it, a driver also into
//   the loadout in use's driver slots that hold it; gives whether the loadout in use holds it;
// - whether the loadout in use holds a card (a driver or part position with its GUID);
// - the loadout in use saved into its slot's record;
// - driver slot 0 or 1 of the loadout in use (the GUID; empty when none), and setting it (a GUID
//   the card manager does not know logs and changes nothing).
bool CarryCardUpgradeIntoLoadouts(const std::shared_ptr<Card>& before);
bool LoadoutInUseHolds(const std::string& guid);
void SaveLoadoutInUse();
std::string LoadoutInUseDriver(int32_t slot);
void SetLoadoutInUseDriver(int32_t slot, const std::string& guid);
// The player's card of that GUID equipped in its part's position of the loadout in use (a GUID
// that is no component the card manager knows logs and changes nothing).
void SetLoadoutInUseComponent(const std::string& guid);
// Whether the loadout in use races one driver (a single-driver feature race's).
bool LoadoutInUseIsSingleDriver();
// Another loadout in use than the active slot while a screen edits its own (the feature race card
// screen: the race's loadout, saved into that race's record); an empty source gives the active
// slot back.
struct LoadoutInUseSource {
    std::function<TeamLoadout*()> loadout;
    std::function<void()> save;
};
void SetLoadoutInUseSource(LoadoutInUseSource source);

// The favourite boosts of the save ("m_boostsFavouriteCache", {"m_favouritedBoosts": [GUIDs]}),
// read by the card manager's boost order; the boot's favourites step creates an empty block in a
// save that has none.
void AddBoostFavourites(CardManagerServices& services);

}  // namespace pitlune::rows
