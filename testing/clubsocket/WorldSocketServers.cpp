#include "testing/clubsocket/WorldSocketServers.h"

#include "testing/backend/FixtureBackend.h"
#include "testing/backend/FixtureClubRest.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iomanip>
#include <optional>
#include <sstream>

#include <unistd.h>

namespace pitlune::testing {

namespace {

// What the world player's clubmates said before he opens the chat: (member index in the world's
// clubmates, text), oldest first, a minute apart up to ten minutes before the world's moment.
struct ChatLine {
    int clubmate;
    const char* text;
};
constexpr ChatLine kHistory[] = {
    {1, "Who is in for the league race tonight?"},
    {2, "Count me in, my car is finally upgraded."},
    {4, "Same here. Let's keep our division."},
};

std::string ClubmateId(int index) {
    char id[40];
    std::snprintf(id, sizeof id, "7a1e0c00-0000-4000-8000-%012d", index);
    return id;
}

std::string IsoTime(int64_t seconds) {
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm utc{};
    gmtime_r(&time, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// The world's moment ("serverTime" of its sync) in Unix seconds; none when it has none.
std::optional<int64_t> WorldMoment() {
    const auto stamp = FixtureBackend::TopLevelText(FixtureBackend::SampleReply("world/sync_player.json"), "serverTime");
    if (!stamp) return std::nullopt;
    const nlohmann::json text = nlohmann::json::parse(*stamp, nullptr, false);
    if (!text.is_string()) return std::nullopt;
    std::tm utc{};
    std::istringstream in(text.get<std::string>());
    in >> std::get_time(&utc, "%Y-%m-%dT%H:%M:%S");
    if (in.fail()) return std::nullopt;
    return static_cast<int64_t>(timegm(&utc));
}

std::string ReadWhole(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

std::unique_ptr<WorldSocketServers> WorldSocketServers::Start(FixtureBackend& backend, const std::string& shippedEndpointsFile,
                                                             const std::string& badgePaletteFile) {
    std::string quarnId;
    const std::shared_ptr<FixtureClubRest> store = backend.WorldClubStore(quarnId);
    if (!store) return nullptr;
    const std::optional<std::string> clubId = store->ClubOf(quarnId);
    nlohmann::ordered_json endpoints = nlohmann::ordered_json::parse(ReadWhole(shippedEndpointsFile), nullptr, false);
    if (!clubId || !endpoints.is_object() || !endpoints.contains("endpoints")) return nullptr;

    std::unique_ptr<WorldSocketServers> servers(new WorldSocketServers());
    servers->m_clubId = *clubId;
    servers->m_store = store;
    // The tokens the backend issued, and only those: the chat server knows them as the world
    // player (asked on the servers' threads, under their locks: the backend never calls into them).
    const auto issued = [&backend](const std::string& token) {
        for (const std::string& t : backend.IssuedTokens())
            if (t == token) return true;
        return false;
    };
    // The club server is called by the backend's club store on each change (under the backend's
    // lock), so its own token check must not ask the backend back: it takes any token, and the
    // chat server, which the backend never calls, checks them.
    servers->m_clubServer.SetTokenCheck([](const std::string&) { return true; });
    servers->m_clubServer.ServeClubStore(store, quarnId);
    // The chat's history waits for the club's notification page: the world's club has none.
    servers->m_clubServer.SetAnswerNotificationRequests(true);
    servers->m_chatServer.AcceptPlayers([issued, quarnId](const std::string& token) -> std::optional<std::string> {
        if (!issued(token)) return std::nullopt;
        return quarnId;
    });

    // The chat on the world's clock: its moment, running on with the wall clock from now.
    const int64_t moment = WorldMoment().value_or(std::chrono::duration_cast<std::chrono::seconds>(
                                                      std::chrono::system_clock::now().time_since_epoch()).count());
    const auto since = std::chrono::steady_clock::now();
    servers->m_chatClock = [moment, since] {
        return moment * 1000 + std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count();
    };
    servers->m_chatServer.SetClock(servers->m_chatClock);
    int64_t minutesAgo = 10;
    int lineNumber = 0;
    for (const ChatLine& line : kHistory) {
        servers->m_chatServer.AddLogEntry(*clubId, nlohmann::json{{"MessageId", "7a1e0c20-0000-4000-8000-00000000000" + std::to_string(++lineNumber)},
                                                                  {"QuarnId", ClubmateId(line.clubmate)},
                                                                  {"Region", "eu"},
                                                                  {"MessageTime", IsoTime(moment - 60 * minutesAgo)},
                                                                  {"ClubChatMessageType", 0},
                                                                  {"Content", line.text},
                                                                  {"ProfanityResult", nlohmann::json::array()}}
                                                           .dump());
        minutesAgo -= 1;
    }
    servers->m_chatServer.SetAnswers([](const std::string&) {
        return std::vector<std::pair<std::string, std::string>>{{kAnsweringClubmate, kAnswer}};
    });

    // The shipped table with the club's and the chat's hosts on these servers.
    const std::string clubHost = "wss://127.0.0.1:" + std::to_string(servers->m_clubServer.Port());
    const std::string chatHost = "wss://127.0.0.1:" + std::to_string(servers->m_chatServer.Server().Port());
    for (auto& endpoint : endpoints["endpoints"]) {
        const std::string name = endpoint.value("Endpoint", std::string());
        if ((name != "Club" && name != "ClubChat") || !endpoint.contains("DetailsObject")) continue;
        for (auto& [key, value] : endpoint["DetailsObject"].items()) {
            if (key != "m_endpoint" && value.is_string()) value = name == "Club" ? clubHost : chatHost;
        }
    }
    static std::atomic<int> folders{0};
    std::error_code failed;
    servers->m_folder = std::filesystem::temp_directory_path() /
                        ("pitlune-world-sockets-" + std::to_string(::getpid()) + "-" + std::to_string(++folders));
    std::filesystem::create_directories(servers->m_folder, failed);
    std::filesystem::copy_file(badgePaletteFile, servers->m_folder / "club_badge_palette.json",
                               std::filesystem::copy_options::overwrite_existing, failed);
    const std::filesystem::path table = servers->m_folder / "game_sockets.json";
    std::ofstream(table, std::ios::binary | std::ios::trunc) << endpoints.dump(2);
    const std::filesystem::path bundle = servers->m_folder / "sockets-ca.pem";
    std::ofstream(bundle, std::ios::binary | std::ios::trunc) << ReadWhole(servers->m_clubServer.CaFile())
                                                              << ReadWhole(servers->m_chatServer.Server().CaFile());
    servers->m_endpointsFile = table.string();
    servers->m_caFile = bundle.string();
    return servers;
}

void WorldSocketServers::Follow(const std::string& controlFile) {
    m_controlFile = controlFile;
    std::error_code missing;
    const std::uintmax_t size = std::filesystem::file_size(controlFile, missing);
    m_controlRead = missing ? 0 : size;
}

void WorldSocketServers::StepControl() {
    if (m_controlFile.empty()) return;
    std::error_code missing;
    const std::uintmax_t size = std::filesystem::file_size(m_controlFile, missing);
    if (missing || size <= m_controlRead) return;
    std::ifstream file(m_controlFile, std::ios::binary);
    file.seekg(static_cast<std::streamoff>(m_controlRead));
    std::string appended(static_cast<std::size_t>(size - m_controlRead), '\0');
    file.read(appended.data(), static_cast<std::streamsize>(appended.size()));
    appended.resize(static_cast<std::size_t>(file.gcount()));
    // Complete lines only: a line still being written is taken at a later frame.
    const std::size_t end = appended.rfind('\n');
    if (end == std::string::npos) return;
    m_controlRead += end + 1;
    std::istringstream lines(appended.substr(0, end + 1));
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (!Apply(line)) std::fprintf(stderr, "world sockets: not a command: %s\n", line.c_str());
    }
}

bool WorldSocketServers::Apply(const std::string& command) {
    std::istringstream words(command);
    std::string server, verb;
    words >> server >> verb;
    if (server != "club" && server != "chat") return false;
    ClubSocketFixture& socket = server == "club" ? m_clubServer : m_chatServer.Server();
    if (verb == "down") {
        socket.SetMode(ClubSocketFixture::Mode::Refuse);
        socket.ResetAll();
        return true;
    }
    if (verb == "up") {
        socket.SetMode(ClubSocketFixture::Mode::Normal);
        return true;
    }
    if (verb == "score" && server == "club") {
        int clubmate = 0;
        int64_t points = 0;
        if (!(words >> clubmate >> points) || clubmate <= 0 || !m_store) return false;
        m_store->AddPoints(ClubmateId(clubmate), points);
        return true;
    }
    if (verb == "say" && server == "chat") {
        int clubmate = 0;
        std::string text;
        if (!(words >> clubmate) || clubmate <= 0) return false;
        std::getline(words >> std::ws, text);
        if (text.empty()) return false;
        m_chatServer.Say(m_clubId, ClubmateId(clubmate), text);
        return true;
    }
    if (verb == "oversize") {
        std::size_t bytes = 0;
        if (!(words >> bytes) || bytes == 0 || bytes > 64u * 1024 * 1024) return false;
        if (server == "club") {
            // A member status update whose one member carries a name that fills the message.
            const std::string head = R"({"memberStatus":[{"quarnId":")" + ClubmateId(1) + R"(","onlineState":1,"displayName":")";
            const std::string tail = R"("}]})";
            socket.PushPlain(1001, head + std::string(bytes > head.size() + tail.size() ? bytes - head.size() - tail.size() : 1, 'x') + tail);
            return true;
        }
        std::string text;
        std::getline(words >> std::ws, text);
        if (text.empty()) return false;
        if (text.size() < bytes) text += std::string(bytes - text.size(), ' ');
        const int64_t now = m_chatClock ? m_chatClock() : 0;
        const nlohmann::json entry = {{"MessageId", "7a1e0c2f-0000-4000-8000-000000000001"},
                                      {"QuarnId", ClubmateId(1)},
                                      {"Region", "eu"},
                                      {"MessageTime", IsoTime(now / 1000)},
                                      {"ClubChatMessageType", 0},
                                      {"Content", text},
                                      {"ProfanityResult", nlohmann::json::array()}};
        socket.PushPlain(1000, R"({"Message":)" + entry.dump() + "}");
        return true;
    }
    return false;
}

WorldSocketServers::~WorldSocketServers() {
    std::error_code ignored;
    if (!m_folder.empty()) std::filesystem::remove_all(m_folder, ignored);
}

}  // namespace pitlune::testing
