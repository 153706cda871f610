/*
 * Defines the goals a race can set and the part of the byte form that belongs to each. A kind
 * hands a number to the common base (the caller's amount for overtakes and defenses, 1 otherwise),
 * keeps its own parameter if it has one, and reports its kind through Type(). The protected hooks
 * write, read and size that parameter, and the rank-based kinds also supply a target rank. Three
 * kinds are declared in namespace pitlune and brought back by using-declarations, so callers can
 * name all of them through RaceChallenges.
 */
#pragma once
// The race challenge kinds. Each keeps at most one field of its own, sent as one byte after
// the common six.

#include "base/Determinism.h"
#include "sim/race/RaceChallengeBase.h"

#include <cstdint>

namespace QZSimulation::FeatureRaces::RaceChallenges {

// The empty write and read hooks go with a size of 0. These three have to change together in a
// kind, or a reader would stop at a different byte than the writer did.
class RaceChallengeNone final : public RaceChallengeBase {
public:
    RaceChallengeNone() : RaceChallengeBase(1) {}
    RaceChallengeType Type() const override { return RaceChallengeType::None; }

protected:
    void InternalSerialize(pitlune::ByteWriter&) const override {}
    void InternalDeserialize(Quarn::Core::UDP::ByteArrayReader&) override {}
    int32_t InternalGetSizeBytes() const override { return 0; }
};

// Finish with a race rank of MinRank or better (3 = top three).
class RaceChallengeFinishInTopPlace : public RaceChallengeBase {
public:
    // The rank limit stays in m_minRank and the base only gets 1, so the limit is read through
    // MinRank() or the target rank hook.
    explicit RaceChallengeFinishInTopPlace(int32_t target) : RaceChallengeBase(1), m_minRank(target) {}
    RaceChallengeType Type() const override { return RaceChallengeType::FinishInTopXPlace; }
    int32_t MinRank() const { return m_minRank; }

protected:
    // The lookup is ignored: the target is a fixed rank, whatever the cars' current positions are.
    int32_t InternalGetTargetRaceRank(const IRaceRankLookup&) const override { return m_minRank; }
    void InternalSerialize(pitlune::ByteWriter& writer) const override;
    void InternalDeserialize(Quarn::Core::UDP::ByteArrayReader& reader) override;
    // m_minRank is 32 bits wide in memory but has one byte here, so a rank that needs more than 8
    // bits cannot be carried whole.
    int32_t InternalGetSizeBytes() const override { return 1; }

private:
    int32_t m_minRank;
};

// Fixes the rank at 3 and replaces only Type(). The target rank and the byte hooks are inherited,
// so the rank still takes its byte although the constructor has no argument.
class RaceChallengeFinishOnPodium final : public RaceChallengeFinishInTopPlace {
public:
    static constexpr int32_t kMinRankForPodium = 3;

    RaceChallengeFinishOnPodium() : RaceChallengeFinishInTopPlace(kMinRankForPodium) {}
    RaceChallengeType Type() const override { return RaceChallengeType::FinishOnThePodium; }
};

class RaceChallengePerformOvertakes final : public RaceChallengeBase {
public:
    // The amount lives in the base and not in a field here, which is why this kind adds no bytes.
    explicit RaceChallengePerformOvertakes(int32_t amount) : RaceChallengeBase(amount) {}
    RaceChallengeType Type() const override { return RaceChallengeType::PerformXOvertakes; }

protected:
    void InternalSerialize(pitlune::ByteWriter&) const override {}
    void InternalDeserialize(Quarn::Core::UDP::ByteArrayReader&) override {}
    int32_t InternalGetSizeBytes() const override { return 0; }
};

// The car must have lost fewer places than PlaceDelta (1 = none may be lost).
class RaceChallengeDontLosePositions final : public RaceChallengeBase {
public:
    // Unlike the overtake and defense kinds, the amount is kept here as the place limit and the
    // base gets 1.
    explicit RaceChallengeDontLosePositions(int32_t amount) : RaceChallengeBase(1), m_placeDelta(amount) {}
    RaceChallengeType Type() const override { return RaceChallengeType::DontLosePositions; }
    int32_t PlaceDelta() const { return m_placeDelta; }

protected:
    void InternalSerialize(pitlune::ByteWriter& writer) const override;
    void InternalDeserialize(Quarn::Core::UDP::ByteArrayReader& reader) override;
    int32_t InternalGetSizeBytes() const override { return 1; }

private:
    int32_t m_placeDelta;
};

// Built like RaceChallengePerformOvertakes; only Type() tells the two apart.
class RaceChallengePerformDefenses final : public RaceChallengeBase {
public:
    explicit RaceChallengePerformDefenses(int32_t amount) : RaceChallengeBase(amount) {}
    RaceChallengeType Type() const override { return RaceChallengeType::PerformXDefenses; }

protected:
    void InternalSerialize(pitlune::ByteWriter&) const override {}
    void InternalDeserialize(Quarn::Core::UDP::ByteArrayReader&) override {}
    int32_t InternalGetSizeBytes() const override { return 0; }
};

// Finish ahead of one named car: v = driver index + team slot x 10.
class RaceChallengeFinishAheadOfDriver final : public RaceChallengeBase {
public:
    // Expects a value packed as GetTeamAndDriverIndexValue does. The base receives it too, but the
    // getters below read the copy in this class.
    explicit RaceChallengeFinishAheadOfDriver(int32_t targetCarIndex)
        : RaceChallengeBase(1, targetCarIndex), _targetTeamAndDriverIndex(targetCarIndex) {}
    RaceChallengeType Type() const override { return RaceChallengeType::FinishAheadOfDriverX; }

