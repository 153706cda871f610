/*
 * Plays the server side of timed race weekends from memory: events of five rounds, and each
 * player's entry in them. No timer moves anything on; the running round is worked out from the
 * clock whenever it is needed, and an entry advances only when its player asks for a refresh.
 * Requests come in through Answer, which routes them and stamps the reply with the server's time.
 * An event has to be added or adopted before a player can register, and a player has to register
 * before refreshing. Entries, board positions and balances are shared by the request handlers and
 * by the builders that other replies draw on.
 */
#include "testing/backend/FixtureRaceWeekends.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace pitlune::testing {
namespace {

// Writes a Unix time as UTC to the second, the form UnixSecondsOf reads back: 0 gives
// "1970-01-01T00:00:00Z". That is 20 characters, so the buffer has room to spare.
std::string Iso(int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

// The body is a JSON object even for a refusal, which lets Answer add the server's time to it.
FixtureRaceWeekends::Reply Error(int status, const std::string& message) {
    return {status, nlohmann::ordered_json{{"message", message}}.dump()};
}

// "a/b/c" -> {"a", "b", "c"}.
std::vector<std::string> Segments(const std::string& path) {
    std::vector<std::string> out;
    std::size_t start = 0;
    // The bound is inclusive so that a trailing slash, or an empty path, still yields a last empty
    // segment: "a/" gives {"a", ""}. Route compares exact segment counts, so such a path is one
    // segment longer than the same path without the slash.
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        out.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return out;
}

// Round indices 0 to 2 are the qualifying rounds, 3 the opening round and 4 the all-out round.
// Bucket lists and round ends are indexed by them, and Refresh has the same numbers written into
// its branches.
constexpr int kRounds = 5;
// Entry fees in coins, indexed by tier, for the events made by AddEvent. An adopted event brings
// its own fees and may have another number of tiers.
constexpr int64_t kFees[4] = {1000, 2500, 5000, 10000};
// Registration closes before the third qualifying round ends, by an hour or a tenth of the
// round when that is shorter: the server's rule, which the phone's join popup shows too.
constexpr int64_t kFixtureWeekendsLastRoundToJoin = 2;
// The cap on the margin: a 24 hour round closes an hour early, since a tenth of it would be
// longer, while a 5 hour round closes 30 minutes early.
constexpr int64_t kFixtureWeekendsJoinMarginSeconds = 3600;

// "yyyy-MM-ddTHH:mm:ss", optional fractions, then 'Z': its Unix time.
std::optional<int64_t> UnixSecondsOf(const nlohmann::json& stamp) {
    if (!stamp.is_string()) return std::nullopt;
    const std::string text = stamp.get<std::string>();
    std::tm utc{};
    // Twenty characters is the shortest full stamp, with its 'Z'. The scan stops after the
    // seconds, so a fraction is accepted and dropped: "12:00:00.900Z" counts as 12:00:00.
    if (text.size() < 20 || text.back() != 'Z' ||
        std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d", &utc.tm_year, &utc.tm_mon, &utc.tm_mday, &utc.tm_hour, &utc.tm_min,
                    &utc.tm_sec) != 6) {
        return std::nullopt;
    }
    // std::tm counts years from 1900 and months from 0, so March 2024 becomes 124 and 2. timegm
    // then reads the fields as UTC; mktime would apply the machine's time zone.
    utc.tm_year -= 1900;
    utc.tm_mon -= 1;
    return static_cast<int64_t>(timegm(&utc));
}

}  // namespace

FixtureRaceWeekends::FixtureRaceWeekends()
    : nowSeconds([] {
          // The default clock is the system's, in whole seconds since the Unix epoch. Rounds,
          // expiry dates and reply stamps all come from nowSeconds, so they agree with one another
          // whichever clock it holds.
          return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
      }) {}

