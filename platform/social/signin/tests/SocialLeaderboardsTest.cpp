// The social facade's leaderboards over recorded services: orders and ties, keep-best inserts,
// the stored best and its day windows, the merge of a scores reply (out-of-date and malformed
// scores), the one social-network board, the games services' converted posts and the formats.

#include "platform/social/signin/SocialLeaderboards.h"

#include <gtest/gtest.h>

#include <map>

namespace pitlune::QuarnSocial {
namespace {

constexpr ESocialProvider k_fbBoard = ESocialProvider::k_eFacebook;
constexpr ESocialProvider k_gpBoard = ESocialProvider::k_eGooglePlayGameServices;
// The provider enum is a set of bits, so both boards are the bitwise or of the two values.
constexpr ESocialProvider k_bothBoards =
    static_cast<ESocialProvider>(static_cast<int32_t>(k_fbBoard) | static_cast<int32_t>(k_gpBoard));

// The boards' surroundings: user records become store ids by their social-network id, graph
// requests are recorded (posts answered true), games-services reports are recorded.
struct BoardRig {
    // Every service the boards use is a lambda over this rig's members, so a test moves the day or
    // reads the traffic by touching those members. The lambdas hold this, so a rig must stay where
    // it was built.
    BoardRig() {
        LeaderboardServices services;
        services.prefs = prefs;
        services.dayNumber = [this] { return today; };
        // Midnight at the start of the rig's day: 20454 * 86400 = 1767225600 seconds. Day number
        // and clock therefore agree, and changing today moves both.
        services.nowSeconds = [this] { return today * 86400; };
        services.activeProviders = [] { return k_bothBoards; };
        services.isLoggedIn = [](ESocialProvider) { return true; };
        // The player's store id is 0, while ids handed out by userOfRecord start at 1, so a
        // record's user is never taken for the player by number.
        services.playerUserId = [] { return 0; };
        services.playerFacebookId = [] { return std::optional<std::string>("p1"); };
        services.userOfRecord = [this](const nlohmann::json& user) {
            const std::string id = user.value("id", "");
            // emplace inserts only when the id is new, so a repeated id keeps its first number.
            // The first new id gets 1, the next 2.
            auto [at, made] = ids.emplace(id, static_cast<int32_t>(ids.size()) + 1);
            return at->second;
        };
        services.graph = [this](const std::string& method, const std::string& path, auto done) {
            graph.push_back(method + " " + path);
            // The answer comes inside the call, so a test can look at the outcome right after a
            // report with no waiting. Anything but a POST gets an empty list of scores.
            done(std::nullopt, method == "POST" ? std::string("true") : std::string(R"({"data":[]})"));
        };
        services.reportGamesScore = [this](const std::string& id, int64_t value) { games.push_back(id + "=" + std::to_string(value)); };
        // Only these three names have a games-services board; a board with another name cannot use
        // that provider.
        services.gamesLeaderboardIds = {{"laps", "board-laps"}, {"time", "board-time"}, {"points", "board-points"}};
        services.appId = "app";
        services.log = [this](const std::string& line) { lines.push_back(line); };
        boards = std::make_unique<SocialLeaderboards>(std::move(services));
    }
    // Walks the board by index, so the result shows the order as well as the values.
    std::vector<int64_t> Values(const std::string& name) const {
        std::vector<int64_t> out;
        for (int32_t i = 0; i < boards->GetNumScores(name); ++i) out.push_back(boards->GetScore(name, i));
        return out;
    }
    std::vector<int32_t> Users(const std::string& name) const {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < boards->GetNumScores(name); ++i) out.push_back(boards->GetScoreUser(name, i));
        return out;
    }
    // ASSERT_TRUE returns from this helper only; a test whose board was refused runs on and fails
    // at its later checks.
    void Add(const std::string& name, ELeaderboardTimeScope scope, EScoreFormatType format, EScoreSortOrder order, ESocialProvider providers) {
        ASSERT_TRUE(boards->AddLeaderboard(name, ELeaderboardUserScope::k_eFriendsOnly, scope, 1, 50, format, order, providers));
    }

