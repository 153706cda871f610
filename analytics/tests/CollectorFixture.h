/*
 * Builds a collector for each test and lets the test steer it through plain members. The settings
 * hold callbacks that read those members when called, so a change to the facts, prices or failure
 * switches takes effect with the next event. The constructor prepares the log hub and the
 * preference stores, SetUp then makes the services on top of them, and the destructor takes all
 * this down in reverse order. Tests read the results back through the recorded events and log
 * lines, and TearDown searches the same records for leaked secrets.
 */
#pragma once
// The analytics tests' world: the log hub recorded, the preference stores in a test folder,
// the front with three recording providers, a collector on a fixed UTC clock whose player
// facts, prices and power-up the test sets; the golden key lists of tests/data.

#include "analytics/AnalyticsServices.h"

#include <gtest/gtest.h>

#include "backend/persistence/Prefs.h"
#include "backend/persistence/QuarnPlayerPrefs.h"
#include "base/Exceptions.h"
#include "engine/testing/TestWorld.h"
#include "foundation/logging/testing/LogTestSupport.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cmake/TestPaths.h"

namespace Quarn::Analytics::test {

using Kind = AnalyticsProviderKind;
using pitlune::ChangeContext;
using pitlune::QZCurrencyType;

// Returns the keys in the payload's order without the session's two fields. This lets a sent event
// be compared with a payload taken straight from the collector, which has not been through the
// front.
inline std::vector<std::string> Keys(const EventParameters& payload) {
    std::vector<std::string> keys;
    for (const auto& item : payload.items()) {
        if (item.key() != "session_id" && item.key() != "event_order") keys.push_back(item.key());
    }
    return keys;
}

// One key a line, as the golden files in tests/data hold them.
inline std::string KeyLines(const std::vector<std::string>& keys) {
    std::string text;
    for (const std::string& key : keys) text += key + "\n";
    return text;
}

// A file that cannot be opened gives an empty text and no error, so a wrong name shows up as a
// failed comparison with the whole key list.
inline std::string Golden(const std::string& name) {
    std::ifstream in(std::filesystem::path(pitlune::testpaths::TestData()) / name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Fills each optional group and includes the edge cases the tests look at: a balance beyond 32
// bits, an empty second cohort and medal, market items out of rarity order, and a power-up with
// negative minutes left.
inline StandardPlayerFacts FullPlayer() {
    StandardPlayerFacts full;
    full.userId = "u-1";
    full.softCurrency = 5'000'000'000;
    full.hardCurrency = 320;
    full.ccPoints = 45;
    full.legacyPoints = 7;
    full.personalisedAds = "Given";
    full.racesFinished = 88;
    full.flags = 140;
    full.highestSeriesReached = 4;
    full.cohorts = {std::string("A"), std::nullopt};
    full.devicePowerLevel = 2;
    full.leagueDivision = 5;
    full.region = "eu-west";
    full.totalMedals = 9;
    full.recentMedals = {RecentMedalFacts{"s12", "Monaco", "m-3", "Hard", "Gold"}, std::nullopt};
    full.spinnersEnabled = true;
    full.socialName = "Racer";
    full.club = ClubFacts{"Pit Crew", base::Guid::Parse("6F9619FF-8B86-D011-B42D-00C04FC964FF"), 9000, 300, 2, "Gold"};
    full.pitPass = PitPassFacts{12, 40, 6, 3};
    full.goldenUsername = true;
    full.creatorCode = "FAST";
    full.creatorCodeName = "Fast Lane";
    full.cardMarket = std::vector<CardMarketItem>{{"epic-1", 3}, {"common-1", 0}, {"rare-1", 1}, {"common-2", 0}};
    full.powerUpMinutesLeft = {{"PowerUpCoins", 12.5}, {"PowerUpFlags", -2.0}};
    full.season = 12;
    full.collection = CollectionFacts{410, 500, 3};
    full.ageSegment = "18+";
    return full;
}

// Both reasons must be stated at each call, with nullopt for none, while reward source and bonuses
// may be left out. The bonus list is a shared pointer, and null means there is no list.
inline std::shared_ptr<const ChangeContext> Context(std::optional<std::string> increase, std::optional<std::string> decrease,
                                             std::optional<std::string> rewardSource = std::nullopt,
                                             ChangeContext::BonusList bonuses = nullptr) {
    ChangeContext::Builder builder;
    builder.WithCurrencyIncreaseReason(std::move(increase))
        .WithCurrencyDecreaseReason(std::move(decrease))
        .WithRewardSource(std::move(rewardSource))
        .WithLoadoutChallengeBonusCurrency(std::move(bonuses));
    return builder.Build();
}

class CollectorFixture : public ::testing::Test {
protected:
    // Destroy comes first so that a hub left by an earlier test is not reused. The factory
    // captures a copy of the recorder's pointer, not the fixture, and the default preference
    // settings are in place before the player preferences are created.
    CollectorFixture() {
        pitlune::QZLogUtil::Destroy();
        pitlune::QZLogUtil::Get().SetHandlerFactory([r = log](pitlune::LoggerType) { return r; });
        pitlune::QZLogUtil::Get().EnableLogger(pitlune::LoggerType::DotNetLogs);
        pitlune::PrefsSettings prefs;
        prefs.folder = world.DataFolder();
        prefs.deviceIdentifier = "device-1";
        pitlune::Prefs::SetDefaultSettings(prefs);
        pitlune::QuarnPlayerPrefs::Create();
    }
    // Made here, not in the constructor, so a test's Configure is called.
    void SetUp() override {
        CollectorSettings settings;
        settings.utcNow = [this] { return now; };
        settings.persistentDataFolder = world.DataFolder();
        settings.playerFacts = [this] {
            // Makes the failure happen inside the collector's own building of a payload, the place
            // where a missing game manager would be felt.
            if (managerMissing) throw base::NullReferenceException();
            return facts;
        };
        // operator[] adds an empty string for a product the test did not price, so an unknown
        // product reads as "" and does not throw.
        settings.referencePrice = [this](const std::string& productId) { return prices[productId]; };
        // An empty result means that no doubling is active. Otherwise it returns the amount before
        // doubling, in whole numbers, so 200 gives 100.
        settings.undoCoinsPowerUp = [this](int64_t amount) -> std::optional<int64_t> {
            if (!coinsDoubled) return std::nullopt;
            return amount / 2;
        };
        settings.userId = [this] { return userId; };
        settings.region = [] { return std::string("eu-west"); };
        // Runs after the defaults are set, so an override can replace any of them, and before the
        // services are built from the result.
        Configure(settings);
        services = std::make_unique<AnalyticsServices>(settings);
        services->CreateQuarnAnalytics().Init(AnalyticsConfigurationBuilder()
                                                  .WithAnalyticsProviders({Kind::Amplitude, Kind::Appsflyer, Kind::KelvoraDataPlatform})
                                                  .Build());
        collector = services->GameCollector();
    }
    // No provider and no log line may carry a secret the tests handed in (tokens, the race
    // session's key, a query's token).
    void TearDown() override {
        static const char* const k_issuedSecrets[] = {"eyJ.secret.sig", "mm-key-77", "t0k3n"};
        std::string seen;
        // Runs while the services still exist, since the destructor releases them later. Providers
        // of another type fail the cast and are skipped.
        for (const auto& provider : services->Front()->Providers()) {
            if (const auto* recording = dynamic_cast<const NamedRecordingProvider*>(provider.get())) {
                // By default dump throws on text that is not valid UTF-8. The replace handler lets
                // the search go on when a test has sent such bytes.
                for (const auto& [name, payload] : recording->events) seen += name + payload.dump(-1, ' ', false, EventParameters::error_handler_t::replace);
                for (const auto& [name, object] : recording->jsonObjects) seen += name + object.dump(-1, ' ', false, EventParameters::error_handler_t::replace);
            }
        }
        for (const std::string& line : log->Calls()) seen += line;
        for (const char* secret : k_issuedSecrets) EXPECT_EQ(seen.find(secret), std::string::npos) << "leaked " << secret;
    }
    // Resets the settings shared by the process, among them the preference folder, which belongs
    // to this test's world and must not be passed on to the next test.
    ~CollectorFixture() override {
        services.reset();
        pitlune::QuarnPlayerPrefs::Destroy();
        pitlune::Prefs::SetDefaultSettings({});
        pitlune::QZLogUtil::Destroy();
    }
    // Returns the provider's live list, so it grows with each event sent. A reference to one of
    // its elements should not be used after another event has been sent.
    const std::vector<std::pair<std::string, EventParameters>>& Events(Kind kind = Kind::Amplitude) {
        return services->Front()->ProviderOfKind(kind)->events;
    }
    // An event's own keys, after the standard payload's.
    std::vector<std::string> OwnKeys(const EventParameters& payload) {
        // Skips as many keys as a standard payload has now, by count and not by name: 40 standard
        // keys in an event of 43 would leave the last three. The facts must therefore still be
        // those the event was built with, and managerMissing must be false or this call throws.
        AnalyticsPayload standard;
        collector->AddStandardPayload(standard);
        std::vector<std::string> keys = Keys(payload);
        // The smaller count keeps the start inside the list when an event has fewer keys than the
        // standard payload; the result is then empty.
        const std::size_t skip = std::min(keys.size(), Keys(standard.Json()).size());
        return {keys.begin() + static_cast<std::ptrdiff_t>(skip), keys.end()};
    }
    // A test's own settings before the collector is made.
    virtual void Configure(CollectorSettings&) {}
    // Leaves out what the front and other loggers write, so tests can count the collector's own
    // lines.
    std::vector<std::string> LogLines() const {
        std::vector<std::string> lines;
        for (const std::string& call : log->Calls()) {
            if (call.find("|AnalyticsCollector|") != std::string::npos) lines.push_back(call);
        }
        return lines;
    }

    std::shared_ptr<pitlune::test::RecordingHandler> log = std::make_shared<pitlune::test::RecordingHandler>();
    kiln::testing::TestWorld world;
    base::DateTime now{2026, 12, 29, 10, 0, 0, base::DateTimeKind::Utc};
    bool managerMissing = false;
    bool coinsDoubled = false;
    // Only the user id is set, which makes this the bare player of the golden test; a test that
    // needs more assigns FullPlayer().
    StandardPlayerFacts facts = [] {
        StandardPlayerFacts bare;
        bare.userId = "u-1";
        return bare;
    }();
    // Separate from the id inside facts: this one answers the userId callback, so a test can empty
    // it and leave the player's facts as they are.
    std::string userId = "u-1";
    std::map<std::string, std::string> prices;
    std::unique_ptr<AnalyticsServices> services;
    std::shared_ptr<GameAnalyticsCollector> collector;
};

}  // namespace Quarn::Analytics::test
