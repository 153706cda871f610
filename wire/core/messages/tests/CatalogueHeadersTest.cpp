// Every record group of the catalogue builds on its own and reads the edge cases that matter.
#include "base/Exceptions.h"
#include "base/JsonWireReader.h"
#include "base/JsonWireWriter.h"
#include "sim/race/PlayerMatchmakingData.h"
#include "wire/core/messages/ClubRecords.h"
#include "wire/core/messages/ClubTournamentRecords.h"
#include "wire/core/messages/ObjectiveRecords.h"
#include "wire/core/messages/OfferRecords.h"
#include "wire/core/messages/PitPassRecords.h"
#include "wire/core/messages/SeasonRecords.h"
#include "wire/core/messages/SprintRaceRecords.h"
#include "wire/core/messages/CardCatalogueRecords.h"
#include "wire/core/messages/CatalogueReplies.h"
#include "wire/core/messages/StatBonusRecords.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace pitlune;
using QZ::Clubs::QZClubBadge;

// Parsing never fails: text that is not a complete location name falls back to WORLD. "G" and
// "GBR" show that neither a prefix of a name nor a name with extra letters counts as a match for
// GB.
TEST(ClubRecordsTest, LocationNamesParseIgnoringCase) {
    struct Case {
        std::string text;
        ClubLocation location;
    };
    const Case cases[] = {{"GB", ClubLocation::GB},     {"gb", ClubLocation::GB},         {"ZW", ClubLocation::ZW},
                          {"continent_eu", ClubLocation::CONTINENT_EU}, {"", ClubLocation::WORLD},
                          {"XX", ClubLocation::WORLD},  {"G", ClubLocation::WORLD},       {"GBR", ClubLocation::WORLD}};
    for (const auto& c : cases) EXPECT_EQ(ClubLocationExtensions::Parse(c.text), c.location) << c.text;
    // Pins the numbers behind the names. An entry inserted ahead of one of these without a number
    // of its own would shift them and fail here.
    EXPECT_EQ(static_cast<int32_t>(ClubLocation::ZW), 258);
    EXPECT_EQ(static_cast<int32_t>(ClubLocation::AF), 9);
    EXPECT_EQ(ClubLocationExtensions::GetLocKey(ClubLocation::GB), "CLUBREGION_GB");
    // The entry keeps the location as text and parses it on request, so lower-case "us" still
    // gives US.
    QZExhibitionLeaderboardEntry entry;
    entry.location = "us";
    EXPECT_EQ(entry.GetLocation(), ClubLocation::US);
}

// Covers access to a badge by element number, including numbers outside the five elements, and the
// copy from matchmaking data.
TEST(ClubRecordsTest, BadgeElementsAndClubData) {
    QZClubBadge badge(1, 2, 3, 4, 5);
    // The constructor takes its arguments in element order, so element 0 holds 1 and element 4
    // holds 5. Reordering either side alone breaks this.
    for (int32_t e = 0; e < 5; ++e) EXPECT_EQ(badge.GetIndexOfElement(static_cast<QZClubBadge::Element>(e)), e + 1);
    badge.SetElement(QZClubBadge::Element::OutlineColor, 9);
    EXPECT_EQ(badge.outlineColor, 9);
    const QZClubBadge before = badge;
    // 5 is one past the last element. The comparison with the copy afterwards shows that the
    // refused call changed nothing.
    EXPECT_THROW(badge.SetElement(static_cast<QZClubBadge::Element>(5), 7), base::ArgumentOutOfRangeException);
    EXPECT_EQ(badge, before);
    EXPECT_THROW(badge.GetIndexOfElement(static_cast<QZClubBadge::Element>(-1)), base::ArgumentOutOfRangeException);
    PlayerMatchmakingClub club;
    // 200 and 255 lie above the signed 8-bit limit of 127. Passing them through such a type would
    // give -56 and -1, so the copy must keep them unsigned or wider.
    club.ForegroundIcon = 200;
    club.OutlineColor = 255;
    const auto fromClub = QZClubBadge::FromClubData(club);
    EXPECT_EQ(fromClub.foregroundIcon, 200);
    EXPECT_EQ(fromClub.outlineColor, 255);
}

