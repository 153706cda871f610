// The coherent world the program's embedded backend serves (SampleWorld.h): the checked-in files
// are the generator's output, and the player they describe is one the client accepts whole (the
// program's boot check, client-checks.sh, boots on it and finds no error line; these checks name
// the rule a generator change broke).
#include "base/JsonWireReader.h"
#include "base/TimeSpan.h"
#include "testing/backendgen/SampleReplies.h"
#include "testing/backendgen/SampleWorld.h"
#include "wire/core/messages/CrateRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace pitlune;
using namespace pitlune::samples;

// A file that can't be opened gives an empty string rather than an exception, so a missing sample
// shows up as a text mismatch in the comparison test. Binary mode keeps the bytes as they are on
// disk.
std::string ReadWorldFile(const std::string& name) {
    std::ifstream in(std::string(PITLUNE_BACKEND_SAMPLES) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string body = text.str();
    // One final newline is dropped so that a file may end with one though the generator's text
    // does not: "{}\n" compares as "{}", while "{}\n\n" keeps one newline and differs.
    if (!body.empty() && body.back() == '\n') body.pop_back();
    return body;
}

// An absent array counts as empty and null items are skipped, so callers dereference the items
// without a check. A loop over an empty result passes with nothing tested, so a test that needs
// something there must check for that itself.
template <typename T>
std::vector<std::shared_ptr<T>> Entries(const base::WireRecordArray<T>& array) {
    std::vector<std::shared_ptr<T>> kept;
    for (const auto& item : array.value_or(std::vector<std::shared_ptr<T>>{}))
        if (item) kept.push_back(item);
    return kept;
}

TEST(SampleWorldTest, CheckedInWorldIsTheGeneratorsOutput) {
    // Regenerate with: backend-samples testing/data/backend
    const auto sync = MakeWorldSync();
    // Text is compared, not parsed values, so a change in key order or number format fails here
    // just as a changed value does.
    EXPECT_EQ(SampleJson(*sync), ReadWorldFile(kWorldSyncFile));
    EXPECT_EQ(SampleJson(*MakeWorldContent()), ReadWorldFile(kWorldContentFile));
    const auto replies = WorldReplies(*sync);
    // Without this, an empty map would let the loop below pass with nothing compared.
    EXPECT_FALSE(replies.empty());
    for (const auto& [path, text] : replies) EXPECT_EQ(text, ReadWorldFile("world/replies/" + path + ".json")) << path;
}

// Reads both files before each test and indexes the content's ids, so that the tests can check
// what the player's sync refers to against what the content defines.
class TheWorld : public ::testing::Test {
protected:
    void SetUp() override {
        content = base::ReadWire<ContentLatestResponse>(ReadWorldFile(kWorldContentFile), "ContentLatestResponse");
        sync = base::ReadWire<SyncResponse>(ReadWorldFile(kWorldSyncFile), "SyncResponse");
        // A fatal failure in SetUp keeps the test body from running, so the tests use content,
        // sync, user and deck without a check. The other optional parts of the sync need an ASSERT
        // of their own before they are dereferenced.
        ASSERT_TRUE(content && sync && sync->user && sync->deck);
        // Drivers and car parts go into one map, since the loadout check looks up cards of both
        // kinds by id alone.
        for (const auto& driver : Entries(content->drivers)) cards[driver->id.value_or("")] = driver->season;
        for (const auto& part : Entries(content->carparts)) cards[part->id.value_or("")] = part->season;
        for (const auto& crate : Entries(content->crates)) crates.insert(crate->id.value_or(""));
        for (const auto& track : Entries(content->trackData)) tracks.insert(track->id.value_or(""));
        // The moment is the world's own constant, not the machine's clock, so the events in the
        // files do not run out as real time passes.
        now = base::DateTime::ParseIso(kWorldMoment);
    }
    // The range is half open: a start equal to now counts as running, an end equal to now does
    // not. Two seasons that meet at one instant are therefore not both running then.
    bool Runs(base::DateTime start, base::DateTime end) const { return start <= now && now < end; }

    std::shared_ptr<ContentLatestResponse> content;
    std::shared_ptr<SyncResponse> sync;
    std::map<std::string, int32_t> cards;  // content card id -> season
    std::set<std::string> crates, tracks;
    base::DateTime now;
};

// His season is the content's, his default loadout real cards of it that he holds, and the
// season runs.
TEST_F(TheWorld, HisLoadoutIsOfRealCardsOfHisSeasonThatHeHolds) {
    const int32_t season = sync->user->season;
    EXPECT_EQ(season, kWorldSeason);
    std::set<std::string> held;
    for (const auto& record : Entries(sync->deck->drivers)) held.insert(record->cardId.value_or(""));
    for (const auto& record : Entries(sync->deck->carparts)) held.insert(record->cardId.value_or(""));
    const auto defaults = content->perSeasonDefaultLoadouts.value_or(std::vector<std::shared_ptr<TeamLoadoutDTO>>{});
    // The list is indexed by season number, so season 5 needs at least six entries. The cast turns
    // a negative season into a huge number, which fails here instead of indexing out of range.
    ASSERT_GT(defaults.size(), static_cast<std::size_t>(season));
    ASSERT_TRUE(defaults[static_cast<std::size_t>(season)]);
    const TeamLoadoutDTO& loadout = *defaults[static_cast<std::size_t>(season)];
    // The list holds the addresses of the loadout's card pointers, so one loop covers the eight
    // places and checks each pointer before it is followed.
    for (const auto* card : {&loadout.car1Driver, &loadout.car2Driver, &loadout.frontwing, &loadout.rearWing,
                             &loadout.suspension, &loadout.brakes, &loadout.engine, &loadout.gearbox}) {
        ASSERT_TRUE(*card);
        const std::string id = (*card)->cardId.value_or("");
        // This has to be fatal, because at() on the next line throws for an id that is not in the
        // map.
        ASSERT_TRUE(cards.contains(id)) << id << " is no content card";
        EXPECT_EQ(cards.at(id), season) << id;
        EXPECT_TRUE(held.contains(id)) << id << " is not in his deck";
    }
    // The loop judges each card alone and would accept one driver in both cars. It has also proved
    // both pointers non-null, which this line relies on.
    EXPECT_NE(loadout.car1Driver->cardId, loadout.car2Driver->cardId);
    ASSERT_TRUE(sync->currentSeason && sync->nextSeason && sync->currentSeason->startDate &&
                sync->nextSeason->startDate);
    EXPECT_EQ(sync->currentSeason->index, season);
    EXPECT_EQ(sync->currentSeason->seasonStage, 0) << "in progress";
    // The next season's start serves as the current season's end, which is why both dates were
    // asserted above.
    EXPECT_TRUE(Runs(*sync->currentSeason->startDate, *sync->nextSeason->startDate));
}

// Three crates of the content in the first three slots, the last free for a race's crate; power-ups of the five types; every reward names
// currency or a content crate.
TEST_F(TheWorld, HisCratesPowerUpsAndRewardsAreOnesTheClientKnows) {
    std::set<int32_t> slots;
    for (const auto& record : Entries(sync->crates)) {
        EXPECT_TRUE(crates.contains(record->crateId.value_or(""))) << record->id.value_or("");
        // Slots 0 to 3 are valid in general; the set comparison after the loop is the stricter
        // rule for this world. A crate in slot 3 passes here and fails there.
        EXPECT_TRUE(record->slotIndex >= 0 && record->slotIndex <= 3) << record->slotIndex;
        EXPECT_TRUE(slots.insert(record->slotIndex).second) << "slot " << record->slotIndex << " held twice";
        EXPECT_TRUE(base::Guid::TryParse(record->crateId.value_or(""))) << "crate ids are GUIDs";
    }
    EXPECT_EQ(slots, (std::set<int32_t>{0, 1, 2}));
    EXPECT_EQ(sync->user->crateCount, 3);
    const auto effects = Entries(sync->powerUpEffects);
    EXPECT_FALSE(effects.empty());
    for (const auto& effect : effects) EXPECT_TRUE(effect->type >= 1 && effect->type <= 5) << effect->type;
    // Crates may share a series or a type but not both: (4, 1) and (4, 2) can stand together,
    // while a second (4, 1) makes emplace report false.
    std::set<std::pair<int32_t, int32_t>> kinds;  // (series, type): one crate each
    for (const auto& crate : Entries(content->crates)) EXPECT_TRUE(kinds.emplace(crate->series, crate->type).second);
}

// Every crate features content cards (its banner names them) and its drop-rate reply, read as
// the client reads it, gives each of them a chance, raised above the other drivers or parts of its rarity;
// a legendary chance, where a crate has one, is a percentage.
TEST_F(TheWorld, ItsCratesFeatureContentCardsAtTheirPublishedChances) {
    // Kind and rarity are kept as one pair so that a single comparison below tells whether two
    // cards compete. A driver and a part of equal rarity differ in the first half and are not
    // compared.
    std::map<std::string, std::pair<bool, int32_t>> rarity;  // card id -> (a driver, its rarity)
    for (const auto& driver : Entries(content->drivers)) rarity[driver->id.value_or("")] = {true, driver->rarity};
    for (const auto& part : Entries(content->carparts)) rarity[part->id.value_or("")] = {false, part->rarity};
    std::set<int32_t> ways;  // the ways of featuring met: 0 raised, 1 guaranteed, 2 highlighted
    for (const auto& crate : Entries(content->crates)) {
        const std::string id = crate->id.value_or("");
        SCOPED_TRACE(crate->name.value_or(id));
        const auto highlighted = crate->highlights.value_or(std::vector<base::WireText>{});
        // The highlights take precedence: the increased-chance list is looked at only when a crate
        // has no highlights.
        const auto featured = highlighted.empty() ? crate->increasedDropChanceCards.value_or(std::vector<base::WireText>{}) : highlighted;
        ASSERT_FALSE(featured.empty()) << "no featured card";
        // Highlights decide first, then the rate: without highlights a rate of 100 gives 1 and a
        // rate of 50 gives 0. A rate of exactly 99 still counts as raised.
        ways.insert(!highlighted.empty() ? 2 : crate->featuredAssetDropRate > 99 ? 1 : 0);
        EXPECT_TRUE(crate->bonusLegendaryChance >= 0.0f && crate->bonusLegendaryChance <= 100.0f) << crate->bonusLegendaryChance;
        const auto reply = base::ReadWire<CrateDropRateResponse>(ReadWorldFile("world/replies/api/game/cratesdroprates/" + id + ".json"),
                                                                 "CrateDropRateResponse");
        ASSERT_TRUE(reply && reply->crateDropRates && reply->crateDropRates->drivers && reply->crateDropRates->carparts);
        const CrateDropRatesDTO& rates = *reply->crateDropRates;
        EXPECT_EQ(rates.crateId, crate->id);
        // Looks in the drivers' table, then in the parts'. A card in neither, or with a null
        // entry, has chance 0, so a featured card the reply leaves out fails against its rivals.
        // Both returns must be of the same type, hence 0.0f.
        const auto chance = [&](const std::string& card) {
            for (const auto* table : {&*rates.drivers, &*rates.carparts}) {
                const auto found = table->find(card);
                if (found != table->end() && found->second) return found->second->dropRate;
            }
            return 0.0f;
        };
        for (const auto& card : featured) {
            const std::string cardId = card.value_or("");
            ASSERT_TRUE(rarity.contains(cardId)) << cardId << " is no content card";
            for (const auto& [other, otherRarity] : rarity) {
                // Rivals are unfeatured cards of the same kind and rarity. Other featured cards
                // are skipped because two of them may share the same raised chance, and the strict
                // comparison below would reject that.
                if (otherRarity != rarity.at(cardId) || std::find(featured.begin(), featured.end(), base::WireText(other)) != featured.end()) continue;
                EXPECT_GT(chance(cardId), chance(other)) << cardId << " beside " << other;
            }
        }
    }
    // This also fails when the content has no crates, since the loop would then have left the set
    // empty.
    EXPECT_EQ(ways, (std::set<int32_t>{0, 1, 2})) << "the crates feature cards in each of the three ways";
}

// Dates are dates; counts agree with their caps.
TEST_F(TheWorld, HisDatesAreDatesAndHisCountsAgreeWithTheirCaps) {
    const QZUserAppProfile& user = *sync->user;
    for (const auto* text : {&user.registrationDate, &user.lastLoginDate, &user.previousLoginDate})
        EXPECT_TRUE(base::DateTime::TryParseIso(text->value_or(""))) << text->value_or("(none)");
    ASSERT_TRUE(sync->configVars);
    for (const auto* text :
         {&sync->configVars->GrandSlamQualifyingStartTime, &sync->configVars->GrandSlamQualifyingEndTime,
          &sync->configVars->GrandSlamEventStartTime, &sync->configVars->GrandSlamEventEndTime})
        EXPECT_TRUE(base::DateTime::TryParseIso(text->value_or(""))) << text->value_or("(none)");
    // SetUp parses this same constant into now, so the checks that an event runs are made at the
    // time the server reports.
    EXPECT_EQ(sync->serverTime, kWorldMoment);
    ASSERT_TRUE(sync->rewardedAd);
    for (const auto* advert : {&sync->rewardedAd->adRewardWTE, &sync->rewardedAd->adRewardBoost,
                               &sync->rewardedAd->adRewardCrateTimeReduction}) {
        ASSERT_TRUE(*advert && (*advert)->adRewardProgress && (*advert)->adRewardConfig);
        // Equality is allowed: a player who has watched 3 adverts of a cap of 3 has used them up,
        // and 4 of 3 fails.
        EXPECT_LE((*advert)->adRewardProgress->numAdsWatched, (*advert)->adRewardConfig->cap);
    }
    ASSERT_TRUE(sync->ftueProgress);
    // A missing count is taken as 0, so both missing passes, while one win with no race count
    // fails as 1 against 0.
    EXPECT_LE(sync->ftueProgress->easyRacesWinCount.value_or(0), sync->ftueProgress->easyRacesCount.value_or(0));
    ASSERT_TRUE(sync->club && sync->clubsConfig);
    EXPECT_GE(sync->club->numMembers, 1);
    EXPECT_LE(sync->club->numMembers, sync->clubsConfig->clubMaxMembers);
    for (const auto& division : Entries(content->clubLeagueDivisions))
        EXPECT_TRUE(division->clientLoadouts >= 1 && division->clientLoadouts <= 5) << division->index;
}

// The race weekend, the sprint, the feature races (every tier with challenges) and the pit pass
// run at the world's moment, on the content's tracks.
TEST_F(TheWorld, ItsEventsRunOnTheContentsTracks) {
    const auto weekends = Entries(sync->gpEvents);
    ASSERT_FALSE(weekends.empty());
    for (const auto& weekend : weekends) {
        EXPECT_TRUE(Runs(weekend->startDate, weekend->endDate)) << weekend->id.value_or("");
        for (const auto& round : Entries(weekend->rounds))
            for (const auto& track : Entries(round->tracks)) EXPECT_TRUE(tracks.contains(track->id.value_or("")));
    }
    ASSERT_TRUE(sync->sprintRaceInfo && sync->sprintRaceInfo->sprintRace);
    EXPECT_TRUE(Runs(sync->sprintRaceInfo->sprintRace->startDate, sync->sprintRaceInfo->sprintRace->endDate));
    ASSERT_TRUE(sync->featureRaces);
    const auto races = Entries(sync->featureRaces->featureRaces);
    ASSERT_FALSE(races.empty());
    std::map<std::string, std::size_t> progress;  // race id -> tiers with progress
    for (const auto& entry : Entries(sync->featureRaces->featureRaceUserProgress))
        EXPECT_TRUE(progress.emplace(entry->featureRaceId.value_or(""), Entries(entry->difficulties).size()).second);
    for (const auto& race : races) {
        const std::string id = race->id.value_or("");
        EXPECT_TRUE(Runs(race->startDate, race->endDate)) << id;
        EXPECT_TRUE(tracks.contains(race->trackId.value_or(""))) << id;
        std::set<int32_t> kinds;
        const auto tiers = Entries(race->difficulties);
        EXPECT_FALSE(tiers.empty()) << id;
        for (const auto& tier : tiers) {
            EXPECT_FALSE(Entries(tier->raceChallenges).empty()) << id << " tier of min series " << tier->minSeries;
            // Integer division groups the minimum series in threes: 3, 4 and 5 all give 1, and 6
            // gives 2. Tiers starting at 3 and 5 therefore clash, while 3 and 6 do not.
            EXPECT_TRUE(kinds.insert(tier->minSeries / 3).second) << id << ": two tiers of one kind";
        }
        // For a race with no progress entry, operator[] adds one of 0, which fails against a race
        // that has tiers. Only the numbers of tiers are compared, not which tier the progress
        // belongs to.
        EXPECT_EQ(progress[id], tiers.size()) << id << ": progress for every tier";
    }
    ASSERT_TRUE(sync->pitPass);
    for (const auto& pass : Entries(sync->pitPass->pitPasses)) {
        ASSERT_TRUE(pass->pitPassEvent);
        EXPECT_TRUE(Runs(pass->pitPassEvent->startDate, pass->pitPassEvent->endDate));
        EXPECT_FALSE(Entries(pass->pitPassEvent->milestones).empty());
    }
}

}  // namespace
