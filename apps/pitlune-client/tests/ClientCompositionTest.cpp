// The program's composition on a virtual clock against backends that misbehave: one that
// accepts connections and never answers, one that refuses them. Every wait is bounded: the run
// ends with exit 1 within the step limits, naming what it waited for.

#include "apps/pitlune-client/ClientRun.h"
#include "features/game_rows/FeatureRows.h"
#include "features/store/platform/QuarnStore.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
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

// The fixture's heavy player booted to its first screen in a fresh data folder (named from the
// prefix), with what --dump-wiring prints.
struct WiredBoot {
    ClientOutcome outcome;
    std::string text;
};

WiredBoot BootHeavyPlayerWithWiring(const std::string& folderPrefix) {
    std::unique_ptr<EmbeddedBackend> fixture = StartEmbeddedFixture({});
    const std::filesystem::path data = std::filesystem::temp_directory_path() / (folderPrefix + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    ProgramOptions options;
    options.client.dataFolder = data.string();
    options.client.textsFolder = DefaultTextsFolder();
    options.client.dumpWiring = true;
    ClientPlatform platform(fixture->BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture->BaseUrl(), fixture->CaFile());
    std::ostringstream out, err;
    WiredBoot boot;
    boot.outcome = RunComposedClient(options.client, parties, out, err);
    fixture->ReleaseHeld();
    std::filesystem::remove_all(data);
    boot.text = out.str();
    return boot;
}

// The feature managers are rows of the program's game and take their parts of the full sync:
// the fixture's heavy player (every section filled) reaches the home screen through them, on
// the real clock the in-process fixture keeps.
TEST(ClientCompositionTest, TheFeatureManagersAreRowsThatTakeTheirPartsOfTheSync) {
    const auto [outcome, text] = BootHeavyPlayerWithWiring("pitlune-client-rows-");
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

// The line of --dump-wiring that starts with the prefix, without the prefix; empty when none.
std::string WiringLine(const std::string& text, const std::string& prefix) {
    const size_t start = text.find("\n" + prefix);
    if (start == std::string::npos) return {};
    const size_t from = start + 1 + prefix.size();
    return text.substr(from, text.find('\n', from) - from);
}

// A platform store whose product list is in at once and which knows no product.
class ReadyPlatformStore final : public store::IStoreStrategy {
public:
    ReadyPlatformStore() { HasProductList = true; }
    std::string CurrencyCode() const override { return "USD"; }
    void Init(const store::StoreConfiguration&) override {}
    void Destroy() override {}
    bool StartPurchase(const std::string&) override { return false; }
    void RestorePurchases() override {}
    void FinishPendingTransactions() override {}
    void FinalisePendingPurchase(const std::string&) override {}
    void RequestProducts(bool) override {}
    bool AddProduct(const std::shared_ptr<store::Product>&) override { return false; }
    std::shared_ptr<store::Product> GetProduct(const std::string&) const override { return nullptr; }
    store::ProductMap& GetProductList() override { return m_products; }
    bool RemoveProduct(const std::string&) override { return false; }
    void RemoveAllProducts() override {}
    void ProductPurchased(const std::string&) override {}
    bool IsPurchaseActualSale(const std::string&) const override { return false; }

private:
    store::ProductMap m_products;
};

// The store, offers, season, sprint, milestone, power-up and grand slam managers are rows too,
// with the simulation data, reached through their accessors, and the heavy player's sync
// reaches each. The build's season asset and platform store are the test's: the fixture's
// player plays season 422.
TEST(ClientCompositionTest, TheStoreSeasonAndEventManagersAreRowsThatTakeTheirPartsOfTheSync) {
    FeatureRowSettings settings = ProgramRowSettings();
    settings.seasonAsset.emplace();
    settings.seasonAsset->m_highestSupportedSeason = 1000;
    settings.seasonAsset->m_highestAnnouncedSeasonYear = 2030;
    settings.platformStore = true;
    SetFeatureRowSettings(settings);
    struct ClearSettings {
        ~ClearSettings() { SetFeatureRowSettings({}); }
    } clearSettings;
    store::QuarnStore platformStore(std::make_unique<ReadyPlatformStore>(), nullptr);
    std::unique_ptr<EmbeddedBackend> fixture = StartEmbeddedFixture({});
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("pitlune-client-economy-rows-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    ProgramOptions options;
    options.client.dataFolder = data.string();
    options.client.textsFolder = DefaultTextsFolder();
    options.client.dumpWiring = true;
    ClientPlatform platform(fixture->BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture->BaseUrl(), fixture->CaFile());
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    fixture->ReleaseHeld();
    std::filesystem::remove_all(data);
    const std::string text = out.str();
    ASSERT_EQ(outcome.exitCode, 0) << text;
    for (const char* row : {"15 OffersManager", "16 OffersNetworkManager", "20 StoreManager", "22 SeasonScoreCalculator",
                            "23 SeasonCCStore", "37 SprintRacesManager", "46 SimDataManager", "38 DevadCreatorCodeManager",
                            "39 CollectionMilestonesManager", "43 PowerUpsManager", "50 ChampionsGrandSlamManager"}) {
        EXPECT_NE(WiringLine(text, "rows: ").find(row), std::string::npos) << row << "\n" << text;
    }
    EXPECT_EQ(WiringLine(text, "sync receivers (simulation, store, season and events): "),
              "simulation data, season score, grand slam, offers, sprint races, creator codes, power-ups, collection milestones")
        << text;
    // What each row took: the content's tracks, the sync's offers, the boot's catalogue, the sync's next season
    // (index 151) and grand slam qualification, the content's collection milestones. The
    // sample's power-ups have all expired and its flags keep sprint races, creator codes and
    // milestones off, so their rows answer as switched off.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"simulation data: ", R"([1-9]\d* tracks from the content, [1-9]\d* baked, track AI loadouts off)"},
        {"offers: ", R"(\d+ receipts and [1-9]\d* offers held, \d+ active)"},
        {"store: ", R"(ready, [1-9]\d* items)"},
        {"season score: ", R"(in progress, \d+ milestones, seasons up to 1000, announced year 2170)"},
        {"grand slam: ", R"(off, coming soon, qualified)"},
        {"power-ups: ", R"(0 running)"},
        {"sprint races: ", R"(off, not participating)"},
        {"creator codes: ", R"(off, no code model)"},
        {"collection milestones: ", R"(off, [1-9]\d* in the content, season -1, 0 set up)"},
    };
    for (const auto& [prefix, pattern] : expected) {
        EXPECT_TRUE(std::regex_match(WiringLine(text, prefix), std::regex(pattern))) << prefix << WiringLine(text, prefix);
    }
}

// The platform's and the home's managers booted with the heavy player: each group's rows are
// listed, reached through their accessors (the describer reads them so), and those that take a
// part of the full sync hold it.
TEST(ClientCompositionTest, ThePlatformAndHomeManagersAreRowsThatTakeTheirPartsOfTheSync) {
    const auto [outcome, text] = BootHeavyPlayerWithWiring("pitlune-client-platform-rows-");
    ASSERT_EQ(outcome.exitCode, 0) << text;
    EXPECT_NE(text.find("first screen: HomeScreen"), std::string::npos) << text;

    const size_t rows = text.find("\nrows: ");
    ASSERT_NE(rows, std::string::npos) << text;
    const std::string rowLine = text.substr(rows + 1, text.find('\n', rows + 1) - rows - 1);
    for (const char* row : {"3 NotificationManager", "6 RewardedAdsManager", "7 EasyRacesManager", "9 PersonalisedAdsConsentManager",
                            "10 AccountLinker", "19 UINotificationManager", "24 AppRating", "32 QZCampaignManager", "33 MainScreensStateManager",
                            "45 TutorialsManager", "49 ABTestManager", "51 WhatsNewPopupManager"}) {
        EXPECT_NE(rowLine.find(row), std::string::npos) << row << "\n" << rowLine;
    }

    // Per group: its line, and what it must say. The heavy player's sync brings the three ad
    // features' progress and caps and the easy races' counts (60 entered, 374 won); the ads
    // are the desktop's mock strategy; the reminders' component is active after the boot.
    struct Group {
        const char* prefix;
        std::vector<const char*> says;
    };
    const Group groups[] = {
        {"ads: ", {"row 6 RewardedAdsManager over EditorStrategy", "watch to earn 433 watched of 42", "boost 319 watched of 354",
                   "crate timer 295 watched of 205", "syncs taken ", "row 9 consent asked before: "}},
        {"notifications: ", {"row 3 NotificationManager active", "reminders read"}},
        {"first run: ", {"row 7 EasyRacesManager 60 entered, 374 won", "row 45 TutorialsManager 0 triggers"}},
        {"home: ", {"row 33 MainScreensStateManager", "row 51 WhatsNewPopupManager", "row 19 UINotificationManager",
                    "row 24 AppRating", "row 10 AccountLinker"}},
        {"campaigns: ", {"row 32 QZCampaignManager waiting"}},
        {"platform sync receivers: ", {"easy races, rewarded ads, consent, analytics"}},
    };
    for (const Group& group : groups) {
        const size_t at = text.find(std::string("\n") + group.prefix);
        ASSERT_NE(at, std::string::npos) << group.prefix << "\n" << text;
        const std::string line = text.substr(at + 1, text.find('\n', at + 1) - at - 1);
        for (const char* said : group.says) EXPECT_NE(line.find(said), std::string::npos) << said << "\n" << line;
    }
    EXPECT_EQ(text.find("syncs taken 0"), std::string::npos) << text;
}

// The club chat, its analytics, the club tournaments and the objectives are rows reached
// through their accessors (the dump's lines are read through them) and hold their parts of the
// heavy player's sync: the tournament section (dropped by the dummy manager while the feature
// is off), the objective campaigns and points. The sync hands the chat its part together with
// the club's, to the club manager's row, which is not built: the chat keeps its defaults and,
// counting the player as out of a club, its socket closed.
TEST(ClientCompositionTest, TheClubAndObjectiveManagersAreRowsThatTakeTheirPartsOfTheSync) {
    const auto [outcome, text] = BootHeavyPlayerWithWiring("pitlune-client-club-rows-");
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


// The statistics, boost table, feature race and web store managers are rows of the heavy
// player's boot too: each is listed and reached through its accessor, the feature races take
// their part of the full sync, the boost table comes from the content, and the boot's web
// store step runs against the row (the sample's flags say which provider it holds).
TEST(ClientCompositionTest, TheStatsBoostFeatureRaceAndWebStoreManagersAreRows) {
    const auto [outcome, text] = BootHeavyPlayerWithWiring("pitlune-client-stats-rows-");
    ASSERT_EQ(outcome.exitCode, 0) << text;
    for (const char* row : {"21 PlayerStatsManager", "42 BoostStatsCache", "47 FeatureRacesDataManager", "52 WebStoreManager"}) {
        EXPECT_NE(WiringLine(text, "rows: ").find(row), std::string::npos) << row << "\n" << text;
    }
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"player stats: ", R"(none fetched)"},
        {"boost stats: ", R"(from the content)"},
        {"feature races: ", R"((on, [1-9]\d*|off, 0) known, \d+ active, sync receiver connected)"},
        {"web store: ", R"((DisabledWebStoreImpl|StashWebStoreImpl), (no purchases waiting|purchases waiting), \d+ unclaimed fetched)"},
    };
    for (const auto& [prefix, pattern] : expected) {
        EXPECT_TRUE(std::regex_match(WiringLine(text, prefix), std::regex(pattern))) << prefix << WiringLine(text, prefix);
    }
    EXPECT_NE(text.find("step 14 (web store) end"), std::string::npos) << text;
}

}  // namespace
}  // namespace pitlune::client
