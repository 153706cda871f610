// The feature managers' analytics: the crate, card and race-weekend reports the managers raise,
// handed to the game's collector, and the card, crate and challenge readers the collector's
// events look up in the game's rows. Everything reads the game of the moment, so a restart's
// new rows and collector are what the next report reaches.
#include "features/platform_services/module/PlatformCollector.h"
#include "features/progression/module/ObjectiveScreensRow.h"
#include "features/race_weekends/module/RaceWeekendTeamScore.h"

#include "app/game/Game.h"
#include "app/game/QZRemoteConfig.h"
#include "backend/persistence/SaveManager.h"
#include "features/collection/cards/CardManager.h"
#include "features/crates/Crate.h"
#include "features/crates/CrateManager.h"
#include "features/crates/CrateRecord.h"
#include "features/progression/objectives/ObjectivesManager.h"
#include "features/progression/pit_pass/PitPassManager.h"
#include "features/race_weekends/RaceWeekendManager.h"

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>

namespace pitlune {
namespace {

using namespace Quarn::Analytics;

// These four lookups ask Game again at each call and hold no pointer between calls. The cast gives
// null when the game has no such manager or has another implementation of it, so callers test the
// result before using it.
CardManager* Cards() { return dynamic_cast<CardManager*>(Game::CardManager()); }
CrateManager* Crates() { return dynamic_cast<CrateManager*>(Game::CrateManager()); }
RaceWeekendManager* RaceWeekends() { return dynamic_cast<RaceWeekendManager*>(Game::RaceWeekendManager()); }
QZ::PitPass::PitPassManager* PitPasses() { return dynamic_cast<QZ::PitPass::PitPassManager*>(Game::PitPassManager()); }

// Card types other than the three named here are reported as Other, so a type added to Card::Type
// later falls there until it gets its own case.
AnalyticsCardType CardTypeOf(Card::Type type) {
    switch (type) {
        case Card::Type::CarPart: return AnalyticsCardType::CarPart;
        case Card::Type::Driver: return AnalyticsCardType::Driver;
        case Card::Type::Boost: return AnalyticsCardType::Boost;
        default: return AnalyticsCardType::Other;
    }
}

// A reward's type covers more than money. A type that is neither of the two currencies gives
// nullopt, which CurrencyGiven takes as the sign to send no report.
std::optional<QZCurrencyType> CurrencyOf(RewardData::Type type) {
    switch (type) {
        case RewardData::Type::SoftCurrency: return QZCurrencyType::SoftCurrency;
        case RewardData::Type::HardCurrency: return QZCurrencyType::HardCurrency;
        default: return std::nullopt;
    }
}

const char* UnlockStateName(CrateUnlockState state) {
    switch (state) {
        case CrateUnlockState::UnlockNotStarted: return "UnlockNotStarted";
        case CrateUnlockState::IsUnlocking: return "IsUnlocking";
        case CrateUnlockState::Unlocked: return "Unlocked";
    }
    // Reached when the value matches none of the enum's cases, such as a number cast to the enum;
    // it then counts as not started.
    return "UnlockNotStarted";
}

// The crate manager's reports, sent to the collector of the moment (dropped without one).
class CollectorCrateAnalytics final : public ICrateAnalytics {
public:
    explicit CollectorCrateAnalytics(CollectorLookup collector) : m_collector(std::move(collector)) {}
    void CrateClaimed(const Crate* crate, const crates::CrateRewardsData& rewards, const std::string& openSource,
                      const std::string& openSourceInfo, bool shouldFireCrateCardEvents, const std::string& crateRecordId) override {
        GameAnalyticsCollector* collector = m_collector();
        if (collector == nullptr || crate == nullptr) return;
        std::vector<RewardData> list;
        // The collector takes a plain list of values, so the rewards are copied out of their
        // pointers and null entries are left out. With no reward list the claim is still reported,
        // with an empty one.
        if (rewards.Rewards) {
            for (const auto& reward : *rewards.Rewards)
                if (reward) list.push_back(*reward);
        }
        collector->CrateClaimed(CrateFactsOf(*crate), list, openSource, openSourceInfo, shouldFireCrateCardEvents, crateRecordId);
    }
    void CurrencyGiven(RewardData::Type currency, int64_t amount, const std::string& rewardType, const std::string& rewardSource) override {
        GameAnalyticsCollector* collector = m_collector();
        // The reward type is translated before the report, and both the collector and a known
        // currency are needed. A reward such as a card gives nullopt here and is dropped.
        const std::optional<QZCurrencyType> type = CurrencyOf(currency);
        if (collector != nullptr && type) collector->CurrencyGiven(*type, amount, rewardType, rewardSource, nullptr);
    }
    void CashCurrencyGivenBuffedRate(int64_t amount, const std::string& rewardType, const std::string& rewardSource,
                                     int32_t baseProbability, int64_t additionalProbability) override {
        if (GameAnalyticsCollector* collector = m_collector())
            collector->CashCurrencyGivenBuffedRate(amount, rewardType, rewardSource, baseProbability, additionalProbability);
    }
    void CurrencySpent(int64_t premiumAmount, const std::string& purchaseType) override {
        if (GameAnalyticsCollector* collector = m_collector()) collector->CurrencySpent(QZCurrencyType::HardCurrency, premiumAmount, purchaseType);
    }

private:
    CollectorLookup m_collector;
};

// The match is exact and case-sensitive, so "softcurrency" gives nullopt. WithCardAnalytics then
// drops the spend instead of reporting it under a wrong currency.
std::optional<QZCurrencyType> CurrencyNamed(const std::string& name) {
    if (name == "SoftCurrency") return QZCurrencyType::SoftCurrency;
    if (name == "HardCurrency") return QZCurrencyType::HardCurrency;
    if (name == "LegacyPoints") return QZCurrencyType::LegacyPoints;
    if (name == "CCPoints") return QZCurrencyType::CCPoints;
    return std::nullopt;
}

void FillCardReaders(FeatureAnalyticsServices& features) {
    features.card = [](const std::string& guid) -> std::optional<CardFacts> {
        CardManager* cards = Cards();
        // The card is asked for at level 1, not at the level the player holds, so the facts
        // describe the card itself. Without a manager the pointer stays null and the reader
        // answers nullopt.
        const std::shared_ptr<Card> card = cards != nullptr ? cards->GetCard(guid, 1) : nullptr;
        if (!card) return std::nullopt;
        // A driver card alone has a tag name; for other cards the cast gives null and the tag is
        // sent empty.
        const auto driver = std::dynamic_pointer_cast<DriverCard>(card);
        return CardFacts{CardTypeOf(card->CardType), card->Name, RarityName(card->CardRarity), driver ? driver->TagName : std::string()};
    };
    features.boostCardName = [](const std::string& guid) -> std::optional<std::string> {
        CardManager* cards = Cards();
        const std::shared_ptr<BoostCard> boost = cards != nullptr ? cards->GetBoostCard(guid) : nullptr;
        return boost ? std::optional<std::string>(boost->Name) : std::nullopt;
    };
    features.cardRecord = [](const std::string& guid) -> std::optional<CardRecordFacts> {
        CardManager* cards = Cards();
        if (cards == nullptr) return std::nullopt;
        const int32_t level = cards->GetCardRecordLevel(guid);
        const int32_t amount = cards->GetCardRecordAmount(guid);
        // A record counts as missing when neither number is positive. Level 0 with 3 copies is
        // still returned as {0, 3}, since the player holds copies of a card not yet at level 1.
        if (level <= 0 && amount <= 0) return std::nullopt;
        return CardRecordFacts{level, amount};
    };
    features.boostLocKey = [](const std::string& guid) -> std::optional<std::string> {
        CardManager* cards = Cards();
        std::string key;
        // The null test must stand first: it keeps TryGetBoostLocKey from being called without a
        // manager, and the key is read after that call has succeeded.
        return cards != nullptr && cards->TryGetBoostLocKey(guid, key) ? std::optional<std::string>(key) : std::nullopt;
    };
}

void FillCrateReaders(FeatureAnalyticsServices& features) {
    features.crate = [](const std::string& crateId) -> std::optional<CrateFacts> {
        CrateManager* crates = Crates();
        const std::shared_ptr<Crate> crate = crates != nullptr ? crates->GetCrate(crateId) : nullptr;
        return crate ? std::optional<CrateFacts>(CrateFactsOf(*crate)) : std::nullopt;
    };
    // A crate missing from the content is looked up again (and its miss logged again by the
    // crate manager) only once the content or the player's series has changed: the store and
    // home ask at every refresh while a crate is ready.
    struct Miss {
        // The state a failed lookup was made in. The default comparison needs all three fields to
        // match, so a new manager, new content or another series makes the lookup run again. The
        // pointer is compared, never followed.
        const CrateManager* crates = nullptr;
        uint64_t generation = 0;
        int32_t series = 0;
        bool operator==(const Miss&) const = default;
    };
    // Held through a shared pointer so that copies of the reader share one memory, and so that the
    // lambda, whose captures are const when it runs, can still write to it. Entry 0 is for the
    // free crate and entry 1 for the other kind.
    auto misses = std::make_shared<std::array<std::optional<Miss>, 2>>();
    features.currentSeriesCrate = [misses](CrateReportKind kind) -> std::optional<CrateFacts> {
        CrateManager* crates = Crates();
        if (crates == nullptr) return std::nullopt;
        const Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr;
        // Without a save the series is taken as 0. The state is read before the lookup, so a miss
        // is stored under the state it was found in.
        const Miss now{crates, crates->ContentGeneration(), save != nullptr ? save->GetCurrentSeries() : 0};
        std::optional<Miss>& miss = (*misses)[kind == CrateReportKind::Free ? 0 : 1];
        // An empty entry never equals a state, so the first request goes on to the lookup. After a
        // miss at generation 5 and series 3, the same request stops here; at series 4 it looks
        // again.
        if (miss == now) return std::nullopt;
        const auto crate = crates->GetCrateForPlayerCurrentSeries(kind == CrateReportKind::Free ? CrateType::Free : CrateType::Race);
        if (!crate) {
            miss = now;
            return std::nullopt;
        }
        // A crate that was found is not remembered: the entry is cleared and the next request
        // looks it up again, so its facts follow the player's series.
        miss.reset();
        return CrateFactsOf(*crate);
    };
    features.crateSlots = [] {
        std::array<std::optional<CrateSlotFacts>, 4> slots;
        CrateManager* crates = Crates();
        if (crates == nullptr) return slots;
        // The loop stops at the shorter of the two lists: with 6 records the first 4 are reported,
        // and with 2 the last two slots stay empty. An empty record is skipped without moving the
        // others up, so a slot keeps its position.
        for (size_t i = 0; i < slots.size() && i < crates->CrateRecords().size(); ++i) {
            const auto& record = crates->CrateRecords()[i];
            if (!record) continue;
            const Crate* crate = record->GetCrate();
            // The type and unlock state come from the record, so a slot whose crate can't be found
            // is still reported, with series 0.
            slots[i] = CrateSlotFacts{CrateTypeExtensions::Name(record->Type()), crate != nullptr ? crate->Series() : 0,
                                      UnlockStateName(record->GetCrateUnlockState())};
        }
        return slots;
    };
}

void FillChallengeReader(FeatureAnalyticsServices& features) {
    features.loadoutChallenge = []() -> std::optional<LoadoutChallengeFacts> {
        RaceWeekendManager* weekends = RaceWeekends();
        const auto challenge = weekends != nullptr ? weekends->TryGetPlayerLoadoutChallenge() : nullptr;
        if (!challenge) return std::nullopt;
        LoadoutChallengeFacts facts;
        facts.winnerOnly = challenge->WinnerOnly;
        CardManager* cards = Cards();
        for (const LoadoutChallengeRequirement& requirement : challenge->Requirements) {
            // A requirement whose card isn't found is kept with an empty name, so the list has one
            // entry for each of the challenge's requirements.
            const std::shared_ptr<Card> card = cards != nullptr ? cards->GetCard(requirement.CardId, 1) : nullptr;
            // The held level is set against the minimum: with a minimum of 4, level 4 or 5 meets
            // it and level 3 does not. Without a card manager nothing counts as met.
            const bool met = cards != nullptr && cards->GetCardRecordLevel(requirement.CardId) >= requirement.MinLevel;
            facts.requirements.push_back(LoadoutRequirementFacts{requirement.CardId, RarityName(static_cast<Rarity>(requirement.Rarity)),
                                                                 card ? card->Name : std::string(), requirement.MinLevel, met});
        }
        for (const auto& [stat, percentage] : challenge->StatsBonusReward.GetStatBonusPercentages())
            facts.statBonus.emplace_back(static_cast<int32_t>(stat), percentage);
        return facts;
    };
}

}  // namespace

// Takes a reference, so callers holding a pointer test it first, as CrateClaimed and the crate
// readers do.
CrateFacts CrateFactsOf(const Crate& crate) {
    return CrateFacts{CrateExtensions::GetAnalyticsCrateType(&crate), CrateTypeExtensions::Name(crate.Type()), crate.GUID(),
                      crate.Series(), crate.MinSeries(), crate.IsAssetPack()};
}

std::optional<RaceWeekendFacts> RaceWeekendFactsOf(const RaceWeekendManager& manager, const Save* save) {
    const auto& data = manager.CurrentRaceWeekend();
    const auto& player = manager.CurrentRaceWeekendPlayerData();
    // The weekend and the player's part in it are both needed; with either one missing there are
    // no facts, rather than half-filled ones.
    if (!data || !player) return std::nullopt;
    RaceWeekendFacts facts;
    facts.start = data->StartDate;
    facts.name = data->Name;
    facts.id = data->RaceWeekendID;
    // Between rounds there may be no current round, and the round then keeps its default value.
    if (const RaceWeekendRound* round = data->GetCurrentRound()) facts.round = RoundTypeName(round->RoundType);
    // The tier index counts from 0 and the reported name from 1, so index 0 is sent as
    // "Difficulty1" and index 2 as "Difficulty3".
    facts.difficulty = "Difficulty" + std::to_string(static_cast<int32_t>(player->DifficultyTierIndex) + 1);
    facts.bucketId = player->GetCurrentBucketID().value_or(std::string());
    // The save keeps one race count, together with the weekend it belongs to. When that is another
    // weekend, or there is no save, the count is left at its default so that an earlier event's
    // races are not reported for this one.
    if (save != nullptr && save->m_lastRaceWeekendId == data->RaceWeekendID) facts.racesThisEvent = save->m_raceWeekendRaceCount;
    facts.eventType = manager.GetRaceWeekendEventTypeAnalyticsString(data.get());
    return facts;
}

std::shared_ptr<ICrateAnalytics> MakeCrateAnalytics(CollectorLookup collector) {
    return std::make_shared<CollectorCrateAnalytics>(std::move(collector));
}

// Takes the services by value, replaces three of their callbacks and hands them back, so the rest
// of what the caller passed in stays as it was.
CardTradingServices WithCardAnalytics(CardTradingServices trading, CollectorLookup collector) {
    trading.currencySpent = [collector](const std::string& currency, int64_t amount, const std::string& purchaseType) {
        GameAnalyticsCollector* target = collector();
        const std::optional<QZCurrencyType> type = CurrencyNamed(currency);
        if (target != nullptr && type) target->CurrencySpent(*type, amount, purchaseType);
    };
    trading.upgradePurchased = [collector](const CardUpgradeReport& report) {
        if (GameAnalyticsCollector* target = collector())
            target->UpgradePurchased(report.name, report.rarity, report.cardType, report.guid, static_cast<int32_t>(report.pointsGained),
                                     report.coinPrice, report.legacyPointsPrice);
    };
    trading.collectionPointsGained = [collector](int64_t gained, const std::string& guid, int64_t balance) {
        GameAnalyticsCollector* target = collector();
        CardManager* cards = Cards();
        // The card manager is looked up when the report arrives, not when the hook is made. A gain
        // of zero or less is not reported.
        if (target == nullptr || cards == nullptr || gained <= 0) return;
        // The card as it was before the upgrade: one level below the held record.
        const std::shared_ptr<Card> card = cards->GetCard(guid, cards->GetCardRecordLevel(guid) - 1);
        // The lookup counts on the record having been raised before this hook runs: a held level
        // of 5 gives the level 4 card, whose CoinsToUpgrade is the cost stored at that level. If
        // no card exists at the lower level, nothing is sent.
        if (!card) return;
        target->CollectionPointsGained(static_cast<int32_t>(gained),
                                       {card->Name, guid, RarityName(card->CardRarity), card->Level, card->Series, card->CoinsToUpgrade},
                                       static_cast<int32_t>(balance));
    };
    return trading;
}

RaceWeekendManager::AnalyticsHooks MakeRaceWeekendAnalytics(CollectorLookup collector, std::function<const RaceWeekendManager*()> manager,
                                                            std::function<const Save*()> save) {
    RaceWeekendManager::AnalyticsHooks hooks;
    // Builds the facts at the moment of each report, since the weekend, round and race count
    // change while the hooks live. The hooks below keep their own copies of this lambda and call
    // it after finding a collector, so no facts are gathered for a dropped report.
    const auto facts = [manager, save]() -> std::optional<RaceWeekendFacts> {
        const RaceWeekendManager* current = manager();
        return current != nullptr ? RaceWeekendFactsOf(*current, save()) : std::nullopt;
    };
    hooks.enteredRaceWeekend = [collector, facts](int32_t entryFee, int32_t bestPower, bool isTeamScoreLow) {
        if (GameAnalyticsCollector* target = collector()) target->EnteredRaceWeekend(facts(), entryFee, bestPower, isTeamScoreLow);
    };
    // The two arguments are not read; the facts come from the manager's current weekend. That
    // weekend must therefore still be current when the hook runs, or the collector gets nullopt.
    hooks.completedRaceWeekendEvent = [collector, facts](const RaceWeekendData&, const RaceWeekendPlayerData&) {
        if (GameAnalyticsCollector* target = collector()) target->CompletedRaceWeekendEvent(facts());
    };
    hooks.preRaceLoadoutEdited = [collector, facts](int32_t changes) {
        if (GameAnalyticsCollector* target = collector()) target->PreRaceLoadoutEdited(changes, facts());
    };
    hooks.preRaceScreenOpened = [collector, facts] {
        if (GameAnalyticsCollector* target = collector()) target->PreRaceScreenOpened(facts());
    };
    // The payload as sent is what the race's loadout-challenge report repeats: the manager keeps
    // it (empty when nothing was sent) until that report.
    hooks.finishedRaceWeekendRace = [collector, facts](int32_t points, int32_t fee, bool won) -> std::any {
        GameAnalyticsCollector* target = collector();
        // The collector may itself send nothing, so there are two ways to end up without a
        // payload: no collector, or no event. Both give the empty std::any.
        std::optional<EventParameters> sent = target != nullptr ? target->FinishedRaceWeekendRace(facts(), points, fee, won) : std::nullopt;
        return sent ? std::any(std::move(*sent)) : std::any();
    };
    hooks.finishedRaceWeekendRaceWithLoadoutChallenge = [collector](int32_t met, bool bonus, int32_t points, int32_t challengePoints,
                                                                    int32_t playerScore, int32_t rivalScore, const std::any& payload) {
        GameAnalyticsCollector* target = collector();
        // The pointer form of any_cast gives null for an empty or differently typed value instead
        // of throwing. The type must be exactly the one stored by finishedRaceWeekendRace above.
        // With 120 points of which 20 are the challenge's, the collector is given 100 and 20.
        const auto* kept = std::any_cast<EventParameters>(&payload);
        // The manager's points hold the challenge's points already; the collector adds them to
        // the race's own points itself, so it is given the race's own.
        if (target != nullptr && kept != nullptr)
            target->FinishedRaceWeekendRaceWithLoadoutChallenge(met, bonus, points - challengePoints, challengePoints, playerScore, rivalScore,
                                                                *kept);
    };
    return hooks;
}

QZ::PitPass::PitPassAnalyticsHooks MakePitPassAnalytics(CollectorLookup collector) {
    QZ::PitPass::PitPassAnalyticsHooks hooks;
    hooks.bucksDeposited = [collector](int32_t bucks, int32_t trophyBalance, int32_t pitPassIndex) {
        if (GameAnalyticsCollector* target = collector()) target->BucksDepositedInBonusBank(bucks, trophyBalance, pitPassIndex);
    };
    hooks.milestoneReached = [collector](int32_t milestoneIndex, const std::string& claimType, int32_t pitPassIndex, bool hasPremium,
                                         int32_t trophyCost, const RewardData& reward, bool milestoneSkipped) {
        if (GameAnalyticsCollector* target = collector())
            target->MilestoneReached(milestoneIndex, claimType, pitPassIndex, hasPremium, trophyCost, reward, milestoneSkipped);
    };
    hooks.rewardClaimed = [collector](int32_t milestoneIndex, bool isPremium, int32_t pitPassIndex, bool hasPremium, int32_t trophyCost,
                                      const RewardData& reward, bool milestoneSkipped) {
        if (GameAnalyticsCollector* target = collector())
            target->MilestoneRewardClaimed(milestoneIndex, isPremium, pitPassIndex, hasPremium, trophyCost, reward, milestoneSkipped);
    };
    // A claim's card records: "Card.Get" at the milestone's amounts, and "Boost.Gained" for a boost.
    hooks.cardAwarded = [collector](const std::string& cardGuid, int64_t amount, const std::string& source) {
        if (GameAnalyticsCollector* target = collector()) target->AwardCard(cardGuid, amount, source);
    };
    hooks.boostGained = [collector](const std::string& boostLocKey, int64_t amount, const std::string& source) {
        // The last argument is left empty, as this hook receives nothing more to report about the
        // boost than its key, amount and source.
        if (GameAnalyticsCollector* target = collector()) target->BoostGained(boostLocKey, amount, source, std::nullopt);
    };
    hooks.liveryAwarded = [collector](const std::string& liveryGuid, const std::string& source, const std::string& sourceInfo,
                                      int64_t lockedLiveriesSeen) {
        if (GameAnalyticsCollector* target = collector()) target->AwardLivery(liveryGuid, source, sourceInfo, lockedLiveriesSeen);
    };
    hooks.trophiesGained = [collector](int64_t trophies, const std::string& source, int32_t nextMilestoneIndex, int32_t nextMilestonePoints,
                                       int32_t pitPassIndex, int32_t powerUpAmount) {
        if (GameAnalyticsCollector* target = collector())
            target->TrophiesGained(trophies, source, nextMilestoneIndex, nextMilestonePoints, pitPassIndex, powerUpAmount);
    };
    return hooks;
}

// This function is what the Connect functions pass as the lookup. It reads the setup at each call
// and gives null when no collector is set or it is of another type, so callers must test the
// result and not keep it.
GameAnalyticsCollector* GameCollector() {
    return dynamic_cast<GameAnalyticsCollector*>(Game::Setup().analyticsCollector.get());
}

// The objectives' payload of the progression events: the active campaign's keys (its dates and
// each objective's progress) and the player's objective points; nothing without a campaign.
void FillObjectivesReader(FeatureAnalyticsServices& features) {
    features.addObjectivesPayload = [](AnalyticsPayload& payload) {
        auto* objectives = dynamic_cast<Objectives::ObjectivesManager*>(Game::ObjectivesManager());
        // HasActiveCampaign is asked before CurrentCampaign is followed below. On this early
        // return the payload is left untouched, without even the points key.
        if (objectives == nullptr || !objectives->HasActiveCampaign()) return;
        // The campaign writes to the objectives' own payload type, which differs from the one
        // passed in, so its entries are gathered here and then copied across one by one.
        Objectives::AnalyticsPayload campaign;
        objectives->CurrentCampaign()->AddCampaignPayload(campaign);
        for (const auto& [key, value] : campaign.Entries()) {
            std::visit(
                [&payload, &key](const auto& held) {
                    using Held = std::decay_t<decltype(held)>;
                    // An entry without a value is added as an empty optional string, so its key is
                    // still handed to the payload. The test must be made at compile time, because
                    // the other branch would otherwise have to compile for std::monostate too.
                    if constexpr (std::is_same_v<Held, std::monostate>) {
                        payload.Add(key, std::optional<std::string>());
                    } else {
                        // The value is passed on in the type it is held in, so Add is chosen for
                        // that type and a number isn't turned into text on the way.
                        payload.Add(key, held);
                    }
                },
                value);
        }
        payload.Add("CurrentObjectivePoints", objectives->GetCurrentObjectivePoints());
    };
}

// The four functions set different members, so their order doesn't matter. Filling the readers
// again replaces them and starts with an empty memory of missing crates.
void FillFeatureReaders(FeatureAnalyticsServices& features) {
    FillObjectivesReader(features);
    FillCardReaders(features);
    FillCrateReaders(features);
    FillChallengeReader(features);
}

// Hooks are set on the managers that exist at the time of the call, so it must run after they are
// built and again when they are rebuilt. A missing manager is skipped and the others are still
// connected.
void ConnectFeatureAnalytics() {
    if (CrateManager* crates = Crates()) crates->SetAnalytics(MakeCrateAnalytics(GameCollector));
    // The manager's present services are read, given the reporting callbacks and set again. A
    // repeated call replaces those callbacks rather than wrapping them, so a report isn't sent
    // twice.
    if (CardManager* cards = Cards()) cards->SetTradingServices(WithCardAnalytics(cards->TradingServices(), GameCollector));
    if (QZ::PitPass::PitPassManager* passes = PitPasses()) passes->SetAnalyticsHooks(MakePitPassAnalytics(GameCollector));
    if (RaceWeekendManager* weekends = RaceWeekends()) {
        auto hooks = MakeRaceWeekendAnalytics(GameCollector, [] { return static_cast<const RaceWeekendManager*>(RaceWeekends()); },
                                              []() -> const Save* { return SaveManager::HasInstance() ? SaveManager::Current() : nullptr; });
        hooks.recommendedTeamScore = [](int32_t tierIndex) {
            const auto scores = Game::RemoteConfig().Current().QZGPRecommendedTeamScore;
            // The sign is tested before the cast, as -1 would become a huge index. With three
            // scores, tier 2 gives the third, while tiers 3 and -1 give 0.
            return tierIndex >= 0 && static_cast<size_t>(tierIndex) < scores.size() ? scores[static_cast<size_t>(tierIndex)] : 0;
        };
        // The best team the player's cards make, the same score the difficulty screen's banner
        // sets against the recommendation.
        hooks.bestPossibleLoadoutPower = [] {
            const CardManager* cards = Cards();
            const int64_t best = cards != nullptr ? race_weekend_screens::BestPossibleLoadoutPowerUnbuffed(*cards) : 0;
            // The score is held to the largest 32-bit value before it is narrowed: 3,000,000,000
            // becomes 2,147,483,647 instead of wrapping to a negative number.
            return static_cast<int32_t>(std::min<int64_t>(best, std::numeric_limits<int32_t>::max()));
        };
        // The hooks are moved into the manager, so the two score callbacks above have to be set
        // before this line.
        weekends->SetAnalyticsHooks(std::move(hooks));
    }
    ConnectStoreAnalytics();
    ConnectClubAnalytics();
    ConnectObjectivesAnalytics();
    ConnectMatchMakingAnalytics();
    ConnectCollectionMilestonesAnalytics();
    ConnectPlatformHooks();
}

}  // namespace pitlune
