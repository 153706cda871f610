/*
 * Plays a clubs inbox, gifts and a club league from public maps that a test fills, on a clock it
 * can replace. A request enters through the route lambda, which reads the player's soft currency
 * and calls Answer; Answer takes the mutex, finds the player's club and picks the handler by
 * method and path. Whether a message or an exhibition is over is worked out from Now at each
 * request, so moving the clock is enough to end it. A club passes from registration through its
 * bucket's scores to a result, which is shown until claimed.
 */
#include "testing/backend/FixtureClubLeague.h"

#include "testing/backend/FixtureGame.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace pitlune::testing {
namespace {

// Guards g_current only; a league's own data is under its own mutex.
std::mutex g_registryMutex;
// Weak, so the league lives as long as its owners, such as the route lambda; after that Current
// gives null.
std::weak_ptr<FixtureClubLeague> g_current;

// A missing key, a value of another type and a body that is no object all give an empty text, so
// callers cannot tell them from an empty value.
std::string ClubLeagueText(const nlohmann::json& body, const char* key) {
    const auto found = body.is_object() ? body.find(key) : body.end();
    return found != body.end() && found->is_string() ? found->get<std::string>() : std::string();
}

FixtureClubLeague::Reply ClubLeagueRefused(int status, const std::string& message) {
    return {status, nlohmann::ordered_json{{"message", message}}};
}

}  // namespace

