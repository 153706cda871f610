// The collector's progression events: the pit pass and club gifts, collection points and
// milestones, sprint events, creator codes, timed power-ups, club tournaments and
// objectives, with the reward description they share (BuildRewardInfo).
#include "analytics/GameAnalyticsCollector.h"

#include "foundation/logging/QZLogUtil.h"
#include "foundation/utilities/ConvertUtils.h"

#include <algorithm>

namespace Quarn::Analytics {
namespace {

using RewardType = pitlune::RewardData::Type;

// Reports what players earn, claim and spend in the pit pass, collections, sprint events,
// power-ups, club tournaments and objectives. A method passes an event name and a lambda that
// fills the payload to SendWith or SendGuarded. SendWith suits events whose own keys follow the
// standard payload; the tournament events use SendGuarded and add the standard payload themselves,
// so that their keys can come first. Events about a reward name its type with RewardTypeName, and
// several also describe it with BuildRewardInfo, which looks cards, crates and liveries up through
// the feature callbacks. Those callbacks may be unset, and a lookup then counts as not found.
constexpr std::string_view k_logSectionName = "AnalyticsCollector";
// Name of the stored counter that PitPassScreenViewed reads and raises; renaming it would start
// the count again from 0.
constexpr const char* k_pitPassViews = "PitPassScreenViews";

// These texts are sent as event values and also appear in log lines, so changing one changes the
// reported data. The results are string literals, which stay valid for the whole run.
const char* RewardTypeName(RewardType type) {
    switch (type) {
        case RewardType::None: return "None";
        case RewardType::SoftCurrency: return "SoftCurrency";
        case RewardType::HardCurrency: return "HardCurrency";
        case RewardType::Boost: return "Boost";
        case RewardType::Driver: return "Driver";
        case RewardType::CarPart: return "CarPart";
        case RewardType::Medal: return "Medal";
        case RewardType::Crate: return "Crate";
        case RewardType::RateRewardFlag: return "RateRewardFlag";
        case RewardType::RacePoints: return "RacePoints";
        case RewardType::DivisionChange: return "DivisionChange";
        case RewardType::CommonCards: return "CommonCards";
        case RewardType::RareCards: return "RareCards";
        case RewardType::EpicCards: return "EpicCards";
        case RewardType::FreeSpinTicket: return "FreeSpinTicket";
        case RewardType::GoldSpinTicket: return "GoldSpinTicket";
        case RewardType::Reputation: return "Reputation";
        case RewardType::Livery: return "Livery";
        case RewardType::DoubleCoinsPowerUp: return "DoubleCoinsPowerUp";
        case RewardType::DoubleTrophiesPowerUp: return "DoubleTrophiesPowerUp";
        case RewardType::DoubleFlagsPowerUp: return "DoubleFlagsPowerUp";
        case RewardType::DoubleReputationPowerUp: return "DoubleReputationPowerUp";
        case RewardType::CrateTimeReductionPowerUp: return "CrateTimeReductionPowerUp";
        case RewardType::LegacyPoints: return "LegacyPoints";
        case RewardType::PitPassTrophy: return "PitPassTrophy";
        case RewardType::ObjectivesCoins: return "ObjectivesCoins";
    }
    // Only a value outside the enumerators gets here, for instance one cast from an unexpected
    // number.
    return "Unknown";
}

// The power-up a power-up reward grants, by its type name.
std::optional<std::string> PowerUpName(RewardType type) {
    switch (type) {
        case RewardType::DoubleCoinsPowerUp: return "PowerUpCoins";
        case RewardType::DoubleTrophiesPowerUp: return "PowerUpTrophies";
        case RewardType::DoubleFlagsPowerUp: return "PowerUpFlags";
        case RewardType::DoubleReputationPowerUp: return "PowerUpReputation";
        case RewardType::CrateTimeReductionPowerUp: return "PowerUpTimeCrateReduction";
        // Having no name is no error here. BuildRewardInfo uses the empty result to tell power-ups
        // from the types it does not support, and does the logging itself.
        default: return std::nullopt;
    }
}

// Calling an empty std::function throws, so an unset callback is treated as an id that was not
// found. T is deduced from the callback's exact type: it has to be a std::function that takes a
// const std::string& and returns an optional.
template <typename T>
std::optional<T> Found(const std::function<std::optional<T>(const std::string&)>& lookUp, const std::string& id) {
    return lookUp ? lookUp(id) : std::nullopt;
}

// Returns nullopt after logging, so that a failed lookup can be logged and answered in one
// expression, as in `card ? text : Missing(reward)`. The line names the type and the id, for
// example "Reward info: no Driver" followed by the item's guid.
std::optional<std::string> Missing(const pitlune::RewardData& reward) {
    pitlune::QZLogUtil::LogError(k_logSectionName, std::string("Reward info: no ") + RewardTypeName(reward.RewardType) + " " + reward.ItemGuid);
    return std::nullopt;
}

}  // namespace

// Gives the text sent as "Reward". Currencies have fixed words, items are looked up by ItemGuid,
// and power-ups are tried after the switch. nullopt has three sources: a None reward, which is
// silent, and a failed lookup or an unsupported type, which are both logged. The amount is not
// part of the text; callers send it under a key of its own.
std::optional<std::string> GameAnalyticsCollector::BuildRewardInfo(const pitlune::RewardData& reward) const {
    const FeatureAnalyticsServices& features = m_settings.features;
    switch (reward.RewardType) {
        // No reward (a track's milestone that gives nothing on it): nothing to describe.
        case RewardType::None: return std::nullopt;
        case RewardType::SoftCurrency: return "Coins";
        case RewardType::HardCurrency: return "Cash";
        case RewardType::LegacyPoints: return "LegacyPoints";
        case RewardType::Boost: {
            // Two sources are tried in order: the boost name lookup first, then the general card
            // lookup. An error is logged only if both fail, so a boost known to just one of them
            // is still described.
            std::optional<std::string> name = Found(features.boostCardName, reward.ItemGuid);
            if (!name) {
                if (const auto card = Found(features.card, reward.ItemGuid)) name = card->name;
            }
            return name ? "Boost_" + *name : Missing(reward);
        }
        case RewardType::Driver: {
            // A driver is described by the card's tagName, where a car part below uses its name;
            // both end in the rarity. A tag "ABC" with rarity "Epic" gives "Driver_ABC_Epic".
            const auto card = Found(features.card, reward.ItemGuid);
            return card ? "Driver_" + card->tagName + "_" + card->rarity : Missing(reward);
        }
        case RewardType::CarPart: {
            const auto card = Found(features.card, reward.ItemGuid);
            return card ? "Component_" + card->name + "_" + card->rarity : Missing(reward);
        }
        case RewardType::Crate: {
            const auto crate = Found(features.crate, reward.ItemGuid);
            if (!crate) return Missing(reward);
            // An asset pack shows a range of series, a plain crate only its own. With minSeries 2,
            // series 5 and type "Rare", a pack reads "Series 2 - 5 Rare Asset Bundle" and a crate
            // "Series 5 Rare Crate".
            if (crate->assetPack) {
                return "Series " + std::to_string(crate->minSeries) + " - " + std::to_string(crate->series) + " " + crate->typeName +
                       " Asset Bundle";
            }
            return "Series " + std::to_string(crate->series) + " " + crate->typeName + " Crate";
        }
        case RewardType::Livery: {
            // The livery's name is sent as it was found, without a prefix like the "Boost_" or
            // "Driver_" of the card rewards.
            const auto name = Found(features.liveryName, reward.ItemGuid);
            return name ? name : Missing(reward);
        }
        // Leaves the switch without logging, because the power-up types also land here and are
        // resolved next. What remains, such as Medal or RacePoints, ends in the error below.
        default: break;
    }
    if (std::optional<std::string> powerUp = PowerUpName(reward.RewardType)) return powerUp;
    pitlune::QZLogUtil::LogError(k_logSectionName, "Trying to get reward info for unsupported reward type!");
    return std::nullopt;
}

// The gold spin's offer is a store event; its prize's type is named as the reward events name it.
void GameAnalyticsCollector::GoldSpinShownAfterFree(const pitlune::RewardData& prize) {
    // SendGuarded is used without a call to AddStandardPayload, so this lambda contributes only
    // the prize's type and amount.
    SendGuarded("GoldSpin.Offer", [&prize](AnalyticsPayload& payload) {
        payload.Add("Spin1PrizeType", RewardTypeName(prize.RewardType)).Add("Spin1PrizeAmount", prize.Amount);
    });
}

// The pit pass index is sent under the key "Exhibition", as in the other pit pass events here, so
// the events can be matched on it.
void GameAnalyticsCollector::TrophiesGained(int64_t trophiesAwarded, const std::string& rewardSource, int32_t nextMilestoneIndex,
                                            int32_t trophiesNeededForNextMilestone, int32_t pitPassIndex, int32_t powerUpAmount) {
    SendWith("PitPass.Trophies.Gained", [&](AnalyticsPayload& payload) {
        payload.Add("Amount", trophiesAwarded)
            .Add("Source", rewardSource)
            .Add("NextMilestone", nextMilestoneIndex)
            .Add("TrophiesUntilNextMilestone", trophiesNeededForNextMilestone)
            .Add("Exhibition", pitPassIndex)
            .Add("PowerUpAmount", powerUpAmount);
    });
}

// Common sender for events that carry just a source and the pit pass index; the caller supplies
// the event name.
void GameAnalyticsCollector::PitPassSourceEvent(const char* eventName, const std::string& source, int32_t pitPassIndex) {
    SendWith(eventName, [&](AnalyticsPayload& payload) { payload.Add("Source", source).Add("Exhibition", pitPassIndex); });
}

// Gives the claimed and reached events the same keys, so a key added here appears in both. "Track"
// holds whatever text the caller passes: "Premium" or "Free" from MilestoneRewardClaimed, the
// claim type from MilestoneReached. "RewardType" always has a text, while "Reward" is given
// nullopt when BuildRewardInfo has no description.
void GameAnalyticsCollector::PitPassMilestoneEvent(const char* eventName, int32_t milestoneIndex, const std::string& track,
                                                   int32_t pitPassIndex, bool hasPremium, int32_t trophyCost,
                                                   const pitlune::RewardData& reward, bool milestoneSkipped) {
    SendWith(eventName, [&](AnalyticsPayload& payload) {
        payload.Add("MilestoneNumber", milestoneIndex)
            .Add("Track", track)
            .Add("Exhibition", pitPassIndex)
            .Add("RewardType", RewardTypeName(reward.RewardType))
            .Add("Reward", BuildRewardInfo(reward))
            .Add("PremiumBought", hasPremium)
            .Add("Amount", reward.Amount)
            .Add("TrophyCost", trophyCost)
            .Add("Skipped", milestoneSkipped);
    });
}

// A coin or cash reward is reported twice: first as currency given, then as a claimed milestone.
// Claiming 500 coins at premium milestone 7 calls CurrencyGiven with 500, "Milestone Premium" and
// "Milestone 7", and then sends the claim with Track "Premium". Other reward types send only the
// claim.
void GameAnalyticsCollector::MilestoneRewardClaimed(int32_t milestoneIndex, bool isPremium, int32_t pitPassIndex, bool hasPremium,
                                                    int32_t trophyCost, const pitlune::RewardData& reward, bool milestoneSkipped) {
    const std::string track = isPremium ? "Premium" : "Free";
    if (reward.RewardType == RewardType::SoftCurrency || reward.RewardType == RewardType::HardCurrency) {
        // Testing for one currency is enough, because the surrounding condition has already ruled
        // out everything but the two.
        const auto currency = reward.RewardType == RewardType::SoftCurrency ? pitlune::QZCurrencyType::SoftCurrency
                                                                             : pitlune::QZCurrencyType::HardCurrency;
        CurrencyGiven(currency, reward.Amount, "Milestone " + track, "Milestone " + std::to_string(milestoneIndex), nullptr);
    }
    PitPassMilestoneEvent("PitPass.MilestoneReward.Claimed", milestoneIndex, track, pitPassIndex, hasPremium, trophyCost, reward,
                          milestoneSkipped);
}

// Reports no currency, even when the reward is coins or cash; that is left to
// MilestoneRewardClaimed, so an amount is not reported both on reaching and on claiming.
void GameAnalyticsCollector::MilestoneReached(int32_t milestoneIndex, const std::string& claimType, int32_t pitPassIndex,
                                              bool hasPremium, int32_t trophyCost, const pitlune::RewardData& reward,
                                              bool milestoneSkipped) {
    PitPassMilestoneEvent("PitPass.Milestone.Reached", milestoneIndex, claimType, pitPassIndex, hasPremium, trophyCost, reward,
                          milestoneSkipped);
}

// The counter goes up on every view, but the event is sent only while the earlier count is 2 or
// less. Starting from 0, the first three views (earlier counts 0, 1 and 2) are sent, and the
// fourth is just counted.
void GameAnalyticsCollector::PitPassScreenViewed() {
    const int32_t before = GetIntStat(k_pitPassViews, 0);
    SetIntStat(k_pitPassViews, before + 1, true);
    if (before <= 2) SendStandard("PitPass.Viewed");
}

// The trophy balance is the caller's figure, sent as given; nothing is read or changed here.
void GameAnalyticsCollector::BucksDepositedInBonusBank(int32_t bucksAmount, int32_t trophyBalance, int32_t pitPassIndex) {
    SendWith("Bucks.Deposited", [&](AnalyticsPayload& payload) {
        payload.Add("Amount", bucksAmount).Add("TrophiesBalance", trophyBalance).Add("Exhibition", pitPassIndex);
    });
}

void GameAnalyticsCollector::ClubGiftSent(const std::string& senderId, const std::string& senderName, const std::string& source,
                                          const std::string& exhibition) {
    SendWith("ClubGiftSent", [&](AnalyticsPayload& payload) {
        payload.Add("SenderID", senderId).Add("SenderName", senderName).Add("Source", source).Add("Exhibition", exhibition);
    });
}

// Has the keys of ClubGiftSent plus the number of claimed gifts. In both events the exhibition is
// a text from the caller, whereas the pit pass events put an integer index under that key.
void GameAnalyticsCollector::ClubGiftReceived(const std::string& senderId, const std::string& senderName, const std::string& source,
                                              const std::string& exhibition, int32_t claimedGifts) {
    SendWith("ClubGiftReceived", [&](AnalyticsPayload& payload) {
        payload.Add("SenderID", senderId)
            .Add("SenderName", senderName)
            .Add("Source", source)
            .Add("Exhibition", exhibition)
            .Add("ClaimedGifts", claimedGifts);
    });
}

void GameAnalyticsCollector::CollectionPointsGained(int32_t amountGained, const CollectionCardFacts& card, int32_t pointsBalance) {
    SendWith("Collection.Points.Gained", [&](AnalyticsPayload& payload) {
        // The card's level is counted from 0 and reported from 1, with negative levels raised to 0
        // first: -1 and 0 are both sent as 1, and 4 is sent as 5. The name goes through
        // ToAlphaNumericOnly, so the GUID is the key to use for identifying the card exactly.
        payload.Add("Amount", amountGained)
            .Add("CardName", pitlune::RegexConvert::ToAlphaNumericOnly(card.name))
            .Add("CardGUID", card.guid)
            .Add("CardRarity", card.rarity)
            .Add("CardLevel", std::max(card.level, 0) + 1)
            .Add("CardUnlockSeries", card.unlockSeries)
            .Add("SoftCurrencyAmount", card.softCurrencyCost)
            .Add("CollectionPointsBalance", pointsBalance);
    });
}

void GameAnalyticsCollector::CollectionMilestoneReached(int32_t milestoneIndex, int32_t pointsNeeded, int32_t cumulativePointsNeeded) {
    SendWith("Collection.Milestone.Reached", [&](AnalyticsPayload& payload) {
        payload.Add("CollectionMilestone", milestoneIndex)
            .Add("CollectionMilestonePointsRequired", pointsNeeded)
            .Add("CollectionMilestoneCumulativePointsRequired", cumulativePointsNeeded);
    });
}

// Uses "RewardAmount" where the pit pass milestones use "Amount". Unlike MilestoneRewardClaimed,
// it does not call CurrencyGiven for a coin or cash reward.
void GameAnalyticsCollector::CollectionMilestoneClaimed(int32_t milestoneIndex, const pitlune::RewardData& reward) {
    SendWith("Collection.Milestone.Claimed", [&](AnalyticsPayload& payload) {
        payload.Add("CollectionMilestone", milestoneIndex)
            .Add("RewardType", RewardTypeName(reward.RewardType))
            .Add("Reward", BuildRewardInfo(reward))
            .Add("RewardAmount", reward.Amount);
    });
}

// The second argument goes out as the points goal and is not compared with the balance here.
void GameAnalyticsCollector::CollectionMilestoneScreenViewed(int32_t pointsBalance, int32_t pointsNeededForNextMilestone) {
    SendWith("Collection.Milestone.ScreenViewed", [&](AnalyticsPayload& payload) {
        payload.Add("CollectionPointsBalance", pointsBalance).Add("CollectionMilestonePointsGoal", pointsNeededForNextMilestone);
    });
}

// Sends the player's result and up to four rivals, best first. Take A with 50 points, the player
// with 80, B with 50 and C with 20, in server order. Sorted, that is player, A, B, C, so Rival1 is
// 50 at position 2, Rival2 is 50 at 3, Rival3 is 20 at 4, and Rival4 is -1 for both values. The
// player's own score and position come from `prize`, not from the list.
void GameAnalyticsCollector::SprintEventBucketEnd(const std::vector<SprintParticipantFacts>* participants, const SprintPrizeFacts& prize) {
    SendWith("SprintEventBucket.End", [&](AnalyticsPayload& payload) {
        if (m_settings.race.addSprintEventPayload) m_settings.race.addSprintEventPayload(payload);
        // Works on a copy, so the sort leaves the caller's list in its order. A null pointer
        // counts as an empty list, and all four rivals are then sent as -1.
        std::vector<SprintParticipantFacts> ordered = participants ? *participants : std::vector<SprintParticipantFacts>{};
        // Highest points first; a tie keeps the server's order, so positions do not swap
        // from one report to the next.
        std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.points > b.points; });
        std::vector<std::pair<int64_t, int32_t>> rivals;  // points, position
        for (std::size_t i = 0; i < ordered.size(); ++i) {
            // The position is taken from the full order, before the player is left out. If the
            // player is second, the rivals hold positions 1, 3, 4 and so on, not a renumbered 1,
            // 2, 3.
            if (ordered[i].playerId != prize.playerId) rivals.emplace_back(ordered[i].points, static_cast<int32_t>(i + 1));
        }
        payload.Add("PlayerFinalRacePoints", prize.finalScore).Add("PlayerFinalPosition", prize.position);
        // Always runs four times, so the event has the same keys whatever the bucket's size.
        // Rivals beyond the fourth are left out, and missing ones get -1, which no real position
        // can be, since positions start at 1.
        for (std::size_t n = 1; n <= 4; ++n) {
            const std::string rival = "Rival" + std::to_string(n);
            if (n <= rivals.size()) {
                payload.Add(rival + "FinalRacePoints", rivals[n - 1].first).Add(rival + "FinalPosition", rivals[n - 1].second);
            } else {
                payload.Add(rival + "FinalRacePoints", -1).Add(rival + "FinalPosition", -1);
            }
        }
    });
}