// The badge is held by value inside the properties, so it has no null state, and that decides how
// missing and null input are treated.
TEST(ClubRecordsTest, BadgeIsAValueRecord) {
    // Keys may come in any order, and those left out stay 0: the badge reads as (1, 0, 0, 0, 4).
    const auto properties = base::ReadWire<QZClubProperties>(
        R"({"clubId":null,"clubName":"c","clubBadge":{"outlineColor":4,"foregroundIcon":1}})", "QZClubProperties");
    // A null id is accepted and reads as the default Guid.
    EXPECT_EQ(properties->ClubId(), base::Guid());
    EXPECT_EQ(properties->clubBadge, QZClubBadge(1, 0, 0, 0, 4));
    // A null has nowhere to go in a value member, so the read throws instead of quietly producing
    // a zero badge.
    EXPECT_THROW(base::ReadWire<QZClubProperties>(R"({"clubBadge":null})", "QZClubProperties"),
                 base::InvalidOperationException);
    // An empty badge object is fine, and the null after it keeps its place: the array has two
    // entries, so readers must test each one.
    const auto entries = R"({"leaderboardEntries":[{"clubProperties":{"clubBadge":{}}},null]})";
    const auto reply = base::ReadWire<ReceiveExhibitionLeaderboardResponse>(entries, "x");
    EXPECT_EQ(reply->leaderboardEntries->size(), 2u);
    // "register" is a reserved word in C++, so the member behind this key must have a different
    // name; the key has to stay as the server spells it.
    EXPECT_EQ(base::WireKeys<ClubLeagueSyncResponse>()[7], "register");
}

// Two questions are kept apart: GetStatBonus returns the bonus with its sign, while
// GetStatsWithPositiveValue builds a bit set of the stats strictly above zero.
TEST(StatBonusTest, PerStatBonusesAndPositiveFlags) {
    DriverStatPercentageBonusesDTO driver;
    driver.overtaking = 5;
    // A negative bonus is still returned as -3 but sets no flag; a stat left unset answers 0.
    driver.tyreUse = -3;
    driver.raceStart = 1;
    const auto d = driver.ToDriverStatPercentageBonuses();
    EXPECT_EQ(d.GetStatBonus(ECarStat::Overtaking), 5);
    EXPECT_EQ(d.GetStatBonus(ECarStat::TyreUse), -3);
    EXPECT_EQ(d.GetStatBonus(ECarStat::Speed), 0);
    EXPECT_EQ(d.GetStatsWithPositiveValue(), CardStatFlag::Overtaking | CardStatFlag::RaceStart);

    ComponentStatPercentageBonusesDTO part;
    part.speed = 2;
    // An explicit 0 sets no flag either, so the limit is above zero, not at least zero.
    part.qualifying = 0;
    // The fraction must survive the conversion: cut to an integer, 0.25 would become 0 and lose
    // both its bonus and its flag.
    part.pitStopTime = 0.25f;
    const auto c = part.ToComponentStatPercentageBonuses();
    EXPECT_EQ(c.GetStatBonus(ECarStat::PitStopTime), 0.25f);
    EXPECT_EQ(c.GetStatBonus(ECarStat::Speed), 2.0f);
    EXPECT_EQ(c.GetStatBonus(ECarStat::Overtaking), 0.0f);
    EXPECT_EQ(c.GetStatsWithPositiveValue(), CardStatFlag::Speed | CardStatFlag::PitStopTime);
    // Only the sign changes, and the pit stop flag goes while Speed stays.
    part.pitStopTime = -0.5f;
    EXPECT_EQ(part.ToComponentStatPercentageBonuses().GetStatsWithPositiveValue(), CardStatFlag::Speed);
    EXPECT_EQ(ComponentStatPercentageBonuses{}.GetStatsWithPositiveValue(), CardStatFlag::None);
}

