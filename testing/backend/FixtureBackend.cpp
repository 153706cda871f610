/*
 * Runs an HTTPS server on the loopback address for tests, with an optional second raw TLS listener
 * for connection faults. A GET or POST reaches Serve, which records it, takes the next scripted
 * reply for its path, waits out a delay or hold, and sends the scripted body or the one
 * DefaultReply builds. DefaultReply asks the game routes, then the race weekends, then the sample
 * files, and stamps the result with a fresh nonce. Test threads and server threads share the
 * scripts, records and game state under m_mutex. UseCoherentWorld must come before the set-up
 * calls that need the world's player.
 */
#include "testing/backend/FixtureBackend.h"

#include "testing/backend/FixtureAccountRoutes.h"
#include "testing/backend/FixtureClubLeague.h"
#include "testing/backend/FixtureEconomy.h"
#include "testing/backend/FixtureLeagueRoutes.h"
#include "testing/backend/FixtureNameChangeRoutes.h"
#include "testing/backend/FixturePitPassRoutes.h"
#include "testing/backend/IssuedSecrets.h"
#include "pitlune_config/DebugTools.h"

#include <httplib.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <locale>
#include <sstream>
#include <stdexcept>

namespace pitlune::testing {
namespace {

// The fixture's routes compile regular expressions on the server's threads while a test's own
// thread compiles others (the routes it adds to a server). libstdc++'s ctype<char> facet fills
// its narrow() cache on the first use of each character without a lock, so two threads
// compiling patterns write the same cache byte unordered, which ThreadSanitizer reports. The
// whole cache is filled here, before main, while the process has one thread; later compiles
// only read it.
[[maybe_unused]] const bool k_narrowCacheFilled = [] {
    const auto& ctype = std::use_facet<std::ctype<char>>(std::locale());
    // The default '\0' matters: libstdc++ stores a narrowed character only when it differs from
    // the default passed in. With '\0' as default, the characters 1 to 255 are stored, while 0
    // never could be, so the loop starts at 1.
    for (int c = 1; c < 256; ++c) ctype.narrow(static_cast<char>(c), '\0');
    return true;
}();

// Encodes with the standard alphabet first, then turns the text into the URL form: padding
// dropped, '+' and '/' replaced. Five input bytes give eight characters with one '=', so seven
// remain.
std::string Base64Url(std::string_view data) {
    // EVP_EncodeBlock writes four characters for each started group of three bytes and then a
    // terminating NUL, which its return value does not count. The extra byte here holds that NUL,
    // and the resize below cuts it off again.
    std::string out(4 * ((data.size() + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                       reinterpret_cast<const unsigned char*>(data.data()),
                                       static_cast<int>(data.size()));
    out.resize(static_cast<size_t>(length));
    while (!out.empty() && out.back() == '=') out.pop_back();
    for (char& c : out) {
        if (c == '+') c = '-';
        if (c == '/') c = '_';
    }
    return out;
}

// The sizes are compared first because this form of std::equal reads as many characters from b as
// a has. The casts to unsigned char are needed since std::tolower is undefined for negative values
// other than EOF.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Where the value of the top-level key begins and ends in a JSON object's text, or npos when the
// object has no such key. Strings are skipped whole, so a key inside a nested record or a text
// that merely looks like the key is never taken.
std::pair<size_t, size_t> TopLevelValue(std::string_view json, std::string_view key) {
    // One pass over the text keeps three facts: how deep the brackets are nested, whether the
    // outermost one is an object, and whether the next string at depth 1 would be a key. A string
    // counts as a key only after the opening '{' or a top-level ','.
    int depth = 0;
    bool expectKey = false;
    bool topIsObject = false;
    for (size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (c == '"') {
            size_t end = i + 1;
            while (end < json.size() && json[end] != '"') end += json[end] == '\\' ? 2 : 1;
            // A string that never closes ends the scan, and the caller gets npos as for an absent
            // key. An escape advances two characters, so an escaped quote does not end the string.
            if (end >= json.size()) break;
            const bool isKey = depth == 1 && expectKey;
            // The key is compared with the raw text between the quotes. Escapes are not decoded,
            // so a key written with an escape sequence does not match its plain spelling.
            if (isKey && json.substr(i + 1, end - i - 1) == key) {
                size_t begin = json.find(':', end) + 1;
                while (begin < json.size() && std::isspace(static_cast<unsigned char>(json[begin]))) ++begin;
                // The value ends where the next top-level ',' or the closing '}' stands.
                int inner = 0;
                // With key "a" in {"a":{"b":1,"c":2} ,"d":3} the value starts at the inner '{'.
                // The comma before "c" is passed over because inner is 1, the scan stops at the
                // comma before "d", and the trailing space is trimmed, leaving {"b":1,"c":2}.
                size_t at = begin;
                for (; at < json.size(); ++at) {
                    const char v = json[at];
                    if (v == '"') {
                        // Strings inside the value are stepped over as well, so a bracket or comma
                        // in a text neither changes the nesting nor ends the value.
                        ++at;
                        while (at < json.size() && json[at] != '"') at += json[at] == '\\' ? 2 : 1;
                    } else if (v == '{' || v == '[') {
                        ++inner;
                    } else if (v == '}' || v == ']') {
                        // A closing bracket with nothing open inside the value belongs to the
                        // enclosing object, so the value was its last member.
                        if (inner == 0) break;
                        --inner;
                    } else if (v == ',' && inner == 0) {
                        break;
                    }
                }
                size_t end2 = at;
                while (end2 > begin && std::isspace(static_cast<unsigned char>(json[end2 - 1]))) --end2;
                return {begin, end2};
            }
            // The string just passed was another key or a value. Until the next top-level comma no
            // string may count as a key, which keeps {"x":"key"} from matching "key".
            expectKey = false;
            i = end;
        } else if (c == '{' || c == '[') {
            ++depth;
            // A top-level array also has depth 1, but its strings are elements. topIsObject stays
            // false for it, so no key is ever expected there.
            if (depth == 1) topIsObject = c == '{';
            expectKey = depth == 1 && topIsObject;
        } else if (c == '}' || c == ']') {
            --depth;
        } else if (c == ',' && depth == 1) {
            expectKey = topIsObject;
        }
    }
    return {std::string_view::npos, std::string_view::npos};
}

// A Unix time as the server writes its stamps: "yyyy-MM-ddTHH:mm:ss.000Z".
std::string IsoSeconds(int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm utc{};
    // gmtime_r fills the caller's own struct instead of a shared static one, so server threads can
    // format stamps at the same time. The milliseconds are a fixed ".000": 0 becomes
    // "1970-01-01T00:00:00.000Z".
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S.000Z", &utc);
    return text;
}

// The Unix time of a server stamp: "yyyy-MM-ddTHH:mm:ss", optional fractions, then 'Z'.
std::optional<int64_t> UnixSecondsOf(const nlohmann::json& stamp) {
    if (!stamp.is_string()) return std::nullopt;
    const std::string text = stamp.get<std::string>();
    std::tm utc{};
    // The shortest accepted stamp, with no fraction, has 20 characters, so the length test must
    // come before text[19] is read. That character must be the '.' of a fraction or the final 'Z'.
    if (text.size() < 20 || text.back() != 'Z' || (text[19] != '.' && text[19] != 'Z') ||
        std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d", &utc.tm_year, &utc.tm_mon, &utc.tm_mday, &utc.tm_hour,
                    &utc.tm_min, &utc.tm_sec) != 6) {
        return std::nullopt;
    }
    // struct tm counts years from 1900 and months from 0, while the stamp writes both in full.
    utc.tm_year -= 1900;
    utc.tm_mon -= 1;
    // timegm reads the fields as UTC, where mktime would apply the machine's time zone. The
    // fraction is dropped: "1970-01-02T00:00:00.500Z" gives 86400.
    return static_cast<int64_t>(timegm(&utc));
}

}  // namespace

// Pairs a request path, without its leading slash, with the sample file that holds its reply. The
// list is built on first use and lives until the process ends, so the reference stays valid.
const std::vector<std::pair<std::string, std::string>>& FixtureBackend::SampleRoutes() {
    static const std::vector<std::pair<std::string, std::string>> routes = {
        {"api/game/sync_v2", "sync_heavy_player.json"},
        {"api/content/latest_v2", "content_latest.json"},
    };
    return routes;
}

// Reads a sample from disk once and answers from memory afterwards. The returned reference stays
// valid after the lock is gone, because map nodes do not move when others are added and nothing
// here erases one. It has its own mutex, so it can be called with or without m_mutex held. A file
// that cannot be opened throws and leaves no entry, so a later call tries again.
const std::string& FixtureBackend::SampleReply(const std::string& fileName) {
    static std::mutex mutex;
    static std::map<std::string, std::string> loaded;
    std::lock_guard lock(mutex);
    auto found = loaded.find(fileName);
    if (found != loaded.end()) return found->second;
    const std::string path = std::string(PITLUNE_BACKEND_SAMPLES) + "/" + fileName;
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("fixture backend: no sample reply " + path);
    std::ostringstream text;
    text << file.rdbuf();
    return loaded.emplace(fileName, text.str()).first->second;
}

std::string FixtureBackend::WithSessionNonce(std::string_view json, const std::string& nonce) {
    return WithTopLevelValue(json, "nextSessionNonce", "\"" + nonce + "\"");
}

// Replaces the value in place when the key exists and otherwise inserts the pair right after the
// first '{', leaving the rest of the text byte for byte as it was. valueText is raw JSON, so a
// string must bring its own quotes, as WithSessionNonce does.
std::string FixtureBackend::WithTopLevelValue(std::string_view json, std::string_view key, std::string_view valueText) {
    const auto [begin, end] = TopLevelValue(json, key);
    if (begin != std::string_view::npos) {
        return std::string(json.substr(0, begin)) + std::string(valueText) + std::string(json.substr(end));
    }
    const size_t open = json.find('{');
    // A text without any '{' has nowhere to take a member and comes back unchanged.
    if (open == std::string_view::npos) return std::string(json);
    size_t next = open + 1;
    while (next < json.size() && std::isspace(static_cast<unsigned char>(json[next]))) ++next;
    // An empty object must not get a trailing comma: {} becomes {"k":1}, while {"a":2} becomes
    // {"k":1,"a":2}.
    const bool empty = next < json.size() && json[next] == '}';
    return std::string(json.substr(0, open + 1)) + "\"" + std::string(key) + "\":" + std::string(valueText) +
           (empty ? "" : ",") + std::string(json.substr(open + 1));
}

// Gives the value's raw JSON text, so a string keeps its quotes and escapes. That is why callers
// that want the content, such as UseCoherentWorld with "serverTime", parse the result once more.
std::optional<std::string> FixtureBackend::TopLevelText(std::string_view json, std::string_view key) {
    const auto [begin, end] = TopLevelValue(json, key);
    if (begin == std::string_view::npos) return std::nullopt;
    return std::string(json.substr(begin, end - begin));
}

// Matches names without regard to case, as HTTP requires. A missing header and an empty one both
// give an empty string; HasHeader tells them apart.
std::string RecordedRequest::Header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        if (EqualsIgnoreCase(key, name)) return value;
    }
    return {};
}

