#pragma once
// The social facade's leaderboards: named boards kept on the social network and the games
// services, the player's best score kept in the player's preferences (per day too, for daily
// and weekly boards), improvements posted to the providers, and the social network's scores
// reply merged with the local scores into one ordered list per board.
//
// A board's list stays ordered best first; equal values keep their arrival order. Inserting
// finds a user's score through an index and its place by binary search, so merging a reply of
// n scores costs about n log n comparisons (the scores reply of a large friends list is merged
// on the main thread). A reply's "score" that is not a 64-bit integer skips its record.

#include "backend/rest/KeyValueStore.h"
#include "backend/rest/QuarnSocial.h"
#include "base/Event.h"
#include "platform/social/signin/SocialFormats.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

namespace pitlune::QuarnSocial {

enum class EScoreSortOrder : int32_t { k_eLowToHigh = 0, k_eHighToLow = 1 };
enum class ELeaderboardUserScope : int32_t { k_eGlobal = 0, k_eFriendsOnly = 1 };
enum class ELeaderboardTimeScope : int32_t { k_eToday = 0, k_eWeek = 1, k_eAllTime = 2 };

struct SocialScore {
    ESocialProvider providers = ESocialProvider::k_eNone;
    int64_t value = 0;
    int32_t quarnUserId = 0;
    // The social network's record of the score, when it came from there: an entry of the
    // scores reply it arrived in (shared, not copied).
    std::shared_ptr<const nlohmann::json> fbRecords;
    size_t fbIndex = 0;
    const nlohmann::json* FbScore() const { return fbRecords ? &(*fbRecords)[fbIndex] : nullptr; }
};

struct SocialLeaderboard {
    ESocialProvider providers = ESocialProvider::k_eNone;
    EScoreFormatType format = EScoreFormatType::k_eInteger;
    EScoreSortOrder order = EScoreSortOrder::k_eHighToLow;
    ELeaderboardUserScope userScope = ELeaderboardUserScope::k_eFriendsOnly;
    ELeaderboardTimeScope timeScope = ELeaderboardTimeScope::k_eAllTime;
    int32_t from = 1;
    int32_t to = 1;
    // Seconds since 1970 (UTC) after which the board has ended.
    std::optional<int64_t> expiresAt;
    std::optional<std::string> scoreType;
    std::vector<std::shared_ptr<SocialScore>> scores;  // best first
    std::shared_ptr<const nlohmann::json> fbLeaderboard;  // the last scores reply's "data" (a list)

    // Whether a beats b in the board's order.
    bool Beats(int64_t a, int64_t b) const { return order == EScoreSortOrder::k_eLowToHigh ? a < b : a > b; }
};

struct LeaderboardServices {
    std::shared_ptr<IKeyValueStore> prefs;
    // Whole days since 1970-01-01 UTC, and seconds since then.
    std::function<int64_t()> dayNumber;
    std::function<int64_t()> nowSeconds;
    std::function<ESocialProvider()> activeProviders;
    std::function<bool(ESocialProvider)> isLoggedIn;
    // The player's store id and social-network id.
    std::function<int32_t()> playerUserId;
    std::function<std::optional<std::string>()> playerFacebookId;
    // The store id of the user of a social-network user record (found or made).
    std::function<int32_t(const nlohmann::json& userRecord)> userOfRecord;
    std::function<std::string(int32_t quarnUserId)> userName;
    // A graph request (the social network's SDK layer).
    std::function<void(const std::string& method, const std::string& pathAndQuery,
                       std::function<void(std::optional<std::string> error, std::string raw)> done)>
        graph;
    // Reports a converted score to the games services under their board id.
    std::function<void(const std::string& gamesId, int64_t value)> reportGamesScore;
    std::string appId;
    // The user fields asked with the scores (the profile's fields at the current picture size).
    std::function<std::string()> userFields;
    // Publish permissions a score post needs (empty: none).
    std::vector<std::string> publishPermissions;
    // Board title to games-services id.
    std::map<std::string, std::string> gamesLeaderboardIds;
    std::string gamesServicesId;
    // Starts the pictures of users the merge of a scores reply brought.
    std::function<void()> requestPictures;
    int32_t defaultScoreToIndex = 100;
    bool logging = false;
    std::function<void(const std::string&)> log;
    std::function<void(const std::string&)> logWarning;
};

class SocialLeaderboards {
public:
    explicit SocialLeaderboards(LeaderboardServices services);