// Adds the same sprint payload as the bucket's end event, when its callback is set, before the
// race's own points and position.
void GameAnalyticsCollector::SprintEventRaceComplete(int64_t points, int32_t leaderboardPosition) {
    SendWith("SprintEvent.RaceComplete", [&](AnalyticsPayload& payload) {
        if (m_settings.race.addSprintEventPayload) m_settings.race.addSprintEventPayload(payload);
        payload.Add("SprintEventPoints", points).Add("SprintEventsLeaderboardPosition", leaderboardPosition);
    });
}

// Validity is sent as the text "True" or "False", not as a bool like the flags in the power-up
// events. The code is sent whether or not it was valid.
void GameAnalyticsCollector::CreatorSupportCodeEntered(const std::string& code, bool isValid) {
    SendWith("CreatorSupport.CodeEntered", [&](AnalyticsPayload& payload) {
        payload.Add("ValidCreatorCode", isValid ? "True" : "False").Add("CreatorCodeEntered", code);
    });
}

// The code's key here is "CreatorCode", while the entered event uses "CreatorCodeEntered"; a query
// covering both has to read both keys.
void GameAnalyticsCollector::CreatorSupportCodeExpired(const std::string& code, const std::string& name) {
    SendWith("CreatorSupport.CodeExpired", [&](AnalyticsPayload& payload) { payload.Add("CreatorCode", code).Add("CreatorCodeName", name); });
}

