// The program's composition on a virtual clock against backends that misbehave: one that
// accepts connections and never answers, one that refuses them. Every wait is bounded: the run
// ends with exit 1 within the step limits, naming what it waited for.

#include "apps/pitlune-client/ClientAudio.h"
#include "apps/pitlune-client/ClientRun.h"
#include "app/compose/ShownScreenLogic.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "apps/pitlune-client/tests/ClientCompositionRig.h"
#include "app/compose/FeatureRowSettings.h"
#include "features/store/platform/PurchaseJournal.h"
#include "features/store/platform/QuarnStore.h"
#include "features/store/spin/SpinnerState.h"
#include "pitlune_config/DebugTools.h"
#include "platform/data/ClientFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>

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

// The feature managers are rows of the program's game and take their parts of the full sync:
// the fixture's heavy player (every section filled) reaches the home screen through them.
TEST(ClientCompositionTest, TheFeatureManagersAreRowsThatTakeTheirPartsOfTheSync) {
    const auto [outcome, text] = BootHeavyPlayerWithWiring("pitlune-client-rows-");
    ASSERT_EQ(outcome.exitCode, 0) << text;
    for (const char* row : {"12 RaceWeekendManager", "14 LeaderboardManager", "17 MedalManager", "18 CardManager",
                            "25 SpinnerState", "26 CrateManager", "36 PitPassManager", "41 CrateRecordQueueingCache"}) {
        EXPECT_NE(text.find(row), std::string::npos) << row << "\n" << text;
    }
    EXPECT_NE(text.find("sync receivers: race weekends, leaderboards, medals, spinner, cards, pit pass, crates, crate queue, liveries, session\n"), std::string::npos)
        << text;
    // The content's cards reached the card manager (the sample's deck names none of them).
    const size_t cards = text.find("\ncards: ");
    ASSERT_NE(cards, std::string::npos) << text;
    EXPECT_NE(text.compare(cards, 17, "\ncards: 0 drivers"), 0) << text.substr(cards, 120);
    // The race weekend manager asks about each expired record before the sync counts as ready.
    EXPECT_NE(text.find("step 12 (race weekend bundles) end"), std::string::npos) << text;
}

