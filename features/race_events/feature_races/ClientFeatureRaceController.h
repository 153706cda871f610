#pragma once
// The feature race's part of a client race: which race and tier is raced, the simulation copies
// of the tier's race challenges whose progress the race server reports during the race (its
// messages 110 and 111), the next place the player should aim for, the write-back of the
// challenges the race completed, and the debug commands that override challenge progress.
//
// The client race holds one controller per race: the disabled one for every ordinary race, the
// enabled one for a feature race. It forwards messages 110 and 111 to it, asks it for the rank
// target of the selected driver, and calls OnRaceFinished when the race-finished message arrives,
// before its own race-finished callback. Main thread only.

#include "features/race_events/feature_races/FeatureRace.h"
#include "net/realtime/race/MsgFeatureRaceInit.h"
#include "net/realtime/race/MsgRaceChallengesUpdate.h"
#include "sim/race/RaceChallengeBase.h"
#include "sim/race/TeamLoadoutData.h"
#include "pitlune_config/DebugTools.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Quarn::Core::UDP {
class UDPMessageBase;
}

namespace pitlune {

using SimRaceChallenge = QZSimulation::FeatureRaces::RaceChallenges::RaceChallengeBase;

class IClientFeatureRaceController {
public:
    virtual ~IClientFeatureRaceController() = default;
    virtual bool IsActive() const = 0;
    virtual const std::string& FeatureRaceId() const = 0;
    virtual FeatureRaceDifficultyType DifficultyType() const = 0;
    virtual bool IsSingleDriverRace() const = 0;
    virtual const std::vector<ClientRaceChallenge>& RaceChallenges() const = 0;
    virtual void RpcInitFeatureRace(const QZSimulation::FeatureRaces::Messages::MsgFeatureRaceInit& msg) = 0;
    virtual void RpcUpdateRaceChallenges(const QZSimulation::FeatureRaces::Messages::MsgRaceChallengesUpdate& msg) = 0;
    virtual int32_t GetCompletedChallengeCount() const = 0;
    // The nearest place ahead of the player's car of that driver index that some challenge asks
    // for, or -1.
    virtual int32_t GetNextDriverRankTarget(int32_t driverIndex) const = 0;
    virtual void OnRaceFinished() = 0;
    virtual int32_t GetRaceChallengeProgressDuringRace(int32_t challengeIndex) const = 0;
    virtual bool IsRaceChallengeDebugEnabled(int32_t challengeIndex) const = 0;
    virtual void CmdAddRaceChallengeProgress(int32_t challengeIndex, int32_t delta) = 0;
    virtual void CmdSetRaceChallengeProgress(int32_t challengeIndex, int32_t value) = 0;
    virtual void CmdToggleRaceChallengeProgressOverride(int32_t challengeIndex, bool enabled) = 0;
#ifdef PITLUNE_DEBUG_TOOLS
    virtual void CmdDebugEndFeatureRace(bool completeAllChallenges) = 0;
#endif
};

// Every ordinary race's controller: no race, no challenges, no targets; commands do nothing.
class ClientFeatureRaceDisabled final : public IClientFeatureRaceController {
public:
    bool IsActive() const override { return false; }
    const std::string& FeatureRaceId() const override { return m_none; }
    FeatureRaceDifficultyType DifficultyType() const override { return FeatureRaceDifficultyType::Junior; }
    bool IsSingleDriverRace() const override { return false; }
    const std::vector<ClientRaceChallenge>& RaceChallenges() const override { return m_challenges; }
    void RpcInitFeatureRace(const QZSimulation::FeatureRaces::Messages::MsgFeatureRaceInit&) override {}
    void RpcUpdateRaceChallenges(const QZSimulation::FeatureRaces::Messages::MsgRaceChallengesUpdate&) override {}
    int32_t GetCompletedChallengeCount() const override { return 0; }
    int32_t GetNextDriverRankTarget(int32_t) const override { return -1; }
    void OnRaceFinished() override {}
    int32_t GetRaceChallengeProgressDuringRace(int32_t) const override { return 0; }
    bool IsRaceChallengeDebugEnabled(int32_t) const override { return false; }
    void CmdAddRaceChallengeProgress(int32_t, int32_t) override {}
    void CmdSetRaceChallengeProgress(int32_t, int32_t) override {}
    void CmdToggleRaceChallengeProgressOverride(int32_t, bool) override {}
#ifdef PITLUNE_DEBUG_TOOLS
    void CmdDebugEndFeatureRace(bool) override {}
#endif

private:
    std::string m_none;
    std::vector<ClientRaceChallenge> m_challenges;
};

class ClientFeatureRaceEnabled final : public IClientFeatureRaceController {
public:
    static constexpr const char* k_logSection = "ClientFeatureRaceEnabled";

