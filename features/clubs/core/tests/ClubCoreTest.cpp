/*
 * Checks the points and member rules of the user club, the models made from wire records and the
 * search document that the builder encodes. The user club tests on points and members start from a
 * fixture with one held member, a, who has 12 points, and a second id, x, that the club doesn't
 * hold. Passing both ids to the same call shows how held and unknown members are treated side by
 * side.
 */
#include "features/clubs/core/ClubSearchBuilder.h"
#include "features/clubs/core/UserClub.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using namespace Quarn::Clubs;
using Quarn::Clubs::DTOs::ClubLeaderboardEntryObject;
using Quarn::Clubs::DTOs::ClubMemberStatusObject;
using QZ::Clubs::QZClubSearchFilterField;

using Club = UserClub<ClubModel, ClubMemberModel>;

std::shared_ptr<ClubMemberModel> MemberWith(const base::Guid& id, int64_t points) {
    auto member = std::make_shared<ClubMemberModel>();
    member->QuarnId = id;
    member->Points = points;
    return member;
}

struct Fixture {
    base::Guid a = base::Guid::NewGuid();
    base::Guid x = base::Guid::NewGuid();
    Club club;
    Fixture() {
        // The model comes before the member: AddMember writes NumMembers only when a club model is
        // there, so in the other order the count would stay 0.
        club.Club = std::make_shared<ClubModel>();
        club.AddMember(MemberWith(a, 12));
    }
};

TEST(UserClubTest, LeaderboardArithmetic) {
    struct Case {
        const char* name;
        bool initial;
        std::vector<int64_t> scores;
        int64_t totalBefore;
        int64_t expectedA;
        int64_t expectedTotal;
    };
    // The scores are for a, then x. A partial update adds only a's rise, 30 + (20 - 12) = 38, and
    // ignores x. An initial one starts from 0 and adds a's resulting points and x's score: max(12,
    // 9) + 7 = 19, or 15 + 7 = 22.
    const Case cases[] = {
        {"partial rise", false, {20, 7}, 30, 20, 38},
        {"partial lower", false, {9, 7}, 30, 12, 30},
        {"initial", true, {9, 7}, 30, 12, 19},
        {"initial rise", true, {15, 7}, 30, 15, 22},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.club.TotalPoints = c.totalBefore;
        f.club.UpdateMembersLeaderboardDeltas(std::vector<base::Guid>{f.a, f.x}, c.scores, c.initial);
        EXPECT_EQ(f.club.Member(f.a)->Points, c.expectedA) << c.name;
        EXPECT_EQ(f.club.TotalPoints, c.expectedTotal) << c.name;
        EXPECT_FALSE(f.club.Member(f.x)) << c.name;
    }
    Fixture f;
    f.club.TotalPoints = 30;
    // Two ids against three scores are rejected, but the initial update has already set the total
    // to 0 by then; a's points aren't touched.
    f.club.InitialUpdateMembersLeaderboardDeltas(std::vector<base::Guid>{f.a, f.x}, std::vector<int64_t>{1, 2, 3});
    EXPECT_EQ(f.club.TotalPoints, 0);
    EXPECT_EQ(f.club.Member(f.a)->Points, 12);
    f.club.TotalPoints = 30;
    // Without ids the partial update returns before it reaches the total, so 30 stays.
    f.club.UpdateMembersLeaderboardDeltas(std::nullopt, std::vector<int64_t>{1}, false);
    EXPECT_EQ(f.club.TotalPoints, 30);

    auto entry = [](const base::Guid& id, int32_t points) {
        auto e = std::make_shared<ClubLeaderboardEntryObject>();
        e->quarnId = id;
        e->clubPoints = points;
        return e;
    };
    // The total is summed from the entries alone, 10 + 5 = 15, with x's included. The points of a
    // stay at max(12, 10) = 12, and the null entry is skipped.
    f.club.UpdateMembersLeaderboard(std::vector{entry(f.a, 10), entry(f.x, 5), std::shared_ptr<ClubLeaderboardEntryObject>()});
    EXPECT_EQ(f.club.TotalPoints, 15);
    EXPECT_EQ(f.club.Member(f.a)->Points, 12);
    f.club.UpdateMembersLeaderboard(std::nullopt);
    EXPECT_EQ(f.club.TotalPoints, 15);
}

