// The collector's card, trade, race-weekend and medal events. Cards are described through
// the card manager's facts; a card it does not know gives "None" values and one error line,
// never a dropped event. The race-weekend events share the race-weekend and loadout-challenge
// payloads built here.
#include "analytics/GameAnalyticsCollector.h"

#include "foundation/logging/QZLogUtil.h"
#include "foundation/utilities/ConvertUtils.h"

#include <algorithm>
#include <cstdio>

namespace Quarn::Analytics {
namespace {

constexpr std::string_view k_logSectionName = "AnalyticsCollector";
// Stat that keeps the id of the last race weekend reported as completed. Under another key the
// stored id would no longer be found, and a weekend already reported could be reported again.
constexpr const char* k_lastCompletedRaceWeekend = "LastCompletedRaceWeekend";

std::string AlphaNumeric(std::string_view text) { return pitlune::RegexConvert::ToAlphaNumericOnly(text); }

// The three-letter code of a car stat, as the dashboards group stat bonuses.
std::string StatCode(int32_t stat) {
    // The stat's number is the index, so the order carries the meaning: 0 gives "SPD" and 9 gives
    // "DRS". Inserting a code in the middle would relabel the stats after it; a number outside the
    // table, such as 12, goes out as "12".
    static const char* const k_codes[] = {"SPD", "COR", "POW", "PIT", "QLF", "OVR", "BLC", "TYR", "RST", "DRS"};
    // The table size is cast to signed so both tests compare signed numbers, and a negative stat
    // is turned away before it can be used as an index.
    if (stat >= 0 && stat < static_cast<int32_t>(std::size(k_codes))) return k_codes[stat];
    return std::to_string(stat);
}

// Keeps one digit after the point even for whole numbers: 3 gives "3.0" and 12.5 gives "12.5".
std::string OneDecimal(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value));
    return text;
}

// Puts a comma before a part only when text has already been gathered, so {"a", "b"} gives "a,b"
// with none at either end, and an empty list gives an empty string.
std::string Joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : ",") + part;
    return text;
}

// Returns a reference, either into the caller's facts or to the static "None", so the result must
// not outlive the facts passed in. The static string is what keeps the empty case from referring
// to a temporary.
const std::string& RaceWeekendType(const std::optional<RaceWeekendFacts>& raceWeekend) {
    static const std::string k_none = "None";
    return raceWeekend ? raceWeekend->eventType : k_none;
}

// The smallest lap time in seconds, 0 when there is none.
float FastestLap(const std::vector<int32_t>& lapTimesMs) {
    // min_element returns the end iterator for an empty list, which must not be dereferenced, so
    // that case leaves first.
    if (lapTimesMs.empty()) return 0.0f;
    // Lap times of 83250 and 81500 ms give 81.5.
    return static_cast<float>(*std::min_element(lapTimesMs.begin(), lapTimesMs.end())) / 1000.0f;
}

}  // namespace

// Asks the card lookup first and the boost-name lookup second, and fills only what the lookup that
// answered knows; the other fields keep the defaults of CardInfo. The result is the caller's own
// copy, so callers may move the strings out of it.
GameAnalyticsCollector::CardInfo GameAnalyticsCollector::GetCardInfo(const std::string& cardGuid) const {
    CardInfo info;
    const FeatureAnalyticsServices& features = m_settings.features;
    // An unset lookup counts as an unknown card, so a collector composed without the card service
    // still goes on to the boost names.
    if (const std::optional<CardFacts> card = features.card ? features.card(cardGuid) : std::nullopt) {
        switch (card->type) {
            case AnalyticsCardType::Boost: info.type = "Boost"; break;
            case AnalyticsCardType::Driver: info.type = "Driver"; break;
            case AnalyticsCardType::CarPart: info.type = "Component"; break;
            // Only the type stays at its default here; the name and rarity are still filled in
            // below, since the card itself was found.
            case AnalyticsCardType::Other: pitlune::QZLogUtil::LogError(k_logSectionName, "Unknown card type. Using None"); break;
        }
        info.name = AlphaNumeric(card->name);
        info.rarity = card->rarity;
    } else if (const std::optional<std::string> boost = features.boostCardName ? features.boostCardName(cardGuid) : std::nullopt) {
        // This lookup yields a name alone, so the rarity keeps its default.
        info.type = "Boost";
        info.name = AlphaNumeric(*boost);
    } else {
        pitlune::QZLogUtil::LogError(k_logSectionName, "Unable to find a card with GUID: " + cardGuid);
    }
    return info;
}