// Places the event relative to the clock: 0 starts it now, 2 * kRoundSeconds puts it at the start
// of round 2, and a negative value starts it in the future. The id counts the events held already,
// adopted ones included, so the first is "gp-1".
std::string FixtureRaceWeekends::AddEvent(int64_t startedSecondsAgo, const std::string& theme) {
    Event e;
    e.id = "gp-" + std::to_string(m_events.size() + 1);
    e.theme = theme;
    e.start = nowSeconds() - startedSecondsAgo;
    for (int r = 0; r < kRounds; ++r) e.roundEnds.push_back(e.start + (r + 1) * kRoundSeconds);
    e.fees.assign(std::begin(kFees), std::end(kFees));
    m_events.push_back(e);
    return e.id;
}

// Takes over an event listed elsewhere, so that it can be entered and refreshed like the fixture's
// own. It needs a string id, exactly five rounds with readable dates, and at least one tier, each
// with a whole-number entry fee. The event is built aside and stored last, so a false return
// leaves the held events unchanged.
bool FixtureRaceWeekends::AdoptEvent(const nlohmann::json& listed) {
    if (!listed.is_object() || !listed.contains("id") || !listed["id"].is_string()) return false;
    Event e;
    e.id = listed["id"].get<std::string>();
    e.theme = listed.value("themeName", std::string());
    const nlohmann::json rounds = listed.value("rounds", nlohmann::json::array());
    if (!rounds.is_array() || rounds.size() != static_cast<std::size_t>(kRounds)) return false;
    for (const nlohmann::json& round : rounds) {
        const auto start = round.is_object() ? UnixSecondsOf(round.value("startDate", nlohmann::json())) : std::nullopt;
        const auto end = round.is_object() ? UnixSecondsOf(round.value("endDate", nlohmann::json())) : std::nullopt;
        if (!start || !end) return false;
        // Only the first round's start is kept. Each later round is taken to begin where the one
        // before ended, so a gap between two listed rounds counts as part of the later one. The
        // ends have to be in ascending order for CurrentRound's search.
        if (e.roundEnds.empty()) e.start = *start;
        e.roundEnds.push_back(*end);
    }
    const nlohmann::json tiers = listed.value("difficultyTiers", nlohmann::json::array());
    for (const nlohmann::json& tier : tiers.is_array() ? tiers : nlohmann::json::array()) {
        if (!tier.is_object() || !tier.contains("eventEntryFee") || !tier["eventEntryFee"].is_number_integer()) return false;
        // Kept by place in the list, which is how Register uses the requested tier. RaceFee looks
        // for the tier's "index" instead, so the listing's order and its indices have to agree.
        e.fees.push_back(tier["eventEntryFee"].get<int64_t>());
    }
    if (e.fees.empty()) return false;
    // Kept whole so that EventJson can give the listing back with members this class knows nothing
    // about. Going through text turns the plain json value into an ordered_json one.
    e.listed = nlohmann::ordered_json::parse(listed.dump());
    m_events.push_back(std::move(e));
    return true;
}

// Gives the first event with the id, or null. The pointer leads into m_events, so don't hold it
// across AddEvent or AdoptEvent.
const FixtureRaceWeekends::Event* FixtureRaceWeekends::Find(const std::string& id) const {
    for (const Event& e : m_events) {
        if (e.id == id) return &e;
    }
    return nullptr;
}

// Gives -1 before the start, 0 to 4 while a round runs, and 5 once the last has ended. Callers
// have to check both ends of that range before using it as an index.
int FixtureRaceWeekends::CurrentRound(const Event& e) const {
    const int64_t now = nowSeconds();
    if (now < e.start) return -1;
    // Finds the first end strictly later than now, so a round is over at its end second. With ends
    // at 100, 200, 300, 400 and 500, a clock of 199 gives round 1 and a clock of 200 gives round
    // 2.
    const auto ended = std::upper_bound(e.roundEnds.begin(), e.roundEnds.end(), now);
    return static_cast<int>(ended - e.roundEnds.begin());
}