TEST(UserClubTest, MembersAndCounts) {
    Fixture f;
    EXPECT_EQ(f.club.Club->NumMembers, 1);
    f.club.AddMember(MemberWith(f.a, 1));  // replaces
    EXPECT_EQ(f.club.Club->NumMembers, 1);
    EXPECT_EQ(f.club.Member(f.a)->Points, 1);
    // No real count here would give 9, so a needless recount would show.
    f.club.Club->NumMembers = 9;
    f.club.RemoveMember(f.x);  // not held: count untouched
    EXPECT_EQ(f.club.Club->NumMembers, 9);
    f.club.RemoveMember(f.a);
    EXPECT_EQ(f.club.Club->NumMembers, 0);

    f.club.AddMember(MemberWith(f.a, 1));
    f.club.Club->NumMembers = 4;
    // An empty list clears the members but, unlike AddMember and RemoveMember, leaves NumMembers
    // as it was.
    f.club.UpdateMembers(std::vector<std::shared_ptr<ClubMemberModel>>{});
    EXPECT_TRUE(f.club.ClubMembersList().empty());
    EXPECT_EQ(f.club.Club->NumMembers, 4);
    f.club.UpdateMembers(std::vector{MemberWith(f.x, 3), MemberWith(f.a, 2)});
    EXPECT_EQ(f.club.ClubMembersList().size(), 2u);

    auto status = std::make_shared<ClubMemberStatusObject>();
    status->quarnId = f.x;
    status->onlineState = ClubMemberOnlineStateObject::Online;
    auto stranger = std::make_shared<ClubMemberStatusObject>();
    stranger->quarnId = base::Guid::NewGuid();
    // The id that the club doesn't hold and the null entry are both passed over without adding a
    // member.
    f.club.UpdateMembersStatus(std::vector{status, stranger, std::shared_ptr<ClubMemberStatusObject>()});
    EXPECT_EQ(f.club.Member(f.x)->OnlineState, ClubMemberOnlineStateObject::Online);
    EXPECT_EQ(f.club.Member(f.a)->OnlineState, ClubMemberOnlineStateObject::Unknown);

    f.club.SetClubMembers(std::nullopt);
    EXPECT_TRUE(f.club.ClubMembers().empty());
    // No map is held at this point, so the add has to make one first.
    f.club.AddMember(MemberWith(f.a, 0));
    EXPECT_EQ(f.club.ClubMembers().size(), 1u);
}

TEST(UserClubTest, ModelsFromRecords) {
    QZ::Clubs::QZClubMember member;
    member.quarnId = base::Guid::NewGuid();
    member.displayName = "Ann";
    member.role = 2;
    member.clubPoints = 250;
    member.onlineState = ClubMemberOnlineStateObject::Online;
    const auto model = MakeClubMemberModel(member);
    EXPECT_EQ(model->QuarnId, member.quarnId);
    EXPECT_EQ(model->Points, 250);
    EXPECT_EQ(model->Role, 2);
    EXPECT_EQ(model->OnlineState, ClubMemberOnlineStateObject::Online);

    QZ::Clubs::QZClub club;
    club.name = "Apex";
    club.locale = "EN-gb";
    club.numMembers = 3;
    const auto clubModel = MakeClubModel(club);
    EXPECT_EQ(clubModel->Locale(), "EN-gb");  // stored unchanged
    EXPECT_EQ(clubModel->NumMembers, 3);

    ClubModel empty;
    EXPECT_EQ(empty.Locale(), "");  // no platform core: empty, tried again next read
    Quarn::Clubs::DTOs::Club::SetDeviceLanguageSource([]() -> std::optional<std::string> { return "DE-AT"; });
    EXPECT_EQ(empty.Locale(), "de");
    // The source is set on the record type, not on one object, so it is taken away again; the
    // model answers from its stored "de".
    Quarn::Clubs::DTOs::Club::SetDeviceLanguageSource(nullptr);
    EXPECT_EQ(empty.Locale(), "de");  // kept

    enum class Wide : int64_t { A = 5 };
    enum class Narrow : int32_t { B = 7 };
    EXPECT_EQ(Utils::CastToInt(Narrow::B), 7);
    // Only enumerations of four bytes are cast, so the eight-byte one gives -1 and not its value
    // 5.
    EXPECT_EQ(Utils::CastToInt(Wide::A), -1);
}

