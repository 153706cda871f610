#pragma once
// One team loadout (two drivers, six car parts, each a card GUID and level) with its save form.
// The save records carry GUIDs only: applying one takes each level from the player's card
// record, so an upgrade never rewrites the save. The race set-up hands `Data` to the
// simulation; matchmaking sends `ToGUIDDictionary`.

#include "features/collection/cards/CardManager.h"
#include "sim/race/TeamLoadoutData.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace pitlune {

struct TeamLoadoutSaveData {
    std::string m_driver1Guid;
    std::string m_driver2Guid;
    std::string m_frontWing1Guid;
    std::string m_rearWing1Guid;
    std::string m_suspension1Guid;
    std::string m_brake1Guid;
    std::string m_engine1Guid;
    std::string m_gearbox1Guid;
    bool m_isSingleDriver = false;

    bool operator==(const TeamLoadoutSaveData&) const = default;
};

// The loadout members of the player's save, and the write of the save.
struct LoadoutSaveStore {
    std::vector<TeamLoadoutSaveData> m_currentSeasonTeamLoadouts;
    int32_t m_currentSeasonLoadoutSlotsActiveIndex = 0;
    int32_t m_numLoadoutSlotsUnlocked = 1;
    std::map<std::string, TeamLoadoutSaveData> m_loadoutsByFeatureRace;
    std::function<void()> writeSave;

    void Write() const {
        if (writeSave) {
            writeSave();
        }
    }
};

// The six components of a loadout with summed stats.
struct CarLoadout {
    std::array<ComponentStats, 6> parts{};  // front wing, rear wing, suspension, brakes, engine, gearbox

    int32_t GetTotalSpeed() const;
    int32_t GetTotalCornering() const;
    int32_t GetTotalPowerUnit() const;
    int32_t GetTotalQualifying() const;
    float PitStopTime() const;
    // The rear wing's alone.
    int32_t GetTotalDrs() const { return parts[1].DRS; }
    int32_t CalculateTotalPitStopLevel() const;
    static int32_t CalculatePitStopLevel(float pitStopTime) { return pitlune::CalculatePitStopLevel(pitStopTime); }
};

class TeamLoadout {
public:
    TeamLoadout(std::string name, CardManager& cards, LoadoutSaveStore& save)
        : m_name(std::move(name)), m_cards(&cards), m_save(&save) {}

    TeamLoadoutData Data;

    const std::string& Name() const { return m_name; }
    bool IsSingleDriverLoadout() const { return m_isSingleDriverLoadout; }

    std::shared_ptr<DriverCard> Driver1() const { return DriverAt(Data.m_driver1Component); }
    std::shared_ptr<DriverCard> Driver2() const { return DriverAt(Data.m_driver2Component); }
    // Stores the card and routes LoadoutChanged; a null card logs and changes nothing.
    void SetDriver1(const std::shared_ptr<DriverCard>& card) { SetDriver(Data.m_driver1Component, card); }
    void SetDriver2(const std::shared_ptr<DriverCard>& card) { SetDriver(Data.m_driver2Component, card); }
    CarLoadout Car() const;
    CarStats GetCarStats() const { return m_cards->GetCarStats(Data); }
    std::shared_ptr<ComponentCard> GetEquippedItem(ComponentCard::CarpartType type) const;
    void SetEquippedComponent(const ComponentCard& card);
    bool IsEquipped(const ComponentCard* card) const;
    bool IsEquipped(const DriverCard* card) const;
    bool HasLegendaryDriverEquipped() const;
    int32_t PowerLevelUnbuffed() const;

    // Applies the slot's record; a position that needed repair rewrites the slot.
    void LoadLoadoutSaveData(int32_t slotIndex);
    void SaveLoadoutSaveData(int32_t slotIndex);
    void SaveLoadoutOnCurrentSlot() { SaveLoadoutSaveData(m_save->m_currentSeasonLoadoutSlotsActiveIndex); }
    void LoadLoadoutSaveData(const std::string& featureRaceId, bool isSingleDriverRace);
    void SaveLoadoutSaveData(const std::string& featureRaceId, bool isSingleDriverRace);
    // Applies a record position by position; true when any position needed repair.
    bool ApplySaveData(const TeamLoadoutSaveData& record);
    TeamLoadoutSaveData ToSaveData(bool isSingleDriver) const;

    // ("RearWing", ..), ("Gearbox", ..), ("Brakes", ..), ("Engine", ..), ("Suspension", ..),
    // ("FrontWing", ..), ("Driver1", ..), ("Driver2", ..); a missing driver is null.
    std::vector<std::pair<std::string, std::optional<std::string>>> ToGUIDDictionary() const;

private:
    std::shared_ptr<DriverCard> DriverAt(const CardIdentifier& id) const;
    void SetDriver(CardIdentifier& position, const std::shared_ptr<DriverCard>& card);
    CardIdentifier* PositionOf(ComponentCard::CarpartType type);
    const CardIdentifier* PositionOf(ComponentCard::CarpartType type) const;
    std::string LogSection() const { return "TeamLoadout::" + m_name; }

    std::string m_name;
    CardManager* m_cards;
    LoadoutSaveStore* m_save;
    bool m_isSingleDriverLoadout = false;
};

namespace LoadoutExtensions {
TeamLoadoutData ToTeamLoadoutData(const TeamLoadoutDTO& dto);
TeamLoadoutSaveData ToTeamLoadoutSaveData(const TeamLoadoutData& data);
}  // namespace LoadoutExtensions

}  // namespace pitlune