nlohmann::ordered_json FixtureRaceWeekends::EventJson(const Event& e) const {
    if (e.listed) return *e.listed;
    nlohmann::ordered_json rounds = nlohmann::ordered_json::array();
    for (int r = 0; r < kRounds; ++r) {
        nlohmann::ordered_json tracks = nlohmann::ordered_json::array();
        for (int t = 0; t < 3; ++t) tracks.push_back({{"id", "track-" + std::to_string(t)}, {"trackGuid", "layout"}, {"lapCount", 5}});
        // The round type is 0 for rounds 0 to 2, then 1 and 2 for rounds 3 and 4. The bucket size
        // counts the player beside the bots, matching the number of rows Board makes.
        rounds.push_back({{"roundType", r < 3 ? 0 : r - 2},
                          {"startDate", Iso(e.start + r * kRoundSeconds)},
                          {"endDate", Iso(e.start + (r + 1) * kRoundSeconds)},
                          {"bucketSize", botsPerBucket + 1},
                          {"tracks", tracks}});
    }
    nlohmann::ordered_json tiers = nlohmann::ordered_json::array();
    for (int t = 0; t < 4; ++t) {
        // Races in tiers 0 to 3 cost 100, 200, 300 and 400, the figures RaceFee reads back from
        // here; the divisions required are 0, 3, 6 and 9.
        tiers.push_back({{"index", t}, {"eventEntryFee", kFees[t]}, {"raceEntryFee", 100 * (t + 1)}, {"divisionRequired", 3 * t},
                         {"cardPrizeSeries", t + 1}, {"maxSeries", 0}});
        // Without a crate id the member is left out altogether, not sent as an empty list. The
        // same goes for the loadout challenges below.
        if (!raceCrateId.empty()) {
            nlohmann::ordered_json crates = nlohmann::ordered_json::array();
            for (int stage = 0; stage < 3; ++stage) crates.push_back({{"itemGUID", raceCrateId}, {"type", 6}, {"amount", 1}});
            tiers.back()["gpRaceCrates"] = crates;
        }
        if (!loadoutChallenges.empty()) tiers.back()["loadoutChallenges"] = loadoutChallenges;
    }
    // The event's own end lies 1800 seconds after its last round's, so for that half hour it is
    // still listed as on while CurrentRound already gives 5. It is advertised from a day before
    // the start.
    return {{"id", e.id},
            {"startDate", Iso(e.start)},
            {"endDate", Iso(e.start + kRounds * kRoundSeconds + 1800)},
            {"name", "Fixture Cup " + e.id},
            {"advertiseFrom", Iso(e.start - 86400)},
            {"rounds", rounds},
            {"themeName", e.theme},
            {"season", 1},
            {"difficultyTiers", tiers},
            {"buffedCards", nlohmann::ordered_json::array()},
            {"buffPercentage", 10},
            {"enableLegendaryDrivers", true}};
}

nlohmann::ordered_json FixtureRaceWeekends::GpEvents() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const Event& e : m_events) out.push_back(EventJson(e));
    return out;
}

nlohmann::ordered_json FixtureRaceWeekends::PlayerData(const Event& e, const Entry& entry) const {
    // The data expires at the end of the round the player is in (or of the event): while a
    // round of his has ended unreported, the data written for it has expired at its end.
    int round = std::max(0, std::min(CurrentRound(e), kRounds - 1));
    // Once round 0 has ended for a player who joined in it, lastRefreshedRound is still -1, so in
    // round 2 the expiry stays at round 0's end. After the event the round is clamped to 4, which
    // gives the all-out round's end, already past as well.
    if (entry.status < 3 && entry.lastRefreshedRound + 1 < round) round = std::max(0, entry.lastRefreshedRound + 1);
    return {{"quarnId", entry.quarnId},
            {"eventId", e.id},
            {"eventVersion", 1},
            {"expiryDate", Iso(e.roundEnds[static_cast<size_t>(round)])},
            {"difficultyTier", entry.tier},
            {"status", entry.status},
            {"buckets", entry.buckets}};
}

