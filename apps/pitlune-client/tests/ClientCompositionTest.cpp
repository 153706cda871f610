// The program's composition on a virtual clock against backends that misbehave: one that
// accepts connections and never answers, one that refuses them. Every wait is bounded: the run
// ends with exit 1 within the step limits, naming what it waited for.

#include "apps/pitlune-client/ClientAudio.h"
#include "apps/pitlune-client/ClientRun.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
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
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-test-");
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
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-id-");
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
// prefix), with what --dump-wiring prints; the scripts replace the fixture's answers on paths.
struct WiredBoot {
    ClientOutcome outcome;
    std::string text;
};

WiredBoot BootHeavyPlayerWithWiring(const std::string& folderPrefix,
                                    const std::vector<std::pair<std::string, std::string>>& scripts = {}) {
    std::unique_ptr<EmbeddedBackend> fixture = StartEmbeddedFixture(scripts);
    const std::filesystem::path data = std::filesystem::temp_directory_path() / (folderPrefix + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.dumpWiring = true;
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture->BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture->BaseUrl(), fixture->CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    std::ostringstream out, err;
    WiredBoot boot;
    boot.outcome = RunComposedClient(options.client, parties, out, err);
    fixture->ReleaseHeld();
    std::filesystem::remove_all(data);
    boot.text = out.str();
    return boot;
}

// The feature managers are rows of the program's game and take their parts of the full sync:
// the fixture's heavy player (every section filled) reaches the home screen through them.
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
    const auto [outcome, text] = BootHeavyPlayerWithWiring("pitlune-client-economy-rows-");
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
        {"ads: ", {"row 6 RewardedAdsManager over EditorStrategy", "watch to earn ", "boost ", "crate timer ", "syncs taken ",
                   "row 9 consent asked before: "}},
        {"notifications: ", {"row 3 NotificationManager active", "reminders read"}},
        {"first run: ", {"row 7 EasyRacesManager 60 entered, 374 won", "row 45 TutorialsManager 1 triggers"}},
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
    // The sync's advert periods are short (watch to earn 7 s): by the dump each feature's own
    // refresh may have brought its progress reply's values in place of the sync's.
    const size_t ads = text.find("\nads: ");
    ASSERT_NE(ads, std::string::npos) << text;
    const std::string adsLine = text.substr(ads + 1, text.find('\n', ads + 1) - ads - 1);
    struct Feature {
        const char* fromSync;
        const char* fromRefresh;
    };
    for (const Feature& f : {Feature{"watch to earn 433 watched of 42,", "watch to earn 441 watched of 262,"},
                             Feature{"boost 319 watched of 354,", "boost 57 watched of 354,"},
                             Feature{"crate timer 295 watched of 205,", "crate timer 174 watched of 397,"}}) {
        EXPECT_TRUE(adsLine.find(f.fromSync) != std::string::npos || adsLine.find(f.fromRefresh) != std::string::npos)
            << f.fromSync << "\n" << adsLine;
    }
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
        // The sample turns the feature races on; its races don't become known at boot yet.
        {"feature races: ", R"((on, \d+|off, 0) known, \d+ active, sync receiver connected)"},
        {"web store: ", R"((DisabledWebStoreImpl|StashWebStoreImpl), (no purchases waiting|purchases waiting), \d+ unclaimed fetched)"},
    };
    for (const auto& [prefix, pattern] : expected) {
        EXPECT_TRUE(std::regex_match(WiringLine(text, prefix), std::regex(pattern))) << prefix << WiringLine(text, prefix);
    }
    EXPECT_NE(text.find("step 14 (web store) end"), std::string::npos) << text;
}

}  // namespace
}  // namespace pitlune::client

// The home screen's popup chains and the first-run hand-over, played through the program's
// composition: a scripted player after the first screen closes each popup once it shows.
#include "analytics/GameAnalyticsCollector.h"
#include "app/QZEventCode.h"
#include "app/game/Game.h"
#include "backend/sync/SessionState.h"
#include "foundation/EventRouter.h"
#include "ui/core/QuarnScreenBase.h"
#include "ui/core/QuarnScreenManager.h"
#include "pitlune_config/DebugTools.h"

#include <fstream>

namespace pitlune::client {
namespace {

// The popups the home chains open in this build.
constexpr PopupNames k_chainPopups[] = {
    PopupNames::SeasonScoreArrivedPopup, PopupNames::SeasonScoreAnnouncementPopup, PopupNames::NewSpecialOfferPopup,
    PopupNames::HomeScreenOffersPopup,   PopupNames::SocialLoginPopup,             PopupNames::RateTheGamePopup,
    PopupNames::OptInPopup,              PopupNames::W2EBoostPopup,                PopupNames::TradingIntroductionPopup,
    PopupNames::WeeklyRacesEnrollPopup,  PopupNames::WeeklyRacesRewardPopup};

struct PlayedBoot {
    ClientOutcome outcome;
    std::string text;
    std::vector<std::string> shown;  // the popups the player saw open, in order
};

// Boots the fixture's heavy player in the folder (kept), runs `seconds` after the first screen
// and lets `play` act after each of those frames. The run is on the virtual clock, so what the
// home screen's timers do in those seconds depends on the frames alone; a frame with a transfer
// in flight lasts at least its real share, which gives the fixture's full sync as much real time
// as the boot's limits count.
PlayedBoot BootAndPlay(const std::filesystem::path& data, const std::string& firstRun, double seconds,
                       std::function<void(PlayedBoot&)> play,
                       const std::vector<std::pair<std::string, std::string>>& scripts = {}) {
    std::unique_ptr<EmbeddedBackend> fixture = StartEmbeddedFixture(scripts);
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.dumpWiring = true;
    options.client.secondsAfterFirstScreen = seconds;
    options.client.virtualTransferPacing = 1.0;
    options.firstRunConfiguration = firstRun;
    ClientPlatform platform(fixture->BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture->BaseUrl(), fixture->CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    PlayedBoot boot;
    parties.afterFirstScreenFrame = [&boot, &play] {
        if (play) play(boot);
    };
    std::ostringstream out, err;
    boot.outcome = RunComposedClient(options.client, parties, out, err);
    fixture->ReleaseHeld();
    boot.text = out.str();
    return boot;
}

std::string LineOf(const std::string& text, const std::string& prefix) {
    const size_t at = text.find("\n" + prefix);
    if (at == std::string::npos) return {};
    return text.substr(at + 1, text.find('\n', at + 1) - at - 1);
}

// The heavy player lands on home: the launch's arrival chain finds nothing to show. The player
// then starts a race, loses it to the rival and comes back home: the next arrival answers the
// new race with the boost offer (boost ads remain), which shows by name and, closed by the
// player, runs the closed-popup chain; the per-second task ticks while home is shown. What the
// chains opened is what the player saw, in the same order.
TEST(ClientCompositionTest, TheHeavyPlayerAtHomeRunsThePopupChainsInOrder) {
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-home-chains-");
    int frames = 0;
    PlayedBoot boot = BootAndPlay(data, "", 4.0, [&frames](PlayedBoot& played) {
        QuarnScreenManager* screens = Game::ScreenManager();
        if (screens == nullptr) return;
        ++frames;
        if (frames == 5) {
            auto* collector = dynamic_cast<Quarn::Analytics::GameAnalyticsCollector*>(Game::Setup().analyticsCollector.get());
            if (collector != nullptr) collector->RaceStarted();
            if (SessionState* session = Game::BackendSessionState()) session->LastRaceResult = LastRaceResult::RivalWon;
            QuarnScreenManager::GoToScreen(ScreenNames::SpinnerScreen);
        }
        if (frames == 10) QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
        for (PopupNames popup : k_chainPopups) {
            QuarnScreenBase* shown = screens->GetPopup(popup);
            if (shown == nullptr || !shown->IsOpen()) continue;
            played.shown.emplace_back(UIEnumName(popup));
            QuarnScreenManager::ClosePopup(popup);
        }
    });
    std::filesystem::remove_all(data);
    ASSERT_EQ(boot.outcome.exitCode, 0) << boot.text;
    EXPECT_NE(boot.text.find("first screen: HomeScreen"), std::string::npos) << boot.text;
    ASSERT_FALSE(boot.outcome.screenStack.empty());
    EXPECT_EQ(boot.outcome.screenStack.back(), "HomeScreen") << "every popup was closed";

    const std::string line = LineOf(boot.text, "home chains: ");
    ASSERT_FALSE(line.empty()) << boot.text;
    EXPECT_EQ(line.rfind("home chains: 2 arrivals, ", 0), 0u) << line;
    EXPECT_NE(line.find(", home shown; arrival > arrival > opened W2EBoostPopup > closed W2EBoostPopup"), std::string::npos)
        << line;
    // The per-second task: at once on each arrival and then each second home was shown. Home
    // leaves on the 5th frame (before its first second) and is back on the 10th, a third of a
    // second in: once on the first arrival, then at once and at 1.33, 2.33 and 3.33 s of the 4.
    const int ticks = std::stoi(line.substr(line.find("arrivals, ") + 10));
    EXPECT_EQ(ticks, 5) << line;
    EXPECT_EQ(boot.shown, (std::vector<std::string>{"W2EBoostPopup"})) << line;
}

// A new player's boot ends in the first-run flow: the resume loads the first step, which opens
// the intro screen, and the boot leaves the screen to the flow. The player then starts the flow
// (the intro's event), which runs to its end; the next boot on the same data resumes nothing and
// ends at the home screen.
TEST(ClientCompositionTest, ANewPlayersBootEndsInTheFirstRunFlowAndAReturningPlayersAtHome) {
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-first-run-");
    std::filesystem::create_directories(data);
    const std::string configuration = (data.parent_path() / ("pitlune-first-run-" + std::to_string(::getpid()) + ".json")).string();
    std::ofstream(configuration) << R"({"name": "FirstRunCheck", "steps": [
        {"id": "Intro", "nextStep": "BackFromTraining", "openScreen": "FTUEIntroScreenFacebook",
         "userHasActionToPerform": true, "unblockEvent": 33},
        {"id": "BackFromTraining", "nextStep": "FTUE_END", "resumeStep": "BackFromTraining", "localFlag": 9},
        {"id": "FTUE_END", "resumeStep": "FTUE_END"}]})";

    bool started = false;
    // The heavy player is past the first run: the first boot is a new player's sync.
    const std::string newPlayer = std::filesystem::path(DefaultTextsFolder()).parent_path().parent_path().parent_path().string() +
                                  "/testing/data/backend/sync_new_player.json";
    PlayedBoot first = BootAndPlay(
        data, configuration, 1.0,
        [&started](PlayedBoot&) {
            if (started) return;
            started = true;
            EventRouter::Global().RouteEvent(MultiplayerEventCode::FTUEStart);
        },
        {{"api/game/sync_v2", "200:" + newPlayer}});
    ASSERT_EQ(first.outcome.exitCode, 0) << first.text;
    EXPECT_NE(first.text.find("\nfirst screen: FTUEIntroScreenFacebook\n"), std::string::npos) << first.text;
    EXPECT_EQ(first.text.find("TermsAndConditionsPopup"), std::string::npos) << "the flow asks for the terms itself";
    EXPECT_NE(LineOf(first.text, "first run: ").find("first-run manager FirstRunCheck not running"), std::string::npos)
        << "the flow ran to its end after the player started it\n" << first.text;
    EXPECT_NE(LineOf(first.text, "platform sync receivers: ").find("first run"), std::string::npos) << first.text;

    PlayedBoot second = BootAndPlay(data, configuration, 0.0, nullptr);
    std::filesystem::remove_all(data);
    std::filesystem::remove(configuration);
    ASSERT_EQ(second.outcome.exitCode, 0) << second.text;
    EXPECT_NE(second.text.find("\nfirst screen: HomeScreen\n"), std::string::npos) << second.text;
    EXPECT_NE(LineOf(second.text, "first run: ").find("first-run manager FirstRunCheck not running"), std::string::npos)
        << second.text;
}

}  // namespace
}  // namespace pitlune::client

#ifdef PITLUNE_DEBUG_TOOLS
#include "app/game/Game.h"
#include "backend/sync/SessionState.h"
#include "debug/composition/DebugComposition.h"
#include "testing/backend/FixtureBackend.h"

#include <algorithm>
#include <chrono>

namespace pitlune::client {
namespace {

// The program's debug panel over the fixture's heavy player at its home screen: the panel is
// drawn through the engine's GUI host and pressed through the engine's input, as a finger would
// (the pointer on a control's logged rectangle, down, up). The boot runs on the virtual clock:
// game time stands while a reply is on its way.
class PanelAtHome {
public:
    explicit PanelAtHome(kiln::HeadlessHost& host, DebugComposition& debug) : m_host(host), m_debug(debug) {
        // Tall enough for the whole grid of sections.
        m_host.SetScreenSize(1024, 2048);
        m_debug.Panel().SetDrawingEnabled(true);
        Frames(2);
    }
    void Frames(int count) { m_host.RunFrames(count, 30.0); }
    // Presses the nth control with this caption; false when the panel does not draw it.
    bool Press(const std::string& caption, size_t nth = 0) {
        Frames(1);
        const DebugGuiItem* item = m_debug.Host().Gui().Find(caption, nth);
        if (item == nullptr) return false;
        kiln::Input& input = m_host.GetEngine().GetInput();
        const float height = static_cast<float>(m_host.GetEngine().GetScreen().GetHeight());
        input.SetMousePosition({item->rect.CentreX(), height - item->rect.CentreY()});
        Frames(1);
        input.PressMouseButton(0);
        Frames(1);
        input.ReleaseMouseButton(0);
        Frames(1);
        return true;
    }
    // Opens the panel and one of its sections from the grid.
    bool OpenSection(const std::string& title) {
        if (!DebugPanel::IsOpen() && !Press("Open Debug")) return false;
        return Press(title);
    }
    // Runs frames until the condition holds, for at most two minutes of game time (held while a
    // reply is on its way).
    boot_rig::FramesRun FramesUntil(const std::function<bool()>& condition) {
        return boot_rig::RunUntil(m_host, condition, {.gameSeconds = 120.0});
    }

private:
    kiln::HeadlessHost& m_host;
    DebugComposition& m_debug;
};

struct DebugPanelBoot {
    ClientOutcome outcome;
    std::string text;
    std::vector<std::string> fixtureRequests;
};

// The fixture's backend as the program starts it, or with its game side on (a stateful player
// whose debug routes change it; the sync keeps the sample's sections around that player).
class DebugFixture {
public:
    explicit DebugFixture(bool gameSide) {
        if (gameSide) {
            m_stateful = std::make_unique<testing::FixtureBackend>();
            m_stateful->EnableGameSide();
        } else {
            m_embedded = StartEmbeddedFixture({});
        }
    }
    std::string BaseUrl() const { return m_stateful ? m_stateful->BaseUrl() : m_embedded->BaseUrl(); }
    std::string CaFile() const { return m_stateful ? m_stateful->CaFile() : m_embedded->CaFile(); }
    std::vector<std::string> RequestLines() const {
        if (!m_stateful) return m_embedded->RequestLines();
        std::vector<std::string> lines;
        for (const auto& request : m_stateful->Requests()) lines.push_back(request.method + " " + request.path);
        return lines;
    }
    void ReleaseHeld() {
        if (m_stateful) m_stateful->ReleaseHeld();
        if (m_embedded) m_embedded->ReleaseHeld();
    }

private:
    std::unique_ptr<testing::FixtureBackend> m_stateful;
    std::unique_ptr<EmbeddedBackend> m_embedded;
};

// Boots the fixture's player to its first screen with the program's debug panel; `atHome`
// drives the panel there.
DebugPanelBoot BootWithDebugPanel(const std::function<void(PanelAtHome&)>& atHome, bool gameSide = false) {
    auto fixture = std::make_unique<DebugFixture>(gameSide);
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-debug-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.dumpWiring = true;
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture->BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture->BaseUrl(), fixture->CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    // The program's own composition, with the test's presses at the home screen.
    auto programTools = parties.composeTools;
    EXPECT_TRUE(static_cast<bool>(programTools)) << "the program composes the debug panel in builds with the debug tools";
    parties.composeTools = [programTools, atHome](kiln::HeadlessHost& host) -> std::unique_ptr<ClientTools> {
        std::unique_ptr<ClientTools> tools = programTools(host);
        // The program's audio wraps its tools: the panel is the tools it holds.
        auto* debug = dynamic_cast<DebugComposition*>(WrappedTools(tools.get()));
        if (debug != nullptr) {
            debug->atFirstScreen = [debug, atHome](kiln::HeadlessHost& at) {
                PanelAtHome panel(at, *debug);
                atHome(panel);
            };
        }
        return tools;
    };
    std::ostringstream out, err;
    DebugPanelBoot boot;
    boot.outcome = RunComposedClient(options.client, parties, out, err);
    boot.fixtureRequests = fixture->RequestLines();
    fixture->ReleaseHeld();
    std::filesystem::remove_all(data);
    boot.text = out.str();
    return boot;
}

size_t CountOf(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

// The currency cheat and two season cheats pressed at the home screen reach the fixture's debug
// routes (its game side on), and their replies move the game's state: the soft balance by 1000, the schedule's
// server season by one (a testing season for the account), the account's season by one.
TEST(ClientCompositionTest, TheDebugPanelsCheatsReachTheFixtureAndChangeTheGame) {
    struct Seen {
        int64_t softBefore = -1, softAfter = -1;
        int32_t serverSeasonBefore = 0, serverSeasonAfter = 0;
        int32_t userSeasonBefore = 0, userSeasonAfter = 0;
        bool openedCurrency = false, pressedSoft = false, openedSeasons = false, pressedOverride = false,
             pressedAccount = false;
    } seen;
    const DebugPanelBoot boot = BootWithDebugPanel([&seen](PanelAtHome& panel) {
        SessionState* session = Game::BackendSessionState();
        ASSERT_NE(session, nullptr);
        seen.softBefore = session->SoftCurrency;
        seen.openedCurrency = panel.OpenSection("Currency");
        seen.pressedSoft = panel.Press("+1K SC");
        panel.FramesUntil([&] { return Game::BackendSessionState()->SoftCurrency != seen.softBefore; });
        seen.softAfter = Game::BackendSessionState()->SoftCurrency;

        // Back to the grid (the open section's title button), then the seasons.
        panel.Press("Currency");
        seen.openedSeasons = panel.OpenSection("Season Change");
        seen.serverSeasonBefore = Game::SeasonSchedule().CurrentSeason;
        seen.pressedOverride = panel.Press("+", 0);
        panel.FramesUntil([&] { return Game::SeasonSchedule().CurrentSeason != seen.serverSeasonBefore; });
        seen.serverSeasonAfter = Game::SeasonSchedule().CurrentSeason;
        seen.userSeasonBefore = Game::BackendSessionState()->UserSeason;
        seen.pressedAccount = panel.Press("+", 1);
        panel.FramesUntil([&] { return Game::BackendSessionState()->UserSeason != seen.userSeasonBefore; });
        seen.userSeasonAfter = Game::BackendSessionState()->UserSeason;
    }, true);
    ASSERT_EQ(boot.outcome.exitCode, 0) << boot.text;
    EXPECT_TRUE(seen.openedCurrency && seen.pressedSoft) << "the Currency section and its +1K SC button are drawn";
    EXPECT_EQ(seen.softAfter, seen.softBefore + 1000) << boot.text.substr(boot.text.size() > 4000 ? boot.text.size() - 4000 : 0);
    EXPECT_TRUE(seen.openedSeasons && seen.pressedOverride && seen.pressedAccount) << "the Season Change section and both + buttons";
    EXPECT_EQ(seen.serverSeasonAfter, seen.serverSeasonBefore + 1);
    EXPECT_EQ(seen.userSeasonAfter, seen.userSeasonBefore + 1);
    // One request per press, no more.
    EXPECT_EQ(CountOf(boot.fixtureRequests, "POST debug/api/user/updatestats"), 2u);
    EXPECT_EQ(CountOf(boot.fixtureRequests, "POST debug/api/user/seasonoverride"), 1u);
}

// --dump-wiring names the composed sections, and the members left empty where the game has no
// neighbour for them.
TEST(ClientCompositionTest, TheDumpNamesTheDebugPanelsSections) {
    const DebugPanelBoot boot = BootWithDebugPanel([](PanelAtHome&) {});
    ASSERT_EQ(boot.outcome.exitCode, 0) << boot.text;
    const std::string sections = WiringLine(boot.text, "debug panel: ");
    for (const char* title : {"Currency", "Season Change", "Save File Manager", "Race", "Series & Flags", "Crates", "Spinners",
                              "Pit Pass", "Clubs", "Multiplayer"}) {
        EXPECT_NE(sections.find(title), std::string::npos) << title << "\n" << sections;
    }
    const std::string unfilled = WiringLine(boot.text, "debug panel unfilled: ");
    EXPECT_NE(unfilled.find("Series & Flags (seriesList)"), std::string::npos) << unfilled;
    EXPECT_EQ(unfilled.find("Currency ("), std::string::npos) << "the currency section has every neighbour\n" << unfilled;
}

}  // namespace
}  // namespace pitlune::client
#endif  // PITLUNE_DEBUG_TOOLS

// ---- a duel started through the game's matchmaking row ----

#include "app/game/Game.h"
#include "backend/persistence/SaveManager.h"
#include "backend/sync/SessionState.h"
#include "features/collection/cards/CardManager.h"
#include "features/game_rows/MatchMakingRow.h"
#include "net/realtime/race/ClientToServerNetworking.h"
#include "net/realtime/transport/KilnQuarnUDPClient.h"
#include "net/realtime/transport/QuarnUDPClientBase.h"
#include "race/live/SimDataManager.h"
#include "race/live/scene/ClientTrack.h"
#include "race/live/testing/DesignContent.h"
#include "sim/race/JsonDataProvider.h"
#include "testing/MatchedRaceHost.h"
#include "testing/RaceLinkRig.h"
#include "testing/backend/FixtureBackend.h"

#include <iostream>
#include <set>

namespace pitlune::client {
namespace {

using QZSimulation::ClientRace;
using QZSimulation::MatchMakingManager;

// A duel through the matchmaking row: two AI teams on the host, one round-up that answers
// unchanged before the match is told, a wager of 100 on every series.
boot_rig::MatchedRaceSettings RowDuelRace() {
    boot_rig::MatchedRaceSettings race;
    race.aiTeams = 2;
    race.staleRoundupCalls = 1;
    race.seriesWager = [](int32_t) { return std::optional<int64_t>(100); };
    return race;
}

struct RowDuel : boot_rig::MatchedRaceRig {
    RowDuel() : MatchedRaceRig(RowDuelRace()) {}
};

// What the duel did, read once the game is gone.
struct RowDuelOutcome {
    bool played = false;
    std::optional<bool> found;
    int64_t softBefore = 0;
    int64_t softAfterWager = 0;
    int64_t softAfterRoundup = 0;
    bool unresolvedDuringRace = false;
    RaceResult result = RaceResult::Draw;
    std::vector<MatchMakingManager::RaceWinnings> winnings;
    std::string lastMatchId;
    bool raceGoneAfterEnd = false;
    int32_t endCallbacks = 0;
};

// Plays the duel on the booted game: the search through row 13, the race to its finish and the
// server's report, the round-up, the end of the match.
void PlayDuelThroughTheRow(RowDuel& duel, kiln::HeadlessHost& engine, RowDuelOutcome& outcome) {
    auto* manager = dynamic_cast<MatchMakingManager*>(Game::MatchMaking());
    ASSERT_NE(manager, nullptr) << "row 13 is a matchmaking manager";
    SessionState* session = Game::BackendSessionState();
    ASSERT_NE(session, nullptr);
    // The content's road circuit as the race server's design data holds it.
    auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(Game::SimDataManager());
    ASSERT_NE(simData, nullptr);
    ASSERT_EQ(manager->SimData(), simData) << "the row reaches the simulation data made after it";
    QZSimulation::testing::LoadDesignContent(*simData, *simData->GetLocalSimData());
    simData->IsTrackAILoadoutsEnabled = true;
    // The player is given two of the content's drivers and a component of each part, which the
    // search's loadout is made of.
    auto* cards = dynamic_cast<CardManager*>(Game::CardManager());
    ASSERT_NE(cards, nullptr);
    auto deck = std::make_shared<CardDeckDTO>();
    deck->drivers.emplace();
    deck->carparts.emplace();
    auto hold = [](base::WireRecordArray<CardRecordDTO>& records, const std::string& guid) {
        for (const auto& record : *records)
            if (record->cardId == guid) return;
        auto record = std::make_shared<CardRecordDTO>();
        record->cardId = guid;
        record->level = 0;
        record->amount = 1;
        records->push_back(record);
    };
    for (const auto& driver : cards->Drivers())
        if (deck->drivers->size() < 2 && driver->CardRarity != Rarity::Legendary && cards->IsDriver(driver->GUID))
            hold(deck->drivers, driver->GUID);
    std::set<ComponentCard::CarpartType> parts;
    for (const auto& component : cards->Components())
        if (cards->IsComponent(component->GUID) && parts.insert(component->ComponentType()).second)
            hold(deck->carparts, component->GUID);
    std::string firstDriver;
    for (const auto& driver : cards->Drivers())
        if (firstDriver.empty() && driver->CardRarity != Rarity::Legendary && cards->IsDriver(driver->GUID)) firstDriver = driver->GUID;
    cards->SetDeckFromServer(deck);
    ASSERT_EQ(deck->drivers->size(), 2u) << cards->Drivers().size() << " drivers in the catalogue";
    ASSERT_TRUE(cards->DoesOwnCard(firstDriver)) << firstDriver;
    const size_t requestsBefore = duel.fixture.Requests().size();
    outcome.softBefore = session->SoftCurrency;
    ASSERT_TRUE(manager->CanStartMatchmaking());
    manager->FindMatch(QZSimulation::MatchmakeType::Duel, [&](bool ok) { outcome.found = ok; });
    ASSERT_TRUE(duel.FramesUntil(engine, [&] { return outcome.found.has_value(); }, 3000))
        << "no answer to the search; the loadout's first driver " << rows::HeldCardsLoadout(*cards).m_driver1Component.Guid
        << ", held " << cards->DoesOwnCard(firstDriver) << ", the card manager still row 18 "
        << (dynamic_cast<CardManager*>(Game::CardManager()) == cards) << [&] {
               std::string paths;
               const auto requests = duel.fixture.Requests();
               for (size_t i = requestsBefore; i < requests.size(); ++i) paths += " " + requests[i].path;
               return paths;
           }();
    ASSERT_TRUE(*outcome.found) << "the search failed; races allocated: " << duel.host.RaceCount();
    ASSERT_NE(duel.Race(), nullptr) << "Game.Race is the connected race";
    outcome.softAfterWager = session->SoftCurrency;
    outcome.unresolvedDuringRace = SaveManager::Current()->m_hadUnresolvedRace;

    ASSERT_TRUE(duel.FramesUntil(engine, [&] { return duel.Race()->GetRaceMode() == RaceMode::Finished; }, 200000));
    outcome.result = duel.Race()->GetServerRaceResult();
    auto reported = [&] {
        for (const auto& match : duel.fixture.RecordedMatches())
            if (match.endpoint.rfind("service/api/game/endmatch", 0) == 0) return true;
        return false;
    };
    ASSERT_TRUE(duel.FramesUntil(engine, reported, 20000)) << "the race server reported the match";
    manager->WaitForWinnings([&](const MatchMakingManager::RaceWinnings& w) { outcome.winnings.push_back(w); });
    // The round-up is unchanged once (scripted), then tells the match: 5 s of real time apart.
    ASSERT_TRUE(duel.FramesUntil(engine, [&] { return !outcome.winnings.empty(); }, 20000));
    outcome.lastMatchId = session->LastMatchId;
    outcome.softAfterRoundup = session->SoftCurrency;
    manager->EndMatch([&] { ++outcome.endCallbacks; });
    outcome.raceGoneAfterEnd = Game::Race() == nullptr;
    outcome.played = true;
}

// The boot reaches the home screen with row 13 composed; a duel started through it runs against
// the fixture backend and the race server's host on the stepped session clock: the wager is
// taken from the session's balance, the race is `Game.Race` until the match ends, and the
// round-up's winnings are what the backend recorded.
TEST(ClientCompositionTest, ADuelStartedThroughTheGamesMatchmakingRowPlaysToItsWinnings) {
    RowDuel duel;
    const boot_rig::ProgramRows programRows;
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-row-duel-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.dumpWiring = true;
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(duel.fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(duel.fixture.BaseUrl(), duel.fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    kiln::HeadlessHost* engine = nullptr;
    // The game's log lines of matchmaking and the race, for the failure messages.
    std::vector<std::string> raceLog;
    base::EventHandle logHandle;
    parties.onEngine = [&](kiln::HeadlessHost& host) {
        engine = &host;
        logHandle = host.GetEngine().GetLog().MessageReceived.Subscribe([&raceLog](const std::string& line, const std::string&, kiln::LogType) {
            if (line.find("MatchMaking") != std::string::npos || line.find("ClientRace") != std::string::npos) raceLog.push_back(line);
        });
    };
    // The wiring dump runs after the first screen with the game still up: the duel is played there.
    RowDuelOutcome outcome;
    const auto describe = parties.describeFeatures;
    parties.describeFeatures = [&](const SyncReceivers& receivers) {
        std::vector<std::string> lines = describe(receivers);
        PlayDuelThroughTheRow(duel, *engine, outcome);
        if (!outcome.played)
            for (const std::string& line : raceLog) std::cerr << "game log: " << line << "\n";
        return lines;
    };
    std::ostringstream out, err;
    const ClientOutcome boot = RunComposedClient(options.client, parties, out, err);
    std::filesystem::remove_all(data);
    const std::string text = out.str();
    ASSERT_EQ(boot.exitCode, 0) << text;
    EXPECT_NE(text.find("first screen: HomeScreen"), std::string::npos) << text;
    EXPECT_NE(WiringLine(text, "rows: ").find("13 MatchMaking"), std::string::npos) << text;
    EXPECT_EQ(WiringLine(text, "matchmaking: ").rfind("remote, state 0, ", 0), 0u) << text;
    EXPECT_NE(WiringLine(text, "matchmaking: ").find("duel wager 100, simulation data on"), std::string::npos) << text;
    ASSERT_TRUE(outcome.played);

    EXPECT_EQ(outcome.softAfterWager, outcome.softBefore - 100) << "the wager taken from the session's balance";
    EXPECT_TRUE(outcome.unresolvedDuringRace);
    ASSERT_EQ(outcome.winnings.size(), 1u);
    EXPECT_EQ(duel.fixture.RequestsTo("api/game/raceroundup_v2").size(), 2u) << "unchanged once, then the match";
    EXPECT_EQ(outcome.lastMatchId, duel.host.MatchId(0));
    EXPECT_EQ(outcome.winnings[0].CurrencyChange,
              outcome.result == RaceResult::PlayerWon ? testing::FixtureBackend::kRaceWinSoftCurrency : 0);
    EXPECT_EQ(outcome.softAfterRoundup, outcome.softBefore + outcome.winnings[0].CurrencyChange)
        << "the round-up's balance reached the game's session";
    EXPECT_TRUE(outcome.raceGoneAfterEnd) << "Game.Race is empty after the end of the match";
    EXPECT_EQ(duel.unloads, 1);
    EXPECT_EQ(outcome.endCallbacks, 1);
}

}  // namespace
}  // namespace pitlune::client

// The club manager's row (27) against the in-process fixture.
#include "testing/backend/FixtureBackend.h"

#include <fstream>

namespace pitlune::client {
namespace {

// The club manager is row 27 and the clubs' sync receiver is set before the sync. The sync hands
// it the club only while the clubs feature flag is on; with a content that turns the flag off,
// the heavy player's sync, scripted here with a club of its own, leaves the player in no club
// and the club socket closed.
TEST(ClientCompositionTest, TheClubManagerRowTakesTheSyncsClubOnlyWithTheClubsFlag) {
    const std::string clubId = "6f9619ff-8b86-4011-b42d-00c04fc964ff";
    const std::string club = R"({"clubId":")" + clubId +
                             R"(","name":"Apex","numMembers":2,"joinType":0,"clubDivision":0,"lastActive":"2026-01-01T00:00:00Z",)"
                             R"("clubBadge":{"foregroundIcon":1,"foregroundColor":1,"backgroundIcon":1,"backgroundColor":1,"outlineColor":1}})";
    std::string sync = testing::FixtureBackend::SampleReply("sync_heavy_player.json");
    sync = testing::FixtureBackend::WithTopLevelValue(sync, "club", club);
    sync = testing::FixtureBackend::WithTopLevelValue(sync, "clubsConfig", R"({"clubMaxMembers":25,"clubCreationCost":100})");
    const std::filesystem::path body =
        std::filesystem::temp_directory_path() / ("pitlune-client-club-sync-" + std::to_string(::getpid()) + ".json");
    {
        std::ofstream file(body, std::ios::binary);
        file << sync;
    }
    // The sample content turns the clubs on; this content turns them off again.
    std::string content = testing::FixtureBackend::SampleReply("content_latest.json");
    const std::string on = R"("defaultValue":true)";
    const std::size_t name = content.find(R"("analyticsName":"ClubsEnabled")");
    ASSERT_NE(name, std::string::npos);
    const std::size_t flag = content.rfind(on, name);
    ASSERT_NE(flag, std::string::npos);
    content.replace(flag, on.size(), R"("defaultValue":false)");
    const std::filesystem::path contentBody =
        std::filesystem::temp_directory_path() / ("pitlune-client-club-content-" + std::to_string(::getpid()) + ".json");
    {
        std::ofstream file(contentBody, std::ios::binary);
        file << content;
    }
    const auto [outcome, text] = BootHeavyPlayerWithWiring(
        "pitlune-client-club-manager-",
        {{"api/content/latest_v2", "200:" + contentBody.string()}, {"api/game/sync_v2", "200:" + body.string()}});
    std::filesystem::remove(body);
    std::filesystem::remove(contentBody);
    ASSERT_EQ(outcome.exitCode, 0) << text;
    EXPECT_NE(text.find("27 QZClubManager"), std::string::npos) << text;
    EXPECT_NE(text.find("\nclub manager: in no club, sync receiver set, socket closed\n"), std::string::npos) << text;
    EXPECT_EQ(text.find(clubId), std::string::npos) << text;
}

}  // namespace
}  // namespace pitlune::client

// The sample's heavy player in his club and past the first run, and a new player's first run,
// against the in-process fixture with the shipped first-run configuration.
#include "testing/backend/FixtureBackend.h"

#include <nlohmann/json.hpp>

namespace pitlune::client {
namespace {

std::string SampleClubId() {
    const auto club = testing::FixtureBackend::TopLevelText(testing::FixtureBackend::SampleReply("sync_heavy_player.json"), "club");
    if (!club) return {};
    return nlohmann::json::parse(*club).value("clubId", std::string());
}

// The content turns the clubs on, so the heavy player's sync puts him in his club (row 27); the
// boot still ends at the home screen.
TEST(ClientCompositionTest, TheHeavyPlayersBootEndsAtHomeInHisClub) {
    const std::string clubId = SampleClubId();
    ASSERT_EQ(clubId.size(), 36u) << "the sample's club has a GUID";
    const auto [outcome, text] = BootHeavyPlayerWithWiring("pitlune-client-in-club-");
    ASSERT_EQ(outcome.exitCode, 0) << text;
    EXPECT_NE(text.find("\nfirst screen: HomeScreen\n"), std::string::npos) << text;
    EXPECT_EQ(WiringLine(text, "club manager: ").rfind("in club " + clubId + ", sync receiver set, ", 0), 0u)
        << WiringLine(text, "club manager: ");
    EXPECT_EQ(WiringLine(text, "feature races: ").rfind("on, ", 0), 0u) << WiringLine(text, "feature races: ");
}

// The shipped first-run configuration is the program's default: the heavy player, whose flags
// say he finished the first run, boots to home with the flow idle; a new player (no flags, an
// empty deck) boots into the flow's first step, the intro screen.
TEST(ClientCompositionTest, TheShippedFirstRunLeavesTheHeavyPlayerAtHomeAndStartsANewPlayers) {
    const auto heavy = BootHeavyPlayerWithWiring("pitlune-client-shipped-first-run-");
    ASSERT_EQ(heavy.outcome.exitCode, 0) << heavy.text;
    EXPECT_NE(heavy.text.find("\nfirst screen: HomeScreen\n"), std::string::npos) << heavy.text;
    EXPECT_NE(WiringLine(heavy.text, "first run: ").find("; first-run manager FirstRun not running"), std::string::npos)
        << WiringLine(heavy.text, "first run: ");

    const std::string newPlayer = boot_rig::SourceFolder() + "/testing/data/backend/sync_new_player.json";
    const auto fresh = BootHeavyPlayerWithWiring("pitlune-client-new-player-", {{"api/game/sync_v2", "200:" + newPlayer}});
    ASSERT_EQ(fresh.outcome.exitCode, 0) << fresh.text;
    EXPECT_NE(fresh.text.find("\nfirst screen: FTUEIntroScreenFacebook\n"), std::string::npos) << fresh.text;
    EXPECT_NE(WiringLine(fresh.text, "first run: ").find("; first-run manager FirstRun running at Intro"), std::string::npos)
        << WiringLine(fresh.text, "first run: ");
}

}  // namespace
}  // namespace pitlune::client

namespace pitlune::client {
namespace {

// The club sections take row 27's club manager with the inbox and league it owns, row 28's chat
// and row 40's tournaments: only what the game has no neighbour for stays empty, and the dump
// says what the owned inbox and league hold.
TEST(ClientCompositionTest, TheClubSectionsAndTheClubManagersOwnInboxAndLeague) {
    const DebugPanelBoot boot = BootWithDebugPanel([](PanelAtHome&) {});
    ASSERT_EQ(boot.outcome.exitCode, 0) << boot.text;
    const std::string sections = WiringLine(boot.text, "debug panel: ");
    for (const char* title : {"Clubs", "Clubs Inbox", "Club Tournament", "Chats"}) {
        EXPECT_NE(sections.find(title), std::string::npos) << title << "\n" << sections;
    }
    const std::string unfilled = WiringLine(boot.text, "debug panel unfilled: ");
    EXPECT_NE(unfilled.find("Clubs (shareClub)"), std::string::npos) << unfilled;
    EXPECT_EQ(unfilled.find("Clubs Inbox ("), std::string::npos) << unfilled;
    EXPECT_EQ(unfilled.find("Club Tournament (manager"), std::string::npos) << unfilled;
    EXPECT_NE(boot.text.find("\nclub inbox and league: inbox 0 messages, 0 unseen; league: exhibition none, position -1\n"),
              std::string::npos)
        << boot.text;
}

}  // namespace
}  // namespace pitlune::client

#include "base/Guid.h"
#include "features/game_rows/LocalRaceRow.h"
#include "features/platform_rows/PlatformRowTypes.h"

namespace pitlune::client {
namespace {

// What the easy race did, read once the game is gone.
struct EasyRaceOutcome {
    bool played = false;
    bool hostHadTheRace = false;
    bool hostRaceIsEasy = false;
    bool hostTickedInFrames = false;
    bool clientLocal = false;
    RaceMode finalMode = RaceMode::None;
    bool resultArrived = false;
    bool raceGoneAfterEnd = false;
    bool hostRaceGoneAfterEnd = false;
    int32_t endCallbacks = 0;
    std::vector<std::string> requestLines;
};

// The easy races' manager at home is given one phase of one setup on a circuit of the content,
// starts its easy match, and the game's frames play it against the game's local race host to
// the finish (the race scene's part, the track and the qualifying animation, played here).
void PlayEasyRaceAtHome(kiln::HeadlessHost& engine, const EmbeddedBackend& fixture, EasyRaceOutcome& outcome) {
    auto* row = dynamic_cast<EasyRacesRow*>(Game::EasyRacesManager());
    ASSERT_NE(row, nullptr) << "row 7 is the easy races' row";
    EasyRacesManager* easy = row->Manager();
    ASSERT_NE(easy, nullptr) << "the sync made the easy races' manager";
    auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(Game::SimDataManager());
    ASSERT_NE(simData, nullptr);
    QZSimulation::testing::LoadDesignContent(*simData, *simData->GetLocalSimData());
    ASSERT_FALSE(simData->TrackDTOs().empty());
    SessionState* session = Game::BackendSessionState();
    ASSERT_NE(session, nullptr);
    const size_t season = static_cast<size_t>(std::max(session->UserSeason, 0));
    LocalRaceConfig setup;
    setup.name = "easy-1";
    setup.tracks = {simData->TrackDTOs().begin()->first};
    easy->m_raceCollections.resize(season + 1);
    easy->m_raceCollections[season].m_localRaceConfigs = {setup};
    easy->m_defaultConfigs.resize(season + 1);
    EasyRacesConfig& config = easy->m_defaultConfigs[season].Config;
    config.ConfigId = "easy-test";
    config.NumberOfRaces = 3;
    config.EndSeries = 4;
    EasyRacesConfig::Phase phase;
    phase.LocalRaceConfigName = "easy-1";
    phase.VictoriesToProceed = 3;
    config.Phases = {phase};
    ASSERT_TRUE(easy->CanCreateEasyMatch());

    const size_t requestsBefore = fixture.RequestLines().size();
    easy->CreateEasyMatch();
    auto* race = dynamic_cast<ClientRace*>(Game::Race());
    ASSERT_NE(race, nullptr) << "Game.Race is the easy race";
    QZSimulation::FakeServer* host = rows::GameFakeServer();
    ASSERT_NE(host, nullptr) << "Game.FakeServer";
    outcome.hostHadTheRace = host->Race() != nullptr;
    outcome.hostRaceIsEasy = host->Race() != nullptr && host->Race()->IsEasyRace;
    outcome.clientLocal = race->LocalRaceHostRunning;
    auto* manager = dynamic_cast<MatchMakingManager*>(Game::MatchMaking());
    ASSERT_NE(manager, nullptr);
    race->OnTrackLoaded(std::make_shared<QZSimulation::ClientTrack>(
        JsonDataProvider(boot_rig::DesignFolder()).GetTrack(manager->CurrentMatchRequest()->TrackData->TrackLayoutGuid())));
    race->CmdPlayerReadyForQualifying();
    // A few of the game's own frames: the host ticks its race after the fixed steps' hooks.
    const int64_t ticksBefore = host->TickUpdatesRun;
    engine.RunFrames(10, 30.0);
    outcome.hostTickedInFrames = host->TickUpdatesRun > ticksBefore;
    // Then the game's fixed step in virtual time, as the engine runs it: the race's step, the
    // host's tick after it, and the frame's matchmaking update.
    for (int32_t step = 0; step < 400000 && race->GetRaceMode() != RaceMode::Finished; ++step) {
        if (race->GetRaceMode() == RaceMode::Qualifying) race->CmdFinishedQualifyingAnim();
        race->FixedUpdate(0.033f);
        host->FixedStep();
        manager->UpdateMatchmaking();
    }
    outcome.finalMode = race->GetRaceMode();
    outcome.resultArrived = race->RaceFinished != nullptr;
    const std::vector<std::string> lines = fixture.RequestLines();
    outcome.requestLines.assign(lines.begin() + static_cast<std::ptrdiff_t>(requestsBefore), lines.end());
    manager->EndMatch([&] { ++outcome.endCallbacks; });
    outcome.raceGoneAfterEnd = Game::Race() == nullptr;
    outcome.hostRaceGoneAfterEnd = host->Race() == nullptr;
    outcome.played = true;
}

// After the boot reaches home, the easy races' manager starts an easy match through row 13 on
// the game's local race host: the game's frames tick it, and its fixed steps, run by the test
// in virtual time, play it to the finish with no race server and no matchmaking request;
// ending the match clears `Game.Race` and the host's race.
TEST(ClientCompositionTest, AnEasyRaceStartedAtHomePlaysToTheFinishOnTheGamesLocalRaceHost) {
    std::unique_ptr<EmbeddedBackend> fixture = StartEmbeddedFixture({});
    SetFeatureRowSettings(ProgramRowSettings());
    rows::LocalRaceRowSettings local;
    local.designFolder = boot_rig::DesignFolder();
    // The content's cards are not held by the sample player: every team races the season's
    // strongest car.
    local.loadoutStats = [](const TeamLoadoutData&) {
        auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(Game::SimDataManager());
        return simData->DefaultGameRules()->CreateMaximumLoadoutForSeason(false);
    };
    // Every slot filled: the race-ready message carries the loadouts' card GUIDs.
    TeamLoadoutData cards;
    for (CardIdentifier* card : {&cards.m_driver1Component, &cards.m_driver2Component, &cards.m_frontWingComponent,
                                 &cards.m_rearWingComponent, &cards.m_suspensionComponent, &cards.m_brakesComponent,
                                 &cards.m_engineComponent, &cards.m_gearboxComponent})
        *card = CardIdentifier(base::Guid::NewGuid().ToString(), 1);
    local.activeLoadout = [cards] { return cards; };
    rows::SetLocalRaceRowSettings(std::move(local));
    struct ClearSettings {
        ~ClearSettings() {
            SetFeatureRowSettings({});
            rows::SetLocalRaceRowSettings({});
        }
    } clearSettings;
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-easy-race-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.dumpWiring = true;
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture->BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture->BaseUrl(), fixture->CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    kiln::HeadlessHost* engine = nullptr;
    // The game's log lines of matchmaking and the local races, for the failure messages.
    std::vector<std::string> raceLog;
    base::EventHandle logHandle;
    parties.onEngine = [&](kiln::HeadlessHost& host) {
        engine = &host;
        logHandle = host.GetEngine().GetLog().MessageReceived.Subscribe([&raceLog](const std::string& line, const std::string&, kiln::LogType) {
            for (const char* word : {"MatchMaking", "FakeServer", "Easy", "easy"})
                if (line.find(word) != std::string::npos) return raceLog.push_back(line);
        });
    };
    EasyRaceOutcome outcome;
    const auto describe = parties.describeFeatures;
    parties.describeFeatures = [&](const SyncReceivers& receivers) {
        std::vector<std::string> lines = describe(receivers);
        PlayEasyRaceAtHome(*engine, *fixture, outcome);
        if (!outcome.played)
            for (const std::string& line : raceLog) std::cerr << "game log: " << line << "\n";
        return lines;
    };
    std::ostringstream out, err;
    const ClientOutcome boot = RunComposedClient(options.client, parties, out, err);
    fixture->ReleaseHeld();
    std::filesystem::remove_all(data);
    const std::string text = out.str();
    ASSERT_EQ(boot.exitCode, 0) << text;
    EXPECT_NE(text.find("first screen: HomeScreen"), std::string::npos) << text;
    ASSERT_TRUE(outcome.played);
    EXPECT_TRUE(outcome.hostHadTheRace);
    EXPECT_TRUE(outcome.hostRaceIsEasy);
    EXPECT_TRUE(outcome.hostTickedInFrames) << "the game's frames tick the host's race";
    EXPECT_TRUE(outcome.clientLocal);
    EXPECT_EQ(outcome.finalMode, RaceMode::Finished) << ToString(outcome.finalMode);
    EXPECT_TRUE(outcome.resultArrived) << "the host's result reached the client race";
    for (const std::string& line : outcome.requestLines)
        EXPECT_EQ(line.find("matchmake"), std::string::npos) << "no race server is asked for: " << line;
    EXPECT_TRUE(outcome.raceGoneAfterEnd);
    EXPECT_TRUE(outcome.hostRaceGoneAfterEnd);
    EXPECT_EQ(outcome.endCallbacks, 1);
}

}  // namespace
}  // namespace pitlune::client

#include "apps/pitlune-client/FirstScreenCapture.h"
#include "app/game/Game.h"
#include "engine/ui/Png.h"
#include "features/home/screen/HomeScreenTemplate.h"
#include "ui/core/QuarnScreenManager.h"

#include <cmath>
#include <cstdlib>

namespace pitlune::client {
namespace {

// The program boots to the real home screen: its per-second task runs on the screen while it
// is shown, and `--png`'s capture of the first screen holds the top and bottom bars.
TEST(ClientCompositionTest, TheProgramBootsToTheRealHomeScreenAndCapturesIt) {
    std::unique_ptr<EmbeddedBackend> fixture = StartEmbeddedFixture({});
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-home-");
    std::filesystem::create_directories(data);
    const std::filesystem::path png = data / "first-screen.png";
    ProgramOptions options = boot_rig::BootOptions(data / "client");
    options.client.secondsAfterFirstScreen = 2.5;
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture->BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture->BaseUrl(), fixture->CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    auto capture = std::make_shared<FirstScreenCaptureResult>();
    parties.composeTools = CaptureFirstScreen(png.string(), parties.composeTools, capture);
    int64_t ticks = 0;
    parties.afterFirstScreenFrame = [&ticks] {
        QuarnScreenManager* screens = Game::ScreenManager();
        auto* home = screens != nullptr ? dynamic_cast<UIHomeScreen*>(screens->CurrentScreen()) : nullptr;
        if (home != nullptr) ticks = home->Ticks();
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    fixture->ReleaseHeld();
    ASSERT_EQ(outcome.exitCode, 0) << out.str();
    EXPECT_NE(out.str().find("first screen: HomeScreen"), std::string::npos) << out.str();
    EXPECT_GE(ticks, 2) << "the per-second task ticks at the entrance and once a second";
    ASSERT_TRUE(capture->written) << capture->error;
    std::string error;
    const std::optional<kiln::CaptureImage> image = kiln::ReadPng(png, &error);
    std::filesystem::remove_all(data);
    ASSERT_TRUE(image) << error;
    const auto is = [&](int x, int y, kiln::Color colour) {
        const kiln::Color32 at = image->At(x, y);
        const auto channel = [](float v) { return static_cast<int>(std::lround(v * 255.0f)); };
        return std::abs(at.r - channel(colour.r)) <= 2 && std::abs(at.g - channel(colour.g)) <= 2 &&
               std::abs(at.b - channel(colour.b)) <= 2;
    };
    EXPECT_TRUE(is(4, 4, HomeScreenColours::TopBar)) << "the top bar across the top";
    EXPECT_TRUE(is(image->width - 4, 4, HomeScreenColours::TopBar));
    EXPECT_TRUE(is(4, image->height - 2, HomeScreenColours::BottomBar)) << "the bottom bar across the bottom";
}

}  // namespace
}  // namespace pitlune::client

// The analytics collector over the program's rows: the heavy player's card and crate facts come
// from the card and crate managers the sync filled, and a crate the crate manager opens
// reaches the providers through the report the composition installed.
#include "analytics/QuarnAnalytics.h"
#include "features/collection/cards/CardManager.h"
#include "features/crates/CrateManager.h"
#include "features/platform_rows/PlatformCollector.h"

namespace pitlune::client {
namespace {

struct AnalyticsBoot {
    ClientOutcome outcome;
    std::string text;
    std::vector<std::pair<std::string, Quarn::Analytics::EventParameters>> events;  // the front's first recording provider
    std::string cardId, cardRarity;
    bool firstUnlock = false;  // what the card manager's record of the card says
    std::string crateText;  // what the crate's reward names it, from the crate manager's definition
    std::string crateId;
};

// Boots the heavy player; at the third frame after the first screen, reports one of its held
// components, a milestone crate reward and an opened crate, then closes what opened.
AnalyticsBoot BootHeavyPlayerAndReport() {
    std::unique_ptr<EmbeddedBackend> fixture = StartEmbeddedFixture({});
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-analytics-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.secondsAfterFirstScreen = 1.0;
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture->BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture->BaseUrl(), fixture->CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    AnalyticsBoot boot;
    int frames = 0;
    parties.afterFirstScreenFrame = [&boot, &frames] {
        if (++frames != 3) {
            QuarnScreenManager* screens = Game::ScreenManager();
            QuarnScreenBase* opened = screens != nullptr ? screens->GetPopup(PopupNames::OpenCratePopup) : nullptr;
            if (opened != nullptr && opened->IsOpen()) QuarnScreenManager::ClosePopup(PopupNames::OpenCratePopup);
            return;
        }
        Quarn::Analytics::GameAnalyticsCollector* collector = GameCollector();
        auto* cards = dynamic_cast<CardManager*>(Game::CardManager());
        auto* crates = dynamic_cast<CrateManager*>(Game::CrateManager());
        if (collector == nullptr || cards == nullptr || crates == nullptr) return;
        const auto owned = cards->GetOwnedComponents();
        if (!owned.empty()) {
            boot.cardId = owned.front()->GUID;
            boot.cardRarity = RarityName(owned.front()->CardRarity);
            boot.firstUnlock = cards->GetCardRecordLevel(boot.cardId) <= 1 && cards->GetCardRecordAmount(boot.cardId) == 1;
            collector->AwardCard(boot.cardId, 1, "CompositionCheck");
        }
        if (!crates->Crates().empty()) {
            const auto& crate = crates->Crates().front();
            boot.crateId = crate->GUID();
            boot.crateText = "Series " + std::to_string(crate->Series()) + " " + CrateTypeExtensions::Name(crate->Type()) + " Crate";
            collector->CollectionMilestoneClaimed(1, RewardData(RewardData::Type::Crate, boot.crateId, 1));
            const base::WireRecordArray<RewardDataDTO> none = std::vector<std::shared_ptr<RewardDataDTO>>{};
            crates->OpenCrateRewardsFromServerResponse(boot.crateId, none, std::nullopt,
                                                       ChangeContext::Builder().WithSource("CompositionCheck").Build(), "", nullptr);
        }
    };
    std::ostringstream out, err;
    boot.outcome = RunComposedClient(options.client, parties, out, err);
    fixture->ReleaseHeld();
    std::filesystem::remove_all(data);
    boot.text = out.str();
    if (auto* front = dynamic_cast<Quarn::Analytics::QuarnAnalytics*>(parties.analytics->GetQuarnAnalytics())) {
        if (!front->Providers().empty()) {
            if (auto* recording = dynamic_cast<const Quarn::Analytics::NamedRecordingProvider*>(front->Providers().front().get()))
                boot.events = recording->events;
        }
    }
    return boot;
}

TEST(ClientCompositionTest, TheCollectorReadsTheHeavyPlayersCardsAndCratesFromTheRows) {
    // What the program's product-analytics provider was sent.
    const Quarn::Analytics::InspectedProviderEvents productAnalytics("OfflineProductAnalytics");
    const AnalyticsBoot boot = BootHeavyPlayerAndReport();
    const auto events = productAnalytics.Events();
    ASSERT_EQ(boot.outcome.exitCode, 0) << boot.text;
    ASSERT_FALSE(boot.cardId.empty()) << "the heavy player holds components";
    ASSERT_FALSE(boot.crateId.empty()) << "the content holds crates";
    const auto named = [&events](const std::string& name) {
        for (const auto& [event, payload] : events)
            if (event == name) return payload;
        return Quarn::Analytics::EventParameters();
    };
    const auto card = named("Card.Get");
    ASSERT_TRUE(card.is_object()) << "no Card.Get among " << events.size() << " events";
    EXPECT_EQ(card["CardID"], boot.cardId);
    EXPECT_NE(card["Card"], "None") << "the name comes from the card manager";
    EXPECT_EQ(card["Rarity"], boot.cardRarity);
    EXPECT_EQ(card["Type"], "Component");
    EXPECT_EQ(card["FirstUnlock"], boot.firstUnlock) << "read from the card manager's record";

    const auto milestone = named("Collection.Milestone.Claimed");
    ASSERT_TRUE(milestone.is_object());
    EXPECT_EQ(milestone["Reward"], boot.crateText);

    const auto claimed = named("Crate.Claimed");
    ASSERT_TRUE(claimed.is_object()) << "the crate manager's report reaches the collector";
    EXPECT_EQ(claimed["GUID"], boot.crateId);
    EXPECT_EQ(claimed["CrateSource"], "CompositionCheck");
}

}  // namespace
}  // namespace pitlune::client

// The heavy player's club chat on the booted program, against the chat server fixture over TLS:
// the sync's chat part (available, rules accepted, no ban) and his club open the chat's socket
// with his token and club, and the club's stored chat log arrives as the history. (The club
// socket's half, the notification pages, is covered against the club server fixture in the
// chat's own end-to-end tests: the client takes one CA file for both sockets.)
#include "app/game/Game.h"
#include "features/club_chat/chat/ClubChatManager.h"
#include "testing/clubsocket/ChatSocketFixture.h"

#include <chrono>
#include <ctime>
#include <fstream>
#include <optional>
#include <thread>

namespace pitlune::client {
namespace {

std::filesystem::path WriteChatTestFile(const std::string& name, const std::string& text) {
    const auto path = std::filesystem::temp_directory_path() / (name + std::to_string(::getpid()));
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// The shipped endpoint table with both production hosts on the fixtures.
std::string FixtureSocketTable(int clubPort, int chatPort) {
    std::ifstream file(boot_rig::SourceFolder() + "/data/client/game_sockets.json");
    nlohmann::ordered_json table = nlohmann::ordered_json::parse(file);
    for (auto& entry : table["endpoints"]) {
        const int port = entry["Endpoint"] == "Club" ? clubPort : chatPort;
        entry["DetailsObject"]["m_prodHost"] = "wss://127.0.0.1:" + std::to_string(port);
    }
    return table.dump();
}

struct ChatSeen {
    bool socketOpen = false;
    std::size_t chatLines = 0;
    std::size_t notificationLines = 0;
};

TEST(ClientCompositionTest, TheHeavyPlayersClubChatOpensOnTheChatServerAndShowsTheStoredHistory) {
    const std::string clubId = boot_rig::HeavyPlayerClubId();
    ASSERT_EQ(clubId.size(), 36u);
    boot_rig::HeavyPlayerChat heavy(clubId);
    testing::FixtureBackend& backend = heavy.backend;
    testing::ChatSocketFixture& chat = heavy.chat;
    // The club socket is pointed at a closed port: its half is not part of this test.
    const auto table = WriteChatTestFile("pitlune-client-chat-sockets-", FixtureSocketTable(1, chat.Server().Port()));
    const std::string caFile = chat.Server().CaFile();
    const auto data = boot_rig::FreshDataFolder("pitlune-client-chat-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.secondsAfterFirstScreen = 6.0;
    options.client.dumpWiring = true;
    options.client.virtualTransferPacing = 1.0;
    options.socketEndpoints = table.string();
    options.socketCaFile = caFile;
    ClientPlatform platform(backend.BaseUrl(), options);
    ClientParties parties = platform.Parties(backend.BaseUrl(), backend.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    ChatSeen seen;
    parties.afterFirstScreenFrame = [&seen] {
        // A frame before the history has come from the chat server's threads lasts its real 30th
        // of a second.
        if (seen.chatLines < 3) std::this_thread::sleep_for(std::chrono::microseconds(1000000 / 30));
        auto* manager = dynamic_cast<Quarn::Clubs::Chat::ClubChatManager*>(Game::ClubChatManager());
        if (manager == nullptr) return;
        seen.socketOpen = seen.socketOpen || manager->IsSocketConnectionEstablished();
        std::size_t lines = 0, notes = 0;
        for (const auto& entry : manager->MessagesProvider().Messages()) {
            ++(dynamic_cast<const Quarn::Clubs::Chat::ClubNotificationEntryModel*>(entry.get()) ? notes : lines);
        }
        seen.chatLines = std::max(seen.chatLines, lines);
        seen.notificationLines = std::max(seen.notificationLines, notes);
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    backend.ReleaseHeld();
    std::filesystem::remove_all(data);
    std::filesystem::remove(table);
    ASSERT_EQ(outcome.exitCode, 0) << out.str();
    EXPECT_TRUE(seen.socketOpen);
    EXPECT_EQ(seen.chatLines, 3u) << "the club's chat log as the history";
    // The chat server saw the player's token and club in the upgrade.
    const auto targets = chat.Server().Targets();
    ASSERT_FALSE(targets.empty());
    EXPECT_NE(targets.front().find("ClubId=" + clubId), std::string::npos) << targets.front();
}

}  // namespace
}  // namespace pitlune::client

// The campaigns reach the booted program: the deployment names the campaigns fixture (over TLS,
// trusted beside the backend through one CA bundle) and the suite's remote configuration; the
// heavy player's boot asks for the configured campaigns with the player's id, and the game's
// campaign manager holds them newest first with their images downloaded.
#include "app/content/RestService.h"
#include "app/game/Game.h"
#include "backend/rest/QuarnBackend.h"
#include "platform/data/PlatformDataServices.h"
#include "testing/marketing/CampaignsFixture.h"

#include <fstream>

namespace pitlune::client {
namespace {

std::string ReadWhole(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The run's lines that name the campaigns (what a failure shows).
std::string CampaignLines(const std::string& text) {
    std::istringstream lines(text);
    std::string line, out;
    while (std::getline(lines, line))
        if (line.find("ampaign") != std::string::npos || line.find("Request failed") != std::string::npos) out += line + "\n";
    return out;
}

TEST(ClientCompositionTest, TheHeavyPlayersBootFetchesTheConfiguredCampaignsOverTls) {
    const std::string credential = "user:" + std::string(256, 'c');
    pitlune::testing::CampaignsFixture campaigns(credential);
    std::unique_ptr<EmbeddedBackend> fixture = StartEmbeddedFixture({});
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-campaigns-");
    std::filesystem::create_directories(data);
    const std::string bundle = (data / "ca-bundle.pem").string();
    std::ofstream(bundle) << ReadWhole(fixture->CaFile()) << ReadWhole(campaigns.CaFile());

    ProgramOptions options = boot_rig::BootOptions(data / "client");
    options.client.secondsAfterFirstScreen = 6.0;
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture->BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture->BaseUrl(), bundle);
    parties.clock = kiln::ClockMode::Virtual;
    auto* dataServices = dynamic_cast<PlatformDataServices*>(parties.data);
    ASSERT_NE(dataServices, nullptr);
    auto remote = std::make_shared<marketing::ScriptedSuiteRemoteConfig>(marketing::ScriptedSuiteRemoteConfig::Values{
        {"QPCampaign_Winter", "c2"}, {"Other", "kinds"}, {"QPCampaign_Spring", "c1"}, {"QPCampaign_Off", "None"}});
    dataServices->CampaignManager()->Deploy({marketing::QZQuarnCampaignsSettings(campaigns.Origin(), credential), remote});
    std::vector<std::string> held;
    int viewable = -1;
    std::string state = "no frame after the first screen";
    std::string replies;
    base::ScopedEventHandle replyWatch;
    bool watching = false;
    parties.afterFirstScreenFrame = [&] {
        if (marketing::QuarnCampaigns* client = dataServices->CampaignManager()->Client(); client != nullptr && !watching) {
            watching = true;
            replyWatch = client->CampaignsUpdated.Subscribe([&](const marketing::CampaignList& list, bool ok) {
                replies += (ok ? "ok " : "failed ") + std::to_string(list.size()) + "; ";
            });
        }
        // The boot gives the user details the backend's user id after the login; the embedded
        // fixture's tokens carry none, so the test gives the id the login would have.
        if (UserDetails::UserId().empty() && Game::UserDetails() != nullptr) Game::UserDetails()->SetId("player-7");
        marketing::QZCampaignManager* manager = dataServices->CampaignManager()->Manager();
        state = "client " + std::to_string(dataServices->CampaignManager()->Client() != nullptr) + ", deliveries " +
                std::to_string(dataServices->CampaignManager()->FirebaseFetchCount()) + ", suite fetches " +
                std::to_string(remote->Fetches()) + ", player id '" + UserDetails::UserId() + "', state " +
                std::to_string(manager != nullptr ? static_cast<int>(manager->CurrentState()) : -1) +
                ", user details row " + std::to_string(Game::UserDetails() != nullptr) + ", exchanges " + std::to_string(RestService::Transport().StartedCount()) + ", backend user '" +
                (Game::Setup().backend && Game::Setup().backend() ? Game::Setup().backend()->UserId() : std::string("-")) + "'";
        if (manager == nullptr) return;
        held.clear();
        for (int i = 0; i < manager->NumberOfCampaigns(); ++i) held.push_back(manager->GetCampaignAtIndex(i)->Id());
        viewable = manager->ViewableUnopenedCampaignCount();
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    replyWatch = {};
    fixture->ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_EQ(outcome.exitCode, 0) << out.str();

    const auto posts = campaigns.Server().RequestsTo(pitlune::testing::CampaignsFixture::kCampaignsPath);
    ASSERT_EQ(posts.size(), 1u) << "one request at the start; the next one is an hour later\n" << state << "\nreplies: " << replies << "\n" << CampaignLines(out.str());
    const nlohmann::json ids = nlohmann::json::parse(posts[0].body)["campaignIds"];
    ASSERT_EQ(ids.size(), 3u) << ids.dump();
    EXPECT_EQ(ids[0], "c2");
    EXPECT_EQ(ids[1], "c1");
    EXPECT_EQ(ids[2], "player-7") << "the player's id comes last";
    EXPECT_EQ(held, (std::vector<std::string>{"c1", "c2"})) << "newest first";
    EXPECT_EQ(viewable, 2) << "both main images and c1's thumbnail arrived";
    EXPECT_EQ(campaigns.ImageRequests("main.png"), 2);
    EXPECT_EQ(out.str().find(std::string(64, 'c')), std::string::npos) << "the credential reaches no log";
}

}  // namespace
}  // namespace pitlune::client

#include "features/race_events/feature_races/FeatureRacesDataManager.h"

namespace pitlune::client {
namespace {

// One known feature race as the boot's manager holds it.
struct KnownFeatureRace {
    std::string id, internalName, trackId;
    size_t tiers = 0;
    size_t firstTierChallenges = 0;
    int32_t firstChallengeAmount = 0;
};

// The heavy player's sync lists the sample's feature races on content tracks: with the feature
// races on, the boot knows each race whose every tier has a challenge (the others are dropped,
// logged), with its track, name and challenges as the sample gives them.
TEST(ClientCompositionTest, TheSyncsFeatureRacesOnContentTracksAreKnownAtBoot) {
    std::unique_ptr<EmbeddedBackend> fixture = StartEmbeddedFixture({});
    // The program's track presentations: the simulation data builds a content track only with
    // its layout's presentation.
    const boot_rig::ProgramRows programRows;
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-feature-races-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.dumpWiring = true;
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture->BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture->BaseUrl(), fixture->CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    std::vector<KnownFeatureRace> known;
    const auto describe = parties.describeFeatures;
    parties.describeFeatures = [&](const SyncReceivers& receivers) {
        if (auto* races = dynamic_cast<FeatureRacesDataManager*>(Game::FeatureRacesDataManager())) {
            for (const auto& race : races->AllFeatureRaces()) {
                KnownFeatureRace entry{race->Id, race->InternalName, race->TrackId, race->TiersInAddedOrder().size()};
                if (!race->TiersInAddedOrder().empty()) {
                    const auto& challenges = *race->TiersInAddedOrder().front()->RaceChallenges;
                    entry.firstTierChallenges = challenges.size();
                    if (!challenges.empty()) entry.firstChallengeAmount = challenges.front().Amount;
                }
                known.push_back(entry);
            }
        }
        return describe(receivers);
    };
    std::ostringstream out, err;
    const ClientOutcome boot = RunComposedClient(options.client, parties, out, err);
    fixture->ReleaseHeld();
    std::filesystem::remove_all(data);
    const std::string text = out.str();
    ASSERT_EQ(boot.exitCode, 0) << text;

    // The sample's races whose every tier holds a challenge, in the sync's order.
    const std::vector<std::string> expected = {"slick-74956", "lap-10575", "apex-19817"};
    EXPECT_TRUE(std::regex_match(WiringLine(text, "feature races: "),
                                 std::regex("on, " + std::to_string(expected.size()) + R"( known, \d+ active, sync receiver connected)")))
        << WiringLine(text, "feature races: ");
    std::vector<std::string> ids;
    for (const auto& race : known) ids.push_back(race.id);
    EXPECT_EQ(ids, expected);

    const auto sample = nlohmann::json::parse(testing::FixtureBackend::SampleReply("sync_heavy_player.json"));
    const auto& listed = sample.at("featureRaces").at("featureRaces");
    const auto first = std::find_if(listed.begin(), listed.end(), [](const auto& r) { return r.is_object() && r.value("id", nlohmann::json()) == "slick-74956"; });
    ASSERT_NE(first, listed.end());
    ASSERT_FALSE(known.empty());
    const KnownFeatureRace& race = known.front();
    EXPECT_EQ(race.internalName, first->at("internalName").get<std::string>());
    EXPECT_EQ(race.trackId, first->at("trackId").get<std::string>());
    EXPECT_EQ(race.trackId.size(), 36u) << "a content track, named by its layout GUID";
    const auto& tier = first->at("difficulties").at(0);
    EXPECT_EQ(race.firstTierChallenges, tier.at("raceChallenges").size());
    // A null challenge in the sync is a challenge of no amount.
    const auto& challenge = tier.at("raceChallenges").at(0);
    EXPECT_EQ(race.firstChallengeAmount, challenge.is_null() ? 0 : challenge.at("amount").get<int32_t>());
    EXPECT_GE(race.tiers, 1u);
}

}  // namespace
}  // namespace pitlune::client

// The clubs button's screens over the in-process fixture: the heavy player in his club, and a
// player in no club.
#include "features/club_rows/ClubUiRow.h"
#include "testing/backend/FixtureClubRest.h"

#include <fstream>

namespace pitlune::client {
namespace {

// What the club screens showed while open, read on the game's frames.
struct ClubScreensSeen {
    bool clubScreen = false;
    bool joinCreateScreen = false;
    std::string clubName;
    std::vector<std::string> members;  // the members overlay's rows, in order
    std::string firstOverlay, overlay;
    std::optional<int32_t> leagueDivision;
    std::vector<std::string> joinList;
};

// Reads the screen shown now; the first time the members are listed it opens the league tab.
void ReadClubScreens(ClubScreensSeen& seen) {
    QuarnScreenManager* screens = Game::ScreenManager();
    QuarnScreenBase* current = screens != nullptr ? screens->CurrentScreen() : nullptr;
    if (auto* club = dynamic_cast<UIGameClubScreen*>(current); club != nullptr && club->Screen() != nullptr) {
        seen.clubScreen = true;
        seen.clubName = club->Screen()->HeaderView().clubName;
        if (!club->OpenOverlayName().empty()) seen.overlay = club->OpenOverlayName();
        if (seen.firstOverlay.empty()) seen.firstOverlay = seen.overlay;
        using Tab = clubs_ui::ClubsScreen::Tab;
        // The starting tab is the chat's once its rules are accepted: the members tab is then
        // opened by hand.
        if (!seen.overlay.empty() && seen.overlay != clubs_ui::names::ClubScreenMemberOverlay && seen.members.empty())
            club->Screen()->SwitchTab(static_cast<int32_t>(Tab::Members));
        if (club->Members() != nullptr && !club->Members()->SortedClubMembers().empty()) {
            seen.members.clear();
            for (const auto& member : club->Members()->SortedClubMembers()) seen.members.push_back(member->DisplayName.value_or(""));
        }
        if (seen.overlay == clubs_ui::names::ClubScreenMemberOverlay && !seen.members.empty() && !seen.leagueDivision) {
            club->Screen()->SwitchTab(static_cast<int32_t>(Tab::League));
        }
        if (club->League() != nullptr && club->OpenOverlayName() == clubs_ui::names::ClubScreenLeagueOverlay) {
            seen.leagueDivision = club->League()->ViewState().clubDivision;
        }
    }
    if (auto* join = dynamic_cast<UIGameClubJoinCreateScreen*>(current); join != nullptr && join->Screen() != nullptr) {
        seen.joinCreateScreen = true;
        if (const auto list = join->JoinListNames(); !list.empty()) seen.joinList = list;
    }
}

// Boots the fixture's heavy player (the scripts replace answers), presses the clubs button a
// few frames after the first screen and reads the club screens for the rest of the run.
ClubScreensSeen BootAndOpenClubs(const std::string& folderPrefix,
                                 const std::vector<std::pair<std::string, std::string>>& scripts,
                                 const std::function<void(testing::FixtureClubRest&)>& seed, std::string& text) {
    // The fixture with its game side on: the program's own fixture answers no club paths (its
    // game side is off), so the club store's members and search would never be asked.
    auto fixture = std::make_unique<testing::FixtureBackend>();
    fixture->EnableGameSide();
    for (const auto& [path, reply] : scripts) {
        testing::ScriptedReply scripted;
        const auto colon = reply.find(':');
        scripted.status = std::stoi(reply.substr(0, colon));
        if (colon != std::string::npos) {
            std::ifstream file(reply.substr(colon + 1), std::ios::binary);
            std::ostringstream body;
            body << file.rdbuf();
            scripted.body = body.str();
        }
        fixture->Script(path, scripted);
    }
    if (seed && testing::FixtureClubRest::Latest()) seed(*testing::FixtureClubRest::Latest());
    const std::filesystem::path data = std::filesystem::temp_directory_path() / (folderPrefix + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.dumpWiring = true;
    options.client.secondsAfterFirstScreen = 4.0;
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture->BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture->BaseUrl(), fixture->CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    ClubScreensSeen seen;
    int frames = 0;
    parties.afterFirstScreenFrame = [&seen, &frames] {
        if (++frames == 3) OpenClubsScreen();
        if (frames > 3) ReadClubScreens(seen);
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    fixture->ReleaseHeld();
    std::filesystem::remove_all(data);
    text = out.str();
    EXPECT_EQ(outcome.exitCode, 0) << text;
    return seen;
}

// The heavy player presses the clubs button at home: the clubs screen shows his club's name,
// opens its starting tab a frame later, lists the members the fixture holds for the club
// (asked for over REST, as no club socket is open), ties by name; the league tab shows the
// club's division.
TEST(ClientCompositionTest, TheClubsButtonShowsTheHeavyPlayersClubItsMembersAndLeague) {
    std::string text;
    const ClubScreensSeen seen = BootAndOpenClubs("pitlune-client-club-screen-", {}, nullptr, text);
    EXPECT_NE(text.find("\nfirst screen: HomeScreen\n"), std::string::npos) << text;
    ASSERT_TRUE(seen.clubScreen) << text;
    EXPECT_FALSE(seen.joinCreateScreen);
    EXPECT_TRUE(seen.firstOverlay == clubs_ui::names::ClubScreenMemberOverlay ||
                seen.firstOverlay == clubs_ui::names::ClubScreenChatOverlay)
        << seen.firstOverlay;
    EXPECT_EQ(seen.clubName, "Apex Collective");
    EXPECT_EQ(seen.members, (std::vector<std::string>{"Owner", "Player"}));
    ASSERT_TRUE(seen.leagueDivision.has_value()) << "the league tab was shown";
    EXPECT_EQ(*seen.leagueDivision, 0);
}

// A player in no club (the fixture's store holds him in none, so its sync carries none)
// presses the clubs button: join and create opens and lists the fixture's recommended clubs.
TEST(ClientCompositionTest, TheClubsButtonShowsAPlayerInNoClubTheJoinList) {
    std::string text;
    const ClubScreensSeen seen = BootAndOpenClubs(
        "pitlune-client-club-join-", {},
        [](testing::FixtureClubRest& store) {
            store.NoStartingClub();
            testing::FixtureClubRest::Club open;
            open.name = "Night Shift";
            open.members = {{"0b0c0d0e-0000-4000-8000-000000000001", "Lead", 3, 10, false}};
            store.AddClub(open);
        },
        text);
    const std::size_t at = text.find("\nclub manager: ");
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text.compare(at + 15, 10, "in no club"), 0) << text.substr(at, 80);
    ASSERT_TRUE(seen.joinCreateScreen) << text;
    EXPECT_FALSE(seen.clubScreen);
    EXPECT_NE(std::find(seen.joinList.begin(), seen.joinList.end(), "Night Shift"), seen.joinList.end())
        << ::testing::PrintToString(seen.joinList);
}

}  // namespace
}  // namespace pitlune::client

namespace pitlune::client {
namespace {

// The booted program takes the player's taps on the home screen through the engine's input: the
// race button opens the game-mode screen, the cards and store tabs their screens through the
// main screens' navigation; a control that is not there ends the script naming its line.
TEST(ClientCompositionTest, TapsOnTheBootedHomeScreenReachItsScreens) {
    std::unique_ptr<EmbeddedBackend> fixture = StartEmbeddedFixture({});
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-taps-");
    ProgramOptions options = boot_rig::BootOptions(data / "client");
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture->BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture->BaseUrl(), fixture->CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    struct Tapped {
        std::string button, error, screen;
    };
    std::vector<Tapped> tapped;
    std::ostringstream taps;
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        for (const char* button : {"RaceButton", "CardsTab", "StoreTab", "NoSuchButton"}) {
            QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
            std::string error;
            const auto script = HeadlessClientScene::ParseTaps("HomeScreen HomeScreen/" + std::string(button), error);
            if (script) error = HeadlessClientScene::PlayTaps(host, *script, 30.0, 10.0, taps);
            const auto current = [] {
                const QuarnScreenManager* screens = Game::ScreenManager();
                return screens != nullptr ? screens->CurrentScreen() : nullptr;
            };
            // The screen manager may take a few frames to show the screen the tap went to.
            for (int frame = 0; frame < 90 && error.empty() && current() != nullptr &&
                                current()->ScreenName() == ScreenNames::HomeScreen;
                 ++frame) {
                boot_rig::RunFor(host, 1.0 / 30.0);
            }
            tapped.push_back({button, error, current() != nullptr ? std::string(UIEnumName(current()->ScreenName())) : ""});
        }
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    fixture->ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_EQ(outcome.exitCode, 0) << out.str();
    ASSERT_EQ(tapped.size(), 4u) << out.str();
    const char* expected[] = {"GameModeScreen", "CardsScreen", "StoreScreen", "HomeScreen"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(tapped[i].error, "") << tapped[i].button;
        EXPECT_EQ(tapped[i].screen, expected[i]) << tapped[i].button << "\n" << taps.str();
    }
    EXPECT_EQ(tapped[3].error, "line 1: no such control: HomeScreen/NoSuchButton");
    EXPECT_EQ(tapped[3].screen, "HomeScreen");
    EXPECT_NE(taps.str().find("tap: HomeScreen/RaceButton -> "), std::string::npos) << taps.str();
}

}  // namespace
}  // namespace pitlune::client

#include "features/platform_rows/FirstRunRow.h"
#include "features/game_rows/LocalRaceRow.h"
#include "race/instance/AbstractRace.h"
#include "race/live/matchmaking/MatchMakingManager.h"
#include "testing/backend/FixtureBackend.h"

#include <fstream>

namespace pitlune::client {
namespace {

// The new player's sync naming the account the fixture's own routes answer for (its first
// player), so that their replies are the same account as the save's: a reply for another account
// would clear the save and restart the game.
testing::ScriptedReply FixturesNewPlayerSync() {
    nlohmann::json sync = nlohmann::json::parse(testing::FixtureBackend::SampleReply("sync_new_player.json"));
    sync["user"]["quarnId"] = "player-1";
    testing::ScriptedReply reply;
    reply.body = sync.dump();
    return reply;
}

// A first-run configuration with the practice race: the grid and its hold, the start, a pause
// while the guide talks, the finish, then the steps that write the server flags.
std::string PracticeRaceFirstRun() {
    return R"({"name": "PracticeCheck", "practiceRaceLaps": 1,
      "trainingRaces": [{"name": "PracticeRace_S1", "gameRules": "FTUE", "playerLoadout": "Starter",
                         "tracks": ["dde50d08-0afe-9422-99ee-2e200ecf2191"]}],
      "steps": [
        {"id": "Intro", "nextStep": "Race Setup", "openScreen": "FTUEIntroScreenFacebook",
         "userHasActionToPerform": true, "unblockEvent": 33, "analyticsEvent": "FTUE_START", "analyticsIndex": 1},
        {"id": "Race Setup", "nextStep": "Race Start", "localFlag": 16, "userHasActionToPerform": true, "unblockEvent": 34},
        {"id": "Race Start", "nextStep": "Race Pause", "localFlag": 8},
        {"id": "Race Pause", "nextStep": "Race Finish", "delay": 2.0, "pauseRace": true,
         "userHasActionToPerform": true, "unblockEvent": 35},
        {"id": "Race Finish", "nextStep": "BackFromTraining", "userHasActionToPerform": true, "unblockEvent": 7},
        {"id": "BackFromTraining", "nextStep": "Crate Opened", "resumeStep": "BackFromTraining", "localFlag": 9,
         "setServerFlag": true, "serverFlag": "TrainingRaceReward", "serverFlagState": 2},
        {"id": "Crate Opened", "nextStep": "FTUE_END", "resumeStep": "Crate Opened", "localFlag": 10,
         "setServerFlag": true, "serverFlag": "StarterCardsAwarded", "serverFlagState": 2},
        {"id": "FTUE_END", "resumeStep": "FTUE_END",
         "setServerFlag": true, "serverFlag": "ExtendedFTUELastStepCompleted", "serverFlagState": 2}]})";
}

// What the practice run saw of the flow and the race.
struct PracticeSeen {
    std::vector<std::string> steps;  // each step id once, in the order the flow loaded them
    std::string heldMode;            // the host race's mode while the grid step waited
    bool heldPaused = false;
    float lowestSpeed = 1.0f;        // the host race's speed during the guide's pause
    float speedAfterPause = 0.0f;    // and once the flow left the pause
    bool finished = false;           // the host race reached its finish
    bool endedMatch = false;
    bool flowDone = false;
};

// One boot on the fixture in the data folder, on the virtual clock; `play` runs at the first
// screen. A boot without a play gives each frame with an exchange in flight its real share, as
// the heavy player's boots do: the fixture's full sync can take longer to make than the client's
// limit in frames run at once.
std::pair<ClientOutcome, std::string> BootOnFixture(testing::FixtureBackend& fixture, const std::filesystem::path& data,
                                                    const std::string& firstRun, std::function<void(kiln::HeadlessHost&)> play) {
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.dumpWiring = true;
    options.firstRunConfiguration = firstRun;
    if (!play) options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture.BaseUrl(), fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    // The game's log lines of the flow, matchmaking and the local race host, for the failure messages.
    auto raceLog = std::make_shared<std::string>();
    base::EventHandle logHandle;
    parties.onEngine = [&logHandle, raceLog](kiln::HeadlessHost& host) {
        logHandle = host.GetEngine().GetLog().MessageReceived.Subscribe([raceLog](const std::string& line, const std::string&, kiln::LogType) {
            for (const char* word : {"FTUE", "MatchMaking", "FakeServer", "RESTAPI"})
                if (line.find(word) != std::string::npos) return void(*raceLog += "log: " + line + "\n");
        });
    };
    if (play) {
        parties.playAtFirstScreen = [&play](kiln::HeadlessHost& host) {
            play(host);
            return ClientPlay{};
        };
    }
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    fixture.ReleaseHeld();
    return {outcome, out.str() + *raceLog};
}

// The practice run, step by step, as a player who taps the guide's prompts.
// `startRouted`: the run starts by the intro's start event routed here; false: the player's tap
// on the intro screen started it already.
void PlayPracticeRun(kiln::HeadlessHost& host, PracticeSeen& seen, bool startRouted = true) {
    FirstRunRow* row = ComposedFirstRun();
    FTUEManager* flow = ComposedFtueManager();
    auto* matchMaking = dynamic_cast<QZSimulation::MatchMakingManager*>(Game::MatchMaking());
    if (row == nullptr || flow == nullptr || matchMaking == nullptr || matchMaking->GetFakeServer() == nullptr) return;
    auto hostRace = [matchMaking]() -> QZSimulation::AbstractRace* {
        QZSimulation::FakeServer* server = matchMaking != nullptr ? matchMaking->GetFakeServer() : nullptr;
        return server != nullptr ? server->Race().get() : nullptr;
    };
    auto note = [&] {
        // The row's record: the steps that wait for nothing are loaded and left within one frame.
        seen.steps = row->LoadedSteps();
        if (QZSimulation::AbstractRace* race = hostRace(); race != nullptr && race->IsRaceOver()) seen.finished = true;
    };
    auto shown = [&](const char* id) {
        note();
        return flow->CurrentStepId() == id && flow->IsStepVisible;
    };
    const double fps = 30.0;
    note();
    if (startRouted) EventRouter::Global().RouteEvent(MultiplayerEventCode::FTUEStart);
    if (!host.RunUntil([&] { return shown("Race Setup"); }, 600, fps)) return;
    host.RunFrames(60, fps);  // the race holds at the countdown while the guide talks
    if (QZSimulation::AbstractRace* race = hostRace()) seen.heldMode = pitlune::ToString(race->Mode());
    seen.heldPaused = matchMaking->GetFakeServer()->DebugPause;
    EventRouter::Global().RouteEvent(MultiplayerEventCode::FTUEStartRace);
    if (!host.RunUntil([&] { return shown("Race Pause"); }, 600, fps)) return;
    host.RunUntil(
        [&] {
            note();
            if (QZSimulation::AbstractRace* race = hostRace()) seen.lowestSpeed = std::min(seen.lowestSpeed, race->Speed());
            return seen.lowestSpeed == 0.0f;
        },
        600, fps);
    EventRouter::Global().RouteEvent(MultiplayerEventCode::FTUENext);
    host.RunFrames(60, fps);  // two seconds: the speed-up curve has ended
    if (QZSimulation::AbstractRace* race = hostRace()) seen.speedAfterPause = race->Speed();
    // The race to its finish (a lap on the virtual clock), then the steps after it.
    seen.flowDone = host.RunUntil(
        [&] {
            note();
            return !flow->IsFtueRunning();
        },
        200000, fps);
    // The flag writes go out one after another: until the backend holds none of them.
    host.RunUntil(
        [] {
            QuarnBackend* backend = Game::Setup().backend ? Game::Setup().backend() : nullptr;
            return backend == nullptr || !backend->IsRequestActiveOrQueued("api/user/setftueflag");
        },
        20000, fps);
    seen.endedMatch = row->PracticeRace().Ended() && matchMaking->Race() == nullptr;
}

// A new player boots into the first run and plays its practice race on the game's local race
// host to the finish: held on the grid, started, slowed to a stop while the guide talks and
// sped up again; the steps after it write their server flags, which land at the fixture. A
// reinstall of the same player reads them back at boot and resumes nothing: home.
TEST(ClientCompositionTest, ANewPlayerPlaysThePracticeRaceToItsEndAndTheFlagsLandAtTheFixture) {
    const std::string tag = std::to_string(::getpid());
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-practice-" + tag);
    const std::filesystem::path reinstall = std::filesystem::temp_directory_path() / ("pitlune-client-practice-again-" + tag);
    const std::string configuration = (std::filesystem::temp_directory_path() / ("pitlune-practice-" + tag + ".json")).string();
    for (const auto& folder : {data, reinstall}) std::filesystem::remove_all(folder);
    std::ofstream(configuration) << PracticeRaceFirstRun();
    // The program's simulation data: the practice race's rules, track and AI field come from it.
    SetFeatureRowSettings(ProgramRowSettings());
    rows::LocalRaceRowSettings local;
    local.designFolder = boot_rig::SourceFolder() + "/data/design/";
    rows::SetLocalRaceRowSettings(local);
    struct ClearSettings {
        ~ClearSettings() {
            SetFeatureRowSettings({});
            rows::SetLocalRaceRowSettings({});
        }
    } clearSettings;

    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    fixture.Script("api/game/sync_v2", FixturesNewPlayerSync());
    PracticeSeen seen;
    const auto [outcome, text] = BootOnFixture(fixture, data, configuration, [&seen](kiln::HeadlessHost& host) {
        PlayPracticeRun(host, seen);
    });
    ASSERT_EQ(outcome.exitCode, 0) << text;
    EXPECT_NE(text.find("\nfirst screen: FTUEIntroScreenFacebook\n"), std::string::npos) << text;
    EXPECT_EQ(seen.steps, (std::vector<std::string>{"Intro", "Race Setup", "Race Start", "Race Pause", "Race Finish",
                                                    "BackFromTraining", "Crate Opened", "FTUE_END"}))
        << text;
    EXPECT_EQ(seen.heldMode, "RaceCountdown") << "the grid step holds the race at its countdown";
    EXPECT_TRUE(seen.heldPaused);
    EXPECT_EQ(seen.lowestSpeed, 0.0f) << "the guide's pause slows the race to a stop";
    EXPECT_EQ(seen.speedAfterPause, 1.0f) << "and the race speeds up again after it";
    EXPECT_TRUE(seen.finished) << "the practice race reached its finish";
    EXPECT_TRUE(seen.flowDone) << "the flow ran to its end";
    EXPECT_TRUE(seen.endedMatch) << "the practice match ended once the flow left the race";

    const std::vector<std::string> players = fixture.PlayerIds();
    ASSERT_EQ(players, std::vector<std::string>{"player-1"});
    const std::map<std::string, int> flags = fixture.FtueFlags(players[0]);
    for (const char* flag : {"TrainingRaceReward", "StarterCardsAwarded", "ExtendedFTUELastStepCompleted"})
        EXPECT_EQ(flags.count(flag) ? flags.at(flag) : 0, 2) << flag;
    // The practice run's flag writes, in the order of its steps (the boot writes flags of its own).
    // A write whose reply came late sends again after the client's timeout (on the virtual clock a
    // loaded machine's fixture can answer after it) and reaches the fixture twice; the flag set is
    // idempotent, so the order of the first writes is what the steps decide.
    std::vector<std::string> written;
    for (const auto& set : fixture.RequestsTo("api/user/setftueflag")) {
        const nlohmann::json body = nlohmann::json::parse(set.body, nullptr, false);
        const std::string name = body.is_object() ? body.value("flagName", std::string()) : std::string();
        const bool practiceFlag =
            name == "TrainingRaceReward" || name == "StarterCardsAwarded" || name == "ExtendedFTUELastStepCompleted";
        if (practiceFlag && std::find(written.begin(), written.end(), name) == written.end()) written.push_back(name);
    }
    EXPECT_EQ(written, (std::vector<std::string>{"TrainingRaceReward", "StarterCardsAwarded", "ExtendedFTUELastStepCompleted"}))
        << text;
    EXPECT_EQ(text.find("belongs to another account"), std::string::npos) << "no reply clears the save:\n" << text;

    // The same player on a new install: the fixture's flags name the last step, so nothing resumes.
    fixture.SetClaims({{"userId", players[0]}});
    const auto [again, againText] = BootOnFixture(fixture, reinstall, configuration, nullptr);
    for (const auto& folder : {data, reinstall}) std::filesystem::remove_all(folder);
    std::filesystem::remove(configuration);
    ASSERT_EQ(again.exitCode, 0) << againText;
    EXPECT_NE(againText.find("\nfirst screen: HomeScreen\n"), std::string::npos) << againText;
    EXPECT_NE(LineOf(againText, "first run: ").find("first-run manager PracticeCheck not running"), std::string::npos)
        << LineOf(againText, "first run: ");
}

}  // namespace
}  // namespace pitlune::client

// The store's reports over the program's rows: the composition installs them into the store and
// offers managers, and an entry of the fixture's catalogue bought and an offer of the heavy
// player's sync shown reach the providers, described from those rows.
#include "features/store/offers/OffersManager.h"
#include "features/store/store/StoreManager.h"

namespace pitlune::client {
namespace {

struct StoreAnalyticsBoot {
    ClientOutcome outcome;
    std::string text;
    std::vector<std::pair<std::string, Quarn::Analytics::EventParameters>> events;
    std::string entryId, entryPriceName, offerId;
    bool hooksInstalled = false;
};

// Boots the heavy player with the platform store's rows and the fixture's game side (whose
// catalogue sells a crate; the recorded sample catalogue sells none); once the catalogue has
// arrived after the first screen, buys its first crate through the store manager's reports, and
// once the sync's offers are there, shows the first through the offers manager's.
StoreAnalyticsBoot BootHeavyPlayerAndReportTheStore() {
    FeatureRowSettings settings = ProgramRowSettings();
    settings.platformStore = true;
    SetFeatureRowSettings(settings);
    struct ClearSettings {
        ~ClearSettings() { SetFeatureRowSettings({}); }
    } clearSettings;
    store::QuarnStore platformStore(std::make_unique<ReadyPlatformStore>(), nullptr);
    auto fixture = std::make_unique<testing::FixtureBackend>();
    fixture->EnableGameSide();
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-store-analytics-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.secondsAfterFirstScreen = 0.5;
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture->BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture->BaseUrl(), fixture->CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    StoreAnalyticsBoot boot;
    parties.afterFirstScreenFrame = [&boot] {
        auto* catalogue = dynamic_cast<store::StoreManager*>(Game::StoreManager());
        auto* offers = dynamic_cast<store::OffersManager*>(Game::OffersManager());
        if (catalogue == nullptr || offers == nullptr) return;
        const store::StoreAnalyticsHooks& hooks = catalogue->AnalyticsHooks();
        boot.hooksInstalled = hooks.purchaseStarted && hooks.purchaseCompleted && offers->AnalyticsHooks().offerShown;
        if (!boot.hooksInstalled) return;
        if (boot.entryId.empty() && !catalogue->Crates().empty()) {
            const store::StoreItem& entry = *catalogue->Crates().front();
            boot.entryId = entry.Id;
            boot.entryPriceName = entry.AnalyticPriceName();
            hooks.purchaseStarted(entry, nullptr);
            hooks.purchaseCompleted(entry, nullptr);
        }
        if (boot.offerId.empty() && !offers->Offers().empty()) {
            store::OfferReceipt receipt;
            receipt.Offer = offers->Offers().front();
            boot.offerId = receipt.Offer->Id;
            offers->AnalyticsHooks().offerShown(receipt, store::OfferPlacementInfo{"Store", 1, 1, 1});
        }
    };
    std::ostringstream out, err;
    boot.outcome = RunComposedClient(options.client, parties, out, err);
    fixture->ReleaseHeld();
    std::filesystem::remove_all(data);
    boot.text = out.str();
    if (auto* front = dynamic_cast<Quarn::Analytics::QuarnAnalytics*>(parties.analytics->GetQuarnAnalytics())) {
        if (!front->Providers().empty()) {
            if (auto* recording = dynamic_cast<const Quarn::Analytics::NamedRecordingProvider*>(front->Providers().front().get()))
                boot.events = recording->events;
        }
    }
    return boot;
}

// The keys of a payload from `first` on.
std::vector<std::string> KeysFrom(const Quarn::Analytics::EventParameters& payload, const std::string& first) {
    std::vector<std::string> keys;
    for (const auto& item : payload.items()) {
        if (item.key() == first || !keys.empty()) keys.push_back(item.key());
    }
    return keys;
}

TEST(ClientCompositionTest, TheStoresPurchasesAndOfferViewsReachTheProvidersFromTheRows) {
    // What the program's product-analytics provider was sent.
    const Quarn::Analytics::InspectedProviderEvents productAnalytics("OfflineProductAnalytics");
    const StoreAnalyticsBoot boot = BootHeavyPlayerAndReportTheStore();
    const auto events = productAnalytics.Events();
    ASSERT_EQ(boot.outcome.exitCode, 0) << boot.text;
    ASSERT_TRUE(boot.hooksInstalled) << "the composition installs the store's reports";
    ASSERT_FALSE(boot.entryId.empty()) << "the fixture's catalogue sells crates";
    const auto named = [&events](const std::string& name) {
        std::vector<Quarn::Analytics::EventParameters> found;
        for (const auto& [event, payload] : events)
            if (event == name) found.push_back(payload);
        return found;
    };
    const auto starts = named("Store.PurchaseStart");
    const auto completions = named("Store.PurchaseComplete");
    ASSERT_EQ(starts.size(), 1u);
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(named("FirstPurchase").size(), 1u) << "a fresh data folder's first purchase";
    // The event's own keys after the standard payload, then the session's two that the analytics
    // front adds to every payload it hands to the providers.
    const std::vector<std::string> own{"CurrencyUsed", "CurrencyAmount", "ItemType", "Item1Name", "Item1Amount", "ItemId", "Bonus",
                                       "MiniStoreFlag", "session_id", "event_order"};
    for (const auto& payload : {starts[0], completions[0]}) {
        EXPECT_EQ(KeysFrom(payload, "CurrencyUsed"), own) << payload.dump();
        EXPECT_EQ(payload.value("ItemId", std::string()), boot.entryId);
        EXPECT_EQ(payload.value("ItemType", std::string()), "Crate");
        EXPECT_EQ(payload.value("CurrencyUsed", std::string()), boot.entryPriceName);
        EXPECT_TRUE(payload.contains("UserId") && payload.at("UserId").is_string()) << "after the standard payload";
    }
    ASSERT_FALSE(boot.offerId.empty()) << "the heavy player's sync holds offers";
    const auto shown = named("Offer.Shown");
    ASSERT_EQ(shown.size(), 1u);
    const std::vector<std::string> offerKeys{"CurrencyUsed", "CurrencyAmount", "ItemType", "Item1Name", "Item1Amount", "ItemId",
                                             "Discount", "StartDate", "EndDate", "Price", "OfferName", "OfferType", "OfferGroupSize",
                                             "OfferGroupNumber", "OfferSource", "OfferPosition", "session_id", "event_order"};
    EXPECT_EQ(KeysFrom(shown[0], "CurrencyUsed"), offerKeys) << shown[0].dump();
    EXPECT_EQ(shown[0].value("ItemId", std::string()), boot.offerId);
    EXPECT_EQ(shown[0].value("ItemType", std::string()), "Offer");
    EXPECT_EQ(shown[0].value("OfferSource", std::string()), "Store");
}

}  // namespace
}  // namespace pitlune::client

// The heavy player's objectives and his club's tournament over the fixture's game side.
#include "features/platform_rows/ObjectiveScreensRow.h"
#include "features/progression/objectives/ObjectivesManager.h"
#include "testing/backend/FixtureObjectiveRoutes.h"
#include "testing/backend/FixtureTournamentRoutes.h"

namespace pitlune::client {
namespace {

// Runs frames until the condition holds, for at most two minutes of game time (the fixture
// answers on real sockets: game time stands while a reply is on its way).
boot_rig::FramesRun ObjectiveFramesUntil(kiln::HeadlessHost& host, const std::function<bool()>& condition) {
    return boot_rig::RunUntil(host, condition, {.gameSeconds = 120.0});
}

Objectives::ObjectivesManager* GameObjectives() {
    return dynamic_cast<Objectives::ObjectivesManager*>(Game::ObjectivesManager());
}

bool PopupOpen(PopupNames popup) {
    const QuarnScreenManager* screens = Game::ScreenManager();
    return screens != nullptr && screens->IsPopupOpen(popup);
}

// Boots the fixture's player with the game side on (the objectives data `objectivesFile`) and
// plays `atHome` at the first screen.
ClientOutcome BootWithObjectives(const char* objectivesFile, const std::function<void(kiln::HeadlessHost&)>& atHome,
                                 std::string& text) {
    testing::FixtureObjectivesFile() = objectivesFile;
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-objectives-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture.BaseUrl(), fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    parties.playAtFirstScreen = [&atHome](kiln::HeadlessHost& host) {
        atHome(host);
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    fixture.ReleaseHeld();
    std::filesystem::remove_all(data);
    testing::FixtureObjectivesFile() = testing::kFixtureObjectivesFile;
    text = out.str();
    return outcome;
}

// The sync gives the player both campaigns, the running one current with its points; at home the
// ended one is completed: the loading popup, then the points-to-coins popup with its own claimed
// points, and closing it credits as many coins, once.
TEST(ClientCompositionTest, AnEndedCampaignBecomesCoinsThroughThePopupAtHome) {
    struct Seen {
        size_t campaigns = 0;
        std::string current;
        int64_t points = -1;
        bool popup = false, closed = false;
        std::string convertedText;
        int64_t softBefore = -1, softAfter = -1, softLater = -1;
    } seen;
    std::string text;
    const ClientOutcome outcome = BootWithObjectives(testing::kFixtureObjectivesEndedFile, [&seen](kiln::HeadlessHost& host) {
        Objectives::ObjectivesManager* objectives = GameObjectives();
        ASSERT_NE(objectives, nullptr);
        seen.campaigns = objectives->Campaigns().size();
        const auto current = objectives->CurrentCampaign();
        seen.current = current ? current->ID.ToString() : "";
        seen.points = objectives->GetCurrentObjectivePoints();
        seen.popup = ObjectiveFramesUntil(host, [] { return ObjectivesToCoinsPopup().Shown().has_value() && PopupOpen(PopupNames::ObjectivesToCoinsPopup); });
        if (!seen.popup) return;
        seen.convertedText = ObjectivesToCoinsPopup().Texts().coinsReward;
        seen.softBefore = Game::BackendSessionState()->SoftCurrency;
        QuarnScreenManager::ClosePopup(PopupNames::ObjectivesToCoinsPopup);
        seen.closed = ObjectiveFramesUntil(host, [] { return !ObjectivesToCoinsPopup().Shown().has_value(); });
        seen.softAfter = Game::BackendSessionState()->SoftCurrency;
        boot_rig::RunFor(host, 1.0);
        seen.softLater = Game::BackendSessionState()->SoftCurrency;
    }, text);
    ASSERT_EQ(outcome.exitCode, 0) << text;
    const auto sync = nlohmann::json::parse(testing::FixtureBackend::SampleReply(testing::kFixtureObjectivesEndedFile));
    EXPECT_EQ(seen.campaigns, sync["objectivesCampaigns"].size());
    EXPECT_EQ(seen.current, sync["objectivesCampaigns"][0]["id"].get<std::string>());
    EXPECT_EQ(seen.points, sync["totalObjectivePoints"].get<int64_t>());
    ASSERT_TRUE(seen.popup) << text;
    // The ended campaign's two claimed objectives: 120 and 80 points, a coin each.
    EXPECT_EQ(seen.convertedText, "200");
    EXPECT_TRUE(seen.closed);
    EXPECT_EQ(seen.softAfter, seen.softBefore + 200);
    EXPECT_EQ(seen.softLater, seen.softAfter) << "credited once";
}

// The objectives tab's screen shows the current campaign's sections; a tap on the daily
// objective that is complete claims it: its points join the player's before the element shows
// it claimed.
TEST(ClientCompositionTest, TheObjectivesScreenClaimsACompleteObjectiveForItsPoints) {
    struct Seen {
        bool screen = false, claimed = false;
        size_t daily = 0, weekly = 0, special = 0;
        int64_t pointsBefore = -1, pointsAfter = -1;
    } seen;
    std::string text;
    const ClientOutcome outcome = BootWithObjectives(testing::kFixtureObjectivesFile, [&seen](kiln::HeadlessHost& host) {
        auto shown = [] {
            const QuarnScreenManager* screens = Game::ScreenManager();
            auto* screen = screens != nullptr ? dynamic_cast<UIGameObjectivesScreen*>(screens->CurrentScreen()) : nullptr;
            return screen != nullptr ? screen->Screen() : nullptr;
        };
        QuarnScreenManager::GoToScreen(ScreenNames::ObjectivesScreen);
        seen.screen = ObjectiveFramesUntil(host, [&] { return shown() != nullptr; });
        if (!seen.screen) return;
        Objectives::UIObjectivesScreen& screen = *shown();
        using Objectives::RefreshType;
        seen.daily = screen.Root(RefreshType::Daily).elements.size();
        seen.weekly = screen.Root(RefreshType::Weekly).elements.size();
        seen.special = screen.Root(RefreshType::Special).elements.size();
        seen.pointsBefore = GameObjectives()->GetCurrentObjectivePoints();
        Objectives::UIObjectivesElement* daily = nullptr;
        for (const auto& element : screen.Root(RefreshType::Daily).elements)
            if (element->CurrentObjective()) daily = element.get();
        if (daily == nullptr) return;
        daily->OnClickElement();
        ObjectiveFramesUntil(host, [&] { return GameObjectives()->GetCurrentObjectivePoints() != seen.pointsBefore; });
        seen.pointsAfter = GameObjectives()->GetCurrentObjectivePoints();
        const auto& progress = *daily->CurrentObjective()->Progress;
        seen.claimed = progress.Claimed || (progress.Update && progress.Update->Claimed);
    }, text);
    ASSERT_EQ(outcome.exitCode, 0) << text;
    ASSERT_TRUE(seen.screen) << text;
    EXPECT_EQ(seen.daily, 1u);
    EXPECT_EQ(seen.weekly, 1u);
    EXPECT_EQ(seen.special, 2u);
    EXPECT_EQ(seen.pointsAfter, seen.pointsBefore + 150) << text;
    EXPECT_TRUE(seen.claimed);
}

}  // namespace
}  // namespace pitlune::client

// The club tournament over the fixture's game side.
#include "features/club_rows/ClubTournamentRow.h"

namespace pitlune::client {
namespace {

// The heavy player's club runs a tournament; with the feature on (the content sample keeps its
// flag off, so the test switches the manager as the flag's change does), the tournament sync
// brings the previous event's pending result. The home button's entry claims it: the results
// screen walks the claim's boards, and the member prize's coins reach the player.
TEST(ClientCompositionTest, AClubTournamentsResultsReachTheHeavyPlayer) {
    struct Seen {
        bool synced = false, results = false;
        size_t pending = 0;
        std::optional<QZ::ClubTournaments::ClubTournamentLeaderboardType> firstTab;
        int64_t softBefore = -1, softAfter = -1;
    } seen;
    std::string text;
    const ClientOutcome outcome = BootWithObjectives(testing::kFixtureObjectivesFile, [&seen](kiln::HeadlessHost& host) {
        auto* row = dynamic_cast<ClubTournamentRow*>(Game::ClubTournamentManager());
        ASSERT_NE(row, nullptr);
        row->RefreshImplementation(true);
        auto done = std::make_shared<bool>(false);
        row->Manager().CallImmediateSync([done] { *done = true; }, [done] { *done = true; });
        seen.synced = ObjectiveFramesUntil(host, [done] { return *done; });
        const auto model = row->Manager().EventModel();
        seen.pending = model ? model->Results.size() : 0;
        if (seen.pending == 0) return;
        seen.softBefore = Game::BackendSessionState()->SoftCurrency;
        QuarnScreenManager::GoToScreen(ScreenNames::ClubTournamentLeaderboardScreen);
        auto resultsScreen = [] {
            const QuarnScreenManager* screens = Game::ScreenManager();
            auto* screen = screens != nullptr ? dynamic_cast<UIGameClubTournamentResultsScreen*>(screens->CurrentScreen()) : nullptr;
            return screen != nullptr ? screen->Screen() : nullptr;
        };
        seen.results = ObjectiveFramesUntil(host, [&] { return resultsScreen() != nullptr; });
        if (seen.results) seen.firstTab = resultsScreen()->ActiveTab();
        seen.softAfter = Game::BackendSessionState()->SoftCurrency;
    }, text);
    ASSERT_EQ(outcome.exitCode, 0) << text;
    EXPECT_TRUE(seen.synced);
    ASSERT_EQ(seen.pending, 1u) << text;
    ASSERT_TRUE(seen.results) << text;
    EXPECT_EQ(seen.firstTab, QZ::ClubTournaments::ClubTournamentLeaderboardType::Clubs);
    EXPECT_EQ(seen.softAfter, seen.softBefore + testing::kFixtureTournamentMemberCoins);
}

}  // namespace
}  // namespace pitlune::client

// The card manager of the booted program sends upgrades to the backend: an upgrade of one of the
// heavy player's components reaches the fixture's "api/game/upgradecard", and the record the
// reply carries becomes his card (one level up, the copies the server left him).
#include "features/collection/cards/CardManager.h"

#include <chrono>
#include <fstream>

namespace pitlune::client {
namespace {

TEST(ClientCompositionTest, AnUpgradeOnTheBootedHeavyPlayerReachesTheBackendAndUpdatesHisCard) {
    // One of the sample sync's components: wire level 1 (level 2 here), 132 copies.
    const std::string guid = "e12378e7-0183-54c6-afe2-ad3ff38b7889";
    const std::filesystem::path reply =
        std::filesystem::temp_directory_path() / ("pitlune-client-upgrade-reply-" + std::to_string(::getpid()) + ".json");
    {
        std::ofstream file(reply);
        file << R"({"card":{"level":2,"amount":100,"cardId":")" << guid << R"("}})";
    }
    std::unique_ptr<EmbeddedBackend> fixture = StartEmbeddedFixture({{"api/game/upgradecard", "200:" + reply.string()}});
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-upgrade-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture->BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture->BaseUrl(), fixture->CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    struct Seen {
        int32_t levelBefore = 0, levelAfter = 0;
        int32_t amountAfter = 0;
        std::optional<bool> success;
    } seen;
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        auto* cards = dynamic_cast<CardManager*>(Game::CardManager());
        if (cards == nullptr) return ClientPlay{1, "no card manager"};
        seen.levelBefore = cards->GetCardRecordLevel(guid);
        cards->UpgradeItem(guid, [&seen](bool success, int64_t) { seen.success = success; });
        boot_rig::RunUntil(host, [&seen] { return seen.success.has_value(); }, {.gameSeconds = 120.0});
        seen.levelAfter = cards->GetCardRecordLevel(guid);
        seen.amountAfter = static_cast<int32_t>(cards->GetCardRecordAmount(guid));
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    const std::vector<std::string> requests = fixture->RequestLines();
    fixture->ReleaseHeld();
    std::filesystem::remove_all(data);
    std::filesystem::remove(reply);
    ASSERT_EQ(outcome.exitCode, 0) << out.str();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "POST api/game/upgradecard"), 1) << ::testing::PrintToString(requests);
    ASSERT_TRUE(seen.success.has_value()) << "the upgrade never completed";
    EXPECT_TRUE(*seen.success);
    EXPECT_EQ(seen.levelBefore, 2);
    EXPECT_EQ(seen.levelAfter, 3);
    EXPECT_EQ(seen.amountAfter, 100);
}

}  // namespace
}  // namespace pitlune::client

// The program's local race settings give every series the content's tracks: a local duel
// searched on the booted heavy player's game becomes a race on the game's local race host, on a
// track of the content.
#include "race/live/SimDataManager.h"
#include "race/live/matchmaking/MatchMakingManager.h"

namespace pitlune::client {
namespace {

TEST(ClientCompositionTest, ALocalDuelOnTheProgramsSettingsRacesOnATrackOfTheContent) {
    std::unique_ptr<EmbeddedBackend> fixture = StartEmbeddedFixture({});
    SetFeatureRowSettings(ProgramRowSettings());
    rows::SetLocalRaceRowSettings(ProgramLocalRaceRowSettings());
    struct ClearSettings {
        ~ClearSettings() {
            SetFeatureRowSettings({});
            rows::SetLocalRaceRowSettings({});
        }
    } clearSettings;
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-local-duel-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture->BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture->BaseUrl(), fixture->CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    std::optional<bool> found;
    std::string track, error;
    bool contentTrack = false;
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        auto* manager = dynamic_cast<QZSimulation::MatchMakingManager*>(Game::MatchMaking());
        auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(Game::SimDataManager());
        if (manager == nullptr || simData == nullptr) return ClientPlay{1, "no matchmaking or simulation data"};
        manager->SwitchMode(QZSimulation::MatchMakingManager::Mode::Local);
        try {
            manager->FindMatch(QZSimulation::MatchmakeType::Duel, [&found](bool ok) { found = ok; });
        } catch (const std::exception& thrown) {
            error = thrown.what();
        }
        for (int frame = 0; frame < 300 && !found && error.empty(); ++frame) boot_rig::RunFor(host, 1.0 / 30.0);
        if (manager->Race() && manager->CurrentMatchRequest() && manager->CurrentMatchRequest()->TrackData) {
            track = manager->CurrentMatchRequest()->TrackData->TrackDataGuid();
            contentTrack = simData->TrackDTOs().count(track) == 1;
        }
        manager->EndMatch({});
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    fixture->ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_EQ(outcome.exitCode, 0) << out.str();
    EXPECT_EQ(error, "") << "a local duel without tracks is refused";
    ASSERT_EQ(found, std::optional<bool>(true)) << out.str();
    EXPECT_TRUE(contentTrack) << track;
}

}  // namespace
}  // namespace pitlune::client

// The program's audio: the audio manager over the loopback device, driven by the engine's
// frames. A tap on the booted home screen's race button, given the designers' click sound, is
// heard in the frames that follow; before it the loopback renders silence.
#include "apps/pitlune-client/ClientAudio.h"
#include "ui/widgets/QuarnButton.h"

namespace pitlune::client {
namespace {

TEST(ClientCompositionTest, ATapOnTheBootedHomeScreenIsHeardThroughTheAudioManager) {
    std::unique_ptr<EmbeddedBackend> fixture = StartEmbeddedFixture({});
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-audio-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.dumpWiring = true;
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture->BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture->BaseUrl(), fixture->CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    struct Heard {
        bool composed = false, buttonFound = false;
        float before = -1.0f, after = -1.0f;
        int64_t renderedBefore = 0, renderedAfter = 0;
        std::string tapError;
    } heard;
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        ClientAudio* audio = ClientAudio::Current();
        heard.composed = audio != nullptr;
        if (audio == nullptr) return ClientPlay{1, "no audio"};
        // The home screen's own sounds (a popup's noise) die away first.
        boot_rig::RunFor(host, 2.0);
        audio->TakePeak();
        boot_rig::RunFor(host, 0.5);
        heard.before = audio->TakePeak();
        heard.renderedBefore = audio->RenderedFrames();
        QuarnButton* button = nullptr;
        if (const QuarnScreenManager* screens = Game::ScreenManager(); screens != nullptr && screens->CurrentScreen() != nullptr)
            for (QuarnButton* each : screens->CurrentScreen()->GetGameObject().GetComponentsInChildren<QuarnButton>())
                if (each->GetGameObject().GetName() == "RaceButton") button = each;
        heard.buttonFound = button != nullptr;
        if (button == nullptr) return ClientPlay{1, "no race button"};
        button->SetOnClickSound(SoundClipNames::DefaultButtonPress);
        std::ostringstream taps;
        const auto script = HeadlessClientScene::ParseTaps("HomeScreen HomeScreen/RaceButton", heard.tapError);
        if (script) heard.tapError = HeadlessClientScene::PlayTaps(host, *script, 30.0, 10.0, taps);
        // The clip is decoded on a worker and handed back through a frame.
        float peak = 0.0f;
        boot_rig::RunUntil(host, [&peak] { return peak >= 0.05f; },
                           {.gameSeconds = 60.0, .eachFrame = [&peak, audio] { peak = std::max(peak, audio->TakePeak()); }});
        heard.after = peak;
        heard.renderedAfter = audio->RenderedFrames();
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    fixture->ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_EQ(outcome.exitCode, 0) << out.str();
    ASSERT_TRUE(heard.composed);
    EXPECT_NE(out.str().find("\naudio: loopback at 48000 Hz, 3 clips"), std::string::npos) << out.str();
    ASSERT_TRUE(heard.buttonFound);
    EXPECT_EQ(heard.tapError, "");
    EXPECT_GT(heard.renderedBefore, 0) << "the engine's frames render the loopback";
    EXPECT_LT(heard.before, 1e-3f) << "silence before the tap";
    EXPECT_GE(heard.after, 0.05f) << "the click is heard";
    EXPECT_GT(heard.renderedAfter, heard.renderedBefore);
}

}  // namespace
}  // namespace pitlune::client

// In-app messages and deep links reach the booted program: the marketing SDK asks the campaigns
// fixture for the player's messages over TLS once the boot's manager exists, the home screen's
// chains show the newest in the yes/no popup; a link the program was started with runs its
// action when the home screen arrives.
#include "app/game/IGamePopups.h"
#include "features/home/deeplinks/DeepLinkUrl.h"
#include "features/platform_rows/HomeChainsRow.h"
#include "features/platform_rows/MarketingRow.h"
#include "backend/rest/QuarnBackend.h"
#include "platform/data/marketing/MarketingBridge.h"
#include "platform/data/marketing/MarketingSdk.h"
#include "platform/data/marketing/QuarnServer.h"

namespace pitlune::client {
namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string ChainsLog() {
    const Game* game = Game::Instance();
    const auto* chains = game != nullptr ? game->GetGameObject().GetComponent<HomeScreenChains>() : nullptr;
    std::string lines;
    if (chains != nullptr)
        for (const std::string& line : chains->Log()) lines += line + "; ";
    return lines;
}

std::string CurrentScreenName() {
    const QuarnScreenManager* screens = Game::ScreenManager();
    const QuarnScreenBase* current = screens != nullptr ? screens->CurrentScreen() : nullptr;
    return current != nullptr ? std::string(UIEnumName(current->ScreenName())) : "";
}

TEST(ClientCompositionTest, TheBootedHomeScreenShowsTheNewestInAppMessageFromTheService) {
    const std::string credential = "user:" + std::string(64, 'm');
    pitlune::testing::CampaignsFixture campaigns(credential);
    std::unique_ptr<EmbeddedBackend> fixture = StartEmbeddedFixture({});
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-inapp-");
    std::filesystem::create_directories(data);
    const std::string bundle = (data / "ca-bundle.pem").string();
    std::ofstream(bundle) << ReadAll(fixture->CaFile()) << ReadAll(campaigns.CaFile());

    ProgramOptions options = boot_rig::BootOptions(data / "client");
    options.client.secondsAfterFirstScreen = 4.0;
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture->BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture->BaseUrl(), bundle);
    parties.clock = kiln::ClockMode::Virtual;
    marketing::QuarnServer server(marketing::QZQuarnCampaignsSettings(campaigns.Origin(), credential));
    auto sdk = std::make_shared<marketing::RecordingMarketingSdk>(
        EventRouter::Global(),
        marketing::MarketingSdkSettings{campaigns.Origin() + "/" + pitlune::testing::CampaignsFixture::kInAppMessagesPath,
                                        server.FormatAuthHeader()});
    SetMarketingRowSettings({sdk, std::nullopt});
    size_t waiting = 99;
    bool popupOpen = false;
    std::string chains;
    std::string player;
    bool bridgeInitialised = false, listenerInstalled = false;
    size_t bridgeHeld = 99;
    parties.afterFirstScreenFrame = [&] {
        const marketing::InAppMessagingManager* messages = ComposedInAppMessages();
        waiting = messages != nullptr ? messages->InAppMessagesToShow().size() : 99;
        QuarnBackend* backend = Game::Setup().backend ? Game::Setup().backend() : nullptr;
        player = backend != nullptr ? backend->UserId() : std::string();
        listenerInstalled = sdk->HasInAppMessageListener();
        if (const marketing::MarketingBridge* bridge = ComposedMarketingBridge()) {
            bridgeInitialised = bridge->IsGameInitialised();
            bridgeHeld = bridge->HeldNotifications();
        }
        const Game* game = Game::Instance();
        popupOpen = popupOpen || (game != nullptr && game->Popups() != nullptr && game->Popups()->IsPopupOpen(PopupNames::YesNoPopup));
        chains = ChainsLog();
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    SetMarketingRowSettings({});
    fixture->ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_EQ(outcome.exitCode, 0) << out.str();

    const auto asked = campaigns.Server().RequestsTo(pitlune::testing::CampaignsFixture::kInAppMessagesPath);
    ASSERT_EQ(asked.size(), 1u) << "one request per start";
    ASSERT_EQ(sdk->Displayed().size(), 1u) << "chains: " << chains << "\n" << out.str();
    EXPECT_EQ(sdk->Displayed()[0]._message, "New livery pack in the store") << "the last one received is shown first";
    EXPECT_EQ(sdk->Displayed()[0]._extras.at("title"), "Liveries");
    EXPECT_TRUE(popupOpen) << chains;
    EXPECT_EQ(waiting, 1u) << "the other valid message waits; the one without text was discarded";
    EXPECT_NE(out.str().find("Discarding in-app message, as we received an invalid message string"), std::string::npos)
        << out.str();
    EXPECT_EQ(out.str().find(std::string(32, 'm')), std::string::npos) << "the credential reaches no log";
    // The messages came through the game's bridge to the SDK: handed on once the game was
    // initialised, the display announced through the bridge's listener, and the SDK's user
    // switched to the backend's player at the profile's change (the fixture's login gives none
    // here, so the id is the empty one the login manager has).
    EXPECT_TRUE(bridgeInitialised);
    EXPECT_EQ(bridgeHeld, 0u);
    EXPECT_TRUE(listenerInstalled);
    EXPECT_FALSE(sdk->HasInAppMessageListener()) << "the bridge over a replaced SDK is gone, its listener with it";
    EXPECT_NE(out.str().find("OnInAppMessageReceived.  Message: "), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("BeforeInAppMessageDisplayed. Message: New livery pack in the store)"), std::string::npos) << out.str();
    EXPECT_NE(std::find(sdk->Calls().begin(), sdk->Calls().end(), "user " + player), sdk->Calls().end())
        << ::testing::PrintToString(sdk->Calls());
}

// The link is read as main.cpp reads --deep-link; the heavy player's home screen runs its action
// on arrival (the store opens on its crates), and the waiting action is gone.
TEST(ClientCompositionTest, ALinkTheProgramStartsWithOpensItsTargetWhenHomeArrives) {
    std::unique_ptr<EmbeddedBackend> fixture = StartEmbeddedFixture({});
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-link-");
    ProgramOptions options = boot_rig::BootOptions(data / "client");
    options.client.secondsAfterFirstScreen = 3.0;
    std::string error;
    options.deepLink = deeplinks::ParseDeepLinkUrl("pitlune://open?DeepLinkAction=GotoStore&StoreSection=crates",
                                                   ProgramShareSettings(), error);
    ASSERT_TRUE(options.deepLink.has_value()) << error;
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture->BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture->BaseUrl(), fixture->CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    std::vector<std::string> screens;
    bool waitingAtEnd = true;
    std::string chains;
    parties.afterFirstScreenFrame = [&] {
        const std::string screen = CurrentScreenName();
        if (screens.empty() || screens.back() != screen) screens.push_back(screen);
        const deeplinks::DeepLinkProcessor* links = ComposedDeepLinks();
        waitingAtEnd = links == nullptr || links->HasCachedAction();
        chains = ChainsLog();
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    fixture->ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_EQ(outcome.exitCode, 0) << out.str();
    ASSERT_FALSE(screens.empty());
    EXPECT_EQ(screens.back(), "StoreScreen") << "chains: " << chains;
    EXPECT_FALSE(waitingAtEnd) << "the action runs once";
    EXPECT_NE(out.str().find("Processing deep link for key GotoStore"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace pitlune::client

// The club manager's reports reach the program's analytics providers through the hooks the
// collector row installs: the heavy player's club manager (in his club from the sync) hears a
// join and a founding, and "Club.Join", "Club.Create" and the founding fee's "Currency.Spent"
// are recorded in that order.
#include "features/clubs/game/QZClubManager.h"

namespace pitlune::client {
namespace {

TEST(ClientCompositionTest, TheClubManagersJoinAndFoundingReachTheAnalyticsProviders) {
    std::unique_ptr<EmbeddedBackend> fixture = StartEmbeddedFixture({});
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-club-analytics-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.secondsAfterFirstScreen = 1.0;
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture->BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture->BaseUrl(), fixture->CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    // What the program's product-analytics provider was sent.
    const Quarn::Analytics::InspectedProviderEvents productAnalytics("OfflineProductAnalytics");
    bool hooked = false, inClub = false;
    int frames = 0;
    parties.afterFirstScreenFrame = [&] {
        if (++frames != 3) return;
        auto* clubs = dynamic_cast<QZ::Clubs::QZClubManager*>(Game::QZClubManager());
        if (clubs == nullptr) return;
        hooked = static_cast<bool>(clubs->AnalyticsHooks().clubJoined);
        inClub = clubs->IsUserInClub();
        clubs->SetJoinSource("ClubScreen");
        EventRouter::Global().RouteEvent(ClubEventCode::Club_UserClubJoined, Quarn::Clubs::ClubJoinResult::Success);
        EventRouter::Global().RouteEvent(ClubEventCode::Club_UserClubCreated, Quarn::Clubs::ClubCreationResult::Success);
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    fixture->ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_EQ(outcome.exitCode, 0) << out.str();
    EXPECT_TRUE(hooked) << "the collector row installed the club manager's hooks";
    ASSERT_TRUE(inClub) << "the heavy player's sync puts him in his club";
    std::vector<std::string> clubEvents;
    std::string joinSource;
    for (const auto& [name, payload] : productAnalytics.Events()) {
        if (name == "Club.Join") joinSource = payload.value("JoinSource", std::string());
        if (name == "Club.Join" || name == "Club.Create" ||
            (name == "Currency.Spent" && payload.value("PurchaseType", std::string()) == "ClubCreationFee"))
            clubEvents.push_back(name);
    }
    EXPECT_EQ(clubEvents, (std::vector<std::string>{"Club.Join", "Club.Create", "Currency.Spent"}));
    EXPECT_EQ(joinSource, "ClubScreen");
}

}  // namespace
}  // namespace pitlune::client

// ---- the debug panel's sections over the game's own managers ----
#ifdef PITLUNE_DEBUG_TOOLS
#include "debug/meta/panel/DebugGuiHost.h"
#include "debug/race/progression/DebugFeatureFlags.h"
#include "engine/Engine.h"
#include "features/game_rows/LocalRaceRow.h"
#include "platform/data/FeatureFlagsManager.h"
#include "testing/backend/FixtureWebStore.h"

namespace pitlune::client {
namespace {

// The panel's GUI of the engine running now (the one the program's panel draws on).
DebugGui& CurrentPanelGui() { return kiln::Engine::Current().GetExtension<DebugGuiHost>().Gui(); }

// The label of the panel's last pass that holds `text`; null when none does.
const DebugGuiItem* LabelHolding(const std::string& text) {
    for (const DebugGuiItem& item : CurrentPanelGui().Items())
        if (item.kind == "label" && item.caption.find(text) != std::string::npos) return &item;
    return nullptr;
}

// "Feature Flags" lists the game's flag manager with its live values, "Player Stats" fetches the
// player's statistics through the game's manager from the backend, "Track Override" works the
// game's local race host's switch and "DeepLinks" hands its payload to the boot's processor.
TEST(ClientCompositionTest, TheDebugPanelsFlagsStatsAndTrackOverrideReadTheGame) {
    struct Seen {
        bool flagsOpened = false, flagShown = false;
        std::string flagCaption;
        bool statsOpened = false, fetchPressed = false, skillShown = false;
        bool overrideOpened = false, lapsPressed = false, hostPresent = false;
        bool lapsBefore = true, lapsAfter = false, lapsLabelAfter = false;
        bool linksOpened = false, linkPressed = false, linkHeldBefore = true, linkTaken = false;
    } seen;
    const DebugPanelBoot boot = BootWithDebugPanel([&seen](PanelAtHome& panel) {
        const IFeatureFlagsManager* row = Game::FeatureFlagsManager();
        const FeatureFlagsManager* flags = row != nullptr ? row->AsFeatureFlagsManager() : nullptr;
        ASSERT_NE(flags, nullptr) << "row 35 is the platform's flag manager";
        const std::vector<FeatureFlagKey> keys = flags->GetAllFeatureFlagKeys();
        ASSERT_FALSE(keys.empty());
        // The last key: the list is drawn in the manager's order, the last is drawn only if all are.
        const FeatureFlagKey key = keys.back();
        seen.flagCaption = DebugFeatureFlags::GetFeatureName(key) + (flags->IsFeatureEnabled(key) ? ": On" : ": Off");
        seen.flagsOpened = panel.OpenSection("Feature Flags");
        panel.Frames(1);
        seen.flagShown = CurrentPanelGui().Find(seen.flagCaption) != nullptr;
        panel.Press("Feature Flags");

        seen.statsOpened = panel.OpenSection("Player Stats");
        seen.fetchPressed = panel.Press("Fetch stats");
        const std::string skill = "Skill Points: " + std::to_string(testing::kFixtureSkillPoints);
        seen.skillShown = panel.FramesUntil([&] { return CurrentPanelGui().Find(skill) != nullptr; });
        panel.Press("Player Stats");

        QZSimulation::FakeServer* host = rows::GameFakeServer();
        seen.hostPresent = host != nullptr;
        if (host == nullptr) return;
        seen.lapsBefore = host->InfiniteLaps;
        seen.overrideOpened = panel.OpenSection("Track Override - NONE");
        seen.lapsPressed = panel.Press("Infinite Laps: False");
        seen.lapsAfter = host->InfiniteLaps;
        panel.Frames(1);
        seen.lapsLabelAfter = CurrentPanelGui().Find("Infinite Laps: True") != nullptr;
        host->InfiniteLaps = false;
        panel.Press("Track Override - NONE");

        // The link's payload reaches the boot's deep-link processor, which holds its action for
        // home's arrival chain (or has run it: the store is shown).
        const deeplinks::DeepLinkProcessor* processor = ComposedDeepLinks();
        seen.linkHeldBefore = processor == nullptr || processor->HasCachedAction();
        seen.linksOpened = panel.OpenSection("DeepLinks");
        seen.linkPressed = panel.Press("Store Deeplink");
        seen.linkTaken = panel.FramesUntil([] {
            const deeplinks::DeepLinkProcessor* links = ComposedDeepLinks();
            return links != nullptr && (links->HasCachedAction() || CurrentScreenName() == "StoreScreen");
        });
    }, true);
    ASSERT_EQ(boot.outcome.exitCode, 0) << boot.text;
    EXPECT_TRUE(seen.flagsOpened);
    EXPECT_TRUE(seen.flagShown) << "the flag and its live value: " << seen.flagCaption;
    EXPECT_TRUE(seen.statsOpened && seen.fetchPressed);
    EXPECT_TRUE(seen.skillShown) << "the backend's statistics reached the section";
    EXPECT_EQ(CountOf(boot.fixtureRequests, "POST api/game/stats"), 1u);
    ASSERT_TRUE(seen.hostPresent) << "the game has its local race host";
    EXPECT_TRUE(seen.overrideOpened && seen.lapsPressed);
    EXPECT_FALSE(seen.lapsBefore);
    EXPECT_TRUE(seen.lapsAfter) << "the press switched the game's host";
    EXPECT_TRUE(seen.lapsLabelAfter);
    EXPECT_TRUE(seen.linksOpened && seen.linkPressed);
    EXPECT_TRUE(seen.linkTaken) << "the game's processor took the store link";
    EXPECT_FALSE(seen.linkHeldBefore) << "the boot's processor, holding no link before the press";
    const std::string unfilled = WiringLine(boot.text, "debug panel unfilled: ");
    EXPECT_EQ(unfilled.find("Player Stats ("), std::string::npos) << unfilled;
    EXPECT_EQ(unfilled.find("fakeServer"), std::string::npos) << unfilled;
}

// What the live match's sections read, taken while the race runs.
struct LiveSectionsSeen {
    bool raced = false;
    bool multiplayerOpened = false, matchLogOpened = false, raceOpened = false, removePressed = false;
    std::string expectedTrack, expectedSeed, firstSessionLog;
    std::string raceLines;
    bool sessionLogShown = false;
    size_t setBoostsBefore = 0, setBoostsAfter = 0;
};

// The duel of PlayDuelThroughTheRow up to its qualifying, then the panel: "Multiplayer" with the
// match's track and seed, "Match Log" with matchmaking's session lines, and the Race section's
// boost removal on the wire.
void ReadLiveSections(RowDuel& duel, kiln::HeadlessHost& engine, DebugComposition& debug, LiveSectionsSeen& seen) {
    auto* manager = dynamic_cast<MatchMakingManager*>(Game::MatchMaking());
    auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(Game::SimDataManager());
    auto* cards = dynamic_cast<CardManager*>(Game::CardManager());
    ASSERT_TRUE(manager != nullptr && simData != nullptr && cards != nullptr);
    QZSimulation::testing::LoadDesignContent(*simData, *simData->GetLocalSimData());
    simData->IsTrackAILoadoutsEnabled = true;
    // Two drivers and a component of each part, as the search's loadout needs.
    auto deck = std::make_shared<CardDeckDTO>();
    deck->drivers.emplace();
    deck->carparts.emplace();
    // The catalogue lists a card once per level: each is held once.
    auto hold = [](base::WireRecordArray<CardRecordDTO>& records, const std::string& guid) {
        for (const auto& record : *records)
            if (record->cardId == guid) return;
        auto record = std::make_shared<CardRecordDTO>();
        record->cardId = guid;
        record->level = 0;
        record->amount = 1;
        records->push_back(record);
    };
    for (const auto& driver : cards->Drivers())
        if (deck->drivers->size() < 2 && driver->CardRarity != Rarity::Legendary && cards->IsDriver(driver->GUID))
            hold(deck->drivers, driver->GUID);
    std::set<ComponentCard::CarpartType> parts;
    for (const auto& component : cards->Components())
        if (cards->IsComponent(component->GUID) && parts.insert(component->ComponentType()).second)
            hold(deck->carparts, component->GUID);
    cards->SetDeckFromServer(deck);
    std::optional<bool> found;
    manager->FindMatch(QZSimulation::MatchmakeType::Duel, [&found](bool ok) { found = ok; });
    ASSERT_TRUE(duel.FramesUntil(engine, [&] { return found.has_value(); }, 3000));
    ASSERT_TRUE(*found);
    const auto qualifying = [&] {
        const RaceMode mode = duel.Race() != nullptr ? duel.Race()->GetRaceMode() : RaceMode::None;
        return mode == RaceMode::Qualifying || mode == RaceMode::QualifyingEndCountdown || mode == RaceMode::RaceCountdown ||
               mode == RaceMode::Race;
    };
    ASSERT_TRUE(duel.FramesUntil(engine, qualifying, 20000)) << "the race reached its qualifying";
    seen.expectedTrack = manager->CurrentMatchRequest()->TrackData->TrackDataGuid();
    seen.expectedSeed = std::to_string(manager->RaceReadyMessage->RandomSeed);
    const std::vector<std::string> logs = manager->GetSessionLogs();
    ASSERT_FALSE(logs.empty()) << "matchmaking recorded the session's start";
    seen.firstSessionLog = logs.front();

    PanelAtHome panel(engine, debug);
    seen.multiplayerOpened = panel.OpenSection("Multiplayer");
    panel.Frames(1);
    if (const DebugGuiItem* lines = LabelHolding("Match Seed: ")) seen.raceLines = lines->caption;
    panel.Press("Multiplayer");
    seen.matchLogOpened = panel.OpenSection("Match Log");
    panel.Frames(1);
    seen.sessionLogShown = CurrentPanelGui().Find(seen.firstSessionLog) != nullptr;
    panel.Press("Match Log");
    // The race server's receipts of the command, as its log records them.
    const auto setBoosts = [&duel] {
        const auto lines = duel.host.Log()->Lines();
        return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [](const auto& line) {
            return line.text.find("Received SetBoost from player") != std::string::npos;
        }));
    };
    seen.raceOpened = panel.OpenSection("Race");
    seen.setBoostsBefore = setBoosts();
    seen.removePressed = panel.Press("Remove Boost from Driver 0");
    // Frames with the host's passes until the command has reached it (or a few seconds of them).
    duel.FramesUntil(engine, [&] { return setBoosts() > seen.setBoostsBefore; }, 600);
    duel.FramesUntil(engine, [] { return false; }, 30);
    seen.setBoostsAfter = setBoosts();
    DebugPanel::Close();
    panel.Frames(1);
    manager->EndMatch({});
    seen.raced = true;
}

TEST(ClientCompositionTest, TheDebugPanelsLiveMatchSectionsShowTheMatchAndSendItsCommands) {
    RowDuel duel;
    const boot_rig::ProgramRows programRows;
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-debug-duel-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.dumpWiring = true;
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(duel.fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(duel.fixture.BaseUrl(), duel.fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    kiln::HeadlessHost* engine = nullptr;
    std::vector<std::string> raceLog;
    base::EventHandle logHandle;
    parties.onEngine = [&](kiln::HeadlessHost& host) {
        engine = &host;
        logHandle = host.GetEngine().GetLog().MessageReceived.Subscribe([&raceLog](const std::string& line, const std::string&, kiln::LogType) {
            if (line.find("MatchMaking") != std::string::npos || line.find("ClientRace") != std::string::npos) raceLog.push_back(line);
        });
    };
    DebugComposition* debug = nullptr;
    auto programTools = parties.composeTools;
    ASSERT_TRUE(static_cast<bool>(programTools));
    parties.composeTools = [programTools, &debug](kiln::HeadlessHost& host) -> std::unique_ptr<ClientTools> {
        std::unique_ptr<ClientTools> tools = programTools(host);
        debug = dynamic_cast<DebugComposition*>(WrappedTools(tools.get()));
        return tools;
    };
    LiveSectionsSeen seen;
    const auto describe = parties.describeFeatures;
    parties.describeFeatures = [&](const SyncReceivers& receivers) {
        std::vector<std::string> lines = describe(receivers);
        if (debug != nullptr) ReadLiveSections(duel, *engine, *debug, seen);
        if (!seen.raced)
            for (const std::string& line : raceLog) std::cerr << "game log: " << line << "\n";
        return lines;
    };
    std::ostringstream out, err;
    const ClientOutcome boot = RunComposedClient(options.client, parties, out, err);
    std::filesystem::remove_all(data);
    ASSERT_EQ(boot.exitCode, 0) << out.str();
    ASSERT_TRUE(seen.raced);
    EXPECT_TRUE(seen.multiplayerOpened && seen.matchLogOpened && seen.raceOpened);
    EXPECT_NE(seen.raceLines.find("Track GUID: " + seen.expectedTrack + "\n"), std::string::npos) << seen.raceLines;
    EXPECT_NE(seen.raceLines.find("Match Seed: " + seen.expectedSeed + "\n"), std::string::npos) << seen.raceLines;
    EXPECT_TRUE(seen.sessionLogShown) << seen.firstSessionLog;
    EXPECT_TRUE(seen.removePressed);
    EXPECT_EQ(seen.setBoostsAfter, seen.setBoostsBefore + 1) << "a car without a boost: one clearing SetBoost";
}

}  // namespace
}  // namespace pitlune::client
#endif  // PITLUNE_DEBUG_TOOLS

// ---- a local duel driven through the debug panel ----
#ifdef PITLUNE_DEBUG_TOOLS
namespace pitlune::client {
namespace {

// The local race's fixed step as the game runs it: the race, the host's tick after it, the
// frame's matchmaking update; until `done` or the step limit.
bool StepLocalRace(ClientRace& race, QZSimulation::FakeServer& host, MatchMakingManager& manager, const std::function<bool()>& done) {
    for (int32_t step = 0; step < 400000; ++step) {
        if (done()) return true;
        if (race.GetRaceMode() == RaceMode::Qualifying) race.CmdFinishedQualifyingAnim();
        race.FixedUpdate(0.033f);
        host.FixedStep();
        manager.UpdateMatchmaking();
    }
    return done();
}

// A local duel on the game's local race host, started at home: the Race section knows it for
// a local race, and its "Win Race" closes the panel and ends the race with the player's win.
TEST(ClientCompositionTest, ALocalDuelWonThroughTheDebugPanelEndsWithThePlayersWin) {
    SetFeatureRowSettings(ProgramRowSettings());
    rows::LocalRaceRowSettings local = ProgramLocalRaceRowSettings();
    // The sample player holds none of the content's cards: every team races the strongest car.
    local.loadoutStats = [](const TeamLoadoutData&) {
        auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(Game::SimDataManager());
        return simData->DefaultGameRules()->CreateMaximumLoadoutForSeason(false);
    };
    // The AI teams keep the program's loadouts: without them the client's race would never leave qualifying.
    rows::SetLocalRaceRowSettings(local);
    struct ClearSettings {
        ~ClearSettings() {
            SetFeatureRowSettings({});
            rows::SetLocalRaceRowSettings({});
        }
    } clearSettings;
    struct Seen {
        bool started = false, inRace = false, opened = false, localShown = false, pressedAndClosed = false, finished = false;
        RaceResult result = RaceResult::Draw;
        RaceMode modeReached = RaceMode::None;
        std::string drawn;  // the open Race section's controls, for the failure messages
    } seen;
    const DebugPanelBoot boot = BootWithDebugPanel([&seen](PanelAtHome& panel) {
        auto* manager = dynamic_cast<MatchMakingManager*>(Game::MatchMaking());
        auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(Game::SimDataManager());
        ASSERT_TRUE(manager != nullptr && simData != nullptr);
        QZSimulation::testing::LoadDesignContent(*simData, *simData->GetLocalSimData());
        manager->SwitchMode(MatchMakingManager::Mode::Local);
        std::optional<bool> found;
        manager->FindMatch(QZSimulation::MatchmakeType::Duel, [&found](bool ok) { found = ok; });
        panel.FramesUntil([&] { return found.has_value(); });
        auto* race = dynamic_cast<ClientRace*>(Game::Race());
        QZSimulation::FakeServer* host = rows::GameFakeServer();
        ASSERT_TRUE(found.value_or(false) && race != nullptr && host != nullptr && host->Race() != nullptr);
        seen.started = true;
        race->OnTrackLoaded(std::make_shared<QZSimulation::ClientTrack>(
            JsonDataProvider(boot_rig::DesignFolder()).GetTrack(manager->CurrentMatchRequest()->TrackData->TrackLayoutGuid())));
        race->CmdPlayerReadyForQualifying();
        seen.inRace = StepLocalRace(*race, *host, *manager, [&] { return race->GetRaceMode() == RaceMode::Race; });
        seen.modeReached = race->GetRaceMode();
        if (!seen.inRace) return;
        seen.opened = panel.OpenSection("Race");
        // The grid's press opens the section in its own pass: the section is drawn from the next one.
        panel.Frames(1);
        seen.localShown = CurrentPanelGui().Find("Debug Local Race: True") != nullptr;
        for (const DebugGuiItem& item : CurrentPanelGui().Items()) seen.drawn += item.kind + " " + item.caption + "\n";
        // A closing button. The host applies the win within the press's frames, so a second press
        // in the same race is not possible here (the section's own tests send one win for two presses).
        // The panel reads as open for the rest of the frame that closed it.
        seen.pressedAndClosed = panel.Press("Win Race");
        panel.Frames(1);
        seen.pressedAndClosed = seen.pressedAndClosed && !DebugPanel::IsOpen();
        seen.finished = StepLocalRace(*race, *host, *manager, [&] { return race->RaceFinished != nullptr; });
        if (seen.finished) seen.result = race->GetServerRaceResult();
        manager->EndMatch({});
    });
    ASSERT_EQ(boot.outcome.exitCode, 0) << boot.text;
    ASSERT_TRUE(seen.started) << "a local duel started on the game's host";
    ASSERT_TRUE(seen.inRace) << "the duel reached its race, not " << ToString(seen.modeReached);
    EXPECT_TRUE(seen.opened);
    EXPECT_TRUE(seen.localShown) << "the Race section reads the game's local race host\n" << seen.drawn;
    EXPECT_TRUE(seen.pressedAndClosed) << "\"Win Race\" is drawn and closes the panel";
    ASSERT_TRUE(seen.finished) << "the win ended the race";
    EXPECT_EQ(seen.result, RaceResult::PlayerWon) << "neither the rival's win nor a draw";
}

}  // namespace
}  // namespace pitlune::client
#endif  // PITLUNE_DEBUG_TOOLS

// The game's log lines join the program's own lines, but not with --quiet, and the REST
// client's plain traces (request headers, reply bodies) stay out: each request has its line.
namespace pitlune::client {
namespace {

TEST(ClientCompositionTest, TheGamesLogLinesJoinTheProgramsOutputUnlessQuiet) {
    SilentListener silent(true);  // takes the requests, never answers
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("pitlune-client-log-lines-" + std::to_string(::getpid()));
    for (const bool quiet : {false, true}) {
        SCOPED_TRACE(quiet ? "quiet" : "not quiet");
        std::filesystem::remove_all(data);
        ProgramOptions options;
        options.backend = silent.Url();
        options.ageGroup = 2;
        options.client.dataFolder = data.string();
        options.client.stepTimeoutSeconds = 1.0;
        options.client.quiet = quiet;
        ClientPlatform platform(silent.Url(), options);
        ClientParties parties = platform.Parties(silent.Url(), "");
        parties.clock = kiln::ClockMode::Virtual;
        std::ostringstream out, err;
        const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
        EXPECT_EQ(outcome.exitCode, 1) << out.str();
        if (quiet) {
            EXPECT_EQ(out.str(), outcome.message + "\n");
        } else {
            EXPECT_NE(out.str().find("\nlog: [BootAnalytics] "), std::string::npos) << out.str();
            EXPECT_NE(out.str().find("\nrequest: "), std::string::npos) << out.str();
            EXPECT_EQ(out.str().find("log: [QuarnBackend_RESTAPI] "), std::string::npos) << out.str();
        }
    }
    std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace pitlune::client

// ---- the currency section's Clear at the fixture ----

#ifdef PITLUNE_DEBUG_TOOLS
namespace pitlune::client {
namespace {

// After "+1K SC" has landed, "Clear Soft Currency" sends the negated balance and the fixture's
// reply lands the session's soft balance on 0 (its game side on, so the debug route answers).
TEST(ClientCompositionTest, TheCurrencySectionsClearLandsTheSoftBalanceOnZero) {
    int64_t before = -1, afterAdd = -1, afterClear = -1;
    bool pressedAdd = false, pressedClear = false;
    const DebugPanelBoot boot = BootWithDebugPanel([&](PanelAtHome& panel) {
        ASSERT_NE(Game::BackendSessionState(), nullptr);
        before = Game::BackendSessionState()->SoftCurrency;
        pressedAdd = panel.OpenSection("Currency") && panel.Press("+1K SC");
        panel.FramesUntil([&] { return Game::BackendSessionState()->SoftCurrency == before + 1000; });
        afterAdd = Game::BackendSessionState()->SoftCurrency;
        // The page counts the change answered on a later frame, and only then opens Clear.
        int frames = 0;
        panel.FramesUntil([&] { return ++frames > 10; });
        pressedClear = panel.Press("Clear Soft Currency");
        panel.FramesUntil([&] { return Game::BackendSessionState()->SoftCurrency == 0; });
        afterClear = Game::BackendSessionState()->SoftCurrency;
    }, true);
    ASSERT_EQ(boot.outcome.exitCode, 0) << boot.text;
    EXPECT_TRUE(pressedAdd && pressedClear) << "the Currency section, its +1K SC and Clear Soft Currency buttons";
    EXPECT_EQ(afterAdd, before + 1000);
    EXPECT_EQ(afterClear, 0);
    EXPECT_EQ(CountOf(boot.fixtureRequests, "POST debug/api/user/updatestats"), 2u);
}

}  // namespace
}  // namespace pitlune::client
#endif  // PITLUNE_DEBUG_TOOLS

// A start link asking for a systemic offer: the heavy player's home screen runs it, the trigger
// goes to the fixture through the offers network row (the link's event in its body), and the
// outcome comes back to the link: a reply with a valid offer opens that offer's special-offer
// popup, a refused trigger the trigger-offer error popup (the yes/no notice); either way the
// loading popup closes and the action is used up.
#include <ctime>

namespace pitlune::client {
namespace {

// A systemic offer triggered a minute ago, open for a day, paying coins.
std::string TriggeredOfferReply(const std::string& offerId) {
    const auto format = [](std::time_t at) {
        char text[32];
        std::tm utc{};
        gmtime_r(&at, &utc);
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
        return std::string(text);
    };
    const std::time_t now = std::time(nullptr);
    const nlohmann::json offer = {{"id", offerId}, {"version", 1}, {"name", "Link offer"}, {"description", nullptr},
                                  {"type", 3}, {"analyticsCategory", "link"}, {"maxClaims", 3}, {"softCurrency1Cost", 0},
                                  {"hardCurrency1Cost", 50}, {"duration", 1440}, {"startDate", format(now - 3600)},
                                  {"expiryDate", format(now + 86400)}, {"priority", 1}, {"isKilled", false}, {"iap", nullptr},
                                  {"cooldown", 0}, {"claimCooldown", 0}, {"triggerEvent", "link_event"}, {"storeId", nullptr},
                                  {"rewards", nlohmann::json::array({{{"itemGUID", ""}, {"type", 0}, {"amount", 500}, {"displayIcon", nullptr}}})},
                                  {"primaryRewardIndex", 0}, {"badgeText", nullptr}, {"nonDiscountedCost", 100},
                                  {"buttonText", nullptr}, {"buttonIcon", nullptr}, {"buttonBackground", nullptr},
                                  {"groupId", nullptr}, {"offerDetails", nullptr}};
    const nlohmann::json receipt = {{"offerId", offerId}, {"triggeredDate", format(now - 60)}, {"numTimesClaimed", 0},
                                    {"offer", offer}, {"lastClaimDate", nullptr}};
    return nlohmann::json{{"offerReceipts", nlohmann::json::array({receipt})}}.dump();
}

struct TriggerLinkRun {
    ClientOutcome outcome;
    std::string out;
    std::vector<std::string> requests;
    bool offerPopup = false, noticePopup = false, loadingAtEnd = true, waitingAtEnd = true;
};

TriggerLinkRun BootWithTriggerLink(const std::string& reply, const std::string& tag) {
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-trigger-" + tag + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    const std::filesystem::path body = data / "trigger.json";
    std::ofstream(body) << reply.substr(reply.find(':') + 1);
    std::unique_ptr<EmbeddedBackend> fixture =
        StartEmbeddedFixture({{"api/user/triggersystemicoffer", reply.substr(0, reply.find(':') + 1) + body.string()}});
    ProgramOptions options = boot_rig::BootOptions(data / "client");
    options.client.secondsAfterFirstScreen = 3.0;
    // A frame with the trigger on its way lasts its real share: its reply lands within the 3 s.
    options.client.virtualTransferPacing = 1.0;
    std::string error;
    options.deepLink = deeplinks::ParseDeepLinkUrl("pitlune://open?DeepLinkAction=TriggerOffer&OfferEvent=link_event",
                                                   ProgramShareSettings(), error);
    TriggerLinkRun run;
    if (!options.deepLink) {
        run.out = "the link did not read: " + error;
        return run;
    }
    ClientPlatform platform(fixture->BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture->BaseUrl(), fixture->CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    parties.afterFirstScreenFrame = [&run] {
        run.offerPopup = run.offerPopup || PopupOpen(PopupNames::NewSpecialOfferPopup);
        run.noticePopup = run.noticePopup || PopupOpen(PopupNames::YesNoPopup);
        run.loadingAtEnd = PopupOpen(PopupNames::LoadingPopup);
        const deeplinks::DeepLinkProcessor* links = ComposedDeepLinks();
        run.waitingAtEnd = links == nullptr || links->HasCachedAction() || links->AwaitsTriggeredOffers();
    };
    std::ostringstream out, err;
    run.outcome = RunComposedClient(options.client, parties, out, err);
    run.requests = fixture->RequestLines();
    fixture->ReleaseHeld();
    std::filesystem::remove_all(data);
    run.out = out.str();
    return run;
}

TEST(ClientCompositionTest, AStartLinksTriggeredOfferOpensItsOfferOrTheErrorNoticeThroughTheFixture) {
    struct Case {
        const char* name;
        std::string reply;  // "STATUS:BODY"
        bool offerPopup;
    };
    const std::vector<Case> cases = {{"valid offer", "200:" + TriggeredOfferReply("link-offer-1"), true},
                                     {"refused", R"(400:{"message":"no offer for that event"})", false}};
    for (const Case& c : cases) {
        const TriggerLinkRun run = BootWithTriggerLink(c.reply, c.offerPopup ? "ok-" : "refused-");
        ASSERT_EQ(run.outcome.exitCode, 0) << c.name << "\n" << run.out;
        const auto triggers = std::count_if(run.requests.begin(), run.requests.end(), [](const std::string& line) {
            return line.find("api/user/triggersystemicoffer") != std::string::npos;
        });
        EXPECT_EQ(triggers, 1) << c.name;
        EXPECT_EQ(run.offerPopup, c.offerPopup) << c.name << "\n" << run.out;
        if (!c.offerPopup) {
            EXPECT_TRUE(run.noticePopup) << c.name << ": the trigger-offer error notice";
        }
        EXPECT_FALSE(run.loadingAtEnd) << c.name;
        EXPECT_FALSE(run.waitingAtEnd) << c.name << ": the action runs once and its answer came";
        EXPECT_NE(run.out.find("Processing deep link for key TriggerOffer"), std::string::npos) << c.name;
    }
}

}  // namespace
}  // namespace pitlune::client

// The heavy player's club from the boot on, against the fixture backend (its club store, inbox
// and league routes) and the club server fixture over TLS. The content lists 13 club
// divisions; the store holds the player alone in his club of division 7, and the club server's
// Sync carries division 10. The boot's sync hands the club and its configuration, the boot's
// end opens the club socket and syncs the inbox; the socket's Sync sets the loadout slots to
// its division's; the channels are subscribed once open. A pause closes the socket at once and
// the resume reopens it; a pause while it is closed reopens nothing. Leaving the one-member club
// gives one slot, marks its id as recently deleted and drops the club information cache.
#include "app/game/Game.h"
#include "backend/persistence/SaveManager.h"
#include "backend/sync/SessionState.h"
#include "features/clubs/game/ClubInformationCache.h"
#include "features/clubs/game/QZClubManager.h"
#include "testing/backend/FixtureClubRest.h"
#include "testing/clubsocket/ClubSocketFixture.h"

#include <chrono>
#include <thread>

namespace pitlune::client {
namespace {

// Division i grants 1 + i / 3 loadout slots: 3 in division 7, 4 in division 10.
std::string ContentWithThirteenClubDivisions() {
    nlohmann::ordered_json divisions = nlohmann::ordered_json::array();
    for (int i = 0; i < 13; ++i) {
        divisions.push_back({{"index", i},
                             {"exhibitionUnlockIndex", i},
                             {"name", "division-" + std::to_string(i)},
                             {"promotionThreshold1Tier", 1},
                             {"promotionThreshold2Tier", 2},
                             {"promotionThreshold3Tier", 3},
                             {"demotionThreshold", 8},
                             {"dataVersion", 1},
                             {"clientLoadouts", 1 + i / 3},
                             {"increasedBucksChancePercentage", 0},
                             {"bonusWinFlags", 0}});
    }
    return testing::FixtureBackend::WithTopLevelValue(testing::FixtureBackend::SampleReply("content_latest.json"),
                                                      "clubLeagueDivisions", divisions.dump());
}

// What the player's frames saw, step by step.
struct ClubBootSeen {
    int step = 0;
    int waited = 0;
    bool clubAtFirstScreen = false;
    int32_t maxMembersAtFirstScreen = 0;
    bool socketOpeningAtFirstScreen = false;
    std::optional<int32_t> slotsBeforeTheSocketsSync;
    int32_t slotsAfterTheSocketsSync = 0;
    std::vector<int32_t> channels;
    bool closedAtOnceOnPause = false;
    int openedAfterResume = 0;
    std::vector<int32_t> channelsAfterResume;
    int openedAfterAPauseWhileClosed = 0;
    bool cacheBeforeLeaving = false;
    bool left = false;
    int32_t slotsAfterLeaving = 0;
    bool recentlyDeleted = false;
    bool cacheAfterLeaving = true;
};

TEST(ClientCompositionTest, TheHeavyPlayersClubSocketOpensAtTheBootsEndAndFollowsPauseResumeAndTheLeave) {
    testing::FixtureBackend backend;
    backend.EnableGameSide();
    const auto store = testing::FixtureClubRest::Latest();
    ASSERT_TRUE(store);
    // The fixture's first player; checked after the run.
    const std::string player = "player-1";
    store->NoStartingClub();
    const std::string clubId = store->AddClub({"", "Lone Wolves", "", "en", "GB", "LONEWOLF", 0, 7, 0, 0, 0, {}});
    store->AddMember(clubId, {testing::FixtureClubRest::MemberId(player), "Player", 3, 10, true});
    testing::ScriptedReply content;
    content.body = ContentWithThirteenClubDivisions();
    backend.ScriptTimes("api/content/latest_v2", 4, content);

    testing::ClubSocketFixture club;
    club.SetTokenCheck([&backend](const std::string& token) {
        const auto issued = backend.IssuedTokens();
        return std::find(issued.begin(), issued.end(), token) != issued.end();
    });
    nlohmann::ordered_json clubSync = store->SyncMessage(clubId, player);
    ASSERT_TRUE(clubSync.is_object());
    clubSync["club"]["clubDivision"] = 10;
    club.SetSyncBody(clubSync.dump());
    // The chat socket is pointed at a closed port: its half is not part of this test.
    const auto table = WriteChatTestFile("pitlune-client-club-sockets-", FixtureSocketTable(club.Port(), 1));
    const auto data = boot_rig::FreshDataFolder("pitlune-client-club-boot-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.secondsAfterFirstScreen = 15.0;
    options.client.virtualTransferPacing = 1.0;
    options.socketEndpoints = table.string();
    options.socketCaFile = club.CaFile();
    ClientPlatform platform(backend.BaseUrl(), options);
    ClientParties parties = platform.Parties(backend.BaseUrl(), backend.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    kiln::HeadlessHost* host = nullptr;
    auto onEngine = parties.onEngine;
    parties.onEngine = [&host, onEngine](kiln::HeadlessHost& engineHost) {
        host = &engineHost;
        if (onEngine) onEngine(engineHost);
    };
    ClubBootSeen seen;
    const base::Guid clubGuid = base::Guid::Parse(clubId);
    parties.afterFirstScreenFrame = [&] {
        auto* manager = dynamic_cast<QZ::Clubs::QZClubManager*>(Game::QZClubManager());
        SessionState* state = Game::BackendSessionState();
        if (manager == nullptr || state == nullptr || host == nullptr) return;
        const auto subscribed = [manager] {
            return manager->UserClubSynced() && manager->Socket().ActiveChannels() == std::vector<int32_t>{10000, 10001};
        };
        // The socket's threads work in real time while the frames run on the virtual clock: a
        // frame that waits for them lasts its real 30th of a second, so the waits count in real
        // time as the game's own socket limits do, and the frames after the last step run at once.
        const auto wait = [&seen] {
            ++seen.waited;
            std::this_thread::sleep_for(std::chrono::microseconds(1000000 / 30));
        };
        switch (seen.step) {
            case 0:
                seen.clubAtFirstScreen = manager->IsUserInClub() && manager->ClubId() == clubGuid;
                seen.maxMembersAtFirstScreen = manager->ClubsConfig().clubMaxMembers;
                seen.socketOpeningAtFirstScreen = !manager->SocketClosed();
                if (!manager->UserClubSynced()) seen.slotsBeforeTheSocketsSync = state->LoadoutSlotsUnlocked;
                seen.step = 1;
                [[fallthrough]];
            case 1:
                if (!subscribed()) return wait();
                seen.slotsAfterTheSocketsSync = state->LoadoutSlotsUnlocked;
                seen.channels = manager->Socket().ActiveChannels();
                host->GetEngine().SetPaused(true);
                seen.closedAtOnceOnPause = manager->SocketClosed();
                seen.step = 2;
                return;
            case 2:
                host->GetEngine().SetPaused(false);
                seen.step = 3;
                return;
            case 3:
                if (club.OpenedTotal() < 2 || !subscribed()) return wait();
                seen.openedAfterResume = club.OpenedTotal();
                seen.channelsAfterResume = manager->Socket().ActiveChannels();
                manager->CloseSocketConnection();
                seen.step = 4;
                return;
            case 4:
                if (!manager->SocketClosed() || club.OpenConnections() != 0) return wait();
                host->GetEngine().SetPaused(true);
                seen.step = 5;
                return;
            case 5:
                host->GetEngine().SetPaused(false);
                seen.waited = 0;
                seen.step = 6;
                return;
            case 6:
                // A reopen would reach the server within these frames.
                if (seen.waited < 60) return wait();
                seen.openedAfterAPauseWhileClosed = club.OpenedTotal();
                if (Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr) {
                    ClubInformationCache cache;
                    cache.UpdateDivisionIndex(10);
                    ClubInformationCache::StoreInSave(save->m_clubInformationCache, cache);
                    seen.cacheBeforeLeaving = ClubInformationCache::FromSave(save->m_clubInformationCache).has_value();
                }
                manager->LeaveUserClub([&seen] { seen.left = true; }, nullptr);
                seen.step = 7;
                return;
            case 7:
                if (manager->IsUserInClub()) return wait();
                seen.slotsAfterLeaving = state->LoadoutSlotsUnlocked;
                seen.recentlyDeleted = manager->IsClubIdInRecentlyDeletedList(clubGuid);
                if (const Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr) {
                    seen.cacheAfterLeaving = ClubInformationCache::FromSave(save->m_clubInformationCache).has_value();
                }
                seen.step = 8;
                return;
            default:
                return;
        }
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    backend.ReleaseHeld();
    std::filesystem::remove_all(data);
    std::filesystem::remove(table);
    ASSERT_EQ(outcome.exitCode, 0) << out.str();
    ASSERT_EQ(backend.PlayerIds(), std::vector<std::string>{player});

    // The boot: the sync's club and configuration, the socket opening and the inbox asked for
    // by the boot's end.
    EXPECT_TRUE(seen.clubAtFirstScreen);
    EXPECT_EQ(seen.maxMembersAtFirstScreen, testing::FixtureClubRest::kMaxMembers);
    EXPECT_TRUE(seen.socketOpeningAtFirstScreen);
    EXPECT_GE(backend.RequestsTo("api/game/clubs/inbox").size(), 1u);
    ASSERT_GE(seen.step, 2) << "the socket never synced and subscribed; " << out.str();
    // The content's divisions reach the league: the REST club's division 7 gives 3 slots, the
    // socket's Sync moves the club to division 10 and 4 slots.
    if (seen.slotsBeforeTheSocketsSync) {
        EXPECT_EQ(*seen.slotsBeforeTheSocketsSync, 3);
    }
    EXPECT_EQ(seen.slotsAfterTheSocketsSync, 4);
    EXPECT_EQ(seen.channels, (std::vector<int32_t>{10000, 10001}));
    std::vector<nlohmann::json> subscriptions;
    for (const std::string& frame : club.Received()) {
        const auto sent = nlohmann::json::parse(frame);
        if (sent.value("MessageType", 0) == 10001) subscriptions.push_back(sent["Message"]["channelId"]);
    }
    ASSERT_GE(subscriptions.size(), 1u);
    EXPECT_EQ(subscriptions.front(), nlohmann::json::parse("[10000,10001]"));
    // Pause and resume.
    EXPECT_TRUE(seen.closedAtOnceOnPause);
    ASSERT_GE(seen.step, 4) << "no reopen after the resume; " << out.str();
    EXPECT_EQ(seen.openedAfterResume, 2);
    EXPECT_EQ(seen.channelsAfterResume, (std::vector<int32_t>{10000, 10001}));
    ASSERT_GE(seen.step, 7) << out.str();
    EXPECT_EQ(seen.openedAfterAPauseWhileClosed, 2) << "a pause while closed reopened the socket";
    // The leave.
    ASSERT_EQ(seen.step, 8) << "the leave never ended; " << out.str();
    EXPECT_TRUE(seen.left);
    EXPECT_EQ(seen.slotsAfterLeaving, 1);
    EXPECT_TRUE(seen.recentlyDeleted);
    EXPECT_TRUE(seen.cacheBeforeLeaving);
    EXPECT_FALSE(seen.cacheAfterLeaving);
}

}  // namespace
}  // namespace pitlune::client

// The club chat's text filter in the booted program: row 30, the game's profanity manager, reads
// the word lists from the game's text resources on its first check, and the chat's filter over
// it flags and censors a listed word and leaves other text alone.
#include "app/game/Game.h"
#include "engine/Resources.h"
#include "features/club_chat/chat/ClubChatTextFilters.h"
#include "features/club_rows/ClubRows.h"

namespace pitlune::client {
namespace {

TEST(ClientCompositionTest, TheClubChatsTextFilterCensorsWithTheGamesProfanityManager) {
    testing::FixtureBackend backend;
    const auto data = boot_rig::FreshDataFolder("pitlune-client-chat-filter-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.secondsAfterFirstScreen = 0.5;
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(backend.BaseUrl(), options);
    ClientParties parties = platform.Parties(backend.BaseUrl(), backend.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    auto onEngine = parties.onEngine;
    parties.onEngine = [onEngine](kiln::HeadlessHost& host) {
        host.GetEngine().GetResources().RegisterAsset("blacklist-eng", [] { return std::make_shared<kiln::TextAsset>("en,darn\nen,heck\n"); });
        if (onEngine) onEngine(host);
    };
    bool hadManager = false, flagged = false, cleanPassed = false;
    std::string censored, clean;
    parties.afterFirstScreenFrame = [&] {
        if (!censored.empty()) return;
        hadManager = Game::ProfanityManager() != nullptr;
        const Quarn::Clubs::Chat::IClubChatMessageTextFilter& filter = ClubChatTextFilter();
        flagged = filter.DoesContainProfanity("well darn it");
        cleanPassed = !filter.DoesContainProfanity("a fine day");
        censored = filter.CensorText("well darn it");
        clean = filter.CensorText("a fine day");
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    backend.ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_EQ(outcome.exitCode, 0) << out.str();
    EXPECT_TRUE(hadManager);
    EXPECT_TRUE(flagged);
    EXPECT_TRUE(cleanPassed);
    EXPECT_EQ(censored.find("darn"), std::string::npos) << censored;
    EXPECT_EQ(censored.rfind("well ", 0), 0u) << censored;
    EXPECT_EQ(clean, "a fine day");
}

}  // namespace
}  // namespace pitlune::client

// The boot's loadout steps run through the game's loadout row against the fixture. The heavy
// player, in the season the sample content's cards and default loadouts are made for, boots on
// a fresh save: the favourites block is made, the five slots take the season's default loadout
// (GUIDs only in the save; the levels are the held cards', one above the wire's), nothing is
// migrated and the saved loadouts are reported loaded once. His next start, on the same data
// folder, takes the content from the cache and builds the same catalogue; his deck no longer
// holds the default's two drivers, so the saved slots are migrated to two drivers he holds
// instead of asking for starter parts, and the favourite he marked stays in the save.
#include "app/QZEventCode.h"
#include "backend/persistence/SaveManager.h"
#include "features/collection/cards/CardManager.h"
#include "features/game_rows/LoadoutsRow.h"
#include "foundation/RouterSubscription.h"

namespace pitlune::client {
namespace {

constexpr const char* kDefaultDriver1 = "7e73e2bd-4706-51b1-8e30-6330be86bbf1";
constexpr const char* kDefaultDriver2 = "b3d78e1d-00b0-5076-9c42-ea41b2590032";

struct LoadoutBootSeen {
    ClientOutcome outcome;
    std::string out;
    std::vector<std::string> requests;
    int loadedEvents = 0;
    bool rowPresent = false;
    std::vector<std::string> catalogue;  // one line per card definition
    TeamLoadoutData active;
    std::vector<TeamLoadoutSaveData> savedSlots;
    bool savedSlotsNull = true;
    std::optional<std::string> favouritesText;
    std::vector<std::string> heldDrivers;
};

// The heavy player's sync in season 1, without the held cards named.
std::filesystem::path SeasonOneSync(const std::filesystem::path& folder, const std::string& name,
                                    const std::vector<std::string>& dropped) {
    const std::filesystem::path checkout =
        std::filesystem::path(DefaultTextsFolder()).parent_path().parent_path().parent_path();
    std::ifstream in(checkout / "testing/data/backend/sync_heavy_player.json");
    nlohmann::json sync = nlohmann::json::parse(in);
    sync["user"]["season"] = 1;
    for (const char* kind : {"carparts", "drivers"}) {
        auto& records = sync["deck"][kind];
        nlohmann::json kept = nlohmann::json::array();
        for (const auto& record : records) {
            if (!record.is_object() || std::find(dropped.begin(), dropped.end(), record.value("cardId", "")) == dropped.end()) {
                kept.push_back(record);
            }
        }
        records = kept;
    }
    const std::filesystem::path file = folder / name;
    std::ofstream(file) << sync.dump();
    return file;
}

LoadoutBootSeen BootForLoadouts(const std::filesystem::path& data, const std::filesystem::path& sync,
                                std::function<void()> atFirstScreen) {
    std::unique_ptr<EmbeddedBackend> fixture = StartEmbeddedFixture({{"api/game/sync_v2", "200:" + sync.string()}});
    ProgramOptions options = boot_rig::BootOptions(data / "client");
    options.client.dumpWiring = true;
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture->BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture->BaseUrl(), fixture->CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    LoadoutBootSeen seen;
    RouterSubscription loaded(EventRouter::Global(), EventRouter::Handler0([&seen] { ++seen.loadedEvents; }),
                              std::vector<EventValue>{QZEventCode::SavedLoadoutsLoaded});
    parties.playAtFirstScreen = [&](kiln::HeadlessHost&) {
        auto* cards = dynamic_cast<CardManager*>(Game::CardManager());
        auto* row = dynamic_cast<rows::SavedLoadouts*>(Game::LoadoutManager());
        seen.rowPresent = row != nullptr;
        if (cards == nullptr || row == nullptr) return ClientPlay{1, "no card or loadout row"};
        for (const auto& driver : cards->Drivers()) {
            seen.catalogue.push_back("driver " + driver->GUID + " " + std::to_string(driver->Level) + " " + driver->Name);
            if (cards->DoesOwnCard(driver->GUID)) seen.heldDrivers.push_back(driver->GUID);
        }
        for (const auto& part : cards->Components()) {
            seen.catalogue.push_back("part " + part->GUID + " " + std::to_string(part->Level) + " " + part->Name + " " +
                                     std::to_string(part->Series));
        }
        seen.catalogue.push_back("boosts " + std::to_string(cards->Boosts().size()));
        if (TeamLoadout* selected = row->SelectedLoadout()) {
            seen.active = selected->Data;
            seen.catalogue.push_back("team score " + std::to_string(cards->GetTeamScore(selected->Data)));
        }
        const Save* save = SaveManager::Current();
        seen.savedSlotsNull = save->m_currentSeasonTeamLoadouts.IsNull();
        seen.savedSlots = rows::ReadLoadoutSave(*save).m_currentSeasonTeamLoadouts;
        if (!save->m_boostsFavouriteCache.IsNull()) seen.favouritesText = save->m_boostsFavouriteCache.Text();
        if (atFirstScreen) atFirstScreen();
        return ClientPlay{};
    };
    std::ostringstream out, err;
    seen.outcome = RunComposedClient(options.client, parties, out, err);
    loaded.Dispose();
    seen.requests = fixture->RequestLines();
    fixture->ReleaseHeld();
    seen.out = out.str();
    return seen;
}

long CountRequests(const std::vector<std::string>& requests, const std::string& path) {
    return std::count_if(requests.begin(), requests.end(),
                         [&path](const std::string& line) { return line.find(path) != std::string::npos; });
}

TEST(ClientCompositionTest, TheBootsLoadoutStepsRunThroughTheLoadoutRowAgainstTheFixture) {
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-loadouts-");
    std::filesystem::create_directories(data);
    const auto firstSync = SeasonOneSync(data, "sync-first.json", {});
    const auto secondSync = SeasonOneSync(data, "sync-second.json", {kDefaultDriver1, kDefaultDriver2});
    const std::string favourite = "kerb-13821";

    LoadoutBootSeen first = BootForLoadouts(data, firstSync, [&favourite] {
        Save* save = SaveManager::Current();
        save->m_boostsFavouriteCache = base::JsonText::FromTrustedText(R"({"m_favouritedBoosts":[")" + favourite + R"("]})");
        SaveManager::Save();
    });
    ASSERT_EQ(first.outcome.exitCode, 0) << first.out;
    ASSERT_TRUE(first.rowPresent) << first.out;
    EXPECT_NE(first.out.find("54 LoadoutManager"), std::string::npos) << first.out;
    EXPECT_EQ(first.loadedEvents, 1);
    EXPECT_EQ(CountRequests(first.requests, "api/game/claim_ftue_crate"), 0) << "every slot was usable";
    // The favourites step made an empty block in the new save.
    ASSERT_TRUE(first.favouritesText.has_value());
    EXPECT_EQ(nlohmann::json::parse(*first.favouritesText), nlohmann::json::parse(R"({"m_favouritedBoosts":[]})"));
    // Five saved copies of the season's default, GUIDs only; the loaded slot has the held levels.
    ASSERT_FALSE(first.savedSlotsNull);
    ASSERT_EQ(first.savedSlots.size(), 5u);
    for (const auto& slot : first.savedSlots) {
        EXPECT_EQ(slot.m_driver1Guid, kDefaultDriver1);
        EXPECT_EQ(slot.m_driver2Guid, kDefaultDriver2);
        EXPECT_EQ(slot.m_gearbox1Guid, "2ef3f132-c181-5b63-9b6b-ee78f5aefeb0");
        EXPECT_FALSE(slot.m_isSingleDriver);
    }
    EXPECT_EQ(first.active.m_driver1Component.Guid, kDefaultDriver1);
    EXPECT_EQ(first.active.m_driver1Component.Level, 1);
    EXPECT_EQ(first.active.m_gearboxComponent.Level, 7) << "wire level 6 in the deck";
    EXPECT_EQ(first.active.m_engineComponent.Level, 9) << "wire level 8 in the deck";
    EXPECT_EQ(first.active.m_suspensionComponent.Level, 1) << "wire level 0 in the deck";
    EXPECT_NE(first.out.find("\nloadouts: 5 saved records, slot 0 active with 2 drivers and 6 parts\n"), std::string::npos)
        << first.out;

    LoadoutBootSeen second = BootForLoadouts(data, secondSync, nullptr);
    std::filesystem::remove_all(data);
    ASSERT_EQ(second.outcome.exitCode, 0) << second.out;
    EXPECT_EQ(CountRequests(first.requests, "api/content/latest"), 1);
    EXPECT_EQ(CountRequests(second.requests, "api/content/latest"), 0) << "the second start reads the cached content";
    // The cached content builds the catalogue the fetched one did (the team score differs: the
    // migrated drivers are other cards).
    auto withoutScore = [](std::vector<std::string> lines) {
        std::erase_if(lines, [](const std::string& line) { return line.rfind("team score ", 0) == 0; });
        return lines;
    };
    EXPECT_FALSE(first.catalogue.empty());
    EXPECT_EQ(withoutScore(second.catalogue), withoutScore(first.catalogue));
    // Migrated, not repaired: two held drivers of the season in every slot, no starter parts asked for.
    EXPECT_EQ(second.loadedEvents, 1);
    EXPECT_EQ(CountRequests(second.requests, "api/game/claim_ftue_crate"), 0) << ::testing::PrintToString(second.requests);
    ASSERT_EQ(second.savedSlots.size(), 5u);
    const auto held = [&second](const std::string& guid) {
        return std::find(second.heldDrivers.begin(), second.heldDrivers.end(), guid) != second.heldDrivers.end();
    };
    for (const auto& slot : second.savedSlots) {
        EXPECT_TRUE(held(slot.m_driver1Guid)) << slot.m_driver1Guid;
        EXPECT_TRUE(held(slot.m_driver2Guid)) << slot.m_driver2Guid;
        EXPECT_NE(slot.m_driver1Guid, slot.m_driver2Guid);
        EXPECT_EQ(slot.m_gearbox1Guid, "2ef3f132-c181-5b63-9b6b-ee78f5aefeb0") << "parts are not migrated";
    }
    EXPECT_FALSE(held(kDefaultDriver1));
    EXPECT_EQ(second.active.m_driver1Component.Guid, second.savedSlots[0].m_driver1Guid);
    // The favourites step keeps the block the player's marks are in.
    ASSERT_TRUE(second.favouritesText.has_value());
    EXPECT_EQ(nlohmann::json::parse(*second.favouritesText), nlohmann::json::parse(R"({"m_favouritedBoosts":[")" + favourite + R"("]})"));
}

}  // namespace
}  // namespace pitlune::client

// The program's boot composes the platform store: the store facade over the program's purchase
// service, the in-app products manager and the store manager of row 20. Against the fixture the
// boot fetches the catalogue, the manager registers the designers' product, the purchase service
// prices it and the store is ready. With the
// catalogue refused every time, the store manager gives up after its retries, the store is ready
// and empty, and the boot goes on to the home screen.
#include "app/boot/BootSetup.h"
#include "features/store/platform/IAPManager.h"
#include "features/store/store/StoreManager.h"

namespace pitlune::client {
namespace {

struct StoreBootSeen {
    ClientOutcome outcome;
    std::string out;
    std::vector<std::string> requests;
    bool facade = false, setUp = false, ready = false;
    std::string productPrice;
    size_t items = 0;
    int iapState = -1;
};

StoreBootSeen BootWithPlatformStore(const std::string& tag, const std::vector<std::pair<std::string, std::string>>& scripts,
                                    double stepTimeoutSeconds = 30.0,
                                    std::function<void(kiln::HeadlessHost&, EmbeddedBackend&)> thenPlay = {}) {
    const boot_rig::ProgramRows programRows;
    std::unique_ptr<EmbeddedBackend> fixture = StartEmbeddedFixture(scripts);
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("pitlune-client-platform-store-" + tag + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.dumpWiring = true;
    options.client.stepTimeoutSeconds = stepTimeoutSeconds;
    // On the virtual clock the store's retries wait out their back-off in game time; a frame
    // with an exchange in flight lasts its real share, so the step limit counts real waits.
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture->BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture->BaseUrl(), fixture->CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    StoreBootSeen seen;
    parties.playAtFirstScreen = [&seen, &thenPlay, backend = fixture.get()](kiln::HeadlessHost& host) {
        store::QuarnStore* facade = store::QuarnStore::Get();
        seen.facade = facade != nullptr;
        if (facade == nullptr) return ClientPlay{1, "no store facade"};
        seen.setUp = facade->IsStoreSetup();
        if (auto product = facade->GetProduct("gems_small")) seen.productPrice = product->m_sFormattedPrice;
        if (auto* manager = dynamic_cast<store::StoreManager*>(Game::StoreManager())) {
            seen.ready = manager->IsReady();
            seen.items = manager->AllItemsCount();
        }
        if (auto* iap = dynamic_cast<store::IAPManager*>(BootSetup::Get().services.iapManager
                                                              ? BootSetup::Get().services.iapManager()
                                                              : nullptr)) {
            seen.iapState = static_cast<int>(iap->State());
        }
        if (thenPlay) thenPlay(host, *backend);
        return ClientPlay{};
    };
    std::ostringstream out, err;
    seen.outcome = RunComposedClient(options.client, parties, out, err);
    seen.requests = fixture->RequestLines();
    fixture->ReleaseHeld();
    std::filesystem::remove_all(data);
    seen.out = out.str();
    return seen;
}

TEST(ClientCompositionTest, TheBootComposesThePlatformStoreWithTheInAppProductsManager) {
    const StoreBootSeen served = BootWithPlatformStore("served-", {});
    ASSERT_EQ(served.outcome.exitCode, 0) << served.out;
    EXPECT_NE(served.out.find("\nfirst screen: HomeScreen\n"), std::string::npos) << served.out;
    EXPECT_TRUE(std::regex_search(served.out, std::regex("\nstore: ready, [1-9]\\d* items\n"))) << served.out;
    EXPECT_EQ(served.out.find("no store manager in this build"), std::string::npos) << served.out;
    EXPECT_EQ(CountRequests(served.requests, "api/game/storecontent"), 1) << ::testing::PrintToString(served.requests);
    ASSERT_TRUE(served.facade);
    EXPECT_TRUE(served.setUp) << "the purchase service sent its product list";
    EXPECT_EQ(served.productPrice, "£0.99");
    EXPECT_TRUE(served.ready);
    EXPECT_EQ(served.iapState, static_cast<int>(store::IAPManager::EState::k_eProductListReceived));

    // Refused every time: the store holds the boot's step for half its limit, then the boot goes
    // on with an empty store while the first request's five retries run behind it.
    const std::filesystem::path refusal =
        std::filesystem::temp_directory_path() / ("pitlune-client-store-refusal-" + std::to_string(::getpid()) + ".json");
    std::ofstream(refusal) << R"({"message":"no catalogue today"})";
    // Each scripted reply answers one request: the first and the five retries are refused.
    const std::vector<std::pair<std::string, std::string>> refusals(6, {"api/game/storecontent", "400:" + refusal.string()});
    // The retries wait 1 + 2 + 4 + 8 + 16 s, more than the program's 30 s step limit: the boot
    // reaches home first, and the frames after it see the last retry.
    long atHome = -1;
    const StoreBootSeen refused = BootWithPlatformStore("refused-", refusals, 30.0, [&atHome](kiln::HeadlessHost& host, EmbeddedBackend& backend) {
        atHome = CountRequests(backend.RequestLines(), "api/game/storecontent");
        boot_rig::RunUntil(host, [&backend] { return CountRequests(backend.RequestLines(), "api/game/storecontent") >= 6; },
                           {.gameSeconds = 40.0});
        boot_rig::RunFor(host, 0.5);
    });
    std::filesystem::remove(refusal);
    ASSERT_EQ(refused.outcome.exitCode, 0) << refused.out;
    EXPECT_NE(refused.out.find("\nfirst screen: HomeScreen\n"), std::string::npos) << refused.out;
    EXPECT_LT(atHome, 6) << "the boot did not wait for every retry";
    EXPECT_EQ(CountRequests(refused.requests, "api/game/storecontent"), 6) << ::testing::PrintToString(refused.requests);
    EXPECT_NE(refused.out.find("\nstore: ready, 0 items\n"), std::string::npos) << refused.out;
    EXPECT_TRUE(refused.ready);
    EXPECT_TRUE(refused.setUp) << "the product list does not wait on the catalogue";
}

}  // namespace
}  // namespace pitlune::client

// The club tournament's boards in the booted program: a club row's tap goes through the club
// manager of row 27 to the fixture.
#include "features/clubs/game/QZClubManager.h"
#include "foundation/RouterSubscription.h"

namespace pitlune::client {
namespace {

// The heavy player's club tournament, its pending result claimed so that the home button's entry
// shows the boards. The own club's row opens its profile without a request; a rival the club
// store does not hold is looked up by id once, its empty answer shows the club-not-found notice
// and marks it gone, so the next tap shows the notice at once with no request.
TEST(ClientCompositionTest, TheTournamentBoardsClubTapOpensTheOwnProfileAndFindsAGoneClubOnce) {
    struct Seen {
        bool boards = false, ownProfile = false, loading = false, notice = false, loadingClosed = false, gone = false,
             noticeAgain = false;
        size_t ownLookups = 0, lookups = 0, lookupsAgain = 0;
    } seen;
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-boards-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture.BaseUrl(), fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    auto lookupsOf = [&fixture](const base::Guid& id) { return fixture.RequestsTo("api/game/club/" + id.ToString()).size(); };
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        auto* row = dynamic_cast<ClubTournamentRow*>(Game::ClubTournamentManager());
        auto* clubs = dynamic_cast<QZ::Clubs::QZClubManager*>(Game::QZClubManager());
        if (row == nullptr || clubs == nullptr) return ClientPlay{};
        row->RefreshImplementation(true);
        auto done = std::make_shared<bool>(false);
        row->Manager().CallImmediateSync([done] { *done = true; }, [done] { *done = true; });
        if (!ObjectiveFramesUntil(host, [done] { return *done; })) return ClientPlay{};
        const auto model = row->Manager().EventModel();
        if (model == nullptr || model->Results.empty()) return ClientPlay{};
        *done = false;
        row->Manager().ClaimPrizes(model->Results.front().get(), [done](const auto&) { *done = true; }, [done] { *done = true; });
        if (!ObjectiveFramesUntil(host, [done] { return *done; })) return ClientPlay{};

        QuarnScreenManager::GoToScreen(ScreenNames::ClubTournamentLeaderboardScreen);
        auto entry = [] {
            const QuarnScreenManager* screens = Game::ScreenManager();
            return screens != nullptr ? dynamic_cast<UIGameClubTournamentEntryScreen*>(screens->CurrentScreen()) : nullptr;
        };
        seen.boards = ObjectiveFramesUntil(host, [&] { return entry() != nullptr && entry()->Boards() != nullptr; });
        if (!seen.boards || model->ClubLeaderboardEntries.size() < 2) return ClientPlay{};
        const auto own = model->ClubLeaderboardEntries.front();
        const auto rival = model->ClubLeaderboardEntries.back();
        // The entry's transition and its boards' first sync end before the taps.
        ObjectiveFramesUntil(host, [] { return !PopupOpen(PopupNames::LoadingPopup); });
        boot_rig::RunFor(host, 1.0);

        // The program has no club profile popup to show yet: the tap's request for it is what counts.
        std::vector<PopupNames> asked;
        RouterSubscription popups(EventRouter::Global(), EventRouter::Handler2([&asked](EventValue, const EventParameter& p) {
            if (const auto* name = std::any_cast<PopupNames>(&p)) asked.push_back(*name);
        }), std::vector<EventValue>{QuarnUIEventCode::OpenPopup});
        entry()->OnClubPressed(own.get());
        seen.ownProfile = std::find(asked.begin(), asked.end(), PopupNames::ClubProfilePopup) != asked.end();
        boot_rig::RunFor(host, 10.0 / 30.0);
        seen.ownLookups = lookupsOf(own->ClubId);

        entry()->OnClubPressed(rival.get());
        seen.loading = PopupOpen(PopupNames::LoadingPopup);
        seen.notice = ObjectiveFramesUntil(host, [] { return PopupOpen(PopupNames::YesNoPopup); });
        seen.lookups = lookupsOf(rival->ClubId);
        seen.gone = clubs->IsClubIdInRecentlyDeletedList(rival->ClubId);
        QuarnScreenManager::ClosePopup(PopupNames::YesNoPopup);
        ObjectiveFramesUntil(host, [] { return !PopupOpen(PopupNames::YesNoPopup); });
        seen.loadingClosed = ObjectiveFramesUntil(host, [] { return !PopupOpen(PopupNames::LoadingPopup); });

        entry()->OnClubPressed(rival.get());
        seen.noticeAgain = PopupOpen(PopupNames::YesNoPopup);
        boot_rig::RunFor(host, 1.0);
        seen.lookupsAgain = lookupsOf(rival->ClubId);
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    fixture.ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_EQ(outcome.exitCode, 0) << out.str() << err.str();
    ASSERT_TRUE(seen.boards) << out.str();
    EXPECT_TRUE(seen.ownProfile);
    EXPECT_EQ(seen.ownLookups, 0u);
    EXPECT_TRUE(seen.loading);
    EXPECT_TRUE(seen.notice);
    EXPECT_TRUE(seen.loadingClosed);
    EXPECT_EQ(seen.lookups, 1u);
    EXPECT_TRUE(seen.gone);
    EXPECT_TRUE(seen.noticeAgain);
    EXPECT_EQ(seen.lookupsAgain, 1u);
}

}  // namespace
}  // namespace pitlune::client

// The objectives section of the booted program's store screen over the fixture's objectives store.
#include "features/platform_rows/ObjectivesStoreRow.h"

namespace pitlune::client {
namespace {

// The heavy player's campaign holds 1196 points. Opening the store fetches the objectives store:
// coins without a limit for 400, one crate for 300, bucks for 900. Buying the coins lowers the
// campaign's points and the section's header by 400 before the popup closes; the bucks are then
// out of reach: the popup says so and the fixture refuses the purchase, which leaves the popup
// open; the crate sells out while shown and plays its collect animation once. Leaving the store
// drops the section.
TEST(ClientCompositionTest, TheStoresObjectivesSectionBuysWithCampaignPointsAtTheFixture) {
    struct Seen {
        bool shown = false, coinsEnough = false, coinsBought = false, coinsClosed = false, bucksEnough = true,
             bucksRefused = false, bucksOpen = false, crateBought = false, left = true;
        size_t entries = 0;
        std::string headerBefore, headerAfterCoins, coinsRemaining, crateRemaining;
        int64_t pointsBefore = -1, pointsAfterCoins = -1, pointsAfterBucks = -1, pointsAfterCrate = -1;
        std::vector<std::string> crateTriggers;
        size_t purchases = 0;
    } seen;
    std::string text;
    const ClientOutcome outcome = BootWithObjectives(testing::kFixtureObjectivesFile, [&seen](kiln::HeadlessHost& host) {
        GameObjectivesStore& store = ObjectivesStore();
        QuarnScreenManager::GoToScreen(ScreenNames::StoreScreen);
        seen.shown = ObjectiveFramesUntil(host, [&] { return store.Shown(); });
        if (!seen.shown) return;
        seen.entries = store.Items().size();
        seen.headerBefore = store.Header().PointsText();
        seen.pointsBefore = GameObjectives()->GetCurrentObjectivePoints();
        auto indexOf = [&store](int64_t price) {
            for (size_t i = 0; i < store.Items().size(); ++i) {
                if (store.Items()[i]->ObjectivePointsPrice == price) return i;
            }
            return store.Items().size();
        };
        const size_t coins = indexOf(400), crate = indexOf(300), bucks = indexOf(900);
        if (coins >= seen.entries || crate >= seen.entries || bucks >= seen.entries) return;
        seen.coinsRemaining = store.Entries()[coins].RemainingText().key;
        seen.crateRemaining = store.Entries()[crate].RemainingText().key;

        store.OnEntryPressed(coins);
        seen.coinsEnough = store.Popup() != nullptr && store.Popup()->HasEnoughPoints();
        store.OnPurchasePressed();
        seen.coinsBought = ObjectiveFramesUntil(host, [&] { return GameObjectives()->GetCurrentObjectivePoints() != seen.pointsBefore; });
        seen.pointsAfterCoins = GameObjectives()->GetCurrentObjectivePoints();
        seen.coinsClosed = ObjectiveFramesUntil(host, [&] { return store.Popup() == nullptr; });
        seen.headerAfterCoins = store.Header().PointsText();
        ObjectiveFramesUntil(host, [&] { return !store.Fetching(); });

        store.OnEntryPressed(bucks);
        seen.bucksEnough = store.Popup() != nullptr && store.Popup()->HasEnoughPoints();
        store.OnPurchasePressed();
        seen.bucksRefused = ObjectiveFramesUntil(host, [] { return !PopupOpen(PopupNames::LoadingPopup); });
        boot_rig::RunFor(host, 1.0);
        seen.bucksOpen = store.Popup() != nullptr;
        seen.pointsAfterBucks = GameObjectives()->GetCurrentObjectivePoints();
        store.ClosePopup();

        store.OnEntryPressed(crate);
        store.OnPurchasePressed();
        seen.crateBought = ObjectiveFramesUntil(host, [&] {
            return store.Popup() == nullptr && !store.Fetching() && !store.Entries()[crate].Triggers().empty();
        });
        seen.pointsAfterCrate = GameObjectives()->GetCurrentObjectivePoints();
        boot_rig::RunFor(host, 1.0);
        seen.crateTriggers = store.Entries()[crate].Triggers();

        QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
        ObjectiveFramesUntil(host, [&] { return !store.Shown(); });
        seen.left = store.Shown();
    }, text);
    ASSERT_EQ(outcome.exitCode, 0) << text;
    ASSERT_TRUE(seen.shown) << text;
    EXPECT_EQ(seen.entries, 3u);
    EXPECT_EQ(seen.pointsBefore, 1196);
    EXPECT_EQ(seen.headerBefore, "1,196");
    EXPECT_EQ(seen.coinsRemaining, Objectives::UIStoreObjectivesItem::k_unlimitedKey);
    EXPECT_EQ(seen.crateRemaining, "0/1");
    EXPECT_TRUE(seen.coinsEnough);
    EXPECT_TRUE(seen.coinsBought);
    EXPECT_EQ(seen.pointsAfterCoins, 796);
    EXPECT_TRUE(seen.coinsClosed);
    EXPECT_EQ(seen.headerAfterCoins, "796");
    EXPECT_FALSE(seen.bucksEnough);
    EXPECT_TRUE(seen.bucksRefused);
    EXPECT_TRUE(seen.bucksOpen) << "only a success closes the popup";
    EXPECT_EQ(seen.pointsAfterBucks, 796);
    EXPECT_TRUE(seen.crateBought) << text;
    EXPECT_EQ(seen.pointsAfterCrate, 496);
    EXPECT_EQ(seen.crateTriggers, std::vector<std::string>{Objectives::UIStoreObjectivesItem::k_collectTrigger});
    EXPECT_FALSE(seen.left);
}

}  // namespace
}  // namespace pitlune::client

// The clubs screen's chat tab on the booted program, against the chat server fixture over TLS:
// the heavy player (chat available, rules accepted, no ban) presses the clubs button; the tab
// opens on his club's chat, open, with the stored history as rows of the list (the welcome line
// first, as the history was loaded to its start) and the message buttons shown; the rules and
// report popups are the program's own templates.
#include "features/club_chat/chat/ui/ClubScreenChatTab.h"
#include "features/club_chat/chat/ui/UIClubChatRulesPopup.h"
#include "features/club_rows/ClubUiRow.h"

namespace pitlune::client {
namespace {

struct ChatTabSeen {
    bool tabShown = false;
    bool open = false;
    bool buttons = false;
    std::vector<std::string> rows;  // the lent rows' contents, oldest first
    bool rulesTemplate = false, reportTemplate = false;
};

void ReadChatTab(ChatTabSeen& seen) {
    QuarnScreenManager* screens = Game::ScreenManager();
    auto* club = dynamic_cast<UIGameClubScreen*>(screens != nullptr ? screens->CurrentScreen() : nullptr);
    if (club == nullptr || club->Screen() == nullptr) return;
    if (club->OpenOverlayName() != clubs_ui::names::ClubScreenChatOverlay) {
        if (!club->OpenOverlayName().empty()) club->Screen()->SwitchTab(static_cast<int32_t>(clubs_ui::ClubsScreen::Tab::Chat));
        return;
    }
    Quarn::Clubs::Chat::UIClubScreenChatTab* tab = club->ChatTab();
    if (tab == nullptr || !tab->IsShown()) return;
    seen.tabShown = true;
    seen.open = tab->Controller().State() == Quarn::Clubs::Chat::ChatTabState::Open;
    seen.buttons = tab->View().m_messageButtonsRoot->IsActiveInHierarchy();
    std::vector<std::pair<base::DateTime, std::string>> lent;
    for (auto* row : tab->Rows())
        if (row->Model()) lent.emplace_back(row->Model()->MessageTime, row->Model()->Content);
    std::stable_sort(lent.begin(), lent.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    if (lent.size() >= seen.rows.size()) {
        seen.rows.clear();
        for (auto& [time, content] : lent) seen.rows.push_back(content);
    }
    for (const auto& popup : screens->m_popups) {
        seen.rulesTemplate = seen.rulesTemplate || popup.ID() == "ClubChatRulesPopup";
        seen.reportTemplate = seen.reportTemplate || popup.ID() == "ClubPopup_ReportPlayer";
    }
}

TEST(ClientCompositionTest, TheClubsScreensChatTabShowsTheHeavyPlayersClubChatFromTheChatServer) {
    const std::string clubId = boot_rig::HeavyPlayerClubId();
    ASSERT_EQ(clubId.size(), 36u);
    boot_rig::HeavyPlayerChat heavy(clubId);
    testing::FixtureBackend& backend = heavy.backend;
    testing::ChatSocketFixture& chat = heavy.chat;
    const auto table = WriteChatTestFile("pitlune-client-chat-tab-sockets-", FixtureSocketTable(1, chat.Server().Port()));
    const auto data = boot_rig::FreshDataFolder("pitlune-client-chat-tab-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.secondsAfterFirstScreen = 8.0;
    options.client.virtualTransferPacing = 1.0;
    options.socketEndpoints = table.string();
    options.socketCaFile = chat.Server().CaFile();
    ClientPlatform platform(backend.BaseUrl(), options);
    ClientParties parties = platform.Parties(backend.BaseUrl(), backend.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    ChatTabSeen seen;
    int frames = 0;
    parties.afterFirstScreenFrame = [&seen, &frames] {
        auto* manager = dynamic_cast<Quarn::Clubs::Chat::ClubChatManager*>(Game::ClubChatManager());
        // The clubs button once the chat's socket is open and its history stored; a frame that
        // waits for the chat server's threads lasts its real 30th of a second.
        if (frames == 0 && (manager == nullptr || manager->MessagesProvider().Messages().size() < 3)) {
            return std::this_thread::sleep_for(std::chrono::microseconds(1000000 / 30));
        }
        if (++frames == 1) OpenClubsScreen();
        if (frames > 1) ReadChatTab(seen);
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    backend.ReleaseHeld();
    std::filesystem::remove_all(data);
    std::filesystem::remove(table);
    ASSERT_EQ(outcome.exitCode, 0) << out.str();
    ASSERT_GT(frames, 0) << "the chat's history never arrived";
    ASSERT_TRUE(seen.tabShown) << out.str();
    EXPECT_TRUE(seen.open);
    EXPECT_TRUE(seen.buttons);
    EXPECT_EQ(seen.rows, (std::vector<std::string>{"CLUB_CHAT_FIRST_MESSAGE", "line 0", "line 1", "line 2"}));
    EXPECT_TRUE(seen.rulesTemplate);
    EXPECT_TRUE(seen.reportTemplate);
}

}  // namespace
}  // namespace pitlune::client

// The race reports of the game's matchmaking row.
namespace pitlune::client {
namespace {

// A duel played through row 13 to its end reports its end to the game's collector once, as the
// race's result, and no lost race.
TEST(ClientCompositionTest, ADuelThroughTheMatchmakingRowReportsItsEndToTheCollectorOnce) {
    RowDuel duel;
    const boot_rig::ProgramRows programRows;
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-row-duel-analytics-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.dumpWiring = true;
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(duel.fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(duel.fixture.BaseUrl(), duel.fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    // What the program's product-analytics provider was sent.
    const Quarn::Analytics::InspectedProviderEvents productAnalytics("OfflineProductAnalytics");
    kiln::HeadlessHost* engine = nullptr;
    parties.onEngine = [&](kiln::HeadlessHost& host) { engine = &host; };
    RowDuelOutcome outcome;
    const auto describe = parties.describeFeatures;
    parties.describeFeatures = [&](const SyncReceivers& receivers) {
        std::vector<std::string> lines = describe(receivers);
        PlayDuelThroughTheRow(duel, *engine, outcome);
        return lines;
    };
    std::ostringstream out, err;
    const ClientOutcome boot = RunComposedClient(options.client, parties, out, err);
    std::filesystem::remove_all(data);
    ASSERT_EQ(boot.exitCode, 0) << out.str();
    ASSERT_TRUE(outcome.played);

    const std::vector<std::pair<std::string, Quarn::Analytics::EventParameters>> events = productAnalytics.Events();
    std::vector<Quarn::Analytics::EventParameters> completes;
    int32_t aborts = 0;
    for (const auto& [name, payload] : events) {
        if (name == "Race.Complete") completes.push_back(payload);
        if (name == "Connection.Abort") ++aborts;
    }
    ASSERT_EQ(completes.size(), 1u) << events.size() << " events";
    ASSERT_TRUE(completes[0].contains("RaceWon"));
    EXPECT_EQ(completes[0]["RaceWon"].get<std::string>(), outcome.result == RaceResult::PlayerWon ? "True" : "False");
    EXPECT_EQ(aborts, 0);
}

}  // namespace
}  // namespace pitlune::client

// The store manager's purchases in the booted program, against the fixture backend with its game
// side: a coin purchase runs one at a time behind the loading popup and charges the entry's price
// once; an entry priced in both currencies is charged in cash; a price above the balance opens the coin mini store and sends nothing; a real-money entry
// goes through the platform store (the scripted purchase service, the purchase journal, the
// backend's grant of the receipt) and its gems reach the player, and the program's local wallet
// follows the completed purchase; with a kind's flag off the purchasing-unavailable notice shows
// and nothing is sent.
#include "backend/persistence/QuarnPlayerPrefs.h"
#include "features/store/platform/PurchaseJournal.h"
#include "features/store/platform/QuarnCurrency.h"

namespace pitlune::client {
namespace {

TEST(ClientCompositionTest, TheStoresPurchaseFlowBuysForCoinsAndRealMoneyAgainstTheFixture) {
    const boot_rig::ProgramRows programRows;
    constexpr int64_t kBoostPrice = 7, kGems = 80;
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    auto entry = [](const char* id, int type, int64_t soft, int64_t amount) {
        return nlohmann::ordered_json{{"id", id}, {"type", type}, {"softCurrencyPrice", soft}, {"hardCurrencyPrice", 0},
                                      {"amount", amount}, {"itemId", id}, {"maxAmount", 5}};
    };
    nlohmann::ordered_json gems = entry("flow-gems", 2, 0, kGems);
    gems["iapID"] = "gems_small";
    gems["itemType"] = 1;  // the fixture's grant credits hard currency
    // Priced in both currencies: charged, and so checked, in cash.
    nlohmann::ordered_json dual = entry("flow-dual", 3, 5, 1);
    dual["hardCurrencyPrice"] = 2;
    fixture.SetStoreEntries(nlohmann::ordered_json::array(
        {entry("flow-boost", 3, kBoostPrice, 1), entry("flow-dear", 3, int64_t{1} << 50, 1), gems, dual}));
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-store-flow-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture.BaseUrl(), fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    struct Seen {
        bool ready = false, loadingWhileRunning = false, loadingClosed = false, miniStore = false, unavailable = false;
        int coinSuccesses = 0, coinFailures = 0, gemSuccesses = 0, gemFailures = 0, shortCallbacks = 0, offCallbacks = 0;
        int64_t softBefore = 0, softAfter = 0, hardBefore = 0, hardAfter = 0, dualSoftBefore = 0, dualSoftAfter = 0,
                dualHardBefore = 0, dualHardAfter = 0;
        int dualSuccesses = 0;
        size_t coinRequests = 0, requestsAfterShort = 0, grantRequests = 0, requestsAfterOff = 0;
        std::string grantBody;
        std::vector<store::JournalledPurchase> journal;
        bool journalRead = false, wallet = false;
        int32_t walletBalance = -1, storedBalance = -1;
    } seen;
    auto purchases = [&fixture] { return fixture.RequestsTo("api/game/purchasestoreentry").size(); };
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        auto* manager = dynamic_cast<store::StoreManager*>(Game::StoreManager());
        auto* flags = dynamic_cast<FeatureFlagsManager*>(Game::FeatureFlagsManager());
        if (manager == nullptr || flags == nullptr) return ClientPlay{1, "no store manager or flags"};
        seen.ready = ObjectiveFramesUntil(host, [&] { return manager->IsReady() && manager->GetItemById("flow-gems") != nullptr; });
        if (!seen.ready) return ClientPlay{};
        flags->Debug_SetFeatureFlagValue(FeatureFlagKey::InGameCurrencyPurchasingEnabled, true);
        flags->Debug_SetFeatureFlagValue(FeatureFlagKey::RealMoneyPurchasingEnabled, true);
        std::vector<PopupNames> asked;
        RouterSubscription popups(EventRouter::Global(), EventRouter::Handler2([&asked](EventValue, const EventParameter& p) {
            if (const auto* name = std::any_cast<PopupNames>(&p)) asked.push_back(*name);
            if (const auto* array = std::any_cast<EventParameterArray>(&p); array != nullptr && !array->empty()) {
                if (const auto* name = std::any_cast<PopupNames>(&array->front())) asked.push_back(*name);
            }
        }), std::vector<EventValue>{QuarnUIEventCode::OpenPopup});
        auto askedFor = [&asked](PopupNames name) { return std::find(asked.begin(), asked.end(), name) != asked.end(); };

        // Coins: one purchase at a time, the loading popup over it.
        seen.softBefore = Game::BackendSessionState()->SoftCurrency;
        manager->PurchaseItem(manager->GetItemById("flow-boost"), [&] { ++seen.coinSuccesses; }, [&] { ++seen.coinFailures; });
        manager->PurchaseItem(manager->GetItemById("flow-boost"), [&] { ++seen.coinSuccesses; }, [&] { ++seen.coinFailures; });
        boot_rig::RunFor(host, 2.0 / 30.0);
        seen.loadingWhileRunning = manager->IsPurchaseRunning() && PopupOpen(PopupNames::LoadingPopup);
        ObjectiveFramesUntil(host, [&] { return seen.coinSuccesses + seen.coinFailures > 0; });
        seen.loadingClosed = ObjectiveFramesUntil(host, [] { return !PopupOpen(PopupNames::LoadingPopup); });
        boot_rig::RunFor(host, 0.5);
        seen.softAfter = Game::BackendSessionState()->SoftCurrency;
        seen.coinRequests = purchases();

        // The dual-priced entry: cash is charged, the coins stay.
        seen.dualSoftBefore = Game::BackendSessionState()->SoftCurrency;
        seen.dualHardBefore = Game::BackendSessionState()->PremiumCurrency;
        manager->PurchaseItem(manager->GetItemById("flow-dual"), [&] { ++seen.dualSuccesses; }, [] {});
        ObjectiveFramesUntil(host, [&] { return !manager->IsPurchaseRunning(); });
        boot_rig::RunFor(host, 0.5);
        seen.dualSoftAfter = Game::BackendSessionState()->SoftCurrency;
        seen.dualHardAfter = Game::BackendSessionState()->PremiumCurrency;
        seen.coinRequests = purchases();

        // Short of coins: the mini store instead, nothing sent.
        asked.clear();
        manager->PurchaseItem(manager->GetItemById("flow-dear"), [&] { ++seen.shortCallbacks; }, [&] { ++seen.shortCallbacks; });
        boot_rig::RunFor(host, 0.5);
        seen.miniStore = askedFor(PopupNames::MiniStorePopupCoins) && !manager->IsPurchaseRunning();
        seen.requestsAfterShort = purchases();
        QuarnScreenManager::ClosePopup(PopupNames::MiniStorePopupCoins);
        boot_rig::RunFor(host, 0.5);

        // Real money: the platform store's order, journalled, granted by the backend, confirmed.
        // The program's wallet, given a currency named by the pack's game item, credits it too.
        store::QuarnCurrency* wallet = store::QuarnCurrency::Get();
        seen.wallet = wallet != nullptr;
        store::QuarnCurrency::Currency walletGems{"1", {}, 0};
        if (wallet != nullptr) wallet->AddCurrency(walletGems);
        seen.hardBefore = Game::BackendSessionState()->PremiumCurrency;
        manager->PurchaseItem(manager->GetItemById("flow-gems"), [&] { ++seen.gemSuccesses; }, [&] { ++seen.gemFailures; });
        ObjectiveFramesUntil(host, [&] { return seen.gemSuccesses + seen.gemFailures > 0; });
        ObjectiveFramesUntil(host, [] { return !PopupOpen(PopupNames::LoadingPopup); });
        boot_rig::RunFor(host, 0.5);
        seen.hardAfter = Game::BackendSessionState()->PremiumCurrency;
        if (wallet != nullptr) seen.walletBalance = wallet->GetBalance("1");
        seen.storedBalance = QuarnPlayerPrefs::GetInt("1", -1);
        seen.grantRequests = purchases() - seen.requestsAfterShort;
        if (seen.grantRequests > 0) seen.grantBody = fixture.RequestsTo("api/game/purchasestoreentry").back().body;
        store::PurchaseJournal journal(data / "purchase-journal.json");
        seen.journalRead = std::filesystem::exists(data / "purchase-journal.json");
        journal.Load();
        seen.journal = journal.Entries();

        // The coin purchases switched off: the notice, nothing sent.
        flags->Debug_SetFeatureFlagValue(FeatureFlagKey::InGameCurrencyPurchasingEnabled, false);
        asked.clear();
        const size_t before = purchases();
        manager->PurchaseItem(manager->GetItemById("flow-boost"), [&] { ++seen.offCallbacks; }, [&] { ++seen.offCallbacks; });
        boot_rig::RunFor(host, 1.0);
        seen.unavailable = askedFor(PopupNames::YesNoPopup) && !manager->IsPurchaseRunning();
        seen.requestsAfterOff = purchases() - before;
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    fixture.ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_EQ(outcome.exitCode, 0) << out.str() << err.str();
    ASSERT_TRUE(seen.ready) << out.str();
    EXPECT_TRUE(seen.loadingWhileRunning);
    EXPECT_TRUE(seen.loadingClosed);
    EXPECT_EQ(seen.coinSuccesses, 1);
    EXPECT_EQ(seen.coinFailures, 0);
    EXPECT_EQ(seen.coinRequests, 2u) << "the second purchase was ignored while the first ran";
    EXPECT_EQ(seen.dualSuccesses, 1);
    EXPECT_EQ(seen.dualHardAfter, seen.dualHardBefore - 2);
    EXPECT_EQ(seen.dualSoftAfter, seen.dualSoftBefore);
    EXPECT_EQ(seen.softAfter, seen.softBefore - kBoostPrice);
    EXPECT_TRUE(seen.miniStore);
    EXPECT_EQ(seen.shortCallbacks, 0);
    EXPECT_EQ(seen.requestsAfterShort, seen.coinRequests);
    EXPECT_EQ(seen.gemSuccesses, 1) << out.str();
    EXPECT_EQ(seen.gemFailures, 0);
    EXPECT_EQ(seen.grantRequests, 1u);
    const nlohmann::json grant = nlohmann::json::parse(seen.grantBody.empty() ? std::string("{}") : seen.grantBody, nullptr, false);
    EXPECT_EQ(grant.value("storeEntryId", std::string()), "flow-gems") << seen.grantBody;
    EXPECT_EQ(grant.value("productId", std::string()), "gems_small") << seen.grantBody;
    EXPECT_FALSE(grant.value("transactionId", std::string()).empty()) << seen.grantBody;
    EXPECT_FALSE(grant.value("signature", std::string()).empty()) << seen.grantBody;
    EXPECT_EQ(seen.hardAfter, seen.hardBefore + kGems);
    EXPECT_TRUE(seen.journalRead) << "the purchase went through the journal's file";
    EXPECT_TRUE(seen.journal.empty()) << "the granted order was confirmed and left the journal";
    ASSERT_TRUE(seen.wallet);
    EXPECT_EQ(seen.walletBalance, 100) << "the configured pack's quantity";
    EXPECT_EQ(seen.storedBalance, 100) << "kept in the player's preferences";
    EXPECT_TRUE(seen.unavailable);
    EXPECT_EQ(seen.offCallbacks, 0);
    EXPECT_EQ(seen.requestsAfterOff, 0u);
}

}  // namespace
}  // namespace pitlune::client

// The pre-season confirmation in the booted program: while the season's score hub is open, a
// coin pack's purchase first opens the popup (the coins text, the toggle off); rejecting it runs
// the refusal and sends nothing; confirming with the toggle on buys the pack and records the
// announced season in the save, so the next purchase goes through without asking.
#include "features/season/SeasonScoreCalculator.h"
#include "features/store/ui/PreSeasonConfirmPopup.h"

namespace pitlune::client {
namespace {

TEST(ClientCompositionTest, ThePreSeasonConfirmationAsksOnceASeasonBeforeACoinPurchaseInTheScoreHub) {
    const boot_rig::ProgramRows programRows;
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    fixture.SetStoreEntries(nlohmann::ordered_json::array({nlohmann::ordered_json{
        {"id", "season-coins"}, {"type", 1}, {"softCurrencyPrice", 0}, {"hardCurrencyPrice", 1}, {"amount", 100},
        {"itemId", "season-coins"}, {"maxAmount", 5}}}));
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-preseason-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture.BaseUrl(), fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    struct Seen {
        bool ready = false, askedFirst = false, coinsText = false, toggleStartsOff = false, closedOnReject = false,
             askedSecond = false, askedThird = true;
        int successes = 0, failures = 0, failuresAfterReject = 0;
        size_t requestsAfterReject = 0, requestsAfterConfirm = 0, requestsAfterThird = 0;
        int32_t year = 0, recordedYear = -1;
    } seen;
    auto purchases = [&fixture] { return fixture.RequestsTo("api/game/purchasestoreentry").size(); };
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        auto* manager = dynamic_cast<store::StoreManager*>(Game::StoreManager());
        auto* flags = dynamic_cast<FeatureFlagsManager*>(Game::FeatureFlagsManager());
        auto* season = dynamic_cast<SeasonScoreCalculator*>(Game::SeasonScoreCalculator());
        Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr;
        if (manager == nullptr || flags == nullptr || season == nullptr || save == nullptr) {
            return ClientPlay{1, "no store manager, flags, season row or save"};
        }
        seen.ready = ObjectiveFramesUntil(host, [&] { return manager->IsReady() && manager->GetItemById("season-coins") != nullptr; });
        if (!seen.ready) return ClientPlay{};
        flags->Debug_SetFeatureFlagValue(FeatureFlagKey::InGameCurrencyPurchasingEnabled, true);
        // The score hub opens and the next season is announced.
        auto current = std::make_shared<SeasonDTO>();
        current->index = Game::BackendSessionState()->UserSeason;
        current->seasonStage = static_cast<int32_t>(SeasonStage::ScoreHubOpen);
        auto next = std::make_shared<SeasonDTO>();
        next->index = Game::BackendSessionState()->UserSeason + 1;
        season->SetFromSyncResponse(current, next);
        seen.year = Game::Instance()->HighestAnnouncedSeasonYear();
        save->m_preSeasonConfirmCoinsPopupShown = 0;
        auto popup = [] {
            QuarnScreenManager* screens = Game::ScreenManager();
            return screens != nullptr ? dynamic_cast<store::UIPreSeasonConfirmPopup*>(screens->GetPopupIfOpen(PopupNames::PreSeasonConfrimPopup))
                                      : nullptr;
        };
        int asks = 0;
        RouterSubscription opened(EventRouter::Global(), EventRouter::Handler2([&asks](EventValue, const EventParameter& p) {
            const auto* array = std::any_cast<EventParameterArray>(&p);
            const auto* name = array != nullptr && !array->empty() ? std::any_cast<PopupNames>(&array->front()) : nullptr;
            if (name != nullptr && *name == PopupNames::PreSeasonConfrimPopup) ++asks;
        }), std::vector<EventValue>{QuarnUIEventCode::OpenPopup});
        const auto item = manager->GetItemById("season-coins");
        auto buy = [&] { manager->PurchaseItem(item, [&] { ++seen.successes; }, [&] { ++seen.failures; }); };

        buy();
        seen.askedFirst = ObjectiveFramesUntil(host, [&] { return popup() != nullptr && popup()->IsOpen(); });
        if (!seen.askedFirst) return ClientPlay{};
        seen.coinsText = popup()->m_coinsText.Get()->IsActiveSelf() && !popup()->m_driversText.Get()->IsActiveSelf();
        popup()->Cancel(nullptr);
        seen.closedOnReject = ObjectiveFramesUntil(host, [&] { return !PopupOpen(PopupNames::PreSeasonConfrimPopup); });
        boot_rig::RunFor(host, 1.0);
        seen.failuresAfterReject = seen.failures;
        seen.requestsAfterReject = purchases();

        buy();
        seen.askedSecond = ObjectiveFramesUntil(host, [&] { return popup() != nullptr && popup()->IsOpen(); });
        if (!seen.askedSecond) return ClientPlay{};
        seen.toggleStartsOff = !popup()->m_doNotShowAgain.Get()->GetIsOn();
        popup()->m_doNotShowAgain.Get()->SetIsOn(true);
        popup()->Confirm(nullptr);
        ObjectiveFramesUntil(host, [&] { return seen.successes + seen.failures > seen.failuresAfterReject; });
        ObjectiveFramesUntil(host, [&] { return !manager->IsPurchaseRunning() && !PopupOpen(PopupNames::LoadingPopup); });
        seen.requestsAfterConfirm = purchases();
        seen.recordedYear = save->m_preSeasonConfirmCoinsPopupShown;

        buy();
        ObjectiveFramesUntil(host, [&] { return seen.successes >= 2 || seen.failures > seen.failuresAfterReject; });
        seen.askedThird = asks > 2;
        ObjectiveFramesUntil(host, [&] { return !manager->IsPurchaseRunning(); });
        seen.requestsAfterThird = purchases();
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    fixture.ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_EQ(outcome.exitCode, 0) << outcome.message << out.str() << err.str();
    ASSERT_TRUE(seen.ready) << out.str();
    ASSERT_GT(seen.year, 0);
    EXPECT_TRUE(seen.askedFirst);
    EXPECT_TRUE(seen.coinsText);
    EXPECT_TRUE(seen.closedOnReject);
    EXPECT_EQ(seen.failuresAfterReject, 1) << "the rejection ran the refusal";
    EXPECT_EQ(seen.requestsAfterReject, 0u);
    EXPECT_TRUE(seen.askedSecond);
    EXPECT_TRUE(seen.toggleStartsOff);
    EXPECT_EQ(seen.requestsAfterConfirm, 1u);
    EXPECT_EQ(seen.recordedYear, seen.year);
    EXPECT_FALSE(seen.askedThird) << "shown once for the season";
    EXPECT_EQ(seen.successes, 2);
    EXPECT_EQ(seen.failures, 1);
    EXPECT_EQ(seen.requestsAfterThird, 2u);
}

}  // namespace
}  // namespace pitlune::client

// A purchase the platform charged for whose grant never got its answer (the client was killed)
// is in the purchase journal of the data folder. The next boot sends it again once the catalogue
// that routes it is in: one grant, its gems reach the player, and the boot after that sends
// nothing more and credits nothing more.
#include "testing/backend/FixtureStore.h"

namespace pitlune::client {
namespace {

TEST(ClientCompositionTest, TheBootSendsAJournalledPurchaseAgainAndItsGemsReachThePlayerOnce) {
    const boot_rig::ProgramRows programRows;
    constexpr int64_t kGems = 80;
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    fixture.SetStoreEntries(nlohmann::ordered_json::array({nlohmann::ordered_json{
        {"id", "journal-gems"}, {"type", 2}, {"softCurrencyPrice", 0}, {"hardCurrencyPrice", 0}, {"amount", kGems},
        {"itemId", "journal-gems"}, {"maxAmount", 5}, {"iapID", "gems_small"}, {"itemType", 1}}}));
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-journal-");
    std::filesystem::create_directories(data);
    auto grants = [&fixture] { return fixture.RequestsTo("api/game/purchasestoreentry").size(); };
    struct Boot {
        ClientOutcome outcome;
        std::string out;
        int64_t hard = -1;
        size_t grants = 0;
    };
    auto boot = [&](size_t grantsBy) {
        ProgramOptions options = boot_rig::BootOptions(data);
        options.client.virtualTransferPacing = 1.0;
        ClientPlatform platform(fixture.BaseUrl(), options);
        ClientParties parties = platform.Parties(fixture.BaseUrl(), fixture.CaFile());
        parties.clock = kiln::ClockMode::Virtual;
        Boot seen;
        parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
            ObjectiveFramesUntil(host, [&] { return grants() >= grantsBy; });
            boot_rig::RunFor(host, 2.0);  // the grant's reply applied, nothing else sent
            seen.grants = grants();
            seen.hard = Game::BackendSessionState()->PremiumCurrency;
            return ClientPlay{};
        };
        std::ostringstream out, err;
        seen.outcome = RunComposedClient(options.client, parties, out, err);
        seen.out = out.str() + err.str();
        return seen;
    };
    const Boot before = boot(0);
    ASSERT_EQ(before.outcome.exitCode, 0) << before.out;
    ASSERT_EQ(before.grants, 0u);

    const std::string transactionId = "order-killed-before-its-grant";
    const std::string receipt = nlohmann::json{{"orderId", transactionId}, {"productId", "gems_small"}}.dump();
    {
        store::PurchaseJournal journal(data / "purchase-journal.json");
        journal.Load();
        ASSERT_TRUE(journal.Add({"gems_small", transactionId, receipt, testing::SignFixtureReceipt(receipt), true,
                                 store::JournalledPurchase::State::Journalled}));
    }
    const Boot resent = boot(1);
    ASSERT_EQ(resent.outcome.exitCode, 0) << resent.out;
    EXPECT_EQ(resent.grants, 1u);
    const auto sent = fixture.RequestsTo("api/game/purchasestoreentry");
    ASSERT_FALSE(sent.empty());
    const nlohmann::json grant = nlohmann::json::parse(sent.back().body, nullptr, false);
    EXPECT_EQ(grant.value("transactionId", std::string()), transactionId) << sent.back().body;
    EXPECT_EQ(grant.value("storeEntryId", std::string()), "journal-gems") << sent.back().body;
    EXPECT_EQ(resent.hard, before.hard + kGems);
    store::PurchaseJournal after(data / "purchase-journal.json");
    after.Load();
    for (const auto& entry : after.Entries()) EXPECT_EQ(entry.state, store::JournalledPurchase::State::Granted) << entry.transactionId;

    const Boot again = boot(1);
    std::filesystem::remove_all(data);
    ASSERT_EQ(again.outcome.exitCode, 0) << again.out;
    EXPECT_EQ(again.grants, 1u) << "a granted purchase is not sent again";
    EXPECT_EQ(again.hard, resent.hard);
}

}  // namespace
}  // namespace pitlune::client

// ---- the race events of a local duel, from the search to the finish ----
#ifdef PITLUNE_DEBUG_TOOLS
#include "analytics/AnalyticsServices.h"
#include "analytics/QuarnAnalytics.h"
#include "features/platform_rows/PlatformCollector.h"
#include "platform/data/FeatureFlagsManager.h"
#include "race/live/local/FakeServer.h"
#include "race/live/scene/RaceManager.h"
#include "race/ui/RaceFlowScreens.h"

#include <fstream>

namespace pitlune::client {
namespace {

// A race event's own keys in order, as the golden list in analytics/tests/data/events holds them.
std::vector<std::string> GoldenRaceKeys(const std::string& event) {
    std::ifstream in(boot_rig::SourceFolder() + "/analytics/tests/data/events/" + event + ".txt");
    std::vector<std::string> keys;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) keys.push_back(line);
    return keys;
}

// The keys of a payload, without the analytics front's own two.
std::vector<std::string> PayloadKeys(const Quarn::Analytics::EventParameters& payload) {
    std::vector<std::string> keys;
    for (const auto& item : payload.items())
        if (item.key() != "session_id" && item.key() != "event_order") keys.push_back(item.key());
    return keys;
}

struct LocalRaceAnalyticsCase {
    const char* name;
    int32_t racesCompletedBefore;  // the collector's count of completed races before this one
    bool marketingFlag;            // the feature flag of the marketing race events
    bool expectCountEvent;         // "RaceComplete7" follows
    bool expectMarketingEvent;     // the customer-engagement service hears of the 2nd race
};

struct LocalRaceAnalyticsOutcome {
    bool played = false;
    std::string failure;
    std::vector<std::pair<std::string, Quarn::Analytics::EventParameters>> events;
    int32_t racesWon = -1;
    bool won = false;
    bool secondReportLogged = false;
    bool foundMatch = false;
    ScreenNames after = ScreenNames::None;
};

// The booted game plays a local duel on its local race host as the race flow runs it: the
// matchmaking screen's search, the track loader with the race scene's hub, qualifying with its
// animation's end, the race won through the host's debug command and its finish; every analytics
// hook is the program's own (the matchmaking row's, the race scene's, the screen's timer).
void PlayLocalRaceForAnalytics(kiln::HeadlessHost& host, const LocalRaceAnalyticsCase& c, LocalRaceAnalyticsOutcome& outcome,
                               std::vector<std::string>& errors) {
    auto* manager = dynamic_cast<MatchMakingManager*>(Game::MatchMaking());
    auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(Game::SimDataManager());
    Quarn::Analytics::GameAnalyticsCollector* collector = GameCollector();
    auto* flags = dynamic_cast<FeatureFlagsManager*>(Game::FeatureFlagsManager());
    if (manager == nullptr || simData == nullptr || collector == nullptr || flags == nullptr) {
        outcome.failure = "no matchmaking, simulation data, collector or flags";
        return;
    }
    QZSimulation::testing::LoadDesignContent(*simData, *simData->GetLocalSimData());
    collector->SetIntStat("RacesCompleted", c.racesCompletedBefore, true);
    collector->SetIntStat("RacesWon", 0, true);
    flags->Debug_SetFeatureFlagValue(FeatureFlagKey::SendBrazeRaceEvents, c.marketingFlag);
    manager->SwitchMode(MatchMakingManager::Mode::Local);

    // The matchmaking screen, on the game's frames and clock.
    double now = 0.0;
    RaceFlowServices flow;
    flow.gameTime = [&now] { return now; };
    flow.realTime = flow.gameTime;
    flow.goToScreen = [&outcome](ScreenNames screen) { outcome.after = screen; };
    flow.findMatch = [manager](std::function<void(bool)> done) { manager->FindMatch(QZSimulation::MatchmakeType::Duel, std::move(done)); };
    flow.matchmakingTimer = MakeMatchmakingTimerAnalytics(GameCollector);
    UIMatchmakingScreen matchmaking(flow);
    matchmaking.TransitionIn();
    for (int frame = 0; frame < 600 && outcome.after == ScreenNames::None; ++frame) {
        host.RunFrames(1, 30.0);
        now += 1.0 / 30.0;
        matchmaking.Update();
    }
    matchmaking.TransitionOut();
    auto* race = dynamic_cast<ClientRace*>(Game::Race());
    QZSimulation::FakeServer* localHost = rows::GameFakeServer();
    outcome.foundMatch = matchmaking.FoundMatch();
    if (!outcome.foundMatch || race == nullptr || localHost == nullptr || localHost->Race() == nullptr) {
        outcome.failure = "the local duel was not found";
        return;
    }

    // The track loader and the race scene's hub, whose hooks report the load and the start.
    const std::function<void(std::string_view)> sceneAnalytics = MakeRaceSceneAnalytics(GameCollector);
    QZSimulation::RaceManager::Services hubServices;
    hubServices.raceExists = [] { return Game::Race() != nullptr; };
    hubServices.onTrackLoaded = [race](std::shared_ptr<QZSimulation::ClientTrack> track) { race->OnTrackLoaded(std::move(track)); };
    hubServices.analytics = sceneAnalytics;
    QZSimulation::RaceManager hub(hubServices);
    hub.m_clientTrack = std::make_shared<QZSimulation::ClientTrack>(
        JsonDataProvider(boot_rig::DesignFolder()).GetTrack(manager->CurrentMatchRequest()->TrackData->TrackLayoutGuid()));
    bool sceneLoaded = false;
    QZSimulation::TrackLoader::Services loaderServices;
    loaderServices.raceManager = [&hub, &sceneLoaded]() -> QZSimulation::RaceManager* { return sceneLoaded ? &hub : nullptr; };
    loaderServices.analytics = sceneAnalytics;
    loaderServices.now = [&now] { return now; };
    QZSimulation::TrackLoader loader(loaderServices);
    bool ready = false;
    loader.Load("RaceScene", [&ready] { ready = true; }, false);
    // The scene comes in over a few frames.
    for (int frame = 0; frame < 5; ++frame) {
        host.RunFrames(1, 30.0);
        now += 1.0 / 30.0;
        loader.Update();
    }
    sceneLoaded = true;
    hub.OnEnable();
    loader.Update();
    if (!ready) {
        outcome.failure = "the track loader never called back";
        return;
    }
    base::EventHandle started = race->OnRaceStarted.Subscribe([&hub] { hub.OnRaceStarted(); });

    // Qualifying and the race, in the game's fixed steps (the race, the host's tick, the frame's
    // matchmaking update); the player's win once the race runs.
    race->CmdPlayerReadyForQualifying();
    bool winSent = false;
    for (int32_t step = 0; step < 400000 && race->RaceFinished == nullptr; ++step) {
        if (race->GetRaceMode() == RaceMode::Qualifying) race->CmdFinishedQualifyingAnim();
        if (race->GetRaceMode() == RaceMode::Race && !winSent) {
            race->CmdDebugWinMatch();
            winSent = true;
        }
        race->FixedUpdate(0.033f);
        localHost->FixedStep();
        manager->UpdateMatchmaking();
    }
    if (race->RaceFinished == nullptr) {
        outcome.failure = std::string("the race did not finish; mode ") + ToString(race->GetRaceMode());
        return;
    }
    outcome.won = race->GetServerRaceResult() == RaceResult::PlayerWon;
    outcome.racesWon = collector->GetRacesWon();
    // The match reported again (a restart's report after the finish): refused and logged.
    const size_t errorsBefore = errors.size();
    collector->RaceComplete(Quarn::Analytics::RaceResult::PlayerWon);
    for (size_t i = errorsBefore; i < errors.size(); ++i)
        if (errors[i].find("already reported") != std::string::npos) outcome.secondReportLogged = true;
    manager->EndMatch({});
    outcome.played = true;
}

// A local duel through the program's composition against the fixture backend and the game's
// local race host: the search, the track load with its timers, qualifying and the race's end each
// reach the recording providers once, with the standard payload first and then the event's own
// keys as their golden lists in analytics/tests/data/events give them; "RacesWon" is counted by
// the time the event is out, a repeated report of the match is refused, "RaceComplete7" follows
// the 7th race and the customer-engagement service hears of the 2nd race only with its flag.
TEST(ClientCompositionTest, ALocalDuelsRaceEventsReachTheProvidersWithTheirGoldenKeys) {
    const LocalRaceAnalyticsCase cases[] = {
        {"2nd race, flag on", 1, true, false, true},
        {"2nd race, flag off", 1, false, false, false},
        {"7th race", 6, true, true, false},
    };
    for (const LocalRaceAnalyticsCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<EmbeddedBackend> fixture = StartEmbeddedFixture({});
        SetFeatureRowSettings(ProgramRowSettings());
        rows::LocalRaceRowSettings local = ProgramLocalRaceRowSettings();
        // The sample player holds none of the content's cards: every team races the strongest car.
        local.loadoutStats = [](const TeamLoadoutData&) {
            auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(Game::SimDataManager());
            return simData->DefaultGameRules()->CreateMaximumLoadoutForSeason(false);
        };
        // One seed for every run: the same race, so the same keys.
        local.utcTicks = [] { return int64_t{638000000000000000}; };
        rows::SetLocalRaceRowSettings(local);
        std::vector<std::string> marketing;
        SetCustomerEngagementEvents([&marketing](const std::string& name) { marketing.push_back(name); });
        struct ClearSettings {
            ~ClearSettings() {
                SetFeatureRowSettings({});
                rows::SetLocalRaceRowSettings({});
                SetCustomerEngagementEvents({});
            }
        } clearSettings;
        const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-race-analytics-");
        ProgramOptions options = boot_rig::BootOptions(data);
        options.client.virtualTransferPacing = 1.0;
        ClientPlatform platform(fixture->BaseUrl(), options);
        ClientParties parties = platform.Parties(fixture->BaseUrl(), fixture->CaFile());
        parties.clock = kiln::ClockMode::Virtual;
        // What the program's product-analytics provider was sent.
        const Quarn::Analytics::InspectedProviderEvents productAnalytics("OfflineProductAnalytics");
        std::vector<std::string> errors;
        base::EventHandle logHandle;
        parties.onEngine = [&](kiln::HeadlessHost& host) {
            logHandle = host.GetEngine().GetLog().MessageReceived.Subscribe([&errors](const std::string& line, const std::string&, kiln::LogType) {
                errors.push_back(line);
            });
        };
        LocalRaceAnalyticsOutcome outcome;
        parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
            PlayLocalRaceForAnalytics(host, c, outcome, errors);
            // The race ran in fixed steps without frames: the service providers take what waits
            // a few events a frame.
            if (auto* services = dynamic_cast<Quarn::Analytics::AnalyticsServices*>(parties.analytics)) {
                for (int32_t frame = 0; frame < 1000 && services->Front() && services->Front()->WaitingEvents() > 0; ++frame)
                    host.RunFrames(1, 30.0);
            }
            outcome.events = productAnalytics.Events();
            return ClientPlay{};
        };
        std::ostringstream out, err;
        const ClientOutcome boot = RunComposedClient(options.client, parties, out, err);
        fixture->ReleaseHeld();
        std::filesystem::remove_all(data);
        ASSERT_EQ(boot.exitCode, 0) << out.str();
        ASSERT_TRUE(outcome.played) << outcome.failure;

        // Each race event once, in the race's order, and the count event where it is due.
        std::vector<std::string> raceNames;
        std::map<std::string, Quarn::Analytics::EventParameters> byName;
        const std::set<std::string> raceEvents{"Matchmake.Start", "Matchmake.InQueue", "Matchmake.FoundOpponent", "Track.Load",
                                               "Qualifying.Complete", "Race.Complete", "RaceComplete7", "Connection.Abort",
                                               "Track.Load.Failed"};
        for (const auto& [name, payload] : outcome.events) {
            if (raceEvents.count(name) == 0) continue;
            raceNames.push_back(name);
            byName.emplace(name, payload);
        }
        std::vector<std::string> expected{"Matchmake.Start", "Matchmake.InQueue", "Matchmake.FoundOpponent", "Track.Load",
                                          "Qualifying.Complete", "Race.Complete"};
        if (c.expectCountEvent) expected.push_back("RaceComplete7");
        ASSERT_EQ(raceNames, expected);

        // The standard payload is the search's whole payload; every race event starts with it.
        const std::vector<std::string> standard = PayloadKeys(byName["Matchmake.Start"]);
        ASSERT_FALSE(standard.empty());
        for (const char* event : {"Matchmake.InQueue", "Matchmake.FoundOpponent", "Track.Load", "Qualifying.Complete", "Race.Complete"}) {
            SCOPED_TRACE(event);
            const std::vector<std::string> keys = PayloadKeys(byName[event]);
            ASSERT_GE(keys.size(), standard.size());
            EXPECT_TRUE(std::equal(standard.begin(), standard.end(), keys.begin())) << "the standard payload comes first";
            std::vector<std::string> own(keys.begin() + static_cast<std::ptrdiff_t>(standard.size()), keys.end());
            // The safety car's numbered laps follow its appearances in this race; their count is checked below.
            const std::regex appearanceLap("SafetyCarAppearance[0-9]+Lap");
            const auto numbered = std::count_if(own.begin(), own.end(), [&](const std::string& key) { return std::regex_match(key, appearanceLap); });
            own.erase(std::remove_if(own.begin(), own.end(), [&](const std::string& key) { return std::regex_match(key, appearanceLap); }), own.end());
            std::string ownText;
            for (const std::string& key : own) ownText += key + "\n";
            const std::string name(event);
            if (name.rfind("Matchmake.", 0) == 0) {
                EXPECT_TRUE(own.empty()) << ownText;
            } else {
                EXPECT_EQ(own, GoldenRaceKeys(name)) << "own keys:\n" << ownText;
            }
            if (byName[event].contains("SafetyCarAppearances")) {
                EXPECT_EQ(numbered, byName[event]["SafetyCarAppearances"].get<int64_t>());
            }
        }

        // The track load's timers: the search's, started by the matchmaking screen, and the load's own.
        const auto& load = byName["Track.Load"];
        ASSERT_TRUE(load.contains("MatchmakingTime") && load.contains("TrackLoadTime"));
        EXPECT_GE(load["MatchmakingTime"].get<double>(), 0.0) << "the matchmaking screen ran the timer";
        EXPECT_GE(load["TrackLoadTime"].get<double>(), 0.0);
        // The race payload reads the local race and its result.
        const auto& complete = byName["Race.Complete"];
        EXPECT_EQ(complete["RaceType"].get<std::string>(), "Normal");
        EXPECT_EQ(complete["EndState"].get<std::string>(), "finishedNormally");
        EXPECT_EQ(complete["RaceWon"].get<std::string>(), outcome.won ? "True" : "False");
        EXPECT_EQ(complete["RaceWonSim"].get<std::string>(), outcome.won ? "True" : "False");
        EXPECT_TRUE(outcome.won) << "the host's debug win";
        EXPECT_EQ(outcome.racesWon, outcome.won ? 1 : 0) << "a win counts once";
        EXPECT_TRUE(outcome.secondReportLogged) << "the repeated report is logged as refused";
        EXPECT_EQ(marketing, c.expectMarketingEvent ? std::vector<std::string>{"braze_pqv_easy_race_1_complete"}
                                                            : std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace pitlune::client
#endif  // PITLUNE_DEBUG_TOOLS

// The first run across engine restarts on one data folder: the practice configuration with the
// step after the race waiting for the player, so a run can stop at each kind of step.
namespace pitlune::client {
namespace {

std::string RestartableFirstRun() {
    std::string text = PracticeRaceFirstRun();
    const std::string from = R"("localFlag": 9,)";
    text.replace(text.find(from), from.size(), R"("localFlag": 9, "userHasActionToPerform": true, "unblockEvent": 35,)");
    return text;
}

// What one boot saw of the flow: the steps loaded before the player did anything, the steps
// loaded in all, and the local flags held at the start.
struct RestartSeen {
    std::vector<std::string> atStart;
    std::vector<std::string> steps;
    bool raceSetupFlag = false;
    bool raceStartedFlag = false;
    bool reached = false;
};

// Plays from the first screen until the step `stopAt` is shown ("" plays nothing; "FTUE_END"
// also taps past the waiting step after the race and runs the flow to its end).
void PlayUntil(kiln::HeadlessHost& host, const std::string& stopAt, RestartSeen& seen) {
    FirstRunRow* row = ComposedFirstRun();
    FTUEManager* flow = ComposedFtueManager();
    if (row == nullptr || flow == nullptr) return;
    seen.atStart = row->LoadedSteps();
    seen.raceSetupFlag = flow->HasFlag(EFTUELocalFlag::RaceSetup);
    seen.raceStartedFlag = flow->HasFlag(EFTUELocalFlag::RaceStarted);
    const double fps = 30.0;
    auto shown = [&](const char* id) {
        seen.steps = row->LoadedSteps();
        return flow->CurrentStepId() == id && flow->IsStepVisible;
    };
    if (stopAt.empty()) {
        // A boot after the flow's end asks the backend for starter parts; its reply names the
        // account and may clear the save, so the run lasts until it has been applied (and any
        // restart it asks for, at the end of that frame, has begun).
        host.RunUntil(
            [] {
                QuarnBackend* backend = Game::Setup().backend ? Game::Setup().backend() : nullptr;
                return backend == nullptr || !backend->IsRequestActiveOrQueued("api/game/claim_ftue_crate");
            },
            20000, fps);
        host.RunFrames(2, fps);
        return;
    }
    if (flow->CurrentStepId() == "Intro") {
        EventRouter::Global().RouteEvent(MultiplayerEventCode::FTUEStart);
        if (!host.RunUntil([&] { return shown("Race Setup"); }, 600, fps)) return;
        EventRouter::Global().RouteEvent(MultiplayerEventCode::FTUEStartRace);
        if (!host.RunUntil([&] { return shown("Race Pause"); }, 600, fps)) return;
        if (stopAt == "Race Pause") return void(seen.reached = true);
        host.RunFrames(90, fps);  // the step's delay and the slow-down
        EventRouter::Global().RouteEvent(MultiplayerEventCode::FTUENext);
        if (!host.RunUntil([&] { return shown("BackFromTraining"); }, 200000, fps)) return;
        if (stopAt == "BackFromTraining") return void(seen.reached = true);
    } else if (!host.RunUntil([&] { return shown("BackFromTraining"); }, 600, fps)) {
        return;
    }
    EventRouter::Global().RouteEvent(MultiplayerEventCode::FTUENext);
    seen.reached = host.RunUntil(
        [&] {
            seen.steps = row->LoadedSteps();
            return !flow->IsFtueRunning();
        },
        600, fps);
    host.RunUntil(
        [] {
            QuarnBackend* backend = Game::Setup().backend ? Game::Setup().backend() : nullptr;
            return backend == nullptr || !backend->IsRequestActiveOrQueued("api/user/setftueflag");
        },
        20000, fps);
}

// A new player's program quit at the step after the practice race (its own resume point) resumes
// there on the next start with the earlier steps' flags; quit after the last step, the next start
// is at home with the flow not running.
TEST(ClientCompositionTest, TheEngineRestartedOnOneDataFolderResumesAtEachKindOfSavedStep) {
    static const std::string kFixturesFirstPlayer = "player-1";
    const std::string tag = std::to_string(::getpid());
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-ftue-restarts-" + tag);
    const std::string configuration = (std::filesystem::temp_directory_path() / ("pitlune-restarts-" + tag + ".json")).string();
    std::filesystem::remove_all(data);
    std::ofstream(configuration) << RestartableFirstRun();
    SetFeatureRowSettings(ProgramRowSettings());
    rows::LocalRaceRowSettings local;
    local.designFolder = boot_rig::SourceFolder() + "/data/design/";
    rows::SetLocalRaceRowSettings(local);
    struct Clear {
        std::filesystem::path data;
        std::string configuration;
        ~Clear() {
            SetFeatureRowSettings({});
            rows::SetLocalRaceRowSettings({});
            std::filesystem::remove_all(data);
            std::filesystem::remove(configuration);
        }
    } clear{data, configuration};

    // A fresh fixture for each start, so what resumes comes from the data folder's save alone.
    std::vector<std::unique_ptr<testing::FixtureBackend>> fixtures;
    auto boot = [&](const std::string& stopAt, RestartSeen& seen) {
        fixtures.push_back(std::make_unique<testing::FixtureBackend>());
        testing::FixtureBackend& fixture = *fixtures.back();
        fixture.EnableGameSide();
        // The new player's sync names the account the fixture's own routes answer for (its first
        // player), so their replies are the same account as the save's.
        nlohmann::json newPlayerSync = nlohmann::json::parse(testing::FixtureBackend::SampleReply("sync_new_player.json"));
        newPlayerSync["user"]["quarnId"] = kFixturesFirstPlayer;
        testing::ScriptedReply newPlayer;
        newPlayer.body = newPlayerSync.dump();
        fixture.Script("api/game/sync_v2", newPlayer);
        return BootOnFixture(fixture, data, configuration, [&](kiln::HeadlessHost& host) { PlayUntil(host, stopAt, seen); });
    };

    RestartSeen first;
    const auto [one, oneText] = boot("BackFromTraining", first);
    ASSERT_EQ(one.exitCode, 0) << oneText;
    EXPECT_NE(oneText.find("\nfirst screen: FTUEIntroScreenFacebook\n"), std::string::npos) << oneText;
    EXPECT_EQ(first.atStart, (std::vector<std::string>{"Intro"}));
    ASSERT_TRUE(first.reached) << oneText;

    RestartSeen second;
    const auto [two, twoText] = boot("FTUE_END", second);
    ASSERT_EQ(two.exitCode, 0) << twoText;
    EXPECT_EQ(second.atStart, (std::vector<std::string>{"BackFromTraining"})) << twoText;
    EXPECT_TRUE(second.raceSetupFlag) << "the earlier steps' flags come back with the resume";
    EXPECT_TRUE(second.raceStartedFlag);
    EXPECT_TRUE(second.reached) << twoText;
    EXPECT_EQ(second.steps, (std::vector<std::string>{"BackFromTraining", "Crate Opened", "FTUE_END"})) << twoText;

    RestartSeen third;
    const auto [three, threeText] = boot("", third);
    ASSERT_EQ(three.exitCode, 0) << threeText;
    EXPECT_NE(threeText.find("\nfirst screen: HomeScreen\n"), std::string::npos) << threeText;
    EXPECT_TRUE(third.atStart.empty()) << ::testing::PrintToString(third.atStart);
    EXPECT_NE(LineOf(threeText, "first run: ").find("not running"), std::string::npos) << LineOf(threeText, "first run: ");
    EXPECT_NE(threeText.find("request: POST api/game/claim_ftue_crate: status 200"), std::string::npos)
        << "the boot after the flow's end claims the starter parts:\n" << threeText;
    for (const std::string* text : {&oneText, &twoText, &threeText}) {
        EXPECT_EQ(text->find("belongs to another account"), std::string::npos) << "no reply clears the save:\n" << *text;
    }
    for (const auto& fixture : fixtures) EXPECT_EQ(fixture->PlayerIds(), std::vector<std::string>{kFixturesFirstPlayer});

    // The run that reached the end wrote the last step's flag.
    const std::vector<std::string> players = fixtures[1]->PlayerIds();
    ASSERT_EQ(players.size(), 1u);
    const std::map<std::string, int> flags = fixtures[1]->FtueFlags(players[0]);
    EXPECT_EQ(flags.count("ExtendedFTUELastStepCompleted") ? flags.at("ExtendedFTUELastStepCompleted") : 0, 2);
}

}  // namespace
}  // namespace pitlune::client

// ---- the reward display's look-ups in the program ----
#include "features/crates/CrateManager.h"
#include "features/crates/CrateTexts.h"
#include "features/crates/ui/RewardDisplay.h"

namespace pitlune::client {
namespace {

// Booted as the program boots, the reward display finds the game's cards, boosts and crates:
// each reward of the content is labelled by its definition (a reward nobody can look up is
// shown with an empty label).
TEST(ClientCompositionTest, TheRewardDisplayLabelsTheGamesCardsBoostsAndCrates) {
    std::unique_ptr<EmbeddedBackend> fixture = StartEmbeddedFixture({});
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-reward-display-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture->BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture->BaseUrl(), fixture->CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    struct Shown {
        const char* what;
        std::string id;
        std::string label;
        std::string expected;  // empty: any text
    };
    std::vector<Shown> shown;
    std::string failure;
    parties.playAtFirstScreen = [&](kiln::HeadlessHost&) {
        auto* cards = dynamic_cast<CardManager*>(Game::CardManager());
        auto* crates = dynamic_cast<CrateManager*>(Game::CrateManager());
        if (cards == nullptr || crates == nullptr) {
            failure = "no card or crate manager";
            return ClientPlay{};
        }
        const auto driver = std::find_if(cards->Drivers().begin(), cards->Drivers().end(),
                                         [](const std::shared_ptr<DriverCard>& card) { return card->Level == 1; });
        const auto component = std::find_if(cards->Components().begin(), cards->Components().end(),
                                            [](const std::shared_ptr<ComponentCard>& card) { return card->Level == 1; });
        if (driver == cards->Drivers().end() || component == cards->Components().end() || cards->Boosts().empty() ||
            crates->Crates().empty()) {
            failure = "the content has no driver, component, boost or crate";
            return ClientPlay{};
        }
        auto label = [](RewardData::Type type, const std::string& id) {
            RewardData reward;
            reward.RewardType = type;
            reward.ItemGuid = id;
            reward.Amount = 1;
            return RewardDataExtensions::GetUIDisplayInfo(reward, false, true).LabelText;
        };
        shown.push_back({"driver", (*driver)->GUID, label(RewardData::Type::Driver, (*driver)->GUID), (*driver)->Name});
        shown.push_back({"component", (*component)->GUID, label(RewardData::Type::CarPart, (*component)->GUID), (*component)->Name});
        // A boost is labelled by its localised name; the first boost the texts name.
        const auto boost = std::find_if(cards->Boosts().begin(), cards->Boosts().end(), [](const std::shared_ptr<BoostCard>& card) {
            return !CrateTexts::Localise(card->LocalisationKey).empty();
        });
        if (boost == cards->Boosts().end()) {
            failure = "no boost of the content has a localised name";
            return ClientPlay{};
        }
        shown.push_back({"boost", (*boost)->GUID, label(RewardData::Type::Boost, (*boost)->GUID), CrateTexts::Localise((*boost)->LocalisationKey)});
        const std::string crate = crates->Crates().front()->GUID();
        shown.push_back({"crate", crate, label(RewardData::Type::Crate, crate), {}});
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome boot = RunComposedClient(options.client, parties, out, err);
    fixture->ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_EQ(boot.exitCode, 0) << out.str();
    ASSERT_TRUE(failure.empty()) << failure;
    ASSERT_EQ(shown.size(), 4u);
    for (const Shown& item : shown) {
        SCOPED_TRACE(std::string(item.what) + " " + item.id);
        EXPECT_FALSE(item.label.empty()) << "the display found no definition";
        if (!item.expected.empty()) {
            EXPECT_EQ(item.label, item.expected);
        }
    }
}

}  // namespace
}  // namespace pitlune::client

// ---- the data platform in the program ----
#include "analytics/DataPlatformStrategy.h"
#include "testing/backend/FixtureDataPlatform.h"

#include <chrono>
#include <thread>

namespace pitlune::client {
namespace {

// With a data-platform endpoint set, the program's analytics front posts the collector's typed
// events to it with the credential, moved on by the game's frame; without one the recording
// provider of the kind stays. (The fixture's sample sync carries a generated text as the
// registration date; the session's LOGIN goes out all the same.)
TEST(ClientCompositionTest, WithAnEndpointTheDataPlatformProviderPostsTheGamesTypedEvents) {
    for (const bool configured : {true, false}) {
        SCOPED_TRACE(configured ? "an endpoint" : "a malformed endpoint");
        std::unique_ptr<EmbeddedBackend> fixture = StartEmbeddedFixture({});
        pitlune::testing::FixtureDataPlatform platformServer("wire-data-platform-credential");
        const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-data-platform-");
        ProgramOptions options = boot_rig::BootOptions(data);
        // A malformed endpoint keeps the recording provider (an unset one would read the environment).
        options.dataPlatform = configured ? DataPlatformSetting{platformServer.BaseUrl(), platformServer.Credential(), platformServer.CaFile()}
                                          : DataPlatformSetting{"not-an-address", "unused", {}};
        options.client.virtualTransferPacing = 1.0;
        ClientPlatform platform(fixture->BaseUrl(), options);
        ClientParties parties = platform.Parties(fixture->BaseUrl(), fixture->CaFile());
        parties.clock = kiln::ClockMode::Virtual;
        bool recordingKept = false;
        size_t pendingAtEnd = 0;
        parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
            // The game's frames move the queue on; the replies come from the server's thread, game
            // time held while a request is pending.
            boot_rig::RunUntil(
                host,
                [&] {
                    const auto strategy = platform.DataPlatform();
                    return strategy == nullptr || (platformServer.RequestCount() > 0 && strategy->PendingRequests() == 0);
                },
                {.gameSeconds = 100.0, .waiting = [&platform] {
                     const auto strategy = platform.DataPlatform();
                     return strategy != nullptr && strategy->PendingRequests() > 0;
                 }});
            if (const auto strategy = platform.DataPlatform()) pendingAtEnd = strategy->PendingRequests();
            if (auto* front = dynamic_cast<Quarn::Analytics::QuarnAnalytics*>(parties.analytics->GetQuarnAnalytics())) {
                recordingKept = front->ProviderOfKind(Quarn::Analytics::AnalyticsProviderKind::KelvoraDataPlatform) != nullptr;
            }
            return ClientPlay{};
        };
        std::ostringstream out, err;
        const ClientOutcome boot = RunComposedClient(options.client, parties, out, err);
        fixture->ReleaseHeld();
        std::filesystem::remove_all(data);
        ASSERT_EQ(boot.exitCode, 0) << out.str();
        const std::vector<pitlune::testing::DataPlatformRequest> posted = platformServer.RequestsTo("/api_v2/postEvents");
        if (!configured) {
            EXPECT_TRUE(recordingKept);
            EXPECT_TRUE(posted.empty());
            continue;
        }
        EXPECT_FALSE(recordingKept) << "the data-platform provider replaced the recording one";
        ASSERT_FALSE(posted.empty()) << "no typed event reached the data platform";
        EXPECT_EQ(pendingAtEnd, 0u);
        std::vector<std::string> names;
        for (const auto& request : posted) {
            EXPECT_EQ(request.Header("Authorization"), "Bearer " + platformServer.Credential());
            const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
            ASSERT_TRUE(body.is_array() && body.size() == 1u) << request.body;
            names.push_back(body[0].value("event_name", std::string()));
        }
        EXPECT_NE(std::find(names.begin(), names.end(), "LOGIN"), names.end()) << ::testing::PrintToString(names);
        EXPECT_EQ(out.str().find(platformServer.Credential()), std::string::npos) << "the credential reached the log";
    }
}

}  // namespace
}  // namespace pitlune::client

// The store page in the booted program, against the fixture's catalogue: opening the store screen
// builds its sections from the game's store manager (boosts, crates, coin and cash packs; coins
// and cash by price); each kind's tap reaches its flow (a standard boost the buy-boost popup,
// another boost the boost offer, a crate its information popup, a coin pack the coin popup after
// the season confirmation); opening the store again with the same catalogue rebinds the sections
// in place.
#include "apps/pitlune-client/StoreScreenWiring.h"
#include "features/collection/cards/Card.h"

namespace pitlune::client {
namespace {

TEST(ClientCompositionTest, TheStoreScreenShowsTheFixturesCatalogueAndEachKindsTapReachesItsFlow) {
    const boot_rig::ProgramRows programRows;
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    auto entry = [](const std::string& id, int type, int64_t soft, int64_t hard, const std::string& itemId) {
        return nlohmann::ordered_json{{"id", id},     {"type", type},     {"softCurrencyPrice", soft}, {"hardCurrencyPrice", hard},
                                      {"amount", 1}, {"itemId", itemId}, {"maxAmount", 5}};
    };
    const std::string standardBoost = *BoostCard::StandardBoostGuids().begin();
    fixture.SetStoreEntries(nlohmann::ordered_json::array({entry("page-boost-standard", 3, 50, 0, standardBoost),
                                                           entry("page-boost-special", 3, 0, 12, "special-boost"),
                                                           entry("page-crate", 6, 900, 0, "crate-id"),
                                                           entry("page-coins-dear", 1, 0, 40, ""), entry("page-coins-cheap", 1, 0, 10, ""),
                                                           entry("page-cash", 2, 0, 0, "")}));
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-store-page-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture.BaseUrl(), fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    struct Seen {
        bool ready = false, shown = false, reopened = false;
        std::vector<std::string> boosts, crates, coins, cash;
        std::vector<PopupNames> asked;
        int32_t rebuildsBefore = -1, rebuildsAfter = -1;
    } seen;
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        auto* manager = dynamic_cast<store::StoreManager*>(Game::StoreManager());
        if (manager == nullptr) return ClientPlay{1, "no store manager"};
        seen.ready = ObjectiveFramesUntil(host, [&] { return manager->IsReady() && manager->GetItemById("page-cash") != nullptr; });
        if (!seen.ready) return ClientPlay{};
        GameStorePage& page = StorePageOfGame();
        QuarnScreenManager::GoToScreen(ScreenNames::StoreScreen);
        seen.shown = ObjectiveFramesUntil(host, [&] { return page.Shown(); });
        if (!seen.shown || page.Page() == nullptr) return ClientPlay{};
        store::UIStoreScreen& screen = *page.Page();
        const auto ids = [](const store::UIStoreSection& section) {
            std::vector<std::string> out;
            for (std::size_t i = 0; i < section.Count(); ++i) out.push_back(section.Item(i)->Id);
            return out;
        };
        seen.boosts = ids(screen.boosts), seen.crates = ids(screen.crates);
        seen.coins = ids(screen.softCurrency), seen.cash = ids(screen.premiumCurrency);

        RouterSubscription popups(EventRouter::Global(), EventRouter::Handler2([&seen](EventValue, const EventParameter& p) {
            if (const auto* name = std::any_cast<PopupNames>(&p)) seen.asked.push_back(*name);
            if (const auto* array = std::any_cast<EventParameterArray>(&p); array != nullptr && !array->empty()) {
                if (const auto* name = std::any_cast<PopupNames>(&array->front())) seen.asked.push_back(*name);
            }
        }), std::vector<EventValue>{QuarnUIEventCode::OpenPopup});
        for (std::size_t i = 0; i < screen.boosts.Count(); ++i) screen.boosts.OnClickPurchase(i);
        screen.crates.OnClickPurchase(0);
        screen.softCurrency.OnClickPurchase(0);
        boot_rig::RunFor(host, 5.0 / 30.0);

        seen.rebuildsBefore = screen.boosts.Rebuilds() + screen.crates.Rebuilds() + screen.softCurrency.Rebuilds();
        QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
        ObjectiveFramesUntil(host, [&] { return !page.Shown(); });
        QuarnScreenManager::GoToScreen(ScreenNames::StoreScreen);
        seen.reopened = ObjectiveFramesUntil(host, [&] { return page.Shown(); });
        seen.rebuildsAfter = screen.boosts.Rebuilds() + screen.crates.Rebuilds() + screen.softCurrency.Rebuilds();
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    std::filesystem::remove_all(data);
    ASSERT_EQ(outcome.exitCode, 0) << out.str() << err.str();
    ASSERT_TRUE(seen.ready) << out.str();
    ASSERT_TRUE(seen.shown) << out.str();
    EXPECT_EQ(seen.boosts.size(), 2u);
    EXPECT_EQ(seen.crates, std::vector<std::string>{"page-crate"});
    EXPECT_EQ(seen.coins, (std::vector<std::string>{"page-coins-cheap", "page-coins-dear"})) << "by price";
    EXPECT_EQ(seen.cash, std::vector<std::string>{"page-cash"});
    const auto asked = [&seen](PopupNames name) { return std::count(seen.asked.begin(), seen.asked.end(), name); };
    EXPECT_EQ(asked(PopupNames::BuyBoostPopup), 1) << "the standard boost";
    EXPECT_EQ(asked(PopupNames::BoostOfferPopup), 1) << "the other boost";
    EXPECT_EQ(asked(PopupNames::CrateInfoPopup), 1);
    EXPECT_EQ(asked(PopupNames::BuySoftCurrencyPopup), 1) << "after the season confirmation";
    EXPECT_TRUE(seen.reopened);
    EXPECT_EQ(seen.rebuildsAfter, seen.rebuildsBefore) << "the same counts rebind in place";
}

}  // namespace
}  // namespace pitlune::client

// The pit pass row in the booted game against the fixture's pit pass routes (its game side on):
// the manager's own sync finds the running pass; a claimed crate of amount 2 opens the crate
// popup with two crates; a skip and the claim of coins and a driver put the driver's new record
// in the card collection and request the reward popup with the driver alone, two seconds after
// the award; the redeem sets the profile's premium flag; the premium livery raises the game's
// new-livery event.
#include "app/QZEventCode.h"
#include "backend/sync/UserData.h"
#include "features/crates/UIOpenCratePopup.h"
#include "apps/pitlune-client/PitPassScreensWiring.h"
#include "features/game_rows/PitPassRow.h"
#include "features/progression/pit_pass/PitPassClaimPresentation.h"
#include "features/progression/pit_pass/PitPassManager.h"
#include "testing/backend/FixturePitPassRoutes.h"

namespace pitlune::client {
namespace {

TEST(ClientCompositionTest, ThePitPassRowsClaimsOpenCratesFillTheCollectionAndSetThePremiumFlag) {
    auto fixture = std::make_unique<testing::FixtureBackend>();
    fixture->EnableGameSide();
    // The sample content leaves the pit pass off by default; this content turns it on.
    std::string content = testing::FixtureBackend::SampleReply("content_latest.json");
    const std::size_t name = content.find(R"("analyticsName":"PitPassEnabled")");
    ASSERT_NE(name, std::string::npos);
    const std::string off = R"("defaultValue":false)";
    const std::size_t flag = content.rfind(off, name);
    ASSERT_NE(flag, std::string::npos);
    content.replace(flag, off.size(), R"("defaultValue":true)");
    testing::ScriptedReply contentReply;
    contentReply.body = content;
    fixture->Script("api/content/latest_v2", contentReply);
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-pitpass-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture->BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture->BaseUrl(), fixture->CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    struct Seen {
        bool synced = false;
        size_t cratesShown = 0;
        int32_t copiesBefore = -1, copiesAfter = -1;
        std::vector<RewardData::Type> popupRewards;
        double popupDelay = -1;
        std::vector<std::string> popupItems;  // the reward popup's slots as shown
        bool popupClosed = false;
        bool premiumBefore = true, premiumAfter = false;
        int newLiveries = 0;
        bool failed = false;
    } seen;
    testing::FixtureBackend& server = *fixture;
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        auto* pass = dynamic_cast<QZ::PitPass::PitPassManager*>(Game::PitPassManager());
        auto* cards = dynamic_cast<CardManager*>(Game::CardManager());
        SessionState* session = Game::BackendSessionState();
        if (pass == nullptr || cards == nullptr || session == nullptr || !session->PlayerUserData || !SaveManager::HasInstance()) {
            return ClientPlay{1, "no pit pass, cards or session"};
        }
        SaveManager::Current()->m_pitPassFeatureUnlocked = true;  // the first run's doing
        const auto now = [&host] { return host.GetEngine().GetTime().GetRealtimeSinceStartupAsDouble(); };
        std::optional<double> awardedAt;
        RouterSubscription awards(EventRouter::Global(), EventRouter::Handler0([&] { awardedAt = now(); }),
                                  std::vector<EventValue>{PitPassEventCodes::PitPass_PrizeAwarded});
        RouterSubscription liveries(EventRouter::Global(), EventRouter::Handler0([&] { ++seen.newLiveries; }),
                                    std::vector<EventValue>{QZEventCode::NewLiveryAvailable});
        RouterSubscription popups(EventRouter::Global(), EventRouter::Handler2([&](EventValue, const EventParameter& p) {
            const auto* parts = std::any_cast<EventParameterArray>(&p);
            if (parts == nullptr || parts->size() < 2) return;
            const auto* name = std::any_cast<PopupNames>(&(*parts)[0]);
            if (name == nullptr) return;
            if (*name == PopupNames::OpenCratePopup) {
                if (const auto crate = PayloadRecord<UIOpenCratePopup::Data>((*parts)[1])) seen.cratesShown = crate->Rewards().size();
            }
            // The first reward popup: the driver's, after the coins and the driver.
            if (*name == PopupNames::PitPassRewardClaimedPopup && seen.popupRewards.empty()) {
                if (const auto shown = PayloadRecord<rows::PitPassRewardPopupData>((*parts)[1])) {
                    for (const RewardData& reward : shown->Rewards()) seen.popupRewards.push_back(reward.RewardType);
                }
                if (awardedAt) seen.popupDelay = now() - *awardedAt;
            }
        }), std::vector<EventValue>{QuarnUIEventCode::OpenPopup});

        pass->PitPassSync();
        seen.synced = ObjectiveFramesUntil(host, [&] {
            return pass->Current() && pass->Current()->Event()->PassId() == testing::kFixturePitPassId;
        });
        if (!seen.synced) return ClientPlay{};
        seen.premiumBefore = session->PlayerUserData->HasCurrentPremiumPitPass;

        const auto claim = [&](int32_t milestone, bool premium, const std::function<bool()>& until) {
            pass->ClaimPrize(pass->Current(), milestone, premium, [&] { seen.failed = true; });
            return ObjectiveFramesUntil(host, [&] { return until() || seen.failed; }) && !seen.failed;
        };
        if (!claim(1, false, [&] { return seen.cratesShown > 0; })) return ClientPlay{};

        seen.copiesBefore = cards->GetCardRecordAmount(testing::kFixturePitPassDriver);
        int32_t trophies = 0;
        const int32_t cost = pass->Current()->GetCostToSkipMilestone(2, trophies);
        for (const std::string& id : server.PlayerIds()) server.SetProfileValue(id, "hardCurrency", cost + 100);
        bool skipped = false;
        pass->SkipMilestone(2, cost, [&] { skipped = true; }, [&] { seen.failed = true; });
        if (!ObjectiveFramesUntil(host, [&] { return skipped || seen.failed; }) || seen.failed) return ClientPlay{};
        if (!claim(2, false, [&] { return !seen.popupRewards.empty(); })) return ClientPlay{};
        seen.copiesAfter = cards->GetCardRecordAmount(testing::kFixturePitPassDriver);
        // The popup the award opened shows its reward; a tap closes it.
        if (ObjectiveFramesUntil(host, [] { return UIGamePitPassRewardClaimedPopup::Shown() != nullptr; })) {
            seen.popupItems = UIGamePitPassRewardClaimedPopup::Shown()->ShownItems();
            UIGamePitPassRewardClaimedPopup::Shown()->OnTap();
            seen.popupClosed = ObjectiveFramesUntil(host, [] { return UIGamePitPassRewardClaimedPopup::Shown() == nullptr; });
        }

        bool redeemed = false;
        Payload product = Payload::object();
        product["productId"] = testing::kFixturePitPassProduct;
        pass->RedeemPitPassPurchase(product, [&] { redeemed = true; }, [&](int32_t, const std::string&) { seen.failed = true; });
        if (!ObjectiveFramesUntil(host, [&] { return redeemed || seen.failed; }) || seen.failed) return ClientPlay{};
        seen.premiumAfter = session->PlayerUserData->HasCurrentPremiumPitPass;

        claim(2, true, [&] { return seen.newLiveries > 0; });
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    fixture->ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_EQ(outcome.exitCode, 0) << out.str();
    ASSERT_TRUE(seen.synced) << "the manager's own pit pass sync never brought the fixture's pass";
    EXPECT_FALSE(seen.failed);
    EXPECT_EQ(seen.cratesShown, 2u);
    EXPECT_NE(seen.copiesBefore, seen.copiesAfter);
    EXPECT_EQ(seen.copiesAfter, testing::kFixturePitPassCardCopiesHeld + 1);
    EXPECT_EQ(seen.popupRewards, std::vector<RewardData::Type>{RewardData::Type::Driver});
    // The driver (type 3) in the first slot, the other three hidden.
    EXPECT_EQ(seen.popupItems, (std::vector<std::string>{"3 x1", "", "", ""}));
    EXPECT_TRUE(seen.popupClosed);
    EXPECT_GE(seen.popupDelay, QZ::PitPass::PitPassRewardPopupTimer::k_rewardClaimedPopupDelayTime - 0.05);
    EXPECT_LE(seen.popupDelay, QZ::PitPass::PitPassRewardPopupTimer::k_rewardClaimedPopupDelayTime + 0.2);
    EXPECT_FALSE(seen.premiumBefore);
    EXPECT_TRUE(seen.premiumAfter);
    EXPECT_EQ(seen.newLiveries, 1);
}

}  // namespace
}  // namespace pitlune::client

// A new player's program quit while the practice race runs (paused at its first step): the next
// start in the same process logs in and boots as any other (the quit race is not left to hold
// back its requests), and the flow, which has no resume point inside the race, starts again at
// the intro with the race to play once more, through to the step after it.
namespace pitlune::client {
namespace {

TEST(ClientCompositionTest, AStartAfterAQuitInsideThePracticeRaceLogsInAndResumesAtTheIntro) {
    const std::string tag = std::to_string(::getpid());
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-ftue-quit-race-" + tag);
    const std::string configuration = (std::filesystem::temp_directory_path() / ("pitlune-quit-race-" + tag + ".json")).string();
    std::filesystem::remove_all(data);
    std::ofstream(configuration) << RestartableFirstRun();
    SetFeatureRowSettings(ProgramRowSettings());
    rows::LocalRaceRowSettings local;
    local.designFolder = boot_rig::SourceFolder() + "/data/design/";
    rows::SetLocalRaceRowSettings(local);
    struct Clear {
        std::filesystem::path data;
        std::string configuration;
        ~Clear() {
            SetFeatureRowSettings({});
            rows::SetLocalRaceRowSettings({});
            std::filesystem::remove_all(data);
            std::filesystem::remove(configuration);
        }
    } clear{data, configuration};

    std::vector<std::unique_ptr<testing::FixtureBackend>> fixtures;
    auto boot = [&](const std::string& stopAt, RestartSeen& seen) {
        fixtures.push_back(std::make_unique<testing::FixtureBackend>());
        testing::FixtureBackend& fixture = *fixtures.back();
        fixture.EnableGameSide();
        fixture.Script("api/game/sync_v2", FixturesNewPlayerSync());
        return BootOnFixture(fixture, data, configuration, [&](kiln::HeadlessHost& host) { PlayUntil(host, stopAt, seen); });
    };

    RestartSeen first;
    const auto [one, oneText] = boot("Race Pause", first);
    ASSERT_EQ(one.exitCode, 0) << oneText;
    ASSERT_TRUE(first.reached) << oneText;
    ASSERT_NE(Game::Race(), nullptr) << "the first start quit with its practice race live";

    RestartSeen second;
    const auto [two, twoText] = boot("BackFromTraining", second);
    ASSERT_EQ(two.exitCode, 0) << twoText;
    EXPECT_EQ(twoText.find("no response"), std::string::npos) << twoText;
    EXPECT_NE(twoText.find("\nfirst screen: FTUEIntroScreenFacebook\n"), std::string::npos) << twoText;
    EXPECT_EQ(second.atStart, (std::vector<std::string>{"Intro"})) << twoText;
    EXPECT_TRUE(second.reached) << twoText;
    for (const auto& fixture : fixtures) EXPECT_EQ(fixture->PlayerIds(), std::vector<std::string>{"player-1"});
}

}  // namespace
}  // namespace pitlune::client

// The first-run overlay in the booted game: a new player's first step with a text is drawn by
// the overlay the row made (its canvas on the first-run camera, touches taken, no blocker for a
// step without a tag), the first-run camera draws while the flow runs, and once the flow ends the
// overlay has let go of touches and the camera is off.
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "features/ftue/FTUEInputBlocker.h"
#include "ui/core/UICameraController.h"

namespace pitlune::client {
namespace {

TEST(ClientCompositionTest, TheFirstRunsOverlayDrawsItsStepsOnTheFirstRunCameraWhileTheFlowRuns) {
    const std::string tag = std::to_string(::getpid());
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-ftue-overlay-" + tag);
    const std::string configuration = (std::filesystem::temp_directory_path() / ("pitlune-overlay-" + tag + ".json")).string();
    std::filesystem::remove_all(data);
    std::ofstream(configuration) << R"({"name": "OverlayCheck", "practiceRaceLaps": 1,
      "trainingRaces": [{"name": "PracticeRace_S1", "gameRules": "FTUE", "playerLoadout": "Starter",
                         "tracks": ["dde50d08-0afe-9422-99ee-2e200ecf2191"]}],
      "steps": [
        {"id": "Intro", "nextStep": "FTUE_END", "openScreen": "FTUEIntroScreenFacebook", "texts": ["FTUE_INTRO_WELCOME"],
         "userHasActionToPerform": true, "unblockEvent": 33},
        {"id": "FTUE_END", "resumeStep": "FTUE_END",
         "setServerFlag": true, "serverFlag": "ExtendedFTUELastStepCompleted", "serverFlagState": 2}]})";
    struct Clear {
        std::filesystem::path data;
        std::string configuration;
        ~Clear() {
            std::filesystem::remove_all(data);
            std::filesystem::remove(configuration);
        }
    } clear{data, configuration};
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    fixture.Script("api/game/sync_v2", FixturesNewPlayerSync());

    struct Seen {
        bool overlay = false, stepShown = false, onFirstRunCamera = false, touches = false, blocker = true;
        bool cameraWhileRunning = false;
        bool keptDark = true, keptDarkWhenAsked = false;
        bool ended = false, touchesAfter = true, cameraAfter = true;
    } seen;
    const auto [outcome, text] = BootOnFixture(fixture, data, configuration, [&seen](kiln::HeadlessHost& host) {
        FirstRunRow* row = ComposedFirstRun();
        FTUEManager* flow = ComposedFtueManager();
        if (row == nullptr || flow == nullptr) return;
        host.RunUntil([&] { return flow->CurrentStepId() == "Intro" && flow->IsStepVisible; }, 300, 30.0);
        host.RunFrames(2, 30.0);
        FTUEUI* overlay = row->Overlay();
        kiln::Camera* camera = UICameraControllerFTUE::Camera();
        seen.overlay = overlay != nullptr;
        if (overlay == nullptr || camera == nullptr) return;
        seen.stepShown = overlay->CurrentStep() != nullptr && overlay->CurrentStep()->m_id == "Intro";
        seen.onFirstRunCamera = overlay->m_canvas.Get() != nullptr && overlay->m_canvas.Get()->GetWorldCamera() == camera;
        seen.touches = overlay->m_canvasRaycaster.Get() != nullptr && overlay->m_canvasRaycaster.Get()->IsEnabled();
        seen.blocker = overlay->InputBlocker() != nullptr && overlay->InputBlocker()->GetGameObject().IsActiveSelf();
        seen.cameraWhileRunning = camera->IsEnabled();
        // The blocker keeps its darkening exactly while the manager asks for it.
        if (FTUEInputBlocker* blocker = overlay->InputBlocker()) {
            seen.keptDark = blocker->KeepFadedIn && blocker->KeepFadedIn();
            flow->KeepBlockerFadedIn = true;
            seen.keptDarkWhenAsked = blocker->KeepFadedIn && blocker->KeepFadedIn();
            flow->KeepBlockerFadedIn = false;
        }
        EventRouter::Global().RouteEvent(MultiplayerEventCode::FTUEStart);
        seen.ended = host.RunUntil([&] { return !flow->IsFtueRunning(); }, 300, 30.0);
        host.RunFrames(2, 30.0);
        seen.touchesAfter = overlay->m_canvasRaycaster.Get() != nullptr && overlay->m_canvasRaycaster.Get()->IsEnabled();
        seen.cameraAfter = camera->IsEnabled();
    });
    ASSERT_EQ(outcome.exitCode, 0) << text;
    ASSERT_TRUE(seen.overlay) << "the step with a text made no overlay\n" << text;
    EXPECT_TRUE(seen.stepShown);
    EXPECT_TRUE(seen.onFirstRunCamera);
    EXPECT_TRUE(seen.touches);
    EXPECT_FALSE(seen.blocker);
    EXPECT_TRUE(seen.cameraWhileRunning);
    EXPECT_FALSE(seen.keptDark);
    EXPECT_TRUE(seen.keptDarkWhenAsked);
    EXPECT_TRUE(seen.ended) << text;
    EXPECT_FALSE(seen.touchesAfter);
    EXPECT_FALSE(seen.cameraAfter);
    EXPECT_EQ(fixture.PlayerIds(), std::vector<std::string>{"player-1"});
}

}  // namespace
}  // namespace pitlune::client

// ---- a vendor remote configuration that fails at boot ----
#include "platform/data/DataManagers.h"
#include "platform/data/KilnRemoteConfig.h"

namespace pitlune::client {
namespace {

// The engine vendor's services, failing at start or never answering the configs request.
class FailingVendorServices final : public IKilnServices {
public:
    explicit FailingVendorServices(bool silent) : m_silent(silent) {}
    void Initialize(Done done) override {
        ++initialisations;
        done(m_silent ? "" : "service unavailable (503)");
    }
    bool IsSignedIn() const override { return true; }
    void SignInAnonymously(Done done) override { done(""); }
    void SetCustomUserId(const std::string&) override {}
    void SetEnvironmentId(const std::string&) override {}
    void FetchConfigs(const std::map<std::string, int32_t>&, Done requested) override { unanswered.push_back(std::move(requested)); }
    std::string AppConfigJson() const override { return R"({"never":"read"})"; }

    int initialisations = 0;
    std::vector<Done> unanswered;  // kept, never called

private:
    bool m_silent;
};

// The boot waits on the vendor's fetch before the full sync; a fetch that fails, or that the
// services leave silent past its limit, ends complete without data and the game reaches its
// first screen.
TEST(ClientCompositionTest, ABootWhoseVendorConfigFetchFailsOrGoesSilentReachesItsFirstScreen) {
    for (const bool silent : {false, true}) {
        SCOPED_TRACE(silent ? "silent services" : "failing services");
        std::unique_ptr<EmbeddedBackend> fixture = StartEmbeddedFixture({});
        const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-vendor-config-");
        ProgramOptions options = boot_rig::BootOptions(data);
        options.client.virtualTransferPacing = 1.0;
        ClientPlatform platform(fixture->BaseUrl(), options);
        ClientParties parties = platform.Parties(fixture->BaseUrl(), fixture->CaFile());
        parties.clock = kiln::ClockMode::Virtual;
        auto services = std::make_shared<FailingVendorServices>(silent);
        KilnRemoteConfigSettings settings;
        settings.silenceLimitSeconds = 5.0;  // on the engine's virtual clock, inside the boot step's limit
        auto manager = std::dynamic_pointer_cast<RemoteConfigManager>(parties.data->RemoteConfig());
        ASSERT_NE(manager, nullptr);
        manager->SetImpl(std::make_shared<KilnRemoteConfig>(services, settings));
        bool reachedFirstScreen = false;
        bool completeAtFirstScreen = false;
        bool dataAtFirstScreen = true;
        parties.playAtFirstScreen = [&](kiln::HeadlessHost&) {
            reachedFirstScreen = true;
            completeAtFirstScreen = manager->IsFetchComplete();
            dataAtFirstScreen = manager->FetchedData().IsValid();
            return ClientPlay{};
        };
        std::ostringstream out, err;
        const ClientOutcome boot = RunComposedClient(options.client, parties, out, err);
        fixture->ReleaseHeld();
        std::filesystem::remove_all(data);
        EXPECT_EQ(boot.exitCode, 0) << out.str();
        EXPECT_TRUE(reachedFirstScreen) << out.str();
        EXPECT_TRUE(completeAtFirstScreen);
        EXPECT_FALSE(dataAtFirstScreen) << "no configuration was ever fetched";
        EXPECT_EQ(services->initialisations, 1);
        EXPECT_EQ(services->unanswered.size(), silent ? 1u : 0u);
    }
}

}  // namespace
}  // namespace pitlune::client

// The premium pit pass bought for real money in the booted program: the pass's purchase goes
// through the store's entry for the pass's product and the platform store's order; the grant
// is the pit pass's redeem (the order's receipt and transaction in its body), not the store
// entry's purchase; the manager applies the premium player data, sets the profile's premium
// flag and announces it once; the order is confirmed and leaves the journal. A second purchase,
// refused by the server (the premium pass is held), keeps the flag and stays unconfirmed.
#include "features/store/platform/QuarnStore.h"

namespace pitlune::client {
namespace {

// The sample content with the pit pass feature switched on (the sample leaves it off).
std::string ContentWithThePitPassOnForTheStore() {
    std::string content = testing::FixtureBackend::SampleReply("content_latest.json");
    const std::size_t name = content.find(R"("analyticsName":"PitPassEnabled")");
    if (name == std::string::npos) return {};
    const std::string off = R"("defaultValue":false)";
    const std::size_t flag = content.rfind(off, name);
    if (flag == std::string::npos) return {};
    content.replace(flag, off.size(), R"("defaultValue":true)");
    return content;
}

TEST(ClientCompositionTest, ThePremiumPitPassBoughtInTheStoreIsRedeemedByThePitPassManager) {
    const boot_rig::ProgramRows programRows;
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    const std::string content = ContentWithThePitPassOnForTheStore();
    ASSERT_FALSE(content.empty());
    testing::ScriptedReply contentReply;
    contentReply.body = content;
    fixture.Script("api/content/latest_v2", contentReply);
    fixture.SetStoreEntries(nlohmann::ordered_json::array({nlohmann::ordered_json{
        {"id", "store-pit-pass"}, {"type", store::StoreItemType::PitPass}, {"softCurrencyPrice", 0}, {"hardCurrencyPrice", 0},
        {"amount", 1}, {"itemId", testing::kFixturePitPassId}, {"maxAmount", 1}, {"iapID", testing::kFixturePitPassProduct}}}));
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-pitpass-store-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture.BaseUrl(), fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    struct Attempt {
        int successes = 0, failures = 0;
        bool premiumFlag = false, premiumData = false;
        size_t redeems = 0, entryPurchases = 0;
        std::string redeemBody;
        std::vector<store::JournalledPurchase> journal;
    };
    struct Seen {
        bool ready = false, premiumBefore = true;
        int announced = 0;
        Attempt first, second;
    } seen;
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        auto* pass = dynamic_cast<QZ::PitPass::PitPassManager*>(Game::PitPassManager());
        auto* manager = dynamic_cast<store::StoreManager*>(Game::StoreManager());
        auto* flags = dynamic_cast<FeatureFlagsManager*>(Game::FeatureFlagsManager());
        SessionState* session = Game::BackendSessionState();
        if (pass == nullptr || manager == nullptr || flags == nullptr || session == nullptr || !session->PlayerUserData ||
            !SaveManager::HasInstance()) {
            return ClientPlay{1, "no pit pass, store, flags or session"};
        }
        SaveManager::Current()->m_pitPassFeatureUnlocked = true;  // the first run's doing
        flags->Debug_SetFeatureFlagValue(FeatureFlagKey::RealMoneyPurchasingEnabled, true);
        RouterSubscription premium(EventRouter::Global(), EventRouter::Handler0([&] { ++seen.announced; }),
                                   std::vector<EventValue>{PitPassEventCodes::PitPass_PremiumPurchased});
        pass->PitPassSync();
        seen.ready = ObjectiveFramesUntil(host, [&] {
            return pass->Current() && pass->Current()->PlayerData() && manager->IsReady() &&
                   manager->GetItemByIAPId(testing::kFixturePitPassProduct) != nullptr && store::QuarnStore::Get() != nullptr;
        });
        if (!seen.ready) return ClientPlay{};
        // The content registers the pass's product with the platform store.
        store::QuarnStore::Get()->AddProduct(testing::kFixturePitPassProduct, 1, true);
        seen.premiumBefore = session->PlayerUserData->HasCurrentPremiumPitPass;

        const auto buy = [&](Attempt& attempt) {
            const size_t redeemsBefore = fixture.RequestsTo("api/game/pitpass/redeempurchase").size();
            pass->PurchasePremiumPitPass([&] { ++attempt.successes; }, [&] { ++attempt.failures; });
            ObjectiveFramesUntil(host, [&] { return attempt.successes + attempt.failures > 0; });
            ObjectiveFramesUntil(host, [&] { return !manager->IsPurchaseRunning() && !PopupOpen(PopupNames::LoadingPopup); });
            boot_rig::RunFor(host, 0.5);
            const auto redeems = fixture.RequestsTo("api/game/pitpass/redeempurchase");
            attempt.redeems = redeems.size() - redeemsBefore;
            if (!redeems.empty()) attempt.redeemBody = redeems.back().body;
            attempt.entryPurchases = fixture.RequestsTo("api/game/purchasestoreentry").size();
            attempt.premiumFlag = session->PlayerUserData->HasCurrentPremiumPitPass;
            attempt.premiumData = pass->Current() && pass->Current()->PlayerData() && pass->Current()->PlayerData()->IsPremiumUnlocked;
            store::PurchaseJournal journal(data / "purchase-journal.json");
            journal.Load();
            attempt.journal = journal.Entries();
        };
        buy(seen.first);
        buy(seen.second);
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    fixture.ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_EQ(outcome.exitCode, 0) << out.str() << err.str();
    ASSERT_TRUE(seen.ready) << "no synced pass or no store entry for the pass's product";
    EXPECT_FALSE(seen.premiumBefore);

    EXPECT_EQ(seen.first.successes, 1) << out.str();
    EXPECT_EQ(seen.first.failures, 0);
    EXPECT_EQ(seen.first.redeems, 1u);
    EXPECT_EQ(seen.first.entryPurchases, 0u) << "the pass's product is redeemed, not bought as a store entry";
    const nlohmann::json body = nlohmann::json::parse(seen.first.redeemBody.empty() ? std::string("{}") : seen.first.redeemBody, nullptr, false);
    EXPECT_EQ(body.value("productId", std::string()), testing::kFixturePitPassProduct) << seen.first.redeemBody;
    EXPECT_FALSE(body.value("transactionId", std::string()).empty()) << seen.first.redeemBody;
    EXPECT_FALSE(body.value("receipt", std::string()).empty()) << seen.first.redeemBody;
    EXPECT_FALSE(body.value("idempotencyKey", std::string()).empty()) << seen.first.redeemBody;
    EXPECT_TRUE(seen.first.premiumFlag);
    EXPECT_TRUE(seen.first.premiumData);
    EXPECT_TRUE(seen.first.journal.empty()) << "the granted order was confirmed and left the journal";

    // Refused: held already. The premium stays, nothing is announced again, the order waits.
    EXPECT_EQ(seen.second.successes, 0);
    EXPECT_EQ(seen.second.failures, 1);
    EXPECT_EQ(seen.second.redeems, 1u);
    EXPECT_EQ(seen.second.entryPurchases, 0u);
    EXPECT_TRUE(seen.second.premiumFlag);
    EXPECT_TRUE(seen.second.premiumData);
    ASSERT_EQ(seen.second.journal.size(), 1u);
    EXPECT_NE(seen.second.journal[0].state, store::JournalledPurchase::State::Granted);
    EXPECT_EQ(seen.announced, 1);
}

}  // namespace
}  // namespace pitlune::client

// The exhibition welcome in the booted program: once the player is started on the fixture's pass
// (a new pass's cache asks for the welcome), the next arrival home opens the welcome popup for
// that pass and the cache stops asking; a later arrival opens nothing more.
#include "features/progression/pit_pass/PitPassExhibitionWelcome.h"

namespace pitlune::client {
namespace {

TEST(ClientCompositionTest, TheHomeArrivalWelcomesThePlayerToANewPitPassOnce) {
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    const std::string content = ContentWithThePitPassOnForTheStore();
    ASSERT_FALSE(content.empty());
    testing::ScriptedReply contentReply;
    contentReply.body = content;
    fixture.Script("api/content/latest_v2", contentReply);
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-pitpass-welcome-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture.BaseUrl(), fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    struct Seen {
        bool synced = false, askedBefore = false, askedAfter = true;
        int welcomes = 0, welcomesAfterSecondArrival = -1;
        std::string welcomedPass, activePass, chains;
    } seen;
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        auto* pass = dynamic_cast<QZ::PitPass::PitPassManager*>(Game::PitPassManager());
        if (pass == nullptr || !SaveManager::HasInstance()) return ClientPlay{1, "no pit pass or save"};
        SaveManager::Current()->m_pitPassFeatureUnlocked = true;  // the first run's doing
        RouterSubscription popups(EventRouter::Global(), EventRouter::Handler2([&](EventValue, const EventParameter& p) {
            const auto* parts = std::any_cast<EventParameterArray>(&p);
            if (parts == nullptr || parts->size() < 2) return;
            const auto* name = std::any_cast<PopupNames>(&(*parts)[0]);
            if (name == nullptr || *name != PopupNames::ExhibitionWelcomePopup) return;
            ++seen.welcomes;
            if (const auto* welcome = std::any_cast<std::shared_ptr<QZ::PitPass::ExhibitionWelcomePopupData>>(&(*parts)[1])) {
                if (*welcome && (*welcome)->Pass()) seen.welcomedPass = (*welcome)->Pass()->Event()->PassId();
            }
        }), std::vector<EventValue>{QuarnUIEventCode::OpenPopup});
        pass->PitPassSync();
        seen.synced = ObjectiveFramesUntil(host, [&] { return pass->GetActivePitPass() != nullptr; });
        if (!seen.synced) return ClientPlay{};
        seen.activePass = pass->GetActivePitPass()->Event()->PassId();
        seen.askedBefore = pass->InfoCache() != nullptr && pass->InfoCache()->m_shouldShowExhibitionWelcome;
        const auto arriveHome = [&] {
            QuarnScreenManager::GoToScreen(ScreenNames::SpinnerScreen);
            boot_rig::RunFor(host, 10.0 / 30.0);
            QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
            boot_rig::RunFor(host, 2.0);
            QuarnScreenManager::ClosePopup(PopupNames::ExhibitionWelcomePopup);
            boot_rig::RunFor(host, 10.0 / 30.0);
        };
        arriveHome();
        seen.askedAfter = pass->InfoCache() != nullptr && pass->InfoCache()->m_shouldShowExhibitionWelcome;
        arriveHome();
        seen.welcomesAfterSecondArrival = seen.welcomes;
        seen.chains = ChainsLog();
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    fixture.ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_EQ(outcome.exitCode, 0) << out.str();
    ASSERT_TRUE(seen.synced) << "the fixture's pass never became active";
    EXPECT_TRUE(seen.askedBefore) << "a new pass's cache asks for the welcome";
    EXPECT_EQ(seen.welcomes, 1) << seen.chains;
    EXPECT_EQ(seen.welcomedPass, seen.activePass);
    EXPECT_FALSE(seen.askedAfter);
    EXPECT_EQ(seen.welcomesAfterSecondArrival, 1) << seen.chains;
}

}  // namespace
}  // namespace pitlune::client

// ---- a new player's first run through the tyre-wear pit stop to the first-run crate ----
// The practice race of two laps with the tyre-wear step between the start and the finish: the
// race slows to a stop once the player's second car has worn its tyres down to the
// configuration's trigger, the player calls the car in (the pit command and the confirmation
// the pit popup routes), the race speeds up again and the car changes its tyres. Back from the
// race the first-run crate is in slot 0; each step's analytics event reaches the providers in
// the order of the steps, and the flags land at the fixture for the fixture's own player.
#include "features/crates/CrateManager.h"
#include "race/live/ClientRace.h"
#include "race/live/scene/ClientCar.h"

namespace pitlune::client {
namespace {

std::string TyreWearFirstRun() {
    return R"({"name": "TyreWearCheck", "practiceRaceLaps": 2, "tyreConditionPitStopTrigger": 0.9,
      "trainingRaces": [{"name": "PracticeRace_S1", "gameRules": "FTUE", "playerLoadout": "Starter",
                         "tracks": ["dde50d08-0afe-9422-99ee-2e200ecf2191"]}],
      "steps": [
        {"id": "Intro", "nextStep": "Race Setup", "openScreen": "FTUEIntroScreenFacebook",
         "userHasActionToPerform": true, "unblockEvent": 33, "analyticsEvent": "FTUE_START", "analyticsIndex": 1},
        {"id": "Race Setup", "nextStep": "Race Start", "localFlag": 16, "userHasActionToPerform": true, "unblockEvent": 34,
         "analyticsEvent": "RaceSetup", "analyticsIndex": 2},
        {"id": "Race Start", "nextStep": "Tyre Wear", "localFlag": 8, "analyticsEvent": "RaceStart", "analyticsIndex": 3},
        {"id": "Tyre Wear", "nextStep": "Race Finish", "localFlag": 7, "userHasActionToPerform": true, "unblockEvent": 22,
         "analyticsEvent": "TyreWear", "analyticsIndex": 4},
        {"id": "Race Finish", "nextStep": "BackFromTraining", "localFlag": 3, "userHasActionToPerform": true, "unblockEvent": 7,
         "analyticsEvent": "RaceFinish", "analyticsIndex": 5},
        {"id": "BackFromTraining", "nextStep": "Crate Opened", "resumeStep": "BackFromTraining", "localFlag": 9,
         "setServerFlag": true, "serverFlag": "TrainingRaceReward", "serverFlagState": 2,
         "analyticsEvent": "BackFromTraining", "analyticsIndex": 6},
        {"id": "Crate Opened", "nextStep": "FTUE_END", "resumeStep": "Crate Opened", "localFlag": 10,
         "setServerFlag": true, "serverFlag": "StarterCardsAwarded", "serverFlagState": 2,
         "analyticsEvent": "CrateOpened", "analyticsIndex": 7},
        {"id": "FTUE_END", "resumeStep": "FTUE_END", "setServerFlag": true, "serverFlag": "ExtendedFTUELastStepCompleted",
         "serverFlagState": 2, "analyticsEvent": "FTUE_END", "analyticsIndex": 8}]})";
}

struct TyreWearSeen {
    std::vector<std::string> steps;
    float tyreWhenShown = 2.0f;      // the second car's tyre condition when the step showed
    float lowestSpeed = 1.0f;        // the host race's speed while the step waited for the pit
    float speedAfterPit = 0.0f;      // and two seconds after the confirmation
    bool pitCalled = false;          // the car was down for its stop after the command
    float tyreAfterPit = 0.0f;       // the highest tyre condition after the command
    bool flowDone = false;
    bool ftueCrateInSlot0 = false;   // seen once the flow left the race
    std::vector<std::pair<int, std::string>> stepEvents;  // "FTUE.Step": Step, EventName
    std::string events;              // every event name, for the failure message
};

void PlayTyreWearRun(kiln::HeadlessHost& host, TyreWearSeen& seen) {
    FirstRunRow* row = ComposedFirstRun();
    FTUEManager* flow = ComposedFtueManager();
    auto* matchMaking = dynamic_cast<QZSimulation::MatchMakingManager*>(Game::MatchMaking());
    if (row == nullptr || flow == nullptr || matchMaking == nullptr || matchMaking->GetFakeServer() == nullptr) return;
    auto hostRace = [matchMaking]() -> QZSimulation::AbstractRace* {
        QZSimulation::FakeServer* server = matchMaking->GetFakeServer();
        return server != nullptr ? server->Race().get() : nullptr;
    };
    auto secondCar = [matchMaking]() -> QZSimulation::ClientCar* {
        QZSimulation::ClientRace* race = matchMaking->Race().get();
        return race != nullptr ? race->Cars.GetLocalPlayerCar(1) : nullptr;
    };
    auto shown = [&](const char* id) {
        seen.steps = row->LoadedSteps();
        return flow->CurrentStepId() == id && flow->IsStepVisible;
    };
    auto noteCrate = [&] {
        if (flow->IsFTUEInPracticeRace()) return;
        const auto* crates = dynamic_cast<const CrateManager*>(Game::CrateManager());
        const CrateManager::RecordPtr slot = crates != nullptr ? crates->GetCrateRecordInSlot(0) : nullptr;
        if (slot != nullptr && slot->IsFTUECrate()) seen.ftueCrateInSlot0 = true;
    };
    const double fps = 30.0;
    EventRouter::Global().RouteEvent(MultiplayerEventCode::FTUEStart);
    if (!host.RunUntil([&] { return shown("Race Setup"); }, 600, fps)) return;
    EventRouter::Global().RouteEvent(MultiplayerEventCode::FTUEStartRace);
    // The step waits for the worn tyres, then the race slows to a stop.
    if (!host.RunUntil([&] { return shown("Tyre Wear"); }, 200000, fps)) return;
    if (QZSimulation::ClientCar* car = secondCar()) seen.tyreWhenShown = car->TyreCondition;
    host.RunUntil(
        [&] {
            if (QZSimulation::AbstractRace* race = hostRace()) seen.lowestSpeed = std::min(seen.lowestSpeed, race->Speed());
            return seen.lowestSpeed == 0.0f;
        },
        600, fps);
    // The player calls the car in: the command, then the confirmation the pit popup routes.
    if (QZSimulation::ClientRace* race = matchMaking->Race().get()) race->CmdSetPitState(1, ETyreType::Hard);
    EventRouter::Global().RouteEvent(MultiplayerEventCode::ConfirmPitStopTyre);
    host.RunFrames(60, fps);
    if (QZSimulation::AbstractRace* race = hostRace()) seen.speedAfterPit = race->Speed();
    if (QZSimulation::ClientCar* car = secondCar()) seen.pitCalled = car->PittingThisLap();
    seen.flowDone = host.RunUntil(
        [&] {
            seen.steps = row->LoadedSteps();
            if (QZSimulation::ClientCar* car = secondCar()) seen.tyreAfterPit = std::max(seen.tyreAfterPit, car->TyreCondition);
            noteCrate();
            return !flow->IsFtueRunning();
        },
        200000, fps);
    noteCrate();
    host.RunUntil(
        [] {
            QuarnBackend* backend = Game::Setup().backend ? Game::Setup().backend() : nullptr;
            return backend == nullptr || !backend->IsRequestActiveOrQueued("api/user/setftueflag");
        },
        20000, fps);
}

TEST(ClientCompositionTest, ANewPlayersPracticeRaceStopsForTheTyreWearPitStopAndEndsWithTheFirstRunCrateInSlotZero) {
    const std::string tag = std::to_string(::getpid());
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-ftue-tyres-" + tag);
    const std::string configuration = (std::filesystem::temp_directory_path() / ("pitlune-tyres-" + tag + ".json")).string();
    std::filesystem::remove_all(data);
    std::ofstream(configuration) << TyreWearFirstRun();
    SetFeatureRowSettings(ProgramRowSettings());
    rows::LocalRaceRowSettings local;
    local.designFolder = boot_rig::SourceFolder() + "/data/design/";
    rows::SetLocalRaceRowSettings(local);
    struct Clear {
        std::filesystem::path data;
        std::string configuration;
        ~Clear() {
            SetFeatureRowSettings({});
            rows::SetLocalRaceRowSettings({});
            std::filesystem::remove_all(data);
            std::filesystem::remove(configuration);
        }
    } clear{data, configuration};
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    fixture.Script("api/game/sync_v2", FixturesNewPlayerSync());

    ProgramOptions options = boot_rig::BootOptions(data);
    options.firstRunConfiguration = configuration;
    ClientPlatform platform(fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture.BaseUrl(), fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    TyreWearSeen seen;
    parties.playAtFirstScreen = [&seen](kiln::HeadlessHost& host) {
        PlayTyreWearRun(host, seen);
        return ClientPlay{};
    };
    // What the product-analytics provider was sent, whichever providers the program made.
    const Quarn::Analytics::InspectedProviderEvents productAnalytics("OfflineProductAnalytics");
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    fixture.ReleaseHeld();
    const std::string text = out.str();
    for (const auto& [name, payload] : productAnalytics.Events()) {
        seen.events += name + " ";
        if (name == "FTUE.Step" && payload.contains("Step") && payload.contains("EventName"))
            seen.stepEvents.emplace_back(payload["Step"].get<int>(), payload["EventName"].get<std::string>());
    }

    ASSERT_EQ(outcome.exitCode, 0) << text;
    EXPECT_EQ(seen.steps, (std::vector<std::string>{"Intro", "Race Setup", "Race Start", "Tyre Wear", "Race Finish",
                                                    "BackFromTraining", "Crate Opened", "FTUE_END"}))
        << text;
    EXPECT_LE(seen.tyreWhenShown, 0.9f) << "the step shows once the tyres are worn to the configuration's trigger";
    EXPECT_GT(seen.tyreWhenShown, 0.5f) << "and not at the built-in trigger";
    EXPECT_EQ(seen.lowestSpeed, 0.0f) << "the race stops for the pit call";
    EXPECT_EQ(seen.speedAfterPit, 1.0f) << "and runs again once the player has called the car in";
    EXPECT_TRUE(seen.pitCalled);
    EXPECT_GT(seen.tyreAfterPit, 0.99f) << "the car changed its tyres";
    EXPECT_TRUE(seen.flowDone) << text;
    EXPECT_TRUE(seen.ftueCrateInSlot0) << "back from the race the first-run crate is in slot 0";
    const std::vector<std::pair<int, std::string>> expected{{1, "FTUE_START"}, {2, "RaceSetup"},        {3, "RaceStart"},
                                                            {4, "TyreWear"},   {5, "RaceFinish"},       {6, "BackFromTraining"},
                                                            {7, "CrateOpened"}, {8, "FTUE_END"}};
    EXPECT_EQ(seen.stepEvents, expected) << seen.events;
    EXPECT_EQ(fixture.PlayerIds(), std::vector<std::string>{"player-1"});
    const std::map<std::string, int> flags = fixture.FtueFlags("player-1");
    for (const char* flag : {"TrainingRaceReward", "StarterCardsAwarded", "ExtendedFTUELastStepCompleted"})
        EXPECT_EQ(flags.count(flag) ? flags.at(flag) : 0, 2) << flag;
    EXPECT_EQ(text.find("belongs to another account"), std::string::npos) << text;
}

}  // namespace
}  // namespace pitlune::client

// ---- the guide's dialog in the booted game, moved on by the player's taps ----
// A new player's first step has two texts and nothing else to do: the overlay's dialog writes
// the first one and reveals it; a tap on the screen during the reveal completes it without moving
// on, the next tap takes the second text, and once that has been revealed (the manager hears the
// end of the step's texts, and the step's tap-anywhere hint shows half a second later) a tap moves
// the flow on to its last step, whose flag lands at the fixture. The taps go through the engine's
// input onto the overlay's tap area.
#include "engine/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "features/ftue/UIFTUEDialog.h"
#include "ui/widgets/UIAnimatedText.h"

namespace pitlune::client {
namespace {

// A touch on the middle of the control through the engine's input; false when something else
// is in front of it there.
bool TouchAt(kiln::HeadlessHost& host, kiln::Vector2 centre, kiln::GameObject& control);

bool TouchTheMiddleOf(kiln::HeadlessHost& host, kiln::GameObject& control) {
    auto* rect = control.GetComponent<kiln::RectTransform>();
    if (rect == nullptr) return false;
    const auto corners = rect->GetWorldCorners();
    return TouchAt(host, {(corners[0].x + corners[2].x) / 2.0f, (corners[0].y + corners[2].y) / 2.0f}, control);
}

// A touch at a screen point through the engine's input; false when the control is not the first
// thing there.
bool TouchAt(kiln::HeadlessHost& host, kiln::Vector2 centre, kiln::GameObject& control) {
    std::vector<kiln::RaycastResult> hits;
    kiln::UIRaycast(host.GetEngine(), centre, hits);
    if (hits.empty() || hits.front().gameObject != &control) return false;
    kiln::Touch touch;
    touch.position = centre;
    touch.phase = kiln::TouchPhase::Began;
    host.GetEngine().GetInput().SetTouches({touch});
    host.RunFrames(1, 30.0);
    touch.phase = kiln::TouchPhase::Ended;
    host.GetEngine().GetInput().SetTouches({touch});
    host.RunFrames(1, 30.0);
    host.GetEngine().GetInput().SetTouches({});
    host.RunFrames(1, 30.0);
    return true;
}

TEST(ClientCompositionTest, TheFirstRunsDialogRevealsEachTextAndThePlayersTapsMoveItAndThenTheFlowOn) {
    const std::string tag = std::to_string(::getpid());
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-ftue-dialog-" + tag);
    const std::string configuration = (std::filesystem::temp_directory_path() / ("pitlune-dialog-" + tag + ".json")).string();
    std::filesystem::remove_all(data);
    std::ofstream(configuration) << R"({"name": "DialogCheck", "practiceRaceLaps": 1,
      "trainingRaces": [{"name": "PracticeRace_S1", "gameRules": "FTUE", "playerLoadout": "Starter",
                         "tracks": ["dde50d08-0afe-9422-99ee-2e200ecf2191"]}],
      "steps": [
        {"id": "Intro", "nextStep": "FTUE_END", "openScreen": "FTUEIntroScreenFacebook",
         "texts": ["FTUE_DIALOG_FIRST", "FTUE_DIALOG_SECOND"], "uiGesture": 7},
        {"id": "FTUE_END", "resumeStep": "FTUE_END",
         "setServerFlag": true, "serverFlag": "ExtendedFTUELastStepCompleted", "serverFlagState": 2}]})";
    struct Clear {
        std::filesystem::path data;
        std::string configuration;
        ~Clear() {
            std::filesystem::remove_all(data);
            std::filesystem::remove(configuration);
        }
    } clear{data, configuration};
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    fixture.Script("api/game/sync_v2", FixturesNewPlayerSync());

    struct Seen {
        bool dialog = false;
        std::string firstText;
        bool revealingAtFirst = false;
        bool tapped[3] = {false, false, false};
        int indexAfterFirstTap = -1, forcedAfterFirstTap = -1;
        bool revealedAfterFirstTap = false;
        std::string secondText;
        bool fullyShownBeforeEnd = true, fullyShownAtEnd = false;
        bool hintAtTheEndOfTheTexts = true, hintAfterItsDelay = false;
        bool stillRunningBeforeLastTap = false;
        std::string beforeLastTap;
        bool ended = false;
    } seen;
    const auto [outcome, text] = BootOnFixture(fixture, data, configuration, [&seen](kiln::HeadlessHost& host) {
        FirstRunRow* row = ComposedFirstRun();
        FTUEManager* flow = ComposedFtueManager();
        if (row == nullptr || flow == nullptr) return;
        if (!host.RunUntil([&] { return flow->CurrentStepId() == "Intro" && flow->IsStepVisible; }, 300, 30.0)) return;
        host.RunFrames(1, 30.0);
        FTUEUI* overlay = row->Overlay();
        auto* dialog = overlay != nullptr ? dynamic_cast<UIFTUEDialog*>(overlay->FTUEDialog()) : nullptr;
        kiln::GameObject* area = overlay != nullptr ? overlay->TapToSkip() : nullptr;
        seen.dialog = dialog != nullptr && area != nullptr && dialog->m_animatedText.Get() != nullptr;
        if (!seen.dialog) return;
        UIAnimatedText& words = *dialog->m_animatedText.Get();
        seen.firstText = words.FullText();
        seen.revealingAtFirst = words.IsAnimating();
        seen.tapped[0] = TouchTheMiddleOf(host, *area);  // during the reveal
        seen.indexAfterFirstTap = dialog->CurrentIndex;
        seen.forcedAfterFirstTap = dialog->ForcedReveals();
        seen.revealedAfterFirstTap = !words.IsAnimating();
        seen.fullyShownBeforeEnd = flow->m_isStepFullyShown;
        host.RunFrames(15, 30.0);  // the player's taps come apart: buttons refuse presses in quick succession
        seen.tapped[1] = TouchTheMiddleOf(host, *area);
        seen.secondText = words.FullText();
        host.RunUntil([&] { return flow->m_isStepFullyShown; }, 300, 30.0);
        seen.fullyShownAtEnd = flow->m_isStepFullyShown;
        kiln::GameObject* hint = overlay->m_gestureTapScreen.Get();
        seen.hintAtTheEndOfTheTexts = hint != nullptr && hint->IsActiveSelf();
        host.RunFrames(18, 30.0);  // the hint's half second
        seen.hintAfterItsDelay = hint != nullptr && hint->IsActiveSelf();
        seen.stillRunningBeforeLastTap = flow->IsFtueRunning();
        seen.beforeLastTap = "index " + std::to_string(dialog->CurrentIndex) + " ready " + std::to_string(flow->IsReadyForNext) +
                             " blocked " + std::to_string(dialog->InputBlocked()) + " animating " + std::to_string(words.IsAnimating()) +
                             " action " + std::to_string(dialog->UserHasActionToPerform()) + " steps " + std::to_string(dialog->Steps().size());
        seen.tapped[2] = TouchTheMiddleOf(host, *area);
        seen.ended = host.RunUntil([&] { return !flow->IsFtueRunning(); }, 300, 30.0);
        host.RunUntil(
            [] {
                QuarnBackend* backend = Game::Setup().backend ? Game::Setup().backend() : nullptr;
                return backend == nullptr || !backend->IsRequestActiveOrQueued("api/user/setftueflag");
            },
            20000, 30.0);
    });
    ASSERT_EQ(outcome.exitCode, 0) << text;
    ASSERT_TRUE(seen.dialog) << "the overlay has no dialog\n" << text;
    EXPECT_EQ(seen.firstText, "FTUE_DIALOG_FIRST");
    EXPECT_TRUE(seen.revealingAtFirst);
    for (bool tapped : seen.tapped) EXPECT_TRUE(tapped) << "something covers the overlay's tap area";
    EXPECT_EQ(seen.indexAfterFirstTap, 1) << "a tap during the reveal does not move on";
    EXPECT_EQ(seen.forcedAfterFirstTap, 1);
    EXPECT_TRUE(seen.revealedAfterFirstTap) << "it completes the reveal";
    EXPECT_FALSE(seen.fullyShownBeforeEnd);
    EXPECT_EQ(seen.secondText, "FTUE_DIALOG_SECOND");
    EXPECT_TRUE(seen.fullyShownAtEnd) << "the manager hears the end of the step's texts";
    EXPECT_FALSE(seen.hintAtTheEndOfTheTexts);
    EXPECT_TRUE(seen.hintAfterItsDelay) << "the step's gesture hint shows half a second after its texts";
    EXPECT_TRUE(seen.stillRunningBeforeLastTap) << "the flow waits for the player's tap";
    EXPECT_TRUE(seen.ended) << seen.beforeLastTap << "\n" << text;
    const std::map<std::string, int> flags = fixture.FtueFlags("player-1");
    EXPECT_EQ(flags.count("ExtendedFTUELastStepCompleted") ? flags.at("ExtendedFTUELastStepCompleted") : 0, 2);
}

}  // namespace
}  // namespace pitlune::client

// The home screen's pit pass button in the booted program: home shows the fixture's pass (25
// trophies seen, milestones 0 and 1 reached, the welcome's new-pass state); a race's new player
// data of 45 trophies reaches milestone 2 while home is shown: the button's trophy bar fills from
// the 25 seen to the milestone, celebrates it (the celebration ends with its animation, rewards
// waiting) and ends showing the claim, with the fill's end saved as seen; the tap opens the
// pass's milestone screen.
#include "engine/ui/Slider.h"
#include "features/home/screen/GameHomePitPass.h"
#include "features/home/screen/UIHomeScreen.h"
#include "features/progression/ui/PitPassMilestoneScreenData.h"
#include "ui/widgets/QuarnText.h"

#include <set>

namespace pitlune::client {
namespace {

TEST(ClientCompositionTest, TheHomeScreensPitPassButtonFillsCelebratesAndShowsTheClaim) {
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    const std::string content = ContentWithThePitPassOnForTheStore();
    ASSERT_FALSE(content.empty());
    testing::ScriptedReply contentReply;
    contentReply.body = content;
    fixture.Script("api/content/latest_v2", contentReply);
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-pitpass-button-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture.BaseUrl(), fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    using State = QZ::PitPass::PitPassMainMenuButton::ButtonState;
    struct Seen {
        bool synced = false, widgets = false, ready = false, milestoneScreen = false, tappedPass = false;
        std::vector<State> states;  // each change of the button's state
        float highestBarShare = 0.0f;
        bool barFellBack = false;   // a fill that moved back within one milestone
        std::set<std::string> completedLabels;
        std::string exhibitionNumber;
        int32_t passNumber = -1;
        int statesBefore = -1;
        int barsFull = 0;
        std::string expectedNumber;
        int32_t cacheTrophies = -1;
    } seen;
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        auto* pass = dynamic_cast<QZ::PitPass::PitPassManager*>(Game::PitPassManager());
        if (pass == nullptr || !SaveManager::HasInstance()) return ClientPlay{1, "no pit pass or save"};
        SaveManager::Current()->m_pitPassFeatureUnlocked = true;  // the first run's doing
        QuarnScreenManager::GoToScreen(ScreenNames::SpinnerScreen);
        boot_rig::RunFor(host, 10.0 / 30.0);
        pass->PitPassSync();
        seen.synced = ObjectiveFramesUntil(host, [&] { return pass->GetActivePitPass() != nullptr; });
        if (!seen.synced) return ClientPlay{};
        seen.passNumber = pass->GetActivePitPass()->Event()->Index + 1;
        QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
        QuarnScreenManager* screens = QuarnScreenManager::Installed();
        UIHomeScreen* home = nullptr;
        ObjectiveFramesUntil(host, [&] {
            home = screens != nullptr ? dynamic_cast<UIHomeScreen*>(screens->GetScreen(ScreenNames::HomeScreen)) : nullptr;
            return home != nullptr && home->IsShown();
        });
        if (home == nullptr) return ClientPlay{};
        QuarnScreenManager::ClosePopup(PopupNames::ExhibitionWelcomePopup);
        const HomePitPassButtonWidgets widgets = FindPitPassButtonWidgets(home->m_pitPassButtonRoot);
        seen.widgets = widgets.trophyBar != nullptr && widgets.completedMilestone != nullptr && home->PitPassButton() != nullptr;
        if (!seen.widgets) return ClientPlay{};
        boot_rig::RunFor(host, 1.0);
        seen.statesBefore = LiveGameHomePitPassButton() != nullptr ? static_cast<int>(LiveGameHomePitPassButton()->State()) : -1;
        // The race's player data, as its round-up's pit pass part applies it.
        QZ::PitPass::PitPassPlayerDataDTO raced;
        raced.passId = pass->GetActivePitPass()->PlayerData()->PassId;
        raced.currentPoints = 45;
        raced.prizeLevelsClaimed = std::vector<int32_t>{0, 0, 0, 0};
        raced.bonusBankHardCurrencyAmount = testing::kFixturePitPassStartBank;
        pass->UpdatePitPassPlayerData(*pass->GetActivePitPass(), raced, false);
        RouterSubscription full(EventRouter::Global(), EventRouter::Handler0([&] { ++seen.barsFull; }),
                                std::vector<EventValue>{PitPassEventCodes::PitPass_MilestoneTrophyBarFull});
        float lastShare = 0.0f;
        std::string lastLabel = widgets.milestoneLabel != nullptr ? widgets.milestoneLabel->GetText() : "";
        seen.ready = ObjectiveFramesUntil(host, [&] {
            const auto* button = LiveGameHomePitPassButton();
            if (button == nullptr) return false;
            if (seen.states.empty() || seen.states.back() != button->State()) seen.states.push_back(button->State());
            const float maximum = widgets.trophyBar->GetMaxValue();
            const float share = maximum > 0.0f ? widgets.trophyBar->GetValue() / maximum : 0.0f;
            const std::string label = widgets.milestoneLabel != nullptr ? widgets.milestoneLabel->GetText() : "";
            if (label == lastLabel && share + 1e-4f < lastShare) seen.barFellBack = true;
            lastShare = share;
            lastLabel = label;
            seen.highestBarShare = std::max(seen.highestBarShare, share);
            if (!widgets.completedMilestone->GetText().empty()) seen.completedLabels.insert(widgets.completedMilestone->GetText());
            return button->State() == State::ReadyToClaim && button->Bar().BarState() == QZ::PitPass::TrophyBar::State::Idle;
        });
        if (widgets.exhibitionNumber != nullptr) seen.exhibitionNumber = widgets.exhibitionNumber->GetText();
        seen.expectedNumber = QuarnText::Localise("PITPASS_NUMBER_LABEL", std::to_string(seen.passNumber));
        if (pass->InfoCache() != nullptr) seen.cacheTrophies = pass->InfoCache()->m_lastSeenTrophiesTotal;
        // The tap opens the active pass's milestone screen.
        home->PitPassButton()->Tap();
        seen.milestoneScreen = ObjectiveFramesUntil(host, [&] {
            const QuarnScreenBase* shown = screens->CurrentScreen();
            return shown != nullptr && shown->ScreenName() == ScreenNames::PitPassMilestoneScreen;
        });
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    fixture.ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_EQ(outcome.exitCode, 0) << out.str();
    ASSERT_TRUE(seen.synced) << "the fixture's pass never became active";
    ASSERT_TRUE(seen.widgets) << "the home screen's pit pass button has no widgets or driver";
    EXPECT_EQ(seen.statesBefore, static_cast<int>(State::NewPitPassStarted)) << "the welcome's new-pass state";
    EXPECT_TRUE(seen.ready) << "the button never came to show the claim";
    const auto saw = [&](State s) { return std::find(seen.states.begin(), seen.states.end(), s) != seen.states.end(); };
    // The headless animator ends a celebration within its frame: the bar's full event and the
    // celebrating label show it.
    EXPECT_EQ(seen.barsFull, 1) << "one celebration";
    EXPECT_TRUE(saw(State::ShowingProgressBar)) << "the bar shows while it fills";
    ASSERT_FALSE(seen.states.empty());
    EXPECT_EQ(seen.states.back(), State::ReadyToClaim);
    EXPECT_FLOAT_EQ(seen.highestBarShare, 1.0f) << "the bar never filled to a milestone";
    EXPECT_FALSE(seen.barFellBack);
    EXPECT_EQ(seen.completedLabels, std::set<std::string>{"3"}) << "the celebrating bar names the third milestone";
    EXPECT_EQ(seen.exhibitionNumber, seen.expectedNumber);
    EXPECT_EQ(seen.cacheTrophies, 45) << "the fill's end is saved as seen";
    EXPECT_TRUE(seen.milestoneScreen);
}

}  // namespace
}  // namespace pitlune::client

// The collection milestones flag switches the row between the working manager and the do-nothing
// one at once, on each change. The sample content keeps the flag off and holds two milestones of
// season 157; the fixture's sync names that season and the player's points.
#ifdef PITLUNE_DEBUG_TOOLS
#include "features/game_rows/CollectionMilestonesRowAccess.h"
#include "platform/data/FeatureFlagsManager.h"

namespace pitlune::client {
namespace {

std::string CollectionSyncPoints(int32_t points) {
    return R"({"quarnId":null,"currentPoints":)" + std::to_string(points) + R"(,"prizeLevelsClaimed":[false,false]})";
}

TEST(ClientCompositionTest, TheCollectionMilestonesFlagSwitchesTheManagerAtOnceAndOffDropsItsShareOfTheSync) {
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    fixture.SetSyncSection("currentSeason", R"({"index":157,"startDate":"2024-06-05T17:14:26Z","seasonStage":null})");
    fixture.SetSyncSection("collectionMilestonePlayerData", CollectionSyncPoints(15));
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-collection-flag-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture.BaseUrl(), fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    // What the row answers at each step: no manager (-2), a manager without data (-1), else the
    // set-up track's milestones and the player's points.
    struct Answer {
        int32_t milestones = -2, points = -2;
        bool operator==(const Answer&) const = default;
    };
    struct Seen {
        Answer atBoot, switchedOn, synced, switchedOff, syncedWhileOff, onAgain, syncedAgain;
        bool syncs = true;
    } seen;
    const auto answer = [] {
        Answer a;
        CollectionMilestonesManager* manager = rows::ActiveCollectionMilestonesManager();
        if (manager == nullptr) return a;
        std::shared_ptr<CollectionMilestonesData> held;
        if (!manager->TryGetCollectionMilestonesData(held) || !held) return Answer{-1, -1};
        return Answer{static_cast<int32_t>(held->Milestones.size()), held->PlayerData ? held->PlayerData->CurrentPoints : -1};
    };
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        auto* flags = dynamic_cast<FeatureFlagsManager*>(Game::FeatureFlagsManager());
        ISyncManager* sync = Game::SyncManager();
        if (flags == nullptr || sync == nullptr) return ClientPlay{1, "no flags or sync manager"};
        // A full sync, until its reply has been applied.
        const auto syncNow = [&] {
            const size_t before = fixture.RequestsTo("api/game/sync_v2").size();
            sync->SyncServer();
            const bool done = ObjectiveFramesUntil(host, [&] {
                QuarnBackend* backend = Game::Setup().backend ? Game::Setup().backend() : nullptr;
                return fixture.RequestsTo("api/game/sync_v2").size() > before && backend != nullptr &&
                       !backend->IsRequestActiveOrQueued("api/game/sync_v2");
            });
            boot_rig::RunFor(host, 5.0 / 30.0);
            seen.syncs = seen.syncs && done;
        };
        seen.atBoot = answer();
        flags->Debug_SetFeatureFlagValue(FeatureFlagKey::CollectionMilestonesEnabled, true);
        seen.switchedOn = answer();
        syncNow();
        seen.synced = answer();
        fixture.SetSyncSection("collectionMilestonePlayerData", CollectionSyncPoints(40));
        flags->Debug_SetFeatureFlagValue(FeatureFlagKey::CollectionMilestonesEnabled, false);
        seen.switchedOff = answer();
        syncNow();
        seen.syncedWhileOff = answer();
        flags->Debug_SetFeatureFlagValue(FeatureFlagKey::CollectionMilestonesEnabled, true);
        seen.onAgain = answer();
        syncNow();
        seen.syncedAgain = answer();
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    fixture.ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_EQ(outcome.exitCode, 0) << out.str() << err.str();
    EXPECT_TRUE(seen.syncs);
    EXPECT_EQ(seen.atBoot, (Answer{-2, -2}));  // off at boot: the boot's sync part was dropped
    EXPECT_EQ(seen.switchedOn, (Answer{-1, -1}));  // on at once, nothing set up before a sync
    EXPECT_EQ(seen.synced, (Answer{2, 15}));
    EXPECT_EQ(seen.switchedOff, (Answer{-2, -2}));  // off at once
    EXPECT_EQ(seen.syncedWhileOff, (Answer{-2, -2}));
    EXPECT_EQ(seen.onAgain, (Answer{2, 15}));  // the working manager kept its data, not the dropped sync's
    EXPECT_EQ(seen.syncedAgain, (Answer{2, 40}));
}

}  // namespace
}  // namespace pitlune::client
#endif  // PITLUNE_DEBUG_TOOLS

// The booted game opens the pit pass milestone screen as a screen component over the live pass:
// built from the payload's pass with its rows, and while it is shown a claim's rewards reach its
// reward popup (one popup, 2 s after the coins, not a second from the row); once the screen has
// left, the component holds no screen.
#include "apps/pitlune-client/PitPassScreensWiring.h"

namespace pitlune::client {
namespace {

TEST(ClientCompositionTest, ThePitPassMilestoneScreenIsOpenedOverTheLivePassAndShowsTheClaimsRewards) {
    auto fixture = std::make_unique<testing::FixtureBackend>();
    fixture->EnableGameSide();
    std::string content = testing::FixtureBackend::SampleReply("content_latest.json");
    const std::size_t name = content.find(R"("analyticsName":"PitPassEnabled")");
    ASSERT_NE(name, std::string::npos);
    const std::string off = R"("defaultValue":false)";
    const std::size_t flag = content.rfind(off, name);
    ASSERT_NE(flag, std::string::npos);
    content.replace(flag, off.size(), R"("defaultValue":true)");
    testing::ScriptedReply contentReply;
    contentReply.body = content;
    fixture->Script("api/content/latest_v2", contentReply);
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-pitpass-screen-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture->BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture->BaseUrl(), fixture->CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    struct Seen {
        bool synced = false, shown = false, active = false, failed = false, droppedAfterLeaving = false;
        size_t rows = 0, milestones = 0;
        std::vector<bool> popupWhileShown;  // per reward popup: was the milestone screen shown
        double popupDelay = -1;
    } seen;
    testing::FixtureBackend& server = *fixture;
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        auto* pass = dynamic_cast<QZ::PitPass::PitPassManager*>(Game::PitPassManager());
        if (pass == nullptr || !SaveManager::HasInstance()) return ClientPlay{1, "no pit pass manager"};
        SaveManager::Current()->m_pitPassFeatureUnlocked = true;
        const auto now = [&host] { return host.GetEngine().GetTime().GetRealtimeSinceStartupAsDouble(); };
        std::optional<double> awardedAt;
        RouterSubscription awards(EventRouter::Global(), EventRouter::Handler0([&] { awardedAt = now(); }),
                                  std::vector<EventValue>{PitPassEventCodes::PitPass_PrizeAwarded});
        RouterSubscription popups(EventRouter::Global(), EventRouter::Handler2([&](EventValue, const EventParameter& p) {
            const auto* parts = std::any_cast<EventParameterArray>(&p);
            const auto* popup = parts != nullptr && !parts->empty() ? std::any_cast<PopupNames>(&(*parts)[0]) : nullptr;
            if (popup == nullptr || *popup != PopupNames::PitPassRewardClaimedPopup) return;
            seen.popupWhileShown.push_back(UIGamePitPassMilestoneScreen::Shown() != nullptr);
            if (seen.popupWhileShown.size() == 1 && awardedAt) seen.popupDelay = now() - *awardedAt;
        }), std::vector<EventValue>{QuarnUIEventCode::OpenPopup});

        pass->PitPassSync();
        seen.synced = ObjectiveFramesUntil(host, [&] {
            return pass->Current() && pass->Current()->Event()->PassId() == testing::kFixturePitPassId;
        });
        if (!seen.synced) return ClientPlay{};
        seen.milestones = pass->Current()->Event()->Milestones.size();
        QuarnScreenManager::GoToScreen(ScreenNames::PitPassMilestoneScreen,
                                       std::make_shared<QZ::PitPass::PitPassMilestoneScreenData>(pass->Current()));
        seen.shown = ObjectiveFramesUntil(host, [] {
            UIGamePitPassMilestoneScreen* shown = UIGamePitPassMilestoneScreen::Shown();
            return shown != nullptr && shown->Screen() != nullptr;
        });
        if (!seen.shown) return ClientPlay{};
        QZ::PitPass::PitPassMilestoneScreen* screen = UIGamePitPassMilestoneScreen::Shown()->Screen();
        seen.rows = screen->Track().Models().size();
        seen.active = screen->IsCurrentlyActivePitPass();

        // Milestone 2 (coins and the driver), reached by a skip; its popup while the screen is shown.
        int32_t trophies = 0;
        const int32_t cost = pass->Current()->GetCostToSkipMilestone(2, trophies);
        for (const std::string& id : server.PlayerIds()) server.SetProfileValue(id, "hardCurrency", cost + 100);
        bool skipped = false;
        pass->SkipMilestone(2, cost, [&] { skipped = true; }, [&] { seen.failed = true; });
        if (!ObjectiveFramesUntil(host, [&] { return skipped || seen.failed; }) || seen.failed) return ClientPlay{};
        pass->ClaimPrize(pass->Current(), 2, false, [&] { seen.failed = true; });
        if (!ObjectiveFramesUntil(host, [&] { return !seen.popupWhileShown.empty() || seen.failed; })) return ClientPlay{};
        boot_rig::RunFor(host, 3.0);  // three seconds: no second popup of the same award

        // Home again: the screen's logic is dropped (the row's own popup then shows the awards, as
        // ThePitPassRowsClaimsOpenCratesFillTheCollectionAndSetThePremiumFlag sees).
        QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
        seen.droppedAfterLeaving = ObjectiveFramesUntil(host, [] { return UIGamePitPassMilestoneScreen::Shown() == nullptr; });
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    fixture->ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_EQ(outcome.exitCode, 0) << out.str();
    ASSERT_TRUE(seen.synced);
    ASSERT_TRUE(seen.shown) << "the milestone screen's component never showed";
    EXPECT_FALSE(seen.failed);
    EXPECT_TRUE(seen.active);
    EXPECT_GT(seen.rows, seen.milestones);  // a row per milestone and the bank row at least
    EXPECT_TRUE(seen.droppedAfterLeaving);
    EXPECT_EQ(seen.popupWhileShown, (std::vector<bool>{true}));
    EXPECT_GE(seen.popupDelay, QZ::PitPass::PitPassRewardPopupTimer::k_rewardClaimedPopupDelayTime - 0.05);
    EXPECT_LE(seen.popupDelay, QZ::PitPass::PitPassRewardPopupTimer::k_rewardClaimedPopupDelayTime + 0.2);
}

}  // namespace
}  // namespace pitlune::client

// The legendary driver unlock popup is a popup component of the booted game: opened for a driver,
// its logic dips the music (down to 0.2 and back) while it shows; Continue closes it and goes to the cards screen, or,
// for a driver from a crate, only closes it.
namespace pitlune::client {
namespace {

TEST(ClientCompositionTest, TheLegendaryDriverUnlockPopupDipsTheMusicAndContinuesByItsSource) {
    struct Shown {
        bool opened = false, dipped = false, closed = false;
        std::optional<ScreenNames> screenAfter;
    };
    Shown fromMilestone, fromCrate;
    std::string text;
    const ClientOutcome outcome = BootWithObjectives(testing::kFixtureObjectivesFile, [&](kiln::HeadlessHost& host) {
        const auto show = [&host](bool unlockedFromCrate, Shown& seen) {
            QuarnScreenManager::OpenPopup(PopupNames::LegendaryDriverUnlockPopup,
                                          std::make_shared<LegendaryDriverUnlockPopupData>("legend-driver", unlockedFromCrate));
            seen.opened = ObjectiveFramesUntil(host, [] {
                UIGameLegendaryDriverUnlockPopup* popup = UIGameLegendaryDriverUnlockPopup::Shown();
                return popup != nullptr && popup->Screen() != nullptr;
            });
            if (!seen.opened) return;
            // The music fades down to the dip's volume, then back.
            float lowest = 1.0f;
            for (int frame = 0; frame < 30 && UIGameLegendaryDriverUnlockPopup::Shown() != nullptr; ++frame) {
                boot_rig::RunFor(host, 1.0 / 30.0);
                if (UIGameLegendaryDriverUnlockPopup* popup = UIGameLegendaryDriverUnlockPopup::Shown()) {
                    lowest = std::min(lowest, popup->MusicVolume());
                }
            }
            seen.dipped = lowest <= UIGameLegendaryDriverUnlockPopup::k_musicDipVolume + 0.001f;
            if (UIGameLegendaryDriverUnlockPopup::Shown() == nullptr) return;
            UIGameLegendaryDriverUnlockPopup::Shown()->Screen()->OnClickContinue();
            seen.closed = ObjectiveFramesUntil(host, [] {
                return UIGameLegendaryDriverUnlockPopup::Shown() == nullptr && !PopupOpen(PopupNames::LegendaryDriverUnlockPopup);
            });
            boot_rig::RunFor(host, 1.0);
            const QuarnScreenManager* screens = Game::ScreenManager();
            if (screens != nullptr && screens->CurrentScreen() != nullptr) seen.screenAfter = screens->CurrentScreen()->ScreenName();
        };
        show(true, fromCrate);
        show(false, fromMilestone);
    }, text);
    ASSERT_EQ(outcome.exitCode, 0) << text;
    for (const Shown* seen : {&fromCrate, &fromMilestone}) {
        SCOPED_TRACE(seen == &fromCrate ? "from a crate" : "from a milestone");
        ASSERT_TRUE(seen->opened);
        EXPECT_TRUE(seen->dipped);
        EXPECT_TRUE(seen->closed);
    }
    EXPECT_EQ(fromCrate.screenAfter, ScreenNames::HomeScreen);
    EXPECT_EQ(fromMilestone.screenAfter, ScreenNames::CardsScreen);
}

}  // namespace
}  // namespace pitlune::client

// ---- the new player's default loadout, equipped by the first run ----
// A new player's practice run on the fixture: back from the race (and again once the first crate
// is opened) the first-run flow gives him the season's default component cards, one per part
// type from the content, and equips them on the active loadout, which the saved loadouts write
// into the save.
#include "features/collection/loadouts/TeamLoadout.h"
#include "features/game_rows/LoadoutsRow.h"
#include "features/game_rows/RowSupport.h"

namespace pitlune::client {
namespace {

// The fixture's content with one starter card of each part type in season 1 (the sample's
// parts are all of higher rarities): the second season-1 card of each type, so that the
// season's default loadout (the first of each type) is not the starter set. Their GUIDs, by
// part type, are returned.
testing::ScriptedReply ContentWithStarterParts(std::map<int, std::string>& starters) {
    nlohmann::ordered_json content = nlohmann::ordered_json::parse(testing::FixtureBackend::SampleReply("content_latest.json"));
    std::map<int, int> seenOfType;
    for (auto& part : content["carparts"]) {
        if (!part.is_object() || part.value("season", 0) != 1 || !part.contains("carPartType")) continue;
        const int type = part["carPartType"].get<int>();
        if (++seenOfType[type] != 2) continue;
        part["rarity"] = 0;
        starters[type] = part["id"].get<std::string>();
    }
    testing::ScriptedReply reply;
    reply.body = content.dump();
    return reply;
}

struct DefaultLoadoutSeen {
    std::vector<std::string> defaults;  // the season's default component cards
    std::vector<bool> ownedAtIntro;
    std::vector<bool> equippedAtIntro;
    std::vector<bool> owned;
    std::vector<bool> equipped;
    bool savedWithThem = false;
    PracticeSeen practice;
};

TEST(ClientCompositionTest, ANewPlayerBackFromThePracticeRaceOwnsAndHasEquippedTheSeasonsDefaultCards) {
    const std::string tag = std::to_string(::getpid());
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-ftue-loadout-" + tag);
    const std::string configuration = (std::filesystem::temp_directory_path() / ("pitlune-loadout-" + tag + ".json")).string();
    std::filesystem::remove_all(data);
    std::ofstream(configuration) << PracticeRaceFirstRun();
    SetFeatureRowSettings(ProgramRowSettings());
    rows::LocalRaceRowSettings local;
    local.designFolder = boot_rig::SourceFolder() + "/data/design/";
    rows::SetLocalRaceRowSettings(local);
    struct Clear {
        std::filesystem::path data;
        std::string configuration;
        ~Clear() {
            SetFeatureRowSettings({});
            rows::SetLocalRaceRowSettings({});
            std::filesystem::remove_all(data);
            std::filesystem::remove(configuration);
        }
    } clear{data, configuration};
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    fixture.Script("api/game/sync_v2", FixturesNewPlayerSync());
    std::map<int, std::string> starters;
    fixture.ScriptTimes("api/content/latest_v2", 4, ContentWithStarterParts(starters));
    ASSERT_EQ(starters.size(), 6u) << "the sample's content has six part types";

    DefaultLoadoutSeen seen;
    const auto [outcome, text] = BootOnFixture(fixture, data, configuration, [&seen](kiln::HeadlessHost& host) {
        const auto* cards = dynamic_cast<const CardManager*>(Game::CardManager());
        if (cards == nullptr) return;
        const auto ids = cards->GetDefaultComponentGuids(rows::UserSeason());
        seen.defaults.assign(ids.begin(), ids.end());
        auto* loadouts = dynamic_cast<rows::SavedLoadouts*>(Game::LoadoutManager());
        TeamLoadout* atIntro = loadouts != nullptr ? loadouts->SelectedLoadout() : nullptr;
        for (const std::string& id : seen.defaults) {
            seen.ownedAtIntro.push_back(cards->DoesOwnCard(id));
            const std::shared_ptr<ComponentCard> card = cards->GetComponentCard(id, 1);
            seen.equippedAtIntro.push_back(atIntro != nullptr && card != nullptr && atIntro->IsEquipped(card.get()));
        }
        PlayPracticeRun(host, seen.practice);
        TeamLoadout* active = loadouts != nullptr ? loadouts->SelectedLoadout() : nullptr;
        for (const std::string& id : seen.defaults) {
            seen.owned.push_back(cards->DoesOwnCard(id));
            const std::shared_ptr<ComponentCard> card = cards->GetComponentCard(id, 1);
            seen.equipped.push_back(active != nullptr && card != nullptr && active->IsEquipped(card.get()));
        }
        const Save* save = rows::CurrentSave();
        const std::string saved = save != nullptr && !save->m_currentSeasonTeamLoadouts.IsNull() ? save->m_currentSeasonTeamLoadouts.Text() : "";
        seen.savedWithThem = !seen.defaults.empty();
        for (const std::string& id : seen.defaults) seen.savedWithThem = seen.savedWithThem && saved.find(id) != std::string::npos;
    });
    ASSERT_EQ(outcome.exitCode, 0) << text;
    EXPECT_TRUE(seen.practice.flowDone) << text;
    ASSERT_EQ(seen.defaults.size(), 6u);
    std::vector<std::string> expected, got = seen.defaults;
    for (const auto& [type, id] : starters) expected.push_back(id);
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected) << "the season's default cards are the content's starter parts";
    for (size_t i = 0; i < seen.defaults.size(); ++i) {
        EXPECT_FALSE(seen.equippedAtIntro[i]) << "not equipped before the practice race: " << seen.defaults[i]
                                              << (seen.ownedAtIntro[i] ? " (owned)" : " (not owned)");
        EXPECT_TRUE(seen.owned[i]) << seen.defaults[i];
        EXPECT_TRUE(seen.equipped[i]) << "equipped on the active loadout: " << seen.defaults[i] << "\n" << text;
    }
    EXPECT_TRUE(seen.savedWithThem) << "the saved loadout names the default cards";
}

}  // namespace
}  // namespace pitlune::client

// ---- the automatic pit stop in the program's local easy races ----
// A car of the player's may pit by itself (the automatic pit-stop tutorial's trigger) only in a
// local easy race, with the automatic pit-stop flag on, for a player whose game save does not
// hold the tutorial's key. Easy races started at home on the game's local race host: each car
// asks once (a "no" rules the car out for the race), so each case takes a fresh car.
#include "platform/data/FeatureFlagsManager.h"

namespace pitlune::client {
namespace {

// The easy races' manager given one phase of one setup on a circuit of the content (as at
// home); empty when the easy race runs, else what was missing.
// `loadContent` loads the race's content (empty: the design data as it stands).
std::string StartEasyRaceAtHome(const std::function<void(QZSimulation::SimDataManager&)>& loadContent = {}) {
    auto* row = dynamic_cast<EasyRacesRow*>(Game::EasyRacesManager());
    EasyRacesManager* easy = row != nullptr ? row->Manager() : nullptr;
    auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(Game::SimDataManager());
    SessionState* session = Game::BackendSessionState();
    if (easy == nullptr || simData == nullptr || session == nullptr) return "no easy races, simulation data or session";
    if (loadContent) {
        loadContent(*simData);
    } else {
        QZSimulation::testing::LoadDesignContent(*simData, *simData->GetLocalSimData());
    }
    if (simData->TrackDTOs().empty()) return "no tracks";
    const size_t season = static_cast<size_t>(std::max(session->UserSeason, 0));
    LocalRaceConfig setup;
    setup.name = "easy-1";
    setup.tracks = {simData->TrackDTOs().begin()->first};
    easy->m_raceCollections.resize(season + 1);
    easy->m_raceCollections[season].m_localRaceConfigs = {setup};
    easy->m_defaultConfigs.resize(season + 1);
    EasyRacesConfig& config = easy->m_defaultConfigs[season].Config;
    config.ConfigId = "easy-test";
    config.NumberOfRaces = 3;
    config.EndSeries = 4;
    EasyRacesConfig::Phase phase;
    phase.LocalRaceConfigName = "easy-1";
    phase.VictoriesToProceed = 3;
    config.Phases = {phase};
    if (!easy->CanCreateEasyMatch()) return "the manager cannot create an easy match";
    easy->CreateEasyMatch();
    return dynamic_cast<ClientRace*>(Game::Race()) != nullptr ? "" : "no client race";
}

struct AutoPitCase {
    const char* name;
    bool flag;
    bool keyInSave;
    bool expected;
};

TEST(ClientCompositionTest, ALocalEasyRacesCarsMayPitByThemselvesOnlyWithTheFlagAndBeforeTheTutorialsKey) {
    std::unique_ptr<EmbeddedBackend> fixture = StartEmbeddedFixture({});
    SetFeatureRowSettings(ProgramRowSettings());
    rows::LocalRaceRowSettings local;
    local.designFolder = boot_rig::DesignFolder();
    local.loadoutStats = [](const TeamLoadoutData&) {
        auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(Game::SimDataManager());
        return simData->DefaultGameRules()->CreateMaximumLoadoutForSeason(false);
    };
    TeamLoadoutData cards;
    for (CardIdentifier* card : {&cards.m_driver1Component, &cards.m_driver2Component, &cards.m_frontWingComponent,
                                 &cards.m_rearWingComponent, &cards.m_suspensionComponent, &cards.m_brakesComponent,
                                 &cards.m_engineComponent, &cards.m_gearboxComponent})
        *card = CardIdentifier(base::Guid::NewGuid().ToString(), 1);
    local.activeLoadout = [cards] { return cards; };
    rows::SetLocalRaceRowSettings(std::move(local));
    struct ClearSettings {
        ~ClearSettings() {
            SetFeatureRowSettings({});
            rows::SetLocalRaceRowSettings({});
        }
    } clearSettings;
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-auto-pit-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.dumpWiring = true;  // the races are made while the wiring is described
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture->BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture->BaseUrl(), fixture->CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    const AutoPitCase cases[] = {
        {"flag off", false, false, false},
        {"flag on, tutorial not seen", true, false, true},
        {"flag on, tutorial's key in the game save", true, true, false},
    };
    std::vector<std::string> got;
    std::string notStarted;
    const auto describe = parties.describeFeatures;
    parties.describeFeatures = [&](const SyncReceivers& receivers) {
        std::vector<std::string> lines = describe(receivers);
        auto* flags = dynamic_cast<FeatureFlagsManager*>(Game::FeatureFlagsManager());
        auto* manager = dynamic_cast<MatchMakingManager*>(Game::MatchMaking());
        Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr;
        if (flags == nullptr || manager == nullptr || save == nullptr) {
            notStarted = "no feature flags, matchmaking or save";
            return lines;
        }
        for (const AutoPitCase& c : cases) {
            notStarted = StartEasyRaceAtHome();
            auto* race = dynamic_cast<ClientRace*>(Game::Race());
            QZSimulation::FakeServer* host = rows::GameFakeServer();
            QZSimulation::ClientCar* car = nullptr;
            if (race != nullptr && host != nullptr) {
                // The track, the player ready, then the race's steps until its cars are made.
                race->OnTrackLoaded(std::make_shared<QZSimulation::ClientTrack>(
                    JsonDataProvider(boot_rig::DesignFolder()).GetTrack(manager->CurrentMatchRequest()->TrackData->TrackLayoutGuid())));
                race->CmdPlayerReadyForQualifying();
                for (int step = 0; step < 3000 && (car = race->Cars.GetLocalPlayerCar(0)) == nullptr; ++step) {
                    if (race->GetRaceMode() == RaceMode::Qualifying) race->CmdFinishedQualifyingAnim();
                    race->FixedUpdate(0.033f);
                    host->FixedStep();
                    manager->UpdateMatchmaking();
                }
            }
            if (!notStarted.empty() || car == nullptr) {
                notStarted += " (no player car)";
                return lines;
            }
            flags->Debug_SetFeatureFlagValue(FeatureFlagKey::AutomaticPitStopEnabled, c.flag);
            auto& seen = save->m_tutorialsSeen;
            seen.erase(std::remove(seen.begin(), seen.end(), TutorialKey::AutomaticPitStopTutorial), seen.end());
            if (c.keyInSave) seen.push_back(TutorialKey::AutomaticPitStopTutorial);
            got.push_back(std::string(c.name) + ": " + (car->CanAutoPit() ? "pits by itself" : "does not"));
            manager->EndMatch({});
        }
        save->m_tutorialsSeen.clear();
        return lines;
    };
    std::ostringstream out, err;
    const ClientOutcome boot = RunComposedClient(options.client, parties, out, err);
    fixture->ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_EQ(boot.exitCode, 0) << out.str();
    ASSERT_TRUE(notStarted.empty()) << notStarted;
    std::vector<std::string> expected;
    for (const AutoPitCase& c : cases) expected.push_back(std::string(c.name) + ": " + (c.expected ? "pits by itself" : "does not"));
    EXPECT_EQ(got, expected);
}

}  // namespace
}  // namespace pitlune::client

// ---- the practice race's camera steps, played by the player's fingers ----
// In the practice race the guide asks the player to turn the race camera and then to zoom it:
// a one-finger drag through the engine's input turns the camera (a pinch during that step does
// not zoom: the zoom is not granted yet) until the step's goal moves the flow on; a two-finger
// pinch then zooms it until the next step. With the cinematic camera as the default the two steps
// are skipped. Either way the practice race runs on to the end of the flow.
namespace pitlune::client {
namespace {

std::string CameraStepsFirstRun() {
    return R"({"name": "CameraCheck", "practiceRaceLaps": 1, "cameraRotationRequired": 45, "cameraZoomRequired": 50,
      "trainingRaces": [{"name": "PracticeRace_S1", "gameRules": "FTUE", "playerLoadout": "Starter",
                         "tracks": ["dde50d08-0afe-9422-99ee-2e200ecf2191"]}],
      "steps": [
        {"id": "Intro", "nextStep": "Race Setup", "openScreen": "FTUEIntroScreenFacebook",
         "userHasActionToPerform": true, "unblockEvent": 33},
        {"id": "Race Setup", "nextStep": "Race Start", "localFlag": 16, "userHasActionToPerform": true, "unblockEvent": 34},
        {"id": "Race Start", "nextStep": "Camera Rotate", "localFlag": 8},
        {"id": "Camera Rotate", "nextStep": "Camera Zoom", "localFlag": 4, "texts": ["FTUE_CAMERA_ROTATE"],
         "userHasActionToPerform": true, "unblockEvent": 17, "uiGesture": 2},
        {"id": "Camera Zoom", "nextStep": "Race Finish", "localFlag": 5, "texts": ["FTUE_CAMERA_ZOOM"],
         "userHasActionToPerform": true, "unblockEvent": 18, "uiGesture": 1},
        {"id": "Race Finish", "nextStep": "FTUE_END", "userHasActionToPerform": true, "unblockEvent": 7},
        {"id": "FTUE_END", "resumeStep": "FTUE_END",
         "setServerFlag": true, "serverFlag": "ExtendedFTUELastStepCompleted", "serverFlagState": 2}]})";
}

struct CameraStepsSeen {
    std::vector<std::string> steps;
    bool freePoint = false;             // a screen point the UI does not take
    float yawAtRotateStep = 0.0f, yawWhenRotateLeft = 0.0f;
    float zoomChangeByPinchInRotateStep = -1.0f;
    int dragFrames = -1;                // frames of dragging until the step was left
    float zoomAtZoomStep = 0.0f, zoomWhenZoomLeft = 0.0f;
    int pinchFrames = -1;
    bool flowDone = false;
};

// Touches through the engine's input for one frame each: fingers at the given points (moved
// after their first frame), then lifted.
void TouchFrame(kiln::HeadlessHost& host, const std::vector<kiln::Vector2>& fingers, bool began) {
    std::vector<kiln::Touch> touches;
    for (size_t i = 0; i < fingers.size(); ++i) {
        kiln::Touch touch;
        touch.fingerId = static_cast<int32_t>(i);
        touch.position = fingers[i];
        touch.phase = began ? kiln::TouchPhase::Began : kiln::TouchPhase::Moved;
        touches.push_back(touch);
    }
    host.GetEngine().GetInput().SetTouches(touches);
    host.RunFrames(1, 30.0);
}

void LiftFingers(kiln::HeadlessHost& host) {
    host.GetEngine().GetInput().SetTouches({});
    host.RunFrames(2, 30.0);
}

void PlayCameraSteps(kiln::HeadlessHost& host, bool cinematic, CameraStepsSeen& seen) {
    FirstRunRow* row = ComposedFirstRun();
    FTUEManager* flow = ComposedFtueManager();
    if (row == nullptr || flow == nullptr) return;
    if (cinematic) {
        auto* flags = dynamic_cast<FeatureFlagsManager*>(Game::FeatureFlagsManager());
        if (flags == nullptr) return;
        flags->Debug_SetFeatureFlagValue(FeatureFlagKey::UseCinematicCameraAsDefault, true);
    }
    const PracticeRaceCameraTouch& camera = row->PracticeCamera();
    auto readyAt = [&](const char* id) {
        seen.steps = row->LoadedSteps();
        return flow->CurrentStepId() == id && flow->IsStepVisible && flow->m_isStepFullyShown;
    };
    const double fps = 30.0;
    EventRouter::Global().RouteEvent(MultiplayerEventCode::FTUEStart);
    if (!host.RunUntil([&] { return readyAt("Race Setup") || flow->CurrentStepId() == "Race Setup"; }, 600, fps)) return;
    EventRouter::Global().RouteEvent(MultiplayerEventCode::FTUEStartRace);
    if (!cinematic) {
        // A point of the screen no UI takes (the guide's text box, the gesture hint and the
        // countdown take theirs), with room for the fingers' moves around it.
        kiln::Vector2 free{};
        auto findFree = [&] {
            host.RunFrames(20, fps);  // the step's gesture hint has come in
            seen.freePoint = false;
            for (float y = 1700.0f; y > 200.0f && !seen.freePoint; y -= 50.0f) {
                for (float x = 400.0f; x < 700.0f && !seen.freePoint; x += 50.0f) {
                    bool clear = true;
                    for (const float dx : {-300.0f, -150.0f, 0.0f, 150.0f, 300.0f}) {
                        std::vector<kiln::RaycastResult> hits;
                        kiln::UIRaycast(host.GetEngine(), {x + dx, y}, hits);
                        clear = clear && hits.empty();
                    }
                    if (clear) free = {x, y}, seen.freePoint = true;
                }
            }
            return seen.freePoint;
        };
        if (!host.RunUntil([&] { return readyAt("Camera Rotate"); }, 3000, fps) || !findFree()) return;
        // A pinch while only turning is allowed: no zoom.
        const float zoomBefore = camera.CurrentZoom();
        TouchFrame(host, {{free.x - 60.0f, free.y}, {free.x + 60.0f, free.y}}, true);
        for (int i = 1; i <= 10; ++i) TouchFrame(host, {{free.x - 60.0f - 5.0f * i, free.y}, {free.x + 60.0f + 5.0f * i, free.y}}, false);
        LiftFingers(host);
        seen.zoomChangeByPinchInRotateStep = std::fabs(camera.CurrentZoom() - zoomBefore);
        // The drag: a finger moving right 15 px a frame until the flow leaves the step.
        seen.yawAtRotateStep = camera.CurrentYaw();
        TouchFrame(host, {{free.x - 200.0f, free.y}}, true);
        for (int i = 1; i <= 60 && flow->CurrentStepId() == "Camera Rotate"; ++i) {
            TouchFrame(host, {{free.x - 200.0f + 15.0f * i, free.y}}, false);
            seen.yawWhenRotateLeft = camera.CurrentYaw();
            if (flow->CurrentStepId() != "Camera Rotate") seen.dragFrames = i;
        }
        LiftFingers(host);
        if (!host.RunUntil([&] { return readyAt("Camera Zoom"); }, 600, fps) || !findFree()) return;
        // The pinch: two fingers moving apart 4 px a frame each.
        seen.zoomAtZoomStep = camera.CurrentZoom();
        TouchFrame(host, {{free.x - 60.0f, free.y}, {free.x + 60.0f, free.y}}, true);
        for (int i = 1; i <= 60 && flow->CurrentStepId() == "Camera Zoom"; ++i) {
            TouchFrame(host, {{free.x - 60.0f - 4.0f * i, free.y}, {free.x + 60.0f + 4.0f * i, free.y}}, false);
            seen.zoomWhenZoomLeft = camera.CurrentZoom();
            if (flow->CurrentStepId() != "Camera Zoom") seen.pinchFrames = i;
        }
        LiftFingers(host);
    }
    seen.flowDone = host.RunUntil(
        [&] {
            seen.steps = row->LoadedSteps();
            return !flow->IsFtueRunning();
        },
        200000, fps);
    host.RunUntil(
        [] {
            QuarnBackend* backend = Game::Setup().backend ? Game::Setup().backend() : nullptr;
            return backend == nullptr || !backend->IsRequestActiveOrQueued("api/user/setftueflag");
        },
        20000, fps);
}

TEST(ClientCompositionTest, ThePracticeRacesCameraStepsTurnAndZoomTheCameraByThePlayersFingersUnlessItIsCinematic) {
    const std::string tag = std::to_string(::getpid());
    const std::string configuration = (std::filesystem::temp_directory_path() / ("pitlune-camera-" + tag + ".json")).string();
    std::ofstream(configuration) << CameraStepsFirstRun();
    SetFeatureRowSettings(ProgramRowSettings());
    rows::LocalRaceRowSettings local;
    local.designFolder = boot_rig::SourceFolder() + "/data/design/";
    rows::SetLocalRaceRowSettings(local);
    struct Clear {
        std::string configuration;
        ~Clear() {
            SetFeatureRowSettings({});
            rows::SetLocalRaceRowSettings({});
            std::filesystem::remove(configuration);
        }
    } clear{configuration};
    for (const bool cinematic : {false, true}) {
        SCOPED_TRACE(cinematic ? "cinematic default camera" : "aerial default camera");
        const std::filesystem::path data =
            std::filesystem::temp_directory_path() / ("pitlune-client-ftue-camera-" + tag + (cinematic ? "-c" : "-a"));
        std::filesystem::remove_all(data);
        testing::FixtureBackend fixture;
        fixture.EnableGameSide();
        fixture.Script("api/game/sync_v2", FixturesNewPlayerSync());
        CameraStepsSeen seen;
        const auto [outcome, text] = BootOnFixture(fixture, data, configuration, [&](kiln::HeadlessHost& host) {
            PlayCameraSteps(host, cinematic, seen);
        });
        std::filesystem::remove_all(data);
        ASSERT_EQ(outcome.exitCode, 0) << text;
        EXPECT_TRUE(seen.flowDone) << text;
        if (cinematic) {
            EXPECT_EQ(seen.steps, (std::vector<std::string>{"Intro", "Race Setup", "Race Start", "Race Finish", "FTUE_END"}));
            continue;
        }
        EXPECT_EQ(seen.steps, (std::vector<std::string>{"Intro", "Race Setup", "Race Start", "Camera Rotate", "Camera Zoom",
                                                        "Race Finish", "FTUE_END"}));
        ASSERT_TRUE(seen.freePoint) << "the UI covers the whole screen";
        EXPECT_EQ(seen.zoomChangeByPinchInRotateStep, 0.0f) << "the turning step does not let the player zoom";
        EXPECT_GT(seen.dragFrames, 0) << "the drag turned the camera to the step's goal; yaw " << seen.yawAtRotateStep << " > "
                                      << seen.yawWhenRotateLeft;
        EXPECT_GE(FTUERaceSpeed::RotationAngle(seen.yawAtRotateStep, seen.yawWhenRotateLeft), 45.0f);
        EXPECT_GT(seen.pinchFrames, 0) << "the pinch zoomed the camera to the step's goal; zoom " << seen.zoomAtZoomStep << " > "
                                       << seen.zoomWhenZoomLeft;
        EXPECT_GE(std::fabs(seen.zoomWhenZoomLeft - seen.zoomAtZoomStep), 50.0f);
    }
}

}  // namespace
}  // namespace pitlune::client

// ---- the intro screen's terms, accepted by the player's tap ----
// A new player's first screen is the first run's intro screen: its skip buttons are hidden, and a
// tap on its accept button through the engine's input records the terms' version in the save and
// starts the first run (the flow leaves its intro step for the race setup).
#include "features/ftue/FTUEIntroScreens.h"
#include "engine/Application.h"
#include "features/ftue/TermsLinkText.h"
#include "features/platform_rows/FirstRunIntroScreen.h"
#include "ui/core/GestureController.h"
#include "ui/widgets/QuarnTextPro.h"
#include "ui/core/QuarnScreenManager.h"

namespace pitlune::client {
namespace {

TEST(ClientCompositionTest, ANewPlayerAcceptsTheTermsOnTheIntroScreenByATapAndTheFirstRunStarts) {
    const std::string tag = std::to_string(::getpid());
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-ftue-terms-" + tag);
    const std::string configuration = (std::filesystem::temp_directory_path() / ("pitlune-terms-" + tag + ".json")).string();
    std::filesystem::remove_all(data);
    std::ofstream(configuration) << PracticeRaceFirstRun();
    SetFeatureRowSettings(ProgramRowSettings());
    rows::LocalRaceRowSettings local;
    local.designFolder = boot_rig::SourceFolder() + "/data/design/";
    rows::SetLocalRaceRowSettings(local);
    struct Clear {
        std::filesystem::path data;
        std::string configuration;
        ~Clear() {
            SetFeatureRowSettings({});
            rows::SetLocalRaceRowSettings({});
            std::filesystem::remove_all(data);
            std::filesystem::remove(configuration);
        }
    } clear{data, configuration};
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    fixture.Script("api/game/sync_v2", FixturesNewPlayerSync());
    struct Seen {
        bool introShown = false;
        bool skipHidden = false, skipRaceHidden = false;
        int termsAfter = -1;
        bool tapped = false;
        std::string stepAfter;
        std::string termsText;
        int linksTapped = 0;
        std::vector<std::string> opened;
    } seen;
    const auto [outcome, text] = BootOnFixture(fixture, data, configuration, [&seen](kiln::HeadlessHost& host) {
        FTUEManager* flow = ComposedFtueManager();
        if (flow == nullptr) return;
        UIFTUEIntroScreen* intro = nullptr;
        host.RunUntil(
            [&] {
                QuarnScreenManager* screens = Game::ScreenManager();
                QuarnScreenBase* screen = screens != nullptr ? screens->CurrentScreen() : nullptr;
                intro = dynamic_cast<UIFTUEIntroScreen*>(screen);
                return intro != nullptr && !GestureController::WaitingForScreens();
            },
            300, 30.0);
        seen.introShown = intro != nullptr;
        if (intro == nullptr) return;
        host.RunFrames(5, 30.0);
        seen.skipHidden = intro->m_skipButton.Get() != nullptr && !intro->m_skipButton.Get()->IsActiveSelf();
        seen.skipRaceHidden = intro->m_skipRaceButton.Get() != nullptr && !intro->m_skipRaceButton.Get()->IsActiveSelf();
        // The terms text's two links (to the game's terms and privacy pages), each tapped through
        // the engine's input on its first character: the privacy link, then the terms link.
        if (auto* links = intro->GetGameObject().GetComponentInChildren<UIFTUETextLinkEventListener>()) {
            QuarnTextPro* label = links->m_TextMeshPro.Get();
            seen.termsText = label != nullptr ? label->GetText() : std::string();
            const size_t linkCount = label != nullptr ? label->GetTextInfo().linkInfo.size() : 0;
            for (size_t link : {size_t{1}, size_t{0}}) {
                if (link >= linkCount) continue;
                const auto& info = label->GetTextInfo();
                const auto& c = info.characterInfo[static_cast<size_t>(info.linkInfo[link].linkTextfirstCharacterIndex)];
                const kiln::Vector3 local{(c.origin + c.xAdvance) / 2, (c.ascender + c.descender) / 2, 0.0f};
                const kiln::Vector3 screen = label->GetGameObject().GetTransform().TransformPoint(local);
                seen.linksTapped += TouchAt(host, {screen.x, screen.y}, label->GetGameObject()) ? 1 : 0;
            }
            seen.opened = host.GetEngine().GetApplication().GetOpenedUrls();
        }
        // As for a player who accepted no version of the terms yet.
        Save* save = SaveManager::Current();
        if (save != nullptr) save->m_termsAndConditionsAcceptedForVersion = -1;
        auto* buttons = intro->GetGameObject().GetComponent<FirstRunIntroButtons>();
        kiln::Button* accept = buttons != nullptr ? buttons->m_accept.Get() : nullptr;
        if (accept == nullptr) return;
        seen.tapped = TouchTheMiddleOf(host, accept->GetGameObject());
        host.RunUntil([&] { return flow->CurrentStepId() != "Intro"; }, 120, 30.0);
        seen.stepAfter = flow->CurrentStepId();
        save = SaveManager::Current();
        seen.termsAfter = save != nullptr ? save->m_termsAndConditionsAcceptedForVersion : -1;
    });
    ASSERT_EQ(outcome.exitCode, 0) << text;
    ASSERT_TRUE(seen.introShown) << text;
    EXPECT_TRUE(seen.skipHidden);
    EXPECT_TRUE(seen.skipRaceHidden);
    EXPECT_TRUE(seen.tapped) << "something covers the accept button";
    EXPECT_EQ(seen.termsAfter, Save::k_currentTermsVersion);
    EXPECT_EQ(seen.stepAfter, "Race Setup") << text;
    EXPECT_NE(seen.termsText.find("<u><link=\"TOS\">Terms of Service</link></u>"), std::string::npos) << seen.termsText;
    EXPECT_NE(seen.termsText.find("<u><link=\"PACP\">Privacy Policy</link></u>"), std::string::npos) << seen.termsText;
    // The pages are the build's game configuration's links.
    EXPECT_EQ(seen.linksTapped, 2) << "something covers the terms text";
    EXPECT_EQ(seen.opened, (std::vector<std::string>{"https://pitlune.example/privacy", "https://pitlune.example/terms"}));
}

}  // namespace
}  // namespace pitlune::client

// A race weekend race from its entry-fee popup, on the duel's rig (the fixture's game side and
// the race server's host on the stepped session clock).
#include "features/platform_rows/RaceWeekendPopups.h"
#include "features/platform_rows/RaceWeekendRaceSearch.h"
#include "features/race_weekends/RaceWeekendManager.h"
#include "testing/backend/FixtureRaceWeekends.h"

namespace pitlune::client {
namespace {

// What the race weekend race did, read once the game is gone.
struct WeekendRaceOutcome {
    bool played = false;
    bool popupOpen = false;
    int32_t raceShown = -1;
    int64_t entryFee = -1;
    int32_t searchesBefore = 0;
    int32_t searchesStarted = 0;
    std::optional<bool> found;
    bool popupOpenAfterRace = true;
    int requestType = -1;  // the manager's match request's type
    int64_t softBefore = 0;
    int64_t softAfterWager = 0;
    std::vector<QZSimulation::MatchMakingManager::RaceWinnings> winnings;
    std::string lastMatchId;
    bool raceGoneAfterEnd = false;
};

UIGameRaceWeekendEntryFeePopup* WeekendRaceEntryFeePopup() {
    const QuarnScreenManager* screens = Game::ScreenManager();
    return screens != nullptr ? dynamic_cast<UIGameRaceWeekendEntryFeePopup*>(screens->GetPopup(PopupNames::RaceWeekendEntryFeePopup))
                              : nullptr;
}

// The player's two drivers and a component of each part, which the search's loadout is made of.
void HoldWeekendRaceLoadout(CardManager& cards) {
    auto deck = std::make_shared<CardDeckDTO>();
    deck->drivers.emplace();
    deck->carparts.emplace();
    // The catalogue lists a card once per season it is in: each is held once.
    auto hold = [](base::WireRecordArray<CardRecordDTO>& records, const std::string& guid) {
        for (const auto& held : *records)
            if (held->cardId == guid) return;
        auto record = std::make_shared<CardRecordDTO>();
        record->cardId = guid;
        record->level = 0;
        record->amount = 1;
        records->push_back(record);
    };
    for (const auto& driver : cards.Drivers())
        if (deck->drivers->size() < 2 && driver->CardRarity != Rarity::Legendary && cards.IsDriver(driver->GUID)) hold(deck->drivers, driver->GUID);
    std::set<ComponentCard::CarpartType> parts;
    for (const auto& component : cards.Components())
        if (cards.IsComponent(component->GUID) && parts.insert(component->ComponentType()).second) hold(deck->carparts, component->GUID);
    cards.SetDeckFromServer(deck);
}

// The entry-fee popup of the running round's next race, its race button, the search on the race
// weekend's matchmaking path, the race to its finish and the server's report, the round-up.
void PlayWeekendRaceFromThePopup(RowDuel& duel, kiln::HeadlessHost& engine, WeekendRaceOutcome& outcome) {
    auto* manager = dynamic_cast<QZSimulation::MatchMakingManager*>(Game::MatchMaking());
    auto* weekends = dynamic_cast<RaceWeekendManager*>(Game::RaceWeekendManager());
    auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(Game::SimDataManager());
    auto* cards = dynamic_cast<CardManager*>(Game::CardManager());
    SessionState* session = Game::BackendSessionState();
    ASSERT_TRUE(manager != nullptr && weekends != nullptr && simData != nullptr && cards != nullptr && session != nullptr);
    QZSimulation::testing::LoadDesignContent(*simData, *simData->GetLocalSimData());
    simData->IsTrackAILoadoutsEnabled = true;
    const std::shared_ptr<RaceWeekendData> event = weekends->CurrentRaceWeekend();
    const std::shared_ptr<RaceWeekendPlayerData> player = weekends->CurrentRaceWeekendPlayerData();
    ASSERT_TRUE(event != nullptr && player != nullptr) << "the sync's race weekend and the player's entry";
    const std::shared_ptr<RaceWeekendDifficultyTier> tier = weekends->GetCurrentPlayerDifficultyTier(*event);
    ASSERT_NE(tier, nullptr);
    Game::ScreenManager()->CloseAllPopups();
    QuarnScreenManager::OpenPopup(PopupNames::RaceWeekendEntryFeePopup,
                                  std::make_shared<RaceWeekendEntryFeePopupData>(event, player, tier, event->GetLimitationType(*tier)));
    outcome.popupOpen = duel.FramesUntil(engine, [] { return WeekendRaceEntryFeePopup() != nullptr && WeekendRaceEntryFeePopup()->IsOpen(); },
                                         3000);
    UIGameRaceWeekendEntryFeePopup* popup = WeekendRaceEntryFeePopup();
    ASSERT_TRUE(outcome.popupOpen && popup != nullptr && popup->m_raceButton != nullptr);
    outcome.raceShown = popup->Shown().raceIndex;
    outcome.entryFee = popup->Shown().entryFee;
    outcome.softBefore = session->SoftCurrency;
    outcome.searchesBefore = rows::RaceWeekendRaceSearchesSoFar().started;
    HoldWeekendRaceLoadout(*cards);
    ASSERT_TRUE(cards->IsLoadoutSupportedByLocalCardContent({rows::HeldCardsLoadout(*cards)}));
    const size_t requestsBefore = duel.fixture.Requests().size();
    popup->m_raceButton->onClick.Invoke();
    outcome.searchesStarted = rows::RaceWeekendRaceSearchesSoFar().started - outcome.searchesBefore;
    ASSERT_TRUE(duel.FramesUntil(engine, [] { return rows::RaceWeekendRaceSearchesSoFar().lastFound.has_value(); }, 3000))
        << "no answer to the race weekend search";
    outcome.found = rows::RaceWeekendRaceSearchesSoFar().lastFound;
    outcome.popupOpenAfterRace = Game::ScreenManager()->IsPopupOpen(PopupNames::RaceWeekendEntryFeePopup);
    ASSERT_TRUE(*outcome.found) << "the search failed; races allocated: " << duel.host.RaceCount() << "; requests since the press:" << [&] {
        std::string paths;
        const auto requests = duel.fixture.Requests();
        for (size_t i = requestsBefore; i < requests.size(); ++i) paths += " " + requests[i].path;
        return paths;
    }() << "; the held loadout now:" << [&] {
        std::string ids;
        for (const CardIdentifier& id : rows::HeldCardsLoadout(*cards).ToCardIdentifierArray())
            ids += " " + (id.Guid.empty() ? std::string("(none)") : id.Guid) + (cards->DoesCardExist(id.Guid) ? "" : "(unknown)");
        return ids;
    }() << "; the deck's drivers " << cards->Drivers().size() << ", components " << cards->Components().size();
    ASSERT_NE(duel.Race(), nullptr);
    if (const auto* request = manager->CurrentMatchRequest()) outcome.requestType = static_cast<int>(request->Type);
    outcome.softAfterWager = session->SoftCurrency;
    ASSERT_TRUE(duel.FramesUntil(engine, [&] { return duel.Race()->GetRaceMode() == RaceMode::Finished; }, 200000));
    auto reported = [&] {
        for (const auto& match : duel.fixture.RecordedMatches())
            if (match.endpoint.rfind("service/api/game/endmatch", 0) == 0) return true;
        return false;
    };
    ASSERT_TRUE(duel.FramesUntil(engine, reported, 20000)) << "the race server reported the match";
    manager->WaitForWinnings([&](const QZSimulation::MatchMakingManager::RaceWinnings& w) { outcome.winnings.push_back(w); });
    ASSERT_TRUE(duel.FramesUntil(engine, [&] { return !outcome.winnings.empty(); }, 20000));
    outcome.lastMatchId = session->LastMatchId;
    manager->EndMatch([] {});
    outcome.raceGoneAfterEnd = Game::Race() == nullptr;
    outcome.played = true;
}

// The program as it ships, the player entered in a race weekend an hour into its first qualifying
// round. The entry-fee popup offers the round's first race (fee 100); its race button closes it and
// searches on the race weekend's matchmaking path, whose race the fixture allocates on the race
// server's host: the wager is the tier's race price, the race runs to its finish, the server
// reports it and the round-up names the match.
TEST(ClientCompositionTest, ARaceWeekendRaceFromItsEntryFeePopupRunsOnTheRaceServersHost) {
    RowDuel duel;
    const boot_rig::ProgramRows programRows;
    const std::string racer = "weekend-race-player";
    duel.fixture.SetClaims(nlohmann::json{{"userId", racer}});
    testing::FixtureRaceWeekends& weekends = duel.fixture.RaceWeekends();
    const std::string eventId = weekends.AddEvent(3600);
    testing::FixtureRaceWeekends::Entry entry;
    entry.quarnId = racer;
    entry.buckets.assign(5, testing::FixtureRaceWeekends::kEmptyBucket);
    entry.buckets[0] = eventId + "-bucket-0";
    weekends.entries[eventId][racer] = entry;
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-weekend-race-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.dumpWiring = true;
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(duel.fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(duel.fixture.BaseUrl(), duel.fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    kiln::HeadlessHost* engine = nullptr;
    // The game's log lines of matchmaking and the race, for the failure messages.
    std::vector<std::string> raceLog;
    base::EventHandle logHandle;
    parties.onEngine = [&](kiln::HeadlessHost& host) {
        engine = &host;
        logHandle = host.GetEngine().GetLog().MessageReceived.Subscribe([&raceLog](const std::string& line, const std::string&, kiln::LogType) {
            if (line.find("MatchMaking") != std::string::npos || line.find("ClientRace") != std::string::npos ||
                line.find("Loadout") != std::string::npos)
                raceLog.push_back(line);
        });
    };
    WeekendRaceOutcome outcome;
    const auto describe = parties.describeFeatures;
    parties.describeFeatures = [&](const SyncReceivers& receivers) {
        std::vector<std::string> lines = describe(receivers);
        PlayWeekendRaceFromThePopup(duel, *engine, outcome);
        if (!outcome.played)
            for (const std::string& line : raceLog) std::cerr << "game log: " << line << "\n";
        return lines;
    };
    std::ostringstream out, err;
    const ClientOutcome boot = RunComposedClient(options.client, parties, out, err);
    std::filesystem::remove_all(data);
    const std::string text = out.str();
    ASSERT_EQ(boot.exitCode, 0) << text;
    ASSERT_TRUE(outcome.played) << text;

    EXPECT_EQ(outcome.raceShown, 0) << "the round's first race";
    EXPECT_EQ(outcome.entryFee, 100);
    EXPECT_EQ(outcome.searchesStarted, 1);
    EXPECT_FALSE(outcome.popupOpenAfterRace);
    EXPECT_EQ(outcome.requestType, static_cast<int>(QZSimulation::MatchmakeType::GP));
    EXPECT_EQ(duel.fixture.RequestsTo("api/game/gpevent/matchmake").size(), 1u);
    EXPECT_TRUE(duel.fixture.RequestsTo("api/game/matchmake").empty()) << "no duel was searched";
    EXPECT_EQ(outcome.softAfterWager, outcome.softBefore - 100) << "the tier's race price";
    ASSERT_EQ(outcome.winnings.size(), 1u);
    EXPECT_EQ(outcome.lastMatchId, duel.host.MatchId(0));
    EXPECT_TRUE(outcome.raceGoneAfterEnd);
}

}  // namespace
}  // namespace pitlune::client

// The milestone screen's leave button in the booted game: the leaving popup opens over the
// screen, its confirm closes it, asks the backend to finish the pass and goes home, which drops
// the screen's logic while the confirm is still running. A confirm pressed after the screen has
// already gone (the pass's end routine sent the player home) still finishes and goes home. The
// sanitizer build catches a read of the dropped logic.
namespace pitlune::client {
namespace {

// Boots the fixture's player with the pit pass on in content and plays `play` at the first screen.
ClientOutcome BootWithPitPassOnForLeaving(testing::FixtureBackend& fixture, const std::function<void(kiln::HeadlessHost&)>& play,
                                          std::string& log) {
    fixture.EnableGameSide();
    std::string content = testing::FixtureBackend::SampleReply("content_latest.json");
    const std::size_t name = content.find(R"("analyticsName":"PitPassEnabled")");
    const std::string off = R"("defaultValue":false)";
    const std::size_t flag = name == std::string::npos ? std::string::npos : content.rfind(off, name);
    if (flag != std::string::npos) content.replace(flag, off.size(), R"("defaultValue":true)");
    testing::ScriptedReply contentReply;
    contentReply.body = content;
    fixture.Script("api/content/latest_v2", contentReply);
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-pitpass-leaving-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture.BaseUrl(), fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        play(host);
        return ClientPlay{};
    };
    std::ostringstream out, err;
    ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    fixture.ReleaseHeld();
    std::filesystem::remove_all(data);
    log = out.str() + err.str();
    return outcome;
}

// Frames until the condition holds, game time held while a reply of the fixture is on its way so
// that the replies come in on a loaded machine; false after two minutes of game time.
boot_rig::FramesRun LeavingFramesUntil(kiln::HeadlessHost& host, const std::function<bool()>& condition) {
    return boot_rig::RunUntil(host, condition, {.gameSeconds = 120.0});
}

TEST(ClientCompositionTest, TheMilestoneScreensLeavingPopupFinishesThePassAndGoesHomeEvenAfterTheScreenLeft) {
    auto fixture = std::make_unique<testing::FixtureBackend>();
    struct Round {
        bool screenShown = false, popupShown = false, home = false, screenDropped = false, finishAsked = false;
        std::string finishedPass;
    };
    bool synced = false;
    std::string log;
    Round whileShown, afterLeaving;
    testing::FixtureBackend& server = *fixture;
    const auto homeShown = [] {
        const QuarnScreenManager* screens = Game::ScreenManager();
        return screens != nullptr && screens->CurrentScreen() != nullptr && screens->CurrentScreen()->ScreenName() == ScreenNames::HomeScreen;
    };
    const auto finishRequests = [&server] { return server.RequestsTo("api/game/pitpass/finish").size(); };
    const auto openScreenAndLeave = [&](kiln::HeadlessHost& host, Round& round) {
        auto* pass = dynamic_cast<QZ::PitPass::PitPassManager*>(Game::PitPassManager());
        QuarnScreenManager::GoToScreen(ScreenNames::PitPassMilestoneScreen,
                                       std::make_shared<QZ::PitPass::PitPassMilestoneScreenData>(pass->Current()));
        round.screenShown = LeavingFramesUntil(host, [] {
            UIGamePitPassMilestoneScreen* shown = UIGamePitPassMilestoneScreen::Shown();
            return shown != nullptr && shown->Screen() != nullptr;
        });
        if (!round.screenShown) return false;
        UIGamePitPassMilestoneScreen::Shown()->Screen()->OnLeavePressed();
        round.popupShown = LeavingFramesUntil(host, [] { return UIGameLeavingPitPassPopup::Shown() != nullptr; }) &&
                           PopupOpen(PopupNames::LeavingPitPassPopup);
        return round.popupShown;
    };
    const auto confirmAndWait = [&](kiln::HeadlessHost& host, Round& round) {
        const std::size_t before = finishRequests();
        UIGameLeavingPitPassPopup::Shown()->OnConfirm();
        round.screenDropped = UIGamePitPassMilestoneScreen::Shown() == nullptr;
        round.home = LeavingFramesUntil(host, [&] { return homeShown() && !PopupOpen(PopupNames::LeavingPitPassPopup); });
        round.finishAsked = LeavingFramesUntil(host, [&] { return finishRequests() > before; });
        if (round.finishAsked) {
            const auto requests = server.RequestsTo("api/game/pitpass/finish");
            const auto body = nlohmann::json::parse(requests.back().body, nullptr, false);
            if (body.is_object() && body.contains("passId") && body["passId"].is_string()) round.finishedPass = body["passId"].get<std::string>();
        }
        boot_rig::RunFor(host, 5.0 / 30.0);  // the dropped logic is freed at the screen's next frame
    };
    const ClientOutcome outcome = BootWithPitPassOnForLeaving(server, [&](kiln::HeadlessHost& host) {
        auto* pass = dynamic_cast<QZ::PitPass::PitPassManager*>(Game::PitPassManager());
        if (pass == nullptr || !SaveManager::HasInstance()) return;
        SaveManager::Current()->m_pitPassFeatureUnlocked = true;
        pass->PitPassSync();
        synced = LeavingFramesUntil(host, [&] { return pass->Current() && pass->Current()->Event()->PassId() == testing::kFixturePitPassId; });
        if (!synced) return;

        // Confirmed while the screen shows: the confirm's own screen change drops the logic.
        if (!openScreenAndLeave(host, whileShown)) return;
        confirmAndWait(host, whileShown);

        // The screen goes home under the open popup, shows again (its frames free the old logic),
        // and goes home again; the popup's confirm is pressed only then.
        if (!openScreenAndLeave(host, afterLeaving)) return;
        QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
        boot_rig::RunFor(host, 3.0 / 30.0);
        QuarnScreenManager::GoToScreen(ScreenNames::PitPassMilestoneScreen);
        boot_rig::RunFor(host, 3.0 / 30.0);
        QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
        boot_rig::RunFor(host, 3.0 / 30.0);
        if (UIGameLeavingPitPassPopup::Shown() == nullptr) {
            afterLeaving.popupShown = false;
            return;
        }
        confirmAndWait(host, afterLeaving);
    }, log);
    ASSERT_EQ(outcome.exitCode, 0) << log;
    ASSERT_TRUE(synced);
    for (const Round* round : {&whileShown, &afterLeaving}) {
        SCOPED_TRACE(round == &whileShown ? "confirmed while shown" : "confirmed after the screen left");
        EXPECT_TRUE(round->screenShown);
        EXPECT_TRUE(round->popupShown) << "the leaving popup did not open or did not stay open";
        EXPECT_TRUE(round->home);
        EXPECT_TRUE(round->screenDropped);
        EXPECT_TRUE(round->finishAsked);
        EXPECT_EQ(round->finishedPass, testing::kFixturePitPassId);
    }
    if (::testing::Test::HasFailure()) ADD_FAILURE() << log;
}

}  // namespace
}  // namespace pitlune::client

// The holder of a shown screen's logic: ending a showing from inside one of the logic's own
// methods (a button that leaves the screen) keeps the object alive until the component's next
// frame; the "shown" pointer follows the showing, and a copied component starts with none.
namespace pitlune::client {
namespace {

struct HeldScreenLogicProbe;
struct HeldScreenOwnerProbe {
    ShownScreenLogic<HeldScreenLogicProbe, HeldScreenOwnerProbe> logic;
};
struct HeldScreenLogicProbe {
    HeldScreenOwnerProbe* owner = nullptr;
    std::vector<std::string>* log = nullptr;
    std::string name;
    ~HeldScreenLogicProbe() { log->push_back(name + " freed"); }
    void Leave() {
        owner->logic.End(owner, [](HeldScreenLogicProbe& logic) { logic.log->push_back(logic.name + " hidden"); });
        log->push_back(name + " returns");  // reads this object after its showing ended
    }
};

TEST(ClientCompositionTest, AShownScreensLogicEndedFromItsOwnMethodLivesUntilTheNextFrame) {
    std::vector<std::string> log;
    {
        HeldScreenOwnerProbe owner;
        using Holder = ShownScreenLogic<HeldScreenLogicProbe, HeldScreenOwnerProbe>;
        EXPECT_EQ(Holder::Shown(), nullptr);
        auto first = std::make_unique<HeldScreenLogicProbe>();
        first->owner = &owner;
        first->log = &log;
        first->name = "first";
        owner.logic.Begin(&owner, std::move(first), 1.0);
        EXPECT_EQ(Holder::Shown(), &owner);
        EXPECT_FLOAT_EQ(owner.logic.FrameDelta(1.25), 0.25f);
        const HeldScreenOwnerProbe copy = owner;  // a template's instance
        EXPECT_EQ(copy.logic.Get(), nullptr);
        owner.logic.Get()->Leave();
        EXPECT_EQ(log, (std::vector<std::string>{"first hidden", "first returns"}));
        EXPECT_EQ(owner.logic.Get(), nullptr);
        EXPECT_EQ(Holder::Shown(), nullptr);
        EXPECT_TRUE(owner.logic.HasEnded());
        owner.logic.FlushEnded();  // the component's next frame
        EXPECT_EQ(log.back(), "first freed");
        EXPECT_FALSE(owner.logic.HasEnded());

        auto second = std::make_unique<HeldScreenLogicProbe>();
        second->owner = &owner;
        second->log = &log;
        second->name = "second";
        owner.logic.Begin(&owner, std::move(second), 2.0);
        owner.logic.End(&owner, [](HeldScreenLogicProbe&) {});
        auto third = std::make_unique<HeldScreenLogicProbe>();
        third->owner = &owner;
        third->log = &log;
        third->name = "third";
        owner.logic.Begin(&owner, std::move(third), 3.0);  // may start inside the ended one's method
        EXPECT_EQ(log.back(), "first freed");
        EXPECT_EQ(Holder::Shown(), &owner);
        owner.logic.FlushEnded();
        EXPECT_EQ(log.back(), "second freed");
        EXPECT_NE(owner.logic.Get(), nullptr);
    }
    // The component's destruction frees the showing under way and clears the pointer.
    EXPECT_EQ(log.back(), "third freed");
    EXPECT_EQ((ShownScreenLogic<HeldScreenLogicProbe, HeldScreenOwnerProbe>::Shown()), nullptr);
}

}  // namespace
}  // namespace pitlune::client

#include "apps/pitlune-client/CollectionOnboardingWiring.h"
#include "features/ftue/FTUEUI.h"

// The collection milestones onboarding popups in the booted game, on the first run's guide
// dialog: the legendary drivers unlocked popup's three messages, its last tap bringing the cards
// screen's top into view and opening the entry button's popup (which highlights the entry button
// and, tapped without milestone data, only closes); the narrator's four messages highlighting the
// first reward, the second, then nothing, its end closing it and calling back. Each step's
// analytics go out in the flows' order with their flow type.
namespace pitlune::client {
namespace {

TEST(ClientCompositionTest, TheCollectionOnboardingPopupsRunOnTheGuideDialogHighlightAndReportTheirSteps) {
    struct Seen {
        bool unlockedShown = false, buttonShown = false, buttonClosed = false, narratorShown = false, narratorClosed = false;
        std::vector<std::string> unlockedKeys, buttonKeys, narratorKeys;
        int scrollsToTop = 0, narratorCallbacks = 0;
        std::string buttonTag, narratorTags;
        bool blockerHiddenAfterButton = false;
        std::optional<ScreenNames> screenBefore, screenAfterButton;
    } seen;
    const Quarn::Analytics::InspectedProviderEvents productAnalytics("OfflineProductAnalytics");
    const auto keysOf = [](const UIFTUEDialog* dialog) {
        std::vector<std::string> keys;
        if (dialog != nullptr) {
            for (const auto& step : dialog->Steps()) keys.push_back(step.LocalisationKey);
        }
        return keys;
    };
    const auto overlay = [] {
        FirstRunRow* firstRun = ComposedFirstRun();
        return firstRun != nullptr ? firstRun->Overlay() : nullptr;
    };
    const auto highlighted = [&overlay]() -> std::string {
        FTUEUI* shown = overlay();
        if (shown == nullptr || !shown->IsShowingInputBlockerOutsideFTUE || shown->InputBlocker() == nullptr) return "-";
        return shown->InputBlocker()->CustomTag();
    };
    const auto currentScreen = []() -> std::optional<ScreenNames> {
        const QuarnScreenManager* screens = Game::ScreenManager();
        if (screens == nullptr || screens->CurrentScreen() == nullptr) return std::nullopt;
        return screens->CurrentScreen()->ScreenName();
    };
    std::string text;
    const ClientOutcome outcome = BootWithObjectives(testing::kFixtureObjectivesFile, [&](kiln::HeadlessHost& host) {
        RouterSubscription scrolls(EventRouter::Global(), EventRouter::Handler0([&] { ++seen.scrollsToTop; }),
                                   std::vector<EventValue>{QZEventCode::ReadyToScrollToCardsScreenTop});
        seen.screenBefore = currentScreen();
        QuarnScreenManager::OpenPopup(PopupNames::LegendaryDriversUnlockedOnboardingPopup, std::make_shared<LegendaryDriversOnboardingPopupData>());
        seen.unlockedShown = LeavingFramesUntil(host, [] {
            auto* popup = UIGameLegendaryDriversUnlockedOnboardingPopup::Shown();
            return popup != nullptr && popup->Logic() != nullptr && popup->Dialog() != nullptr && popup->Dialog()->IsShown();
        });
        if (!seen.unlockedShown) return;
        seen.unlockedKeys = keysOf(UIGameLegendaryDriversUnlockedOnboardingPopup::Shown()->Dialog());
        for (int tap = 0; tap < 3; ++tap) {
            if (auto* popup = UIGameLegendaryDriversUnlockedOnboardingPopup::Shown()) popup->OnTap();
            boot_rig::RunFor(host, 1.0 / 30.0);
        }
        seen.buttonShown = LeavingFramesUntil(host, [] {
            auto* popup = UIGameCollectionButtonOnboardingPopup::Shown();
            return popup != nullptr && popup->Logic() != nullptr && popup->Dialog() != nullptr && popup->Dialog()->IsShown();
        }) && !PopupOpen(PopupNames::LegendaryDriversUnlockedOnboardingPopup);
        if (!seen.buttonShown) return;
        seen.buttonKeys = keysOf(UIGameCollectionButtonOnboardingPopup::Shown()->Dialog());
        seen.buttonTag = highlighted();
        // The collection milestones flag is off here: no milestone data, so the tap only closes.
        UIGameCollectionButtonOnboardingPopup::Shown()->OnClick();
        seen.buttonClosed = LeavingFramesUntil(host, [] { return !PopupOpen(PopupNames::CollectionMilestonesButtonOnboardingPopup); });
        seen.blockerHiddenAfterButton = highlighted() == "-";
        seen.screenAfterButton = currentScreen();

        QuarnScreenManager::OpenPopup(PopupNames::CollectionMilestonesNadiraPopup,
                                      std::make_shared<CollectionNarratorPopupData>(QZ::CollectionMilestones::k_reintroducingRewardKey, true,
                                                                                    [&] { ++seen.narratorCallbacks; }));
        seen.narratorShown = LeavingFramesUntil(host, [] {
            auto* popup = UIGameCollectionMilestonesNarratorPopup::Shown();
            return popup != nullptr && popup->Logic() != nullptr && popup->Dialog() != nullptr && popup->Dialog()->IsShown();
        });
        if (!seen.narratorShown) return;
        seen.narratorKeys = keysOf(UIGameCollectionMilestonesNarratorPopup::Shown()->Dialog());
        seen.narratorTags = highlighted();
        for (int tap = 0; tap < 4; ++tap) {
            if (auto* popup = UIGameCollectionMilestonesNarratorPopup::Shown()) popup->OnTap();
            boot_rig::RunFor(host, 1.0 / 30.0);
            if (tap < 3) seen.narratorTags += " " + highlighted();
        }
        seen.narratorClosed = LeavingFramesUntil(host, [] { return !PopupOpen(PopupNames::CollectionMilestonesNadiraPopup); });
        boot_rig::RunFor(host, 3.0 / 30.0);
    }, text);
    ASSERT_EQ(outcome.exitCode, 0) << text;
    ASSERT_TRUE(seen.unlockedShown) << "the legendary drivers unlocked popup never showed its dialog";
    EXPECT_EQ(seen.unlockedKeys,
              (std::vector<std::string>{"NADIRA_LEGENDARY_DRIVERS_UNLOCKED", "NADIRA_LEGENDARY_DRIVER_FIRST_CLAIM", "HOME_COLLECT_NOW"}));
    EXPECT_EQ(seen.scrollsToTop, 1);
    ASSERT_TRUE(seen.buttonShown) << "the legendary popup's end did not close it and open the entry button's popup";
    EXPECT_EQ(seen.buttonKeys, std::vector<std::string>{QZ::CollectionMilestones::k_milestonesButtonKey});
    EXPECT_EQ(seen.buttonTag, QZ::CollectionMilestones::k_buttonOnboardingTag);
    EXPECT_TRUE(seen.buttonClosed);
    EXPECT_TRUE(seen.blockerHiddenAfterButton);
    EXPECT_EQ(seen.screenAfterButton, seen.screenBefore);
    ASSERT_TRUE(seen.narratorShown);
    EXPECT_EQ(seen.narratorKeys,
              (std::vector<std::string>{QZ::CollectionMilestones::k_reintroducingRewardKey, "NADIRA_INTRODUCING_LEGACY_POINTS",
                                        "NADIRA_CLAIM_PENDING_COLLECTION_MILESTONE_REWARDS", "HOME_COLLECT_NOW"}));
    EXPECT_EQ(seen.narratorTags, std::string("CM Reward Box 1 CM Reward Box 2 - -"));
    EXPECT_TRUE(seen.narratorClosed);
    EXPECT_EQ(seen.narratorCallbacks, 1);

    std::vector<std::string> steps;
    for (const auto& [name, payload] : productAnalytics.Events()) {
        if (name != "Collection.FTUE.Step") continue;
        const auto field = [&payload](const char* key) {
            if (!payload.contains(key)) return std::string("?");
            return payload[key].is_string() ? payload[key].get<std::string>() : payload[key].dump();
        };
        steps.push_back(field("Step") + " " + field("EventName") + " " + field("FTUEFlowType"));
    }
    EXPECT_EQ(steps, (std::vector<std::string>{"1 LegendaryDriversUnlocked New", "2 LegendaryDriversFTUEComplete New",
                                               "3 CollectionMilestonesUnlocked New", "5 CollectionMilestonesLegDriverShown Veteran",
                                               "6 CollectionMilestonesLegacyPointsShown Veteran"}));
}

}  // namespace
}  // namespace pitlune::client

#include "apps/pitlune-client/CollectionMilestonesScreenWiring.h"

// The collection milestones screen in the booted game: with the flag on and the season's track set
// up by a sync, the screen shows one row per milestone; the first visit opens the narrator popup
// with the introducing key and saves the flag, so a second visit opens none.
namespace pitlune::client {
namespace {

TEST(ClientCompositionTest, TheCollectionMilestonesScreenShowsTheTracksRowsAndOpensTheNarratorOnTheFirstVisitOnly) {
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    fixture.SetSyncSection("currentSeason", R"({"index":157,"startDate":"2024-06-05T17:14:26Z","seasonStage":null})");
    fixture.SetSyncSection("collectionMilestonePlayerData", CollectionSyncPoints(15));
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-collection-screen-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture.BaseUrl(), fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    struct Seen {
        bool synced = false, shown = false, narrator = false, savedFlag = false, shownAgain = false, narratorAgain = true;
        size_t milestones = 0, rows = 0;
        std::string narratorKey;
        // The header's points bar: its first text (the last-seen state, none seen yet), the
        // text once it has filled, the live progress and the save's last-seen points after it.
        std::string barFirst, barFilled, barExpected;
        bool barFilledInTime = false;
        int32_t lastSeenPoints = -1;
    } seen;
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        auto* flags = dynamic_cast<FeatureFlagsManager*>(Game::FeatureFlagsManager());
        ISyncManager* sync = Game::SyncManager();
        if (flags == nullptr || sync == nullptr || !SaveManager::HasInstance()) return ClientPlay{1, "no flags, sync manager or save"};
        flags->Debug_SetFeatureFlagValue(FeatureFlagKey::CollectionMilestonesEnabled, true);
        sync->SyncServer();
        std::shared_ptr<CollectionMilestonesData> held;
        seen.synced = LeavingFramesUntil(host, [&] {
            CollectionMilestonesManager* manager = rows::ActiveCollectionMilestonesManager();
            return manager != nullptr && manager->TryGetCollectionMilestonesData(held) && held && !held->Milestones.empty();
        });
        if (!seen.synced) return ClientPlay{};
        seen.milestones = held->Milestones.size();
        // A player who has not met the onboarding yet (the sync brings the backend's first-run flags).
        SaveManager::Current()->m_hasSeenLegendaryDriversOnboarding = false;
        QuarnScreenManager::GoToScreen(ScreenNames::CollectionMilestonesScreen);
        seen.shown = LeavingFramesUntil(host, [] {
            auto* screen = UIGameCollectionMilestonesScreen::Shown();
            return screen != nullptr && screen->Screen() != nullptr;
        });
        if (!seen.shown) return ClientPlay{};
        seen.rows = UIGameCollectionMilestonesScreen::Shown()->Screen()->Rows().size();
        seen.barFirst = UIGameCollectionMilestonesScreen::Shown()->PointsBarText();
        seen.barFilledInTime = LeavingFramesUntil(host, [] {
            const auto* bar = UIGameCollectionMilestonesScreen::Shown()->PointsBar();
            return bar != nullptr && bar->CurrentBarState() == AnimatedCollectionPointsBar::State::Idle;
        });
        seen.barFilled = UIGameCollectionMilestonesScreen::Shown()->PointsBarText();
        const CollectionMilestoneProgress live = held->GetMilestoneProgress(nullptr);
        seen.barExpected = CollectionPointsProgressText(live.PointsTowardsMilestone, static_cast<float>(live.NextMilestonePointsRequired));
        if (const CollectionMilestonesInfoCache* cache = rows::ActiveCollectionMilestonesManager()->InfoCache())
            seen.lastSeenPoints = cache->m_lastSeenPointsTotal;
        seen.narrator = LeavingFramesUntil(host, [] {
            auto* popup = UIGameCollectionMilestonesNarratorPopup::Shown();
            return popup != nullptr && popup->Dialog() != nullptr && popup->Dialog()->IsShown();
        });
        if (seen.narrator && !UIGameCollectionMilestonesNarratorPopup::Shown()->Dialog()->Steps().empty()) {
            seen.narratorKey = UIGameCollectionMilestonesNarratorPopup::Shown()->Dialog()->Steps().front().LocalisationKey;
        }
        seen.savedFlag = SaveManager::Current()->m_hasSeenLegendaryDriversOnboarding;
        QuarnScreenManager::ClosePopup(PopupNames::CollectionMilestonesNadiraPopup);
        QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
        LeavingFramesUntil(host, [] { return UIGameCollectionMilestonesScreen::Shown() == nullptr; });
        boot_rig::RunFor(host, 5.0 / 30.0);
        QuarnScreenManager::GoToScreen(ScreenNames::CollectionMilestonesScreen);
        seen.shownAgain = LeavingFramesUntil(host, [] { return UIGameCollectionMilestonesScreen::Shown() != nullptr; });
        boot_rig::RunFor(host, 10.0 / 30.0);
        seen.narratorAgain = PopupOpen(PopupNames::CollectionMilestonesNadiraPopup);
        QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
        boot_rig::RunFor(host, 3.0 / 30.0);
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    fixture.ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_EQ(outcome.exitCode, 0) << out.str();
    ASSERT_TRUE(seen.synced);
    ASSERT_TRUE(seen.shown) << "the collection milestones screen's component never showed";
    EXPECT_GT(seen.milestones, 0u);
    EXPECT_EQ(seen.rows, seen.milestones);
    EXPECT_TRUE(seen.narrator);
    EXPECT_EQ(seen.narratorKey, CollectionMilestonesScreen::k_introducingKey);
    EXPECT_TRUE(seen.savedFlag);
    EXPECT_TRUE(seen.shownAgain);
    EXPECT_FALSE(seen.narratorAgain);
    // 15 points, none seen before: the bar starts below and fills to the live progress, then saves it.
    EXPECT_TRUE(seen.barFilledInTime);
    EXPECT_EQ(seen.barFilled, seen.barExpected);
    EXPECT_NE(seen.barFilled, seen.barFirst);
    EXPECT_EQ(seen.lastSeenPoints, 15);
}

}  // namespace
}  // namespace pitlune::client

#include "features/game_rows/RowSupport.h"

namespace pitlune::client {
namespace {

// A sync whose profile names another account wipes the save while the first run is on screen and
// starts the session again: the first-run manager made on the wiped save is restarted by the wipe
// and must reach the new save, not the wiped one; the new session is a new player at the intro.
TEST(ClientCompositionTest, ASyncForAnotherAccountWipesTheSaveUnderTheFirstRunAndTheSessionStartsAgainAtTheIntro) {
    const std::string tag = std::to_string(::getpid());
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-other-account-" + tag);
    const std::string configuration = (std::filesystem::temp_directory_path() / ("pitlune-other-account-" + tag + ".json")).string();
    std::filesystem::remove_all(data);
    std::ofstream(configuration) << PracticeRaceFirstRun();
    struct Clear {
        std::filesystem::path data;
        std::string configuration;
        ~Clear() {
            std::filesystem::remove_all(data);
            std::filesystem::remove(configuration);
        }
    } clear{data, configuration};
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    fixture.Script("api/game/sync_v2", FixturesNewPlayerSync());
    struct Seen {
        std::string stepBefore, idBefore;
        bool replied = false, restarted = false;
        std::string stepAfter, idAfter;
    } seen;
    const auto [outcome, text] = BootOnFixture(fixture, data, configuration, [&](kiln::HeadlessHost& host) {
        FTUEManager* flow = ComposedFtueManager();
        ISyncManager* sync = Game::SyncManager();
        Save* save = rows::CurrentSave();
        if (flow == nullptr || sync == nullptr || save == nullptr) return;
        seen.stepBefore = flow->CurrentStepId();
        seen.idBefore = save->GetQuarnId();
        testing::ScriptedReply other = FixturesNewPlayerSync();
        nlohmann::json body = nlohmann::json::parse(other.body.value_or("{}"));
        body["user"]["quarnId"] = "player-2";
        other.body = body.dump();
        fixture.Script("api/game/sync_v2", other);
        const size_t before = fixture.RequestsTo("api/game/sync_v2").size();
        sync->SyncServer();
        // The fixture answers on its own thread: game time stands while the reply is on its way.
        seen.replied = boot_rig::RunUntil(host, [&] { return fixture.RequestsTo("api/game/sync_v2").size() > before; }, {.gameSeconds = 100.0});
        // The new session (the old one's restart asked for first): its own sync and its first run.
        bool restartAsked = Game::RestartPending();
        seen.restarted = boot_rig::RunUntil(
            host,
            [&] {
                ISyncManager* again = Game::SyncManager();
                FTUEManager* manager = ComposedFtueManager();
                return restartAsked && !Game::RestartPending() && again != nullptr && again->HasSynced() && manager != nullptr &&
                       !manager->CurrentStepId().empty();
            },
            {.gameSeconds = 100.0, .eachFrame = [&restartAsked] { restartAsked = restartAsked || Game::RestartPending(); }});
        host.RunFrames(5, 30.0);
        if (FTUEManager* manager = ComposedFtueManager()) seen.stepAfter = manager->CurrentStepId();
        if (Save* now = rows::CurrentSave()) seen.idAfter = now->GetQuarnId();
    });
    ASSERT_EQ(outcome.exitCode, 0) << text;
    EXPECT_EQ(seen.stepBefore, "Intro") << text;
    EXPECT_EQ(seen.idBefore, "player-1");
    EXPECT_TRUE(seen.replied) << text;
    EXPECT_NE(text.find("belongs to another account"), std::string::npos) << text;
    ASSERT_TRUE(seen.restarted) << text;
    EXPECT_EQ(seen.stepAfter, "Intro") << "the wiped player starts as a new player";
    EXPECT_NE(seen.idAfter, "player-2") << "the other account's reply was not applied";
}

}  // namespace
}  // namespace pitlune::client

// ---- a local easy race in the program that runs to the automatic pit stop ----
#include "base/DeepCopy.h"
#include "features/game_rows/CommentaryRow.h"
#include "race/live/Commentary.h"

namespace pitlune::client {
namespace {

// The design data's rules with tyres that last a fifth of their range: the sample's easy race
// ends with its tyres well above the low-tyre advice, and the automatic pit stop waits for it.
// The race's arithmetic is untouched; only the rules' tyre ranges are shorter.
void LoadDesignContentWithShortTyres(QZSimulation::SimDataManager& sim) {
    QZSimulation::testing::LoadDesignContent(sim, *sim.GetLocalSimData());
    std::vector<pitlune::GameRulesDTO> rules;
    for (const auto& baked : sim.GetLocalSimData()->AllBakedGameRules) {
        pitlune::GameRules copy = base::DeepCopy(*baked.Data);
        for (TyreValue* range : {&copy.TyreRangeKM_DrivingConserve, &copy.TyreRangeKM_DrivingNeutral, &copy.TyreRangeKM_DrivingAttack})
            for (float* km : {&range->Soft, &range->Hard, &range->Wet, &range->Medium}) *km *= 0.2f;
        pitlune::GameRulesDTO dto;
        dto.name = baked.name;
        dto.type = pitlune::ToString(baked.Data->Type);
        dto.jsonRules = base::WriteJson(copy);
        rules.push_back(dto);
    }
    std::vector<pitlune::TrackDataDTO> tracks;
    for (const auto& [id, track] : sim.TrackDTOs()) tracks.push_back(track);
    sim.SetDataFromServer(tracks, rules, std::nullopt);
}

// An easy race at home on the program's local race host, on rules whose tyres wear out within
// the race, driven by the race's own fixed steps: the player's car reaches the low-tyre advice
// and pits by itself, which starts the automatic pit-stop tutorial; the tutorial follows the car
// into the pit lane and ends by writing its key to the game save. The stop waits for the
// low-tyre advice to have been heard: the game's commentary (row 4, over the program's
// commentary file) plays it, with no race screen in the program while the race runs.
TEST(ClientCompositionTest, ALocalEasyRaceOnShortLivedTyresPitsByItselfAndTheTutorialRunsToItsKey) {
    std::unique_ptr<EmbeddedBackend> fixture = StartEmbeddedFixture({});
    SetFeatureRowSettings(ProgramRowSettings());
    rows::LocalRaceRowSettings local;
    local.designFolder = boot_rig::DesignFolder();
    local.loadoutStats = [](const TeamLoadoutData&) {
        auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(Game::SimDataManager());
        return simData->DefaultGameRules()->CreateMaximumLoadoutForSeason(false);
    };
    TeamLoadoutData cards;
    for (CardIdentifier* card : {&cards.m_driver1Component, &cards.m_driver2Component, &cards.m_frontWingComponent,
                                 &cards.m_rearWingComponent, &cards.m_suspensionComponent, &cards.m_brakesComponent,
                                 &cards.m_engineComponent, &cards.m_gearboxComponent})
        *card = CardIdentifier(base::Guid::NewGuid().ToString(), 1);
    local.activeLoadout = [cards] { return cards; };
    rows::SetLocalRaceRowSettings(std::move(local));
    struct ClearSettings {
        ~ClearSettings() {
            SetFeatureRowSettings({});
            rows::SetLocalRaceRowSettings({});
        }
    } clearSettings;
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-auto-pit-race-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.dumpWiring = true;  // the race is made while the wiring is described
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture->BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture->BaseUrl(), fixture->CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    struct Seen {
        std::string notStarted;
        float tyresAtStart = -1.0f, lowestTyres = 2.0f;
        int automaticPitStops = 0, lowTyreAdvice = 0;
        bool pitLane = false, keyInSave = false, raceOver = false;
        int stepsToPitStop = -1;
    } seen;
    const auto describe = parties.describeFeatures;
    parties.describeFeatures = [&](const SyncReceivers& receivers) {
        std::vector<std::string> lines = describe(receivers);
        auto* flags = dynamic_cast<FeatureFlagsManager*>(Game::FeatureFlagsManager());
        auto* manager = dynamic_cast<MatchMakingManager*>(Game::MatchMaking());
        auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(Game::SimDataManager());
        auto* tutorials = dynamic_cast<TutorialsRow*>(Game::TutorialsManager());
        QZSimulation::Commentary* commentary = rows::GameCommentary();
        Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr;
        if (flags == nullptr || manager == nullptr || simData == nullptr || tutorials == nullptr || commentary == nullptr ||
            save == nullptr) {
            seen.notStarted = "no feature flags, matchmaking, simulation data, tutorials, commentary or save";
            return lines;
        }
        flags->Debug_SetFeatureFlagValue(FeatureFlagKey::AutomaticPitStopEnabled, true);
        save->m_tutorialsSeen.clear();
        const EventRouter::Handler1 counter([&seen](EventValue) { ++seen.automaticPitStops; });
        const std::vector<EventValue> trigger = {EventValue(Tutorials::TutorialTrigger::OnAutomaticPitStop)};
        EventRouter::Global().AddHandlerForValues(counter, trigger);
        // The advice the commentary shows; the low-tyre line comes before the stop.
        const EventRouter::Handler2 advice([&seen](EventValue, const EventParameter& payload) {
            const auto* shown = std::any_cast<QZSimulation::DriverFeedbackEventData>(&payload);
            if (shown != nullptr && shown->Feedback && shown->Feedback->FeedbackId == EFeedbackId::LowTyres) ++seen.lowTyreAdvice;
        });
        const std::vector<EventValue> adviceShown = {EventValue(MultiplayerEventCode::ShowDriverFeedback)};
        EventRouter::Global().AddHandlerForValues(advice, adviceShown);
        seen.notStarted = StartEasyRaceAtHome(LoadDesignContentWithShortTyres);
        auto* race = dynamic_cast<ClientRace*>(Game::Race());
        QZSimulation::FakeServer* host = rows::GameFakeServer();
        if (seen.notStarted.empty() && race != nullptr && host != nullptr) {
            race->OnTrackLoaded(std::make_shared<QZSimulation::ClientTrack>(
                JsonDataProvider(boot_rig::DesignFolder()).GetTrack(manager->CurrentMatchRequest()->TrackData->TrackLayoutGuid())));
            race->CmdPlayerReadyForQualifying();
            const auto over = [host] { return host->Race() != nullptr && host->Race()->IsRaceOver(); };
            // The race's fixed steps on both sides, the tutorials' frame beside them, until the key
            // is saved or the race is over (a race of the sample's circuit is a few thousand steps).
            for (int step = 0; step < 60000 && !seen.keyInSave && !over(); ++step) {
                if (race->GetRaceMode() == RaceMode::Qualifying) race->CmdFinishedQualifyingAnim();
                race->FixedUpdate(0.033f);
                host->FixedStep();
                manager->UpdateMatchmaking();
                tutorials->Update(0.033f);
                if (commentary != nullptr) commentary->Update(0.033f);
                if (QZSimulation::ClientCar* car = race->Cars.GetLocalPlayerCar(0)) {
                    if (seen.tyresAtStart < 0.0f) seen.tyresAtStart = car->RemainingTyreLaps();
                    seen.lowestTyres = std::min(seen.lowestTyres, car->RemainingTyreLaps());
                    seen.pitLane = seen.pitLane || (seen.automaticPitStops > 0 && car->InPitLane());
                }
                if (seen.automaticPitStops > 0 && seen.stepsToPitStop < 0) seen.stepsToPitStop = step;
                seen.keyInSave = std::find(save->m_tutorialsSeen.begin(), save->m_tutorialsSeen.end(),
                                           TutorialKey::AutomaticPitStopTutorial) != save->m_tutorialsSeen.end();
            }
            seen.raceOver = over();
            manager->EndMatch({});
        } else if (seen.notStarted.empty()) {
            seen.notStarted = "no race or race host";
        }
        EventRouter::Global().RemoveHandlerForValues(counter, trigger);
        EventRouter::Global().RemoveHandlerForValues(advice, adviceShown);
        return lines;
    };
    std::ostringstream out, err;
    const ClientOutcome boot = RunComposedClient(options.client, parties, out, err);
    fixture->ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_EQ(boot.exitCode, 0) << out.str();
    ASSERT_TRUE(seen.notStarted.empty()) << seen.notStarted;
    EXPECT_GE(seen.lowTyreAdvice, 1) << "the commentary showed the low-tyre advice";
    // Each of the player's two cars may call its stop once (the tutorial runs once either way).
    EXPECT_GE(seen.automaticPitStops, 1) << "tyres from " << seen.tyresAtStart << " laps down to " << seen.lowestTyres
                                         << (seen.raceOver ? ", race over" : "") << ", low-tyre advice " << seen.lowTyreAdvice;
    EXPECT_LE(seen.automaticPitStops, 2);
    EXPECT_TRUE(seen.pitLane) << "the car went into the pit lane after the automatic pit stop";
    EXPECT_TRUE(seen.keyInSave) << "after " << seen.stepsToPitStop << " steps to the pit stop";
}

}  // namespace
}  // namespace pitlune::client

// The collection milestones through the booted game on the fixture's track (two seasons in the
// content, the sync's season kept): a jump from 5 to 65 points reports milestones 0, 1 and 2
// once each; the bars' last-seen total picks the segment while the points stay live; the
// screen's reward cell claims its milestone on the fixture behind the loading popup, the claim's
// events mark the cell and rebuild the rows, coins open no popup; a refused claim closes the
// loading popup and leaves the cell claimable; the screen writes the server's first-run flag.
#include "features/progression/collection_milestones/CollectionMilestoneRewardCell.h"
#include "testing/backend/FixtureEventRoutes.h"

namespace pitlune::client {
namespace {

TEST(ClientCompositionTest, TheCollectionMilestonesTrackReportsClaimsOnTheFixtureAndWritesTheFirstRunFlag) {
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    fixture.UseCollectionTrack();
    // The player's first-run flags but the legendary drivers' onboarding, which the screen writes.
    auto ftue = nlohmann::json::parse(*testing::FixtureBackend::TopLevelText(testing::FixtureBackend::SampleReply("sync_heavy_player.json"),
                                                                              "ftueProgress"));
    ASSERT_EQ(ftue["ftueFlags"].erase("HasSeenLegendaryDriversOnboarding"), 1u);
    fixture.SetSyncSection("ftueProgress", ftue.dump());
    const Quarn::Analytics::InspectedProviderEvents productAnalytics("OfflineProductAnalytics");
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-collection-claim-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture.BaseUrl(), fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    struct Seen {
        bool synced = false, jumped = false, shown = false, loadingWhileClaiming = false, claimed = false;
        bool refusedClosed = false, flagWritten = false;
        size_t milestones = 0;
        int32_t season = 0;
        std::vector<int32_t> reachedBeforeClaims;
        CollectionMilestoneProgress cached{}, live{};
        std::vector<CollectionMilestoneRewardState> cellsAtStart, cellsAfterClaim, cellsAfterRefusal;
        bool rewardPopup = true, claimedOnServer = false, secondClaimedOnServer = true;
        int64_t coinsGained = 0;
        int claimRequests = 0;
    } seen;
    const auto manager = [] { return rows::ActiveCollectionMilestonesManager(); };
    const auto held = [&manager]() -> std::shared_ptr<CollectionMilestonesData> {
        std::shared_ptr<CollectionMilestonesData> out;
        CollectionMilestonesManager* m = manager();
        return m != nullptr && m->TryGetCollectionMilestonesData(out) ? out : nullptr;
    };
    const auto pointsAre = [&held](int32_t points) {
        const auto d = held();
        return d != nullptr && d->PlayerData && d->PlayerData->CurrentPoints == points;
    };
    const auto cellStates = [] {
        std::vector<CollectionMilestoneRewardState> states;
        if (auto* screen = UIGameCollectionMilestonesScreen::Shown()) {
            for (const auto& cell : screen->Cells()) states.push_back(cell.State());
        }
        return states;
    };
    const auto coins = [&fixture](const std::string& id) {
        const auto profile = fixture.Profile(id);
        return profile.contains("softCurrency") && profile["softCurrency"].is_number_integer() ? profile["softCurrency"].get<int64_t>() : 0;
    };
    const auto reachedReports = [&productAnalytics] {
        std::vector<int32_t> reached;
        for (const auto& [name, payload] : productAnalytics.Events()) {
            if (name != "Collection.Milestone.Reached" || !payload.contains("CollectionMilestone")) continue;
            const auto& index = payload["CollectionMilestone"];
            reached.push_back(index.is_string() ? std::stoi(index.get<std::string>()) : index.get<int32_t>());
        }
        return reached;
    };
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        auto* flags = dynamic_cast<FeatureFlagsManager*>(Game::FeatureFlagsManager());
        ISyncManager* sync = Game::SyncManager();
        const std::vector<std::string> players = fixture.PlayerIds();
        if (flags == nullptr || sync == nullptr || !SaveManager::HasInstance() || players.size() != 1) {
            return ClientPlay{1, "no flags, sync manager, save or player"};
        }
        const std::string& id = players.front();
        flags->Debug_SetFeatureFlagValue(FeatureFlagKey::CollectionMilestonesEnabled, true);
        fixture.SetCollectionPoints(id, 5);
        sync->SyncServer();
        seen.synced = LeavingFramesUntil(host, [&] { return pointsAre(5); });
        if (!seen.synced) return ClientPlay{};
        seen.milestones = held()->Milestones.size();
        seen.season = held()->Milestones.front().Season;
        // The bars have shown the 5 points.
        manager()->UpdateInfoCachePointsSeenEarned(5.0f);

        fixture.SetCollectionPoints(id, 65);
        sync->SyncServer();
        seen.jumped = LeavingFramesUntil(host, [&] { return pointsAre(65); });
        if (!seen.jumped) return ClientPlay{};
        const size_t syncs = fixture.RequestsTo("api/game/sync_v2").size();
        sync->SyncServer();  // the same data again reports nothing
        LeavingFramesUntil(host, [&] { return fixture.RequestsTo("api/game/sync_v2").size() > syncs; });
        boot_rig::RunFor(host, 20.0 / 30.0);
        seen.reachedBeforeClaims = reachedReports();
        seen.cached = held()->GetMilestoneProgress(manager()->InfoCache());
        seen.live = held()->GetMilestoneProgress(nullptr);

        SaveManager::Current()->m_hasSeenLegendaryDriversOnboarding = true;  // no narrator in the way
        QuarnScreenManager::GoToScreen(ScreenNames::CollectionMilestonesScreen);
        seen.shown = LeavingFramesUntil(host, [] {
            auto* screen = UIGameCollectionMilestonesScreen::Shown();
            return screen != nullptr && screen->Screen() != nullptr && !screen->Cells().empty();
        });
        if (!seen.shown) return ClientPlay{};
        seen.cellsAtStart = cellStates();
        const int64_t coinsBefore = coins(id);

        UIGameCollectionMilestonesScreen::Shown()->Cells().front().OnClick();
        seen.loadingWhileClaiming = PopupOpen(PopupNames::LoadingPopup);
        seen.claimed = LeavingFramesUntil(host, [&] {
            const auto states = cellStates();
            return !states.empty() && states.front() == CollectionMilestoneRewardState::Claimed && !PopupOpen(PopupNames::LoadingPopup);
        });
        boot_rig::RunFor(host, 5.0 / 30.0);
        seen.cellsAfterClaim = cellStates();
        seen.rewardPopup = PopupOpen(PopupNames::CollectionMilestoneRewardClaimedPopup) || PopupOpen(PopupNames::LegendaryDriverUnlockPopup);
        seen.coinsGained = coins(id) - coinsBefore;
        seen.claimedOnServer = held() != nullptr && held()->HasMilestoneRewardBeenClaimed(0);  // the reply's data

        // The backend refuses the next claim: the popup closes, the cell stays claimable.
        testing::ScriptedReply refusal;
        refusal.status = 400;
        refusal.body = R"({"message":"refused"})";
        fixture.Script("api/game/collectionmilestones/claimprize", refusal);
        const size_t claims = fixture.RequestsTo("api/game/collectionmilestones/claimprize").size();
        UIGameCollectionMilestonesScreen::Shown()->Cells()[1].OnClick();
        seen.refusedClosed = LeavingFramesUntil(host, [&] {
            return fixture.RequestsTo("api/game/collectionmilestones/claimprize").size() > claims && !PopupOpen(PopupNames::LoadingPopup);
        });
        boot_rig::RunFor(host, 5.0 / 30.0);
        seen.cellsAfterRefusal = cellStates();
        // The server's data, read back by a sync.
        const size_t syncsBefore = fixture.RequestsTo("api/game/sync_v2").size();
        sync->SyncServer();
        LeavingFramesUntil(host, [&] { return fixture.RequestsTo("api/game/sync_v2").size() > syncsBefore; });
        boot_rig::RunFor(host, 20.0 / 30.0);
        seen.secondClaimedOnServer = held() == nullptr || held()->HasMilestoneRewardBeenClaimed(1) || !held()->HasMilestoneRewardBeenClaimed(0);
        seen.flagWritten = LeavingFramesUntil(host, [&] {
            const auto ftue = fixture.FtueFlags(id);
            const auto flag = ftue.find("HasSeenLegendaryDriversOnboarding");
            return flag != ftue.end() && flag->second == 2;
        });
        for (const auto& request : fixture.RequestsTo("api/game/collectionmilestones/claimprize")) {
            const auto body = nlohmann::json::parse(request.body, nullptr, false);
            if (body.is_object() && body.value("index", -1) == 0 && body.value("season", -1) == testing::kFixtureCollectionSeason) {
                ++seen.claimRequests;
            }
        }
        QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
        boot_rig::RunFor(host, 3.0 / 30.0);
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    fixture.ReleaseHeld();
    std::filesystem::remove_all(data);
    const auto claimedReports = [&productAnalytics] {
        int n = 0;
        for (const auto& [name, payload] : productAnalytics.Events()) n += name == "Collection.Milestone.Claimed" ? 1 : 0;
        return n;
    }();
    ASSERT_EQ(outcome.exitCode, 0) << out.str() << err.str();
    ASSERT_TRUE(seen.synced);
    ASSERT_TRUE(seen.jumped);
    EXPECT_EQ(seen.milestones, std::size(testing::kFixtureCollectionSteps));  // the sync's season only
    EXPECT_EQ(seen.season, testing::kFixtureCollectionSeason);
    EXPECT_EQ(seen.reachedBeforeClaims, (std::vector<int32_t>{0, 1, 2}));
    // Steps 10, 15, 25 (totals 10, 25, 50): the last-seen 5 points name segment 0, where the live
    // 65 points stand at 65; live, every milestone is reached.
    EXPECT_EQ(seen.cached, (CollectionMilestoneProgress{-1, 0, 10, 65}));
    EXPECT_EQ(seen.live, (CollectionMilestoneProgress{2, 2, 25, 25}));
    ASSERT_TRUE(seen.shown);
    using S = CollectionMilestoneRewardState;
    EXPECT_EQ(seen.cellsAtStart, (std::vector<S>{S::Claimable, S::Claimable, S::Claimable}));
    EXPECT_TRUE(seen.loadingWhileClaiming);
    EXPECT_TRUE(seen.claimed);
    EXPECT_EQ(seen.cellsAfterClaim, (std::vector<S>{S::Claimed, S::Claimable, S::Claimable}));
    EXPECT_FALSE(seen.rewardPopup);  // coins: the currency display shows them
    EXPECT_EQ(seen.coinsGained, testing::kFixtureCollectionPrizeCoins);
    EXPECT_TRUE(seen.claimedOnServer);
    EXPECT_EQ(seen.claimRequests, 1);
    EXPECT_EQ(claimedReports, 1);
    EXPECT_TRUE(seen.refusedClosed);
    EXPECT_EQ(seen.cellsAfterRefusal, (std::vector<S>{S::Claimed, S::Claimable, S::Claimable}));
    EXPECT_FALSE(seen.secondClaimedOnServer);  // the server holds milestone 0 claimed, 1 not
    EXPECT_TRUE(seen.flagWritten);
}

}  // namespace
}  // namespace pitlune::client

// A duel raced through the program with the pit pass on: the round-up that reports the race
// brings the pass with its trophies (the fixture's 20 for a win, 5 otherwise), and the matchmaking
// row hands that part to the pit pass manager.
#include "features/progression/pit_pass/PitPassManager.h"
#include "testing/backend/FixturePitPassRoutes.h"

namespace pitlune::client {
namespace {

TEST(ClientCompositionTest, ARacedDuelsRoundUpBringsThePitPassTrophiesToThePassManager) {
    RowDuel duel;
    const boot_rig::ProgramRows programRows;
    const std::string content = ContentWithThePitPassOnForTheStore();
    ASSERT_FALSE(content.empty());
    testing::ScriptedReply contentReply;
    contentReply.body = content;
    duel.fixture.Script("api/content/latest_v2", contentReply);
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-duel-pitpass-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.dumpWiring = true;
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(duel.fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(duel.fixture.BaseUrl(), duel.fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    kiln::HeadlessHost* engine = nullptr;
    parties.onEngine = [&](kiln::HeadlessHost& host) { engine = &host; };
    RowDuelOutcome outcome;
    bool passSynced = false;
    int32_t pointsBefore = -1, pointsAfter = -1;
    const auto describe = parties.describeFeatures;
    parties.describeFeatures = [&](const SyncReceivers& receivers) {
        std::vector<std::string> lines = describe(receivers);
        auto* pass = dynamic_cast<QZ::PitPass::PitPassManager*>(Game::PitPassManager());
        if (pass == nullptr || engine == nullptr || !SaveManager::HasInstance()) return lines;
        SaveManager::Current()->m_pitPassFeatureUnlocked = true;  // the first run's doing
        pass->PitPassSync();
        passSynced = ObjectiveFramesUntil(*engine, [&] { return pass->GetActivePitPass() != nullptr; });
        if (!passSynced) return lines;
        pointsBefore = pass->GetActivePitPass()->PlayerData()->CurrentPoints;
        PlayDuelThroughTheRow(duel, *engine, outcome);
        if (pass->GetActivePitPass() && pass->GetActivePitPass()->PlayerData()) pointsAfter = pass->GetActivePitPass()->PlayerData()->CurrentPoints;
        return lines;
    };
    std::ostringstream out, err;
    const ClientOutcome boot = RunComposedClient(options.client, parties, out, err);
    std::filesystem::remove_all(data);
    ASSERT_EQ(boot.exitCode, 0) << out.str();
    ASSERT_TRUE(passSynced);
    ASSERT_TRUE(outcome.played);
    EXPECT_EQ(pointsBefore, testing::kFixturePitPassStartTrophies);
    const int32_t earned = outcome.result == RaceResult::PlayerWon ? testing::kFixturePitPassRaceWinTrophies : testing::kFixturePitPassRaceLossTrophies;
    EXPECT_EQ(pointsAfter, testing::kFixturePitPassStartTrophies + earned) << "the round-up's pit pass part reached the manager";
}

}  // namespace
}  // namespace pitlune::client

// ---- a new player's whole first run in one program run ----
#include "backend/api/BackendAPI.h"

namespace pitlune::client {
namespace {

// What the whole run saw of its easy races.
struct WholeRunEasyRaces {
    int started = 0, ended = 0, finished = 0;
    std::vector<bool> activeAfterEach;  // the first run's easy races still on after each end
    int entered = -1;
    bool activeAtStart = false;
    std::string notStarted;
};

// One easy race at home as the race screens run it: the backend told of the start, the easy
// match on the game's local race host, raced to its finish on its fixed steps, the end with its
// result reported; the reply's flags and counts reach the first run and the easy races.
void PlayOneEasyRace(kiln::HeadlessHost& host, WholeRunEasyRaces& seen) {
    const double fps = 30.0;
    SessionState* session = Game::BackendSessionState();
    Save* save = rows::CurrentSave();
    const int32_t series = save != nullptr ? save->GetCurrentSeries() : 0;
    bool started = false, failed = false;
    BackendAPI::StartEasyRace(series, [&started] { started = true; }, [&failed] { failed = true; });
    // The backend answers on its own thread: game time stands while the reply is on its way.
    boot_rig::RunUntil(host, [&] { return started || failed; }, {.gameSeconds = 100.0, .framesPerSecond = fps});
    if (!started) return void(seen.notStarted = "the backend did not take the easy race's start");
    ++seen.started;
    seen.notStarted = StartEasyRaceAtHome();
    auto* race = dynamic_cast<ClientRace*>(Game::Race());
    auto* manager = dynamic_cast<QZSimulation::MatchMakingManager*>(Game::MatchMaking());
    QZSimulation::FakeServer* server = rows::GameFakeServer();
    if (!seen.notStarted.empty() || race == nullptr || manager == nullptr || server == nullptr || session == nullptr) {
        if (seen.notStarted.empty()) seen.notStarted = "no race, matchmaking, race host or session";
        return;
    }
    race->OnTrackLoaded(std::make_shared<QZSimulation::ClientTrack>(
        JsonDataProvider(boot_rig::DesignFolder()).GetTrack(manager->CurrentMatchRequest()->TrackData->TrackLayoutGuid())));
    race->CmdPlayerReadyForQualifying();
    for (int step = 0; step < 60000 && race->RaceFinished == nullptr; ++step) {
        if (race->GetRaceMode() == RaceMode::Qualifying) race->CmdFinishedQualifyingAnim();
        race->FixedUpdate(0.033f);
        server->FixedStep();
        manager->UpdateMatchmaking();
    }
    if (race->RaceFinished == nullptr) return void(seen.notStarted = "the easy race did not finish");
    ++seen.finished;
    const bool won = race->GetServerRaceResult() == RaceResult::PlayerWon;
    bool ended = false;
    BackendAPI::EndEasyRace(won, won ? 100 : 50, {"", ""}, {0, 0}, false, series, false,
                            [&ended](const std::shared_ptr<EndEasyRaceResponse>&) { ended = true; }, [&failed] { failed = true; });
    boot_rig::RunUntil(host, [&] { return ended || failed; }, {.gameSeconds = 100.0, .framesPerSecond = fps});
    manager->EndMatch({});
    host.RunFrames(3, fps);
    if (!ended) return void(seen.notStarted = "the backend did not take the easy race's end");
    ++seen.ended;
    FTUEManager* flow = ComposedFtueManager();
    seen.activeAfterEach.push_back(flow != nullptr && flow->AreEasyRacesActive());
}

// A new player from the terms to the end of the easy races in one run of the program: the
// player's tap on the intro's accept button starts the run, the practice race plays to its end,
// the steps after it write their flags and the flow ends at "FTUE_END"; then easy races are
// started and ended on the fixture until its reply brings "EasyRaces" Completed, which ends them
// for the first run and the easy races' manager alike.
TEST(ClientCompositionTest, ANewPlayerRunsTheWholeFirstRunFromTheTermsToTheEndOfTheEasyRacesInOneRun) {
    const std::string tag = std::to_string(::getpid());
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-whole-run-" + tag);
    const std::string configuration = (std::filesystem::temp_directory_path() / ("pitlune-whole-run-" + tag + ".json")).string();
    std::filesystem::remove_all(data);
    std::ofstream(configuration) << PracticeRaceFirstRun();
    SetFeatureRowSettings(ProgramRowSettings());
    rows::LocalRaceRowSettings local;
    local.designFolder = boot_rig::DesignFolder();
    local.loadoutStats = [](const TeamLoadoutData&) {
        auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(Game::SimDataManager());
        return simData->DefaultGameRules()->CreateMaximumLoadoutForSeason(false);
    };
    rows::SetLocalRaceRowSettings(std::move(local));
    struct Clear {
        std::filesystem::path data;
        std::string configuration;
        ~Clear() {
            SetFeatureRowSettings({});
            rows::SetLocalRaceRowSettings({});
            std::filesystem::remove_all(data);
            std::filesystem::remove(configuration);
        }
    } clear{data, configuration};
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    fixture.Script("api/game/sync_v2", FixturesNewPlayerSync());
    fixture.SetEasyRacesEnd(0, 2);  // the server ends the easy races after two entries
    struct Seen {
        bool tapped = false;
        int termsAfter = -1;
        PracticeSeen practice;
        WholeRunEasyRaces easy;
        bool flagsBeforeEasy = false;
    } seen;
    const auto [outcome, text] = BootOnFixture(fixture, data, configuration, [&seen](kiln::HeadlessHost& host) {
        FTUEManager* flow = ComposedFtueManager();
        if (flow == nullptr) return;
        UIFTUEIntroScreen* intro = nullptr;
        host.RunUntil(
            [&] {
                QuarnScreenManager* screens = Game::ScreenManager();
                intro = dynamic_cast<UIFTUEIntroScreen*>(screens != nullptr ? screens->CurrentScreen() : nullptr);
                return intro != nullptr && !GestureController::WaitingForScreens();
            },
            300, 30.0);
        if (intro == nullptr) return;
        host.RunFrames(5, 30.0);
        if (Save* save = SaveManager::Current()) save->m_termsAndConditionsAcceptedForVersion = -1;
        auto* buttons = intro->GetGameObject().GetComponent<FirstRunIntroButtons>();
        kiln::Button* accept = buttons != nullptr ? buttons->m_accept.Get() : nullptr;
        if (accept == nullptr) return;
        seen.tapped = TouchTheMiddleOf(host, accept->GetGameObject());
        if (Save* save = SaveManager::Current()) seen.termsAfter = save->m_termsAndConditionsAcceptedForVersion;
        PlayPracticeRun(host, seen.practice, false);
        if (!seen.practice.flowDone) return;
        seen.easy.activeAtStart = flow->AreEasyRacesActive();
        for (int race = 0; race < 4 && flow->AreEasyRacesActive() && seen.easy.notStarted.empty(); ++race)
            PlayOneEasyRace(host, seen.easy);
        if (auto* row = dynamic_cast<EasyRacesRow*>(Game::EasyRacesManager()); row != nullptr && row->Manager() != nullptr)
            seen.easy.entered = row->Manager()->EasyRacesEntered();
    });
    ASSERT_EQ(outcome.exitCode, 0) << text;
    EXPECT_TRUE(seen.tapped) << "something covers the accept button";
    EXPECT_EQ(seen.termsAfter, Save::k_currentTermsVersion);
    EXPECT_EQ(seen.practice.steps, (std::vector<std::string>{"Intro", "Race Setup", "Race Start", "Race Pause", "Race Finish",
                                                             "BackFromTraining", "Crate Opened", "FTUE_END"}))
        << text;
    EXPECT_TRUE(seen.practice.finished);
    ASSERT_TRUE(seen.practice.flowDone) << text;
    EXPECT_TRUE(seen.easy.activeAtStart) << "a new player's easy races are on once the flow has ended";
    ASSERT_TRUE(seen.easy.notStarted.empty()) << seen.easy.notStarted;
    EXPECT_EQ(seen.easy.started, 2);
    EXPECT_EQ(seen.easy.finished, 2);
    EXPECT_EQ(seen.easy.ended, 2);
    EXPECT_EQ(seen.easy.activeAfterEach, (std::vector<bool>{true, false})) << "the second end brings EasyRaces";
    EXPECT_EQ(seen.easy.entered, 2) << "the easy races' count comes from the end's reply";
    const std::map<std::string, int> flags = fixture.FtueFlags("player-1");
    for (const char* flag : {"TrainingRaceReward", "StarterCardsAwarded", "ExtendedFTUELastStepCompleted", "EasyRaces"})
        EXPECT_EQ(flags.count(flag) ? flags.at(flag) : 0, 2) << flag;
    EXPECT_EQ(fixture.RequestsTo("api/game/startftuematch_v2").size(), 2u);
    EXPECT_EQ(fixture.RequestsTo("api/game/endftuematch_v2").size(), 2u);
}

}  // namespace
}  // namespace pitlune::client

// The pit pass's popups in the booted game, each captured as a PNG and read back: the milestone
// screen's reward row claims milestone 0 through its free cell and shows it claimed; its skip
// row shows the price and opens the skip popup, whose skip is charged by the server,
// fills the bar and closes with the completion event; the screen's buy opens the purchase popup
// with the pass's number; the purchase event closes it and opens the premium unlocked popup, whose
// Continue (the player is a club member) opens the club gift popup, whose dismissal finishes the
// unlock; the home arrival's welcome shows the number and its button goes to the pass's screen.
#include "apps/pitlune-client/PitPassPopupsWiring.h"
#include "engine/ui/Png.h"
#include "features/clubs/IClubServices.h"

namespace pitlune::client {
namespace {

// Whether the captured pixel at (x, y), fractions of the screen from the bottom left, has the colour.
bool PitPassCapturedIs(const kiln::CaptureImage& image, float x, float y, kiln::Color colour) {
    const kiln::Color32 at = image.At(static_cast<int>(x * static_cast<float>(image.width)),
                                      static_cast<int>((1.0f - y) * static_cast<float>(image.height)));
    const auto channel = [](float v) { return static_cast<int>(std::lround(v * 255.0f)); };
    return std::abs(at.r - channel(colour.r)) <= 2 && std::abs(at.g - channel(colour.g)) <= 2 && std::abs(at.b - channel(colour.b)) <= 2;
}

TEST(ClientCompositionTest, ThePitPassPopupsOpenFromTheScreenAndTheHomeArrivalAndAreCaptured) {
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    const std::string content = ContentWithThePitPassOnForTheStore();
    ASSERT_FALSE(content.empty());
    testing::ScriptedReply contentReply;
    contentReply.body = content;
    fixture.Script("api/content/latest_v2", contentReply);
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-pitpass-popups-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture.BaseUrl(), fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    struct Shot {
        std::optional<kiln::CaptureImage> image;
        std::string error;
    };
    struct Seen {
        bool synced = false, screenShown = false;
        int32_t skipPosition = -1, skipMilestone = -1, skipCost = -1;
        std::string skipRowText, skipButtonText, purchaseNumber, welcomeTitle, expectedNumber;
        bool affordableBefore = true, affordableAfter = false, skipClosed = false;
        std::vector<int32_t> skipsCompleted;
        int64_t hardCurrencyBefore = -1, hardCurrencyAfter = -1;
        bool purchaseClosed = false, unlockedOpened = false, unlockedClosed = false, clubGiftClosed = false;
        int unlockFinished = 0, finishedAfterUnlock = -1;
        bool clubGiftAfterUnlock = false, inClub = false;
        bool welcomeLeftToScreen = false;
        QZ::PitPass::PitPassMilestoneRewardElementData::RewardState cellBefore{}, cellAfter{}, premiumCell{};
        bool cellClaimed = false, loadingAfterClaim = true;
        std::map<PopupNames, Shot> shots;
    } seen;
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        auto* pass = dynamic_cast<QZ::PitPass::PitPassManager*>(Game::PitPassManager());
        QuarnScreenManager* screens = Game::ScreenManager();
        if (pass == nullptr || screens == nullptr || !SaveManager::HasInstance()) return ClientPlay{1, "no pit pass or screens"};
        SaveManager::Current()->m_pitPassFeatureUnlocked = true;  // the first run's doing
        std::filesystem::create_directories(data);
        RouterSubscription skips(EventRouter::Global(), EventRouter::Handler2([&](EventValue, const EventParameter& p) {
            if (const auto* index = std::any_cast<int32_t>(&p)) seen.skipsCompleted.push_back(*index);
        }), std::vector<EventValue>{PitPassEventCodes::PitPass_MilestoneSkipCompleted});
        RouterSubscription finished(EventRouter::Global(), EventRouter::Handler0([&] { ++seen.unlockFinished; }),
                                    std::vector<EventValue>{PitPassEventCodes::PitPass_PremiumUnlockFinished});
        const auto isOpen = [screens](PopupNames name) {
            const QuarnScreenBase* popup = screens->GetPopup(name);
            return screens->IsPopupOpen(name) && popup != nullptr && popup->IsOpen();
        };
        const auto capture = [&](PopupNames name) {
            boot_rig::RunFor(host, 2.0 / 30.0);
            Shot& shot = seen.shots[name];
            const std::string file = (data / (std::string(UIEnumName(name)) + ".png")).string();
            if (!isOpen(name)) {
                shot.error = "not open";
            } else if (kiln::WritePng(host.Capture(), file, &shot.error)) {
                shot.image = kiln::ReadPng(file, &shot.error);
            }
        };
        const auto pressButton = [screens](PopupNames name) {
            QuarnScreenBase* popup = screens->GetPopup(name);
            kiln::GameObject* button = popup != nullptr ? popup->GetGameObject().FindChild("Canvas/Button") : nullptr;
            if (auto* press = button != nullptr ? button->GetComponent<kiln::Button>() : nullptr) press->onClick.Invoke();
        };

        pass->PitPassSync();
        seen.synced = ObjectiveFramesUntil(host, [&] { return pass->GetActivePitPass() != nullptr; });
        if (!seen.synced) return ClientPlay{};
        seen.expectedNumber = "Exhibition " + std::to_string(pass->Current()->Event()->Index + 1);
        QuarnScreenManager::GoToScreen(ScreenNames::PitPassMilestoneScreen,
                                       std::make_shared<QZ::PitPass::PitPassMilestoneScreenData>(pass->Current()));
        seen.screenShown = ObjectiveFramesUntil(host, [] {
            UIGamePitPassMilestoneScreen* shown = UIGamePitPassMilestoneScreen::Shown();
            return shown != nullptr && shown->Screen() != nullptr && shown->RowCount() > 0;
        });
        if (!seen.screenShown) return ClientPlay{};
        UIGamePitPassMilestoneScreen* screen = UIGamePitPassMilestoneScreen::Shown();

        // Milestone 0's free cell (100 coins): claimable, a tap claims it, the rebuilt row shows it claimed.
        const auto rowOfMilestone = [](UIGamePitPassMilestoneScreen* shown, int32_t milestone) -> int32_t {
            for (size_t position = 0; position < shown->RowCount(); ++position) {
                const auto model = shown->RowView(position)->Model();
                if (model && model->Type == QZ::PitPass::PitPassScrollerModelType::Reward && model->MilestoneIndex == milestone)
                    return static_cast<int32_t>(position);
            }
            return -1;
        };
        const int32_t first = rowOfMilestone(screen, 0);
        if (first < 0 || screen->RowCell(static_cast<size_t>(first), false) == nullptr) return ClientPlay{};
        seen.cellBefore = screen->RowCell(static_cast<size_t>(first), false)->CurrentState();
        seen.premiumCell = screen->RowCell(static_cast<size_t>(first), true)->CurrentState();
        screen->PressRowCell(static_cast<size_t>(first), false);
        seen.cellClaimed = ObjectiveFramesUntil(host, [&] {
            return pass->Current()->PlayerData()->HasMilestoneRewardBeenClaimed(0, QZ::PitPass::ClaimType::Free);
        });
        boot_rig::RunFor(host, 5.0 / 30.0);
        if (QZ::PitPass::PitPassMilestoneRewardElement* cell = screen->RowCell(static_cast<size_t>(rowOfMilestone(screen, 0)), false))
            seen.cellAfter = cell->CurrentState();
        seen.loadingAfterClaim = isOpen(PopupNames::LoadingPopup);

        // The skip row: its price, its popup.
        for (size_t position = 0; position < screen->RowCount(); ++position) {
            const auto model = screen->RowView(position)->Model();
            if (!model || model->Type != QZ::PitPass::PitPassScrollerModelType::SkipMilestone) continue;
            seen.skipPosition = static_cast<int32_t>(position);
            seen.skipMilestone = model->MilestoneToSkipIndex;
            seen.skipCost = model->CostToSkip;
            seen.skipRowText = screen->RowText(position);
        }
        if (seen.skipPosition < 0) return ClientPlay{};
        seen.affordableBefore = pass->Current()->CanAffordMilestone(seen.skipMilestone, false);
        // The price held on both sides: the server charges it, the session's balance passes the check.
        for (const std::string& id : fixture.PlayerIds()) fixture.SetProfileValue(id, "hardCurrency", seen.skipCost + 100);
        if (SessionState* session = Game::BackendSessionState()) session->PremiumCurrency = seen.skipCost + 100;
        seen.hardCurrencyBefore = seen.skipCost + 100;
        screen->PressRowButton(static_cast<size_t>(seen.skipPosition));
        if (!ObjectiveFramesUntil(host, [&] { return isOpen(PopupNames::PitPassSkipMilestonePopup); })) return ClientPlay{};
        capture(PopupNames::PitPassSkipMilestonePopup);
        auto* skipPopup = dynamic_cast<UIGamePitPassSkipMilestonePopup*>(screens->GetPopup(PopupNames::PitPassSkipMilestonePopup));
        if (skipPopup == nullptr) return ClientPlay{};
        seen.skipButtonText = skipPopup->m_buttonText->GetText();
        skipPopup->m_skipButton->onClick.Invoke();
        seen.skipClosed = ObjectiveFramesUntil(host, [&] { return !isOpen(PopupNames::PitPassSkipMilestonePopup); });
        seen.affordableAfter = pass->Current()->CanAffordMilestone(seen.skipMilestone, false);
        // The lowest balance: the player's (any other player keeps what was set).
        for (const std::string& id : fixture.PlayerIds()) {
            const int64_t held = fixture.Profile(id).value("hardCurrency", int64_t{-1});
            if (seen.hardCurrencyAfter < 0 || held < seen.hardCurrencyAfter) seen.hardCurrencyAfter = held;
        }

        // Buying premium: the purchase popup, then what the purchase event opens.
        if (UIGamePitPassMilestoneScreen::Shown() == nullptr) return ClientPlay{};
        UIGamePitPassMilestoneScreen::Shown()->Screen()->OpenPurchasePitPassPopup();
        if (!ObjectiveFramesUntil(host, [&] { return isOpen(PopupNames::PitPassPurchasePopup); })) return ClientPlay{};
        capture(PopupNames::PitPassPurchasePopup);
        if (auto* purchase = dynamic_cast<UIGamePitPassPurchasePopup*>(screens->GetPopup(PopupNames::PitPassPurchasePopup)))
            seen.purchaseNumber = purchase->m_exhibition->GetText();
        EventRouter::Global().RouteEvent(PitPassEventCodes::PitPass_PremiumPurchased);
        seen.purchaseClosed = ObjectiveFramesUntil(host, [&] { return !isOpen(PopupNames::PitPassPurchasePopup); });
        seen.unlockedOpened = ObjectiveFramesUntil(host, [&] { return isOpen(PopupNames::PitPassPremiumUnlockedPopup); });
        capture(PopupNames::PitPassPremiumUnlockedPopup);
        pressButton(PopupNames::PitPassPremiumUnlockedPopup);
        seen.unlockedClosed = ObjectiveFramesUntil(host, [&] { return !isOpen(PopupNames::PitPassPremiumUnlockedPopup); });
        // The fixture's player is a club member: Continue opens the club gift, not the finish yet.
        const auto* clubs = dynamic_cast<const IClubStateProvider*>(Game::QZClubManager());
        seen.inClub = clubs != nullptr && clubs->IsUserInClub();
        seen.clubGiftAfterUnlock = ObjectiveFramesUntil(host, [&] { return isOpen(PopupNames::PitPassClubGiftPopup); });
        seen.finishedAfterUnlock = seen.unlockFinished;
        if (seen.clubGiftAfterUnlock) {
            capture(PopupNames::PitPassClubGiftPopup);
            pressButton(PopupNames::PitPassClubGiftPopup);
            seen.clubGiftClosed = ObjectiveFramesUntil(host, [&] { return !isOpen(PopupNames::PitPassClubGiftPopup); });
        }

        // The welcome, as the home arrival opens it; its button leads to the pass's screen.
        QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
        ObjectiveFramesUntil(host, [] { return UIGamePitPassMilestoneScreen::Shown() == nullptr; });
        boot_rig::RunFor(host, 1.0);
        screens->CloseAllPopups();
        ObjectiveFramesUntil(host, [&] { return !screens->IsAnyPopupOpen(); });
        EventRouter::Global().RouteEvent(
            QuarnUIEventCode::OpenPopup,
            EventParameter(EventParameterArray{EventParameter(PopupNames::ExhibitionWelcomePopup),
                                               EventParameter(std::make_shared<QZ::PitPass::ExhibitionWelcomePopupData>(pass->GetActivePitPass()))}));
        if (!ObjectiveFramesUntil(host, [&] { return isOpen(PopupNames::ExhibitionWelcomePopup); })) return ClientPlay{};
        capture(PopupNames::ExhibitionWelcomePopup);
        if (auto* welcome = dynamic_cast<UIGameExhibitionWelcomePopup*>(screens->GetPopup(PopupNames::ExhibitionWelcomePopup)))
            seen.welcomeTitle = welcome->m_title->GetText();
        pressButton(PopupNames::ExhibitionWelcomePopup);
        seen.welcomeLeftToScreen = ObjectiveFramesUntil(host, [&] {
            return !isOpen(PopupNames::ExhibitionWelcomePopup) && UIGamePitPassMilestoneScreen::Shown() != nullptr;
        });
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    fixture.ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_EQ(outcome.exitCode, 0) << out.str();
    ASSERT_TRUE(seen.synced) << "the fixture's pass never became active";
    ASSERT_TRUE(seen.screenShown) << "the milestone screen never showed its rows";
    using CellState = QZ::PitPass::PitPassMilestoneRewardElementData::RewardState;
    EXPECT_EQ(seen.cellBefore, CellState::Claimable);
    EXPECT_EQ(seen.premiumCell, CellState::PremiumLocked) << "no premium yet";
    EXPECT_TRUE(seen.cellClaimed) << "the free cell's tap never claimed milestone 0";
    EXPECT_EQ(seen.cellAfter, CellState::Claimed);
    EXPECT_FALSE(seen.loadingAfterClaim);
    ASSERT_GE(seen.skipPosition, 0) << "no skip row on the fixture's pass";
    EXPECT_EQ(seen.skipRowText, std::to_string(seen.skipCost));
    EXPECT_EQ(seen.skipButtonText, "Skip for " + std::to_string(seen.skipCost));
    EXPECT_FALSE(seen.affordableBefore);
    EXPECT_TRUE(seen.skipClosed);
    EXPECT_TRUE(seen.affordableAfter);
    EXPECT_EQ(seen.skipsCompleted, std::vector<int32_t>{seen.skipMilestone});
    EXPECT_EQ(seen.hardCurrencyAfter, seen.hardCurrencyBefore - seen.skipCost);
    EXPECT_EQ(seen.purchaseNumber, seen.expectedNumber);
    EXPECT_TRUE(seen.purchaseClosed);
    EXPECT_TRUE(seen.unlockedOpened);
    EXPECT_TRUE(seen.unlockedClosed);
    EXPECT_TRUE(seen.clubGiftClosed);
    ASSERT_TRUE(seen.inClub) << "the fixture's player is a club member";
    EXPECT_TRUE(seen.clubGiftAfterUnlock) << "a club member's unlock ends with the club gift";
    EXPECT_EQ(seen.finishedAfterUnlock, 0);
    EXPECT_TRUE(seen.clubGiftClosed);
    EXPECT_EQ(seen.unlockFinished, 1) << "the club gift's dismissal finishes the unlock";
    EXPECT_EQ(seen.welcomeTitle, seen.expectedNumber);
    EXPECT_TRUE(seen.welcomeLeftToScreen);
    const std::map<PopupNames, kiln::Color> backdrops = {
        {PopupNames::PitPassSkipMilestonePopup, PitPassPopupColours::Skip},
        {PopupNames::PitPassPurchasePopup, PitPassPopupColours::Purchase},
        {PopupNames::PitPassPremiumUnlockedPopup, PitPassPopupColours::PremiumUnlocked},
        {PopupNames::PitPassClubGiftPopup, PitPassPopupColours::ClubGift},
        {PopupNames::ExhibitionWelcomePopup, PitPassPopupColours::Welcome},
    };
    for (const auto& [popup, backdrop] : backdrops) {
        const std::string name(UIEnumName(popup));
        const auto shot = seen.shots.find(popup);
        ASSERT_TRUE(shot != seen.shots.end() && shot->second.image) << name << ": " << (shot != seen.shots.end() ? shot->second.error : "");
        const kiln::CaptureImage& image = *shot->second.image;
        EXPECT_TRUE(PitPassCapturedIs(image, 0.08f, 0.5f, backdrop)) << name << ": the backdrop";
        EXPECT_TRUE(PitPassCapturedIs(image, PitPassPopupLayout::ButtonX + 0.15f, PitPassPopupLayout::ButtonY, PitPassPopupColours::Button))
            << name << ": its button";
    }
    // The skip popup's bar: the start of its fill (the pass's trophies towards the milestone), its empty end.
    const kiln::CaptureImage& skip = *seen.shots[PopupNames::PitPassSkipMilestonePopup].image;
    EXPECT_TRUE(PitPassCapturedIs(skip, PitPassPopupLayout::BarLeft + 0.005f, PitPassPopupLayout::BarY, PitPassPopupColours::BarFill));
    EXPECT_TRUE(PitPassCapturedIs(skip, PitPassPopupLayout::BarLeft + PitPassPopupLayout::BarWidth - 0.005f, PitPassPopupLayout::BarY,
                                  PitPassPopupColours::BarEmpty));
}

}  // namespace
}  // namespace pitlune::client