// Key order matters because the writer emits keys in this order, and the write tests compare whole
// texts. These derived records put their own members ahead of the inherited ones.
TEST(CatalogueKeysTest, DerivedRecordsListTheirOwnMembersFirst) {
    EXPECT_THAT(base::WireKeys<StoreItemDTO>(),
                testing::ElementsAre("softCurrencyPrice", "hardCurrencyPrice", "iapID", "id", "displayName",
                                     "displayIcon", "type", "itemId", "amount", "maxAmount", "numberPurchased"));
    const auto objective = base::WireKeys<ObjectiveStoreItemDTO>();
    // "ordinal" at 0 and "id" at 3 mean that three keys come before "id".
    EXPECT_EQ(objective[0], "ordinal");
    EXPECT_EQ(objective[3], "id");
    const auto division = base::WireKeys<DivisionDataDTO>();
    // The same 13 keys, in the same order, appear in the full text that
    // ContentRecordsWriteTheirKeysAndMaps expects.
    EXPECT_EQ(division.size(), 13u);
    EXPECT_EQ(division[0], "version");
    EXPECT_EQ(division[2], "index");
    const auto club = base::WireKeys<ClubTournamentClubLeaderboardEntryDTO>();
    EXPECT_EQ(club[0], "location");
    EXPECT_EQ(club[4], "bucketId");
    EXPECT_EQ(base::WireKeys<ClubTournamentMemberLeaderboardEntryDTO>()[6], "bucketId");
    EXPECT_EQ(base::WireKeys<ClubTournamentRankedGlobalLeaderboardEntryDTO>()[0], "rank");
    EXPECT_EQ(base::WireKeys<ObjectiveSyncDTO>()[0], "qzObjectives");
    // A reply can also place members on both sides of the common ones: "user" comes before
    // "serverId" to "nextSessionNonce", and the rest follow.
    EXPECT_THAT(base::WireKeys<SprintRaceRegisterResponse>(),
                testing::ElementsAre("user", "serverId", "requestId", "serverTime", "nextSessionNonce", "playerData",
                                     "bucketSeries", "leaderboardEntries"));
}

// Checks the key order of a reply built from several layers, then that one read fills the members
// of each layer.
TEST(CatalogueKeysTest, EasyRaceReplyListsItsMembersBeforeTheFirstRunOnes) {
    EXPECT_THAT(base::WireKeys<EndEasyRaceResponse>(),
                testing::ElementsAre("serverId", "requestId", "serverTime", "nextSessionNonce", "leaderboardEntries",
                                     "weeklyEventPlayerData", "pitPassPlayerData", "crates", "boosts", "ftueProgress",
                                     "cardRecords"));
    const auto reply = base::ReadWire<EndEasyRaceResponse>(
        R"({"cardRecords":[{}],"ftueProgress":{"easyRacesCount":2},"boosts":[],"pitPassPlayerData":null,"crates":[{}]})",
        "EndEasyRaceResponse");
    // Reading through the interface shows that its accessor reaches the same array the wire reader
    // filled.
    const ICardRecordsResponse& view = *reply;
    ASSERT_TRUE(view.CardRecords());
    EXPECT_EQ(view.CardRecords()->size(), 1u);
    EXPECT_EQ(reply->ftueProgress->easyRacesCount, 2);
    // An empty array that was sent is present and empty, while leaderboardEntries, which was not
    // sent, has no value. Callers can tell "none" from "not told".
    EXPECT_TRUE(reply->boosts->empty());
    EXPECT_EQ(reply->crates->size(), 1u);
    EXPECT_FALSE(reply->pitPassPlayerData);
    EXPECT_FALSE(reply->leaderboardEntries);
    // The reply is receive-only, so writing it gives empty text even though its members are
    // filled.
    EXPECT_EQ(base::WriteWire(*reply), "");
}