// Gives one element per event the player has an entry in, in the order the events were added,
// finished events included. The lookups use find, so asking about an unregistered player creates
// no entry.
nlohmann::ordered_json FixtureRaceWeekends::PlayerDataArray(const std::string& quarnId) const {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const Event& e : m_events) {
        const auto ev = entries.find(e.id);
        if (ev == entries.end()) continue;
        const auto it = ev->second.find(quarnId);
        if (it != ev->second.end()) out.push_back(PlayerData(e, it->second));
    }
    return out;
}

nlohmann::ordered_json FixtureRaceWeekends::Board(const Event& e, const std::string& bucket, const std::string& playerId) const {
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    const auto pos = playerPositions.find(playerId);
    // The player's place is set by playerPositions, 1 when none is given, and not by races driven.
    // Refresh decides from the same map, so the board and the outcome agree.
    const int playerPosition = pos != playerPositions.end() ? pos->second : 1;
    int position = 1;
    for (int b = 0; b <= botsPerBucket; ++b) {
        // The player takes the row of the bot that would stand there: at position 3 the rows are
        // Bot 0, Bot 1, the player, Bot 3 and so on. A position beyond botsPerBucket + 1 leaves a
        // board of bots only.
        const bool player = b == playerPosition - 1;
        // The bots' ids are GUIDs, as every player's id on the server is (the board's rows open
        // the player's profile by it).
        char bot[40];
        std::snprintf(bot, sizeof bot, "b0000000-0000-4000-8000-%012d", b);
        const std::string id = player ? playerId : std::string(bot);
        rows.push_back({{"quarnId", id}, {"displayName", player ? "You" : "Bot " + std::to_string(b)},
                        {"raceScores", {10 * (botsPerBucket - b), 5}}, {"eventRacesPlayed", 2}, {"numRacesPlayedToQualify", 2},
                        {"eventScore", 10 * (botsPerBucket - b) + 5}, {"totalScore", 10 * (botsPerBucket - b) + 5},
                        {"position", position++}, {"bucketId", bucket}, {"region", "GB"}});
    }
    (void)e;
    return rows;
}

// Searches from the last round back, since rounds not entered hold kEmptyBucket. A player who
// qualified in round 1 has buckets in rounds 1 and 3, and gets round 3's. An entry with none gives
// kEmptyBucket.
std::string FixtureRaceWeekends::CurrentBucket(const Entry& entry) {
    for (auto it = entry.buckets.rbegin(); it != entry.buckets.rend(); ++it) {
        if (*it != kEmptyBucket) return *it;
    }
    return kEmptyBucket;
}

// Gives the price of one race for the player, taken from the latest added event that is running
// and that the player has entered; tier 2 of a fixture event costs 300. Empty when there is no
// such event.
std::optional<int64_t> FixtureRaceWeekends::RaceFee(const std::string& quarnId) const {
    for (auto e = m_events.rbegin(); e != m_events.rend(); ++e) {
        const int round = CurrentRound(*e);
        if (round < 0 || round >= kRounds) continue;
        const auto ev = entries.find(e->id);
        if (ev == entries.end() || ev->second.count(quarnId) == 0) continue;
        const int tier = ev->second.at(quarnId).tier;
        const nlohmann::ordered_json event = EventJson(*e);
        if (!event.contains("difficultyTiers") || !event["difficultyTiers"].is_array()) return std::nullopt;
        for (const auto& definition : event["difficultyTiers"]) {
            if (definition.is_object() && definition.contains("index") && definition["index"] == tier && definition.contains("raceEntryFee") &&
                definition["raceEntryFee"].is_number_integer())
                return definition["raceEntryFee"].get<int64_t>();
        }
        // The event found settles the answer: if its tier has no whole-number race fee, older
        // events are not tried.
        return std::nullopt;
    }
    return std::nullopt;
}