    // Read by the lambdas at each call. The day keys and first-sighting values in the tests below
    // are reckoned from this number.
    int64_t today = 20454;
    std::shared_ptr<InMemoryKeyValueStore> prefs = std::make_shared<InMemoryKeyValueStore>();
    // Social-network ids and the store ids given to them, in order of first appearance.
    std::map<std::string, int32_t> ids;
    // Each graph request as its method, a space and its path with the query.
    std::vector<std::string> graph;
    // Each games-services report as board id, equals sign and the value after conversion.
    std::vector<std::string> games;
    std::vector<std::string> lines;
    std::unique_ptr<SocialLeaderboards> boards;
};

TEST(SocialLeaderboardsTest, InsertsKeepTheBoardsOrderTiesInArrivalAndEachUsersBest) {
    BoardRig rig;
    rig.Add("low", ELeaderboardTimeScope::k_eAllTime, EScoreFormatType::k_eInteger, EScoreSortOrder::k_eLowToHigh, k_gpBoard);
    rig.boards->InsertScore("low", 10, 1, true);
    rig.boards->InsertScore("low", 30, 2, true);
    rig.boards->InsertScore("low", 20, 3, true);
    EXPECT_EQ(rig.Values("low"), (std::vector<int64_t>{10, 20, 30}));
    rig.boards->InsertScore("low", 20, 4, true);
    // Users 3 and 4 both hold 20. User 4 came later and stands behind user 3, and user 2 with 30
    // is still last.
    EXPECT_EQ(rig.Users("low"), (std::vector<int32_t>{1, 3, 4, 2})) << "an equal value goes after the ones there";
    // The same value by the same user is the score already there.
    const auto again = rig.boards->InsertScore("low", 20, 3, false);
    EXPECT_EQ(again->quarnUserId, 3);
    EXPECT_EQ(rig.boards->GetNumScores("low"), 4);

    rig.Add("high", ELeaderboardTimeScope::k_eAllTime, EScoreFormatType::k_eInteger, EScoreSortOrder::k_eHighToLow, k_gpBoard);
    // After these three inserts the order is 50, 42, 40. User 2's 35 is below the 40 already held
    // and changes nothing; 45 updates the same score object and moves it between 50 and 42, giving
    // 50, 45, 42.
    rig.boards->InsertScore("high", 50, 1, true);
    const auto forty = rig.boards->InsertScore("high", 40, 2, true);
    rig.boards->InsertScore("high", 42, 3, true);
    // Comparing with the earlier result checks identity: holders of a score object see its value
    // change instead of being left with a stale one.
    EXPECT_EQ(rig.boards->InsertScore("high", 35, 2, true), forty) << "not better: unchanged";
    EXPECT_EQ(forty->value, 40);
    EXPECT_EQ(rig.boards->InsertScore("high", 45, 2, true), forty) << "better: the same score moves";
    EXPECT_EQ(forty->value, 45);
    EXPECT_EQ(rig.Values("high"), (std::vector<int64_t>{50, 45, 42}));
    EXPECT_EQ(rig.boards->GetUserScoreIndex("high", 2), 1);

    // Removal, and the queries' answers for what is missing.
    EXPECT_EQ(rig.boards->RemoveScore("high", 1)->value, 50);
    EXPECT_EQ(rig.Values("high"), (std::vector<int64_t>{45, 42}));
    EXPECT_EQ(rig.boards->RemoveScore("high", 1), nullptr);
    // Two scores are left, so index 2 is one past the end. An index out of range and an unknown
    // board both read as -1.
    EXPECT_EQ(rig.boards->GetScore("high", 2), -1);
    EXPECT_EQ(rig.boards->GetScore("none", 0), -1);
    EXPECT_EQ(rig.boards->GetFormattedScore("high", -1), "");
    EXPECT_EQ(rig.boards->GetNumScores("none"), 0);
    // No score was inserted for the player's store id 0.
    EXPECT_EQ(rig.boards->GetPlayerScoreIndex("high"), -1);
    EXPECT_EQ(rig.boards->InsertScore("none", 1, 1, true), nullptr);
}

TEST(SocialLeaderboardsTest, AReportStoresPostsAndInsertsOnlyWhatBeatsTheStoredBest) {
    BoardRig rig;
    rig.Add("points", ELeaderboardTimeScope::k_eAllTime, EScoreFormatType::k_eInteger, EScoreSortOrder::k_eHighToLow, k_bothBoards);
    // The best lives in the preferences under the board's own name, as decimal text. It is set
    // before any report, so the board is still empty while 500 is the value to beat.
    rig.prefs->SetString("points", "500");
    // Adding a board may already have used the services; from here on only the reports are
    // counted.
    rig.graph.clear();
    rig.games.clear();
    struct Step {
        int64_t score;
        std::string stored;
        size_t posts;
    };
    // On a high-to-low board an equal score does not beat the best: 500 and 499 store, post and
    // insert nothing, and 501 does all three. The posts column is the running total, the same for
    // the graph and the games services.
    const Step steps[] = {{500, "500", 0}, {499, "500", 0}, {501, "501", 1}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.score);
        rig.boards->ReportScore("points", step.score, k_bothBoards);
        EXPECT_EQ(rig.prefs->GetString("points", ""), step.stored);
        EXPECT_EQ(rig.graph.size(), step.posts);
        EXPECT_EQ(rig.games.size(), step.posts);
    }
    EXPECT_EQ(rig.graph.back(), "POST p1/scores?score=501");
    EXPECT_EQ(rig.games.back(), "board-points=501");
    // The stored 500 itself was never put on the board, so 501 stands alone.
    EXPECT_EQ(rig.Values("points"), (std::vector<int64_t>{501}));
    EXPECT_EQ(rig.boards->GetPlayerScoreIndex("points"), 0);