// Requests call this clock with the mutex held, so a replacement must not lock it. It has to give
// Unix seconds, as the stored times are compared with it and formatted from it.
FixtureClubLeague::FixtureClubLeague() {
    nowSeconds = [] {
        return static_cast<int64_t>(
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
    };
}

std::shared_ptr<FixtureClubLeague> FixtureClubLeague::Current() {
    std::lock_guard lock(g_registryMutex);
    return g_current.lock();
}

int64_t FixtureClubLeague::Now() const { return nowSeconds(); }

// One counter serves messages, gifts, clubs, senders and receivers, so no two ids from it are
// alike. In a fresh fixture the first AddMessage takes 1 for the message, 2 for the club and 3 for
// the sender. The 36 characters fit the buffer.
std::string FixtureClubLeague::NewId() {
    char text[40];
    std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", m_nextId++);
    return text;
}

std::string FixtureClubLeague::Iso(int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

// Takes no lock itself. Both times count from the clock: at 1000, a message created 60 seconds ago
// that expires in 300 gets 940 and 1300. The reference lets a test change further fields, but
// adding another message for the same player may invalidate it.
FixtureClubLeague::Message& FixtureClubLeague::AddMessage(const std::string& quarnId, int type,
                                                          int64_t createdSecondsAgo, int64_t expiresInSeconds) {
    Message m;
    m.messageId = NewId();
    m.type = type;
    m.created = Now() - createdSecondsAgo;
    m.expiry = Now() + expiresInSeconds;
    m.clubId = NewId();
    m.clubName = "Fixture Club";
    m.senderId = NewId();
    m.senderName = "Fixture Player";
    return inbox[quarnId].emplace_back(std::move(m));
}

// ClaimGift looks for the gift's id, not its messageId. The rules of AddMessage on locking and on
// the returned reference hold here too.
FixtureClubLeague::Gift& FixtureClubLeague::AddGift(const std::string& quarnId, const std::string& pitPassId,
                                                    const std::string& senderName) {
    Gift g;
    g.id = NewId();
    g.messageId = NewId();
    g.pitPassId = pitPassId;
    g.senderId = NewId();
    g.senderName = senderName;
    g.sentAt = Now();
    return gifts[quarnId].emplace_back(std::move(g));
}

// The fixture's player ids are not GUIDs; the inbox records name the receiver by one.
std::string FixtureClubLeague::ReceiverId(const std::string& quarnId) {
    // The first call adds an empty entry and fills it; later calls find it, so a player's messages
    // and gifts name the same receiver in every reply.
    auto& id = m_receiverIds[quarnId];
    if (id.empty()) id = NewId();
    return id;
}

nlohmann::ordered_json FixtureClubLeague::InboxBody(const std::string& quarnId) {
    nlohmann::ordered_json messages = nlohmann::ordered_json::array();
    for (const Message& m : inbox[quarnId]) {
        // A message whose expiry equals the clock is already expired. It is skipped, not erased,
        // so turning the clock back lists it again.
        if (m.expiry <= Now()) continue;
        messages.push_back({{"receiverQuarnId", ReceiverId(quarnId)}, {"messageId", m.messageId}, {"senderQuarnId", m.senderId},
                            {"clubId", m.clubId}, {"clubName", m.clubName}, {"inboxMessageType", m.type},
                            {"text", m.text}, {"expiryDateTime", Iso(m.expiry)}, {"createdDateTime", Iso(m.created)},
                            {"senderSocialName", m.senderName}, {"title", m.title}, {"senderRole", m.senderRole}});
        if (!m.region.empty()) messages.back()["region"] = m.region;
    }
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    // Claimed gifts stay in the list with their time of claim; an open one carries null there.
    for (const Gift& g : gifts[quarnId]) {
        list.push_back({{"receiverId", ReceiverId(quarnId)}, {"pitPassId", g.pitPassId}, {"id", g.id}, {"messageId", g.messageId},
                        {"senderId", g.senderId}, {"senderSocialName", g.senderName},
                        {"claimedAt", g.claimedAt ? nlohmann::ordered_json(Iso(*g.claimedAt)) : nullptr},
                        {"sentAt", Iso(g.sentAt)}});
    }
    return {{"messages", messages}, {"pitPassActivationGifts", list},
            {"pitPassActivationClaimed", giftsClaimed[quarnId]}, {"pitPassActivationPayout", giftPayout}};
}

// The refusals all come before the first change, so a refused claim leaves the gift, the count and
// the balance as they were.
std::optional<FixtureClubLeague::Reply> FixtureClubLeague::ClaimGift(const std::string& quarnId,
                                                                     const nlohmann::json& body, int64_t& balance) {
    const std::string id = ClubLeagueText(body, "giftId");
    auto& list = gifts[quarnId];
    const auto gift = std::find_if(list.begin(), list.end(), [&](const Gift& g) { return g.id == id; });
    if (gift == list.end()) return ClubLeagueRefused(404, "No such gift.");
    if (gift->claimedAt) return ClubLeagueRefused(400, "Gift already claimed.");
    // The count is per player, over all pit passes: with a limit of 5 the sixth claim is refused.
    if (giftsClaimed[quarnId] >= maxGiftClaims) return ClubLeagueRefused(400, "No claims left.");
    gift->claimedAt = Now();
    ++giftsClaimed[quarnId];
    // Raises only the caller's number; the route lambda writes it into the profile once it sees
    // status 200.
    balance += giftPayout;
    return Reply{200, {{"rewards", nlohmann::ordered_json::array({{{"itemGUID", ""}, {"type", 0}, {"amount", giftPayout}}})}}};
}

// Picks the latest start that is not in the future and ignores the end: with starts 100, 200 and
// 300 at clock 250 it gives the one from 200, even if that ended at 240. Callers that need it open
// must test the end. The pointer is good until the exhibitions vector changes.
const FixtureClubLeague::Exhibition* FixtureClubLeague::Running() const {
    const Exhibition* latest = nullptr;
    for (const auto& e : exhibitions) {
        if (e.start <= Now() && (!latest || e.start > latest->start)) latest = &e;
    }
    return latest;
}

nlohmann::ordered_json FixtureClubLeague::ExhibitionJson(const Exhibition& e) const {
    return {{"id", e.id}, {"index", e.index}, {"startDate", Iso(e.start)}, {"endDate", Iso(e.end)},
            {"name", "Exhibition " + std::to_string(e.index)}, {"description", ""}, {"bucketSize", e.bucketSize},
            {"prizeDefinitions", nlohmann::ordered_json::array()}};
}

// The registration must exist, as at throws for an absent key; both callers make sure of it first.
nlohmann::ordered_json FixtureClubLeague::ClubData(const std::string& exhibitionId, const std::string& clubId) const {
    const auto& reg = registrations.at(exhibitionId).at(clubId);
    return {{"clubId", clubId}, {"exhibitionId", exhibitionId}, {"bucketId", reg.bucketId}, {"division", reg.division}};
}

// Entries come in the order of the club ids, not by score, and each carries rank 0. An unknown
// bucket gives an empty list.
nlohmann::ordered_json FixtureClubLeague::Leaderboard(const std::string& bucketId) const {
    nlohmann::ordered_json entries = nlohmann::ordered_json::array();
    const auto scores = bucketScores.find(bucketId);
    if (scores == bucketScores.end()) return entries;
    for (const auto& [clubId, score] : scores->second) {
        // A club without a set name is shown by its id from the 31st character on: an id ending in
        // 000000000007 becomes "Club 000007".
        entries.push_back({{"bucketId", bucketId}, {"clubId", clubId}, {"score", score},
                           {"clubProperties", {{"clubId", clubId}, {"clubName", clubNames.count(clubId) ? clubNames.at(clubId) : "Club " + clubId.substr(30)},
                                               {"clubBadge", {{"foregroundIcon", 0}, {"foregroundColor", 0},
                                                              {"backgroundIcon", 0}, {"backgroundColor", 0},
                                                              {"outlineColor", 0}}}}},
                           {"location", "en"}, {"numMembers", 1}, {"rank", 0}});
    }
    return entries;
}

// Takes the first ended exhibition, in list order, whose result the club has not claimed, so one
// sync reports one result at most. It looks entries up without adding any.
std::optional<nlohmann::ordered_json> FixtureClubLeague::Result(const std::string& clubId) const {
    for (const auto& e : exhibitions) {
        if (e.end > Now()) continue;
        const auto regs = registrations.find(e.id);
        if (regs == registrations.end() || !regs->second.contains(clubId)) continue;
        const Registration& reg = regs->second.at(clubId);
        if (reg.resultClaimed) continue;
        std::vector<std::pair<int64_t, std::string>> order;
        for (const auto& [id, score] : bucketScores.count(reg.bucketId) ? bucketScores.at(reg.bucketId)
                                                                         : std::map<std::string, int64_t>{}) {
            // Negated scores let an ascending sort put the highest first, and equal scores fall
            // back to the club id: A 10, B 30, C 10 sort as B, A, C.
            order.emplace_back(-score, id);
        }
        std::sort(order.begin(), order.end());
        int rank = static_cast<int>(order.size());
        for (size_t i = 0; i < order.size(); ++i) {
            if (order[i].second == clubId) rank = static_cast<int>(i) + 1;
        }
        int newDivision = reg.division;
        // Promotion is tested first and wins where the two ranges overlap: with one slot each, a
        // club alone in its bucket has rank 1 and rises. Among three clubs rank 1 rises, rank 2
        // stays, since 2 is not above 3 - 1, and rank 3 falls. A rise stops at division 12, a fall
        // at 0.
        if (rank <= promotionSlots) {
            newDivision = std::min(12, reg.division + 1);
        } else if (rank > static_cast<int>(order.size()) - relegationSlots) {
            newDivision = std::max(0, reg.division - 1);
        }
        return nlohmann::ordered_json{{"clubId", clubId}, {"exhibitionId", e.id}, {"index", e.index},
                                      {"clubName", clubNames.count(clubId) ? clubNames.at(clubId) : "Club " + clubId.substr(30)},
                                      {"division", reg.division}, {"newDivision", newDivision}, {"rank", rank},
                                      {"entries", Leaderboard(reg.bucketId)},
                                      {"exhibitionBucketCount", 1}};
    }
    return std::nullopt;
}

FixtureClubLeague::Reply FixtureClubLeague::LeagueSync(const std::string& clubId) {
    nlohmann::ordered_json body;
    const Exhibition* running = Running();
    body["exhibition"] = running ? ExhibitionJson(*running) : nlohmann::ordered_json(nullptr);
    const bool registered = running && registrations[running->id].contains(clubId);
    body["clubData"] = registered ? ClubData(running->id, clubId) : nlohmann::ordered_json(nullptr);
    // Looked up apart from the running exhibition, so one sync can carry a new exhibition together
    // with the result of an older one.
    const auto result = Result(clubId);
    body["result"] = result ? *result : nlohmann::ordered_json(nullptr);
    // Running may give an exhibition that has ended, so the end is tested here. A player without a
    // club has an empty clubId and is not asked.
    body["register"] = running && running->end > Now() && !registered && !clubId.empty();
    return {200, body};
}

FixtureClubLeague::Reply FixtureClubLeague::Register(const std::string& clubId, const nlohmann::json& body) {
    const std::string exhibitionId = ClubLeagueText(body, "exhibitionId");
    // The second test is needed for a player without a club: a body with no clubId would give an
    // empty text equal to his.
    if (ClubLeagueText(body, "clubId") != clubId || clubId.empty()) return ClubLeagueRefused(403, "Not the player's club.");
    const auto e = std::find_if(exhibitions.begin(), exhibitions.end(), [&](const Exhibition& x) { return x.id == exhibitionId; });
    if (e == exhibitions.end() || e->end <= Now()) return ClubLeagueRefused(400, "No such exhibition running.");
    // Adds a blank registration for a new club, which the empty bucketId marks as such.
    // Registering again therefore changes nothing and returns the same bucket.
    auto& reg = registrations[exhibitionId][clubId];
    if (reg.bucketId.empty()) {
        // A club with no division set starts in 0.
        reg.division = clubDivisions[clubId];
        // Exhibition "ex1" and division 3 give "ex1-div3", so the clubs of one division meet in
        // one bucket.
        reg.bucketId = exhibitionId + "-div" + std::to_string(reg.division);
        // emplace keeps a score that a test has set before the club registered.
        bucketScores[reg.bucketId].emplace(clubId, 0);
    }
    return {200, {{"clubData", ClubData(exhibitionId, clubId)}}};
}

std::optional<FixtureClubLeague::Reply> FixtureClubLeague::Answer(const std::string& method, const std::string& path,
                                                                 const std::string& quarnId, const nlohmann::json& body,
                                                                 int64_t& balance) {
    // Held for the whole answer; the handlers called below count on it and must not lock again.
    std::lock_guard lock(mutex);
    const std::string clubId = playerClubs.count(quarnId) ? playerClubs[quarnId] : std::string();
    if (method == "GET" && path == "api/game/clubs/inbox") return Reply{200, InboxBody(quarnId)};
    if (method == "POST" && path == "api/game/pitpass/claimactivationgift") return ClaimGift(quarnId, body, balance);
    if (method == "GET" && path == "api/game/clubs/player/sync") return LeagueSync(clubId);
    if (method == "POST" && path == "api/game/clubleagues/register") return Register(clubId, body);
    if (method == "POST" && path == "api/game/clubs/player/claimexhibitionresult") {
        // Nothing is read from the body: the claim marks the club's registration in each
        // exhibition that has ended, and leaves open ones alone. A club with none still gets 200.
        for (auto& [exhibition, clubs] : registrations) {
            auto reg = clubs.find(clubId);
            const bool ended = std::any_of(exhibitions.begin(), exhibitions.end(),
                                           [&](const Exhibition& e) { return e.id == exhibition && e.end <= Now(); });
            if (reg != clubs.end() && ended) reg->second.resultClaimed = true;
        }
        return Reply{200, nlohmann::ordered_json::object()};
    }
    const std::string prefix = "api/game/clubleagues/";
    if (method == "GET" && path.rfind(prefix, 0) == 0) {
        // The bucket id is all that follows the first slash after the prefix; without such a slash
        // the path is declined.
        const auto slash = path.find('/', prefix.size());
        if (slash == std::string::npos) return std::nullopt;
        return Reply{200, {{"leaderboardEntries", Leaderboard(path.substr(slash + 1))}}};
    }
    return std::nullopt;
}

void FixtureGame::RegisterClubLeagueRoutes() {
    auto league = std::make_shared<FixtureClubLeague>();
    {
        // This scope frees the registry lock before the route is added.
        std::lock_guard lock(g_registryMutex);
        g_current = league;
    }
    routes.push_back([this, league](const std::string& method, const std::string& path, const std::string& bearer,
                                    const nlohmann::json& body, const nlohmann::json& claims) -> std::optional<Reply> {
        const bool ours = path.rfind("api/game/clubs/", 0) == 0 || path.rfind("api/game/clubleagues/", 0) == 0 ||
                          path == "api/game/pitpass/claimactivationgift";
        if (!ours) return std::nullopt;
        Player& player = PlayerOf(bearer, claims);
        auto found = player.user.find("softCurrency");
        // A balance that is missing or no integer counts as 0.
        int64_t balance = found != player.user.end() && found->is_number_integer() ? found->get<int64_t>() : 0;
        auto answer = league->Answer(method, path, player.quarnId, body, balance);
        // The prefix test above also lets in club paths that Answer does not know, such as
        // api/game/clubs/chat/mute; these are declined, so another route can take them.
        if (!answer) return std::nullopt;
        if (answer->status != 200) return Reply{answer->status, answer->body.dump()};
        // Reached only on status 200, so a refusal leaves the profile's balance untouched. It must
        // come before WithUser for the reply to be built from the new balance.
        player.user["softCurrency"] = balance;
        return WithUser(player, std::move(answer->body));
    });
}

}  // namespace pitlune::testing