// Builds the race weekend members of a race round-up for the player. The object is empty when the
// player has no entry in a running event.
nlohmann::ordered_json FixtureRaceWeekends::RoundupMembers(const std::string& quarnId) const {
    nlohmann::ordered_json members = nlohmann::ordered_json::object();
    for (auto e = m_events.rbegin(); e != m_events.rend(); ++e) {
        const int round = CurrentRound(*e);
        if (round < 0 || round >= kRounds) continue;
        const auto ev = entries.find(e->id);
        if (ev == entries.end()) continue;
        const auto it = ev->second.find(quarnId);
        if (it == ev->second.end()) continue;
        const Entry& entry = it->second;
        // The three qualifying rounds are one stage; the opening and all-out rounds one each.
        const size_t stage = round < 3 ? 0 : static_cast<size_t>(round - 2);
        // The challenges are indexed by stage: rounds 0 to 2 use entry 0, round 3 entry 1 and
        // round 4 entry 2. With no object at that place the three challenge members are left out,
        // while the player data and the board still follow.
        if (stage < loadoutChallenges.size() && loadoutChallenges[stage].is_object()) {
            const nlohmann::ordered_json& challenge = loadoutChallenges[stage];
            const auto met = loadoutChallengeMet.find(quarnId);
            const nlohmann::ordered_json rewards = challenge.contains("rewards") && challenge["rewards"].is_array()
                                                       ? challenge["rewards"]
                                                       : nlohmann::ordered_json::array();
            const int64_t trophies = challenge.contains("pitPassTrophies") && challenge["pitPassTrophies"].is_number_integer()
                                         ? challenge["pitPassTrophies"].get<int64_t>()
                                         : 0;
            // Whether the challenge was met is held per player, not per event or stage, and a
            // player without a record counts as not having met it.
            members["gpLoadoutChallengePlayerCompleted"] = met != loadoutChallengeMet.end() && met->second;
            members["gpLoadoutChallengeRivalCompleted"] = false;
            members["gpLoadoutChallengeRewards"] = {{"winnerOnly", challenge.value("winnerOnly", false)},
                                                    {"rewards", rewards},
                                                    {"pitPassTrophies", trophies}};
        }
        members["gpEventPlayerData"] = PlayerData(*e, entry);
        members["gpLeaderboardEntries"] = Board(*e, CurrentBucket(entry), quarnId);
        // The members have fixed names, so only one event fits: the latest added of those running.
        break;
    }
    return members;
}

// Makes every check before it changes the entry or takes the fee, so a refusal costs nothing.
// Registering again for the same event is charged again and starts the entry afresh.
FixtureRaceWeekends::Reply FixtureRaceWeekends::Register(const std::string& quarnId, const nlohmann::json& body) {
    const Event* e = Find(body.value("eventId", std::string()));
    const int tier = body.value("tier", -1);
    if (e == nullptr) return Error(400, "No such race weekend.");
    if (tier < 0 || tier >= static_cast<int>(e->fees.size())) return Error(400, "No such tier.");
    const int round = CurrentRound(*e);
    if (round < 0 || round > kFixtureWeekendsLastRoundToJoin) return Error(400, "Registration is closed.");
    const size_t r = static_cast<size_t>(round);
    const int64_t roundStart = round == 0 ? e->start : e->roundEnds[r - 1];
    const int64_t margin = std::min((e->roundEnds[r] - roundStart) / 10, kFixtureWeekendsJoinMarginSeconds);
    // Only the last joinable round has the margin; rounds 0 and 1 take players up to their end. At
    // exactly the margin before the end, joining is still allowed.
    if (round == kFixtureWeekendsLastRoundToJoin && nowSeconds() + margin > e->roundEnds[r]) {
        return Error(400, "Registration is closed.");
    }
    nlohmann::ordered_json* profile = profileOf ? profileOf(quarnId) : nullptr;
    // try_emplace gives the starting balance on first sight of a player and leaves a later balance
    // alone. It counts only when there is no profile; otherwise the profile's coins replace it,
    // read as 0 if absent or not a whole number.
    int64_t held = balances.try_emplace(quarnId, startingBalance).first->second;
    if (profile != nullptr) {
        held = profile->contains("softCurrency") && (*profile)["softCurrency"].is_number_integer() ? (*profile)["softCurrency"].get<int64_t>() : 0;
    }
    const int64_t fee = e->fees[static_cast<size_t>(tier)];
    if (held < fee) return Error(400, "Not enough coins for the entry fee.");
    const int64_t balance = held - fee;
    // The new balance goes back where the old one was read from, so a player with a profile has a
    // single purse.
    if (profile != nullptr) {
        (*profile)["softCurrency"] = balance;
    } else {
        balances[quarnId] = balance;
    }
    Entry& entry = entries[e->id][quarnId];
    entry.quarnId = quarnId;
    entry.tier = tier;
    entry.buckets.assign(kRounds, kEmptyBucket);
    entry.buckets[static_cast<size_t>(round)] = e->id + "-bucket-" + std::to_string(round);
    entry.status = 0;
    // Marks the rounds before the joined one as dealt with. Joining in round 1 stores 0, so the
    // first round Refresh looks at is round 1, and missed rounds are not counted against the
    // player.
    entry.lastRefreshedRound = round - 1;
    // The world's player reads his whole profile back (a client takes the reply's user as his
    // profile: a bare balance would read as season 0, division 0).
    nlohmann::ordered_json reply{{"gpEventPlayerData", PlayerData(*e, entry)},
                                 {"gpLeaderboardEntries", Board(*e, entry.buckets[static_cast<size_t>(round)], quarnId)},
                                 {"user", profile != nullptr ? *profile : nlohmann::ordered_json{{"softCurrency", balance}}}};
    return {200, reply.dump()};
}

