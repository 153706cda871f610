#pragma once
// A boost as the race uses it: a single-use item adding stat points while active. A team and
// its cars share one record. Bot stat buffs are a family of boosts that the matchmaking gives
// bot opponents; their GUID encodes a signed weight in hundredths.

#include "base/Determinism.h"
#include "base/Record.h"
#include "sim/race/RaceEnums.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace pitlune {

class GameRules;

class BoostRaceData {
public:
    std::string Guid;
    int32_t Owned = 0;
    float SpeedModifier = 0.0f;
    float CornersModifier = 0.0f;
    float PowerUnitModifier = 0.0f;
    float PitStopTimeModifier = 0.0f;
    float DrsModifier = 0.0f;
    float OvertakeModifier = 0.0f;
    float BlockModifier = 0.0f;
    float TyreUseModifier = 0.0f;
    float RaceStartModifier = 0.0f;

    static constexpr std::string_view k_botStatBuffPrefix = "00000000-0000-0000-0000-";

    BoostRaceData() = default;
    BoostRaceData(std::string guid, bool isActive, int32_t owned, int32_t used);
    // A bot stat buff of the given weight (1 = the rules' full improvement).
    BoostRaceData(const GameRules& rules, float botStatImprovementWeight);
    virtual ~BoostRaceData() = default;

    bool IsActive() const { return m_isActive; }
    int32_t Used() const { return m_used; }
    int32_t RemainingUses() const { return Owned - m_used; }

    // The stat's modifier rounded to the nearest whole number, halves to even; 0 for Qualifying.
    int32_t GetStatModifier(ECarStat statType) const;
    bool CanUse() const { return m_used < Owned; }
    // Consumes one use and activates. With no use left an active bot stat buff stays active
    // (true); any other boost is deactivated (false).
    bool TryUse();
    bool ActivateBoostWithoutConsuming();

    std::string ToString() const;

    static bool IsGUIDBotStatBuff(std::string_view guid);
    // The signed weight in hundredths; 0 when the digits do not form a number.
    static int32_t GetBotStatBuffWeightFromGUID(std::string_view guid);
    // A new bot stat buff for a bot stat buff GUID, else empty.
    static std::shared_ptr<BoostRaceData> AttemptToLoadBotStatBuff(const GameRules& rules, std::string_view guid);
    static std::string BotStatBuffGUID(float botStatImprovementWeight);

    BASE_RECORD(BoostRaceData, Guid, Owned, SpeedModifier, CornersModifier, PowerUnitModifier, PitStopTimeModifier,
                DrsModifier, OvertakeModifier, BlockModifier, TyreUseModifier, RaceStartModifier)

protected:
    void SetUsed(int32_t used) { m_used = used; }

private:
    bool m_isActive = false;
    int32_t m_used = 0;
};

}  // namespace pitlune