// An absent source or source info is sent as "N/A", so both keys are present in every event. The
// durations are passed on as given: nothing here checks that the new one matches the granted and
// remaining ones.
void GameAnalyticsCollector::LogPowerUpGet(const std::string& powerUpType, double duration, bool extendFlag, double newDuration,
                                           double previousRemainingDuration, const std::optional<std::string>& source,
                                           const std::optional<std::string>& sourceInfo) {
    SendWith("Client.PowerUp.Get", [&](AnalyticsPayload& payload) {
        payload.Add("PowerUpType", powerUpType)
            .Add("PowerUpDuration", duration)
            .Add("ExtendFlag", extendFlag)
            .Add("PowerUpNewDuration", newDuration)
            .Add("PowerUpPreviousRemainingDuration", previousRemainingDuration)
            .Add("Source", source.value_or("N/A"))
            .Add("SourceInfo", sourceInfo.value_or("N/A"));
    });
}

// The duration is sent as "PowerUpTotalDuration", a different key from the "PowerUpDuration" of
// the get event.
void GameAnalyticsCollector::LogPowerUpExpire(const std::string& powerUpType, double duration) {
    SendWith("Client.PowerUp.Expire", [&](AnalyticsPayload& payload) {
        payload.Add("PowerUpType", powerUpType).Add("PowerUpTotalDuration", duration);
    });
}