    bool AddLeaderboard(const std::string& name, ELeaderboardUserScope userScope, ELeaderboardTimeScope timeScope, int32_t from,
                        int32_t to, EScoreFormatType format, EScoreSortOrder order, ESocialProvider providers);
    const SocialLeaderboard* Find(const std::string& name) const;
    const std::vector<std::string>& Names() const { return m_names; }

    std::shared_ptr<SocialScore> InsertScore(const std::string& name, int64_t value, int32_t quarnUserId, bool keepOnlyUsersBestScore);
    std::shared_ptr<SocialScore> RemoveScore(const std::string& name, int32_t quarnUserId);
    void RemoveScores(int32_t quarnUserId);
    void RemoveScores(ESocialProvider providers);
    void ReportScore(const std::string& name, int64_t score, ESocialProvider providers);
    void SyncScore(const std::string& name, ESocialProvider providers);
    void PostScore(const std::string& name, int64_t score, ESocialProvider providers);
    void RequestScores(ESocialProvider providers);
    // Applies the social network's scores reply ("data" of the reply's object) to its board.
    void ApplyScoresReply(std::optional<std::string> error, const std::string& raw);
    void MergeUserScores(ESocialProvider providers);
    // The best of the board's time window (the stored value for an all-time board).
    int64_t RetrieveLocalTimeScopeScore(const std::string& name);

    int32_t GetNumScores(const std::string& name) const;
    int64_t GetScore(const std::string& name, int32_t index) const;
    std::string GetFormattedScore(const std::string& name, int32_t index) const;
    int32_t GetScoreUser(const std::string& name, int32_t index) const;  // -1 without one
    int32_t GetUserScoreIndex(const std::string& name, int32_t quarnUserId) const;
    int32_t GetPlayerScoreIndex(const std::string& name) const;
    void SetLeaderboardExpiryDate(const std::string& name, int64_t expiresAtSeconds);
    bool HasLeaderboardExpired(const std::string& name) const;
    void SetLeaderboardScoreType(const std::string& name, std::string scoreType);
    std::optional<std::string> GetLeaderboardScoreType(const std::string& name) const;

    // The value a games-services board is sent for a score of that format.
    static int64_t GamesServicesValue(int64_t score, EScoreFormatType format);

    base::Event<ESocialProvider> NewLeaderboardData;

private:
    struct Board {
        SocialLeaderboard board;
        // Each user's scores on the board (the first is the user's best).
        std::unordered_map<int32_t, std::vector<SocialScore*>> byUser;
    };
    Board* FindBoard(const std::string& name);
    const Board* FindBoard(const std::string& name) const;
    ESocialProvider Active(ESocialProvider providers) const;
    void Take(Board& board, const std::shared_ptr<SocialScore>& score);
    void Place(Board& board, const std::shared_ptr<SocialScore>& score);
    void StoreDayScore(const std::string& name, const SocialLeaderboard& board, int64_t score);
    bool IsOutOfDate(const std::string& name, const SocialLeaderboard& board, const std::string& fbUserId, int64_t value);
    void FBPostScore(const std::string& userId, int64_t score, std::function<void(bool)> done);
    std::optional<int64_t> Stored(const std::string& key) const;
    void Log(const std::string& line) const;

    LeaderboardServices m_services;
    std::map<std::string, Board> m_boards;
    std::vector<std::string> m_names;
    std::shared_ptr<int> m_life = std::make_shared<int>(0);
};

}  // namespace pitlune::QuarnSocial