    // driverIndex has to be 0 to 9, or it spills into the team part: Rival (1) with driver 1 gives
    // 11, while Rival with 10 would give 20, the same as AITeam1 (2) with driver 0. The largest
    // valid result, Safety (12) with 9, is 129 and still fits an unsigned byte.
    static constexpr int32_t GetTeamAndDriverIndexValue(pitlune::Team team, int32_t driverIndex) {
        return driverIndex + static_cast<int32_t>(team) * 10;
    }
    // Undoes the packing: 31 gives team 3 (AITeam2) and driver 1. Division truncates toward zero,
    // so -1 would give team 0 and driver -1.
    pitlune::Team DriverTeam() const { return static_cast<pitlune::Team>(_targetTeamAndDriverIndex / 10); }
    int32_t DriverIndex() const { return _targetTeamAndDriverIndex % 10; }

protected:
    // The rank is asked for on each call, so the target follows what the lookup reports for that
    // car instead of being fixed at construction.
    int32_t InternalGetTargetRaceRank(const IRaceRankLookup& cars) const override {
        return cars.RaceRankOf(DriverTeam(), DriverIndex());
    }
    void InternalSerialize(pitlune::ByteWriter& writer) const override;
    void InternalDeserialize(Quarn::Core::UDP::ByteArrayReader& reader) override;
    int32_t InternalGetSizeBytes() const override { return 1; }
    bool InternalEquals(const RaceChallengeBase& other) const override;

private:
    int32_t _targetTeamAndDriverIndex;
};

}  // namespace QZSimulation::FeatureRaces::RaceChallenges

namespace pitlune {

// Same pattern as the podium kind, with the rank fixed at 1 and the inherited byte still sent.
class RaceChallengeWinRace final : public QZSimulation::FeatureRaces::RaceChallenges::RaceChallengeFinishInTopPlace {
public:
    static constexpr int32_t kMinRankForRaceWin = 1;

    RaceChallengeWinRace() : RaceChallengeFinishInTopPlace(kMinRankForRaceWin) {}
    QZSimulation::FeatureRaces::RaceChallenges::RaceChallengeType Type() const override {
        return QZSimulation::FeatureRaces::RaceChallenges::RaceChallengeType::WinRace;
    }
};

class RaceChallengeAchieveFastestLap final : public QZSimulation::FeatureRaces::RaceChallenges::RaceChallengeBase {
public:
    RaceChallengeAchieveFastestLap() : RaceChallengeBase(1) {}
    QZSimulation::FeatureRaces::RaceChallenges::RaceChallengeType Type() const override {
        return QZSimulation::FeatureRaces::RaceChallenges::RaceChallengeType::AchieveFastestLap;
    }

protected:
    void InternalSerialize(pitlune::ByteWriter&) const override {}
    void InternalDeserialize(Quarn::Core::UDP::ByteArrayReader&) override {}
    int32_t InternalGetSizeBytes() const override { return 0; }
};

// The lap time is not part of the byte form: a received or cloned copy has 0.
class RaceChallengeAchieveLapTime final : public QZSimulation::FeatureRaces::RaceChallenges::RaceChallengeBase {
public:
    // Whole seconds become a float, so 90 is held as 90.0; integers up to 16,777,216 convert
    // exactly.
    explicit RaceChallengeAchieveLapTime(int32_t target)
        : RaceChallengeBase(1), m_lapTimeSeconds(static_cast<float>(target)) {}
    QZSimulation::FeatureRaces::RaceChallenges::RaceChallengeType Type() const override {
        return QZSimulation::FeatureRaces::RaceChallenges::RaceChallengeType::AchieveLapTime;
    }
    float LapTimeSeconds() const { return m_lapTimeSeconds; }

protected:
    void InternalSerialize(pitlune::ByteWriter&) const override {}
    void InternalDeserialize(Quarn::Core::UDP::ByteArrayReader&) override {}
    int32_t InternalGetSizeBytes() const override { return 0; }

private:
    float m_lapTimeSeconds;
};

}  // namespace pitlune

namespace QZSimulation::FeatureRaces::RaceChallenges {

using pitlune::RaceChallengeAchieveFastestLap;
using pitlune::RaceChallengeAchieveLapTime;
using pitlune::RaceChallengeWinRace;

// Builds a challenge from its kind and raw numbers. Two numbers come in, though no constructor
// above takes more than one.
struct RaceChallengeTypeExtensions {
    // Fails with base::Exception "Unknown ObjectiveType: {0}" for a value outside the kinds.
    static std::shared_ptr<RaceChallengeBase> GetInstance(RaceChallengeType type, int32_t amount, int32_t target);
};

}  // namespace QZSimulation::FeatureRaces::RaceChallenges
