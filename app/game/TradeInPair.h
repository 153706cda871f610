#pragma once
// One card rarity with an amount: what trading in a maxed card costs, or what it gives, per
// rarity. The server sends the lists as JSON object text ("TradeInCosts", "TradeInAmounts" of
// the sync's configuration block); the save keeps them as arrays of pairs.

#include "base/Record.h"
#include "sim/race/RaceEnums.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace pitlune {

class TradeInPair {
public:
    TradeInPair() = default;
    TradeInPair(::pitlune::Rarity rarity, int64_t amount) : Rarity(rarity), Amount(amount) {}
    // The name is matched ignoring case; an unknown name leaves Starter.
    TradeInPair(std::string_view rarityName, int64_t amount);

    // The object's entries in order, rarity from the key and amount from the whole-number
    // value. False with an empty list for a null or empty text, text that is not such an
    // object, and an object of fewer than two entries.
    static bool TryParseTradeInInfo(std::string_view tradeInArrayString, std::vector<TradeInPair>& tradeInPairs);

    friend bool operator==(const TradeInPair&, const TradeInPair&) = default;
    std::size_t Hash() const;

    ::pitlune::Rarity Rarity = ::pitlune::Rarity::Starter;
    int64_t Amount = 0;

    BASE_RECORD(TradeInPair, Rarity, Amount)
};

}  // namespace pitlune
