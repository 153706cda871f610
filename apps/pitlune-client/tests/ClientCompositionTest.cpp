// The program's composition on a virtual clock against backends that misbehave: one that
// accepts connections and never answers, one that refuses them. Every wait is bounded: the run
// ends with exit 1 within the step limits, naming what it waited for.

#include "apps/pitlune-client/ClientRun.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace pitlune::client {
namespace {

// A TCP listener on 127.0.0.1 that takes connections into its backlog and never says a word
// (closed: every connection is refused).
class SilentListener {
public:
    explicit SilentListener(bool listen) {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        if (listen) {
            ::listen(m_fd, 64);
        } else {
            ::close(m_fd);  // the port is free again: connections to it are refused
            m_fd = -1;
        }
    }
    ~SilentListener() {
        if (m_fd >= 0) ::close(m_fd);
    }
    std::string Url() const { return "https://127.0.0.1:" + std::to_string(m_port) + "/"; }

private:
    int m_fd = -1;
    uint16_t m_port = 0;
};

struct BootRun {
    ClientOutcome outcome;
    std::string out;
    std::string err;
};

BootRun Boot(const std::string& url, std::optional<int> ageGroup, double stepTimeout = 2.0) {
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("pitlune-client-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    ProgramOptions options;
    options.backend = url;
    options.ageGroup = ageGroup;
    options.client.dataFolder = data.string();
    options.client.stepTimeoutSeconds = stepTimeout;
    options.client.textsFolder = DefaultTextsFolder();
    ClientPlatform platform(url, options);
    ClientParties parties = platform.Parties(url, "");
    parties.clock = kiln::ClockMode::Virtual;
    std::ostringstream out, err;
    BootRun run;
    run.outcome = RunComposedClient(options.client, parties, out, err);
    run.out = out.str();
    run.err = err.str();
    std::filesystem::remove_all(data);
    return run;
}

// The virtual time the run took, from its frame count at 30 frames per second.
double VirtualSeconds(const BootRun& run) { return static_cast<double>(run.outcome.frames) / 30.0; }

TEST(ClientCompositionTest, ABackendThatNeverAnswersEndsTheBootAtItsLimits) {
    SilentListener silent(true);
    // The region check has no answer: the age gate counts as required, and nobody answers it.
    BootRun noAnswer = Boot(silent.Url(), std::nullopt);
    EXPECT_EQ(noAnswer.outcome.exitCode, 1) << noAnswer.out;
    EXPECT_EQ(noAnswer.outcome.message, "boot stopped before step 0: the age gate waits for the player (--age-gate answers it)");
    EXPECT_NE(noAnswer.err.find(noAnswer.outcome.message), std::string::npos) << "the failed boot's line goes to stderr";
    EXPECT_NE(noAnswer.out.find("consent: age gate required: true (no answer)"), std::string::npos) << noAnswer.out;
    EXPECT_LE(VirtualSeconds(noAnswer), 2 * 2.0 + 3.0);

    // With the age gate answered the boot reaches the login, which waits for its limit.
    BootRun answered = Boot(silent.Url(), 2);
    EXPECT_EQ(answered.outcome.exitCode, 1) << answered.out;
    EXPECT_EQ(answered.outcome.message.rfind("boot stopped at step 4 (login): ", 0), 0u) << answered.outcome.message;
    EXPECT_NE(answered.outcome.message.find("(status 0)"), std::string::npos) << answered.outcome.message;
    // Two region questions, the 2 s start delay, the steps before the login and the login's limit.
    EXPECT_LE(VirtualSeconds(answered), 2 * 2.0 + 2.0 + 2.0 + 2.0 + 3.0);
}

TEST(ClientCompositionTest, ABackendThatRefusesEndsTheBootAtTheLogin) {
    SilentListener refused(false);
    // A refused region check with nothing stored answers as the time-out does: the age gate is
    // required (a child must still meet it); once answered the boot goes on to the login.
    BootRun run = Boot(refused.Url(), 3);
    EXPECT_EQ(run.outcome.exitCode, 1) << run.out;
    EXPECT_EQ(run.outcome.message.rfind("boot stopped at step 4 (login): ", 0), 0u) << run.outcome.message;
    EXPECT_NE(run.outcome.message.find(refused.Url()), std::string::npos) << run.outcome.message;
    EXPECT_NE(run.out.find("consent: age gate required: true"), std::string::npos) << run.out;
    EXPECT_LE(VirtualSeconds(run), 2 * 2.0 + 2.0 + 2.0 + 2.0 + 3.0);
}

TEST(ClientCompositionTest, TheDeviceIdIsMadeOnceAndKeptInTheDataFolder) {
    SilentListener refused(false);
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("pitlune-client-id-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::string ids[2];
    for (std::string& id : ids) {
        ProgramOptions options;
        options.backend = refused.Url();
        options.client.dataFolder = data.string();
        options.client.stepTimeoutSeconds = 1.0;
        options.client.quiet = true;
        ClientPlatform platform(refused.Url(), options);
        ClientParties parties = platform.Parties(refused.Url(), "");
        parties.clock = kiln::ClockMode::Virtual;
        std::ostringstream out, err;
        id = RunComposedClient(options.client, parties, out, err).deviceId;
    }
    std::filesystem::remove_all(data);
    EXPECT_EQ(ids[0], ids[1]);
    EXPECT_EQ(ids[0].size(), 36u) << ids[0];
    EXPECT_NE(ids[0], "device");
}

// The fixture's heavy player booted to its first screen on the real clock, with the wiring dump.
BootRun BootHeavyPlayer() {
    std::unique_ptr<EmbeddedBackend> fixture = StartEmbeddedFixture({});
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("pitlune-client-rows-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    ProgramOptions options;
    options.client.dataFolder = data.string();
    options.client.textsFolder = DefaultTextsFolder();
    options.client.dumpWiring = true;
    ClientPlatform platform(fixture->BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture->BaseUrl(), fixture->CaFile());
    std::ostringstream out, err;
    BootRun run;
    run.outcome = RunComposedClient(options.client, parties, out, err);
    fixture->ReleaseHeld();
    std::filesystem::remove_all(data);
    run.out = out.str();
    run.err = err.str();
    return run;
}

// The feature managers are rows of the program's game and take their parts of the full sync:
// the fixture's heavy player (every section filled) reaches the home screen through them, on
// the real clock the in-process fixture keeps.
TEST(ClientCompositionTest, TheFeatureManagersAreRowsThatTakeTheirPartsOfTheSync) {
    const BootRun run = BootHeavyPlayer();
    const ClientOutcome& outcome = run.outcome;
    const std::string& text = run.out;
    ASSERT_EQ(outcome.exitCode, 0) << text;
    for (const char* row : {"12 RaceWeekendManager", "14 LeaderboardManager", "17 MedalManager", "18 CardManager",
                            "25 SpinnerState", "26 CrateManager", "36 PitPassManager", "41 CrateRecordQueueingCache"}) {
        EXPECT_NE(text.find(row), std::string::npos) << row << "\n" << text;
    }
    EXPECT_NE(text.find("sync receivers: race weekends, leaderboards, medals, spinner, cards, pit pass, crates, crate queue\n"), std::string::npos)
        << text;
    // The content's cards reached the card manager (the sample's deck names none of them).
    const size_t cards = text.find("\ncards: ");
    ASSERT_NE(cards, std::string::npos) << text;
    EXPECT_NE(text.compare(cards, 17, "\ncards: 0 drivers"), 0) << text.substr(cards, 120);
    // The race weekend manager asks about each expired record before the sync counts as ready.
    EXPECT_NE(text.find("step 12 (race weekend bundles) end"), std::string::npos) << text;
}

// The club chat, its analytics, the club tournaments and the objectives are rows reached
// through their accessors (the dump's lines are read through them) and hold their parts of the
// heavy player's sync: the tournament section (dropped by the dummy manager while the feature
// is off), the objective campaigns and points. The sync hands the chat its part together with
// the club's, to the club manager's row, which is not built: the chat keeps its defaults and,
// counting the player as out of a club, its socket closed.
TEST(ClientCompositionTest, TheClubAndObjectiveManagersAreRowsThatTakeTheirPartsOfTheSync) {
    const BootRun run = BootHeavyPlayer();
    const ClientOutcome& outcome = run.outcome;
    const std::string& text = run.out;
    ASSERT_EQ(outcome.exitCode, 0) << text;
    ASSERT_FALSE(outcome.screenStack.empty());
    EXPECT_EQ(outcome.screenStack.back(), "HomeScreen") << text;
    auto has = [&text](const std::string& line) { return text.find(line) != std::string::npos; };
    struct Group {
        const char* name;
        std::vector<std::string> lines;
    };
    const std::vector<Group> groups = {
        {"chat", {"28 ClubChatGraph", "29 ChatAnalyticsCollector", "\nclub chat: ", ", socket closed\n"}},
        {"tournaments", {"40 ClubTournamentManager", "\nclub tournaments: the dummy manager, 1 sections received, event none\n"}},
        {"objectives", {"44 ObjectivesManager", "\nobjectives: "}},
    };
    for (const Group& group : groups) {
        SCOPED_TRACE(group.name);
        for (const std::string& line : group.lines) EXPECT_TRUE(has(line)) << line << "\n" << text;
    }
    EXPECT_TRUE(has("club rows: club chat, chat analytics, club tournaments, objectives\n")) << text;
    EXPECT_TRUE(has("club sync receivers: club chat, objectives, club tournaments\n")) << text;
    // The objectives' part: the sample's campaigns and its 1196 points.
    const size_t objectives = text.find("\nobjectives: ");
    ASSERT_NE(objectives, std::string::npos);
    const std::string line = text.substr(objectives + 1, text.find('\n', objectives + 1) - objectives - 1);
    EXPECT_EQ(line.find("objectives: 0 campaigns"), std::string::npos) << line;
    EXPECT_NE(line.find(", 1196 points"), std::string::npos) << line;
}

}  // namespace
}  // namespace pitlune::client