    rig.boards->ReportScore("missing", 9, k_bothBoards);
    EXPECT_EQ(rig.lines.back(), "QuarnSocial[Leaderboards] - Leaderboard 'missing' not found!");
    // One second before the rig's clock, so the board has already expired. The 900 would beat 501,
    // yet the expiry is checked first and the stored best stays.
    rig.boards->SetLeaderboardExpiryDate("points", rig.today * 86400 - 1);
    EXPECT_TRUE(rig.boards->HasLeaderboardExpired("points"));
    rig.boards->ReportScore("points", 900, k_bothBoards);
    EXPECT_EQ(rig.lines.back(), "QuarnSocial[Leaderboards] - Leaderboard 'points' has expired!");
    EXPECT_EQ(rig.prefs->GetString("points", ""), "501");
}

TEST(SocialLeaderboardsTest, OnlyOneBoardCarriesTheSocialNetworkAndGamesPostsAreConverted) {
    BoardRig rig;
    // The order of these calls matters: the first board added with the social network keeps it,
    // and later boards lose that bit but keep the rest of their providers.
    rig.Add("laps", ELeaderboardTimeScope::k_eAllTime, EScoreFormatType::k_eFixedPoint2DP, EScoreSortOrder::k_eHighToLow, k_bothBoards);
    rig.Add("time", ELeaderboardTimeScope::k_eAllTime, EScoreFormatType::k_eElapsedTimeSec, EScoreSortOrder::k_eLowToHigh, k_bothBoards);
    rig.Add("unmapped", ELeaderboardTimeScope::k_eAllTime, EScoreFormatType::k_eInteger, EScoreSortOrder::k_eHighToLow, k_gpBoard);
    EXPECT_EQ(rig.boards->Find("laps")->providers, k_bothBoards);
    EXPECT_EQ(rig.boards->Find("time")->providers, k_gpBoard) << "the social network stays on the first board only";
    EXPECT_EQ(rig.boards->Find("unmapped")->providers, ESocialProvider::k_eNone) << "no games-services id";
    EXPECT_FALSE(rig.boards->AddLeaderboard("", ELeaderboardUserScope::k_eGlobal, ELeaderboardTimeScope::k_eAllTime, 1, 1,
                                            EScoreFormatType::k_eInteger, EScoreSortOrder::k_eHighToLow, k_gpBoard));
    // Clears earlier traffic so the comparison below sees just the two posts.
    rig.games.clear();
    rig.boards->PostScore("laps", 1234, k_gpBoard);
    rig.boards->PostScore("time", 1234, k_gpBoard);
    // Two-decimal scores are divided by 100 and lose the fraction, 1234 to 12. Seconds become
    // milliseconds, 1234 to 1234000.
    EXPECT_EQ(rig.games, (std::vector<std::string>{"board-laps=12", "board-time=1234000"}));

    // The other conversions of 1234: one decimal divides by 10 to 123, three decimals divide by
    // 1000 to 1, minutes multiply by 60000 to 74040000, and hundredths of a second multiply by 10
    // to 12340. Two-decimal money and integers pass unchanged.
    const std::pair<EScoreFormatType, int64_t> conversions[] = {
        {EScoreFormatType::k_eFixedPoint1DP, 123}, {EScoreFormatType::k_eFixedPoint3DP, 1},  {EScoreFormatType::k_eElapsedTimeMin, 74040000},
        {EScoreFormatType::k_eElapsedTimeHun, 12340}, {EScoreFormatType::k_eMoney2DP, 1234}, {EScoreFormatType::k_eInteger, 1234}};
    for (const auto& [format, value] : conversions) EXPECT_EQ(SocialLeaderboards::GamesServicesValue(1234, format), value) << static_cast<int>(format);

    rig.boards->InsertScore("time", 3725, 5, true);
    EXPECT_EQ(rig.boards->GetFormattedScore("time", 0), "1.02.05");
    rig.boards->InsertScore("laps", 5, 5, true);
    EXPECT_EQ(rig.boards->GetFormattedScore("laps", 0), "0.05");
}

