#pragma once
// One choice of a maxed card's trade-in, as "api/game/refreshtradeinoptions" offers it: the card
// or boost the player may take and how many copies the trade gives. The card manager delivers
// three; the store's trade screen and the trade-in popups show them and send the one chosen.

#include <cstdint>
#include <string>

namespace pitlune {

struct CardTradeOption {
    std::string ID;
    int64_t AmountGained = 0;
    bool operator==(const CardTradeOption&) const = default;
};

}  // namespace pitlune