void GameAnalyticsCollector::LogPowerUpPopUpExpire(const std::string& powerUpType) {
    SendWith("PowerUp.PopUpExpire", [&](AnalyticsPayload& payload) { payload.Add("PowerUpType", powerUpType); });
}

// The action is free text from the caller and is not checked against a list here.
void GameAnalyticsCollector::LogPowerUpPopUpExpireAction(const std::string& action, bool doNotShowAgainFlag) {
    SendWith("PowerUp.PopUpExpireAction", [&](AnalyticsPayload& payload) {
        payload.Add("Action", action).Add("DoNotShowAgainFlag", doNotShowAgainFlag);
    });
}

// Adds the keys the three tournament events have in common; they call it before anything else. The
// minimum reputation points are not among them: only ClubTournamentRaceComplete sends those.
void GameAnalyticsCollector::AddClubTournamentPayload(AnalyticsPayload& payload, const ClubTournamentFacts& tournament) const {
    payload.Add("ClubTournamentName", tournament.name)
        .Add("ClubTournamentStart", tournament.start)
        .Add("ClubTournamentBucketID", tournament.bucketId)
        .Add("ClubTournamentBucketSize", tournament.bucketSize)
        .Add("ClubTournamentClubReputationPoints", tournament.clubReputation)
        .Add("ClubTournamentPlayerReputationPoints", tournament.playerReputation)
        .Add("ClubTournamentClubRanking", tournament.clubRanking)
        .Add("ClubTournamentPlayerRanking", tournament.playerRanking)
        .Add("Top100ClubRank", tournament.top100ClubRank);
}