// Tells a first unlock by the record holding exactly what was just received, so the award must
// already be in the record when this is asked. At level 1, a record of 5 after receiving 5 is a
// first unlock, while a record of 8 after receiving 5 is not. Without a record the answer is
// false.
bool GameAnalyticsCollector::IsFirstUnlock(const std::string& cardGuid, int64_t amountReceived) const {
    const auto& records = m_settings.features.cardRecord;
    const std::optional<CardRecordFacts> record = records ? records(cardGuid) : std::nullopt;
    return record && record->level <= 1 && record->amount == amountReceived;
}

void GameAnalyticsCollector::UpgradePurchased(const std::string& cardName, const std::string& rarity, const std::string& type,
                                              const std::string& guid, int32_t collectionPointsGained, int64_t softCurrencyCost,
                                              int64_t legacyPointsCost) {
    SendGuarded("Upgrade.Purchased", [&](AnalyticsPayload& payload) {
        AddStandardPayload(payload);
        payload.Add("Card", AlphaNumeric(cardName))
            .Add("Type", type)
            .Add("Rarity", rarity)
            .Add("CollectionPointsAwarded", collectionPointsGained)
            .Add("SoftCurrencyAmount", softCurrencyCost)
            .Add("LegacyPointsAmount", legacyPointsCost);
        const auto& records = m_settings.features.cardRecord;
        // The level is read from the card's record while the event is built, not passed in by the
        // caller. With no record, or no record service, the event simply lacks "Level" and an
        // error line names the GUID.
        if (const std::optional<CardRecordFacts> record = records ? records(guid) : std::nullopt) {
            payload.Add("Level", record->level);
        } else {
            pitlune::QZLogUtil::LogError(k_logSectionName, "[AnalyticsCollector] - GUID '" + guid +
                                                               "', does not exist in the current save upgrade levels dictionary.");
        }
    });
}

void GameAnalyticsCollector::AwardCard(const std::string& cardGuid, int64_t amount, const std::string& source,
                                       const std::string& crateSource, const std::string& crateSourceInfo) {
    SendGuarded("Card.Get", [&](AnalyticsPayload& payload) {
        AddStandardPayload(payload);
        // The name, rarity and type are moved out of this copy below. The first-unlock test works
        // from the GUID and the amount, so the emptied strings do not affect it.
        CardInfo info = GetCardInfo(cardGuid);
        payload.Add("CardID", cardGuid)
            .Add("Card", std::move(info.name))
            .Add("Number", amount)
            .Add("Source", source)
            .Add("CrateSource", crateSource)
            .Add("CrateSourceInfo", crateSourceInfo)
            .Add("Rarity", std::move(info.rarity))
            .Add("Type", std::move(info.type))
            .Add("FirstUnlock", IsFirstUnlock(cardGuid, amount));
    });
}

void GameAnalyticsCollector::AwardLivery(const std::string& liveryGuid, const std::string& source, const std::string& sourceInfo,
                                         int64_t lockedLiveriesSeen) {
    SendWith("Livery.Get", [&](AnalyticsPayload& payload) {
        // The count goes out as text here, while Livery.Customised sends it as a number, so
        // changing either one changes the type of a reported field.
        payload.Add("Livery", liveryGuid).Add("Source", source).Add("SourceInfo", sourceInfo).Add("LockedLiveriesSeen", std::to_string(lockedLiveriesSeen));
    });
}

