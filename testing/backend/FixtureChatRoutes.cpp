/*
 * Answers the chat requests of a fixture backend from an in-memory record per player and keeps the
 * reports and blocks it accepts. A request enters through the route lambda, which declines what
 * Serves does not name, finds the player and hands path, id and body to Handle. Handle takes the
 * object's lock once and calls private helpers that rely on it being held. Tests reach the same
 * object through Latest and its locking setters and getters. A refusal goes out as it is, while a
 * 200 body is passed on with the player to WithUser.
 */
#include "testing/backend/FixtureChatRoutes.h"

#include "testing/backend/FixtureDebugClubs.h"
#include "testing/backend/FixtureGame.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <regex>

namespace pitlune::testing {
namespace {

using Ordered = nlohmann::ordered_json;

constexpr const char* k_availability = "api/game/chat/availability";
constexpr const char* k_terms = "api/game/chat/termsandconditions";
constexpr const char* k_accept = "api/game/chat/accepttermsandconditions";
constexpr const char* k_mute = "api/game/clubs/chat/mute";
constexpr const char* k_unmute = "api/game/clubs/chat/unmute";
constexpr const char* k_report = "api/game/clubs/chat/report";
constexpr const char* k_emptyGuid = "00000000-0000-0000-0000-000000000000";

// The report types the backend takes, by name.
constexpr const char* k_reportTypes[] = {"Spam",
                                         "Bullying",
                                         "CheatsOrExploit",
                                         "TradingAccounts",
                                         "SellingInGameCurrencyOrItems",
                                         "EncouragingRuleBreaking",
                                         "InstigatingArguments",
                                         "EncouragingSelfHarm",
                                         "OffensiveLanguage",
                                         "SexualSolicitations",
                                         "SexuallyOrientedActivitiesOrRolePlaying",
                                         "CensorsBypassAttempt",
                                         "OffensiveUsernames",
                                         "SharingPersonalInformation",
                                         "SharingSocialMediaProfiles"};

// Gives nothing when the body is no object, lacks the key or holds another type there. The checks
// come before the read because operator[] on a const json must not be given an absent key.
std::optional<std::string> ChatRoutesText(const nlohmann::json& body, const char* key) {
    if (!body.is_object() || !body.contains(key) || !body[key].is_string()) return std::nullopt;
    return body[key].get<std::string>();
}

// A GUID text in its 8-4-4-4-12 form, lower-cased.
std::optional<std::string> GuidField(const nlohmann::json& body, const char* key) {
    static const std::regex guid("[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}");
    std::optional<std::string> text = ChatRoutesText(body, key);
    if (!text || !std::regex_match(*text, guid)) return std::nullopt;
    // Lower case makes ids comparable: a GUID sent in capitals finds the same muted entry and the
    // same player. The cast is needed because tolower is undefined for negative char values.
    for (char& c : *text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// An ISO 8601 time with its zone (the client sends seven fractional digits and the offset).
std::optional<std::string> TimeField(const nlohmann::json& body, const char* key) {
    // The whole text must match, but only its form is tested: 2024-05-01T12:00:00.1234567+02:00
    // passes, the same text without the offset does not. It is handed back as sent, not converted
    // to UTC.
    static const std::regex time(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d{1,7})?(Z|[+-]\d{2}:\d{2}))");
    std::optional<std::string> text = ChatRoutesText(body, key);
    if (!text || !std::regex_match(*text, time)) return std::nullopt;
    return text;
}

FixtureChatRest::Answer ChatRoutesRefused(int status, const std::string& message) { return {status, Ordered{{"message", message}}}; }

// An id already in lower-case GUID form passes through; another one becomes k_emptyGuid, so the
// reply's field keeps the GUID form.
std::string PlayerGuid(const std::string& quarnId) {
    static const std::regex guid("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    return std::regex_match(quarnId, guid) ? quarnId : k_emptyGuid;
}

std::string IsoNow() {
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// Read or replace this slot only with LatestMutex held. It owns the state, so the newest one stays
// reachable after its routes are gone, until SetLatest puts another in its place.
std::shared_ptr<FixtureChatRest>& LatestState() {
    static std::shared_ptr<FixtureChatRest> state;
    return state;
}
std::mutex& LatestMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

FixtureChatRest::FixtureChatRest()
    : m_rulesUpdated(kFixtureChatRulesUpdated), m_maxMessageLength(kFixtureChatMaxMessageLength) {}

std::shared_ptr<FixtureChatRest> FixtureChatRest::Latest() {
    std::lock_guard lock(LatestMutex());
    return LatestState();
}

void FixtureChatRest::SetLatest(std::shared_ptr<FixtureChatRest> state) {
    std::lock_guard lock(LatestMutex());
    LatestState() = std::move(state);
}

// Reaches only players not seen yet, since the defaults are copied into a record on its first use.
// Set them before the client's first request.
void FixtureChatRest::SetDefaults(PlayerState defaults) {
    std::lock_guard lock(m_mutex);
    m_defaults = std::move(defaults);
}

// Replaces the whole record, the muted set and ban count included.
void FixtureChatRest::SetPlayer(const std::string& quarnId, PlayerState state) {
    std::lock_guard lock(m_mutex);
    m_players[quarnId] = std::move(state);
}

// Not const, because asking for an unknown player adds a record. The result is a copy that can be
// read without the lock.
FixtureChatRest::PlayerState FixtureChatRest::Player(const std::string& quarnId) {
    std::lock_guard lock(m_mutex);
    return StateOf(quarnId);
}

void FixtureChatRest::SetRulesUpdated(std::string isoTime) {
    std::lock_guard lock(m_mutex);
    m_rulesUpdated = std::move(isoTime);
}

void FixtureChatRest::SetMaxMessageLength(int32_t length) {
    std::lock_guard lock(m_mutex);
    m_maxMessageLength = length;
}

std::vector<FixtureChatRest::Report> FixtureChatRest::Reports() const {
    std::lock_guard lock(m_mutex);
    return m_reports;
}

// The caller must hold m_mutex. The reference stays good while other players are added, since
// std::map does not move its elements; so ReportOrBlock can add a blockee while Handle still holds
// the sender's record.
FixtureChatRest::PlayerState& FixtureChatRest::StateOf(const std::string& quarnId) {
    auto found = m_players.find(quarnId);
    return found != m_players.end() ? found->second : m_players.emplace(quarnId, m_defaults).first->second;
}

// Handle never sees the method, so the pairing of method and path is checked here alone: a GET of
// the mute path is declined.
bool FixtureChatRest::Serves(const std::string& method, const std::string& path) {
    if (method == "GET") return path == k_availability || path == k_terms;
    return method == "POST" && (path == k_accept || path == k_mute || path == k_unmute || path == k_report);
}

// Called with m_mutex held. The muted ids come out sorted, as the set keeps them.
Ordered FixtureChatRest::PlayerData(const std::string& quarnId, const PlayerState& state) const {
    Ordered muted = Ordered::array();
    for (const std::string& id : state.muted) muted.push_back(id);
    return {{"quarnId", PlayerGuid(quarnId)},      {"appId", "pitlune"},
            {"rulesAccepted", state.rulesAccepted}, {"blocked", state.blocked},
            {"numChatBans", state.numChatBans},     {"gameWideMessageIds", Ordered::array()},
            {"mutedPlayers", std::move(muted)},     {"lastMessageSeen", k_emptyGuid}};
}

// Expects a path that Serves has accepted: whatever matches none of the comparisons below is
// treated as a report.
FixtureChatRest::Answer FixtureChatRest::Handle(const std::string& path, const std::string& quarnId,
                                                const nlohmann::json& body) {
    std::lock_guard lock(m_mutex);
    PlayerState& state = StateOf(quarnId);
    // Answered before the availability check, so a client can still learn that its chat is off.
    if (path == k_availability) {
        return {200, {{"chatAvailable", state.available},
                      {"clubChatPlayerData", PlayerData(quarnId, state)},
                      {"termsAndConditionsLastUpdated", m_rulesUpdated},
                      {"maxMessageLength", m_maxMessageLength}}};
    }
    if (!state.available) return ChatRoutesRefused(503, "Service unavailable");
    if (path == k_terms) return {200, {{"termsAndConditions", kFixtureChatRulesKey}}};
    if (path == k_accept) {
        state.rulesAccepted = IsoNow();
        return {200, {{"clubChatPlayerData", PlayerData(quarnId, state)}}};
    }
    if (path == k_mute || path == k_unmute) return Mute(quarnId, state, body, path == k_mute);
    return ReportOrBlock(quarnId, body);
}

FixtureChatRest::Answer FixtureChatRest::Mute(const std::string& quarnId, PlayerState& state, const nlohmann::json& body,
                                              bool mute) {
    const std::optional<std::string> other = GuidField(body, "quarnId");
    if (!other) return ChatRoutesRefused(400, "The body names no quarnId GUID.");
    // Compared in the form the replies show, so a player without a GUID id cannot mute
    // k_emptyGuid.
    if (*other == PlayerGuid(quarnId)) return ChatRoutesRefused(400, "A player cannot mute himself.");
    // Repeating a request is harmless: inserting a present id or erasing an absent one leaves the
    // set as it was and still answers 200.
    if (mute) {
        state.muted.insert(*other);
    } else {
        state.muted.erase(*other);
    }
    return {200, {{"clubChatPlayerData", PlayerData(quarnId, state)}}};
}

// Each check comes before the first change, so a refused request leaves no ban and no entry in
// m_reports.
FixtureChatRest::Answer FixtureChatRest::ReportOrBlock(const std::string& quarnId, const nlohmann::json& body) {
    if (!GuidField(body, "clubId")) return ChatRoutesRefused(400, "The body names no clubId GUID.");
    // The mere presence of this key makes the request a block: with a null value it is refused,
    // not read as a report. The body is known to be an object here, since clubId was found in it.
    if (body.contains("blockeeQuarnId")) {
        const std::optional<std::string> blockee = GuidField(body, "blockeeQuarnId");
        const std::optional<std::string> until = TimeField(body, "blockUntil");
        if (!blockee) return ChatRoutesRefused(400, "The blockeeQuarnId is no GUID.");
        if (!until) return ChatRoutesRefused(400, "The blockUntil is no ISO 8601 time with a zone.");
        // The blockee need not have sent a request yet; his record is then made from the defaults.
        // A second block overwrites the end time, even with an earlier one, and raises the count
        // to 2.
        PlayerState& banned = StateOf(*blockee);
        banned.blocked = *until;
        ++banned.numChatBans;
        m_reports.push_back({quarnId, true, body});
        return {200, Ordered::object()};
    }
    if (!GuidField(body, "messageId")) return ChatRoutesRefused(400, "The body names no messageId GUID.");
    if (!TimeField(body, "messageTime")) return ChatRoutesRefused(400, "The messageTime is no ISO 8601 time with a zone.");
    if (!ChatRoutesText(body, "region")) return ChatRoutesRefused(400, "The body names no region.");
    const std::optional<std::string> type = ChatRoutesText(body, "reportType");
    // Testing type first keeps an absent reportType from being dereferenced. Names must match in
    // case too, so "spam" is refused.
    const bool known = type && std::find_if(std::begin(k_reportTypes), std::end(k_reportTypes),
                                            [&](const char* name) { return *type == name; }) != std::end(k_reportTypes);
    if (!known) return ChatRoutesRefused(400, "The reportType is no report type's name.");
    m_reports.push_back({quarnId, false, body});
    return {200, Ordered::object()};
}

void FixtureGame::RegisterChatRoutes() {
    auto state = std::make_shared<FixtureChatRest>();
    FixtureChatRest::SetLatest(state);
    // The lambda shares ownership of the state, so requests and tests using Latest work on one
    // object.
    routes.push_back([this, state](const std::string& method, const std::string& path, const std::string& bearer,
                                   const nlohmann::json& body, const nlohmann::json& claims) -> std::optional<Reply> {
        if (!FixtureChatRest::Serves(method, path)) return std::nullopt;
        // Looked up only once the path is known to be served, so declined requests do not touch a
        // player here.
        Player& player = PlayerOf(bearer, claims);
        FixtureChatRest::Answer answer = state->Handle(path, player.quarnId, body);
        if (answer.status != 200) return Reply{answer.status, answer.body.dump()};
        return WithUser(player, std::move(answer.body));
    });
}

}  // namespace pitlune::testing