// The store, offers, season, sprint, milestone, power-up and grand slam managers are rows too,
// with the simulation data, reached through their accessors, and the heavy player's sync
// reaches each. The build's season asset and platform store are the test's: the fixture's
// player plays season 422.
TEST(ClientCompositionTest, TheStoreSeasonAndEventManagersAreRowsThatTakeTheirPartsOfTheSync) {
    FeatureRowSettings settings = ProgramRowSettings();
    auto seasonAsset = std::make_shared<SeasonRefreshConfig>();
    seasonAsset->m_highestSupportedSeason = 1000;
    seasonAsset->m_highestAnnouncedSeasonYear = 2030;
    settings.seasonAsset = seasonAsset;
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
        {"first run: ", {"row 7 EasyRacesManager 60 entered, 374 won", "row 45 TutorialsManager 3 triggers"}},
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

#ifdef PITLUNE_DEBUG_TOOLS
#include "app/compose/ScreenTemplates.h"
#include "app/game/Diagnostics.h"
#include "app/game/Game.h"
#include "engine/QualitySettings.h"
#include "media/ShaderLods.h"
#include "backend/persistence/SaveManager.h"
#include "backend/sync/SessionState.h"
#include "debug/composition/DebugComposition.h"
#include "debug/meta/panel/DebugSdlCapture.h"
#include "platform/social/consent/AgeStrategies.h"
#include "engine/ui/Png.h"
#include "testing/backend/FixtureBackend.h"

#include <algorithm>
#include <chrono>
#include <set>

namespace pitlune::client {
namespace {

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
// neighbour for them. Its list is the panel's grid: the sections the login manager registers
// itself ("Network Manager") are named too, and each once.
TEST(ClientCompositionTest, TheDumpNamesTheDebugPanelsSections) {
    std::multiset<std::string> panelTitles;
    const DebugPanelBoot boot = BootWithDebugPanel([&panelTitles](PanelAtHome&) {
        for (const auto& section : DebugPanel::Instance()->Sections()) panelTitles.insert(section.sName);
    });
    ASSERT_EQ(boot.outcome.exitCode, 0) << boot.text;
    const std::string sections = WiringLine(boot.text, "debug panel: ");
    std::multiset<std::string> dumpTitles;
    const std::string listed = sections.substr(sections.find(" sections: ") + std::string(" sections: ").size());
    for (size_t from = 0; from <= listed.size();) {
        const size_t comma = std::min(listed.find(", ", from), listed.size());
        dumpTitles.insert(listed.substr(from, comma - from));
        from = comma + 2;
    }
    EXPECT_TRUE(panelTitles.contains("Network Manager"));
    EXPECT_EQ(dumpTitles, panelTitles) << sections;
    EXPECT_EQ(sections.substr(0, sections.find(' ')), std::to_string(panelTitles.size())) << "the count is the grid's";
    for (const char* title : {"Currency", "Season Change", "Save File Manager", "Race", "Series & Flags", "Crates", "Spinners",
                              "Pit Pass", "Clubs", "Multiplayer"}) {
        EXPECT_NE(sections.find(title), std::string::npos) << title << "\n" << sections;
    }
    const std::string unfilled = WiringLine(boot.text, "debug panel unfilled: ");
    EXPECT_EQ(unfilled.find("Series & Flags ("), std::string::npos) << "the series section reads the game's series list\n" << unfilled;
    EXPECT_EQ(unfilled.find("Currency ("), std::string::npos) << "the currency section has every neighbour\n" << unfilled;
}

// The analytics page opens from the panel's grid over the boot's analytics front: its texts are
// drawn (the provider list among them) and its test events and refresh run in the frame.
TEST(ClientCompositionTest, TheAnalyticsPageOpensFromTheGridAndSendsItsTestEvents) {
    std::vector<std::string> missing;
    const DebugPanelBoot boot = BootWithDebugPanel([&missing](PanelAtHome& panel) {
        if (!panel.OpenSection("Analytics")) missing.push_back("the Analytics page on the grid");
        for (const char* caption : {"Crashlytics", "Remote Config", "Has Data: False", "Active Providers:", "Attribution", "Conversion",
                                    "Send Test Event", "Send Test Event w/ Parameters", "Force Refresh"}) {
            if (!panel.Press(caption)) missing.push_back(caption);
        }
    });
    ASSERT_EQ(boot.outcome.exitCode, 0) << boot.text;
    EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
    EXPECT_NE(WiringLine(boot.text, "debug panel: ").find("Analytics"), std::string::npos);
}

// A slot saved, the live save changed, the slot loaded: a save forced in the second before the
// load's restart writes the slot's state (the stores read the copied files), and the game comes
// back on it. Before, the reset's default save in memory went over the slot's copy.
TEST(ClientCompositionTest, ASaveSlotLoadedInTheProgramIsTheSaveTheRestartBootsOn) {
    auto setViews = [](int32_t views) {
        SaveManager::Current()->m_pitPassMilestoneScreenViewCount = views;
        SaveManager::Save();
        SaveManager::Instance().FlushWrites();
    };
    bool saved = false, loaded = false, forced = false;
    int32_t afterRestart = -1;
    const DebugPanelBoot boot = BootWithDebugPanel([&](PanelAtHome& panel) {
        ASSERT_TRUE(SaveManager::HasInstance() && SaveManager::Current() != nullptr);
        setViews(5);
        saved = panel.OpenSection("Save File Manager") && panel.Press("Save current save to this slot");
        setViews(9);
        loaded = panel.Press("Load Save");
        forced = panel.Press("Force Save");
        panel.FramesUntil([] { return !DebugPanel::IsOpen(); });  // the restart closes the panel
        panel.Frames(30);
        if (SaveManager::HasInstance() && SaveManager::Current() != nullptr)
            afterRestart = SaveManager::Current()->m_pitPassMilestoneScreenViewCount;
    });
    ASSERT_EQ(boot.outcome.exitCode, 0) << boot.text.substr(boot.text.size() > 4000 ? boot.text.size() - 4000 : 0);
    EXPECT_TRUE(saved && loaded && forced) << "the slot's Save, Load and the Force Save buttons are drawn";
    EXPECT_EQ(afterRestart, 5) << "the slot's save, not the live one (9) nor the reset's default (0)";
    const std::string unfilled = WiringLine(boot.text, "debug panel unfilled: ");
    EXPECT_EQ(unfilled.find("Save File Manager ("), std::string::npos) << unfilled;
}

// The sections' launch buttons open the game's own screens and popups, with the payloads they
// read: each press at the home screen of a fresh boot, then the screen or popup that shows.
TEST(ClientCompositionTest, TheDebugSectionsLaunchButtonsOpenTheGamesScreensAndPopups) {
    struct Case {
        const char* section;
        const char* button;
        std::optional<ScreenNames> screen;
        std::optional<PopupNames> popup;
    };
    const Case cases[] = {
        {"Season Score", "Open Fake Season Score Hub", ScreenNames::SeasonScoreHubScreen, std::nullopt},
        {"Season Score", "Open Fake Season Category Popup", std::nullopt, PopupNames::SeasonScoreCategoryPopup},
        {"Pit Pass", "Welcome popup", std::nullopt, PopupNames::ExhibitionWelcomePopup},
        {"Pit Pass", "Leave popup", std::nullopt, PopupNames::LeavingPitPassPopup},
        {"Pit Pass", "Open Milestone Screen", ScreenNames::PitPassMilestoneScreen, std::nullopt},
        {"Offers / OptIn", "Test New Special Offer popup", std::nullopt, PopupNames::NewSpecialOfferPopup},
        {"Club Tournament", "Event Info Popup", std::nullopt, PopupNames::ClubTournamentInfoPopup},
        {"Club Tournament", "Help Screen", std::nullopt, PopupNames::ClubTournamentHelpPopup},
        {"Club Tournament", "Not enough reputation popup", std::nullopt, PopupNames::ClubTournamentNotEnoughRepPopup},
        {"Club Tournament", "Final Placement Screen. Clubs leaderboard", ScreenNames::ClubTournamentResultsScreen, std::nullopt},
        {"Trading", "Not Enough Assets Popup", std::nullopt, PopupNames::TradingNotEnoughAssetsPopup},
    };
    for (const Case& c : cases) {
        bool pressed = false, shown = false;
        std::vector<std::string> withoutTemplate;
        const DebugPanelBoot boot = BootWithDebugPanel([&](PanelAtHome& panel) {
            const size_t before = ScreenTemplates::OpenedWithoutTemplate().size();
            pressed = panel.OpenSection(c.section) && panel.Press(c.button);
            panel.FramesUntil([&] {
                const QuarnScreenManager* screens = QuarnScreenManager::Installed();
                if (screens == nullptr) return false;
                if (c.popup) return (shown = screens->GetPopupIfOpen(*c.popup) != nullptr);
                return (shown = screens->CurrentScreen() != nullptr && screens->CurrentScreen()->ScreenName() == *c.screen);
            });
            const std::vector<std::string> after = ScreenTemplates::OpenedWithoutTemplate();
            withoutTemplate.assign(after.begin() + static_cast<std::ptrdiff_t>(std::min(before, after.size())), after.end());
        });
        ASSERT_EQ(boot.outcome.exitCode, 0) << c.button << "\n" << boot.text.substr(boot.text.size() > 4000 ? boot.text.size() - 4000 : 0);
        EXPECT_TRUE(pressed) << c.section << " draws " << c.button;
        EXPECT_TRUE(shown) << c.button;
        EXPECT_TRUE(withoutTemplate.empty()) << c.button << " opened " << withoutTemplate.front();
    }
}

// The medals section reads the grand prix palette the program installed at boot: it lists the
// themes' medals at once instead of waiting for a palette that has already come.
TEST(ClientCompositionTest, TheMedalsSectionReadsTheBootsGrandPrixPalette) {
    bool opened = false;
    std::string drawn;
    const DebugPanelBoot boot = BootWithDebugPanel([&](PanelAtHome& panel) {
        opened = panel.OpenSection("Medals");
        panel.Frames(2);
        for (const DebugGuiItem& item : CurrentPanelGui().Items()) drawn += item.kind + " " + item.caption + "\n";
    });
    ASSERT_EQ(boot.outcome.exitCode, 0) << boot.text.substr(boot.text.size() > 4000 ? boot.text.size() - 4000 : 0);
    EXPECT_TRUE(opened);
    EXPECT_EQ(drawn.find("Waiting for the grand prix palette"), std::string::npos) << drawn;
    // The difficulty and tier pickers carry the localised names (the keys would show otherwise).
    EXPECT_NE(drawn.find("label Difficulty\nbutton <\nlabel Junior\n"), std::string::npos) << drawn;
    EXPECT_NE(drawn.find("label Rank\nbutton <\nlabel Medal tier 6\n"), std::string::npos) << drawn;
    EXPECT_EQ(drawn.find("Error in the code"), std::string::npos) << drawn;
}

// The liveries section lists the designs of the content the program booted with (the running
// game's livery database), each an unlock button under its kind.
TEST(ClientCompositionTest, TheLiveriesSectionListsTheContentsDesigns) {
    bool opened = false;
    int buttons = 0;
    std::string drawn;
    const DebugPanelBoot boot = BootWithDebugPanel([&](PanelAtHome& panel) {
        opened = panel.OpenSection("Liveries");
        panel.Frames(2);
        for (const DebugGuiItem& item : CurrentPanelGui().Items()) {
            drawn += item.kind + " " + item.caption + "\n";
            buttons += item.kind == "button" ? 1 : 0;
        }
    });
    ASSERT_EQ(boot.outcome.exitCode, 0) << boot.text.substr(boot.text.size() > 4000 ? boot.text.size() - 4000 : 0);
    EXPECT_TRUE(opened);
    // The content's designs, each an unlock button beside the panel's four (the title, close and
    // the two width buttons), under whichever kind it has.
    EXPECT_GT(buttons, 4) << drawn;
    const std::string unfilled = WiringLine(boot.text, "debug panel unfilled: ");
    EXPECT_EQ(unfilled.find("Liveries ("), std::string::npos) << unfilled;
}

// The track override lists the game's series list, in its order, each series a button that opens
// its tracks.
TEST(ClientCompositionTest, TheTrackOverrideListsTheGamesSeries) {
    bool opened = false;
    std::vector<std::string> series;
    const DebugPanelBoot boot = BootWithDebugPanel([&](PanelAtHome& panel) {
        opened = panel.OpenSection("Track Override - NONE");
        panel.Frames(2);
        for (const DebugGuiItem& item : CurrentPanelGui().Items())
            if (item.kind == "button" && std::regex_match(item.caption, std::regex("[0-9]+\\. .+"))) series.push_back(item.caption);
    });
    ASSERT_EQ(boot.outcome.exitCode, 0) << boot.text.substr(boot.text.size() > 4000 ? boot.text.size() - 4000 : 0);
    ASSERT_TRUE(opened);
    ASSERT_FALSE(series.empty());
    EXPECT_EQ(series.front().rfind("1. ", 0), 0u) << series.front();
    EXPECT_EQ(series.back().rfind(std::to_string(series.size()) + ". ", 0), 0u) << series.back();
}

// The consent page over the boot's consent manager: "Rest of World" runs the flow again with
// neither an age gate nor the consent platform, "EU and EAA" stores the adult age group and runs
// it with the consent platform and no age gate; the page shows the strategies each run chose.
TEST(ClientCompositionTest, TheConsentPageRunsTheConsentFlowAgainForTheRegionPicked) {
    struct Seen {
        bool opened = false;
        std::string before, restOfWorld, europe;
        std::optional<int> ageGroup;
    } seen;
    auto strategies = [] {
        std::string lines;
        for (const DebugGuiItem& item : CurrentPanelGui().Items())
            if (item.caption.find(" impl: ") != std::string::npos || item.caption.find("Strategy: ") != std::string::npos)
                lines += item.caption + "\n";
        return lines;
    };
    const DebugPanelBoot boot = BootWithDebugPanel([&](PanelAtHome& panel) {
        seen.opened = panel.OpenSection("Consent");
        panel.Frames(2);
        seen.before = strategies();
        panel.Press("Rest of World");
        panel.FramesUntil([&] { return strategies().find("DebugRestOfWorldRegionRestrictionsStrategy") != std::string::npos; });
        seen.restOfWorld = strategies();
        panel.Press("EU and EAA");
        panel.FramesUntil([&] { return strategies().find("DebugEUAndEEARegionRestrictionsStrategy") != std::string::npos; });
        seen.europe = strategies();
        seen.ageGroup = AgeLocalStorageStrategy().HasAge() ? std::optional<int>(static_cast<int>(AgeLocalStorageStrategy().GetAgeGroup()))
                                                           : std::nullopt;
    });
    ASSERT_EQ(boot.outcome.exitCode, 0) << boot.text.substr(boot.text.size() > 4000 ? boot.text.size() - 4000 : 0);
    ASSERT_TRUE(seen.opened);
    EXPECT_NE(seen.before.find("Age storage impl: AgeLocalStorageStrategy"), std::string::npos) << seen.before;
    EXPECT_EQ(seen.before.find("Debug"), std::string::npos) << "the boot's own strategies first: " << seen.before;
    EXPECT_NE(seen.restOfWorld.find("Region Restriction Strategy: DebugRestOfWorldRegionRestrictionsStrategy"), std::string::npos)
        << seen.restOfWorld;
    EXPECT_NE(seen.restOfWorld.find("AgeGate impl: NoAgeGateStrategy"), std::string::npos) << seen.restOfWorld;
    EXPECT_NE(seen.europe.find("Region Restriction Strategy: DebugEUAndEEARegionRestrictionsStrategy"), std::string::npos) << seen.europe;
    EXPECT_NE(seen.europe.find("AgeGate impl: NoAgeGateStrategy"), std::string::npos) << seen.europe;
    EXPECT_EQ(seen.ageGroup, std::optional<int>(static_cast<int>(AgeGroup::AgeGroup3))) << "the adult group stored";
}

// The diagnostics page's "Toggle FPS" shows the corner read-out over the game with the panel
// closed: the counter's number for the frames as they come (30 a second on this clock) at the top
// right, until a second press takes it off.
TEST(ClientCompositionTest, TheDiagnosticsToggleShowsTheFrameRateReadoutOverTheGame) {
    struct Seen {
        bool opened = false, closed = false;
        std::optional<DebugGuiItem> shown;
        bool shownAfterOff = true;
    } seen;
    auto readout = [] () -> std::optional<DebugGuiItem> {
        for (const DebugGuiItem& item : CurrentPanelGui().Items())
            if (item.kind == "label" && item.caption.rfind("FPS: ", 0) == 0) return item;
        return std::nullopt;
    };
    const DebugPanelBoot boot = BootWithDebugPanel([&](PanelAtHome& panel) {
        seen.opened = panel.OpenSection("Diagnostics") && panel.Press("Toggle FPS");
        // Closed: the next frame draws the panel's "Open Debug" button again.
        seen.closed = panel.Press("Close Debug");
        panel.Frames(1);
        seen.closed = seen.closed && CurrentPanelGui().Find("Open Debug") != nullptr;
        panel.Frames(45);  // past the read-out's first refresh window
        seen.shown = readout();
        // The panel opens again on the section it showed.
        seen.opened = seen.opened && panel.Press("Open Debug") && panel.Press("Toggle FPS");
        panel.Frames(2);
        seen.shownAfterOff = readout().has_value();
    });
    ASSERT_EQ(boot.outcome.exitCode, 0) << boot.text.substr(boot.text.size() > 4000 ? boot.text.size() - 4000 : 0);
    EXPECT_TRUE(seen.opened);
    EXPECT_TRUE(seen.closed);
    ASSERT_TRUE(seen.shown.has_value()) << "the read-out is drawn while the panel is closed";
    EXPECT_EQ(seen.shown->caption, "FPS: 30");
    // The top-right corner of the 1024-wide screen the panel is drawn on.
    EXPECT_GT(seen.shown->rect.x, 512.0f);
    EXPECT_LT(seen.shown->rect.y, 50.0f);
    EXPECT_FALSE(seen.shownAfterOff) << "the second press takes the read-out off";
}

// The series section reads the game's series list: its flag buttons are drawn, one per series
// past the first run's, and a press reaches the fixture's stats route.
TEST(ClientCompositionTest, TheSeriesSectionDrawsTheGamesSeriesAndSendsAFlag) {
    bool opened = false, pressed = false;
    const DebugPanelBoot boot = BootWithDebugPanel([&](PanelAtHome& panel) {
        auto flags = [] {
            std::vector<int32_t> all;
            for (int32_t series = 0; series < 16; ++series) all.push_back(Game::BackendSessionState()->GetSeriesFlags(series));
            return all;
        };
        const std::vector<int32_t> before = flags();
        opened = panel.OpenSection("Series & Flags");
        pressed = panel.Press("Add S1 Flag");
        panel.FramesUntil([&] { return flags() != before; });
    }, true);
    ASSERT_EQ(boot.outcome.exitCode, 0) << boot.text.substr(boot.text.size() > 4000 ? boot.text.size() - 4000 : 0);
    EXPECT_TRUE(opened && pressed) << "the section draws the first series' flag button";
    EXPECT_EQ(CountOf(boot.fixtureRequests, "POST debug/api/user/updatestats"), 1u);
}

// `--debug-capture FILE`: the panel's grid drawn by SDL's software renderer, as a window of it
// would show it; and with `--debug-window`, the picture read back from the window SDL's
// "offscreen" video driver opened, whose run goes on at the first screen for the seconds asked.
// Every section's button of the grid is in the picture where the pass put it: its fill, and its
// caption's glyphs in a second colour inside it.
TEST(ClientCompositionTest, TheDebugCaptureAndTheDebugWindowShowEverySectionsButtonOfTheGrid) {
    for (const bool window : {false, true}) {
        SCOPED_TRACE(window ? "--debug-window" : "--debug-capture");
        const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-debug-capture-");
        const std::filesystem::path picture = data.string() + ".png";
        ProgramOptions options = boot_rig::BootOptions(data);
        options.debugCaptureFile = picture.string();
        options.virtualClock = true;
        options.debugWindow = window;
        options.debugWindowSeconds = 2;
        const char* driverBefore = std::getenv("SDL_VIDEODRIVER");
        const std::string driverWas = driverBefore != nullptr ? driverBefore : "";
        if (window) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        std::vector<DebugGuiItem> grid;
        std::vector<std::string> sections;
        options.play = [&](kiln::HeadlessHost&) {
            for (const DebugGuiItem& item : CurrentPanelGui().Items())
                if (item.kind == "button" && item.rect.y > 60.0f) grid.push_back(item);  // below the panel's top row
            for (const auto& section : DebugPanel::Instance()->Sections()) sections.push_back(section.sName);
            return ClientPlay{};
        };
        std::ostringstream out, err;
        const ClientOutcome outcome = RunClient(options, out, err);
        if (window && driverWas.empty()) unsetenv("SDL_VIDEODRIVER");
        if (window && !driverWas.empty()) setenv("SDL_VIDEODRIVER", driverWas.c_str(), 1);
        std::string error;
        const std::optional<kiln::CaptureImage> image = kiln::ReadPng(picture, &error);
        std::filesystem::remove_all(data);
        std::filesystem::remove(picture);
        ASSERT_EQ(outcome.exitCode, 0) << out.str() << err.str();
        EXPECT_NE(out.str().find("debug capture: " + picture.string()), std::string::npos) << out.str();
        ASSERT_TRUE(image) << error;
        ASSERT_GT(grid.size(), 40u) << "the grid holds the composed sections";
        // Every section of the panel has its button on the grid: the pages of the platform
        // services among them, and the login manager's own section.
        ASSERT_FALSE(sections.empty());
        for (const char* title : {"Network Manager", "Remote Config", "Login/Social", "Power Ups"})
            EXPECT_NE(std::find(sections.begin(), sections.end(), title), sections.end()) << title;
        for (const std::string& title : sections)
            EXPECT_TRUE(std::any_of(grid.begin(), grid.end(), [&](const DebugGuiItem& item) { return item.caption == title; })) << title;
        // The program's panel draws in the shipped skin: the section buttons' text in its style.
        std::string skinError;
        const std::optional<DebugSkin> skin = ReadDebugSkin(clientfolders::InSource("/data/client/debug-skin.json"), skinError);
        ASSERT_TRUE(skin && skin->customStyles.size() > 1) << skinError;
        EXPECT_EQ(grid.front().textColor, skin->customStyles[static_cast<size_t>(DebugSkinSlot::OpenButton)].text);
        for (const DebugGuiItem& button : grid) {
            std::set<uint32_t> colours;
            for (int y = static_cast<int>(button.rect.y) + 2; y < static_cast<int>(button.rect.y + button.rect.height) - 2; ++y)
                for (int x = static_cast<int>(button.rect.x) + 2; x < static_cast<int>(button.rect.x + button.rect.width) - 2; ++x) {
                    const kiln::Color32 c = image->At(x, y);
                    colours.insert((uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b);
                }
            const kiln::Color32 background = DebugSdlCapture::k_background;
            EXPECT_FALSE(colours.contains((uint32_t{background.r} << 16) | (uint32_t{background.g} << 8) | background.b))
                << button.caption << " is filled";
            EXPECT_GE(colours.size(), 2u) << button.caption << " shows its caption";
        }
        // Each button shows its own section's title: the pixels that are not the button's fill
        // (its caption's glyphs), placed from the button's corner, differ between any two
        // sections, and a title twice as long as another spans more of its button.
        struct Title {
            std::string caption;
            std::set<std::pair<int, int>> glyphs;
            int span = 0;
        };
        std::vector<Title> titles;
        for (const DebugGuiItem& button : grid) {
            // The middle half of its height, clear of the rounded corners: the glyphs' bodies.
            const int x0 = static_cast<int>(button.rect.x) + 4, x1 = static_cast<int>(button.rect.x + button.rect.width) - 4;
            const int y0 = static_cast<int>(button.rect.y + button.rect.height * 0.25f);
            const int y1 = static_cast<int>(button.rect.y + button.rect.height * 0.75f);
            std::map<uint32_t, int> counts;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const kiln::Color32 c = image->At(x, y);
                    ++counts[(uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b];
                }
            if (counts.empty()) continue;
            const uint32_t fill = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; })->first;
            Title title{button.caption, {}, 0};
            int left = x1, right = x0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const kiln::Color32 c = image->At(x, y);
                    if (((uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b) == fill) continue;
                    title.glyphs.emplace(x - x0, y - y0);
                    left = std::min(left, x), right = std::max(right, x);
                }
            title.span = right >= left ? right - left + 1 : 0;
            titles.push_back(std::move(title));
        }
        for (std::size_t a = 0; a < titles.size(); ++a)
            for (std::size_t b = a + 1; b < titles.size(); ++b) {
                if (titles[a].caption == titles[b].caption) continue;
                EXPECT_NE(titles[a].glyphs, titles[b].glyphs) << titles[a].caption << " and " << titles[b].caption << " show one picture";
                const Title& shorter = titles[a].caption.size() < titles[b].caption.size() ? titles[a] : titles[b];
                const Title& longer = &shorter == &titles[a] ? titles[b] : titles[a];
                if (longer.caption.size() >= 2 * shorter.caption.size() && shorter.caption.size() >= 3) {
                    EXPECT_GT(longer.span, shorter.span) << longer.caption << " beside " << shorter.caption;
                }
            }
        // The window's run goes on past the first screen: two seconds of frames at 30 a second.
        if (window) {
            EXPECT_NE(out.str().find("debug window: 60 frames shown"), std::string::npos) << out.str();
        }
    }
}

// The diagnostics page over the game: the quality steps move the engine's level and the shader
// level with it, the read-out's switch flips the diagnostics counter's, and the device's facts are
// the platform's.
TEST(ClientCompositionTest, TheDiagnosticsPageStepsTheQualityAndReadsTheDevice) {
    std::vector<int32_t> levels;
    bool showing = false;
    std::string drawn;
    const DebugPanelBoot boot = BootWithDebugPanel([&](PanelAtHome& panel) {
        if (!panel.OpenSection("Diagnostics")) return;
        auto level = [] { return kiln::QualitySettings::Of(kiln::Engine::Current()).GetQualityLevel(); };
        levels.push_back(level());
        panel.Press("Decrease quality");
        levels.push_back(level());
        levels.push_back(ShaderLods::Level());
        panel.Press("Increase quality");
        levels.push_back(level());
        panel.Press("Toggle FPS");
        showing = Diagnostics::Exists() && Diagnostics::Get()->fpsCounter.IsShowing;
        panel.Frames(1);
        for (const DebugGuiItem& item : CurrentPanelGui().Items()) drawn += item.kind + " " + item.caption + "\n";
    });
    ASSERT_EQ(boot.outcome.exitCode, 0) << boot.text.substr(boot.text.size() > 4000 ? boot.text.size() - 4000 : 0);
    ASSERT_EQ(levels.size(), 4u) << "the page is drawn";
    EXPECT_EQ(levels[1], std::max(levels[0] - 1, 0));
    EXPECT_EQ(levels[2], levels[1]) << "the shader level follows";
    EXPECT_EQ(levels[3], std::min(levels[1] + 1, 2));
    EXPECT_TRUE(showing);
    EXPECT_NE(drawn.find("label Processor Count: "), std::string::npos) << drawn;
    EXPECT_EQ(drawn.find("label Processor Count: 0\n"), std::string::npos) << "the platform's count\n" << drawn;
}

// The fakes that stand in the player's rows take the player's id; the embedded backend's ids are
// not GUIDs ("player-N"), and a press that builds them once threw out of the frame.
TEST(ClientCompositionTest, TheSprintRacesFakesBuildForAPlayerWhoseIdIsNotAGuid) {
    bool opened = false, pressed = false, errorShown = true;
    std::string playerId;
    const DebugPanelBoot boot = BootWithDebugPanel([&](PanelAtHome& panel) {
        if (const Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr) playerId = save->GetQuarnId();
        opened = panel.OpenSection("Sprint Races");
        // The panel shows a section's exception for the frame it was thrown in, and logs it.
        errorShown = false;
        auto watch = kiln::Engine::Current().GetLog().MessageReceived.Subscribe(
            [&errorShown](const std::string&, const std::string&, kiln::LogType type) {
                errorShown = errorShown || type == kiln::LogType::Exception;
            });
        pressed = panel.Press("Replace with fake running event");
        panel.Frames(2);
    });
    ASSERT_EQ(boot.outcome.exitCode, 0) << boot.text.substr(boot.text.size() > 4000 ? boot.text.size() - 4000 : 0);
    EXPECT_FALSE(base::Guid::TryParse(playerId).has_value()) << "the fixture's id is not a GUID: " << playerId;
    EXPECT_TRUE(opened && pressed) << "the Sprint Races section and its fake event button are drawn";
    EXPECT_FALSE(errorShown) << "the section's press raised an error";
}

}  // namespace
}  // namespace pitlune::client
#endif  // PITLUNE_DEBUG_TOOLS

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
    EXPECT_EQ(unfilled.find("Clubs ("), std::string::npos) << "the club share reaches the platform's share sheet\n" << unfilled;
    EXPECT_EQ(unfilled.find("Clubs Inbox ("), std::string::npos) << unfilled;
    EXPECT_EQ(unfilled.find("Club Tournament (manager"), std::string::npos) << unfilled;
    EXPECT_NE(boot.text.find("\nclub inbox and league: inbox 0 messages, 0 unseen; league: exhibition none, position -1\n"),
              std::string::npos)
        << boot.text;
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
#include "features/platform_services/module/PlatformCollector.h"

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
    EXPECT_NE(out.str().find("\naudio: loopback at 48000 Hz, 4 clips"), std::string::npos) << out.str();
    ASSERT_TRUE(heard.buttonFound);
    EXPECT_EQ(heard.tapError, "");
    EXPECT_GT(heard.renderedBefore, 0) << "the engine's frames render the loopback";
    EXPECT_LT(heard.before, 1e-3f) << "silence before the tap";
    EXPECT_GE(heard.after, 0.05f) << "the click is heard";
    EXPECT_GT(heard.renderedAfter, heard.renderedBefore);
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
    int32_t clubMembers = -1;
    std::string clubLocation;
    int frames = 0;
    parties.afterFirstScreenFrame = [&] {
        if (++frames != 3) return;
        auto* clubs = dynamic_cast<QZ::Clubs::QZClubManager*>(Game::QZClubManager());
        if (clubs == nullptr) return;
        hooked = static_cast<bool>(clubs->AnalyticsHooks().clubJoined);
        inClub = clubs->IsUserInClub();
        if (const auto& userClub = clubs->UserClub(); userClub && userClub->Club) {
            clubMembers = userClub->Club->NumMembers;
            clubLocation = userClub->Club->Location.value_or(std::string());
        }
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
    Quarn::Analytics::EventParameters join;
    for (const auto& [name, payload] : productAnalytics.Events()) {
        if (name == "Club.Join") joinSource = payload.value("JoinSource", std::string());
        if (name == "Club.Join") join = payload;
        if (name == "Club.Join" || name == "Club.Create" ||
            (name == "Currency.Spent" && payload.value("PurchaseType", std::string()) == "ClubCreationFee"))
            clubEvents.push_back(name);
    }
    EXPECT_EQ(clubEvents, (std::vector<std::string>{"Club.Join", "Club.Create", "Currency.Spent"}));
    EXPECT_EQ(joinSource, "ClubScreen");
    // The club payload leads the club events: the player's club as the club manager holds it.
    ASSERT_GT(clubMembers, 0);
    EXPECT_EQ(join.value("ClubMembers", -1), clubMembers) << join.dump();
    EXPECT_EQ(join.value("ClubLocation", std::string("none")), clubLocation) << join.dump();
    EXPECT_TRUE(join.contains("ClubPrivacy") && join.contains("ClubMinDivision") && join.contains("ClubActivity")) << join.dump();
}

}  // namespace
}  // namespace pitlune::client

