#pragma once
// The fixture backend's clubs inbox, clubmate gifts and club league, on a clock the test sets.
//
// Inbox: messages of the five kinds per player, each with its creation and expiry; an expired
// message is no longer listed. Gifts per player and pit pass; a claim pays the soft currency
// of one gift into the player's profile, stamps "claimedAt" and counts the claim (at most
// `maxGiftClaims`). League: exhibitions with start and end on the clock; the sync asks a club
// with no bucket in the running exhibition to register; registration puts the club into a bucket
// of its division; bucket scores are set by the test; once an exhibition has ended, the sync
// reports the club's result (rank by score, the top `promotionSlots` up one division, the last
// `relegationSlots` down one) until it is claimed.
//
// FixtureGame routes these paths (RegisterClubLeagueRoutes, while the game side is on); tests
// reach the state through Current(), under its own lock.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace pitlune::testing {

class FixtureClubLeague {
public:
    struct Reply {
        int status = 200;
        nlohmann::ordered_json body;  // merged into the reply that carries the player's profile
    };
    struct Message {
        std::string messageId;
        int type = 0;
        int64_t created = 0;  // Unix seconds
        int64_t expiry = 0;
        std::string clubId;
        std::string clubName;
        std::string title;
        std::string text;
        std::string senderId;
        std::string senderName;
        int senderRole = 0;
        std::string region;  // the sender's; sent only when set
    };
    struct Gift {
        std::string id;
        std::string messageId;
        std::string pitPassId;
        std::string senderId;
        std::string senderName;
        int64_t sentAt = 0;
        std::optional<int64_t> claimedAt;
    };
    struct Exhibition {
        std::string id;
        int index = 0;
        int64_t start = 0;
        int64_t end = 0;
        int bucketSize = 20;
    };
    struct Registration {
        std::string bucketId;
        int division = 0;
        bool resultClaimed = false;
    };

    FixtureClubLeague();

    // The fixture of the newest live backend (tests run one at a time).
    static std::shared_ptr<FixtureClubLeague> Current();

    std::mutex mutex;  // held by the routes; tests take it around changes made while a client runs
    std::function<int64_t()> nowSeconds;  // the wall clock unless a test sets it

    // Inbox and gifts, by quarn id.
    std::map<std::string, std::vector<Message>> inbox;
    std::map<std::string, std::vector<Gift>> gifts;
    std::map<std::string, int> giftsClaimed;
    int64_t giftPayout = 250;
    int maxGiftClaims = 5;
    Message& AddMessage(const std::string& quarnId, int type, int64_t createdSecondsAgo, int64_t expiresInSeconds);
    Gift& AddGift(const std::string& quarnId, const std::string& pitPassId, const std::string& senderName);

    // League: the player's club, exhibitions, registrations by exhibition and club, bucket scores.
    std::map<std::string, std::string> playerClubs;  // quarn id -> club id
    std::map<std::string, int> clubDivisions;        // club id -> division
    std::map<std::string, std::string> clubNames;    // club id -> the name the boards show ("Club <id's end>" without)
    std::vector<Exhibition> exhibitions;
    std::map<std::string, std::map<std::string, Registration>> registrations;  // exhibition -> club
    std::map<std::string, std::map<std::string, int64_t>> bucketScores;        // bucket -> club -> score
    int promotionSlots = 1;
    int relegationSlots = 1;

    // The answer of one of these paths for the player, none for every other path. `balance`
    // is the player's soft currency, raised by a gift claim.
    std::optional<Reply> Answer(const std::string& method, const std::string& path, const std::string& quarnId,
                                const nlohmann::json& body, int64_t& balance);

private:
    static std::string Iso(int64_t seconds);
    nlohmann::ordered_json InboxBody(const std::string& quarnId);
    std::optional<Reply> ClaimGift(const std::string& quarnId, const nlohmann::json& body, int64_t& balance);
    nlohmann::ordered_json ExhibitionJson(const Exhibition& e) const;
    nlohmann::ordered_json ClubData(const std::string& exhibitionId, const std::string& clubId) const;
    nlohmann::ordered_json Leaderboard(const std::string& bucketId) const;
    Reply LeagueSync(const std::string& clubId);
    Reply Register(const std::string& clubId, const nlohmann::json& body);
    std::optional<nlohmann::ordered_json> Result(const std::string& clubId) const;
    const Exhibition* Running() const;
    int64_t Now() const;
    std::string NewId();
    std::string ReceiverId(const std::string& quarnId);

    int m_nextId = 1;
    std::map<std::string, std::string> m_receiverIds;
};

}  // namespace pitlune::testing
