/*
 * Plays matchmaker and race server for the fixture game: each allocation becomes a live race with
 * one phone in it. Allocate reads the loadout, flags and feature race tier from the request, has
 * LiveRaceInit build the race, attaches its networking to the shared UDP host and returns the
 * address and key the phone needs. Step then advances the races and sends their HTTP requests to
 * the backend, feeding the replies back in. One mutex guards the list of matches and the stopped
 * flag; the races themselves are stepped outside it.
 */
#include "testing/MatchedRaceHost.h"

#include "base/Exceptions.h"
#include "base/Guid.h"
#include "net/realtime/codec/SimulationInstanceSignal.h"
#include "sim/race/RaceChallengeType.h"
#include "sim/race/RaceEnums.h"
#include "testing/backend/FixtureBackend.h"

#include <algorithm>
#include <map>

#include <httplib.h>

namespace pitlune::testing {

namespace {

// "https://127.0.0.1:<port>/" -> 127.0.0.1 and the port.
std::pair<std::string, int> HostAndPort(const std::string& url) {
    std::string rest = url.substr(url.find("://") + 3);
    rest = rest.substr(0, rest.find('/'));
    const std::size_t colon = rest.rfind(':');
    return {rest.substr(0, colon), std::stoi(rest.substr(colon + 1))};
}

// The card levels of the fixture backend's sync sample deck, by GUID.
const std::map<std::string, int32_t>& SampleDeckLevels() {
    // Read on first use and kept for the rest of the process. A reply without a deck, or a deck
    // that does not parse, gives an empty map, and callers then fall back to their default level.
    static const std::map<std::string, int32_t> levels = [] {
        std::map<std::string, int32_t> read;
        const auto deck = FixtureBackend::TopLevelText(FixtureBackend::SampleReply("sync_heavy_player.json"), "deck");
        if (!deck) return read;
        // With exceptions switched off, bad JSON yields a discarded value. That value is no
        // object, so the loop below skips both families.
        const auto json = nlohmann::json::parse(*deck, nullptr, false);
        for (const char* family : {"carparts", "drivers"}) {
            if (!json.is_object() || !json.contains(family) || !json[family].is_array()) continue;
            for (const auto& card : json[family]) {
                if (card.is_object() && card.contains("cardId") && card["cardId"].is_string() && card.contains("level") &&
                    card["level"].is_number_integer())
                    read[card["cardId"].get<std::string>()] = card["level"].get<int32_t>();
            }
        }
        return read;
    }();
    return levels;
}

// The payload's "loadout" (slot name to GUID, null for an empty slot) at the race server's
// levels: the phone's level less one, never below the first. None without a loadout object.
std::optional<TeamLoadoutData> PayloadLoadout(const nlohmann::json& payload,
                                              const std::function<int32_t(const std::string&)>& level) {
    if (!payload.is_object() || !payload.contains("loadout") || !payload["loadout"].is_object()) return std::nullopt;
    const nlohmann::json& slots = payload["loadout"];
    TeamLoadoutData loadout;
    // Pairs each slot name of the payload with the field it fills. The pointers lead into the
    // local loadout, so they are used before it is returned.
    const std::pair<const char*, CardIdentifier*> places[] = {
        {"FrontWing", &loadout.m_frontWingComponent}, {"RearWing", &loadout.m_rearWingComponent},
        {"Suspension", &loadout.m_suspensionComponent}, {"Brakes", &loadout.m_brakesComponent},
        {"Engine", &loadout.m_engineComponent},       {"Gearbox", &loadout.m_gearboxComponent},
        {"Driver1", &loadout.m_driver1Component},     {"Driver2", &loadout.m_driver2Component}};
    // A slot that is missing, null, not a string or empty leaves its card identifier untouched,
    // and LoadoutStats then uses the bot's stats there. A phone level of 4 becomes 3; levels 1 and
    // 0 both become 0.
    for (const auto& [slot, place] : places) {
        if (!slots.contains(slot) || !slots[slot].is_string()) continue;
        const std::string guid = slots[slot].get<std::string>();
        if (guid.empty()) continue;
        *place = CardIdentifier(guid, std::max(0, level(guid) - 1));
    }
    return loadout;
}

// A name of a dense enumeration, or its number, as its value; none for anything else.
template <typename E>
std::optional<int32_t> EnumValue(const nlohmann::json& value) {
    // A number is taken as it stands. A name is looked up in the enumeration's table, where its
    // position is its value, which holds only for enumerations that start at 0 and have no gaps.
    if (value.is_number_integer()) return value.get<int32_t>();
    if (!value.is_string()) return std::nullopt;
    const auto& names = enum_names::Dense<E>::k_names;
    for (std::size_t i = 0; i < std::size(names); ++i)
        if (names[i] == value.get<std::string>()) return static_cast<int32_t>(i);
    return std::nullopt;
}

// Reads an optional integer: a missing key, another type or a parent that is no object counts as
// 0.
int32_t Number(const nlohmann::json& object, const char* key) {
    return object.is_object() && object.contains(key) && object[key].is_number_integer() ? object[key].get<int32_t>() : 0;
}

}  // namespace

// Rewrites the backend's description of a tier into the payload the race reads, with other key
// names and enumeration names turned into numbers. It is all or nothing: one challenge that is no
// object, or whose type or team is unknown, makes the whole result empty, so a race never starts
// with part of its challenges.
std::optional<std::string> MatchedRaceHost::FeatureRacePayloadOf(const nlohmann::json& handOff) {
    if (!handOff.is_object() || !handOff.contains("featureRace") || !handOff["featureRace"].is_object()) return std::nullopt;
    const nlohmann::json& tier = handOff["featureRace"];
    if (!tier.contains("raceChallenges") || !tier["raceChallenges"].is_array()) return std::nullopt;
    // Progress comes as a separate array matched to the challenges by position; without it every
    // challenge starts at 0.
    const nlohmann::json progress = tier.contains("progress") && tier["progress"].is_array() ? tier["progress"] : nlohmann::json::array();
    const bool oneDriver = tier.value("isSingleDriver", false);
    const std::string second = tier.contains("secondDriverId") && tier["secondDriverId"].is_string() ? tier["secondDriverId"].get<std::string>() : "";
    nlohmann::json challenges = nlohmann::json::array();
    for (std::size_t i = 0; i < tier["raceChallenges"].size(); ++i) {
        const nlohmann::json& challenge = tier["raceChallenges"][i];
        if (!challenge.is_object()) return std::nullopt;
        const auto type = EnumValue<QZSimulation::FeatureRaces::RaceChallenges::RaceChallengeType>(challenge.value("type", nlohmann::json()));
        // A challenge without a target team gets value 0, whereas a missing type fails the
        // conversion.
        const auto team = EnumValue<Team>(challenge.value("targetTeam", nlohmann::json(0)));
        if (!type || !team) return std::nullopt;
        const nlohmann::json required = challenge.contains("requiredDrivers") ? challenge["requiredDrivers"] : nlohmann::json();
        // The challenge's own index is preferred, with its place in the array as the fallback.
        // Progress goes by place in either case: a third challenge without an index gets Index 2
        // and reads progress[2].
        challenges.push_back({{"Index", challenge.contains("index") ? Number(challenge, "index") : static_cast<int32_t>(i)},
                              {"Type", *type},
                              {"Amount", Number(challenge, "amount")},
                              {"Progress", i < progress.size() && progress[i].is_number_integer() ? progress[i].get<int32_t>() : 0},
                              {"Target", Number(challenge, "target")},
                              {"TargetTeam", *team},
                              {"TargetDriverIndex", Number(challenge, "targetDriverIndex")},
                              {"RequiredDrivers", required.is_array() ? required : nlohmann::json()},
                              {"SecondDriverId", oneDriver ? second : std::string()}});
    }
    return nlohmann::json{{"Challenges", std::move(challenges)}, {"IsOneDriverRace", oneDriver}}.dump();
}

MatchedRaceHost::MatchedRaceHost(MatchedRaceHostSettings settings)
    : m_settings(std::move(settings)), m_host(k_serviceId, m_log) {
    // LiveServerRace would replace a missing clock with the system clock, and the race would then
    // quietly run in real time; a null clock is refused here instead.
    if (!m_settings.clock) throw base::ArgumentNullException("clock");
}

// Runs before the members are destroyed, so the UDP host is stopped while the races attached to it
// still exist.
MatchedRaceHost::~MatchedRaceHost() { StopAll(); }

// Holds the lock from start to end, so race ids and player routes are handed out one allocation at
// a time. The match joins the list only once everything has succeeded; after StopAll no race is
// allocated.
std::optional<FixtureGame::RaceAllocation> MatchedRaceHost::Allocate(const std::string& quarnId, const std::string& path,
                                                                     const nlohmann::json& payload) {
    std::lock_guard lock(m_mutex);
    if (m_stopped) return std::nullopt;
    auto match = std::make_unique<Match>();
    match->matchId = base::Guid::NewGuid().ToString();
    // The same key goes into the race as the player's secret and back to the phone in the
    // allocation; the two must match for the phone's packets to be accepted.
    match->key = base::Guid::NewGuid().ToString();
    // Works on a copy of the configured options. Player count, secrets, flags and loadout are
    // overwritten for each match, so values configured for those have no effect here.
    LiveRaceOptions options = m_settings.race;
    options.players = 1;
    options.secrets = {match->key};
    if (path == "api/game/featureraces/matchmake") {
        // A feature race races the tier the backend handed over (a test's own payload first);
        // without one the race cannot be a feature race, and a regular race in its place would
        // put a rival on the grid the phone does not expect: no race is allocated.
        options.featureRacePayload = m_settings.featureRacePayload;
        if (options.featureRacePayload.empty()) options.featureRacePayload = FeatureRacePayloadOf(payload).value_or(std::string());
        if (options.featureRacePayload.empty()) {
            m_log->LogError("The feature race search named no tier of a race the backend knows; no race is allocated");
            return std::nullopt;
        }
    }
    // The matchmaker's word on the player's flags (none: 0).
    const auto flags = [&payload](const char* key) {
        return payload.is_object() && payload.contains(key) && payload[key].is_number_integer() ? payload[key].get<int32_t>() : 0;
    };
    options.playerFlags = flags("playerFlags");
    options.playerHighestFlags = flags("playerHighestFlags");
    // The configured lookup comes first, then the sample deck. A card found in neither counts as
    // level 1 and so races at level 0.
    options.playerLoadout = PayloadLoadout(payload, [&](const std::string& guid) {
        if (m_settings.cardLevel) return m_settings.cardLevel(quarnId, guid);
        const auto& deck = SampleDeckLevels();
        const auto found = deck.find(guid);
        return found == deck.end() ? 1 : found->second;
    });
    QZSimulation::QZServerRaceInitializationObject init;
    // Any standard exception leads to a second attempt without the loadout. That attempt is not
    // caught: if the cause was something else, such as the design folder, the exception goes on to
    // the caller.
    try {
        init = LiveRaceInit::Build(m_settings.designFolder, options, m_log);
    } catch (const std::exception& error) {
        // A card the design data lacks, or a level it does not have: the bot's car, logged.
        m_log->LogError(std::string("The player's loadout cannot race (") + error.what() + "); racing the bot's car");
        options.playerLoadout.reset();
        init = LiveRaceInit::Build(m_settings.designFolder, options, m_log);
    }
    // Replaces the fixed match id that Build fills in, so that several races on one host can be
    // told apart.
    init.matchId = match->matchId;
    std::string base = m_settings.backendBaseUrl;
    // Drops a trailing slash so that the joined URL does not contain "//match/".
    if (!base.empty() && base.back() == '/') base.pop_back();
    init.ClusterUrl = base + "/match/" + match->matchId;
    const uint8_t raceId = m_nextRaceId++;
    match->race = std::make_unique<LiveServerRace>(init, raceId, m_settings.clock);
    match->race->Race().SetServiceToken(m_settings.serviceToken);
    // A seed per race takes precedence over the common one; with neither, the race keeps its own.
    // The seed is set before the race joins the list, and so before its first step.
    if (m_settings.seedOfRace) match->race->Race().RaceState()->SetSeed(m_settings.seedOfRace(raceId));
    else if (m_settings.seed) match->race->Race().RaceState()->SetSeed(*m_settings.seed);
    // Read before Attach: the count of players so far is the index the new race's only player will
    // get. With two races attached, the third gets route 2, and its port is looked up under that
    // number.
    const std::size_t route = m_host.PlayerCount();
    m_host.Attach(match->race->Networking());
    FixtureGame::RaceAllocation allocation;
    allocation.host = "127.0.0.1";
    allocation.port = m_host.PlayerEndpoint(route).port;
    allocation.sessionId = raceId;
    allocation.playerId = 0;
    allocation.serviceId = k_serviceId;
    allocation.key = match->key;
    allocation.matchId = match->matchId;
    m_matches.push_back(std::move(match));
    return allocation;
}

// Collects the matches under the lock and steps them without it, since a step may wait on the
// backend for seconds and Allocate must not be held up meanwhile. The pointers stay good because
// matches are only ever added and each has its own allocation. A race added during a step gets its
// turn on the next call.
void MatchedRaceHost::Step() {
    std::vector<Match*> matches;
    {
        std::lock_guard lock(m_mutex);
        if (m_stopped) return;
        for (const auto& match : m_matches) matches.push_back(match.get());
    }
    for (Match* match : matches) {
        match->race->Step();
        PerformSignals(*match);
    }
}

// Sends each HTTP request the race has queued and waits for the answer on the calling thread, so a
// slow backend delays the races that follow. The reply is matched to its request by the request
// id.
void MatchedRaceHost::PerformSignals(Match& match) {
    for (const auto& signal : match.race->Race().ReceiveSignals()) {
        const auto* request = dynamic_cast<const Quarn::Core::UDP::SimulationInstanceSignalHttpRequest*>(signal.get());
        if (request == nullptr) continue;  // metrics go nowhere here
        const auto [host, port] = HostAndPort(request->url);
        httplib::SSLClient client(host, port);
        client.set_ca_cert_path(m_settings.caFile.c_str());
        client.set_connection_timeout(5);
        client.set_read_timeout(5);
        httplib::Headers headers;
        for (const auto& [name, value] : request->headers) headers.emplace(name, value);
        const std::string path = request->url.substr(request->url.find('/', request->url.find("://") + 3));
        auto reply = client.Post(path, headers, request->httpRequestBody, "application/json");
        ++m_signalsPosted;
        auto response = std::make_shared<Quarn::Core::UDP::SimulationInstanceSignalHttpResponse>();
        response->type = Quarn::Core::UDP::SimulationInstanceSignalTypes::HttpResponse;
        response->requestId = request->requestId;
        // A request that got no reply at all is still answered, with status 0 and an empty body,
        // so the race learns that it failed.
        response->statusCode = reply ? reply->status : 0;
        response->responseBody = reply ? reply->body : std::string();
        match.race->Race().SendSignal(response);
    }
}

// With the flag set, later calls of Allocate and Step return without doing anything. The matches
// are kept, so a race can still be inspected after the stop. The destructor calls this again after
// an explicit stop.
void MatchedRaceHost::StopAll() {
    std::lock_guard lock(m_mutex);
    m_stopped = true;
    m_host.Stop();
}

std::size_t MatchedRaceHost::RaceCount() const {
    std::lock_guard lock(m_mutex);
    return m_matches.size();
}

// The lock covers the lookup, not what the caller does with the race afterwards. An index out of
// range throws; the reference stays valid as long as the host lives, because matches are never
// removed.
LiveServerRace& MatchedRaceHost::Race(std::size_t index) {
    std::lock_guard lock(m_mutex);
    return *m_matches.at(index)->race;
}

const std::string& MatchedRaceHost::MatchId(std::size_t index) const {
    std::lock_guard lock(m_mutex);
    return m_matches.at(index)->matchId;
}

}  // namespace pitlune::testing
