/*
 * Turns plain facts about a finished race and the session into the values the winnings screen
 * shows, and builds made-up payloads for debug use. The capture fills one payload from top to
 * bottom, and later steps read fields set by earlier ones: the match type picks the reward rules,
 * HasRival gates the rival's pit pass, and HasClub gates the club bonuses. It returns early where
 * no further rewards apply, which leaves the remaining deltas at zero. The flag totals are not
 * stored; they are added up from the three flag fields on request.
 */
#include "race/ui/RaceResultPayloads.h"

#include "wire/core/messages/RewardData.h"

#include <algorithm>
#include <limits>

namespace pitlune {

namespace {

// Saturates instead of wrapping: 3,000,000,000 becomes 2,147,483,647, so an oversized sum keeps
// its sign.
int32_t LongToInt(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

int32_t RaceWinningsScreenPayload::PlayerData::GetUnclampedTotalFlags() const {
    // Widening the first operand is enough, because the additions run left to right and so each is
    // done in 64 bits.
    return LongToInt(static_cast<int64_t>(FlagsBefore) + FlagsDelta + FlagsClubDivisionBonus);
}

// With 50 flags before, a delta of -80 and no bonus, the sum is -30 and the result 0. With 950
// before, a delta of 100 and a maximum of 1000, the result is 1000.
int32_t RaceWinningsScreenPayload::PlayerData::GetClampedTotalFlags(int32_t maxValue) const {
    const int64_t sum = static_cast<int64_t>(FlagsBefore) + FlagsDelta + FlagsClubDivisionBonus;
    if (sum < 0) return 0;
    // The cast loses nothing: here the sum is at least 0 and no larger than maxValue, which is
    // itself 32-bit.
    return maxValue < sum ? maxValue : static_cast<int32_t>(sum);
}

RaceWinningsScreenPayload RaceWinningsScreenPayload::CreateDebugForRaceWeekend(bool playerWon, bool wonBestLap,
                                                                            const WinningsCaptureFacts& facts) {
    RaceWinningsScreenPayload payload;
    payload.IsDebug = true;
    DebugWinnings winnings;
    winnings.Delay = 1.0f;
    winnings.CurrencyChange = 1000;
    RewardDataDTO coins;
    coins.type = static_cast<int32_t>(RewardData::Type::SoftCurrency);
    coins.itemGUID = std::string();
    coins.amount = 500;
    winnings.Rewards.push_back(coins);
    winnings.PlayerEarnedLoadoutChallengeReward = true;
    winnings.RivalEarnedLoadoutChallengeReward = true;
    payload.DebugRaceWinnings = std::move(winnings);
    payload.HasRaceResult = true;
    payload.RaceResult = playerWon ? RaceResult::PlayerWon : RaceResult::RivalWon;
    payload.LastMatchType = LastMatchType::RaceWeekend;
    payload.ShowExtraControls = true;
    // Without a club in the facts, HasClub stays false and the club data stays empty.
    if (facts.playerClub) {
        payload.LocalPlayerData.HasClub = true;
        payload.LocalPlayerData.Club = {facts.playerClub->name, facts.playerClub->badge};
    }
    payload.LocalPlayerData.PowerLevel = facts.playerPowerLevel;
    payload.LocalPlayerData.RaceScore = 25;
    // The flags before are the real total while the delta and bonus are fixed, so a player with
    // 300 flags gets an unclamped total of 2300, won or lost.
    payload.LocalPlayerData.FlagsBefore = facts.playerTotalFlags;
    payload.LocalPlayerData.FlagsDelta = 1000;
    payload.LocalPlayerData.FlagsClubDivisionBonus = 1000;
    payload.LocalPlayerData.HasBestLap = wonBestLap;
    payload.HasRival = true;
    payload.RivalPlayerData.PowerLevel = 1138;
    payload.RivalPlayerData.RaceScore = 15;
    payload.RivalPlayerData.FlagsBefore = 10;
    payload.HasPitPass = true;
    payload.BestLapLocalisationParams = "1";
    payload.Wager = 1000;
    (playerWon ? payload.LocalPlayerData : payload.RivalPlayerData).GoldDelta = 2000;
    return payload;
}

RaceWinningsScreenPayload CaptureWinningsPayload(const WinningsCaptureFacts& facts) {
    RaceWinningsScreenPayload payload;
    // Without a race no other fact is read: the sides keep their zero defaults and the match type
    // stays OnlineDuel.
    if (!facts.raceExists) {
        payload.HasRaceResult = false;
        payload.ShowLocalPlayerForfeited = true;
        return payload;
    }
    payload.HasRaceResult = true;
    // The forfeit notice goes by the local result, while the result stored below comes from the
    // server's, so both facts have to be filled in.
    payload.ShowLocalPlayerForfeited = facts.localRaceResult == RaceResult::RivalWon && facts.didPlayerForfeit;
    // Both the profile and the race's own rival are needed. If either is absent the race counts as
    // won by the player, whatever the server's result, and the rival's side is not captured.
    const bool withRival = facts.rivalProfileExists && facts.raceHasRival;
    payload.RaceResult = withRival ? facts.serverRaceResult : RaceResult::PlayerWon;
    if (facts.localHostRace) {
        payload.LastMatchType = facts.localHostIsFtue  ? LastMatchType::FTUE
                                : facts.localHostIsEasy ? LastMatchType::EasyRace
                                                        : LastMatchType::LocalMatch;
    } else {
        payload.LastMatchType = facts.isRaceWeekend ? LastMatchType::RaceWeekend : LastMatchType::OnlineDuel;
    }
    payload.ShowExtraControls = !(facts.inPracticeRace || facts.didPlayerForfeit || facts.finishedEarlyDueToRetiredCars);
    payload.IsExhibitionRunning = facts.clubsOn && facts.exhibitionRunning;
    // HasClub implies that the club fact is present; the reward steps below rely on this when they
    // dereference it.
    if (facts.clubsOn && facts.playerClub) {
        payload.LocalPlayerData.HasClub = true;
        payload.LocalPlayerData.Club = {facts.playerClub->name, facts.playerClub->badge};
    }
    payload.LocalPlayerData.PowerLevel = facts.playerPowerLevel;
    payload.LocalPlayerData.RaceScore = facts.playerRaceScore;
    payload.LocalPlayerData.FlagsBefore = facts.playerTotalFlags;
    if (withRival) {
        payload.HasRival = true;
        payload.RivalPlayerData.PowerLevel = facts.rivalPowerLevel;
        payload.RivalPlayerData.RaceScore = facts.rivalRaceScore;
        payload.RivalPlayerData.FlagsBefore = facts.rivalFlags;
        if (facts.clubsOn && facts.rivalClub) {
            payload.RivalPlayerData.HasClub = true;
            payload.RivalPlayerData.Club = {facts.rivalClub->name, facts.rivalClub->badge};
        }
    }
    if (facts.pitPass) {
        const auto& pass = *facts.pitPass;
        payload.HasPitPass = true;
        payload.PitPass = {pass.theme, pass.clubReputationPercentageIncrease, pass.index, pass.showPurchaseReminder};
        payload.LocalPlayerData.HasPremiumPitPass = pass.playerHasPremium;
        // Reads HasRival, so this block has to come after the rival's side is captured.
        payload.RivalPlayerData.HasPremiumPitPass = payload.HasRival && pass.rivalHasPremium;
        payload.BestLapLocalisationParams = std::to_string(pass.trophiesBestLapReward);
    }
    // The best lap: the first of the cars with a best lap above 0, by time (stable).
    int32_t best = -1;
    // The strict comparison keeps the earlier car on a tie: times 0, 61.2, 60.9 and 60.9 give
    // index 2. With no time above 0, best stays -1 and nobody gets the best lap. The ownership
    // list is checked for length separately, as it may be shorter than the list of times.
    for (std::size_t i = 0; i < facts.bestLapTimes.size(); ++i) {
        if (facts.bestLapTimes[i] > 0.0f && (best < 0 || facts.bestLapTimes[i] < facts.bestLapTimes[static_cast<std::size_t>(best)]))
            best = static_cast<int32_t>(i);
    }
    payload.LocalPlayerData.HasBestLap =
        best >= 0 && static_cast<std::size_t>(best) < facts.isLocalPlayerCar.size() && facts.isLocalPlayerCar[static_cast<std::size_t>(best)];

    // Race weekends carry no series data even when a current series exists, since their money
    // comes from the tier's price and winnings.
    if (payload.LastMatchType != LastMatchType::RaceWeekend && facts.series) {
        payload.HasSeries = true;
        payload.Series = {facts.series->index, facts.series->isHighest, facts.series->winRep};
    }
    // A first-run race keeps its series data but gets no wager, flags, gold or reputation.
    if (payload.LastMatchType == LastMatchType::FTUE) return payload;
    if (payload.LastMatchType == LastMatchType::RaceWeekend) {
        payload.Wager = facts.pricePerRace;
        // A draw matches neither line, so both gold deltas stay 0.
        if (payload.RaceResult == RaceResult::PlayerWon) payload.LocalPlayerData.GoldDelta = facts.winningPerRace;
        if (payload.RaceResult == RaceResult::RivalWon) payload.RivalPlayerData.GoldDelta = facts.winningPerRace;
        return payload;
    }
    if (!facts.series) return payload;
    const auto& series = *facts.series;
    // Falls back to 0 without a pit pass; no side can be marked premium in that case either.
    const int32_t bonus = facts.pitPass ? facts.pitPass->clubReputationBonus : 0;
    // A club member's reputation for a win while an exhibition runs: the series' win reputation,
    // with the pit pass's bonus for a premium holder.
    auto reputation = [&](const RaceWinningsScreenPayload::PlayerData& side) {
        // A win reputation of 40 and a bonus of 10 give 50 to a premium holder and 40 to anyone
        // else.
        return LongToInt(static_cast<int64_t>(series.winRep) + (side.HasPremiumPitPass ? bonus : 0));
    };
    // A draw takes neither branch and leaves all deltas at zero.
    if (payload.RaceResult == RaceResult::RivalWon) {
        payload.LocalPlayerData.FlagsDelta = series.flagsLostOnLoss;
        payload.RivalPlayerData.FlagsDelta = series.flagsGainedOnWin;
        if (payload.RivalPlayerData.HasClub) payload.RivalPlayerData.FlagsClubDivisionBonus = facts.rivalClub->divisionBonusWinFlags;
        payload.RivalPlayerData.GoldDelta = series.prize;
        if (payload.IsExhibitionRunning && payload.RivalPlayerData.HasClub)
            payload.RivalPlayerData.ReputationDelta = reputation(payload.RivalPlayerData);
    } else if (payload.RaceResult == RaceResult::PlayerWon) {
        // The power-up doubles the local player's gain alone, not the club bonus or the rival's
        // gain. Widening before the doubling keeps a large value from overflowing, and LongToInt
        // then saturates it: 30 becomes 60.
        const int64_t gained = facts.flagsPowerUp ? 2 * static_cast<int64_t>(series.flagsGainedOnWin) : series.flagsGainedOnWin;
        payload.LocalPlayerData.FlagsDelta = LongToInt(gained);
        payload.RivalPlayerData.FlagsDelta = series.flagsLostOnLoss;
        if (payload.LocalPlayerData.HasClub) payload.LocalPlayerData.FlagsClubDivisionBonus = facts.playerClub->divisionBonusWinFlags;
        payload.LocalPlayerData.GoldDelta = series.prize;
        if (payload.IsExhibitionRunning && payload.LocalPlayerData.HasClub)
            payload.LocalPlayerData.ReputationDelta = reputation(payload.LocalPlayerData);
    }
    return payload;
}

DebriefScreenPayload DebriefScreenPayload::CreateWithRandomData(const RaceWinningsScreenPayload& previous) {
    DebriefScreenPayload payload;
    // The debrief keeps its own copy of the winnings payload, so WasGpRace still answers from the
    // earlier match type although no car or loadout is captured here.
    payload.PreviousScreenPayload = previous;
    payload.IsDebug = true;
    payload.UseRandomData = true;
    return payload;
}

}  // namespace pitlune
