// The collector's economy events: currency spent and gained, boosts gained, and the purchase
// completion's spend counters. Each payload starts with the standard payload.
#include "analytics/GameAnalyticsCollector.h"

#include "base/Exceptions.h"

#include <algorithm>

namespace Quarn::Analytics {

// The throw stands after the switch, so a value outside the four cases ends in an exception and
// never in an empty name. The callers here run this inside a SendGuarded builder, where a thrown
// std::exception costs the one event.
const char* CurrencyAnalyticsName(pitlune::QZCurrencyType type) {
    switch (type) {
        case pitlune::QZCurrencyType::SoftCurrency: return "Coins";
        case pitlune::QZCurrencyType::HardCurrency: return "Cash";
        case pitlune::QZCurrencyType::CCPoints: return "CCPoints";
        case pitlune::QZCurrencyType::LegacyPoints: return "LegacyPoints";
    }
    throw base::ArgumentOutOfRangeException("type", "Not a currency type.");
}

// The sign picks the event and the amount goes out positive: a delta of -250 becomes
// Currency.Spent with Amount 250, and +250 becomes Currency.Gained with 250. A delta of zero takes
// the gained branch.
void GameAnalyticsCollector::ReportCurrencyChange(const CurrencyChange& change) {
    // Both events take their reasons from the context, so a change without one is not reported.
    if (!change.context) return;
    const pitlune::ChangeContext& context = *change.context;
    // The delta stays 64-bit: a change past 2^31 keeps its sign and size.
    if (change.delta < 0) {
        CurrencySpent(change.type, -change.delta, context.CurrencyDecreaseReason());
    } else {
        CurrencyGiven(change.type, change.delta, context.CurrencyIncreaseReason(), context.RewardSource(),
                      context.LoadoutChallengeBonusCurrency());
    }
}

void GameAnalyticsCollector::CurrencySpent(pitlune::QZCurrencyType type, int64_t amount, const std::optional<std::string>& purchaseType) {
    SendGuarded("Currency.Spent", [&](AnalyticsPayload& payload) {
        AddStandardPayload(payload);
        payload.Add("CurrencyType", CurrencyAnalyticsName(type)).Add("Amount", amount).Add("PurchaseType", purchaseType);
    });
}

void GameAnalyticsCollector::CurrencyGiven(pitlune::QZCurrencyType type, int64_t amount, const std::optional<std::string>& rewardType,
                                           const std::optional<std::string>& rewardSource,
                                           const pitlune::ChangeContext::BonusList& bonuses) {
    SendGuarded("Currency.Gained", [&](AnalyticsPayload& payload) {
        AddStandardPayload(payload);
        // The share of a race reward the coins power-up added.
        int64_t powerUpAmount = 0;
        // A gain with no reward source compares unequal to the text, so it skips this and reports
        // 0.
        if (rewardSource == "RaceCompleted" && m_settings.undoCoinsPowerUp) {
            // The hook gives the amount as it would be without the power-up: 1500 that would have
            // been 1000 reports 500. No answer from it leaves 0.
            if (const std::optional<int64_t> without = m_settings.undoCoinsPowerUp(amount)) powerUpAmount = amount - *without;
        }
        int64_t bonusAmount = 0;
        if (bonuses) {
            for (const auto& bonus : *bonuses) {
                // Bonuses in other currencies are skipped: for SoftCurrency, a list of 100 soft, 5
                // hard and 50 soft gives 150.
                if (bonus.CurrencyType == type) bonusAmount += bonus.Amount;
            }
        }
        payload.Add("CurrencyType", CurrencyAnalyticsName(type))
            .Add("Amount", amount)
            .Add("PowerUpAmount", powerUpAmount)
            .Add("LoadoutChallengeBonusAmount", bonusAmount)
            .Add("RewardType", rewardType)
            .Add("RewardSource", rewardSource);
    });
}

// Shares the event name with CurrencyGiven, so a reader of Currency.Gained meets two shapes: this
// one has the two probability keys and lacks PowerUpAmount and LoadoutChallengeBonusAmount.
void GameAnalyticsCollector::CashCurrencyGivenBuffedRate(int64_t amount, const std::string& rewardType, const std::string& rewardSource,
                                                         int32_t baseProbability, int64_t additionalProbability) {
    SendGuarded("Currency.Gained", [&](AnalyticsPayload& payload) {
        AddStandardPayload(payload);
        payload.Add("CurrencyType", CurrencyAnalyticsName(pitlune::QZCurrencyType::HardCurrency))
            .Add("Amount", amount)
            .Add("RewardType", rewardType)
            .Add("RewardSource", rewardSource)
            .Add("BaseBucksProbability", baseProbability)
            .Add("AdditionalBucksProbability", additionalProbability);
    });
}

void GameAnalyticsCollector::ReportFlagsChange(const FlagsChange& change) {
    const FlagsServices& flags = m_settings.flags;
    const auto maxFlags = [&](int32_t series) { return flags.seriesMaxFlags ? flags.seriesMaxFlags(series) : 0; };
    SendGuarded("Flags.Updated", [&](AnalyticsPayload& payload) {
        const int32_t highest = flags.highestSeriesReached ? flags.highestSeriesReached() : 0;
        int64_t totalLimit = 0;
        // Both ends are included, so a highest series of 2 adds the limits of series 0, 1 and 2.
        for (int32_t series = 0; series <= highest; ++series) totalLimit += maxFlags(series);
        const int32_t perWin = flags.seriesFlagsOnWin ? flags.seriesFlagsOnWin(change.series) : 0;
        // The race's own share first; what is left came from the power-up, then the club.
        const int32_t raceFlags = std::min(perWin, change.flagsAmount);
        // With 30 a win, 75 flags, an active power-up and a club bonus of 10, the race gets 30,
        // the power-up 30 of the remaining 45 and the club 10 of the last 15. A loss of 20 goes
        // whole to the race share, as the smaller value, and leaves a rest of 0.
        const int32_t rest = change.flagsAmount - raceFlags;
        const bool powerUp = rest > 0 && flags.flagsPowerUpActive && flags.flagsPowerUpActive();
        const int32_t powerUpFlags = powerUp ? std::min(perWin, rest) : 0;
        const std::optional<int32_t> clubBonus = flags.clubBonusWinFlags ? flags.clubBonusWinFlags() : std::nullopt;
        // Capped at the club's own bonus, so the three shares can add up to less than FlagsAmount;
        // in the case above 5 flags stay unassigned.
        const int32_t clubFlags = rest - powerUpFlags > 0 && clubBonus ? std::min(rest - powerUpFlags, *clubBonus) : 0;
        AddStandardPayload(payload);
        payload.Add("RaceWon", change.raceWon)
            .Add("Series", change.series)
            .Add("FlagsAmount", change.flagsAmount)
            .Add("RaceFlagsAmount", raceFlags)
            .Add("PowerUpFlagsAmount", powerUpFlags)
            .Add("ClubsFlagsAmount", clubFlags)
            .Add("SeriesFlags", change.seriesFlags)
            .Add("SeriesFlagsLimit", maxFlags(change.series))
            .Add("TotalFlagsLimit", totalLimit);
    });
}

void GameAnalyticsCollector::BoostGained(const std::string& name, int64_t amount, const std::optional<std::string>& source,
                                         const std::optional<std::string>& sourceInfo) {
    SendGuarded("Boost.Gained", [&](AnalyticsPayload& payload) {
        AddStandardPayload(payload);
        payload.Add("Name", name).Add("NumBoosts", amount).Add("Source", source).Add("SourceInfo", sourceInfo);
    });
}

// Name holds the GUID here, and NumBoosts is the count owned, where BoostGained sends the amount
// gained.
void GameAnalyticsCollector::BoostEquipped(const std::string& boostGuid, int64_t owned) {
    SendGuarded("Boost.Equipped", [&](AnalyticsPayload& payload) {
        AddStandardPayload(payload);
        payload.Add("Name", boostGuid).Add("NumBoosts", owned);
    });
}

}  // namespace Quarn::Analytics