TEST(SocialLeaderboardsTest, DayWindowsKeepTheBestOfTheirDaysAndForgetOlderOnes) {
    BoardRig rig;
    rig.Add("weekly", ELeaderboardTimeScope::k_eWeek, EScoreFormatType::k_eInteger, EScoreSortOrder::k_eHighToLow, k_fbBoard);
    // A day's best is kept under the board name, an underscore and the day number, here
    // weekly_20452 and weekly_20445.
    const std::string key2 = "weekly_" + std::to_string(rig.today - 2);
    const std::string key9 = "weekly_" + std::to_string(rig.today - 9);
    rig.prefs->SetString(key2, "300");
    rig.prefs->SetString(key9, "900");
    // The 300 from two days ago lies inside the week and wins. The 900 is higher but nine days
    // old, so it does not count, and its key is cleared during the same call. The result is also
    // written under the plain board name.
    EXPECT_EQ(rig.boards->RetrieveLocalTimeScopeScore("weekly"), 300);
    EXPECT_EQ(rig.prefs->GetString("weekly", ""), "300");
    EXPECT_EQ(rig.prefs->GetString(key9, ""), "") << "a day out of every window is forgotten";
    EXPECT_EQ(rig.prefs->GetString(key2, ""), "300");

    rig.Add("daily", ELeaderboardTimeScope::k_eToday, EScoreFormatType::k_eInteger, EScoreSortOrder::k_eHighToLow, k_gpBoard);
    rig.prefs->SetString("daily_" + std::to_string(rig.today - 1), "800");
    EXPECT_EQ(rig.boards->RetrieveLocalTimeScopeScore("daily"), -1) << "yesterday is not today";
    // With no score in the window, -1 is both returned and stored under the board's name.
    EXPECT_EQ(rig.prefs->GetString("daily", ""), "-1");

    // A report on the social network's weekly board keeps the day's best as well.
    rig.boards->ReportScore("weekly", 250, k_fbBoard);
    EXPECT_EQ(rig.prefs->GetString("weekly_" + std::to_string(rig.today), ""), "250");
    rig.boards->ReportScore("weekly", 200, k_fbBoard);
    EXPECT_EQ(rig.prefs->GetString("weekly_" + std::to_string(rig.today), ""), "250");
}