void GameAnalyticsCollector::ClubTournamentRaceComplete(const ClubTournamentFacts& tournament, int64_t earnedReputationPoints) {
    SendGuarded("ClubTournament.RaceComplete", [&](AnalyticsPayload& payload) {
        // The tournament's keys lead: the tournament dashboards read them first.
        AddClubTournamentPayload(payload, tournament);
        AddStandardPayload(payload);
        // The race payload is optional and goes between the standard and club payloads. The other
        // two tournament events do not add it, as they do not report a race.
        if (m_settings.race.addRacePayload) m_settings.race.addRacePayload(payload);
        AddClubs(payload);
        payload.Add("EarnedReputationPoints", earnedReputationPoints)
            .Add("MinReputationClubPoint", tournament.minClubReputation)
            .Add("MinReputationPlayerPoint", tournament.minPlayerReputation);
    });
}

void GameAnalyticsCollector::ClubTournamentScreenViewed(const ClubTournamentFacts& tournament, const std::string& screen) {
    SendGuarded("ClubTournament.ScreenViewed", [&](AnalyticsPayload& payload) {
        AddClubTournamentPayload(payload, tournament);
        AddStandardPayload(payload);
        AddClubs(payload);
        payload.Add("ScreenName", screen);
    });
}

// The reward's type and amount are the caller's own arguments, not reward.RewardType and
// reward.Amount. `reward` serves only for the description, so the caller has to keep the three in
// agreement.
void GameAnalyticsCollector::ClubTournamentRewardClaimed(const ClubTournamentFacts& tournament, const std::string& rewardSource,
                                                         const std::string& rewardType, const pitlune::RewardData& reward,
                                                         int64_t amount) {
    SendGuarded("ClubTournamentReward.Claimed", [&](AnalyticsPayload& payload) {
        AddClubTournamentPayload(payload, tournament);
        AddStandardPayload(payload);
        AddClubs(payload);
        payload.Add("RewardSource", rewardSource).Add("RewardType", rewardType).Add("Reward", BuildRewardInfo(reward)).Add("Amount", amount);
    });
}

