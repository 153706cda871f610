#pragma once
// The live match on the race server (also the tools' race): it waits for the players' sessions,
// watches for disconnections after every tick, and reports the result to the backend.

#include "base/Determinism.h"
#include "race/instance/AbstractRace.h"

namespace QZSimulation {

class ServerRace final : public AbstractRace {
public:
    static constexpr float k_endMatchTimeout = 30.0f;

    explicit ServerRace(const QZServerRaceInitializationObject& init);

    int32_t PlayerAndRivalCount() const override { return _playerAndRivalCount; }
    float EndMatchTimeOut() const override { return k_endMatchTimeout; }

protected:
    void ReportResultAndFinish() override;
    void PostUpdate() override;
    std::shared_ptr<IRaceMode> CreateStartMode(std::function<void()> onExitCallback) override;

private:
    void OnMatchReported(bool success);

    bool m_reportedResults = false;
    int32_t _playerAndRivalCount;
};

}  // namespace QZSimulation