// Gathers the inputs where a reader could quietly go wrong: numbers too large, enumerations in two
// spellings, a wrong JSON kind and nulls deep in the tree.
TEST(CatalogueReadTest, EdgeCasesOfTheReaders) {
    // 64-bit progress, enumerations by name and by number.
    const auto progress = base::ReadWire<ProgressDTO>(R"({"progress":9000000000,"claimed":true})", "ProgressDTO");
    // 9000000000 is beyond the 32-bit maximum of 2147483647, so this member must stay 64-bit.
    EXPECT_EQ(progress->progress, 9000000000);
    // The member of the same name in this record is narrower. The oversized number is refused with
    // an exception rather than wrapped.
    EXPECT_THROW(base::ReadWire<ObjectiveUpdateDTO>(R"({"progress":9000000000})", "ObjectiveUpdateDTO"),
                 base::FormatException);
    // Both spellings must lead to the same values: 3 is Awarding and 7 is NotEnoughMembers.
    for (const char* json : {R"({"prizeStatus":"Awarding","clubTournamentRegistrationStatus":"NotEnoughMembers"})",
                             R"({"prizeStatus":3,"clubTournamentRegistrationStatus":7})"}) {
        const auto info = base::ReadWire<ClubTournamentInfoDTO>(json, "ClubTournamentInfoDTO");
        EXPECT_EQ(info->prizeStatus, ClubTournamentResultStatus::Awarding);
        EXPECT_EQ(info->clubTournamentRegistrationStatus, ClubTournamentRegistrationResult::NotEnoughMembers);
    }
    // Unlike club locations, enumeration names are matched with their exact case, and an unknown
    // one throws instead of falling back.
    EXPECT_THROW(base::ReadWire<ClubTournamentInfoDTO>(R"({"prizeStatus":"awarding"})", "x"), base::FormatException);
    // The sprint-race sync state holds an array of entries.
    EXPECT_THROW(base::ReadWire<SprintRaceInfoDTO>(R"({"sprintRaceAllEventPlayerData":{}})", "x"), base::FormatException);
    const auto sprint = base::ReadWire<SprintRaceInfoDTO>(
        R"({"sprintRace":{"bucketSize":50,"name":"S","state":99},"sprintRaceAllEventPlayerData":[]})", "x");
    EXPECT_EQ(sprint->sprintRace->bucketSize, 50);
    // The state is kept as the plain number received, with no range check, so code that uses it
    // must cope with values it doesn't know.
    EXPECT_EQ(sprint->sprintRace->state, 99);
    EXPECT_TRUE(sprint->sprintRace->id.IsEmpty());
    EXPECT_TRUE(sprint->sprintRaceAllEventPlayerData->empty());
    // Pending results reach both prize kinds and their context leaderboards.
    const auto result = base::ReadWire<ClubTournamentMemberResultDTO>(
        R"({"clubPrize":{"finalScore":12,"contextLeaderboard":{"top":[{"location":"FR","score":3}],"playerZoneEnd":4}},)"
        R"("memberPrize":null})",
        "x");
    // Stops the test here if a level is missing, since the lines below dereference both.
    ASSERT_TRUE(result->clubPrize && result->clubPrize->contextLeaderboard);
    EXPECT_EQ((*result->clubPrize->contextLeaderboard->top)[0]->location, "FR");
    EXPECT_EQ((*result->clubPrize->contextLeaderboard->top)[0]->score, 3);
    EXPECT_FALSE(result->memberPrize);
}

// Pins the exact text of records that are written back, where null, an empty array and a filled
// one must stay distinct.
TEST(CatalogueWriteTest, ContentRecordsWriteTheirKeysAndMaps) {
    SeasonRefreshConfigDTO config;
    // The keys are 64-bit and become JSON strings, in the map's ascending order: "-1" comes before
    // "10000000000".
    config.CoinsToCCPointsMap = std::map<int64_t, int64_t>{{10000000000, 5}, {-1, 0}};
    // An inner array without a value is written as null in its place, so the outer array keeps its
    // length of two.
    config.MedalValues = std::vector<base::WireArray<float>>{std::vector<float>{1.5f}, std::nullopt};
    config.WinsLadderSteps = std::vector<int32_t>{};
    EXPECT_EQ(base::WriteWire(config),
              R"({"CoinsToCCPointsMap":{"-1":0,"10000000000":5},"CoinsToCCPointsStringsMap":null,)"
              R"("MedalValues":[[1.5],null],"HighestGrandPrixEventPositionValues":null,"WinsLadderSteps":[],)"
              R"("RacesLadderSteps":null,"SeasonMilestoneList":null})");
    // Reading the text back must restore the numeric keys, including the one too large for 32
    // bits.
    const auto back = base::ReadWire<SeasonRefreshConfigDTO>(base::WriteWire(config), "x");
    EXPECT_EQ(back->CoinsToCCPointsMap, config.CoinsToCCPointsMap);
    EXPECT_EQ(base::WriteWire(PitPassThemeMetadataDTO{}),
              R"({"theme":null,"teamPrincipalName":null,"teamName":null,"teamPrincipalIcon":null,"liveryId":null})");
    DivisionDataDTO division;
    division.rewardBracketSize = 0;
    EXPECT_EQ(base::WriteWire(division),
              R"({"version":0,"bonusCardMultiplier":0,"index":0,"name":null,"promotionThreshold":0,)"
              R"("demotionThreshold":0,"dataVersion":0,"prizeTiers":null,"firstPlaceCrate":null,)"
              R"("secondPlaceCrate":null,"thirdPlaceCrate":null,"rewardBracketCrate":null,"rewardBracketSize":0})");
    // The accessor turns a null cost into 0, so callers get a plain number.
    EXPECT_EQ(base::ReadWire<OfferDTO>(R"({"nonDiscountedCost":null})", "x")->NonDiscountedCost(), 0);
}

}  // namespace