void GameAnalyticsCollector::LiveryCustomised(const std::string& liveryId, const std::optional<std::array<std::string, 3>>& coloursRgba,
                                              int64_t lockedLiveriesSeen, bool inFirstRunPracticeRace) {
    SendWith("Livery.Customised", [&](AnalyticsPayload& payload) {
        payload.Add("Livery", liveryId);
        // The three keys Colour1 to Colour3 are written in either case; without colours each holds
        // "None", so the event keeps the same shape.
        for (std::size_t i = 0; i < 3; ++i) payload.Add(std::string("Colour") + std::to_string(i + 1), coloursRgba ? (*coloursRgba)[i] : std::string("None"));
        payload.Add("LockedLiveriesSeen", lockedLiveriesSeen).Add("IsFTUE", std::string(inFirstRunPracticeRace ? "True" : "False"));
    });
}

// Reports the received card as a Card.Get whose crate source is "Trade". This overload says
// nothing of the card given away; the longer one describes the whole exchange in its own event and
// sends no Card.Get.
void GameAnalyticsCollector::TradeCard(const std::string& receivedCardId, int64_t receivedAmount, bool isBoost) {
    AwardCard(receivedCardId, receivedAmount, "None", "Trade", "None");
    // By now the card event has gone out. Only the extra boost event depends on the card being a
    // boost and on its localisation key being found.
    if (!isBoost || !m_settings.features.boostLocKey) return;
    if (const std::optional<std::string> key = m_settings.features.boostLocKey(receivedCardId)) {
        BoostGained(*key, receivedAmount, std::string("Trade"), std::string("None"));
    }
}

void GameAnalyticsCollector::TradeCard(const std::string& tradedCardId, int64_t tradedAmount, const std::string& receivedCardId,
                                       int64_t receivedAmount, const std::vector<TradeOptionFacts>& options,
                                       const std::string& currencyUsed, int64_t currencyAmount, int64_t tradesLimit,
                                       int64_t tradesRemaining) {
    // The builder captures the arguments by reference, as the other builders here do, so it has to
    // run before this method returns.
    SendGuarded("MaxedAsset.Trade", [&](AnalyticsPayload& payload) {
        AddStandardPayload(payload);
        CardInfo traded = GetCardInfo(tradedCardId);
        CardInfo received = GetCardInfo(receivedCardId);
        payload.Add("TradeIn", std::move(traded.name)).Add("TradedAmount", tradedAmount).Add("TradedRarity", std::move(traded.rarity));
        // Reports at most three options. With two on offer the event has Option1 and Option2 and
        // no Option3 key, and a fourth option is left out.
        for (std::size_t i = 0; i < options.size() && i < 3; ++i) payload.Add("Option" + std::to_string(i + 1), options[i].name);
        payload.Add("ConvertedTo", std::move(received.name))
            .Add("ConvertedAmount", receivedAmount)
            .Add("ConvertedRarity", std::move(received.rarity))
            .Add("CurrencyUsed", currencyUsed)
            .Add("CurrencyAmount", currencyAmount)
            .Add("TradesLimit", tradesLimit)
            .Add("TradesRemaining", tradesRemaining);
    });
}