// Settles at most one ended round per call, then answers with the player's data and board as they
// stand afterwards. When no round is waiting, or the player is out, it only reports, with an empty
// reward list.
FixtureRaceWeekends::Reply FixtureRaceWeekends::Refresh(const std::string& quarnId, const nlohmann::json& body) {
    const Event* e = Find(body.value("eventId", std::string()));
    if (e == nullptr) return Error(400, "No such race weekend.");
    auto ev = entries.find(e->id);
    if (ev == entries.end() || ev->second.count(quarnId) == 0) return Error(400, "Not registered.");
    Entry& entry = ev->second[quarnId];
    nlohmann::ordered_json reply;
    nlohmann::ordered_json rewards = nlohmann::ordered_json::array();
    const int round = CurrentRound(*e);
    const auto pos = playerPositions.find(quarnId);
    // The upper half of the bucket passes, rounded up: with 9 bots that is places 1 to 5 of 10,
    // with 8 bots places 1 to 5 of 9.
    const bool passes = (pos != playerPositions.end() ? pos->second : 1) <= (botsPerBucket + 2) / 2;
    // The first round of the player's that ended since the last refresh moves the player on
    // (qualified: to the opening round; opening passed: to the all-out round), to the next
    // qualifying round, or out.
    if (entry.status < 3 && entry.lastRefreshedRound + 1 < round) {
        const int ended = ++entry.lastRefreshedRound;
        auto enter = [&](int next) { entry.buckets[static_cast<size_t>(next)] = e->id + "-bucket-" + std::to_string(next); };
        if (passes && ended < 4) {
            const int next = ended <= 2 ? 3 : 4;
            enter(next);
            entry.status = next == 3 ? 1 : 2;
            // Skips the qualifying rounds left over. Passing round 0 leads to round 3 and stores 2
            // here, so nothing more is settled until round 3 has ended.
            entry.lastRefreshedRound = next - 1;
        } else if (!passes && ended < 2) {
            // Failing round 0 or 1 gives another try in the next qualifying round. The status
            // stays 0, and lastRefreshedRound has already moved on by one.
            enter(ended + 1);
        } else {
            // Reached after failing round 2 or 3, or at the end of round 4 whatever the place.
            // Status 3 keeps later refreshes from settling anything more; only the end of round 4
            // brings a medal.
            entry.status = 3;
            if (ended == 4) {
                reply["medal"] = {{"grandPrixId", e->id}, {"season", 1}, {"difficulty", entry.tier}, {"tier", 0},
                                  {"icon", e->theme}, {"dateAwarded", Iso(nowSeconds())}};
                rewards.push_back({{"itemGUID", ""}, {"type", 5}, {"amount", 1}});
            }
        }
        // Granted for each round settled, passed or not, and after the medal's reward when there
        // is one.
        rewards.push_back({{"itemGUID", ""}, {"type", 0}, {"amount", 500}});
        reply["crateIcon"] = "gold";
        reply["crateRewards"] = nlohmann::ordered_json::array({{{"crateId", "crate-" + std::to_string(ended)}}});
    }
    // Built after the move, so the expiry date and the board belong to the round the player has
    // just entered.
    reply["gpEventPlayerData"] = PlayerData(*e, entry);
    reply["gpLeaderboardEntries"] = Board(*e, CurrentBucket(entry), quarnId);
    reply["rewards"] = rewards;
    return {200, reply.dump()};
}

