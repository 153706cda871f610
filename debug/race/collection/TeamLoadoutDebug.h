#pragma once
// A team loadout whose car stats can be set by hand, for trying the race with stats no card
// set gives. It is read from a designers' loadout file: the eight card GUIDs, the override flag
// and the five normalised stat levels (each laid over the six components within the rules'
// bounds). Without the override it reports the stats of its cards, as a plain loadout does.
//
// The file: {"driver1": guid, "driver2": guid, "frontWing": ..., "rearWing": ..., "suspension": ...,
// "brakes": ..., "engine": ..., "gearbox": ..., "debugOverrideStats": bool, "carSpeed": number,
// "carCornering": number, "carPowerUnit": number, "carQualifying": number, "carDrs": number,
// "debugPitStopTime": number}; every member may be left out.

#include "features/collection/loadouts/TeamLoadout.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace pitlune {

class TeamLoadoutDebug : public TeamLoadout {
public:
    TeamLoadoutDebug(CardManager& cards, LoadoutSaveStore& save) : TeamLoadout("debug", cards, save), m_cardManager(&cards) {}

    // Reads the file's text; none (and an error logged) when it is not a JSON object.
    static std::unique_ptr<TeamLoadoutDebug> FromJson(const std::string& text, CardManager& cards, LoadoutSaveStore& save);
    static std::unique_ptr<TeamLoadoutDebug> FromFile(const std::filesystem::path& path, CardManager& cards,
                                                      LoadoutSaveStore& save);

    bool DebugOverrideStats = false;
    CarStats DebugCarStats;
    float DebugPitStopTime = 0;  // kept with the file; nothing reads it

    float CarSpeed() const { return m_carSpeed; }
    float CarCornering() const { return m_carCornering; }
    float CarPowerUnit() const { return m_carPowerUnit; }
    float CarQualifying() const { return m_carQualifying; }
    float CarDrs() const { return m_carDrs; }
    void SetCarSpeed(float value) { Set(m_carSpeed, value, ECarStat::Speed); }
    void SetCarCornering(float value) { Set(m_carCornering, value, ECarStat::Cornering); }
    void SetCarPowerUnit(float value) { Set(m_carPowerUnit, value, ECarStat::PowerUnit); }
    void SetCarQualifying(float value) { Set(m_carQualifying, value, ECarStat::Qualifying); }
    void SetCarDrs(float value) { Set(m_carDrs, value, ECarStat::Drs); }

    // The hand-set stats with the override on; else those of the loadout's cards.
    CarStats GetCarStats() const { return DebugOverrideStats ? DebugCarStats : m_cardManager->GetCarStats(Data); }

private:
    void Set(float& field, float value, ECarStat stat);

    CardManager* m_cardManager;
    float m_carSpeed = 0, m_carCornering = 0, m_carPowerUnit = 0, m_carQualifying = 0, m_carDrs = 0;
};

}  // namespace pitlune