    struct Services {
        // The client race's networked send (messages 115 and 116 go to the race server).
        std::function<void(const std::shared_ptr<Quarn::Core::UDP::UDPMessageBase>&)> send;
        // The race rank (1: the leader) of a team's car by its position in the team; -1 when
        // there is no such car.
        std::function<int32_t(Team team, int32_t driverIndex)> raceRankOf;
        // Event 55 (after each message 110) and event 56 (after each message 111: the
        // simulation challenges by index, and which of them this message changed).
        std::function<void(const QZSimulation::FeatureRaces::Messages::MsgFeatureRaceInit&)> featureRaceInit;
        std::function<void(const std::vector<std::shared_ptr<SimRaceChallenge>>& challenges, const std::vector<bool>& isUpdated)>
            challengesUpdated;
        std::function<void(const std::string&)> logError;
    };

    // Holds the tier's own challenge list (not a copy): what OnRaceFinished writes is what the
    // feature race data shows at once.
    ClientFeatureRaceEnabled(const FeatureRace& race, std::shared_ptr<FeatureRaceDifficulty> tier,
                             const TeamLoadoutData& playerLoadout, Services services);

    bool IsActive() const override { return true; }
    const std::string& FeatureRaceId() const override { return m_featureRaceId; }
    FeatureRaceDifficultyType DifficultyType() const override { return m_difficultyType; }
    bool IsSingleDriverRace() const override { return m_isSingleDriverRace; }
    const std::vector<ClientRaceChallenge>& RaceChallenges() const override { return *m_raceChallenges; }
    const std::vector<std::shared_ptr<SimRaceChallenge>>& SimRaceChallenges() const { return m_simRaceChallenges; }

    // The server wins every difference with the local challenges and the one-driver flag; each
    // difference is logged as an error.
    void RpcInitFeatureRace(const QZSimulation::FeatureRaces::Messages::MsgFeatureRaceInit& msg) override;
    // Progress per challenge index; a challenge the message has no value for keeps its progress.
    void RpcUpdateRaceChallenges(const QZSimulation::FeatureRaces::Messages::MsgRaceChallengesUpdate& msg) override;
    int32_t GetCompletedChallengeCount() const override;
    int32_t GetNextDriverRankTarget(int32_t driverIndex) const override;
    // Writes the progress of every challenge the race completed into the tier's records;
    // those it did not complete keep theirs.
    void OnRaceFinished() override;
    int32_t GetRaceChallengeProgressDuringRace(int32_t challengeIndex) const override;
    bool IsRaceChallengeDebugEnabled(int32_t challengeIndex) const override;
    // Only while the challenge's override is on; the race server answers with message 111.
    void CmdAddRaceChallengeProgress(int32_t challengeIndex, int32_t delta) override;
    void CmdSetRaceChallengeProgress(int32_t challengeIndex, int32_t value) override;
    void CmdToggleRaceChallengeProgressOverride(int32_t challengeIndex, bool enabled) override;
#ifdef PITLUNE_DEBUG_TOOLS
    void CmdDebugEndFeatureRace(bool completeAllChallenges) override;
#endif

private:
    void LogError(const std::string& line) const;
    bool Valid(int32_t index) const { return index >= 0 && static_cast<size_t>(index) < m_simRaceChallenges.size(); }

    std::string m_featureRaceId;
    FeatureRaceDifficultyType m_difficultyType;
    bool m_isSingleDriverRace;
    std::shared_ptr<FeatureRaceDifficulty> m_tier;
    std::shared_ptr<std::vector<ClientRaceChallenge>> m_raceChallenges;
    std::vector<std::shared_ptr<SimRaceChallenge>> m_simRaceChallenges;
    std::vector<bool> m_isRaceChallengeDebugActive;
    Services m_services;
};

}  // namespace pitlune