// Adds nothing at all without a race weekend, so such an event lacks these keys. Callers that need
// to show the absence add "RaceWeekendType" themselves, which then reads "None".
void GameAnalyticsCollector::AddRaceWeekendPayload(AnalyticsPayload& payload, const std::optional<RaceWeekendFacts>& raceWeekend) const {
    if (!raceWeekend) return;
    payload.Add("RaceWeekendStart", raceWeekend->start)
        .Add("RaceWeekendName", raceWeekend->name)
        .Add("RaceWeekendId", raceWeekend->id)
        .Add("Round", raceWeekend->round.value_or("Finished"))
        .Add("Difficulty", raceWeekend->difficulty)
        .Add("BucketID", raceWeekend->bucketId)
        .Add("RacesThisEvent", raceWeekend->racesThisEvent);
    if (const auto& board = raceWeekend->leaderboard) {
        // A negative index means the player is not on the board, and both Rank and Points then go
        // out as -1. Otherwise the rank is the index as it stands, counted from 0: the first entry
        // reports 0, not 1.
        const bool onBoard = board->playerIndex >= 0;
        payload.Add("BucketPlayers", board->entries)
            .Add("Rank", onBoard ? board->playerIndex : -1)
            .Add("Points", onBoard ? board->playerPoints : int64_t{-1});
    } else {
        // With no board the rank is 0, the same as for the first entry. "BucketPlayers" is added
        // only when there is a board, so its presence tells the two apart.
        payload.Add("Rank", 0).Add("Points", int64_t{0});
    }
}

// Writes one numbered pair of keys per requirement, then the totals, then the rewards as two
// comma-separated lists. Without a challenge it adds nothing.
void GameAnalyticsCollector::AddDefaultLoadoutChallengePayload(AnalyticsPayload& payload,
                                                               const std::optional<LoadoutChallengeFacts>& challenge) const {
    if (!challenge) return;
    int32_t n = 0;
    for (const LoadoutRequirementFacts& requirement : challenge->requirements) {
        // Incremented before use, so the keys count from 1. A first requirement with card id "c7",
        // rarity "Epic", name "Wing" and minimum level 4 gives LoadoutChallengeAsset1 the value
        // "c7_Epic_Wing_4"; only the name part is reduced to letters and digits.
        const std::string number = std::to_string(++n);
        payload.Add("LoadoutChallengeAsset" + number, requirement.cardId + "_" + requirement.rarity + "_" + AlphaNumeric(requirement.cardName) +
                                                          "_" + std::to_string(requirement.minimumLevel))
            .Add("LoadoutChallengeConditionMet" + number, requirement.met ? "True" : "False");
    }
    // Counts the requirements whether met or not; the numbered ConditionMet keys above tell which
    // of them were met.
    payload.Add("LoadoutChallengeTotalConditionsRequired", static_cast<int32_t>(challenge->requirements.size()))
        .Add("LoadoutChallengeWinCondition", challenge->winnerOnly);
    // The two lists run in step: entry n of the amounts belongs to entry n of the types. Rewards
    // of 100 "Soft" and 5 "Hard" become "Soft,Hard" and "100,5", so each push to one list needs
    // its push to the other.
    std::vector<std::string> types;
    std::vector<std::string> amounts;
    if (!challenge->statBonus.empty()) {
        // A stat bonus is the challenge's reward: its other rewards are not listed.
        for (const auto& [stat, percentage] : challenge->statBonus) {
            // Stat 2 with a bonus of 5 gives "StatBoost_POW" here and "5.0" in the amounts.
            types.push_back("StatBoost_" + StatCode(stat));
            amounts.push_back(OneDecimal(percentage));
        }
    } else {
        for (const auto& [type, amount] : challenge->rewards) {
            types.push_back(type);
            amounts.push_back(std::to_string(amount));
        }
    }
    // A challenge with neither a stat bonus nor rewards leaves both keys out instead of sending
    // empty strings.
    if (types.empty()) return;
    payload.Add("LoadoutChallengeBonusRewardType", Joined(types)).Add("LoadoutChallengeBonusRewardAmount", Joined(amounts));
}

// The current round's challenge, when the race-weekend manager has one.
void GameAnalyticsCollector::AddRaceWeekendEventPayload(AnalyticsPayload& payload, const std::optional<RaceWeekendFacts>&) const {
    // The service is asked while the event is being built, so the event describes the challenge of
    // that moment; an unset service adds nothing.
    const auto& challenge = m_settings.features.loadoutChallenge;
    if (challenge) AddDefaultLoadoutChallengePayload(payload, challenge());
}