TEST(SocialLeaderboardsTest, TheScoresReplyMergesByTableOfRecords) {
    struct Case {
        const char* name;
        ELeaderboardTimeScope scope;
        // Put in front of a second record that is well formed, so each case also shows that a bad
        // entry does not stop the ones after it.
        std::string record;  // one entry of "data"
        // The stored first sighting of user f1's value, when the case has one.
        std::string firstSeen;
        bool kept;
    };
    const std::string today = "20454";
    // A first sighting is stored as value_day. Against day 20454, 700_20446 is 8 days old and too
    // old for a weekly board, while 700_20447 is 7 days old and still counts. An all-time board
    // ignores the age. A changed value, 701 against 700, is new whatever the old day was.
    const std::vector<Case> cases = {
        {"a friend's score", ELeaderboardTimeScope::k_eAllTime, R"({"user":{"id":"f1","name":"Bo"},"score":700})", "", true},
        {"unchanged 8 days on a weekly board", ELeaderboardTimeScope::k_eWeek, R"({"user":{"id":"f1","name":"Bo"},"score":700})",
         "700_20446", false},
        {"unchanged 7 days on a weekly board", ELeaderboardTimeScope::k_eWeek, R"({"user":{"id":"f1","name":"Bo"},"score":700})",
         "700_20447", true},
        {"unchanged 8 days on an all-time board", ELeaderboardTimeScope::k_eAllTime, R"({"user":{"id":"f1","name":"Bo"},"score":700})",
         "700_20446", true},
        {"changed since it was first seen", ELeaderboardTimeScope::k_eWeek, R"({"user":{"id":"f1","name":"Bo"},"score":701})",
         "700_20400", true},
        {"the player's own on a weekly board", ELeaderboardTimeScope::k_eWeek, R"({"user":{"id":"p1","name":"Me"},"score":700})", "", false},
        {"a score as text", ELeaderboardTimeScope::k_eAllTime, R"({"user":{"id":"f1","name":"Bo"},"score":"700"})", "", false},
        {"a score past 64 bits", ELeaderboardTimeScope::k_eAllTime, R"({"user":{"id":"f1","name":"Bo"},"score":18446744073709551615})", "",
         false},
        {"a fractional score", ELeaderboardTimeScope::k_eAllTime, R"({"user":{"id":"f1","name":"Bo"},"score":70.5})", "", false},
        {"no user", ELeaderboardTimeScope::k_eAllTime, R"({"score":700})", "", false},
        {"not an object", ELeaderboardTimeScope::k_eAllTime, R"([700])", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A rig of its own per case, because sightings and scores would otherwise carry over to
        // the next one.
        BoardRig rig;
        rig.Add("friends", c.scope, EScoreFormatType::k_eInteger, EScoreSortOrder::k_eHighToLow, k_fbBoard);
        // The sighting's key joins the board's name and the social-network user's id.
        if (!c.firstSeen.empty()) rig.prefs->SetString("friends_f1", c.firstSeen);
        rig.boards->ApplyScoresReply(std::nullopt, R"({"data":[)" + c.record + R"(,{"user":{"id":"f2","name":"Cy"},"score":5}]})");
        ASSERT_GE(rig.boards->GetNumScores("friends"), 1) << "the well-formed record is merged";
        // User f2's 5 is there in every case, so the count is 2 when the case's record was kept
        // and 1 when it was dropped.
        EXPECT_EQ(rig.boards->GetNumScores("friends"), c.kept ? 2 : 1);
        if (c.kept) {
            const auto* board = rig.boards->Find("friends");
            // The scores are high to low, so a kept 700 or 701 stands in front of f2's 5. The
            // score keeps the whole JSON record it came from, from which the name can be read.
            ASSERT_NE(board->scores.front()->FbScore(), nullptr);
            EXPECT_EQ(board->scores.front()->providers, k_fbBoard);
            EXPECT_EQ((*board->scores.front()->FbScore())["user"]["name"].get<std::string>(), "Bo");
        }
    }
    // A reply that is not an object, or an error, leaves the board alone.
    BoardRig rig;
    rig.Add("friends", ELeaderboardTimeScope::k_eAllTime, EScoreFormatType::k_eInteger, EScoreSortOrder::k_eHighToLow, k_fbBoard);
    // An empty array is valid JSON but has no data member to read; it must change nothing. The
    // error reply after it is logged as well.
    rig.boards->ApplyScoresReply(std::nullopt, "[]");
    rig.boards->ApplyScoresReply(std::string("HTTP 500"), "");
    EXPECT_EQ(rig.boards->GetNumScores("friends"), 0);
    EXPECT_EQ(rig.lines.back(), "QuarnSocial[Facebook]: Scores not received, error: HTTP 500");
}

}  // namespace
}  // namespace pitlune::QuarnSocial
