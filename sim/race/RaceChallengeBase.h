#pragma once
// A race challenge: the common record of every kind, its compact byte form (six bytes, then
// the kind's own byte, if any) and its equality. The kinds are in RaceChallenges.h.

#include "base/Determinism.h"
#include "net/realtime/codec/ByteArrayReader.h"
#include "net/realtime/codec/ByteWriter.h"
#include "sim/race/RaceChallengeDriverRestriction.h"
#include "sim/race/RaceChallengeType.h"
#include "sim/race/RaceEnums.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace QZSimulation::FeatureRaces::RaceChallenges {

using pitlune::RaceChallengeDriverRestriction;
using pitlune::RaceChallengeDriverRestrictionExtensions;

// The race rank of a named car (team slot and position in that team), or -1 when there is no
// such team or the team has no car at that position.
class IRaceRankLookup {
public:
    virtual ~IRaceRankLookup() = default;
    virtual int32_t RaceRankOf(pitlune::Team team, int32_t driverIndex) const = 0;
};

// The lookup over a car manager (anything with GetTeam(Team) giving a team pointer whose
// Cars() are in team order, each with RaceRank()).
template <typename TCars>
class CarManagerRaceRankLookup final : public IRaceRankLookup {
public:
    explicit CarManagerRaceRankLookup(const TCars& cars) : m_cars(cars) {}

    int32_t RaceRankOf(pitlune::Team team, int32_t driverIndex) const override {
        const auto teamInfo = m_cars.GetTeam(team);
        if (!teamInfo) return -1;
        const auto& cars = teamInfo->Cars();
        if (driverIndex < 0 || static_cast<std::size_t>(driverIndex) >= cars.size()) return -1;
        const auto& car = cars[static_cast<std::size_t>(driverIndex)];
        return car ? car->RaceRank() : -1;
    }

private:
    const TCars& m_cars;
};

class RaceChallengeBase {
public:
    static constexpr int32_t k_commonSizeBytes = 6;

    virtual ~RaceChallengeBase() = default;

    int32_t Index() const { return m_index; }
    void SetIndex(int32_t index) { m_index = index; }
    int32_t Amount() const { return m_amount; }
    int32_t Target() const { return m_target; }
    int32_t Progress() const { return m_progress; }
    void SetProgress(int32_t progress) { m_progress = progress; }
    RaceChallengeDriverRestriction DriverRestriction() const { return m_driverRestriction; }
    void SetDriverRestriction(RaceChallengeDriverRestriction restriction) { m_driverRestriction = restriction; }

    bool IsCompleted() const { return m_progress >= m_amount; }
    float NormalisedProgress() const;

    virtual RaceChallengeType Type() const = 0;

    // Each field goes out as its low 8 bits.
    void Serialize(pitlune::ByteWriter& writer) const;
    // Fails with base::Exception ("Unknown ObjectiveType: {0}") on a kind it does not know and
    // with IndexOutOfRangeException on a payload too short for the kind.
    static std::shared_ptr<RaceChallengeBase> Deserialize(Quarn::Core::UDP::ByteArrayReader& reader);
    int32_t GetSizeBytes() const { return k_commonSizeBytes + InternalGetSizeBytes(); }
    // A copy through the byte form: it keeps exactly what the byte form keeps.
    std::shared_ptr<RaceChallengeBase> GetClone() const;

    // Same kind, same amount, same target, same progress up to the amount (and what the kind
    // adds); index and driver restriction take no part.
    bool Equals(const RaceChallengeBase* other) const;
    // Equals, and of the same concrete class.
    bool operator==(const RaceChallengeBase& other) const;

    // The next race rank this challenge asks of the given driver, or -1.
    template <typename TCars>
    int32_t GetTargetRaceRank(int32_t driverIndex, const TCars& cars) const {
        if (!RaceChallengeDriverRestrictionExtensions::IsAvailableForDriver(m_driverRestriction, driverIndex)) {
            return -1;
        }
        return InternalGetTargetRaceRank(CarManagerRaceRankLookup<TCars>(cars));
    }

protected:
    explicit RaceChallengeBase(int32_t amount) : m_amount(amount) {}
    RaceChallengeBase(int32_t amount, int32_t target) : m_amount(amount), m_target(target) {}
    RaceChallengeBase(const RaceChallengeBase&) = default;
    RaceChallengeBase& operator=(const RaceChallengeBase&) = default;

    virtual int32_t InternalGetTargetRaceRank(const IRaceRankLookup& cars) const { return -1; }
    virtual void InternalSerialize(pitlune::ByteWriter& writer) const = 0;
    virtual void InternalDeserialize(Quarn::Core::UDP::ByteArrayReader& reader) = 0;
    virtual int32_t InternalGetSizeBytes() const = 0;
    virtual bool InternalEquals(const RaceChallengeBase& other) const { return true; }

private:
    int32_t m_index = 0;
    int32_t m_amount;
    int32_t m_target = 0;
    int32_t m_progress = 0;
    RaceChallengeDriverRestriction m_driverRestriction = RaceChallengeDriverRestriction::AnyDriver;
};

}  // namespace QZSimulation::FeatureRaces::RaceChallenges
