/*
 * Computes the start and end values of a prize card's counter per reward type, working back from
 * the state after the rewards were applied, and renders the counter's format at a shown value.
 */
#include "features/crates/ui/PrizeCard.h"

namespace pitlune {

PrizeCounter ComputePrizeCounter(const RewardData& r, const PrizeFacts& f) {
    using T = RewardData::Type;
    PrizeCounter c;
    switch (r.RewardType) {
        case T::SoftCurrency:
        case T::HardCurrency:
        case T::LegacyPoints:
            c.start = f.starter ? 0 : f.balanceAfter - r.Amount;
            c.end = f.starter ? r.Amount : f.balanceAfter;
            c.format = "{0}";
            return c;
        case T::Boost:
            c.start = f.heldNow - r.Amount;
            c.end = f.heldNow;
            c.format = "{0}";
            return c;
        case T::Driver:
        case T::CarPart: {
            const int64_t held = f.starter ? r.Amount : f.heldNow;
            // Takes off the whole opening, then adds back what is revealed. Holding 12 after cards
            // of 2 and 3: the first runs 7 to 9 (2 + 12 - 5), the second 9 to 12.
            c.end = f.revealedSoFar + held - f.totalInOpening;
            c.start = c.end - r.Amount;
            c.format = f.cardsToUpgrade < 1 ? "{0}" : "{0}/" + std::to_string(f.cardsToUpgrade);
            c.upgradeReady = !f.starter && f.cardsToUpgrade != 0 && c.end >= f.cardsToUpgrade;
            return c;
        }
        default:
            c.start = c.end = r.Amount;
            c.format = "{0}";
            return c;
    }
}

std::string PrizeCounterText(const PrizeCounter& counter, int64_t shown) {
    std::string text = counter.format;
    if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, std::to_string(shown));
    return text;
}

}  // namespace pitlune
