// The program's analytics over a boot, a race and a purchase, on the embedded backend with the
// outside data platform set to its fixture: the fixture receives over TLS, with the credential,
// the data platform's typed events only (the session's "LOGIN" among them) and none of the
// named events or user properties, which go to the other providers. Product analytics hears the
// user update after the boot, the race's winnings and the purchase
// (its keys as the program's managers fill them), the race's payload in "Race.Complete" and the
// store's purchase start and completion. The world's login names its player: his id is the
// providers' user id, every payload's "UserId" and the typed events' "player_id". The race's
// payload was built under its profiler marker.

#include "apps/pitlune-client/ClientRun.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "apps/pitlune-client/tests/ProgramRaceTaps.h"
#include "apps/pitlune-client/tests/RenderedRegions.h"
#include "analytics/QuarnAnalytics.h"
#include "app/game/Game.h"
#include "backend/persistence/SaveManager.h"
#include "backend/rest/QuarnBackend.h"
#include "backend/sync/SessionState.h"
#include "boot/TapPaths.h"
#include "engine/HeadlessHost.h"
#include "engine/Profiler.h"
#include "race/live/ClientRace.h"
#include "testing/backend/FixtureDataPlatform.h"
#include "ui/core/QuarnScreenManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace pitlune::client {
namespace {

namespace qa = Quarn::Analytics;
using race_taps::EmbeddedOptions;
using race_taps::ScreenNow;
using race_taps::TapRun;
using race_taps::k_fps;

// The user update's own keys, after the standard payload's.
const std::vector<std::string> k_userUpdateKeys = {
    "TotalSpend", "CrateSlotsFull", "NotificationsEnabled", "DaysSinceFirstRun", "PlayerType", "TotalChatMessages",
    "ChattedDays7", "ChattedDays30", "CPU.Name", "CPU.Count", "CPU.MHz", "RAM.GB", "GPU.Info", "GPU.Name", "GPU.Mem",
    "ScreenSize(inches)", "ScreenWidth", "ScreenHeight", "ConnectionType", "Emulator", "EmulatorPossibleIndicators", "CatalogHash"};
// The race payload's keys whose sources the program reads: frame rate, the teams, the rival's
// flags and medals, the DRS lock and cool-downs, the end.
const std::vector<std::string> k_racePayloadKeys = {
    "FrameRate", "FrameRateAverage", "FrameRateMin", "FrameRateMax", "Track", "Series", "SessionID", "RivalFlags",
    "PlayerTeamScore", "RivalTeamScore", "PowerTeam2Components", "RivalMedal1", "PlayerDRSLocked", "PlayerDRSDisabled",
    "PlayerDRSCooldownTime", "RivalDRSCooldownTime", "EndState", "MatchID", "RaceWon"};
const std::set<std::string> k_typedEvents = {"LOGIN", "REGISTRATION", "DISCONNECT", "PROGRESS_FINISH"};

std::vector<qa::EventParameters> Named(const qa::InspectedProviderEvents& provider, const std::string& name) {
    std::vector<qa::EventParameters> found;
    for (const auto& [eventName, payload] : provider.Events())
        if (eventName == name) found.push_back(payload);
    return found;
}

std::vector<std::string> Missing(const qa::EventParameters& payload, const std::vector<std::string>& keys) {
    std::vector<std::string> missing;
    for (const std::string& key : keys)
        if (!payload.contains(key)) missing.push_back(key);
    return missing;
}

struct Played {
    std::string stoppedAt;
    std::vector<std::string> screens, tapErrors;
    std::string userId, savedPlayerId;
    size_t userUpdatesAfterRace = 0;
    int64_t bucksBefore = -1, bucksAfter = -1;
};

int64_t Bucks() { return Game::BackendSessionState() != nullptr ? Game::BackendSessionState()->PremiumCurrency : -1; }

// Home's race button to the duel of the first series, raced to its end, the winnings and the
// league's place, and home; then the store's first coin pack bought for bucks.
void PlayARaceAndAPurchase(kiln::HeadlessHost& host, Played& played, const qa::InspectedProviderEvents& product) {
    const TapRun run{host, played.screens, played.stoppedAt, played.tapErrors};
    if (const QuarnBackend* backend = Game::Setup().backend ? Game::Setup().backend() : nullptr) played.userId = backend->UserId();
    if (const Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr) played.savedPlayerId = save->m_quarnId;
    played.stoppedAt = "home";
    if (!run.Until([] { return ScreenNow() == "HomeScreen" && boot_rig::BackendIdle(); }, 30.0)) return;
    if (!run.TapToTheSeriesSearch("SeriesItem1")) return;
    if (!run.TapWhen("QualifyingScreen/Ready", 120.0)) return;
    played.stoppedAt = "the race";
    if (!run.Until([] {
            const auto* race = dynamic_cast<const QZSimulation::ClientRace*>(Game::Race());
            return ScreenNow() == "RaceScreen" && race != nullptr && race->GetRaceMode() == RaceMode::Race;
        }, 60.0))
        return;
    if (!run.TapWhen("RaceFinishedScreen/Continue", 900.0)) return;
    played.stoppedAt = "the winnings";
    if (!run.Until([&] { return Named(product, "Race.Complete").size() == 1u && ScreenNow() == "RaceWinningsScreen"; }, 60.0)) return;
    if (!run.TapWhen("RaceWinningsScreen/Continue", 60.0)) return;
    if (!run.TapWhen("LeaderboardPositionUpdatedScreen/ContinueButton", 30.0)) return;
    played.stoppedAt = "home again";
    if (!run.Until([] { return ScreenNow() == "HomeScreen" && boot_rig::BackendIdle(); }, 30.0)) return;
    played.userUpdatesAfterRace = Named(product, "user properties").size();

    // The store's coin pack, through its confirmation.
    played.bucksBefore = Bucks();
    QuarnScreenManager& screens = *Game::ScreenManager();
    for (const char* name : {"StoreTab", "SoftCurrencyButton", "SoftCurrencyItem0"}) {
        played.stoppedAt = name;
        std::string path;
        if (!run.Until([&] { return !(path = rendered::TappablePathTo(host, screens, name)).empty(); }, 60.0)) return;
        run.Until([] { return false; }, 0.5);  // a moving page settled, and the taps come apart
        const std::string error = tappaths::TapPath(host, screens, path, k_fps);
        if (!error.empty()) {
            played.tapErrors.push_back(path + ": " + error);
            return;
        }
    }
    played.stoppedAt = "the pack's confirmation";
    if (!run.Until([&] { return screens.IsPopupOpen(PopupNames::BuySoftCurrencyPopup); }, 10.0)) {
        played.stoppedAt += " (" + tappaths::OpenNow(screens).Line() + ")";
        return;
    }
    run.Until([] { return false; }, 0.3);
    const std::string error = tappaths::TapPath(host, screens, "BuySoftCurrencyPopup/BuyButton", k_fps);
    if (!error.empty()) {
        played.tapErrors.push_back("BuySoftCurrencyPopup/BuyButton: " + error);
        return;
    }
    played.stoppedAt = "the purchase";
    if (!run.Until([&] { return !Named(product, "Store.PurchaseComplete").empty() && boot_rig::BackendIdle(); }, 30.0)) {
        played.stoppedAt += " (" + tappaths::OpenNow(screens).Line() + ", bucks " + std::to_string(Bucks()) + " from " +
                            std::to_string(played.bucksBefore) + "; heard";
        for (const auto& [name, payload] : product.Events())
            if (name.find("Store") != std::string::npos || name.find("Purchase") != std::string::npos || name.find("Currency") != std::string::npos)
                played.stoppedAt += " " + name;
        played.stoppedAt += ")";
        return;
    }
    played.bucksAfter = Bucks();
    played.stoppedAt.clear();
}

TEST(DataPlatformProgramTest, ABootARaceAndAPurchaseSendTheTypedEventsOverTlsAndTheirKeysToProductAnalytics) {
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-data-platform-play-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    pitlune::testing::FixtureDataPlatform platformServer("play-data-platform-credential");
    ProgramOptions options = EmbeddedOptions(data);
    options.embeddedBackend = StartEmbeddedFixture({}, EmbeddedWorld::Coherent);
    options.dataPlatform = DataPlatformSetting{platformServer.BaseUrl(), platformServer.Credential(), platformServer.CaFile()};
    const qa::InspectedProviderEvents product("OfflineProductAnalytics");
    kiln::Profiler::Default().ClearStats();
    Played played;
    options.play = [&](kiln::HeadlessHost& host) {
        PlayARaceAndAPurchase(host, played, product);
        // What the data platform was handed is posted before the play ends.
        boot_rig::RunUntil(host, [&] { return platformServer.RequestCount() > 0 && boot_rig::BackendIdle(); }, {.gameSeconds = 30.0});
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunClient(options, out, err);
    std::filesystem::remove_all(data);
    const std::string text = out.str() + err.str();
    ASSERT_EQ(outcome.exitCode, 0) << text;
    ASSERT_TRUE(race_taps::PlayedInTurn(played.stoppedAt, played.tapErrors, played.screens,
                                        {"MatchmakingScreen", "QualifyingScreen", "RaceScreen", "RaceFinishedScreen", "RaceWinningsScreen",
                                         "HomeScreen"}));
    EXPECT_LT(played.bucksAfter, played.bucksBefore) << "the pack was paid for";

    // Over TLS, with the credential: the typed events alone, the session's login among them.
    const std::vector<pitlune::testing::DataPlatformRequest> posted = platformServer.RequestsTo("/api_v2/postEvents");
    ASSERT_FALSE(posted.empty()) << "no typed event reached the data platform";
    std::vector<std::string> names;
    for (const auto& request : posted) {
        EXPECT_EQ(request.Header("Authorization"), "Bearer " + platformServer.Credential());
        const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
        ASSERT_TRUE(body.is_array() && body.size() == 1u) << request.body;
        names.push_back(body[0].value("event_name", std::string()));
        EXPECT_TRUE(k_typedEvents.contains(names.back())) << "a named event reached the data platform: " << request.body;
    }
    EXPECT_NE(std::find(names.begin(), names.end(), "LOGIN"), names.end()) << ::testing::PrintToString(names);
    // The login's token names the world's player, as his sync does.
    ASSERT_FALSE(played.userId.empty()) << "the world's login token carries no \"userId\"";
    EXPECT_EQ(played.userId, played.savedPlayerId);
    const nlohmann::json last = nlohmann::json::parse(posted.back().body, nullptr, false);
    EXPECT_EQ(last[0].value("player_id", std::string()), played.userId) << posted.back().body;
    EXPECT_EQ(text.find(platformServer.Credential()), std::string::npos) << "the credential reached the log";

    // Product analytics: the player's id once the login named him; a user update after the
    // boot, the race's winnings and the purchase, each with every key of the update.
    const std::vector<qa::EventParameters> ids = Named(product, "user");
    ASSERT_FALSE(ids.empty()) << "no user id was given to product analytics";
    for (const qa::EventParameters& id : ids) EXPECT_EQ(id.value("user", std::string()), played.userId);
    const std::vector<qa::EventParameters> updates = Named(product, "user properties");
    ASSERT_GE(played.userUpdatesAfterRace, 2u) << "the boot's and the race winnings' updates";
    ASSERT_GT(updates.size(), played.userUpdatesAfterRace) << "the purchase's update";
    for (const qa::EventParameters& update : updates) {
        EXPECT_EQ(Missing(update, k_userUpdateKeys), std::vector<std::string>()) << update.dump();
        EXPECT_TRUE(update.contains("NumSessions")) << "the standard payload leads the update";
        EXPECT_EQ(update.value("UserId", std::string()), played.userId) << "not \"None\": " << update.dump();
    }
    EXPECT_EQ(updates.back().value("Emulator", std::string()), "None");

    const std::vector<qa::EventParameters> races = Named(product, "Race.Complete");
    ASSERT_EQ(races.size(), 1u);
    EXPECT_EQ(Missing(races.front(), k_racePayloadKeys), std::vector<std::string>()) << races.front().dump();
    EXPECT_EQ(races.front().value("EndState", std::string()), "finishedNormally") << races.front().dump();
    EXPECT_EQ(races.front().value("UserId", std::string()), played.userId) << races.front().dump();
    const std::optional<kiln::ProfilerMarkerStats> racePayload = kiln::Profiler::Default().Stats("Analytics.AddRacePayload");
    ASSERT_TRUE(racePayload.has_value());
    EXPECT_GE(racePayload->samples, 1) << "the race's payload was built outside its marker";
    EXPECT_EQ(racePayload->open, 0);

    const std::vector<qa::EventParameters> starts = Named(product, "Store.PurchaseStart");
    const std::vector<qa::EventParameters> completes = Named(product, "Store.PurchaseComplete");
    ASSERT_EQ(starts.size(), 1u);
    ASSERT_EQ(completes.size(), 1u);
    EXPECT_EQ(completes.front().value("CurrencyUsed", std::string()), "HardCurrency") << completes.front().dump();
    EXPECT_EQ(completes.front().value("CurrencyAmount", int64_t{-1}), played.bucksBefore - played.bucksAfter) << completes.front().dump();
    EXPECT_EQ(completes.front().value("ItemType", std::string()), "SoftCurrency") << completes.front().dump();
}

}  // namespace
}  // namespace pitlune::client