void GameAnalyticsCollector::EnteredRaceWeekend(const std::optional<RaceWeekendFacts>& raceWeekend, int32_t entryFee,
                                                int32_t bestPossibleLoadoutPower, bool isTeamScoreLow) {
    SendGuarded("WKND.Enter", [&](AnalyticsPayload& payload) {
        AddStandardPayload(payload);
        AddRaceWeekendPayload(payload, raceWeekend);
        payload.Add("entryFee", entryFee)
            .Add("RaceWeekendType", RaceWeekendType(raceWeekend))
            .Add("PlayerMaxTeamScore", bestPossibleLoadoutPower)
            .Add("TeamScoreWarning", isTeamScoreLow);
        AddRaceWeekendEventPayload(payload, raceWeekend);
    });
}

// Sends the race's result and also returns the finished payload, so that it can be handed to
// FinishedRaceWeekendRaceWithLoadoutChallenge as its cached payload. The result stays empty if the
// builder did not get as far as its last line.
std::optional<EventParameters> GameAnalyticsCollector::FinishedRaceWeekendRace(const std::optional<RaceWeekendFacts>& raceWeekend,
                                                                               int32_t pointsEarned, int32_t raceFee, bool raceWon) {
    std::optional<EventParameters> sent;
    SendGuarded("WKND.Updated", [&](AnalyticsPayload& payload) {
        const RaceAnalyticsServices& race = m_settings.race;
        AddStandardPayload(payload);
        AddRaceWeekendPayload(payload, raceWeekend);
        // Each race service is optional, and a missing one only leaves its own fields out of the
        // event.
        if (race.addRacePayload) race.addRacePayload(payload);
        if (race.addRaceStartPayloads) race.addRaceStartPayloads(payload);
        if (race.addDrsPayload) race.addDrsPayload(payload);
        payload.Add("pointsEarned", pointsEarned).Add("raceFee", raceFee).Add("RaceWon", raceWon).Add("RaceWeekendType", RaceWeekendType(raceWeekend));
        AddRaceWeekendEventPayload(payload, raceWeekend);
        // The follow-up event logs this object again under the same session keys, as the
        // front would have stamped them on it.
        if (QuarnAnalytics* analytics = m_settings.analytics ? m_settings.analytics() : nullptr) {
            payload.Add("session_id", analytics->SessionId()).Add("event_order", analytics->EventOrder());
        }
        // Taken as the last step so the copy holds every field added above; a field added after
        // this line would reach this event but not the follow-up.
        sent = payload.Json();
    });
    return sent;
}

void GameAnalyticsCollector::FinishedRaceWeekendRaceWithLoadoutChallenge(int32_t conditionsMet, bool bonusMet, int32_t pointsEarned,
                                                                         int32_t pointsEarnedLoadoutChallenge, int32_t playerScore,
                                                                         int32_t rivalScore, const EventParameters& cachedPayload) {
    SendGuarded("WKND.UpdatedWithLoadoutChallengeInfo", [&](AnalyticsPayload& payload) {
        // Replaces the whole payload with the cached one, so anything put in before this line is
        // lost and the additions have to come after it. The standard payload is not added again,
        // because the cached object already carries it.
        payload = AnalyticsPayload(cachedPayload);
        payload.Add("LoadoutChallengeConditionsMet", conditionsMet).Add("LoadoutChallengeBonusMet", bonusMet);
        // The cached value counts the race alone, so it is taken out before the total goes in
        // under the same key. A race worth 10 points with 5 from the challenge reports
        // pointsEarned 15 and pointsEarnedLoadoutChallenge 5.
        payload.Remove("pointsEarned");
        payload.Add("pointsEarned", pointsEarned + pointsEarnedLoadoutChallenge)
            .Add("pointsEarnedLoadoutChallenge", pointsEarnedLoadoutChallenge)
            .Add("PlayerScore", playerScore)
            .Add("RivalScore", rivalScore);
    });
}

