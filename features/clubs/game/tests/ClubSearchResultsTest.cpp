/*
 * Checks how club search results are filtered and ordered, how idle time turns into an activity
 * score, how members' point gains are computed and how the club cache is stored in a save. Filter
 * gets its listings along with a context that points to the active search and carries the user's
 * club, the recently deleted clubs and the time. The last two tests share the cache: it holds the
 * points last seen for each member, which GetRepDiffData compares with the current ones and
 * StoreInSave writes as JSON.
 */
#include "features/clubs/game/ClubInformationCache.h"
#include "features/clubs/game/QZClubAdvancedSearch.h"
#include "features/clubs/game/QZClubModel.h"

#include <gtest/gtest.h>

namespace {

using Listing = QZClubSearchResults::Listing;
// A fixed time keeps idle spans exact; with the real clock, the cases one second past a bound
// could not be relied on.
const base::DateTime kNow = base::DateTime::ParseIso("2026-03-10T12:00:00Z");

// Every call makes a new id, so two clubs are never the same one to the filter, even with equal
// names.
Listing Club(const char* name, int32_t members = 10, int32_t rep = 0, base::TimeSpan idle = base::TimeSpan(),
             const char* code = "") {
    auto club = std::make_shared<QZClubModel>();
    club->ClubId = base::Guid::NewGuid();
    club->Name = name;
    club->NumMembers = members;
    club->ClubReputation = rep;
    club->LastActive = kNow - idle;
    club->ShortCode = code;
    return club;
}

std::vector<std::string> Names(const std::vector<Listing>& listings) {
    std::vector<std::string> names;
    for (const auto& l : listings) names.push_back(*l->Name);
    return names;
}

TEST(ClubSearchResultsTest, FilteringAndOrder) {
    const auto a = Club("A", 10, 0, {}, "AAAAAAAA");
    const auto b = Club("B", 10, 0, {}, "BBBBBBBB");
    const auto c = Club("C", 10, 0, {}, "CCCCCCCC");
    QZClubAdvancedSearch search(1, 50);
    QZClubSearchContext context;
    context.activeSearch = &search;
    context.userClubId = a->ClubId;
    context.recentlyDeleted = {b->ClubId};
    context.now = kNow;

    // An ordinary search drops the user's club A and the deleted club B, leaving C. A short code
    // that matches overrides the deletion and returns that club alone, but matching the user's own
    // club gives an empty list. A short code without a match falls back to the ordinary filtering.
    struct Case { const char* name; std::optional<std::string> term; bool shortCode; std::vector<std::string> expected; };
    for (const auto& k : std::vector<Case>{
             {"a term, no short code", "club", false, {"C"}},
             {"short code of a deleted club", "BBBBBBBB", true, {"B"}},
             {"short code without a match", "ZZZZZZZZ", true, {"C"}},
             {"short code of the own club", "AAAAAAAA", true, {}},
         }) {
        // The context holds a pointer to search, so these changes reach Filter without rebuilding
        // the context.
        search.ClubSearchTerm = k.term;
        search.DidSearchForShortcode = k.shortCode;
        EXPECT_EQ(Names(QZClubSearchResults::Filter({a, b, c}, context)), k.expected) << k.name;
    }

    // No term: grouped by members, then activity; inside by points.
    const auto small = Club("small-active", 10, 5);
    const auto older = Club("small-older", 10, 50, base::TimeSpan::FromDays(2));
    const auto big = Club("big-idle", 12, 1, base::TimeSpan::FromDays(30));
    const auto rich = Club("small-active-rich", 10, 9);
    search.ClubSearchTerm = std::nullopt;
    search.DidSearchForShortcode = false;
    // Twelve members put big-idle first despite its 30 idle days. Among the clubs of ten, the two
    // active ones come before small-older, whose 50 points don't help it, and 9 points go before
    // 5.
    EXPECT_EQ(Names(QZClubSearchResults::Filter({small, older, big, rich}, context)),
              (std::vector<std::string>{"big-idle", "small-active-rich", "small-active", "small-older"}));
    // The own club's points are the user club's total, not its reputation.
    context.userClubId = std::nullopt;
    EXPECT_EQ(QZClubSearchResults::GetClubPoints(small.get(), context), 5);
    context.userClubId = small->ClubId;
    context.userClubTotalPoints = 700;
    EXPECT_EQ(QZClubSearchResults::GetClubPoints(small.get(), context), 700);
    // Without an active model the server's order stays, also without a term.
    context.activeSearch = nullptr;
    context.userClubId = std::nullopt;
    EXPECT_EQ(Names(QZClubSearchResults::Filter({small, older, big}, context)),
              (std::vector<std::string>{"small-active", "small-older", "big-idle"}));
}

// The upper bounds belong to the better score: exactly one day still gives 100 and exactly seven
// days 33, while one second more drops them to 67 and 0.
TEST(ClubSearchResultsTest, ActivityBounds) {
    using base::TimeSpan;
    struct Case { TimeSpan idle; int32_t activity; };
    for (const Case c : {Case{TimeSpan::FromDays(1), 100}, Case{TimeSpan::FromDays(1) + TimeSpan::FromSeconds(1), 67},
                         Case{TimeSpan::FromDays(3), 67}, Case{TimeSpan::FromDays(7), 33},
                         Case{TimeSpan::FromDays(7) + TimeSpan::FromSeconds(1), 0}}) {
        EXPECT_EQ(Club("x", 1, 0, c.idle)->Activity(kNow), c.activity) << c.idle.TotalSeconds();
    }
}

// Only rises are returned, in member order: 120 against 100 gives 20, and 10 against 30 is left
// out. A member the cache doesn't know counts from zero, so 7 points are a gain of 7 and 0 points
// are none.
TEST(ClubSearchResultsTest, ReputationGainsSinceLastLook) {
    std::vector<std::shared_ptr<Quarn::Clubs::ClubMemberModel>> members;
    const auto member = [&](int64_t points) {
        auto m = std::make_shared<Quarn::Clubs::ClubMemberModel>();
        m->QuarnId = base::Guid::NewGuid();
        m->SocialId = "s" + std::to_string(points);
        m->Points = points;
        members.push_back(m);
        return m;
    };
    const auto rose = member(120);
    const auto fell = member(10);
    const auto fresh = member(0);
    const auto freshWithPoints = member(7);
    pitlune::ClubInformationCache cache;
    // Without a cache there is nothing to compare with, so the result is empty and the full totals
    // don't appear as gains.
    EXPECT_TRUE(pitlune::GetRepDiffData(nullptr, &members).empty());
    cache.UpdateMemberRepData({{rose->QuarnId, 100}, {fell->QuarnId, 30}});
    const auto gains = pitlune::GetRepDiffData(&cache, &members);
    ASSERT_EQ(gains.size(), 2u);
    EXPECT_EQ(gains[0]->QuarnId, rose->QuarnId);
    EXPECT_EQ(gains[0]->Points, 20);
    EXPECT_EQ(gains[0]->SocialId, "s120");
    EXPECT_EQ(gains[1]->QuarnId, freshWithPoints->QuarnId);
    EXPECT_EQ(gains[1]->Points, 7);
    (void)fresh;
}

}  // namespace

