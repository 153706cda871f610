/*
 * Exercises the clubs section against an in-memory club of four members. The callbacks answer from
 * fixture fields and note each outgoing request as one line of text in sent, so a test can compare
 * the requests and their order at once. Tests change the fields while the section is open and read
 * the labels again, as the gates are evaluated on drawing. The rep tests follow two stores that
 * change apart from each other: the points in the member models and the rep in the cache.
 */
#include "debug/race/progression/DebugClubs.h"

#include "debug/meta/progression/testing/SectionRig.h"

#include <gtest/gtest.h>

#include <random>

namespace pitlune::testing {
namespace {

class DebugClubsTest : public ::testing::Test {
protected:
    DebugClubsTest() {
        club = std::make_shared<QZClubModel>();
        club->ClubId = *base::Guid::TryParse("11111111-2222-3333-4444-555555555555");
        club->Name = "Pit Crew";
        club->Location = "GB";
        // Drawn as "Min Division: ChallengerI" in the gate test; changing this number or the
        // location above changes the labels expected there.
        club->MinWeeklyLeagueDivision = 4;
        for (int i = 0; i < 4; ++i) {
            auto m = std::make_shared<Quarn::Clubs::ClubMemberModel>();
            m->QuarnId = base::Guid::NewGuid();
            m->Points = 100 + i;
            members.push_back(m);
        }
        DebugClubsServices s;
        s.featureEnabled = [this] { return enabled; };
        s.managerPresent = [] { return true; };
        s.currentDivision = [this] { return division; };
        s.isUserInClub = [this] { return inClub; };
        s.club = [this] { return club; };
        s.members = [this] { return members; };
        s.canSendInvites = [this] { return canInvite; };
        // Reading gives null until something has been written, so the section has to cope with a
        // missing cache. Only the write callback below creates one, and later writes reuse it.
        s.cache = [this] { return cache ? &*cache : nullptr; };
        s.cacheForWrite = [this]() -> ClubInformationCache& {
            if (!cache) cache.emplace();
            return *cache;
        };
        s.writeSave = [this] { ++saves; };
        s.routeMembersReceived = [this] { ++routed; };
        // The brackets show that a text went through localisation: "GB" comes out as
        // "[CLUBREGION_GB] (GB)", with the raw code beside it.
        s.localise = [](const std::string& key) { return "[" + key + "]"; };
        s.invitePlayer = [this](base::Guid g) { sent.push_back("invite " + g.ToString()); };
        s.searchClubById = [this](base::Guid g) { sent.push_back("get " + g.ToString()); };
        s.joinClub = [this](base::Guid g) { sent.push_back("join " + g.ToString()); };
        s.createClub = [this](std::shared_ptr<QZClubModel> m, const std::string& currency) {
            sent.push_back("create " + m->Name.value_or("") + " " + m->Description.value_or("") + " " + currency);
        };
        s.randomRange = [this](int32_t min, int32_t max) {
            ranges.emplace_back(min, max);
            // The upper bound is exclusive for the caller, while the distribution includes both
            // ends, hence the minus one. A range of 0 to 1000 yields 0 to 999. An empty range,
            // with min equal to max, would break the distribution's precondition.
            return std::uniform_int_distribution<int32_t>(min, max - 1)(engine);
        };
        section = std::make_unique<DebugClubs>(rig.gui, s);
        rig.Open(*section);
    }
    // Matches a whole label, not a part of it, and collects the captions afresh so that changed
    // fields show.
    bool HasLabel(const std::string& text) {
        const auto labels = rig.Captions("label");
        return std::find(labels.begin(), labels.end(), text) != labels.end();
    }