void GameAnalyticsCollector::CompletedRaceWeekendEvent(const std::optional<RaceWeekendFacts>& raceWeekend) {
    // Makes the report once per race weekend however often this is called in a row. Only the
    // latest id is kept, so the comparison is with the last weekend reported, not with all earlier
    // ones.
    if (!raceWeekend || GetStringStat(k_lastCompletedRaceWeekend, "") == raceWeekend->id) return;
    // The id is stored before the event is sent, so a send that fails is not tried again at the
    // next call.
    SetStringStat(k_lastCompletedRaceWeekend, raceWeekend->id, true);
    SendWith("WKND.GPCompleted", [&](AnalyticsPayload& payload) { AddRaceWeekendPayload(payload, raceWeekend); });
}

void GameAnalyticsCollector::PreRaceLoadoutEdited(int32_t numberOfLoadoutChanges, const std::optional<RaceWeekendFacts>& raceWeekend) {
    SendWith("WKND.PreRaceLoadoutEdited", [&](AnalyticsPayload& payload) {
        AddRaceWeekendPayload(payload, raceWeekend);
        payload.Add("LoadoutChanges", numberOfLoadoutChanges);
        AddRaceWeekendEventPayload(payload, raceWeekend);
    });
}

void GameAnalyticsCollector::PreRaceScreenOpened(const std::optional<RaceWeekendFacts>& raceWeekend) {
    SendWith("WKND.PreRacePopUp", [&](AnalyticsPayload& payload) {
        AddRaceWeekendPayload(payload, raceWeekend);
        AddRaceWeekendEventPayload(payload, raceWeekend);
    });
}

// Turns the stage the player has moved to into the outcome of the round just left, and names that
// round. The tie-break figures are added only when the caller has them.
void GameAnalyticsCollector::ChangedRaceWeekendStage(const std::optional<RaceWeekendFacts>& raceWeekend, const std::string& lastEnteredRound,
                                                     const std::string& lastQualifyingRound, RaceWeekendStage newState,
                                                     const std::optional<TieBreakFacts>& tieBreaks) {
    // Kept for RaceWeekendStage::Other, which goes out as "Invalid" with an empty previous round.
    std::string endState = "Invalid";
    std::string previousRound;
    switch (newState) {
        // The qualifying round's name comes from the caller here, whereas the stage after it has
        // one fixed predecessor.
        case RaceWeekendStage::InOpening: endState = "Promoted"; previousRound = lastQualifyingRound; break;
        case RaceWeekendStage::InAllOut: endState = "Promoted"; previousRound = "OpeningRound"; break;
        case RaceWeekendStage::Finished:
            // Finished covers two outcomes, told apart by the last round entered: "AllOutRound"
            // gives "Finished", and any other value, an empty one included, gives "Eliminated".
            endState = lastEnteredRound == "AllOutRound" ? "Finished" : "Eliminated";
            previousRound = "AllOutRound";
            break;
        // The previous round stays empty for this stage.
        case RaceWeekendStage::InQualifying: endState = "DidNotQualify"; break;
        case RaceWeekendStage::Other: break;
    }
    SendWith("WKND.Stage", [&](AnalyticsPayload& payload) {
        AddRaceWeekendPayload(payload, raceWeekend);
        payload.Add("EndState", endState).Add("RaceWeekendType", RaceWeekendType(raceWeekend)).Add("PreviousRound", previousRound);
        if (tieBreaks) {
            // The numbers in the keys give each tie-break's place. The two fastest laps go out in
            // seconds, and a round with no lap times reports 0.
            payload.Add("TieBreak1AllRoundsScore", tieBreaks->allRoundsScore)
                .Add("TieBreak2CurrentRoundRaces", tieBreaks->currentRoundRaces)
                .Add("TieBreak3AllRoundsRaces", tieBreaks->allRoundsRaces)
                .Add("TieBreak4CurrentRoundFastestLap", FastestLap(tieBreaks->bestLapTimesMs))
                .Add("TieBreak5PreviousRoundFastestLap", FastestLap(tieBreaks->previousBestLapTimesMs));
        }
        AddRaceWeekendEventPayload(payload, raceWeekend);
    });
}