// While no callback is set this adds nothing, and the objective events are sent with their own
// keys alone.
void GameAnalyticsCollector::AddObjectives(AnalyticsPayload& payload) const {
    if (m_settings.features.addObjectivesPayload) m_settings.features.addObjectivesPayload(payload);
}

// `guidId` picks the form in which the id is handed to the payload: parsed into a Guid, or as the
// text it came in. The other keys are the same either way. LogObjectiveCompleted asks for the
// text; the currency claim and the narrative popup ask for the Guid.
void GameAnalyticsCollector::AddObjectiveKeys(AnalyticsPayload& payload, const ObjectiveFacts& objective, bool guidId) const {
    if (guidId) {
        payload.Add("ObjectiveID", base::Guid::Parse(objective.id));
    } else {
        payload.Add("ObjectiveID", objective.id);
    }
    payload.Add("ObjectiveType", objective.refreshType).Add("ObjectiveTitle", objective.title).Add("ObjectiveDescription", objective.description);
}

// Of the objective events here, only this one also reports the trophies. "Amount" is the
// objective's points.
void GameAnalyticsCollector::LogObjectiveCompleted(const ObjectiveFacts& objective, const std::string& claimMethod) {
    SendWith("Objectives.Completed", [&](AnalyticsPayload& payload) {
        AddObjectives(payload);
        AddObjectiveKeys(payload, objective, false);
        payload.Add("Amount", objective.points)
            .Add("Trophies", objective.trophies)
            .Add("Target", objective.target)
            .Add("ClaimMethod", claimMethod);
    });
}