namespace {

using namespace pitlune;

// Checks keys that can't be derived from the member names, then the conversion of AI loadouts that
// lack a part.
TEST(CardCatalogueTest, LocalisationKeysAndIncompleteAiLoadouts) {
    LocalisationEntryDTO entry;
    // A hyphen is not allowed in a C++ name, so the member ES_MX maps to the key "ES-MX".
    entry.ES_MX = "hola";
    const auto text = base::WriteWire(entry);
    EXPECT_NE(text.find(R"("ES-MX":"hola")"), std::string::npos);
    // The underscore spelling is an unknown key: it is ignored without an error and the member
    // stays empty.
    EXPECT_FALSE(base::ReadWire<LocalisationEntryDTO>(R"({"ES_MX":"x","PT-BR":"y"})", "x")->ES_MX);
    EXPECT_EQ(base::ReadWire<LocalisationEntryDTO>(R"({"PT-BR":"y"})", "x")->PT_BR, "y");

    const auto config = base::ReadWire<AiStatsConfigDTO>(
        R"({"name":"Duels","botLoadouts":[)"
        R"({"teamName":"A","m_driver1":{"overtaking":7},"m_driver2":{},"m_frontWing":{"speed":3},"m_rearWing":{},)"
        R"("m_suspension":{},"m_engine":{"pitStopTime":1.5},"m_gearbox":{},"m_brakes":{}},)"
        R"({"teamName":"B","m_driver1":{},"m_driver2":{},"m_frontWing":{},"m_rearWing":{},"m_suspension":{},)"
        R"("m_engine":null,"m_gearbox":{},"m_brakes":{}},null]})",
        "AiStatsConfigDTO");
    // Reading keeps the incomplete loadout as it came, and writing gives its null back; the
    // filtering belongs to ToCarStats alone.
    EXPECT_NE(base::WriteWire(*config).find(R"("m_engine":null)"), std::string::npos);
    const auto stats = config->ToCarStats();  // B and the null entry are skipped, not dereferenced
    // Must be an ASSERT, because the checks below index the first entry. Of three entries only A
    // has all eight parts; its empty objects count as present.
    ASSERT_EQ(stats.size(), 1u);
    EXPECT_EQ(stats[0].m_driver1.Overtaking, 7);
    EXPECT_EQ(stats[0].m_frontWing.Speed, 3);
    EXPECT_EQ(stats[0].m_engine.PitStopTime, 1.5f);
    EXPECT_FALSE(base::ReadWire<AiStatsConfigDTO>(R"({"name":"n"})", "x")->botLoadouts);

    DriverStatsDTO driver;
    driver.raceStart = 4;
    driver.legacyPointsToUpgrade = 9;
    EXPECT_EQ(driver.ToDriverCardStats()->raceStart, 4);
    // The key is all lower case, and keys are matched with their case, so "frontWing" below fills
    // nothing.
    EXPECT_EQ(base::WireKeys<TeamLoadoutDTO>()[5], "frontwing");
    EXPECT_FALSE(base::ReadWire<TeamLoadoutDTO>(R"({"frontWing":{"level":1}})", "x")->frontwing);
}

}  // namespace
