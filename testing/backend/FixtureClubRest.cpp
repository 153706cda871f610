/*
 * Keeps an in-memory set of clubs and answers the game's club requests from it, so a test can
 * drive club play without a real server. A request enters through the route lambda at the end,
 * which makes the player known to the store and then passes path and body to Handle. Handle takes
 * the store's lock, lets HandleLocked choose the answer and note which club changed, and runs
 * onChange once the lock is free. Test-side setters work on the same clubs under the same lock.
 * Private helpers take no lock themselves and count on the caller holding it, since std::mutex
 * cannot be locked twice by one thread.
 */
#include "testing/backend/FixtureClubRest.h"

#include "testing/backend/FixtureBackend.h"
#include "testing/backend/FixtureGame.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace pitlune::testing {

namespace {

using Json = nlohmann::json;
using Ordered = nlohmann::ordered_json;

// Hands out a reference so that SetLatest can replace the pointer in place; hold LatestMutex for
// as long as the reference is used.
std::shared_ptr<FixtureClubRest>& LatestStore() {
    static std::shared_ptr<FixtureClubRest> store;
    return store;
}
// Separate from a store's own m_mutex because it guards which store is the newest, not what a
// store holds.
std::mutex& LatestMutex() {
    static std::mutex mutex;
    return mutex;
}

// Accepts upper and lower case hex, so callers lower the text before they store or compare it.
// Braces or missing dashes fail the length test.
bool IsGuid(const std::string& text) {
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        // Fails both ways round: a dash where a hex digit belongs, and another character at 8, 13,
        // 18 or 23.
        if (dash != (text[i] == '-')) return false;
        // The cast matters: a negative char passed to isxdigit is undefined behaviour.
        if (!dash && !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    return true;
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// UTC text to the second; the milliseconds are dropped by the division. 1767225600000 gives
// "2026-01-01T00:00:00Z".
std::string IsoText(int64_t ms) {
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// Reads a string without ever throwing: a body that is no object, an absent key and a value of
// another type all give an empty string. Callers therefore cannot tell a missing field from an
// empty one.
std::string ClubRestText(const Json& body, const char* key) {
    return body.is_object() && body.contains(key) && body[key].is_string() ? body[key].get<std::string>() : std::string();
}

// A date bound of the search document: a number, or "now-<n>d/d" (start of that day).
std::optional<double> Bound(const Json& value, int64_t nowMs) {
    if (value.is_number()) return value.get<double>();
    if (!value.is_string()) return std::nullopt;
    const std::string text = value.get<std::string>();
    int days = 0;
    if (std::sscanf(text.c_str(), "now-%dd/d", &days) == 1) {
        const int64_t day = 86400000;
        // The integer division cuts the time down to a whole UTC day. At 05:00 on 2026-01-01
        // "now-7d/d" gives 1766620800000, which is 2025-12-25 at 00:00, not 05:00. Multiplying by
        // the 64-bit day keeps the product from overflowing an int.
        return static_cast<double>((nowMs - days * day) / day * day);
    }
    return std::nullopt;
}

}  // namespace

// Returns a shared pointer, so the caller's store stays alive even if a newer backend replaces it
// meanwhile.
std::shared_ptr<FixtureClubRest> FixtureClubRest::Latest() {
    std::lock_guard lock(LatestMutex());
    return LatestStore();
}

void FixtureClubRest::SetLatest(std::shared_ptr<FixtureClubRest> store) {
    std::lock_guard lock(LatestMutex());
    LatestStore() = std::move(store);
}

// Gives the same id for the same input, and running it on its own result changes nothing, because
// a made id is already a lower-case GUID. That is why the public methods can take either a quarn
// id or a member id.
std::string FixtureClubRest::MemberId(const std::string& quarnId) {
    if (IsGuid(quarnId)) return Lower(quarnId);
    uint64_t hash = 1469598103934665603ull;
    // Xor, then multiply, byte by byte; the unsigned arithmetic wraps by definition. The cast
    // keeps bytes above 127 from being sign-extended, which would give other ids where char is
    // signed.
    for (char c : quarnId) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    char text[40];
    // The low 48 bits fill exactly the twelve hex digits of the last group, zero-padded, so the
    // text is 36 characters long and passes IsGuid.
    std::snprintf(text, sizeof text, "00000000-0000-4000-9000-%012llx",
                  static_cast<unsigned long long>(hash & 0xffffffffffffull));
    return text;
}

// The store's clock moves only through this call. It feeds the relative dates of a search and the
// activity time of new clubs. Clubs made through the create path are not in m_activeNow, so they
// keep the time they were created at.
void FixtureClubRest::SetNowMs(int64_t nowMs) {
    std::lock_guard lock(m_mutex);
    m_nowMs = nowMs;
    // A club given no last activity stays active as the clock moves (the recommended search
    // leaves out clubs idle for a week).
    for (Club& club : m_clubs)
        if (m_activeNow.contains(club.clubId)) club.lastActiveMs = nowMs;
}

// Members inside the given club are stored as they are, unlike in AddMember, so their ids must
// already be in MemberId's form or look-ups will miss them. Does not run onChange.
std::string FixtureClubRest::AddClub(Club club) {
    std::lock_guard lock(m_mutex);
    if (club.clubId.empty()) {
        char text[40];
        // The first made id ends in 000000000001. The create path draws on the same counter, so
        // the two never make the same id.
        std::snprintf(text, sizeof text, "00000000-0000-4000-a000-%012d", ++m_nextId);
        club.clubId = text;
    }
    // Comes after the id is settled, because m_activeNow remembers the club by its id.
    if (club.lastActiveMs == 0) {
        club.lastActiveMs = m_nowMs;
        m_activeNow.insert(club.clubId);
    }
    // May move the whole vector, so a Club pointer taken earlier must not be used after this.
    m_clubs.push_back(club);
    return club.clubId;
}

// Turns the id into its member form, so a test may pass the plain quarn id. An unknown club is
// ignored, and neither kMaxMembers nor an existing membership is checked, which lets a test fill a
// club as it likes.
void FixtureClubRest::AddMember(const std::string& clubId, Member member) {
    std::lock_guard lock(m_mutex);
    if (Club* club = Find(clubId)) {
        member.quarnId = MemberId(member.quarnId);
        club->members.push_back(member);
    }
}

void FixtureClubRest::SetClubDivision(const std::string& clubId, int division) {
    std::lock_guard lock(m_mutex);
    if (Club* club = Find(clubId)) club->clubDivision = division;
}

// The result is a snapshot: changing it does not touch the store, and later changes to the store
// do not show in it.
std::optional<FixtureClubRest::Club> FixtureClubRest::ClubById(const std::string& clubId) const {
    std::lock_guard lock(m_mutex);
    for (const Club& club : m_clubs) {
        if (club.clubId == clubId) return club;
    }
    return std::nullopt;
}

// The locked, public counterpart of ClubOfMember: it converts the id itself and returns a copy of
// the club's id rather than a pointer into the store.
std::optional<std::string> FixtureClubRest::ClubOf(const std::string& quarnId) const {
    std::lock_guard lock(m_mutex);
    const std::string id = MemberId(quarnId);
    for (const Club& club : m_clubs) {
        for (const Member& member : club.members) {
            if (member.quarnId == id) return club.clubId;
        }
    }
    return std::nullopt;
}

std::optional<FixtureClubRest::Club> FixtureClubRest::SampleClub() {
    const auto text = FixtureBackend::TopLevelText(FixtureBackend::SampleReply("sync_heavy_player.json"), "club");
    // With exceptions turned off, text that does not parse becomes a discarded value, which is not
    // an object; a missing section becomes null. Both end in the same empty result on the next
    // line.
    const Json club = text ? Json::parse(*text, nullptr, false) : Json();
    if (!club.is_object() || !IsGuid(ClubRestText(club, "clubId"))) return std::nullopt;
    auto number = [&club](const char* key) { return club.contains(key) && club[key].is_number_integer() ? club[key].get<int>() : 0; };
    Club sample;
    sample.clubId = Lower(ClubRestText(club, "clubId"));
    sample.name = ClubRestText(club, "name");
    sample.description = ClubRestText(club, "description");
    sample.locale = ClubRestText(club, "locale");
    sample.location = ClubRestText(club, "location");
    sample.shortcode = ClubRestText(club, "shortcode");
    const std::string join = ClubRestText(club, "joinType");  // written by name
    // The sample spells the join type as a word while the store keeps a number; any other word, or
    // none, counts as open.
    sample.joinType = join == "InviteOnly" ? 1 : join == "Closed" ? 2 : 0;
    sample.clubDivision = number("clubDivision");
    sample.minWeeklyLeagueDivision = number("minWeeklyLeagueDivision");
    sample.clubRep = number("clubRep");
    // The owner goes in first because ClubJsonOf takes the first member as the owner. lastActiveMs
    // stays 0, so AddClub will treat the club as active now.
    if (IsGuid(ClubRestText(club, "ownerId"))) sample.members.push_back(Member{Lower(ClubRestText(club, "ownerId")), "Owner", 3, 0, false});
    return sample;
}

// Needs a club that already has its id, as SampleClub guarantees, since the id is remembered from
// the argument and not from AddClub's result.
void FixtureClubRest::SetStartingClub(Club club) {
    // Copied before the move below, which may leave the club's strings empty.
    const std::string id = club.clubId;
    AddClub(std::move(club));
    // Taken only after AddClub has returned, because AddClub locks the same mutex.
    std::lock_guard lock(m_mutex);
    m_startingClubId = id;
}

void FixtureClubRest::NoStartingClub() {
    std::lock_guard lock(m_mutex);
    if (Club* club = Find(m_startingClubId)) {
        // Removes only the players met through MeetPlayer, so the sample's owner remains unless he
        // was met too. They stay in m_met and are therefore not put back later.
        std::erase_if(club->members, [this](const Member& member) { return m_met.contains(member.quarnId); });
    }
    // Without a starting id MeetPlayer finds no club, so later players are merely marked as met.
    m_startingClubId.clear();
}

// Runs on each club or sync request but acts once per player; repeated calls change nothing. It
// does not run onChange.
void FixtureClubRest::MeetPlayer(const std::string& quarnId) {
    std::lock_guard lock(m_mutex);
    const std::string me = MemberId(quarnId);
    // The insert stands first so that a player already in a club is also marked as met. Otherwise,
    // leaving that club would put him into the starting club on his next request.
    if (!m_met.insert(me).second || ClubOfMember(me) != nullptr) return;
    Club* club = Find(m_startingClubId);
    // A player who finds the starting club full stays without a club, and is not tried again
    // because he is already marked.
    if (club == nullptr || static_cast<int>(club->members.size()) >= kMaxMembers) return;
    club->members.push_back(Member{me, "Player", 0, 0, true});
}

// Shared path of the setters below. The change runs under the lock, so it must not call back into
// the store. A player in no club changes nothing and sets off no onChange.
void FixtureClubRest::ChangeMember(const std::string& quarnId, const std::function<void(Member&)>& change) {
    std::string changed;
    {
        std::lock_guard lock(m_mutex);
        const std::string id = MemberId(quarnId);
        if (Club* club = ClubOfMember(id)) {
            for (Member& m : club->members) {
                if (m.quarnId == id) change(m);
            }
            changed = club->clubId;
        }
    }
    // Runs after the inner block has released the lock, so the callback can read the store, for
    // example through SyncMessage, without deadlock.
    if (!changed.empty() && onChange) onChange(changed);
}

void FixtureClubRest::SetOnline(const std::string& quarnId, bool online) {
    ChangeMember(quarnId, [online](Member& m) { m.online = online; });
}

// Adds to the member's score rather than setting it: 30 points and then 20 leave him 50 higher.
void FixtureClubRest::AddPoints(const std::string& quarnId, int64_t points) {
    ChangeMember(quarnId, [points](Member& m) { m.points += points; });
}

// Stores the role as given; the limit to 0 through 3 is applied in the promote and demote paths.
void FixtureClubRest::SetRole(const std::string& quarnId, int role) {
    ChangeMember(quarnId, [role](Member& m) { m.role = role; });
}

// A player who is kicked, joins again and is kicked again is listed twice. A club with no kicks
// gives an empty list.
std::vector<std::string> FixtureClubRest::Kicked(const std::string& clubId) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_kicked.find(clubId);
    return it != m_kicked.end() ? it->second : std::vector<std::string>{};
}

// Call with m_mutex held. The pointer is good only while the lock is held and no club is added.
// Ids are compared exactly, including case.
FixtureClubRest::Club* FixtureClubRest::Find(const std::string& clubId) {
    for (Club& club : m_clubs) {
        if (club.clubId == clubId) return &club;
    }
    return nullptr;
}

// Call with m_mutex held and with an id already passed through MemberId. The first club that lists
// the member wins.
FixtureClubRest::Club* FixtureClubRest::ClubOfMember(const std::string& memberId) {
    for (Club& club : m_clubs) {
        for (const Member& member : club.members) {
            if (member.quarnId == memberId) return &club;
        }
    }
    return nullptr;
}

Ordered FixtureClubRest::ClubJsonOf(const Club& club) const {
    // Ownership follows position, not role: when the first member leaves or is kicked, the next in
    // the list is reported as owner. An empty club reports the all-zero id.
    const std::string owner = club.members.empty() ? std::string("00000000-0000-0000-0000-000000000000")
                                                   : club.members.front().quarnId;
    // The ordered type keeps the keys in the order written here. Both dates come from
    // lastActiveMs, as a Club holds no creation time.
    return Ordered{{"minWeeklyLeagueDivision", club.minWeeklyLeagueDivision},
                   {"clubDivision", club.clubDivision},
                   {"clubRep", club.clubRep},
                   {"lastActive", IsoText(club.lastActiveMs)},
                   {"region", "eu"},
                   {"location", club.location},
                   {"shortcode", club.shortcode},
                   {"hidden", false},
                   {"clubBadge",
                    {{"foregroundIcon", 1}, {"foregroundColor", 2}, {"backgroundIcon", 3}, {"backgroundColor", 4}, {"outlineColor", 5}}},
                   {"createdAtDate", IsoText(club.lastActiveMs)},
                   {"clubId", club.clubId},
                   {"ownerId", owner},
                   {"name", club.name},
                   {"description", club.description},
                   {"locale", club.locale},
                   {"numMembers", static_cast<int>(club.members.size())},
                   {"joinType", club.joinType}};
}

Ordered FixtureClubRest::MemberJson(const Member& member, bool withSocketKeys) {
    Ordered json{{"profileFrame", "frame"}, {"pitPassProId", nullptr},    {"quarnId", member.quarnId},
                 {"displayName", member.displayName}, {"socialId", nullptr}, {"role", member.role},
                 {"region", "eu"}};
    // The REST member list leaves these two out and sends the points in its own leaderboard
    // instead.
    if (withSocketKeys) {
        json["clubPoints"] = member.points;
        json["onlineState"] = member.online ? 1 : 0;
    }
    return json;
}

// An unknown club gives a JSON null, which dumps as "null" and so can go straight into the sync.
Ordered FixtureClubRest::ClubJson(const std::string& clubId) const {
    std::lock_guard lock(m_mutex);
    for (const Club& club : m_clubs) {
        if (club.clubId == clubId) return ClubJsonOf(club);
    }
    return nullptr;
}

Ordered FixtureClubRest::ConfigJson() {
    return Ordered{{"clubCreationCost", kCreationCost}, {"clubMaxMembers", kMaxMembers}, {"maxDescLength", 200},
                   {"maxNameLength", 20}, {"searchMaxMaxResults", 50}};
}

// Gives null for an unknown club. quarnId only fills in clubPlayerData; it is not checked against
// the members.
Ordered FixtureClubRest::SyncMessage(const std::string& clubId, const std::string& quarnId) const {
    std::lock_guard lock(m_mutex);
    const Club* club = nullptr;
    for (const Club& c : m_clubs) {
        if (c.clubId == clubId) club = &c;
    }
    if (!club) return nullptr;
    Ordered members = Ordered::array(), status = Ordered::array(), board = Ordered::array();
    int64_t total = 0;
    // One pass builds the three lists, so they share the same member order, and sums the points on
    // the way: members with 10 and 5 points give a total of 15.
    for (const Member& m : club->members) {
        members.push_back(MemberJson(m, true));
        status.push_back({{"quarnId", m.quarnId}, {"onlineState", m.online ? 1 : 0}});
        board.push_back({{"quarnId", m.quarnId}, {"clubPoints", m.points}});
        total += m.points;
    }
    return Ordered{{"clubsConfig", ConfigJson()},
                   {"club", ClubJsonOf(*club)},
                   {"clubPlayerData", {{"quarnId", MemberId(quarnId)}, {"clubId", clubId}, {"clubPoints", total}}},
                   {"clubMembers", members},
                   {"memberStatus", status},
                   {"clubLeaderboard", board}};
}

std::vector<Json> FixtureClubRest::Searches() const {
    std::lock_guard lock(m_mutex);
    return m_searches;
}

// One filter of the search document against one club.
static bool Matches(const Json& filter, const FixtureClubRest::Club& club, int64_t nowMs) {
    // A filter is an object with one key, its kind, such as {"term": {"joinType": {"value": 0}}}.
    // Anything else matches no club, so as a mustInclude filter it empties the result and as a
    // mustNotInclude filter it excludes nothing.
    if (!filter.is_object() || filter.size() != 1) return false;
    const std::string kind = filter.begin().key();
    const Json& fields = filter.begin().value();
    if (!fields.is_object()) return false;
    auto text = [&](const std::string& field) -> std::string {
        if (field == "name") return club.name;
        if (field == "description") return club.description;
        if (field == "shortcode") return club.shortcode;
        if (field == "location") return club.location;
        if (field == "locale") return club.locale;
        // An unknown text field reads as empty, so a non-empty query or prefix on it fails.
        return std::string();
    };
    auto number = [&](const std::string& field) -> double {
        if (field == "numMembers") return static_cast<double>(club.members.size());
        if (field == "joinType") return club.joinType;
        if (field == "minWeeklyLeagueDivision") return club.minWeeklyLeagueDivision;
        if (field == "clubDivision") return club.clubDivision;
        if (field == "lastActive") return static_cast<double>(club.lastActiveMs);
        return 0;
    };
    // A filter that names several fields needs all of them to hold, so the first that fails ends
    // the check.
    for (const auto& [field, spec] : fields.items()) {
        if (kind == "match") {
            const std::string query = spec.is_object() ? ClubRestText(spec, "query") : std::string();
            // Finds the query anywhere in the field, ignoring case: "lap" finds "Overlap". A
            // missing query is empty and so matches.
            if (Lower(text(field)).find(Lower(query)) == std::string::npos) return false;
        } else if (kind == "term") {
            const Json value = spec.is_object() && spec.contains("value") ? spec["value"] : Json();
            // Strings must be equal including case. Other values are compared as JSON numbers,
            // where the integer 0 equals the double 0.0, so joinType 0 matches an open club. A
            // missing value is null and equals no number.
            if (value.is_string() ? text(field) != value.get<std::string>() : value != Json(number(field))) return false;
        } else if (kind == "wildcard") {
            std::string prefix = spec.is_object() ? ClubRestText(spec, "value") : std::string();
            // Only a trailing star is special: "AB*" becomes the prefix "AB" and matches "abc1",
            // ignoring case. A star elsewhere is taken literally, and without a trailing star the
            // text still works as a prefix.
            if (!prefix.empty() && prefix.back() == '*') prefix.pop_back();
            if (Lower(text(field)).rfind(Lower(prefix), 0) != 0) return false;
        } else if (kind == "range") {
            if (!spec.is_object()) return false;
            const double have = number(field);
            for (const auto& [op, raw] : spec.items()) {
                const std::optional<double> bound = Bound(raw, nowMs);
                // A bound that cannot be read fails the filter instead of being skipped.
                if (!bound) return false;
                // The comparisons must all hold, so {"gte": 5, "lt": 10} accepts 5 and rejects 10.
                if ((op == "gt" && !(have > *bound)) || (op == "gte" && !(have >= *bound)) ||
                    (op == "lt" && !(have < *bound)) || (op == "lte" && !(have <= *bound))) {
                    return false;
                }
            }
        } else {
            return false;
        }
    }
    return true;
}

// Call with m_mutex held; the result points into m_clubs and must be used before the lock is
// released.
std::vector<const FixtureClubRest::Club*> FixtureClubRest::Search(const Json& document) const {
    // An absent list, or one that is not an array, becomes an empty array and so sets no
    // condition.
    auto list = [&](const char* key) { return document.contains(key) && document[key].is_array() ? document[key] : Json::array(); };
    const Json must = list("mustInclude"), mustNot = list("mustNotInclude"), should = list("shouldInclude");
    std::vector<const Club*> found;
    for (const Club& club : m_clubs) {
        bool keep = true;
        for (const Json& f : must) keep = keep && Matches(f, club, m_nowMs);
        for (const Json& f : mustNot) keep = keep && !Matches(f, club, m_nowMs);
        // The searched name or code: when the document gives any, one of them must match.
        bool any = should.empty();
        for (const Json& f : should) any = any || Matches(f, club, m_nowMs);
        keep = keep && any;
        if (keep) found.push_back(&club);
    }
    // Paging comes after filtering and follows the order the clubs were added in. With 45 matches,
    // fromIndex 30 and maxResults 30, the last 15 are returned.
    const int from = document.value("fromIndex", 0);
    const int max = document.value("maxResults", 30);
    // Must precede the erase, which would otherwise run past the end when the page starts beyond
    // the matches.
    if (from >= static_cast<int>(found.size())) return {};
    found.erase(found.begin(), found.begin() + from);
    if (static_cast<int>(found.size()) > max) found.resize(static_cast<std::size_t>(std::max(max, 0)));
    return found;
}

// Must agree with HandleLocked: a new path has to be added in both, because the route lambda drops
// what this refuses before Handle sees it.
bool FixtureClubRest::Serves(const std::string& path) {
    static const char* const kExact[] = {
        "api/game/clubs/search",        "api/game/clubs/joinclub",          "api/game/clubs/leaveclub",
        "api/game/clubs/create",        "api/game/clubs/update",            "api/game/clubs/kickmember",
        "api/game/clubs/promotemember", "api/game/clubs/demotemember",      "api/game/clubs/invite",
        "api/game/clubs/acceptinvite",  "api/game/clubs/declineinvite",     "api/game/clubs/joinrequest",
        "api/game/clubs/acceptjoinrequest", "api/game/clubs/declinejoinrequest", "api/game/clubs/clubinboxmessage"};
    for (const char* exact : kExact) {
        if (path == exact) return true;
    }
    // These two carry a club id after the slash, so they are matched by their beginning.
    return path.rfind("api/game/club/", 0) == 0 || path.rfind("api/game/clubs/getmembers/", 0) == 0;
}

std::optional<FixtureClubRest::Answer> FixtureClubRest::Handle(const std::string& path, const Json& body,
                                                                const std::string& quarnId) {
    std::string changed;
    std::optional<Answer> answer;
    {
        std::lock_guard lock(m_mutex);
        answer = HandleLocked(path, body, MemberId(quarnId), changed);
    }
    // The lock is already released here, so the callback may call back into the store. The answer
    // was built before it and does not reflect what the callback does.
    if (!changed.empty() && onChange) onChange(changed);
    return answer;
}

// Runs with m_mutex held and must not call the public methods that lock. me is a member id.
// changed stays empty unless an accepted request should set off onChange.
std::optional<FixtureClubRest::Answer> FixtureClubRest::HandleLocked(const std::string& requestPath, const Json& body,
                                                                      const std::string& me, std::string& changed) {
    // The club's id is the last part of the path; a query ("?leaderboard=true") is not part of it.
    const std::string path = requestPath.substr(0, requestPath.find('?'));
    const std::string kClub = "api/game/club/", kMembers = "api/game/clubs/getmembers/";
    Club* mine = ClubOfMember(me);
    if (path == "api/game/clubs/search") {
        // Recorded before the search runs, so documents that find nothing are listed by Searches
        // too.
        m_searches.push_back(body);
        Ordered clubs = Ordered::array();
        for (const Club* club : Search(body)) clubs.push_back(ClubJsonOf(*club));
        return Answer{200, {{"clubs", clubs}}};
    }
    if (path.rfind(kClub, 0) == 0) {
        const Club* club = Find(path.substr(kClub.size()));
        // An unknown club is answered with status 200 and a null club rather than with an error.
        return Answer{200, {{"club", club ? ClubJsonOf(*club) : Ordered()}}};
    }
    if (path.rfind(kMembers, 0) == 0) {
        const Club* club = Find(path.substr(kMembers.size()));
        // points maps member id to points and goes out as the single element of an array; an
        // unknown club gives no members and one empty object.
        Ordered members = Ordered::array(), points = Ordered::object();
        if (club) {
            for (const Member& m : club->members) {
                members.push_back(MemberJson(m, false));
                points[m.quarnId] = m.points;
            }
        }
        return Answer{200, {{"clubMembers", members}, {"leaderboard", Ordered::array({points})}}};
    }
    if (path == "api/game/clubs/joinclub") {
        Club* club = Find(ClubRestText(body, "clubId"));
        // The first reason that applies wins: a closed club that is also full answers 7, not 1,
        // and a player in another club gets 2 whatever this club's join type is.
        int result = 0;
        if (!club) result = 5;
        else if (mine && mine != club) result = 2;
        else if (club->joinType == 1) result = 6;
        else if (club->joinType == 2) result = 7;
        else if (static_cast<int>(club->members.size()) >= kMaxMembers) result = 1;
        if (result != 0) return Answer{200, {{"result", result}, {"club", club ? ClubJsonOf(*club) : Ordered()}}};
        // A player already in this open club gets a success without a second entry.
        if (!mine) club->members.push_back(Member{me, "Player", 0, 0, true});
        changed = club->clubId;
        return Answer{200, {{"result", 0}, {"club", ClubJsonOf(*club)}}};
    }
    if (path == "api/game/clubs/leaveclub") {
        Club* club = Find(ClubRestText(body, "clubId"));
        // Comparing pointers is enough, as both point into m_clubs and no club is added in
        // between.
        if (!club || club != mine) return Answer{400, {{"message", "Not a member of that club."}}};
        // A club whose last member leaves stays in the store, empty. The player remains in m_met,
        // so his next request does not put him back into the starting club.
        std::erase_if(club->members, [&](const Member& m) { return m.quarnId == me; });
        changed = club->clubId;
        return Answer{200, {{"club", ClubJsonOf(*club)}}};
    }
    if (path == "api/game/clubs/create" || path == "api/game/clubs/update") {
        const Json form = body.contains("club") ? body["club"] : Json::object();
        // The name is looked at first, so a form with the word in both places answers 1. The
        // search ignores case and also finds the word inside a longer one.
        const int profane = Lower(ClubRestText(form, "name")).find("badword") != std::string::npos          ? 1
                            : Lower(ClubRestText(form, "description")).find("badword") != std::string::npos ? 2
                                                                                                    : 0;
        const bool creating = path == "api/game/clubs/create";
        Club* club = creating ? nullptr : Find(ClubRestText(form, "clubId"));
        // Returns before anything is stored, so a refused form leaves the club as it was and makes
        // no new one.
        if (profane != 0) return Answer{200, {{"result", profane}}};
        if (creating) {
            if (mine) return Answer{200, {{"result", -1}}};
            Club fresh;
            char text[40];
            std::snprintf(text, sizeof text, "00000000-0000-4000-a000-%012d", ++m_nextId);
            fresh.clubId = text;
            fresh.lastActiveMs = m_nowMs;
            // As first member the creator is also the one ClubJsonOf reports as owner.
            fresh.members.push_back(Member{me, "Player", 3, 0, true});
            m_clubs.push_back(fresh);
            // Taken after the push_back, which may have moved the clubs. mine is null on this
            // branch, so no old pointer is left in use.
            club = &m_clubs.back();
        } else if (!club || club != mine) {
            return Answer{200, {{"result", -1}}};
        }
        // Name and description are overwritten each time, so an update without them clears them;
        // join type and location keep their value when the form gives none.
        club->name = ClubRestText(form, "name");
        club->description = ClubRestText(form, "description");
        if (form.contains("joinType") && form["joinType"].is_number_integer()) club->joinType = form["joinType"];
        if (!ClubRestText(form, "location").empty()) club->location = ClubRestText(form, "location");
        changed = club->clubId;
        return Answer{200, {{"result", 0}, {"club", ClubJsonOf(*club)}}};
    }
    if (path == "api/game/clubs/kickmember" || path == "api/game/clubs/promotemember" || path == "api/game/clubs/demotemember") {
        // Each path names its target under its own key.
        const char* key = path.find("kick") != std::string::npos      ? "quarnId"
                          : path.find("promote") != std::string::npos ? "promoteeId"
                                                                       : "demoteeId";
        Club* club = Find(ClubRestText(body, "clubId"));
        // Compared exactly as sent, so it must be the id in the form the member lists give it.
        const std::string target = ClubRestText(body, key);
        auto self = mine ? std::find_if(mine->members.begin(), mine->members.end(), [&](const Member& m) { return m.quarnId == me; })
                         : std::vector<Member>::iterator();
        // The order protects self, which points to a member only when mine is set: a player in no
        // club is stopped by club != mine before self is read. Role 2 or higher is needed.
        if (!club || club != mine || self->role < 2) {
            // A refused kick is a normal reply with a status in its body, while a refused
            // promotion or demotion is an HTTP 403.
            if (path.find("kick") != std::string::npos) return Answer{200, {{"kickMemberStatus", 1}}};
            return Answer{403, {{"message", "Insufficient rights."}}};
        }
        auto it = std::find_if(club->members.begin(), club->members.end(), [&](const Member& m) { return m.quarnId == target; });
        if (it == club->members.end()) return Answer{404, {{"message", "No such member."}}};
        changed = club->clubId;
        if (path.find("kick") != std::string::npos) {
            // Noted before the erase, which invalidates the iterator.
            m_kicked[club->clubId].push_back(it->quarnId);
            club->members.erase(it);
            return Answer{200, {{"club", ClubJsonOf(*club)}, {"kickMemberStatus", 0}}};
        }
        // One step at a time, held within 0 to 3: promoting a 3 leaves 3, demoting a 0 leaves 0,
        // and both still succeed.
        it->role = std::clamp(it->role + (path.find("promote") != std::string::npos ? 1 : -1), 0, 3);
        return Answer{200, {{"clubMember", MemberJson(*it, false)}}};
    }
    static const char* const kInbox[] = {"api/game/clubs/invite", "api/game/clubs/acceptinvite",
                                         "api/game/clubs/declineinvite", "api/game/clubs/joinrequest",
                                         "api/game/clubs/acceptjoinrequest", "api/game/clubs/declinejoinrequest"};
    for (const char* inbox : kInbox) {
        // Accepted with a fixed status; the store is not changed and onChange does not run.
        if (path == inbox) return Answer{200, {{"clubInviteStatus", 0}}};
    }
    if (path == "api/game/clubs/clubinboxmessage") return Answer{200, {{"sendClubInboxStatus", mine ? 0 : 1}}};
    return std::nullopt;
}

// The game side's club routes, and the club the store holds the player in (none for a player in
// no club) and the configuration in the full sync; the sync's hash was checked before the routes.
void FixtureGame::RegisterClubRestRoutes() {
    auto store = std::make_shared<FixtureClubRest>();
    // Done before the store is published through SetLatest, so whoever fetches it finds the
    // starting club in place. Without a usable sample the players start in no club.
    if (auto sample = FixtureClubRest::SampleClub()) store->SetStartingClub(std::move(*sample));
    FixtureClubRest::SetLatest(store);
    // The lambda shares ownership of the store, so this backend keeps its own clubs even after a
    // newer one has become Latest. It also captures this, so it must not outlive the game object.
    routes.push_back([this, store](const std::string& method, const std::string& path, const std::string& bearer,
                                   const nlohmann::json& body, const nlohmann::json& claims) -> std::optional<Reply> {
        const bool clubPath = FixtureClubRest::Serves(path);
        const bool sync = method == "GET" && path == "api/game/sync_v2";
        if (!clubPath && !sync) return std::nullopt;
        Player& player = PlayerOf(bearer, claims);
        // Must come before the club look-up below, or a player's first sync would show him in no
        // club.
        store->MeetPlayer(player.quarnId);
        if (sync) {
            // A player the store holds in no club syncs with no club, not the sample's.
            const std::optional<std::string> club = store->ClubOf(player.quarnId);
            Reply reply = Sync(player, contentHash.value_or(std::string()));
            // The club is written over the one in the reply, so joins, leaves and kicks show in
            // the next sync.
            reply.body = FixtureBackend::WithTopLevelValue(reply.body, "club", club ? store->ClubJson(*club).dump() : "null");
            reply.body = FixtureBackend::WithTopLevelValue(reply.body, "clubsConfig", FixtureClubRest::ConfigJson().dump());
            return reply;
        }
        auto answer = store->Handle(path, body, player.quarnId);
        if (!answer) return std::nullopt;
        // Error answers go out as they are; only successful ones pass through WithUser below.
        if (answer->status != 200) return Reply{answer->status, answer->body.dump()};
        // A joined club's tournament comes with the join's reply.
        const auto tournament = syncSections.find("clubTournamentInfo");
        // Other paths can carry result 0 too, so the path is checked as well. A refused join has
        // another result and gets no tournament.
        if (path == "api/game/clubs/joinclub" && answer->body.value("result", -1) == 0 && tournament != syncSections.end()) {
            // The section is produced as text for this player, so it is parsed to nest as an
            // object rather than as a quoted string.
            answer->body["clubTournamentInfo"] = nlohmann::ordered_json::parse(tournament->second(player.quarnId));
        }
        return WithUser(player, std::move(answer->body));
    });
}

}  // namespace pitlune::testing