void GameAnalyticsCollector::LogObjectivesCurrencyClaimed(const ObjectiveFacts& objective, const std::string& claimMethod) {
    SendWith("Objectives.CurrencyClaimed", [&](AnalyticsPayload& payload) {
        AddObjectives(payload);
        AddObjectiveKeys(payload, objective, true);
        payload.Add("Amount", objective.points).Add("Target", objective.target).Add("ClaimMethod", claimMethod);
    });
}

// "Amount" is the price paid here, whereas in the completed and claimed events it is the points of
// the objective. The keys describe the item bought, so no objective is named.
void GameAnalyticsCollector::LogObjectivesCurrencySpent(int64_t price, const std::string& itemId, const std::string& itemName,
                                                        const std::string& itemType) {
    SendWith("Objectives.CurrencySpent", [&](AnalyticsPayload& payload) {
        AddObjectives(payload);
        payload.Add("Amount", price).Add("ItemID", itemId).Add("ItemName", itemName).Add("ItemType", itemType);
    });
}

// Leaves out the objectives payload that the other objective events add; the campaign is the one
// the caller names by its id.
void GameAnalyticsCollector::LogObjectivesPointsToCoins(const base::Guid& campaignId, int64_t objectivePointsAmount,
                                                        int64_t softCurrencyAmount) {
    SendWith("Objectives.PointsConverted", [&](AnalyticsPayload& payload) {
        payload.Add("ObjectivesEventID", campaignId)
            .Add("ObjectivesCurrencyAmount", objectivePointsAmount)
            .Add("ClaimedSoftCurrencyAmount", softCurrencyAmount);
    });
}

