#pragma once
// The fabricated sprint race models the "Sprint Races" section swaps into the manager: a
// running event around now, one not started yet and one finished, their prize steps per series,
// the five fake rewards and a pending prize per place. Every builder makes new records; random
// values come from the engine's random range and "now" from the server clock, so tests fix both.

#include "base/DateTime.h"
#include "features/race_events/sprint/SprintRaceModels.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pitlune {

// A crate definition as the fakes need it (the client's crate list).
struct FakeCrateSource {
    std::string Guid;
    int32_t Type = 0;  // CrateType: Race 5, FTUE 6 and None -1 are never drawn
    bool IsAssetPack = false;
};

struct SprintRaceFakeInputs {
    std::function<base::DateTime()> serverTime;
    std::function<int32_t(int32_t minInclusive, int32_t maxExclusive)> randomRange;  // the engine's
    std::function<base::Guid()> newGuid;                                             // base::Guid::NewGuid
    int32_t seriesCount = 0;                  // Game.SeriesList
    base::Guid playerId;                      // Save.GetQuarnIdGuid
    std::string socialId, userName, frameId;  // UserData
    std::string region;                       // SessionState.Region
    std::string premiumPitPassId;             // the current pass when premium is unlocked, else empty
    std::vector<std::string> profileFrames;   // Palette.PlayerFrames' ids, in order
    std::vector<FakeCrateSource> crates;
};

class SprintRaceFakes {
public:
    static constexpr int32_t k_numOfFakeParticipants = 5;
    static constexpr int32_t k_maxPoints = 300;
    static constexpr const char* k_participantNameTemplate = "Participant {0}";

    explicit SprintRaceFakes(SprintRaceFakeInputs inputs) : m_in(std::move(inputs)) {}

    std::shared_ptr<SprintRaceModel> MakeFakeSprintRaceModel() const;
    std::shared_ptr<SprintRaceModel> MakeFakeNotStartedSprintRaceModel() const;
    std::shared_ptr<SprintRaceModel> MakeFakeFinishedSprintRaceModel() const;
    ObservableCollectionPtr<RewardData> MakeFakeRewards() const;
    std::shared_ptr<SprintRacePrizeDefinitionModel> MakeFakePrizeDefinitionModel(int32_t series) const;
    ObservableCollectionPtr<SprintRacePrizeDefinitionModel> MakeFakePrizeDefinitionModels(int32_t amountOfSeries) const;
    std::shared_ptr<SprintRacePendingPrizeModel> MakeFakePendingPrizeModel(int32_t place) const;
    static std::shared_ptr<SprintRacePlayerDataModel> MakeFakePlayerDataModel();
    // A crate of a drawn type (one per type, asset packs and Race, FTUE and None left out);
    // the empty GUID when there is none.
    base::Guid GetRandomCrateGuid() const;
    // A frame other than the last; empty with fewer than two frames.
    std::string GetRandomFrameId() const;

private:
    int32_t Random(int32_t minInclusive, int32_t maxExclusive) const;
    base::DateTime Now() const;

    SprintRaceFakeInputs m_in;
};

}  // namespace pitlune