    SectionRig rig;
    bool enabled = true, inClub = true, canInvite = true;
    int32_t division = 2;
    std::shared_ptr<QZClubModel> club;
    std::vector<std::shared_ptr<Quarn::Clubs::ClubMemberModel>> members;
    std::optional<ClubInformationCache> cache;
    int saves = 0, routed = 0;
    std::vector<std::string> sent;
    std::vector<std::pair<int32_t, int32_t>> ranges;
    // The fixed seed makes the drawn points repeat from run to run.
    std::mt19937 engine{7};
    std::unique_ptr<DebugClubs> section;
};

TEST_F(DebugClubsTest, FlagAndDivisionGateTheBlocks) {
    enabled = false;
    EXPECT_EQ(rig.Captions("label"), (std::vector<std::string>{"Clubs Feature Disabled"}));
    enabled = true;
    // Division -1 hides both the admin block and the fetch block, while 0 is already enough to
    // show the club. The border lies between these two values.
    division = -1;
    EXPECT_TRUE(HasLabel("Please increment your league to at least junior to be able to join a club"));
    EXPECT_FALSE(HasLabel("Club Admin"));
    EXPECT_FALSE(HasLabel("Get Club"));
    division = 0;
    EXPECT_TRUE(HasLabel("Name: Pit Crew"));
    EXPECT_TRUE(HasLabel("Location: [CLUBREGION_GB] (GB)"));
    EXPECT_TRUE(HasLabel("Min Division: ChallengerI"));
    EXPECT_TRUE(rig.Has("Invite Player to Club"));
    // Losing the right to invite removes the button alone; the admin block around it stays.
    canInvite = false;
    EXPECT_TRUE(HasLabel("Club Admin"));
    EXPECT_FALSE(rig.Has("Invite Player to Club"));
    inClub = false;
    EXPECT_TRUE(HasLabel("Not in a club yet."));
    ASSERT_TRUE(rig.Press("Create Club"));
    ASSERT_TRUE(rig.Press("Join Club"));
    EXPECT_EQ(sent, (std::vector<std::string>{"create mytestclub testclub hardCurrency",
                                              "join 0f020792-05dc-453d-8f43-f23bd0121029"}));
}

TEST_F(DebugClubsTest, ATextThatIsNoGuidEndsInThePanelsErrorAndSendsNothing) {
    section->m_clubIdToFetch = "not-a-guid";
    ASSERT_TRUE(rig.Press("Get Club", 1));  // the button after the block's title
    // The press itself succeeds. The bad text surfaces as an entry in the rig's exceptions, and
    // the section stays usable, as the valid id further down shows.
    EXPECT_EQ(rig.exceptions.size(), 1u);
    section->m_inviteeId = "12";
    ASSERT_TRUE(rig.Press("Invite Player to Club"));
    EXPECT_TRUE(sent.empty());
    ASSERT_EQ(rig.exceptions.size(), 2u);
    EXPECT_NE(rig.exceptions[0].find("not-a-guid"), std::string::npos);
    section->m_clubIdToFetch = "aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee";
    ASSERT_TRUE(rig.Press("Get Club", 1));  // the button after the block's title
    EXPECT_EQ(sent, (std::vector<std::string>{"get aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee"}));
}

TEST_F(DebugClubsTest, RandomRepStaysBelowTheTopAndGainsShowAgainstAZeroedCache) {
    ASSERT_TRUE(rig.Press("Zero all player rep in cache"));
    ASSERT_TRUE(cache);
    EXPECT_EQ(cache->m_clubMemberRepForGuidDictionary.size(), 4u);
    for (const auto& [id, rep] : cache->m_clubMemberRepForGuidDictionary) EXPECT_EQ(rep, 0);
    // Zeroing writes the save once but does not announce members, since only the cache has
    // changed.
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(routed, 0);  // the members are untouched
    EXPECT_EQ(members[0]->Points, 100);

    // Twenty presses for four members give many draws against the bound. The cache stays at zero
    // meanwhile, which the gains below depend on.
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(rig.Press("Generate random rep for club members"));
    for (const auto& [min, max] : ranges) EXPECT_EQ(std::make_pair(min, max), std::make_pair(0, 1000));
    for (const auto& m : members) EXPECT_LT(m->Points, 1000);
    const auto gains = GetRepDiffData(&*cache, &members);
    for (const auto& m : members) {
        const auto found = std::find_if(gains.begin(), gains.end(), [&](const auto& g) { return g->QuarnId == m->QuarnId; });
        // A member is listed as a gain only when the points exceed the cached rep. Against a cache
        // of zeros, 640 points give a gain of 640, and a member who drew 0 has no entry at all.
        EXPECT_EQ(found != gains.end(), m->Points > 0);
        if (found != gains.end()) {
            EXPECT_EQ((*found)->Points, m->Points);
        }
    }
    // One announcement per press, not one per member.
    EXPECT_EQ(routed, 20);
}

TEST_F(DebugClubsTest, ActivityRepIsAtLeastTheCachedAverageAndATextRepSetsAll) {
    cache.emplace();
    cache->m_clubMemberRepForGuidDictionary = {{base::Guid::NewGuid(), 300}, {base::Guid::NewGuid(), 401}};
    ASSERT_TRUE(rig.Press("Generate new rep after activity for club members"));
    // The cached average is (300 + 401) / 2 = 350 in whole numbers, and the exclusive top lies 200
    // above it. The cached ids belong to none of the members, so the average is over the cache
    // entries.
    EXPECT_EQ(ranges.back(), std::make_pair(350, 550));
    for (const auto& m : members) EXPECT_GE(m->Points, 350);
    section->m_repToSet = "lots";
    ASSERT_TRUE(rig.Press("Set this rep for all club members"));
    // A text that is no number is taken as 0 and still overwrites every member's points, rather
    // than being ignored.
    for (const auto& m : members) EXPECT_EQ(m->Points, 0);
    section->m_repToSet = "250";
    ASSERT_TRUE(rig.Press("Set this rep for all club members"));
    for (const auto& m : members) EXPECT_EQ(m->Points, 250);
}

}  // namespace
}  // namespace pitlune::testing