void GameAnalyticsCollector::RaceWeekendPrizeAwarded(const std::optional<RaceWeekendFacts>& raceWeekend,
                                                     const std::vector<RaceWeekendRewardAnalyticsData>& rewards) {
    SendGuarded("WKND.Prize.Awarded", [&](AnalyticsPayload& payload) {
        AddStandardPayload(payload);
        AddClubs(payload);
        AddRaceWeekendPayload(payload, raceWeekend);
        for (std::size_t i = 0; i < rewards.size(); ++i) {
            // Prizes are numbered from 1 with no upper limit: the first gives "reward1" and
            // "reward1Amount". An empty list adds no reward keys, and the event is still sent.
            const std::string key = "reward" + std::to_string(i + 1);
            payload.Add(key, rewards[i].RewardName).Add(key + "Amount", rewards[i].RewardAmount);
        }
        payload.Add("RaceWeekendType", RaceWeekendType(raceWeekend));
        AddRaceWeekendEventPayload(payload, raceWeekend);
    });
}

void GameAnalyticsCollector::ReceivedMedal(const std::optional<MedalFacts>& medal, const std::optional<RaceWeekendFacts>& raceWeekend,
                                           const std::string& resultsRound, const std::string& source) {
    // The medal is the subject of the event, so without its facts nothing is sent, unlike an
    // unknown card, which still yields an event with "None" values.
    if (!medal) {
        pitlune::QZLogUtil::LogError(k_logSectionName, "database medal item was null");
        return;
    }
    SendWith("Medal.Get", [&](AnalyticsPayload& payload) {
        AddRaceWeekendPayload(payload, raceWeekend);
        // The medal carries its own race-weekend id, reported apart from the "RaceWeekendId" of
        // the weekend passed in, which may be absent.
        payload.Add("MedalEvent", medal->raceWeekendId)
            .Add("MedalDifficulty", medal->difficulty)
            .Add("MedalRank", medal->tier)
            .Add("MedalTheme", medal->theme)
            .Add("MedalSeason", medal->season)
            .Add("MedalSource", source)
            .Add("MedalLastRound", resultsRound)
            .Add("RaceWeekendType", RaceWeekendType(raceWeekend));
    });
}

void GameAnalyticsCollector::GPLimitationsPopupOpened(const std::optional<RaceWeekendFacts>& raceWeekend, const std::string& triggerSource,
                                                      int32_t maxSeries, bool legendaryDriversBanned, bool requirementsMet) {
    SendWith("LoadoutLimitation.PopUp", [&](AnalyticsPayload& payload) {
        AddRaceWeekendPayload(payload, raceWeekend);
        payload.Add("PopUpTrigger", triggerSource)
            .Add("AssetSeriesLimitation", maxSeries)
            .Add("LegendaryDriverLimitation", legendaryDriversBanned)
            .Add("RequirementsMet", requirementsMet);
    });
}

// Repeats the fields of the pop-up's opening event and adds the action taken. Keep the two sets
// alike, so that an action can be compared with the opening it followed.
void GameAnalyticsCollector::GPLimitationsPopupAction(const std::optional<RaceWeekendFacts>& raceWeekend, const std::string& triggerSource,
                                                      int32_t maxSeries, bool legendaryDriversBanned, bool requirementsMet,
                                                      const std::string& action) {
    SendWith("LoadoutLimitation.PopUpAction", [&](AnalyticsPayload& payload) {
        AddRaceWeekendPayload(payload, raceWeekend);
        payload.Add("PopUpTrigger", triggerSource)
            .Add("Action", action)
            .Add("AssetSeriesLimitation", maxSeries)
            .Add("LegendaryDriverLimitation", legendaryDriversBanned)
            .Add("RequirementsMet", requirementsMet);
    });
}

}  // namespace Quarn::Analytics
