/*
 * Pins the exact JSON document the advanced club search sends, and the way its member and division
 * steppers limit, drag and wrap their values. The search reads the member limit and division
 * through service callbacks that point back into Game, so a test can change them while a search
 * exists. Document builds the request text from the search's present fields, and building it also
 * sets DidSearchForShortcode when there is a term.
 */
#include "features/clubs/game/QZClubAdvancedSearch.h"

#include <gtest/gtest.h>

namespace {

struct Game {
    // The service lambdas capture this, so a Game must outlive its search and must not be moved. A
    // later change of limit is seen by the search at its next read.
    int32_t limit = 50;
    int32_t division = 4;
    QZClubSearchServices Services() {
        return {[this] { return limit; }, [] { return std::optional<std::string>("PT"); },
                [this] { return division; }};
    }
};

// Comparing the dumped text checks the order of keys and clauses as well as their values.
std::string Document(QZClubAdvancedSearch& search) { return search.CreateAdvancedSearchBuilder()->JsonDictionary().dump(); }

TEST(QZClubAdvancedSearchTest, Documents) {
    const std::string head = R"({"locale":"pt","fromIndex":0,"maxResults":30,)";
    const std::string fresh =
        head + R"("mustInclude":[{"range":{"numMembers":{"gte":1,"lte":50}}},{"range":{"clubDivision":{"gte":0}}},)"
               R"({"range":{"numMembers":{"lt":50}}},{"range":{"minWeeklyLeagueDivision":{"lte":4}}},)"
               R"({"range":{"joinType":{"lte":0}}}],"mustNotInclude":[{"range":{"lastActive":{"lte":"now-7d/d"}}}],)"
               R"("shouldInclude":[],"recommend":true})";
    // The basic search: everything included, a one-word term.
    const std::string basicHead =
        head + R"("mustInclude":[{"range":{"numMembers":{"gte":1,"lte":50}}},{"range":{"clubDivision":{"gte":0}}},)"
               R"({"range":{"joinType":{"lte":1}}})";
    struct Case {
        const char* name;
        std::optional<std::string> term;
        std::string expected;
        bool shortCode;
    };
    const std::vector<Case> cases = {
        {"fresh, no term", std::nullopt, fresh, false},
        {"one word", "pit",
         basicHead + R"(],"mustNotInclude":[],"shouldInclude":[{"match":{"name":{"query":"pit"}}},)"
                     R"({"wildcard":{"name":{"value":"pit*"}}}],"recommend":false})",
         false},
        {"short code after trimming", "  AB12CD34 ",
         basicHead + R"(],"mustNotInclude":[],"shouldInclude":[{"match":{"shortcode":{"query":"AB12CD34"}}},)"
                     R"({"match":{"name":{"query":"AB12CD34"}}},{"wildcard":{"name":{"value":"AB12CD34*"}}}],)"
                     R"("recommend":false})",
         true},
        // Eight UTF-16 units in more bytes: still a short code.
        {"short code in UTF-16 units", "\xC3\xA9" "ABCDEFG",
         basicHead + R"(],"mustNotInclude":[],"shouldInclude":[{"match":{"shortcode":{"query":"éABCDEFG"}}},)"
                     R"({"match":{"name":{"query":"éABCDEFG"}}},{"wildcard":{"name":{"value":"éABCDEFG*"}}}],)"
                     R"("recommend":false})",
         true},
        {"two words, two blanks", "fast  cars",
         basicHead + R"(,{"match":{"name":{"query":"fast"}}},{"match":{"name":{"query":"cars"}}}],)"
                     R"("mustNotInclude":[],"shouldInclude":[],"recommend":false})",
         false},
        // Eight characters with a blank: no short code, two words.
        {"eight with a blank", "abc defg",
         basicHead + R"(,{"match":{"name":{"query":"abc"}}},{"match":{"name":{"query":"defg"}}}],)"
                     R"("mustNotInclude":[],"shouldInclude":[],"recommend":false})",
         false},
        {"white space only", "   ",
         basicHead + R"(],"mustNotInclude":[],"shouldInclude":[{"match":{"name":{"query":""}}},)"
                     R"({"wildcard":{"name":{"value":"*"}}}],"recommend":false})",
         false},
    };
    for (const auto& c : cases) {
        Game game;
        QZClubAdvancedSearch search(1, 50, game.Services());
        // These flags account for the shorter expected text: the lt 50 members clause, the league
        // division clause and the lastActive exclusion disappear, and joinType rises from lte 0 to
        // lte 1.
        if (c.term) {
            search.ClubSearchTerm = c.term;
            search.IncludeInactive = true;
            search.IncludeInviteOnly = true;
            search.ExcludeNonJoinable = false;
        }
        // Starting from the opposite of the expected value proves that building the document wrote
        // the flag. Without a term it starts true and must still be true.
        search.DidSearchForShortcode = !c.shortCode;  // a term sets it either way; no term leaves it
        EXPECT_EQ(Document(search), c.expected) << c.name;
        EXPECT_EQ(search.DidSearchForShortcode, c.term ? c.shortCode : true) << c.name;
    }

    Game game;
    QZClubAdvancedSearch located(1, 50, game.Services());
    located.Location = pitlune::ClubLocation::CONTINENT_EU;
    located.RequiredClubDivision = pitlune::ClubDivision::Champion;
    // Champion becomes gte 10 in place of the default 0, and the location clause stands directly
    // before it.
    EXPECT_NE(Document(located).find(R"({"match":{"location":{"query":"CONTINENT_EU"}}},{"range":{"clubDivision":{"gte":10}}})"),
              std::string::npos);
}

TEST(QZClubAdvancedSearchTest, Steppers) {
    Game game;
    QZClubAdvancedSearch search(1, 50, game.Services());
    // One is the floor for the maximum, so stepping down from 1 changes nothing.
    search.MaxMembers = 1;
    search.DecreaseMaxMembers();
    EXPECT_EQ(search.MaxMembers, 1);
    // The minimum is already at the limit of 50 and cannot rise, yet the step still pulls the
    // maximum from 1 up to 50, which keeps the range from being inverted.
    search.MinMembers = 50;
    search.IncreaseMinMembers();
    EXPECT_EQ(search.MinMembers, 50);
    EXPECT_EQ(search.MaxMembers, 50);  // dragged along
    search.DecreaseMaxMembers();
    EXPECT_EQ(search.MinMembers, 49);  // dragged along
    search.MinMembers = 1;
    search.DecreaseMinMembers();
    EXPECT_EQ(search.MinMembers, 1);
    game.limit = 49;
    search.IncreaseMaxMembers();
    EXPECT_EQ(search.MaxMembers, 49);  // the limit read now
    game.limit = 0;
    search.MinMembers = 3;
    search.IncreaseMaxMembers();
    EXPECT_EQ(search.MaxMembers, 0);  // below the minimum: the document asks for no members
    EXPECT_EQ(search.MinMembers, 3);

    // The cycle runs from SuperChampion back to Rookie and the reverse. Top100Champions lies
    // beyond that cycle: no step up reaches it here, but a step down from it enters at
    // SuperChampion.
    search.RequiredClubDivision = pitlune::ClubDivision::SuperChampion;
    search.NextDivision();
    EXPECT_EQ(search.RequiredClubDivision, pitlune::ClubDivision::Rookie);
    search.PrevDivision();
    EXPECT_EQ(search.RequiredClubDivision, pitlune::ClubDivision::SuperChampion);
    search.RequiredClubDivision = pitlune::ClubDivision::Top100Champions;
    search.PrevDivision();
    EXPECT_EQ(search.RequiredClubDivision, pitlune::ClubDivision::SuperChampion);

    // Reset takes the maximum from the limit as it is now, 40, not from the 50 given to the
    // constructor. The term becomes an empty string, not an absent one, and DidSearchForShortcode
    // keeps its value.
    game.limit = 40;
    search.ClubSearchTerm = "x";
    search.IncludeInactive = true;
    search.DidSearchForShortcode = true;
    search.Reset();
    EXPECT_EQ(search.ClubSearchTerm, "");
    EXPECT_EQ(search.MinMembers, 1);
    EXPECT_EQ(search.MaxMembers, 40);
    EXPECT_FALSE(search.IncludeInactive);
    EXPECT_TRUE(search.ExcludeNonJoinable);
    EXPECT_TRUE(search.DidSearchForShortcode);
}

}  // namespace
