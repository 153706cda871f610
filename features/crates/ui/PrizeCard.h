#pragma once
// The counters of the opening's prize card: they run from what the player held before the
// reward to what the player holds after it (the rewards were applied before the popup opened).
// A card counts from the copies held before the opening plus those revealed before this card,
// to that plus this card's copies, so a card dropping in two crates counts on from the first.

#include "wire/core/messages/RewardData.h"

#include <cstdint>
#include <string>

namespace pitlune {

struct PrizeCounter {
    int64_t start = 0, end = 0;
    std::string format;  // "{0}", "{0}/50" or "x{0}"
    bool upgradeReady = false;
};

// What the card reads after the rewards were applied.
struct PrizeFacts {
    int64_t balanceAfter = 0;     // currencies: the wallet now
    int64_t heldNow = 0;          // cards and boosts: the copies held now
    int64_t totalInOpening = 0;   // the item's copies over all crates of this opening
    int64_t revealedSoFar = 0;    // including this card
    int64_t cardsToUpgrade = 0;
    bool starter = false;
};

PrizeCounter ComputePrizeCounter(const RewardData& reward, const PrizeFacts& facts);
// The counter's text at a displayed value.
std::string PrizeCounterText(const PrizeCounter& counter, int64_t shown);

}  // namespace pitlune