// The caller's extra keys go in last, through the insert that refuses a key already present, so
// they cannot replace "ScreenTrigger" or the objectives payload. With a null pointer the return
// ends only the lambda, and the event keeps the keys added before it.
void GameAnalyticsCollector::LogObjectivesScreenViewed(const std::string& screenTrigger, const ExtraPayload* additionalPayload) {
    SendWith("Objectives.ScreenViewed", [&](AnalyticsPayload& payload) {
        AddObjectives(payload);
        payload.Add("ScreenTrigger", screenTrigger);
        if (!additionalPayload) return;
        for (const auto& [key, value] : *additionalPayload) payload.Add(key, value);
    });
}

// Shows how far the player has come by sending progress beside the target, both as plain values
// with no ratio worked out.
void GameAnalyticsCollector::LogObjectivesNarrativePopupOpened(const ObjectiveFacts& objective) {
    SendWith("Objectives.NarrativePopup", [&](AnalyticsPayload& payload) {
        AddObjectives(payload);
        AddObjectiveKeys(payload, objective, true);
        payload.Add("Target", objective.target).Add("Progress", objective.progress);
    });
}

// Has no keys of its own: the objectives payload, when there is one, is all the lambda adds.
void GameAnalyticsCollector::LogObjectivesStoreButton() {
    SendWith("Objectives.StoreButton", [this](AnalyticsPayload& payload) { AddObjectives(payload); });
}

}  // namespace Quarn::Analytics
