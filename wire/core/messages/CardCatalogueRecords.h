#pragma once
// Driver definitions and their levels, team loadouts, series, collection milestones, the AI
// teams' loadouts per track and the dynamic localisation table (LocalisationEntryDTO, defined beside the
// localisation manager that reads it). All but the player's
// collection progress are content and written by the content cache. The stats records turn
// into the simulation's stats unchanged.

#include "base/JsonWire.h"
#include "foundation/localisation/LocalisationEntryDTO.h"
#include "sim/race/CarComponentExportData.h"
#include "sim/race/CarStats.h"
#include "sim/race/DriverExportData.h"
#include "wire/core/messages/CardMessages.h"
#include "wire/core/messages/RewardDataDTO.h"

#include <memory>
#include <optional>
#include <vector>

namespace pitlune {

class DriverStatsDTO {
public:
    int32_t overtaking = 0;
    int32_t blocking = 0;
    int32_t qualifying = 0;
    int32_t tyreUse = 0;
    int32_t raceStart = 0;
    int32_t cardsToUpgrade = 0;
    int32_t softCurrencyToUpgrade = 0;
    int32_t legacyPointsToUpgrade = 0;

    bool operator==(const DriverStatsDTO&) const = default;

    // legacyPointsToUpgrade is not carried over.
    std::shared_ptr<DriverCardStats> ToDriverCardStats() const;
    DriverStats ToDriverStats() const;

    BASE_WIRE(DriverStatsDTO, void, Written,
              (overtaking, blocking, qualifying, tyreUse, raceStart, cardsToUpgrade, softCurrencyToUpgrade,
               legacyPointsToUpgrade),
              ())
};

// The component stats conversions (the component record is the card messages').
std::shared_ptr<CarComponentStats> ToCarComponentStats(const CarComponentStatsDTO& stats);
ComponentStats ToComponentStats(const CarComponentStatsDTO& stats);

// Its own four members come before the nine card members on the wire.
class DriverDTO : public CardDTO {
public:
    base::WireText tagName;
    int32_t ordinal = 0;
    base::WireRecordArray<DriverStatsDTO> driverStatsPerLevel;  // one per card level
    int32_t minGpTier = 0;

    BASE_WIRE(DriverDTO, CardDTO, Written, (tagName, ordinal, driverStatsPerLevel, minGpTier), ())
};

class TeamLoadoutDTO {
public:
    std::shared_ptr<CardRecordDTO> rearWing;
    std::shared_ptr<CardRecordDTO> gearbox;
    std::shared_ptr<CardRecordDTO> brakes;
    std::shared_ptr<CardRecordDTO> engine;
    std::shared_ptr<CardRecordDTO> suspension;
    std::shared_ptr<CardRecordDTO> frontwing;  // lower-case w on the wire
    std::shared_ptr<CardRecordDTO> car1Driver;
    std::shared_ptr<CardRecordDTO> car2Driver;

    BASE_WIRE(TeamLoadoutDTO, void, Written,
              (rearWing, gearbox, brakes, engine, suspension, frontwing, car1Driver, car2Driver), ())
};

class SeriesDTO {
public:
    int32_t index = 0;
    int32_t entryFee = 0;
    int32_t winFlags = 0;
    int32_t lossFlags = 0;
    int32_t winRep = 0;
    int32_t flagsToUnlock = 0;
    int32_t maxFlags = 0;
    base::WireArray<base::WireText> comingSoonTrackIds;
    base::WireArray<base::WireText> trackIds;
    base::WireRecordArray<TeamLoadoutDTO> botLoadout;
    base::WireRecordArray<TeamLoadoutDTO> aiCarLoadouts;

    BASE_WIRE(SeriesDTO, void, Written,
              (index, entryFee, winFlags, lossFlags, winRep, flagsToUnlock, maxFlags, comingSoonTrackIds, trackIds,
               botLoadout, aiCarLoadouts),
              ())
};

class CollectionMilestoneDTO {
public:
    int32_t index = 0;
    int32_t pointsToUnlock = 0;
    base::WireRecordArray<RewardDataDTO> rewards;
    int32_t season = 0;

    BASE_WIRE(CollectionMilestoneDTO, void, Written, (index, pointsToUnlock, rewards, season), ())
};

class CollectionPlayerDataDTO {
public:
    base::WireText quarnId;
    int32_t currentPoints = 0;
    base::WireArray<bool> prizeLevelsClaimed;  // one per milestone index

    BASE_WIRE(CollectionPlayerDataDTO, void, ReceiveOnly, (quarnId, currentPoints, prizeLevelsClaimed), ())
};

// One AI team: two drivers and six components. The keys keep the m_ prefix.
class AiLoadoutDTO {
public:
    base::WireText teamName;
    std::shared_ptr<DriverStatsDTO> m_driver1;
    std::shared_ptr<DriverStatsDTO> m_driver2;
    std::shared_ptr<CarComponentStatsDTO> m_frontWing;
    std::shared_ptr<CarComponentStatsDTO> m_rearWing;
    std::shared_ptr<CarComponentStatsDTO> m_suspension;
    std::shared_ptr<CarComponentStatsDTO> m_engine;
    std::shared_ptr<CarComponentStatsDTO> m_gearbox;
    std::shared_ptr<CarComponentStatsDTO> m_brakes;

    // The team's car stats; none when a driver or component is missing.
    std::optional<CarStats> ToCarStats() const;

    BASE_WIRE(AiLoadoutDTO, void, Written,
              (teamName, m_driver1, m_driver2, m_frontWing, m_rearWing, m_suspension, m_engine, m_gearbox, m_brakes),
              ())
};

class AiStatsConfigDTO {
public:
    base::WireText name;
    base::WireRecordArray<AiLoadoutDTO> botLoadouts;

    // The car stats of every complete loadout in order; a null or incomplete loadout is
    // skipped with an error naming this configuration and the team.
    std::vector<CarStats> ToCarStats() const;

    BASE_WIRE(AiStatsConfigDTO, void, Written, (name, botLoadouts), ())
};

}  // namespace pitlune

// The records of this file: their wire reader and writer are compiled once, in CardCatalogueRecordsWire.cpp,
// and the tests' helpers in CardCatalogueRecordsWireTesting.cpp (the rule: BASE_WIRE_EXTERN, base/JsonWire.h).
#define PITLUNE_WIRE_CARD_CATALOGUE_RECORDS \
    pitlune::DriverStatsDTO, \
    pitlune::DriverDTO, \
    pitlune::TeamLoadoutDTO, \
    pitlune::SeriesDTO, \
    pitlune::CollectionMilestoneDTO, \
    pitlune::CollectionPlayerDataDTO, \
    pitlune::AiLoadoutDTO, \
    pitlune::AiStatsConfigDTO
BASE_WIRE_EXTERN(PITLUNE_WIRE_CARD_CATALOGUE_RECORDS)