// The entry point for requests. An empty result means the path is not one of these routes, and it
// is passed on unstamped.
std::optional<FixtureRaceWeekends::Reply> FixtureRaceWeekends::Answer(const std::string& method, const std::string& path,
                                                                      const std::string& quarnId, const nlohmann::json& body) {
    std::optional<Reply> reply = Route(method, path, quarnId, body);
    if (reply) {
        // The client's server clock follows each reply's stamp; a reply without one would put
        // it back on the device's clock.
        nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(reply->body, nullptr, false);
        // Parsing without exceptions gives a discarded value for a malformed body, which is not an
        // object, so such a body would go out as it is.
        if (parsed.is_object()) {
            parsed["serverTime"] = Iso(nowSeconds());
            reply->body = parsed.dump();
        }
    }
    return reply;
}

std::optional<FixtureRaceWeekends::Reply> FixtureRaceWeekends::Route(const std::string& method, const std::string& path,
                                                                     const std::string& quarnId, const nlohmann::json& body) {
    (void)method;
    // The two exact paths are tried first; the others carry ids in their segments and are matched
    // by segment count and fixed words. The method plays no part in the choice.
    if (path == "api/game/gpevent/register") return Register(quarnId, body);
    if (path == "api/game/gpevent/refreshplayerdata") return Refresh(quarnId, body);
    const std::vector<std::string> s = Segments(path);
    if (s.size() == 6 && s[0] == "api" && s[1] == "game" && s[2] == "gpevents" && s[3] == "leaderboard") {
        const Event* e = Find(s[4]);
        if (e == nullptr) return Error(400, "No such race weekend.");
        // The bucket id from the path is copied into the rows without being checked against the
        // event's buckets.
        return Reply{200, nlohmann::ordered_json{{"gpLeaderboardEntries", Board(*e, s[5], quarnId)}}.dump()};
    }
    if (s.size() == 7 && s[2] == "gpevents" && s[3] == "event" && s[5] == "prizetiers") {
        if (Find(s[4]) == nullptr) return Error(400, "No such race weekend.");
        nlohmann::ordered_json tiers = nlohmann::ordered_json::array();
        // Only the coins vary with the width: 1000, 2000 and 7000.
        for (int width : {1, 2, 7}) {
            tiers.push_back({{"width", width}, {"crateIcon", "gold"}, {"numRewards", 3}, {"commons", 2}, {"rares", 1}, {"epics", 0},
                             {"coins", 1000 * width}, {"rep", 10}});
        }
        return Reply{200, nlohmann::ordered_json{{"prizeTiers", tiers}}.dump()};
    }
    if (s.size() == 7 && s[2] == "gpevents" && s[3] == "scorehistory") {
        // The same history for any event id, which is not looked up here. The first entry's round
        // score is the sum of its three race scores, and the second entry is a JSON null.
        nlohmann::ordered_json history = nlohmann::ordered_json::array();
        history.push_back({{"roundScore", 120}, {"leaderboardPosition", 2}, {"raceScores", {40, 40, 40}}});
        history.push_back(nullptr);
        return Reply{200, nlohmann::ordered_json{{"scoreHistory", history}}.dump()};
    }
    return std::nullopt;
}

}  // namespace pitlune::testing