TEST(ClubSearchBuilderTest, DocumentShape) {
    ClubSearchBuilder builder("en", 0, 20, true);
    auto range = std::make_shared<ClubSearchFilterRange>();
    range->AddFilterParam(ClubSearchFilterField::numMembers, ClubSearchFilterRange::Operator::lt, 30)
        .AddFilterParam(ClubSearchFilterField::lastActive, ClubSearchFilterRange::Operator::gte, std::string("now-7d/d"));
    auto term = std::make_shared<ClubSearchFilterTerm>();
    term->AddFilterParam(QZClubSearchFilterField::joinType, 0);
    auto wildcard = std::make_shared<ClubSearchFilterWildcard>();
    wildcard->AddFilterParam(ClubSearchFilterField::name, "pit");
    auto match = std::make_shared<ClubSearchFilterMatch>();
    match->AddFilterParam(QZClubSearchFilterField::shortcode, "AB12");
    builder.AddMustIncludeFilter(range).AddMustIncludeFilter(term).AddShouldIncludeFilter(wildcard).AddShouldIncludeFilter(match);
    // Filters keep changing the document after they were added.
    range->AddFilterParam(ClubSearchFilterField::numMembers, ClubSearchFilterRange::Operator::lt, 25);
    range->AddFilterParam(ClubSearchFilterField::numMembers, ClubSearchFilterRange::Operator::gt, 1);
    // The later lt replaced 30 by 25 in its old place, and gt joined the same numMembers object
    // ahead of lastActive. The text is compared whole, so the key order matters, and the
    // wildcard's value gains a trailing "*".
    EXPECT_EQ(pitlune::EncodePayload(builder.JsonDictionary()),
              R"({"locale":"en","fromIndex":0,"maxResults":20,)"
              R"("mustInclude":[{"range":{"numMembers":{"lt":25,"gt":1},"lastActive":{"gte":"now-7d/d"}}},)"
              R"({"term":{"joinType":{"value":0}}}],"mustNotInclude":[],)"
              R"("shouldInclude":[{"wildcard":{"name":{"value":"pit*"}}},{"match":{"shortcode":{"query":"AB12"}}}],)"
              R"("recommend":true})");
    builder.SetLocale("pt-BR").SetFromIndex(40).SetMaxResults(10);
    // An empty or missing locale leaves the earlier one standing, while the constructor below
    // turns a missing one into null.
    builder.SetLocale(std::string()).SetLocale(std::nullopt);
    const auto document = builder.JsonDictionary();
    EXPECT_EQ(document["locale"], "pt");
    EXPECT_EQ(builder.GetFromIndex(), 40);
    EXPECT_EQ(document["maxResults"], 10);
    EXPECT_EQ(pitlune::EncodePayload(ClubSearchBuilder(std::nullopt, 0, 5, false).JsonDictionary()),
              R"({"locale":null,"fromIndex":0,"maxResults":5,"mustInclude":[],"mustNotInclude":[],"shouldInclude":[],"recommend":false})");
}

}  // namespace
