#pragma once
// The phone's offline, easy, debug and local races, with or without a rival: no live match,
// no player-count check, the result taken locally and the race ended by the end-match
// time-out.

#include "base/Determinism.h"
#include "race/instance/AbstractRace.h"

namespace QZSimulation {

class LocalRace final : public AbstractRace {
public:
    LocalRace(const QZServerRaceInitializationObject& init, bool hasRival, bool isDebugRace);

    int32_t PlayerAndRivalCount() const override { return m_hasRival ? 2 : 1; }
    int32_t DriversPerTeam() const override { return m_driversPerTeam; }
    bool IsDebugRace() const override { return m_isDebugRace; }

protected:
    std::shared_ptr<IRaceMode> CreateStartMode(std::function<void()> onExitCallback) override;

private:
    const bool m_hasRival;
    const bool m_isDebugRace;
    const int32_t m_driversPerTeam;
};

}  // namespace QZSimulation