namespace {

// StoreInSave returns whether the field's text changed, which tells the caller if a save is
// needed. A null field reads back as no cache at all, not as one with default values.
TEST(ClubInformationCacheTest, SaveFieldWritesOnlyOnChange) {
    base::JsonText field;  // null in a new save
    EXPECT_FALSE(pitlune::ClubInformationCache::FromSave(field).has_value());
    pitlune::ClubInformationCache cache;
    const auto member = base::Guid::Parse("6f9619ff-8b86-d011-b42d-00c04fc964ff");
    // Five billion doesn't fit in 32 bits, so this also checks that points stay 64-bit through the
    // JSON and back.
    cache.UpdateMemberRepData({{member, 5000000000}});
    cache.UpdateDivisionIndex(4);
    cache.UpdateLeaderboardRanking(2);
    EXPECT_TRUE(pitlune::ClubInformationCache::StoreInSave(field, cache));
    EXPECT_EQ(field.Text(), R"({"m_clubMemberRepForGuidDictionary":{"6f9619ff-8b86-d011-b42d-00c04fc964ff":5000000000},)"
                            R"("m_clubDivisionIndex":4,"m_clubLeaderboardRanking":2})");
    EXPECT_FALSE(pitlune::ClubInformationCache::StoreInSave(field, cache));  // unchanged: no save
    EXPECT_EQ(pitlune::ClubInformationCache::FromSave(field), cache);
    cache.UpdateLeaderboardRanking(3);
    EXPECT_TRUE(pitlune::ClubInformationCache::StoreInSave(field, cache));
    // A value of the wrong type makes the whole field read as no cache, rather than one with that
    // value skipped.
    EXPECT_FALSE(pitlune::ClubInformationCache::FromSave(base::JsonText::FromTrustedText(R"({"m_clubDivisionIndex":"x"})")));
}

}  // namespace
