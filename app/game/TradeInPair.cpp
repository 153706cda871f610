/*
 * Turns trade-in JSON text into typed pairs, all or nothing: entries gather in a local list that
 * replaces the caller's only once every amount has passed. The ordered JSON type keeps the entries
 * in the order of the text.
 */
#include "app/game/TradeInPair.h"

#include "base/AsciiCase.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <functional>
#include <string>

namespace pitlune {
namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) { return base::EqualsIgnoreAsciiCase(a, b); }

}  // namespace

TradeInPair::TradeInPair(std::string_view rarityName, int64_t amount) : Amount(amount) {
    // The type needs its full scope here because the member Rarity hides the enum's name inside
    // the class.
    for (::pitlune::Rarity candidate : {Rarity::Starter, Rarity::Common, Rarity::Rare, Rarity::Epic, Rarity::Legendary}) {
        if (EqualsIgnoringCase(EnumName(candidate), rarityName)) {
            Rarity = candidate;
            return;
        }
    }
}

bool TradeInPair::TryParseTradeInInfo(std::string_view tradeInArrayString, std::vector<TradeInPair>& tradeInPairs) {
    tradeInPairs.clear();
    if (tradeInArrayString.empty()) return false;
    const nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(tradeInArrayString, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object() || parsed.size() < 2) return false;
    std::vector<TradeInPair> pairs;
    pairs.reserve(parsed.size());
    for (const auto& [key, value] : parsed.items()) {
        int64_t amount = 0;
        // Tested before the signed case, since is_number_integer is also true for unsigned values
        // and would skip the limit: 9223372036854775808 is one too many and is refused.
        if (value.is_number_unsigned()) {
            const uint64_t number = value.get<uint64_t>();
            if (number > static_cast<uint64_t>(INT64_MAX)) return false;
            amount = static_cast<int64_t>(number);
        } else if (value.is_number_integer()) {
            amount = value.get<int64_t>();
        } else if (value.is_number_float()) {
            // A whole number written with a point (3.0) is still whole; anything else is not.
            const double number = value.get<double>();
            // The range check runs first because casting a double outside int64_t is undefined;
            // its negated form also rejects NaN. For 2.5 the cast gives 2, which differs, so the
            // whole text is refused.
            if (!(number >= -9.2e18 && number <= 9.2e18) || number != static_cast<double>(static_cast<int64_t>(number))) {
                return false;
            }
            amount = static_cast<int64_t>(number);
        } else {
            return false;
        }
        pairs.emplace_back(key, amount);
    }
    tradeInPairs = std::move(pairs);
    return true;
}

std::size_t TradeInPair::Hash() const {
    // Uses the same two fields as operator==, so equal pairs hash alike.
    return std::hash<int64_t>()(Amount) ^ static_cast<std::size_t>(static_cast<int32_t>(Rarity) * 397);
}

}  // namespace pitlune