#ifdef PITLUNE_DEBUG_TOOLS
// ---- the debug panel's sections over the game's own managers ----
#include "debug/meta/panel/DebugGuiHost.h"
#include "debug/race/progression/DebugFeatureFlags.h"
#include "engine/Engine.h"
#include "features/race/module/LocalRaceRow.h"
#include "platform/data/FeatureFlagsManager.h"
#include "testing/backend/FixtureWebStore.h"

namespace pitlune::client {
namespace {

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

#ifdef PITLUNE_DEBUG_TOOLS
// ---- the currency section's Clear at the fixture ----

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
#include "features/collection/module/LoadoutsRow.h"
#include "foundation/RouterSubscription.h"

namespace pitlune::client {
namespace {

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
#include "app/compose/BootSetup.h"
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

// Real-money purchases whose grants went unanswered (the client was killed) are granted at the
// next boot with their whole reply applied: a limited cash pack's reply carries its entry, so
// the pack counts the purchase and is sold out at its limit (as the next boot's catalogue says
// too); a gold ticket's reply carries the spin game's tickets.
TEST(ClientCompositionTest, AJournalledPacksAndGoldTicketsGrantRepliesAreAppliedWhole) {
    const boot_rig::ProgramRows programRows;
    constexpr int64_t kGems = 30;
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    fixture.SetStoreEntries(nlohmann::ordered_json::array({nlohmann::ordered_json{
        {"id", "limited-gems"}, {"type", 2}, {"softCurrencyPrice", 0}, {"hardCurrencyPrice", 0}, {"amount", kGems},
        {"itemId", "limited-gems"}, {"maxAmount", 1}, {"iapID", "gems_small"}, {"itemType", 1}}}));
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-grant-reply-");
    std::filesystem::create_directories(data);
    auto sent = [&fixture] {
        return fixture.RequestsTo("api/game/purchasestoreentry").size() + fixture.RequestsTo("api/game/spingame/goldticket_v2").size();
    };
    struct Boot {
        ClientOutcome outcome;
        std::string out;
        int64_t hard = -1, bought = -1;
        bool soldOut = false;
        int32_t goldTickets = -1;
        size_t sent = 0;
    };
    auto boot = [&](size_t sentBy) {
        ProgramOptions options = boot_rig::BootOptions(data);
        options.client.virtualTransferPacing = 1.0;
        ClientPlatform platform(fixture.BaseUrl(), options);
        ClientParties parties = platform.Parties(fixture.BaseUrl(), fixture.CaFile());
        parties.clock = kiln::ClockMode::Virtual;
        Boot seen;
        parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
            ObjectiveFramesUntil(host, [&] { return sent() >= sentBy; });
            boot_rig::RunFor(host, 2.0);  // the grants' replies applied
            seen.sent = sent();
            seen.hard = Game::BackendSessionState()->PremiumCurrency;
            if (auto* manager = dynamic_cast<store::StoreManager*>(Game::StoreManager())) {
                if (auto pack = manager->GetItemById("limited-gems")) {
                    seen.bought = pack->NumberPurchased;
                    seen.soldOut = pack->IsSoldOut();
                }
            }
            if (auto* spinner = dynamic_cast<store::SpinnerState*>(Game::SpinnerState())) seen.goldTickets = spinner->NumGoldSpinTickets;
            return ClientPlay{};
        };
        std::ostringstream out, err;
        seen.outcome = RunComposedClient(options.client, parties, out, err);
        seen.out = out.str() + err.str();
        return seen;
    };
    const Boot before = boot(0);
    ASSERT_EQ(before.outcome.exitCode, 0) << before.out;
    EXPECT_EQ(before.bought, 0);
    EXPECT_FALSE(before.soldOut);
    {
        store::PurchaseJournal journal(data / "purchase-journal.json");
        journal.Load();
        for (const auto& [product, order] : {std::pair<std::string, std::string>{"gems_small", "order-pack"}, {"gold_spin", "order-ticket"}}) {
            const std::string receipt = nlohmann::json{{"orderId", order}, {"productId", product}}.dump();
            ASSERT_TRUE(journal.Add({product, order, receipt, testing::SignFixtureReceipt(receipt), true,
                                     store::JournalledPurchase::State::Journalled}));
        }
    }
    const Boot granted = boot(2);
    ASSERT_EQ(granted.outcome.exitCode, 0) << granted.out;
    EXPECT_EQ(granted.sent, 2u);
    EXPECT_EQ(granted.hard, before.hard + kGems);
    EXPECT_EQ(granted.bought, 1) << "the reply's entry counts the purchase once";
    EXPECT_TRUE(granted.soldOut) << "the limited pack is bought up";
    EXPECT_EQ(granted.goldTickets, 1) << "the gold ticket's reply carries the spin game's tickets";

    const Boot again = boot(2);
    std::filesystem::remove_all(data);
    ASSERT_EQ(again.outcome.exitCode, 0) << again.out;
    EXPECT_EQ(again.sent, 2u) << "granted purchases are not sent again";
    EXPECT_EQ(again.hard, granted.hard);
    EXPECT_EQ(again.bought, 1);
    EXPECT_TRUE(again.soldOut);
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

#include "app/compose/RowSupport.h"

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
