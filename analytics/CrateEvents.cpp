// The collector's crate, season-score, leaderboard and reward-error events, and the crate
// payloads they share. A crate that becomes available is reported once: the save's flags
// (or the stats store, when no save is composed) remember it across restarts.
#include "analytics/GameAnalyticsCollector.h"

#include "engine/Engine.h"
#include "foundation/CoroutineUtils.h"
#include "foundation/QZStaticCoroutine.h"
#include "foundation/logging/QZLogUtil.h"
#include "wire/core/messages/AnalyticsLabels.h"

#include <cmath>
#include <cstdio>

namespace Quarn::Analytics {
namespace {

using RewardType = pitlune::RewardData::Type;

constexpr std::string_view k_logSectionName = "AnalyticsCollector";
// Pause between the Crate.Claimed event and the card events that follow it.
constexpr float k_cardFanOutDelaySeconds = 0.5f;

// Names the stat that stands in for the save's flag, one per kind; any kind other than Free shares
// the race crate's stat.
const char* ReportedStat(CrateReportKind kind) { return kind == CrateReportKind::Free ? "ReportedFreeCrateGet" : "ReportedRaceCrateGet"; }

std::string TwoDecimals(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    return text;
}

// Whole seconds of a span, truncated toward zero; a negative or endless span counts as 0.
int32_t WholeSeconds(double seconds) {
    // Tested before the cast below, since converting an infinity or NaN to an integer is
    // undefined.
    if (!std::isfinite(seconds) || seconds <= 0.0) return 0;
    // A value from 2147483647 up counts as endless and gives 0, which also keeps the cast within
    // range. 90.9 gives 90.
    return seconds >= 2147483647.0 ? 0 : static_cast<int32_t>(seconds);
}

const char* RaceResultName(RaceResult result) {
    switch (result) {
        case RaceResult::PlayerWon: return "PlayerWon";
        case RaceResult::RivalWon: return "RivalWon";
        case RaceResult::Draw: return "Draw";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new result is not handled.
    return "Unknown";
}

}  // namespace

// Reports the change to ready, not the state itself. Ready and not yet reported sends the event
// and sets the flag; no longer ready clears the flag, so the next crate is reported again; when
// the two agree nothing happens. It can therefore be called at every refresh.
void GameAnalyticsCollector::CheckCrateGet(CrateReportKind kind, bool ready) {
    const FeatureAnalyticsServices& features = m_settings.features;
    // The read here and the write below each choose between the save's service and the stats store
    // on their own. Supply both services or neither, or the flag would be written in one place and
    // read from another.
    const bool reported = features.crateReported ? features.crateReported(kind) : GetIntStat(ReportedStat(kind), 0) != 0;
    const auto setReported = [&](bool value) {
        if (features.setCrateReported) {
            features.setCrateReported(kind, value);
        } else {
            SetIntStat(ReportedStat(kind), value ? 1 : 0, true);
        }
    };
    bool& missWarned = m_crateMissWarned[kind == CrateReportKind::Free ? 0 : 1];
    // Comes before the early return: a crate that was never reported and is no longer ready
    // returns on the next line, and its warning would otherwise stay silenced for the next crate.
    if (!ready) missWarned = false;
    if (ready == reported) return;
    if (!ready) {
        setReported(false);
        return;
    }
    const std::optional<CrateFacts> crate = features.currentSeriesCrate ? features.currentSeriesCrate(kind) : std::nullopt;
    if (!crate) {
        // Not marked: the next refresh tries again once the crate manager knows the crate. The
        // warning is written once while the crate stays ready (the store and home refresh often).
        if (!missWarned) pitlune::QZLogUtil::LogWarning(k_logSectionName, "AnalyticsCollector: no crate of the player's series to report");
        missWarned = true;
        return;
    }
    missWarned = false;
    CrateGet(*crate, nullptr);
    // Set only after the event has been handed over, so a run that stops in between reports the
    // crate again rather than never.
    setReported(true);
}

void GameAnalyticsCollector::GetCrateProperties(AnalyticsPayload& payload, const CrateFacts& crate, const pitlune::ChangeContext* context) const {
    payload.Add("CrateType", crate.analyticsType)
        .Add("GUID", crate.id)
        .Add("Series", crate.series)
        .Add("MinSeries", crate.minSeries)
        .Add("AssetBundle", crate.assetPack);
    // Without a context both source keys are left out, as for the crates reported by
    // CheckCrateGet.
    if (context) payload.Add("CrateSource", context->Source()).Add("CrateSourceInfo", context->SourceInfo());
}

// Describes all four slots, then the position of the crate in question. Without the slots service
// each slot is reported as "Empty".
void GameAnalyticsCollector::GetCrateSlotProperties(AnalyticsPayload& payload, const CrateRecordFacts& record) const {
    const std::array<std::optional<CrateSlotFacts>, 4> slots =
        m_settings.features.crateSlots ? m_settings.features.crateSlots() : std::array<std::optional<CrateSlotFacts>, 4>{};
    for (std::size_t i = 0; i < slots.size(); ++i) {
        // A first slot holding type "Gold" of series 3 gives Slot1Rarity "Gold_3" and its state in
        // Slot1Status. An empty slot has only the status key.
        const std::string slot = "Slot" + std::to_string(i + 1);
        if (slots[i]) {
            payload.Add(slot + "Rarity", slots[i]->crateTypeName + "_" + std::to_string(slots[i]->series)).Add(slot + "Status", slots[i]->unlockState);
        } else {
            payload.Add(slot + "Status", "Empty");
        }
    }
    // The record counts slots from 0 and the event from 1, as text: index 0 goes out as "1".
    payload.Add("CrateSlotPosition", std::to_string(record.slotIndex + 1));
}

void GameAnalyticsCollector::CrateGet(const CrateFacts& crate, const std::shared_ptr<const pitlune::ChangeContext>& context) {
    SendWith("Crate.Get", [&](AnalyticsPayload& payload) { GetCrateProperties(payload, crate, context.get()); });
}

void GameAnalyticsCollector::CrateGet(const CrateFacts& crate, const CrateRecordFacts& record,
                                      const std::shared_ptr<const pitlune::ChangeContext>& context) {
    SendWith("Crate.Get", [&](AnalyticsPayload& payload) {
        GetCrateSlotProperties(payload, record);
        GetCrateProperties(payload, crate, context.get());
    });
}

// Shared body for the queue events, which differ only in name. The position is counted from 1, so
// the head of the queue, index 0, reports 1.
void GameAnalyticsCollector::CrateQueueEvent(const char* eventName, const CrateFacts& crate, int32_t queuePositionIndex) {
    SendWith(eventName, [&](AnalyticsPayload& payload) {
        payload.Add("CrateType", crate.analyticsType).Add("GUID", crate.id).Add("QueuePosition", queuePositionIndex + 1);
    });
}

// Adds up the rewards by kind and rarity, adds the opening times and slots when a crate record is
// named, and afterwards schedules one card event per card. An empty record id marks a crate
// without a record.
void GameAnalyticsCollector::CrateClaimed(const CrateFacts& crate, const std::vector<pitlune::RewardData>& rewards,
                                          const std::string& openSource, const std::string& openSourceInfo,
                                          bool shouldFireCrateCardEvents, const std::string& crateRecordId) {
    SendGuarded("Crate.Claimed", [&](AnalyticsPayload& payload) {
        AddStandardPayload(payload);
        int64_t soft = 0, hard = 0, boosts = 0;
        int64_t byRarity[4] = {0, 0, 0, 0};  // Common, Rare, Epic, Legendary
        for (const pitlune::RewardData& reward : rewards) {
            switch (reward.RewardType) {
                case RewardType::SoftCurrency: soft += reward.Amount; break;
                case RewardType::HardCurrency: hard += reward.Amount; break;
                case RewardType::Boost: boosts += reward.Amount; break;
                case RewardType::Driver:
                case RewardType::CarPart: {
                    const auto card = m_settings.features.card ? m_settings.features.card(reward.ItemGuid) : std::nullopt;
                    // Leaves the switch only: a card the lookup does not know is missing from the
                    // rarity counts, and the next reward is still counted.
                    if (!card) break;
                    // Same order as the byRarity counters, which the payload below reads by index.
                    // Amounts are summed, not entries, so one reward of 3 Rare cards adds 3; a
                    // rarity outside these four is counted nowhere.
                    static const char* const k_rarities[] = {"Common", "Rare", "Epic", "Legendary"};
                    for (std::size_t r = 0; r < 4; ++r) {
                        if (card->rarity == k_rarities[r]) byRarity[r] += reward.Amount;
                    }
                    break;
                }
                default: break;
            }
        }
        payload.Add("CrateType", crate.analyticsType)
            .Add("Series", crate.series)
            .Add("MinSeries", crate.minSeries)
            .Add("CrateSource", openSource)
            .Add("CrateSourceInfo", openSourceInfo)
            .Add("NumberCommons", byRarity[0])
            .Add("NumberRare", byRarity[1])
            .Add("NumberEpics", byRarity[2])
            .Add("NumberLegendaries", byRarity[3])
            .Add("AssetBundle", crate.assetPack)
            .Add("GUID", crate.id);
        // The items present are numbered from 1, in this order.
        int32_t item = 1;
        // The number moves on only for an item that is present. With 500 soft currency, no hard
        // currency and 2 boosts, Item1 is SoftCurrency and Item2 is Boost.
        for (const auto& [name, amount] : {std::pair{"SoftCurrency", soft}, std::pair{"HardCurrency", hard}, std::pair{"Boost", boosts}}) {
            if (amount <= 0) continue;
            const std::string key = "Item" + std::to_string(item++);
            payload.Add(key + "Name", name).Add(key + "Amount", amount);
        }
        AddFrameRate(payload);
        // Returns from the builder, not from CrateClaimed: the fields added so far stay in the
        // payload, and the card events below still follow.
        if (crateRecordId.empty()) return;
        const auto record = m_settings.features.crateRecord ? m_settings.features.crateRecord(crateRecordId) : std::nullopt;
        if (!record) {
            pitlune::QZLogUtil::LogWarning(k_logSectionName, "AnalyticsCollector: no crate record " + crateRecordId);
            return;
        }
        double span = record->unlockDurationSeconds;
        // A crate from the unlock queue is measured from its queued start to its expiry instead of
        // by its own unlock duration; with no start recorded the span is 0.
        if (record->inUnlockQueue) span = record->queuedStart ? (record->expiry - *record->queuedStart).TotalSeconds() : 0.0;
        // A full time of 3600 with a span of 600.9 seconds gives 3000, as the span is cut to 600
        // first.
        payload.Add("TimeOpening", record->timeOpeningFull - WholeSeconds(span)).Add("PowerUpOpenTimeSaved", record->savedOpenTime);
        GetCrateSlotProperties(payload, *record);
        if (record->raceWeekendCrate) {
            // Both source keys were already written above with the opener's values, so they are
            // replaced here rather than added a second time.
            payload.Set("CrateSource", std::string("GPRace"));
            payload.Set("CrateSourceInfo", record->raceWeekendDivision
                                               ? pitlune::AnalyticsSourceInfo::GPRaceCrate(crate.typeName, *record->raceWeekendDivision)
                                               : std::string("N/A"));
            // The mark is removed while the payload is being built, so this builder changes state
            // and must run once per claim.
            if (m_settings.features.removeRaceWeekendCrateMark) m_settings.features.removeRaceWeekendCrateMark(crateRecordId);
        }
    });
    // The card events keep the opener's sources, not a race-weekend crate's replacements.
    if (shouldFireCrateCardEvents) FireCrateCardEvents(crate, rewards, openSource, openSourceInfo);
}

void GameAnalyticsCollector::FireCrateCardEvents(const CrateFacts& crate, const std::vector<pitlune::RewardData>& rewards,
                                                 const std::string& crateSource, const std::string& crateSourceInfo) {
    // Everything is captured by value because the call may run long after the caller's crate and
    // rewards are gone. The weak pointer to m_lifetime guards the captured this: once the
    // collector is destroyed, the late call does nothing.
    std::function<void()> call = [this, alive = std::weak_ptr<int>(m_lifetime), crate, rewards, crateSource, crateSourceInfo] {
        if (alive.lock()) RunCrateCardEvents(crate, rewards, crateSource, crateSourceInfo);
    };
    // Picks the first means of waiting there is: the supplied timer, then a coroutine on the
    // running engine. With neither, the card events go out at once instead of being lost.
    if (m_settings.features.runLater) {
        m_settings.features.runLater(k_cardFanOutDelaySeconds, std::move(call));
    } else if (kiln::Engine::TryCurrent() != nullptr) {
        pitlune::QZStaticCoroutine::Start(pitlune::CoroutineUtils::DelayedAction(std::move(call), k_cardFanOutDelaySeconds));
    } else {
        call();
    }
}

void GameAnalyticsCollector::RunCrateCardEvents(const CrateFacts& crate, const std::vector<pitlune::RewardData>& rewards,
                                                const std::string& crateSource, const std::string& crateSourceInfo) {
    // An asset pack names its range of series and another crate its own: series 2 to 5 of type
    // "Gold" gives "Series2-5.GoldAssetBundle", and a plain series 5 crate gives
    // "Series5.GoldCrate".
    const std::string source = crate.assetPack ? "Series" + std::to_string(crate.minSeries) + "-" + std::to_string(crate.series) + "." +
                                                     crate.typeName + "AssetBundle"
                                               : "Series" + std::to_string(crate.series) + "." + crate.typeName + "Crate";
    for (const pitlune::RewardData& reward : rewards) {
        // A boost is reported as a card and, when its localisation key is found, as a boost gained
        // too. Drivers and car parts get the card event alone, and other rewards, such as
        // currency, get none, being totalled in Crate.Claimed.
        if (reward.RewardType == RewardType::Boost) {
            AwardCard(reward.ItemGuid, reward.Amount, source, crateSource, crateSourceInfo);
            const auto key = m_settings.features.boostLocKey ? m_settings.features.boostLocKey(reward.ItemGuid) : std::nullopt;
            if (key) BoostGained(*key, reward.Amount, std::string("Crate"), crateSourceInfo);
        } else if (reward.RewardType == RewardType::Driver || reward.RewardType == RewardType::CarPart) {
            AwardCard(reward.ItemGuid, reward.Amount, source, crateSource, crateSourceInfo);
        }
    }
}

void GameAnalyticsCollector::LogRaceRewardError(RaceResult result, int32_t numCratesAwarded) {
    // Logged before the event is built, so the error is on record even if the event cannot be
    // sent.
    pitlune::QZLogUtil::LogError(k_logSectionName, "Race reward error crates: " + std::to_string(numCratesAwarded));
    SendWith("Rewards.Fail", [&](AnalyticsPayload& payload) {
        if (m_settings.race.addRacePayload) m_settings.race.addRacePayload(payload);
        payload.Add("RaceResult", RaceResultName(result)).Add("NumberCrates", numCratesAwarded);
    });
}

void GameAnalyticsCollector::LogCurrencyRewardError(int64_t currencyChange) {
    pitlune::QZLogUtil::LogError(k_logSectionName, "Currency reward error currency: " + std::to_string(currencyChange));
    SendWith("Currency.RewardError", [&](AnalyticsPayload& payload) {
        if (m_settings.race.addRacePayload) m_settings.race.addRacePayload(payload);
        payload.Add("CurrencyChange", currencyChange);
    });
}

// Shared by the preview and the result so both report the same fields. Percentages go out as text
// with two decimals and are not scaled: 0.5 becomes "0.50". The milestone index counts from 0 and
// is reported from 1.
void GameAnalyticsCollector::AddSeasonScorePayload(AnalyticsPayload& payload, const SeasonScoreProgress& progress, int32_t milestoneIndex) const {
    payload.Add("SeasonPercentage", TwoDecimals(progress.OverallProgress))
        .Add("DriversPercentage", TwoDecimals(progress.OwnedDriverProgress))
        .Add("DriverUpgradePercentage", TwoDecimals(progress.OwnedDriverUpgradeProgress))
        .Add("ComponentsPercentage", TwoDecimals(progress.OwnedComponentsProgress))
        .Add("ComponentUpgradePercentage", TwoDecimals(progress.OwnedComponentUpgradeProgress))
        .Add("WeeklyLeaguePercentage", TwoDecimals(progress.WeeklyLeagueProgress))
        .Add("GpEventPercentage", TwoDecimals(progress.GrandPrixProgress))
        .Add("Milestone", milestoneIndex + 1);
}

void GameAnalyticsCollector::LogSeasonScorePreview(const SeasonScoreProgress& progress, int32_t milestoneAchievedIndex) {
    SendWith("SeasonScore.Preview", [&](AnalyticsPayload& payload) { AddSeasonScorePayload(payload, progress, milestoneAchievedIndex); });
}

void GameAnalyticsCollector::LogSeasonScoreResult(const SeasonScoreProgress& progress, int32_t milestoneAchieved, int32_t ccPointsAwarded) {
    SendWith("SeasonScore.Get", [&](AnalyticsPayload& payload) {
        AddSeasonScorePayload(payload, progress, milestoneAchieved);
        payload.Add("CCPoints", ccPointsAwarded);
    });
}

void GameAnalyticsCollector::LogFriendLeaderboard(int32_t numEntries, int32_t playerPosition) {
    SendWith("FriendLeaderboard", [&](AnalyticsPayload& payload) {
        payload.Add("NumFriends", std::to_string(numEntries)).Add("Position", std::to_string(playerPosition));
    });
}

void GameAnalyticsCollector::LogCCStorePurchase(const std::string& cardName, const std::string& rarity, const std::string& type,
                                                int32_t series, int32_t ccCost, int32_t numPurchased) {
    SendWith("CC.Store.Purchase", [&](AnalyticsPayload& payload) {
        // The card's name goes out as given, without the reduction to letters and digits that
        // Upgrade.Purchased applies.
        payload.Add("CC.Cost", ccCost).Add("AssetName", cardName).Add("Number", numPurchased).Add("Rarity", rarity).Add("Type", type).Add("Series", series);
    });
}

}  // namespace Quarn::Analytics