bool RecordedRequest::HasHeader(const std::string& name) const {
    return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return EqualsIgnoreCase(h.first, name); });
}

// Builds three dot-separated parts in the shape of a JWT. The third is not computed from the other
// two: it is a fixed word plus a fresh nonce, so two tokens with the same claims still differ, and
// a client that verified the signature would reject them.
std::string FixtureBackend::MakeToken(const nlohmann::json& claims) {
    std::string token = Base64Url(R"({"alg":"HS256","typ":"JWT"})") + "." + Base64Url(claims.dump()) + "." +
                        Base64Url("signature-" + MakeNonce());
    // The token is handed to IssuedSecrets before any caller can see it.
    pitlune::testing::IssuedSecrets::IssueToken(token);
    return token;
}

// Writes 16 random bytes as 32 lowercase hex digits with four dashes, in groups of 8-4-4-4-12,
// which makes 36 characters. Each byte gives its high half first: 0x3f becomes "3f".
std::string FixtureBackend::MakeNonce() {
    unsigned char bytes[16];
    RAND_bytes(bytes, sizeof bytes);
    static const char* digits = "0123456789abcdef";
    std::string text;
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

// Sets up the game's routes and callbacks before the server thread exists, so no request can meet
// a half-registered game. A certificate or port problem throws, and the test fails at once instead
// of at its first request.
FixtureBackend::FixtureBackend(TestCertificates::ServerKind kind) : m_certs(kind) {
    m_game.RegisterSeasonRolloverRoutes();  // first: past a season's end it refuses every other path
    m_game.RegisterMatchmakingRoutes();
    m_game.RegisterStoreRoutes();
    m_game.RegisterCrateRoutes();
    m_game.RegisterSpinCreatorRoutes();
#ifdef PITLUNE_DEBUG_TOOLS
    m_game.RegisterDebugProgressionRoutes();
    m_game.RegisterDebugEconomyRoutes();
#endif
    m_game.RegisterChatRoutes();  // before the club debug routes, which also answer the chat's rules paths
    m_game.RegisterDebugClubRoutes();
    m_game.RegisterClubLeagueRoutes();
    m_game.RegisterClubRestRoutes();
    m_game.RegisterWebStoreRoutes();
    m_game.RegisterEconomyRoutes();
    m_game.RegisterEventRoutes();
    m_game.RegisterObjectiveRoutes();
    m_game.RegisterFtueRoutes();
    m_game.RegisterTournamentRoutes();
    m_game.RegisterPitPassRoutes();
    m_game.RegisterNameChangeRoutes();
    m_game.RegisterAccountDeletionRoutes();
    m_game.RegisterLeagueRoutes();
    m_game.RegisterRewardedAdRoutes();
    // The race weekends' events and the player's entries reach the sync once a test added one.
    m_game.syncSections["gpEvents"] = [this](const std::string&) {
        // The text "null" stands for a section without events. This callback and the ones below
        // take no lock of their own: they run inside m_game's work, and DefaultReply already holds
        // m_mutex when it calls m_game.Answer.
        return m_raceWeekends.HasEvents() ? m_raceWeekends.GpEvents().dump() : std::string("null");
    };
    m_game.syncSections["gpEventPlayerDataArray"] = [this](const std::string& quarnId) {
        return m_raceWeekends.HasEvents() ? m_raceWeekends.PlayerDataArray(quarnId).dump() : std::string("null");
    };
    // The round-up of a race weekend race carries the entry of the race weekend paths' player.
    m_game.roundupRaceWeekend = [this](const FixtureGame::Player&) { return m_raceWeekends.RoundupMembers(RaceWeekendPlayer()); };
    m_game.raceWeekendRaceFee = [this](const std::string&) { return m_raceWeekends.RaceFee(RaceWeekendPlayer()); };
    m_server = std::make_unique<httplib::SSLServer>(m_certs.ServerCertFile().c_str(), m_certs.ServerKeyFile().c_str());
    if (!m_server->is_valid()) throw std::runtime_error("fixture backend: TLS server not valid");
    // The handler passes plain addresses, which Serve casts back to these same two httplib types.
    // Changing the types here means changing the casts there.
    auto handler = [this](const httplib::Request& request, httplib::Response& response) { Serve(&request, &response); };
    m_server->set_keep_alive_max_count(100000);
    m_server->set_tcp_nodelay(true);
    // Both patterns match any path, so httplib itself does no routing: unknown paths also reach
    // Serve, get recorded and receive a default reply.
    m_server->Get(R"(/.*)", handler);
    m_server->Post(R"(/.*)", handler);
    // The system picks a free port, so several fixtures can run side by side. BaseUrl reports the
    // chosen one.
    m_port = m_server->bind_to_any_port("127.0.0.1");
    if (m_port <= 0) throw std::runtime_error("fixture backend: bind failed");
    // Binding is already done, so the thread only has to serve. The constructor then waits until
    // the server reports that it is running, and only after that can a test use the URL or destroy
    // the fixture.
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    while (!m_server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FixtureBackend::~FixtureBackend() {
    {
        std::lock_guard lock(m_mutex);
        // Held requests wait on m_released inside server threads. They must be woken before the
        // server is stopped and its thread joined, or the join would wait for a handler that
        // nobody releases.
        m_stopping = true;
    }
    m_released.notify_all();
    m_server->stop();
    if (m_thread.joinable()) m_thread.join();
    // The raw thread sees this flag after its poll times out, within about 50 milliseconds when
    // idle. The socket and the TLS context are freed only after the join, since RunRaw uses both.
    m_rawStopping = true;
    if (m_rawThread.joinable()) m_rawThread.join();
    if (m_rawSocket >= 0) close(m_rawSocket);
    if (m_rawContext != nullptr) SSL_CTX_free(static_cast<SSL_CTX*>(m_rawContext));
}

std::string FixtureBackend::BaseUrl() const { return "https://127.0.0.1:" + std::to_string(m_port) + "/"; }

// Replies for one path form a queue and are used up in the order they were scripted. A path ending
// in '*' serves as a prefix, see NextScript.
void FixtureBackend::Script(const std::string& path, ScriptedReply reply) {
    std::lock_guard lock(m_mutex);
    m_scripts[path].push_back(std::move(reply));
}

void FixtureBackend::ScriptTimes(const std::string& path, int count, const ScriptedReply& reply) {
    for (int i = 0; i < count; ++i) Script(path, reply);
}

void FixtureBackend::SetClaims(nlohmann::json claims) {
    std::lock_guard lock(m_mutex);
    m_claims = std::move(claims);
}

void FixtureBackend::ReleaseHeld() {
    {
        std::lock_guard lock(m_mutex);
        // Releasing raises a counter instead of setting a flag. Each held request compares it with
        // the value it saw on arrival, so one call frees the requests recorded so far, and later
        // ones are held again without any reset.
        ++m_releaseGeneration;
    }
    m_released.notify_all();
}

std::size_t FixtureBackend::HeldCount() const {
    std::lock_guard lock(m_mutex);
    return m_heldNow;
}

FixtureCrates& FixtureBackend::Crates() { return *m_game.crates; }
FixtureNameChanges& FixtureBackend::NameChanges() { return *m_game.nameChanges; }
// Hands out the live object without taking m_mutex. A test thread may set refuseDeletion, which is
// atomic, but the set of deleted ids belongs to the server's thread.
FixtureAccountDeletions& FixtureBackend::AccountDeletions() { return *m_game.accountDeletions; }

FixtureLeague& FixtureBackend::League() { return *m_game.league; }
FixtureRewardedAds& FixtureBackend::RewardedAds() { return *m_game.rewardedAds; }

std::vector<RecordedRequest> FixtureBackend::Requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::size_t FixtureBackend::RequestCount() const {
    std::lock_guard lock(m_mutex);
    return m_requests.size();
}

// Filters a copy taken by Requests, so m_mutex is not held during the comparison. Paths are
// compared without the leading slash, as Serve records them.
std::vector<RecordedRequest> FixtureBackend::RequestsTo(const std::string& path) const {
    std::vector<RecordedRequest> out;
    for (auto& r : Requests()) {
        if (r.path == path) out.push_back(r);
    }
    return out;
}

std::vector<std::string> FixtureBackend::IssuedTokens() const {
    std::lock_guard lock(m_mutex);
    return m_game.Tokens();
}

void FixtureBackend::EnableGameSide(bool enabled) {
    std::lock_guard lock(m_mutex);
    m_game.enabled = enabled;
}

void FixtureBackend::EndWorldSeason(int64_t secondsAfterFirstSync, int64_t milestoneCrateCoins) {
    std::lock_guard lock(m_mutex);
    m_game.EndWorldSeason(secondsAfterFirstSync, milestoneCrateCoins);
}

void FixtureBackend::UseWorldSeasonStage(int32_t stage) {
    std::lock_guard lock(m_mutex);
    m_game.UseWorldSeasonStage(stage);
}

void FixtureBackend::SetWorldSeasonRaceCounts(int64_t races, int64_t wins) {
    std::lock_guard lock(m_mutex);
    m_game.SetWorldSeasonRaceCounts(races, wins);
}

// Reads the sample that syncSample names at the time of the call, so the world has to be chosen
// first. Without the world's clubs the pass is still opened and sold, but no gift is placed.
void FixtureBackend::OpenWorldPitPass() {
    std::lock_guard lock(m_mutex);
    m_game.worldPitPassOpen = true;
    // The store sells the pass's premium by the product the world's sync gives the pass
    // (FixtureGame::WorldPitPassSync); the world's money purchases stay switched off.
    std::string soldPass = kFixturePitPassId;
    {
        // A missing section becomes "null", and parsing with exceptions off turns broken text into
        // a discarded value. Neither is an object, so the check below fails and soldPass keeps its
        // default.
        const nlohmann::json pass =
            nlohmann::json::parse(TopLevelText(SampleReply(m_game.syncSample), "pitPass").value_or("null"), nullptr, false);
        if (pass.is_object() && pass.contains("pitPasses") && pass["pitPasses"].is_array() && !pass["pitPasses"].empty()) {
            const nlohmann::json& event = pass["pitPasses"].front().value("pitPassEvent", nlohmann::json());
            if (event.is_object() && event.contains("id") && event["id"].is_string()) soldPass = event["id"].get<std::string>();
        }
    }
    m_game.worldStore.extraEntries.push_back(nlohmann::ordered_json{{"softCurrencyPrice", 0},
                                                                    {"hardCurrencyPrice", 0},
                                                                    {"iapID", kFixturePitPassProduct},
                                                                    {"id", "store-pit-pass"},
                                                                    {"displayName", "Pit pass premium"},
                                                                    {"displayIcon", ""},
                                                                    {"type", 9},
                                                                    {"itemId", soldPass},
                                                                    {"amount", 1},
                                                                    {"maxAmount", 1},
                                                                    {"numberPurchased", 0}});
    // The club's president activated this pass: the world player finds her gift of it in his
    // clubs inbox, to claim once. The gift names the pass the world's sync runs (the game lists
    // only a gift of its current pass), not the pit pass routes' own.
    if (m_game.worldClubs && m_game.worldClubs->inbox) {
        std::string passId = kFixturePitPassId;
        const nlohmann::json pass =
            nlohmann::json::parse(TopLevelText(SampleReply(m_game.syncSample), "pitPass").value_or("null"), nullptr, false);
        if (pass.is_object() && pass.contains("pitPasses") && pass["pitPasses"].is_array() && !pass["pitPasses"].empty()) {
            const nlohmann::json& event = pass["pitPasses"].front().value("pitPassEvent", nlohmann::json());
            if (event.is_object() && event.contains("id") && event["id"].is_string()) passId = event["id"].get<std::string>();
        }
        FixtureClubLeague& inbox = *m_game.worldClubs->inbox;
        // The inbox has a mutex of its own, taken here while m_mutex is held. Code that needs both
        // must take them in this order, or two threads could each wait for the other.
        std::lock_guard giftLock(inbox.mutex);
        inbox.AddGift(m_game.worldClubs->quarnId, passId, kWorldClubmateGiftSender);
    }
}

// Counts from the sample's own serverTime and not from the machine's clock. With a sample stamped
// 12:00:00, 90 seconds puts the end at 12:01:30 of that day. A sample without a readable stamp
// throws, as there is nothing to count from.
void FixtureBackend::EndWorldPitPassAfter(int64_t seconds) {
    std::lock_guard lock(m_mutex);
    const auto stamp = TopLevelText(SampleReply(m_game.syncSample), "serverTime");
    const auto moment = stamp ? UnixSecondsOf(nlohmann::json::parse(*stamp, nullptr, false)) : std::nullopt;
    if (!moment) throw std::runtime_error("fixture backend: the world's sync has no serverTime");
    m_game.worldPitPassEndsAt = *moment + seconds;
}

void FixtureBackend::FillWorldPitPass() {
    std::lock_guard lock(m_mutex);
    m_game.worldPitPassFull = true;
}

// Gives the raw JSON text of the content's "iaps" value, or an empty array when the content has no
// such key.
std::string FixtureBackend::ContentProducts() const {
    std::lock_guard lock(m_mutex);
    // Each world's part of the content leaves the sample as it is while that world is off.
    return TopLevelText(m_game.WorldContent(), "iaps").value_or("[]");
}

void FixtureBackend::OpenWorldSprint() {
    std::lock_guard lock(m_mutex);
    m_game.UseWorldSprint();
}

void FixtureBackend::OpenWorldTrading() {
    std::lock_guard lock(m_mutex);
    m_game.UseWorldTrading();
}

void FixtureBackend::OpenWorldTradingShortOfCoins() {
    std::lock_guard lock(m_mutex);
    m_game.UseWorldTrading(86400, true);
}

void FixtureBackend::OpenWorldTradingMinuteLock() {
    std::lock_guard lock(m_mutex);
    m_game.UseWorldTrading(60, false);
}

void FixtureBackend::OpenWorldLegends() {
    std::lock_guard lock(m_mutex);
    m_game.UseWorldLegends();
}

void FixtureBackend::OpenWorldLegendsLocked() {
    std::lock_guard lock(m_mutex);
    m_game.UseWorldLegends(3);
}

void FixtureBackend::OpenWorldLegendsLastRace() {
    std::lock_guard lock(m_mutex);
    m_game.UseWorldLegends(1);
    if (m_game.worldLegends) m_game.worldLegends->everyRaceCounts = true;
}

void FixtureBackend::OpenWorldLoadoutChallenges() {
    std::lock_guard lock(m_mutex);
    m_game.worldLoadoutChallenges = true;
}

// Puts the world's player into the first race weekend of the world's sync, as an entry with a
// bucket for the first of five rounds and none for the others. It needs the player id that
// UseCoherentWorld stores and throws without it.
void FixtureBackend::EnterWorldRaceWeekendEndedRound() {
    const nlohmann::json sync = nlohmann::json::parse(SampleReply(kWorldFolder + std::string("/sync_player.json")), nullptr, false);
    const nlohmann::json events = sync.is_object() ? sync.value("gpEvents", nlohmann::json()) : nlohmann::json();
    if (!events.is_array() || events.empty() || !events.front().is_object() || !events.front().contains("id"))
        throw std::runtime_error("fixture backend: the world's sync lists no race weekend to enter");
    const std::string eventId = events.front()["id"].get<std::string>();
    std::lock_guard lock(m_mutex);
    if (m_worldPlayer.empty()) throw std::runtime_error("fixture backend: the world's race weekend needs UseCoherentWorld first");
    FixtureRaceWeekends::Entry entry;
    entry.quarnId = m_worldPlayer;
    entry.tier = 0;
    entry.buckets.assign(5, FixtureRaceWeekends::kEmptyBucket);
    entry.buckets[0] = eventId + "-bucket-0";
    entry.status = 0;
    // Rounds are indexed from 0 here, as the buckets are, so -1 says that no round has been
    // refreshed yet.
    entry.lastRefreshedRound = -1;
    m_raceWeekends.entries[eventId][m_worldPlayer] = entry;
    m_raceWeekends.playerPositions[m_worldPlayer] = 3;
    // The callback builds the text when it is asked for, so changes made to the entry after this
    // call show up in later replies.
    m_game.worldRaceWeekendEntries = [this] { return m_raceWeekends.PlayerDataArray(m_worldPlayer).dump(); };
}

// Copies the integer flags of the world's sync for new players but leaves out the three that
// concern the easy races, so these start without a recorded state while the rest of the
// introduction stands as in the world.
void FixtureBackend::OpenWorldEasyRaces() {
    const nlohmann::json sync = nlohmann::json::parse(SampleReply(kWorldFolder + std::string("/sync_player.json")), nullptr, false);
    std::map<std::string, int> flags;
    if (sync.is_object() && sync.contains("ftueProgress") && sync["ftueProgress"].contains("ftueFlags"))
        for (const auto& [name, state] : sync["ftueProgress"]["ftueFlags"].items())
            if (state.is_number_integer()) flags[name] = state.get<int>();
    for (const char* name : {"EasyRace1Reward", "EasyRace2Reward", "EasyRaces"}) flags.erase(name);
    std::lock_guard lock(m_mutex);
    m_game.newPlayerFtueFlags = std::move(flags);
    m_game.worldEasyRaces = true;
    // The easy races end where the game's designers' set-up ends them (data/client/ftue/
    // easy_races.json: five races, or the 2 + 3 wins of its two phases), so the server's
    // "EasyRaces" Completed comes with the reply to the race after which the game counts them
    // finished.
    m_game.easyRacesToWin = 5;
    m_game.easyRacesToEnter = 5;
}

void FixtureBackend::EnableRaceSide(bool enabled) {
    std::lock_guard lock(m_mutex);
    m_game.raceSide = enabled;
}

void FixtureBackend::SetContentHash(std::optional<std::string> hash) {
    std::lock_guard lock(m_mutex);
    m_game.contentHash = std::move(hash);
}

std::optional<std::string> FixtureBackend::ContentHash() const {
    std::lock_guard lock(m_mutex);
    return m_game.contentHash;
}

void FixtureBackend::SetStaleRoundupCalls(int count) {
    std::lock_guard lock(m_mutex);
    m_game.staleRoundupCalls = count;
}

void FixtureBackend::SetRoundupCrate(std::string crateId) {
    std::lock_guard lock(m_mutex);
    m_game.roundupCrateId = std::move(crateId);
}

void FixtureBackend::SetStoreEntries(nlohmann::ordered_json entries) {
    std::lock_guard lock(m_mutex);
    m_game.storeEntries = std::move(entries);
}

nlohmann::ordered_json FixtureBackend::StoreEntries() const {
    std::lock_guard lock(m_mutex);
    return m_game.storeEntries;
}

void FixtureBackend::SetOffers(nlohmann::ordered_json offers) {
    std::lock_guard lock(m_mutex);
    m_game.offers = std::move(offers);
}

void FixtureBackend::SetRaceServer(nlohmann::json host, std::optional<int> port) {
    std::lock_guard lock(m_mutex);
    m_game.raceHost = std::move(host);
    m_game.racePort = port;
}

void FixtureBackend::LinkSocialAccount(const std::string& socialAccessToken, const std::string& quarnId) {
    std::lock_guard lock(m_mutex);
    m_game.socialAccounts[socialAccessToken] = quarnId;
}

// The token is made from the current claims, so a SetClaims meant to shape it has to come first.
std::string FixtureBackend::AccessTokenOf(const std::string& quarnId) {
    std::lock_guard lock(m_mutex);
    return m_game.AccessTokenOf(quarnId, m_claims);
}

std::vector<std::string> FixtureBackend::PlayerIds() const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> ids;
    for (const auto& [id, player] : m_game.players) ids.push_back(id);
    return ids;
}

// Returns a copy taken under the lock. An unknown player throws here, whereas FtueFlags answers
// with an empty map.
nlohmann::ordered_json FixtureBackend::Profile(const std::string& quarnId) const {
    std::lock_guard lock(m_mutex);
    auto found = m_game.players.find(quarnId);
    if (found == m_game.players.end()) throw std::out_of_range("fixture backend: no player " + quarnId);
    return found->second.user;
}

std::map<std::string, int> FixtureBackend::FtueFlags(const std::string& quarnId) const {
    std::lock_guard lock(m_mutex);
    auto found = m_game.players.find(quarnId);
    return found == m_game.players.end() ? std::map<std::string, int>{} : found->second.ftueFlags;
}

void FixtureBackend::SetEasyRacesEnd(int wins, int entries) {
    std::lock_guard lock(m_mutex);
    m_game.easyRacesToWin = wins;
    m_game.easyRacesToEnter = entries;
}

void FixtureBackend::SetTournamentClock(std::function<int64_t()> nowSeconds) {
    std::lock_guard lock(m_mutex);
    m_game.tournament.nowSeconds = std::move(nowSeconds);
}

void FixtureBackend::SetTournamentWindow(int64_t startOffsetSeconds, int64_t endOffsetSeconds) {
    std::lock_guard lock(m_mutex);
    m_game.tournament.startOffsetSeconds = startOffsetSeconds;
    m_game.tournament.endOffsetSeconds = endOffsetSeconds;
}

void FixtureBackend::SetTournamentPendingPrizes(nlohmann::ordered_json clubPrizes, nlohmann::ordered_json memberPrizes) {
    std::lock_guard lock(m_mutex);
    m_game.tournament.clubPrizes = std::move(clubPrizes);
    m_game.tournament.memberPrizes = std::move(memberPrizes);
}

void FixtureBackend::UseSampleSpinWheel(bool on) {
    std::lock_guard lock(m_mutex);
    m_game.sampleSpinWheel = on;
}

void FixtureBackend::UseWorldSpinner() {
    std::lock_guard lock(m_mutex);
    m_game.UseWorldSpinner();
}

void FixtureBackend::UseWorldSpinnerSpent() {
    std::lock_guard lock(m_mutex);
    m_game.UseWorldSpinner(true);
}

void FixtureBackend::UseCollectionTrack() {
    std::lock_guard lock(m_mutex);
    m_game.UseCollectionTrack();
}

void FixtureBackend::SetCollectionPoints(const std::string& quarnId, int32_t points) {
    std::lock_guard lock(m_mutex);
    auto player = m_game.players.find(quarnId);
    // An unknown player is skipped without an error, unlike in SetProfileValue and GivePowerUp,
    // which throw.
    if (player != m_game.players.end()) player->second.purchased["collection.points"] = points;
}

void FixtureBackend::SetProfileValue(const std::string& quarnId, const std::string& key, nlohmann::ordered_json value) {
    std::lock_guard lock(m_mutex);
    auto found = m_game.players.find(quarnId);
    if (found == m_game.players.end()) throw std::out_of_range("fixture backend: no player " + quarnId);
    found->second.user[key] = std::move(value);
}

// Adds a store entry priced in hard currency only. For type 2, 3600 seconds and a price of 50 it
// gets the id "store-powerup-2-3600s", store type 11 and amount 3600. The length is part of the
// id, so the same power-up can be sold in several durations.
void FixtureBackend::SellWorldPowerUp(int32_t type, int64_t seconds, int64_t cash) {
    std::lock_guard lock(m_mutex);
    const std::string id = "store-powerup-" + std::to_string(type) + "-" + std::to_string(seconds) + "s";
    m_game.worldStore.extraEntries.push_back(nlohmann::ordered_json{{"softCurrencyPrice", 0},
                                                                    {"hardCurrencyPrice", cash},
                                                                    {"iapID", nullptr},
                                                                    {"id", id},
                                                                    {"displayName", "Power-up " + std::to_string(type)},
                                                                    {"displayIcon", ""},
                                                                    {"type", type + 9},
                                                                    {"itemId", ""},
                                                                    {"amount", seconds},
                                                                    {"maxAmount", 10},
                                                                    {"numberPurchased", 0}});
}

// untilSeconds is the moment the power-up ends, not a duration. A second call for the same type
// replaces the earlier end.
void FixtureBackend::GivePowerUp(const std::string& quarnId, int32_t type, int64_t untilSeconds) {
    std::lock_guard lock(m_mutex);
    auto found = m_game.players.find(quarnId);
    if (found == m_game.players.end()) throw std::out_of_range("fixture backend: no player " + quarnId);
    found->second.powerUps[type] = untilSeconds;
}

std::vector<std::string> FixtureBackend::IssuedNonces() const {
    std::lock_guard lock(m_mutex);
    return m_nonces;
}

std::optional<ScriptedReply> FixtureBackend::NextScript(const std::string& path) {
    std::lock_guard lock(m_mutex);
    auto found = m_scripts.find(path);
    if (found == m_scripts.end() || found->second.empty()) {
        found = std::find_if(m_scripts.begin(), m_scripts.end(), [&path](const auto& script) {
            const std::string& key = script.first;
            return !script.second.empty() && !key.empty() && key.back() == '*' &&
                   path.compare(0, key.size() - 1, key, 0, key.size() - 1) == 0;
        });
        if (found == m_scripts.end()) return std::nullopt;
    }
    ScriptedReply reply = std::move(found->second.front());
    found->second.pop_front();
    return reply;
}

// Builds the reply for a request without a scripted body. It holds m_mutex throughout, so one
// request's change to the game state finishes before another begins. scriptedStatus says that a
// script set a status other than 200; with the game side on, the routes are then skipped and the
// body stays an empty object.
FixtureBackend::Reply FixtureBackend::DefaultReply(const RecordedRequest& request, bool scriptedStatus) {
    std::lock_guard lock(m_mutex);
    Reply reply{200, "{}"};
    // A scripted refusal must not change a player's state; the plain defaults have none.
    if (!scriptedStatus || !m_game.enabled) {
        std::string bearer = request.Header("Authorization");
        if (bearer.rfind("Bearer ", 0) == 0) bearer.erase(0, 7);
        // A body that is empty or not JSON parses to a discarded value instead of throwing, so the
        // routes are still asked.
        const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
        // The first source that answers wins: the game's routes, then the race weekends, then the
        // chosen world's reply file, then the economy sample. A request for which no sample stands
        // keeps the empty object and status 200.
        if (auto answer = m_game.Answer(request.method, request.path, bearer, request.Header("Quarn-Hash-Version"), body,
                                        m_claims)) {
            reply = std::move(*answer);
        } else if (auto gp = m_raceWeekends.Answer(request.method, request.path, RaceWeekendPlayer(), body)) {
            reply = {gp->status, std::move(gp->body)};
        } else if (!EconomySampleStandsFor(request.path, request.body)) {
            // The plain empty reply.
        } else if (auto own = WorldReply(request.path)) {
            reply.body = std::move(*own);
        } else if (auto sample = EconomySampleReply(request.path)) {
            reply.body = std::move(*sample);
        }
    }
    std::string nonce = MakeNonce();
    // Refusals get a nonce too, and it is stored before the reply leaves, so a test that has
    // received a reply finds its nonce in IssuedNonces.
    m_nonces.push_back(nonce);
    reply.body = WithSessionNonce(reply.body, nonce);
    // Any serverTime already in the body, such as the fixed one of a sample, is overwritten with
    // the fixture's clock. Without a clock the body's own stamp stays.
    if (m_clock) reply.body = WithTopLevelValue(reply.body, "serverTime", "\"" + IsoSeconds(m_clock()) + "\"");
    return reply;
}

// A userId in the claims goes before the world's player, and "me" stands in when neither is set.
// It reads both without locking, so the caller must hold m_mutex, as DefaultReply does.
std::string FixtureBackend::RaceWeekendPlayer() const {
    if (m_claims.contains("userId") && m_claims["userId"].is_string()) return m_claims["userId"].get<std::string>();
    return m_worldPlayer.empty() ? std::string("me") : m_worldPlayer;
}

void FixtureBackend::SetRaceWeekendLoadoutChallengeMet(const std::string& quarnId, bool met) {
    std::lock_guard lock(m_mutex);
    m_raceWeekends.loadoutChallengeMet[quarnId] = met;
}

void FixtureBackend::WithRaceWeekends(const std::function<void(FixtureRaceWeekends&)>& change) {
    std::lock_guard lock(m_mutex);
    change(m_raceWeekends);
}

void FixtureBackend::ServePitPassInSync() {
    std::lock_guard lock(m_mutex);
    m_game.pitPassInSync = true;
}

void FixtureBackend::HoldPitPassMilestonesFrom(int32_t first) {
    std::lock_guard lock(m_mutex);
    m_game.pitPassHeldFrom = first;
}

// The text is returned as it stands for whichever player asks. It replaces an earlier callback for
// the same key, including the ones the constructor sets for the race weekends.
void FixtureBackend::SetSyncSection(const std::string& key, std::string jsonText) {
    std::lock_guard lock(m_mutex);
    m_game.syncSections[key] = [text = std::move(jsonText)](const std::string&) { return text; };
}

void FixtureBackend::ScheduleSeasonRollover(int64_t atSeconds, int32_t newSeason, int64_t milestoneCrateCoins) {
    std::lock_guard lock(m_mutex);
    FixtureGame::SeasonRollover rollover;
    rollover.at = atSeconds;
    rollover.season = newSeason;
    rollover.milestoneCrateCoins = milestoneCrateCoins;
    m_game.seasonRollover = rollover;
}

std::optional<std::string> FixtureBackend::WorldReply(const std::string& path) const {
    // The path comes from the request and becomes part of a file name, so one containing ".." gets
    // no world reply. For "api/game/x" the file is "replies/api/game/x.json" in the world's
    // folder.
    if (m_world.empty() || path.empty() || path.find("..") != std::string::npos) return std::nullopt;
    const std::string file = m_world + "/replies/" + path + ".json";
    if (!std::filesystem::is_regular_file(std::string(PITLUNE_BACKEND_SAMPLES) + "/" + file)) return std::nullopt;
    return SampleReply(file);
}

// Switches the samples, the game's parts, the race weekends and the clock to one world, so that
// they agree on the player, his wallet and the time. The time starts at the sample's serverTime
// and advances with elapsedSeconds, or with real time when that is empty.
void FixtureBackend::UseCoherentWorld(std::function<double()> elapsedSeconds) {
    const std::string folder = kWorldFolder;
    const auto stamp = TopLevelText(SampleReply(folder + "/sync_player.json"), "serverTime");
    const auto start = stamp ? UnixSecondsOf(nlohmann::json::parse(*stamp, nullptr, false)) : std::nullopt;
    if (!start) throw std::runtime_error("fixture backend: the world's sync has no serverTime");
    // Taken before the set-up work, so the time spent loading the world already counts on its
    // clock. steady_clock keeps it from jumping when the machine's time is changed.
    const auto since = std::chrono::steady_clock::now();
    {
        std::lock_guard lock(m_mutex);
        m_world = folder;
        m_game.syncSample = folder + "/sync_player.json";
        m_game.contentSample = folder + "/content_latest.json";
        // The samples are read only after both names are set, and before the calls below that
        // build the world's parts.
        m_game.ReadSamples();
        m_game.worldCollection = true;  // the world's cards upgrade and the syncs read them back
        m_game.UseWorldCrates();
        m_game.UseWorldMilestones();  // the feature on, its claims paid into the crate side's wallet
        m_game.UseWorldClubs();
        m_game.UseWorldTournament();  // its boards name the world's club
        m_game.UseWorldLiveries();
        m_game.UseWorldLeague();  // last week's league, whose prize the first poll brings
        // The race weekends the world's sync lists run on the race weekend paths: the player
        // registers from his wallet of the world, and the boards, refreshes and prize tiers follow.
        const std::string sync = SampleReply(m_game.syncSample);
        const nlohmann::json events = nlohmann::json::parse(TopLevelText(sync, "gpEvents").value_or("null"), nullptr, false);
        if (events.is_array()) {
            for (const auto& event : events)
                if (!m_raceWeekends.AdoptEvent(FixtureRaceWeekends::WithWorldTierLimits(event))) throw std::runtime_error("fixture backend: the world's sync lists a race weekend the paths cannot run");
        }
        const nlohmann::json user = nlohmann::json::parse(TopLevelText(sync, "user").value_or("null"), nullptr, false);
        if (user.is_object() && user.contains("softCurrency") && user["softCurrency"].is_number_integer())
            m_raceWeekends.startingBalance = user["softCurrency"].get<int64_t>();
        // One wallet: registration pays from the world's profile, which the race side's and the
        // other world routes' replies carry.
        m_raceWeekends.profileOf = [this](const std::string&) -> nlohmann::ordered_json* {
            // Gives a pointer to the live profile, so a payment made through it is what other
            // routes read next. It is null as long as the world's crates are not in use.
            return m_game.worldCrates ? &m_game.worldCrates->user : nullptr;
        };
        // The world's player is the race weekends' player, as the boards list him.
        if (user.is_object() && user.contains("quarnId") && user["quarnId"].is_string()) m_worldPlayer = user["quarnId"].get<std::string>();
        // His tokens name him, as the backend's do.
        m_game.worldPlayerId = m_worldPlayer;
    }
    if (elapsedSeconds) {
        SetClock([start = *start, elapsed = std::move(elapsedSeconds)] {
            // Negative times are clamped to 0 so the world never runs before its sample. Fractions
            // are rounded down: 12.7 seconds elapsed gives start + 12.
            return start + static_cast<int64_t>(std::floor(std::max(elapsed(), 0.0)));
        });
        return;
    }
    SetClock([start = *start, since] {
        return start + std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - since).count();
    });
}

// Gives the replies, the game and the race weekends the same clock, so their times cannot drift
// apart. An empty function removes the clock from all three. UseCoherentWorld calls this after its
// own locked block has ended, because m_mutex is taken here again.
void FixtureBackend::SetClock(std::function<int64_t()> nowSeconds) {
    if (nowSeconds) {
        // The shift is read at each call, so changing it later moves a clock that is already
        // installed. The callback keeps its own copy of the pointer to it.
        nowSeconds = [shift = m_clockShift, clock = std::move(nowSeconds)] { return clock() + shift->load(); };
    }
    std::lock_guard lock(m_mutex);
    m_clock = nowSeconds;
    m_game.clock = nowSeconds;
    m_raceWeekends.nowSeconds = std::move(nowSeconds);
}

// Handles one request on a server thread. m_mutex is held only for short steps and not during a
// delay, so slow replies do not block other requests.
void FixtureBackend::Serve(const void* requestPtr, void* responsePtr) {
    const auto& request = *static_cast<const httplib::Request*>(requestPtr);
    auto& response = *static_cast<httplib::Response*>(responsePtr);
    // Raises the high-water mark to the number of requests now in progress. If another thread
    // changes the mark in between, the exchange fails, reloads seen and tries again, and the loop
    // ends once the mark is at least as high as this count.
    const int now = ++m_inFlight;
    int seen = m_inFlightHighWater.load();
    while (now > seen && !m_inFlightHighWater.compare_exchange_weak(seen, now)) {}

    RecordedRequest record;
    record.method = request.method;
    // Drops the leading slash, so "/api/game/sync_v2" is recorded in the form that scripts and
    // routes use. A bare "/" becomes an empty path.
    record.path = request.path.size() > 1 ? request.path.substr(1) : std::string();
    for (const auto& [key, value] : request.headers) record.headers[key] = value;
    record.body = request.body;
    for (const auto& [name, part] : request.files) record.form[name] = part.content;
    // A release after the request is recorded frees it, even one that comes before its hold
    // begins (a test that waits for the request to arrive, then releases).
    uint64_t arrivedGeneration = 0;
    {
        std::lock_guard lock(m_mutex);
        m_requests.push_back(record);
        arrivedGeneration = m_releaseGeneration;
    }

    const std::optional<ScriptedReply> scripted = NextScript(record.path);
    ScriptedReply script = scripted.value_or(ScriptedReply{});
    if (script.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(script.delayMs));
    if (script.hold) {
        std::unique_lock lock(m_mutex);
        ++m_heldNow;
        // The wait gives up m_mutex, so other requests go on and the test can call ReleaseHeld.
        // Shutdown also ends it, and the request then continues to its reply.
        m_released.wait(lock, [&] { return m_stopping || m_releaseGeneration != arrivedGeneration; });
        --m_heldNow;
    }
    std::string body;
    int status = script.status;
    if (script.body.has_value()) {
        // A scripted body is sent as written: it gets no nonce and no serverTime, and the game
        // never sees the request.
        body = *script.body;
    } else {
        Reply reply = DefaultReply(record, scripted && script.status != 200);
        body = std::move(reply.body);
        // A scripted status other than 200 stands. With 200 or no script, the routes decide, so a
        // script that only adds a delay still lets a 410 of the game through.
        if (!scripted || script.status == 200) status = reply.status;
    }
    response.status = status;
    for (const auto& [key, value] : script.headers) response.set_header(key, value);
    // The server compresses "application/json" exactly when the client accepts gzip; a content
    // type with a parameter is sent as it stands.
    const std::string type = script.gzip ? script.contentType : script.contentType + "; charset=utf-8";
    if (script.truncate) {
        // httplib calls the provider after Serve has returned, when the local body is gone. The
        // shared pointer keeps the text alive until then.
        auto shared = std::make_shared<std::string>(body);
        response.set_content_provider(shared->size(), type, [shared](size_t offset, size_t, httplib::DataSink& sink) {
            // The reply announces the full length but sends half of it, then returns false on the
            // next call, which makes httplib drop the connection. Of a 10-byte body the client
            // gets 5 bytes and then the end of the stream.
            if (offset == 0) sink.write(shared->data(), shared->size() / 2);
            return offset == 0;
        });
    } else {
        response.set_content(body, type);
    }
    --m_inFlight;
}

// Starts the raw listener on the first call; later calls only change the fault, which then applies
// to connections handled from that moment on. The start takes no lock, so first calls must not
// overlap.
std::string FixtureBackend::RawUrl(RawFault fault) {
    // The fault is stored one higher than its enumerator, and RunRaw compares with the same
    // offset, so the two places must change together.
    m_rawFault = static_cast<int>(fault) + 1;
    if (m_rawSocket < 0) {
        SSL_CTX* context = SSL_CTX_new(TLS_server_method());
        // The raw listener shows the same certificate as the main server, so a client that trusts
        // one trusts the other.
        SSL_CTX_use_certificate_file(context, m_certs.ServerCertFile().c_str(), SSL_FILETYPE_PEM);
        SSL_CTX_use_PrivateKey_file(context, m_certs.ServerKeyFile().c_str(), SSL_FILETYPE_PEM);
        m_rawContext = context;
        m_rawSocket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(m_rawSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(m_rawSocket, 8) != 0) {
            throw std::runtime_error("fixture backend: raw listener failed");
        }
        socklen_t length = sizeof address;
        // The address was bound with port 0, which lets the system choose. Only this call tells
        // which port it took, in network byte order.
        getsockname(m_rawSocket, reinterpret_cast<sockaddr*>(&address), &length);
        m_rawPort = ntohs(address.sin_port);
        m_rawThread = std::thread([this] { RunRaw(); });
    }
    return "https://127.0.0.1:" + std::to_string(m_rawPort) + "/";
}

// Handles raw connections one after the other until the destructor sets m_rawStopping. The poll
// waits at most 50 milliseconds, since a plain accept would block and never notice the flag.
void FixtureBackend::RunRaw() {
    while (!m_rawStopping) {
        pollfd waiting{m_rawSocket, POLLIN, 0};
        if (poll(&waiting, 1, 50) <= 0) continue;
        const int client = accept(m_rawSocket, nullptr, nullptr);
        if (client < 0) continue;
        RecordedRequest record;
        record.method = "RAW";
        {
            std::lock_guard lock(m_mutex);
            // The connection is recorded before the fault happens, with "RAW" as its method and no
            // path, so a test can count attempts that never became an HTTP request.
            m_requests.push_back(record);
        }
        if (m_rawFault == static_cast<int>(RawFault::Reset) + 1) {
            // Lingering switched on with a time of 0 makes close send a TCP reset instead of the
            // normal end of stream. It happens before the TLS handshake, so the client sees the
            // connection break while it is still connecting.
            linger hard{1, 0};
            setsockopt(client, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
            close(client);
            continue;
        }
        SSL* ssl = SSL_new(static_cast<SSL_CTX*>(m_rawContext));
        SSL_set_fd(ssl, client);
        if (SSL_accept(ssl) == 1) {
            char buffer[4096];
            // One read takes in the request, whose content is not looked at. The answer is the
            // same whatever was asked.
            SSL_read(ssl, buffer, sizeof buffer);
            // The status line has a code but no reason phrase and no space after the code, a form
            // httplib would not produce for the main server's replies. Content-Length must stay 2,
            // the size of the body "{}".
            const std::string reply =
                "HTTP/1.1 200\r\nContent-Type: application/json\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}";
            SSL_write(ssl, reply.data(), static_cast<int>(reply.size()));
            SSL_shutdown(ssl);
        }
        SSL_free(ssl);
        close(client);
    }
}

}  // namespace pitlune::testing
