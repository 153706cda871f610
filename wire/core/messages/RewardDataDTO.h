#pragma once
// A reward as the backend sends it: what a crate, a prize, a milestone, an offer or a spinner
// slot grants. Written too: the content cache stores the records that hold rewards.

#include "base/JsonWire.h"
#include "wire/core/messages/ChangeContext.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace pitlune {

class RewardDataDTO {
public:
    base::WireText itemGUID;  // the item the reward names, as GUID text
    int32_t type = 0;         // a RewardData::Type value, carried as a number
    int64_t amount = 0;
    base::WireText displayIcon;  // a currency sprite shown instead of the kind's own icon

    bool operator==(const RewardDataDTO&) const = default;

    BASE_WIRE(RewardDataDTO, void, Written, (itemGUID, type, amount, displayIcon), ())
};

// The currency bonuses that rewards give, for the change context analytics reads.
struct RewardDataDTOExtensions {
    // Soft currency for type 0, hard currency for type 1, none for every other type.
    static std::optional<ChangeContext::CurrencyBonus> GetCurrencyBonus(const RewardDataDTO& rewardDataDto);
    // The bonuses of the entries in order. A missing array gives an empty list and a null
    // entry is skipped; both are logged.
    static std::vector<ChangeContext::CurrencyBonus> GetCurrencyBonuses(
        const base::WireRecordArray<RewardDataDTO>& rewardDataDtos);
};

}  // namespace pitlune

// The records of this file: their wire reader and writer are compiled once, in RewardDataDTOWire.cpp,
// and the tests' helpers in RewardDataDTOWireTesting.cpp (the rule: BASE_WIRE_EXTERN, base/JsonWire.h).
#define PITLUNE_WIRE_REWARD_DATA_DTO \
    pitlune::RewardDataDTO
BASE_WIRE_EXTERN(PITLUNE_WIRE_REWARD_DATA_DTO)
