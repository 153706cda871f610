#pragma once
// The fixture backend's clubs over REST: a club store (clubs with their members, roles and
// points) and the club paths on it: search (the document's match, term, wildcard and range
// filters, and of its should filters at least one when it gives any; "now-7d/d" dates,
// "fromIndex" and "maxResults"), look-up by id, join (every result: full, another club,
// invite only, closed, not found), create (the profanity word "badword" fails name or
// description), update, leave, the member lists, kick, promote,
// demote, the inbox answers and the club message. The full sync carries the player's club
// and the clubs configuration while the player is in a club; a player starts in the sync
// sample's club.
//
// A player's member id is its quarn id when that is a GUID, else a GUID made from it. The
// store is served while the game side is on; the newest backend's store is Latest(). Its own
// lock makes it safe from the test's thread; onChange runs (under no lock) after every change
// the routes or the other players make, so the club socket fixture can tell the change
// (ClubSocketFixture::ServeClubStore).

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace pitlune::testing {

class FixtureClubRest {
public:
    struct Member {
        std::string quarnId;  // a GUID text
        std::string displayName;
        int role = 0;  // 3 President, 2 Captain, 1 ViceCaptain, 0 Member
        int64_t points = 0;
        bool online = false;
    };
    struct Club {
        std::string clubId;
        std::string name;
        std::string description;
        std::string locale = "en";
        std::string location = "WORLD";
        std::string shortcode;
        int joinType = 0;  // 0 open, 1 invite only, 2 closed
        int clubDivision = 0;
        int minWeeklyLeagueDivision = 0;
        int clubRep = 0;
        int64_t lastActiveMs = 0;  // 0: active at the store's now, whenever its clock moves
        std::vector<Member> members;
    };
    struct Answer {
        int status = 200;
        nlohmann::ordered_json body;
    };

    static constexpr int kMaxMembers = 25;
    static constexpr int kCreationCost = 100;

    // The store of the newest fixture backend (none before the first).
    static std::shared_ptr<FixtureClubRest> Latest();
    static void SetLatest(std::shared_ptr<FixtureClubRest> store);

    // The member id of a fixture player.
    static std::string MemberId(const std::string& quarnId);

    void SetNowMs(int64_t nowMs);
    // Adds a club (a new id when clubId is empty) and answers its id.
    std::string AddClub(Club club);
    void AddMember(const std::string& clubId, Member member);
    // The club's league division from now on (nothing for an unknown club).
    void SetClubDivision(const std::string& clubId, int division);
    std::optional<Club> ClubById(const std::string& clubId) const;
    std::optional<std::string> ClubOf(const std::string& quarnId) const;
    // Another player comes online or goes offline, or scores club points (then onChange runs).
    void SetOnline(const std::string& quarnId, bool online);
    void AddPoints(const std::string& quarnId, int64_t points);
    // A member's role from now on (3 President, 2 Captain, 1 ViceCaptain, 0 Member); onChange runs.
    void SetRole(const std::string& quarnId, int role);
    // The members kicked out of the club, in order (the club server tells them from those who left).
    std::vector<std::string> Kicked(const std::string& clubId) const;

    // The club every fixture player starts in: the heavy player's club of the sync sample (each
    // player the fixture makes begins as that player). The store holds it with its owner; a
    // player first met by the routes joins it as a member, and stays out once he leaves.
    static std::optional<Club> SampleClub();
    void SetStartingClub(Club club);
    // No starting club: the players met so far leave it, and later ones start in no club.
    void NoStartingClub();
    void MeetPlayer(const std::string& quarnId);

    // The club record, the clubs configuration and the club socket's Sync body of a club.
    nlohmann::ordered_json ClubJson(const std::string& clubId) const;
    static nlohmann::ordered_json ConfigJson();
    nlohmann::ordered_json SyncMessage(const std::string& clubId, const std::string& quarnId) const;
    // A member's record (with the socket's points and online state, as the club socket sends it).
    static nlohmann::ordered_json MemberJson(const Member& member, bool withSocketKeys);

    // Whether the path is one of the club paths above.
    static bool Serves(const std::string& path);
    // The answer of a club path for a player (quarn id as the fixture knows it), or none.
    std::optional<Answer> Handle(const std::string& path, const nlohmann::json& body, const std::string& quarnId);

    // Every search document received, in order.
    std::vector<nlohmann::json> Searches() const;

    std::function<void(const std::string& clubId)> onChange;

private:
    Club* Find(const std::string& clubId);
    Club* ClubOfMember(const std::string& memberId);
    nlohmann::ordered_json ClubJsonOf(const Club& club) const;
    void ChangeMember(const std::string& quarnId, const std::function<void(Member&)>& change);
    std::vector<const Club*> Search(const nlohmann::json& document) const;
    std::optional<Answer> HandleLocked(const std::string& path, const nlohmann::json& body, const std::string& me,
                                       std::string& changed);

    mutable std::mutex m_mutex;
    std::vector<Club> m_clubs;
    std::vector<nlohmann::json> m_searches;
    int64_t m_nowMs = 1767225600000;  // 2026-01-01
    std::set<std::string> m_activeNow;  // the clubs added without a last activity
    int m_nextId = 0;
    std::string m_startingClubId;
    std::set<std::string> m_met;  // member ids the routes have met
    std::map<std::string, std::vector<std::string>> m_kicked;  // club id -> member ids kicked
};

}  // namespace pitlune::testing
