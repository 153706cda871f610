#pragma once
// Crate definitions (content, written by the content cache), the player's crate slots, what
// an opened crate gave, and the published drop rates (written by the drop-rate cache).

#include "base/DateTime.h"
#include "base/JsonWire.h"
#include "wire/core/messages/QuarnResponse.h"
#include "wire/core/messages/RewardDataDTO.h"
#include "wire/core/messages/ReplyTypes.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace pitlune {

class CrateDTO {
public:
    base::WireRecordArray<RewardDataDTO> guaranteedPrizes;
    base::WireText id;
    base::WireText name;
    int32_t type = 0;  // a CrateType value
    int32_t series = 0;
    int32_t numberOfPrizes = 0;
    float softCurrencyChance = 0.0f;
    base::WireText softCurrencyAmountExpression;
    float hardCurrencyChance = 0.0f;
    base::WireText hardCurrencyAmountExpression;
    float boostChance = 0.0f;
    base::WireText boostAmountExpression;
    base::WireArray<base::WireText> possibleBoosts;
    float legacyPointChance = 0.0f;
    base::WireText legacyPointAmountExpression;
    int32_t totalCards = 0;
    int32_t guaranteedRares = 0;
    int32_t guaranteedEpics = 0;
    float bonusRareChance = 0.0f;
    float bonusEpicChance = 0.0f;
    float bonusLegendaryChance = 0.0f;
    base::WireText bonusLegendaryAmountExpression;
    base::WireText openingDurationISO8061;  // an ISO-8601 duration; the key is spelled so
    bool usePlayerSeriesToGenerate = false;
    base::WireArray<base::WireText> increasedDropChanceCards;
    base::WireArray<base::WireText> bonusLegendaryCards;
    std::optional<int32_t> minSeries;
    int32_t featuredAssetDropRate = 0;
    base::WireArray<base::WireText> highlights;
    base::WireText localisationKey;
    base::WireText spriteName;
    base::WireText materialName;
    base::WireText customCrateType;

    BASE_WIRE(CrateDTO, void, Written,
              (guaranteedPrizes, id, name, type, series, numberOfPrizes, softCurrencyChance,
               softCurrencyAmountExpression, hardCurrencyChance, hardCurrencyAmountExpression, boostChance,
               boostAmountExpression, possibleBoosts, legacyPointChance, legacyPointAmountExpression, totalCards,
               guaranteedRares, guaranteedEpics, bonusRareChance, bonusEpicChance, bonusLegendaryChance,
               bonusLegendaryAmountExpression, openingDurationISO8061, usePlayerSeriesToGenerate,
               increasedDropChanceCards, bonusLegendaryCards, minSeries, featuredAssetDropRate, highlights,
               localisationKey, spriteName, materialName, customCrateType),
              ())
};

// One crate in one of the player's slots.
class CrateRecordDTO {
public:
    base::WireText id;
    base::WireText crateId;  // the definition's id
    int32_t type = 0;
    std::optional<base::DateTime> expiryDate;
    int32_t slotIndex = 0;
    int32_t timeReductionApplied = 0;

    BASE_WIRE(CrateRecordDTO, void, ReceiveOnly, (id, crateId, type, expiryDate, slotIndex, timeReductionApplied), ())
};

// What one opened crate gave. Written: the feature-race claim record the client writes
// nests it, and a receive-only record inside it would write nothing at all.
class CrateRewardsDataDTO {
public:
    base::WireText crateId;
    base::WireRecordArray<RewardDataDTO> rewards;
    int32_t rareCardCount = 0;
    int32_t epicCardCount = 0;

    BASE_WIRE(CrateRewardsDataDTO, void, Written, (crateId, rewards, rareCardCount, epicCardCount), ())
};

class CrateRewardDropRateDTO {
public:
    float dropRate = 0.0f;
    int32_t min = 0;
    int32_t max = 0;

    BASE_WIRE(CrateRewardDropRateDTO, void, Written, (dropRate, min, max), ())
};

class CrateDropRatesDTO {
public:
    using RateMap = std::optional<std::map<std::string, std::shared_ptr<CrateRewardDropRateDTO>>>;

    base::WireText crateId;
    std::shared_ptr<CrateRewardDropRateDTO> softCurrency;
    std::shared_ptr<CrateRewardDropRateDTO> hardCurrency;
    std::shared_ptr<CrateRewardDropRateDTO> legacyPoints;
    RateMap drivers;   // by card id
    RateMap carparts;  // by card id
    RateMap boosts;    // by card id
    std::optional<std::map<int32_t, std::shared_ptr<CrateRewardDropRateDTO>>> assets;  // keys written as text
    base::DateTime timestamp;

    BASE_WIRE(CrateDropRatesDTO, void, Written,
              (crateId, softCurrency, hardCurrency, legacyPoints, drivers, carparts, boosts, assets, timestamp), ())
};

class CrateDropRateResponse : public Quarn::ServerResponses::QuarnResponse {
public:
    std::shared_ptr<CrateDropRatesDTO> crateDropRates;

    BASE_WIRE(CrateDropRateResponse, Quarn::ServerResponses::QuarnResponse, ReceiveOnly, (), (crateDropRates))
};
PITLUNE_REPLY_TYPE(CrateDropRateResponse);

class CrateDropRatesResponse : public Quarn::ServerResponses::QuarnResponse {
public:
    base::WireRecordArray<CrateDropRatesDTO> crateDropRates;

    BASE_WIRE(CrateDropRatesResponse, Quarn::ServerResponses::QuarnResponse, ReceiveOnly, (), (crateDropRates))
};
PITLUNE_REPLY_TYPE(CrateDropRatesResponse);

class CrateRecordChangeResponse : public Quarn::ServerResponses::QuarnResponse {
public:
    std::shared_ptr<CrateRecordDTO> crateRecord;

    BASE_WIRE(CrateRecordChangeResponse, Quarn::ServerResponses::QuarnResponse, ReceiveOnly, (), (crateRecord))
};
PITLUNE_REPLY_TYPE(CrateRecordChangeResponse);

}  // namespace pitlune

// The records of this file: their wire reader and writer are compiled once, in CrateRecordsWire.cpp,
// and the tests' helpers in CrateRecordsWireTesting.cpp (the rule: BASE_WIRE_EXTERN, base/JsonWire.h).
#define PITLUNE_WIRE_CRATE_RECORDS \
    pitlune::CrateDTO, \
    pitlune::CrateRecordDTO, \
    pitlune::CrateRewardsDataDTO, \
    pitlune::CrateRewardDropRateDTO, \
    pitlune::CrateDropRatesDTO, \
    pitlune::CrateDropRateResponse, \
    pitlune::CrateDropRatesResponse, \
    pitlune::CrateRecordChangeResponse
BASE_WIRE_EXTERN(PITLUNE_WIRE_CRATE_RECORDS)
