/*
 * Drives the real flag manager with hand-built lists and deliveries, and checks flag values, log
 * lines and handler calls. The fixture builds a manager over a two-flag list, and a test then
 * hands it a provider's values through SetFeatureFlags. The manager weighs them by the flag's
 * provider mask and priorities. A delivery takes effect only once SetDatabaseFromContentLatest has
 * been called, while the game is not loaded and before Dispose, so the order of those calls is
 * what many tests vary. One recording logger is shared between the fixture and its managers, which
 * is why it is emptied whenever a manager is made.
 */
#include "platform/data/FeatureFlagsManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

namespace pitlune {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using Name = FeatureFlagsProviderName;

// Carries an identity and nothing else: the tests pass the values to the manager themselves. The
// name selects the mask bit and the priority, while the type name is the text that appears in the
// manager's log lines.
class Provider final : public IFeatureFlagsProvider {
public:
    Provider(Name name, std::string typeName) : m_name(name), m_typeName(std::move(typeName)) {}
    Name ProviderName() const override { return m_name; }
    std::string TypeName() const override { return m_typeName; }

private:
    Name m_name;
    std::string m_typeName;
};

// Keeps lines in call order and puts the called method's name in front, so one string comparison
// checks both the severity and the text.
class RecordingLogger final : public ILogger {
public:
    void Log(const std::string& m) override { lines.push_back("Log|" + m); }
    void LogWarning(const std::string& m) override { lines.push_back("LogWarning|" + m); }
    void LogError(const std::string& m) override { lines.push_back("LogError|" + m); }
    void LogException(const std::exception& e) override { lines.push_back(std::string("LogException|") + e.what()); }
    std::vector<std::string> lines;
};

// ClubsEnabled: QZServer priority 1, remote configuration priority 2. WebStoreEnabled: the
// marketing SDK only.
FeatureFlagInfoDTO Flag(FeatureFlagKey key, bool defaultValue, std::vector<std::pair<Name, int32_t>> priorities) {
    FeatureFlagInfoDTO dto;
    dto.key = static_cast<int32_t>(key);
    dto.defaultValue = defaultValue;
    // The provider list is optional in the DTO. Creating it here means that a flag given no
    // priorities has a present but empty list, not an absent one.
    dto.providers.emplace();
    for (const auto& [name, priority] : priorities) {
        auto entry = std::make_shared<FeatureFlagsProviderPriorityDTO>();
        entry->key = static_cast<int32_t>(name);
        entry->priority = priority;
        dto.providers->push_back(entry);
    }
    return dto;
}

// The marketing provider is listed for WebStoreEnabled alone, which lets a single delivery from it
// hit one flag inside its mask and one outside. Only the default of ClubsEnabled can be chosen;
// WebStoreEnabled starts false.
std::vector<FeatureFlagInfoDTO> Database(bool clubsDefault = false) {
    return {Flag(FeatureFlagKey::ClubsEnabled, clubsDefault, {{Name::QZServer, 1}, {Name::KilnRemoteConfig, 2}}),
            Flag(FeatureFlagKey::WebStoreEnabled, false, {{Name::Braze, 1}})};
}

FeatureFlagsData Clubs(bool value, std::string testId = "") { return {{FeatureFlagKey::ClubsEnabled, {value, std::move(testId)}}}; }

// Gives each test its own folder, named after the test, so cache files do not mix between tests.
// The logger and providers are members and so outlive the managers, which are locals of the test
// bodies.
class FeatureFlagDeliveryTest : public ::testing::Test {
protected:
    FeatureFlagDeliveryTest() {
        folder = std::filesystem::temp_directory_path() /
                 ("flag_delivery_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an aborted earlier run may have left, so that no old cache file is there
        // when the manager is built.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    ~FeatureFlagDeliveryTest() override { std::filesystem::remove_all(folder); }
    // With ready set to false the manager is left waiting, and deliveries made to it are held
    // until the test calls SetDatabaseFromContentLatest itself. The defaults give a ready manager
    // with both flags off.
    std::unique_ptr<FeatureFlagsManager> Make(bool ready = true, bool clubsDefault = false) {
        auto flags = std::make_unique<FeatureFlagsManager>(Database(clubsDefault), logger, folder / "feature_flags_cache");
        // Reads the fixture's member at the time of the call, so a test can change loaded after
        // the manager exists.
        flags->isGameLoaded = [this] { return loaded; };
        // A null list brings no replacement: the manager becomes ready with the list from its
        // constructor.
        if (ready) flags->SetDatabaseFromContentLatest(nullptr);
        // Drops the lines from construction and readiness, so that exact comparisons in the tests
        // see only what happens afterwards.
        logger->lines.clear();
        return flags;
    }

    std::filesystem::path folder;
    std::shared_ptr<RecordingLogger> logger = std::make_shared<RecordingLogger>();
    bool loaded = false;
    Provider server{Name::QZServer, "QZServerFeatureFlagsProvider"};
    Provider remote{Name::KilnRemoteConfig, "KilnRemoteConfigFeatureFlagsProvider"};
    Provider braze{Name::Braze, "BrazeFeatureFlagsProvider"};
};

// The higher number wins, and a provider may replace its own earlier value. With the server at 1
// and remote at 2, remote's false replaces the server's true, but in the reverse order the
// server's true is ignored and the flag stays false. All four cases end in false, so the last log
// line is what tells a set from an ignore.
TEST_F(FeatureFlagDeliveryTest, PriorityDecidesWhichProviderWins) {
    struct Step {
        const Provider* provider;
        bool value;
    };
    struct Case {
        std::vector<Step> steps;
        bool result;
        Name lastSetter;
        std::string lastLine;
    };
    const Case cases[] = {
        {{{&server, true}, {&remote, false}}, false, Name::KilnRemoteConfig,
         "Log|SET feature flag 'ClubsEnabled' from provider 'KilnRemoteConfigFeatureFlagsProvider' with value 'False', but no test ID."},
        {{{&remote, false}, {&server, true}}, false, Name::KilnRemoteConfig,
         "Log|IGNORED feature flag 'ClubsEnabled' from provider 'QZServerFeatureFlagsProvider' with value 'False'"},
        {{{&server, true}, {&server, false}}, false, Name::QZServer,
         "Log|SET feature flag 'ClubsEnabled' from provider 'QZServerFeatureFlagsProvider' with value 'False', but no test ID."},
        {{{&remote, true}, {&remote, false}}, false, Name::KilnRemoteConfig,
         "Log|SET feature flag 'ClubsEnabled' from provider 'KilnRemoteConfigFeatureFlagsProvider' with value 'False', but no test ID."},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // A new manager for each case, because the last setter's priority would otherwise carry
        // over. Making it also empties the shared logger, so the last line belongs to this case.
        auto flags = Make();
        for (const Step& step : cases[i].steps) flags->SetFeatureFlags(Clubs(step.value), *step.provider);
        EXPECT_EQ(flags->IsFeatureEnabled(FeatureFlagKey::ClubsEnabled), cases[i].result) << i;
        EXPECT_TRUE(flags->HasFeatureFlagKeyBeenSetByAProvider(FeatureFlagKey::ClubsEnabled)) << i;
        // Stops the test here when nothing was logged, since calling back() on an empty vector is
        // undefined.
        ASSERT_FALSE(logger->lines.empty()) << i;
        EXPECT_EQ(logger->lines.back(), cases[i].lastLine) << i;
    }
}

TEST_F(FeatureFlagDeliveryTest, AProviderOutsideTheMaskIsWarnedAboutAndChangesNothing) {
    auto flags = Make();
    // One delivery carries both flags. The mask is checked flag by flag, so ClubsEnabled is
    // refused with a warning while WebStoreEnabled from the same delivery is still applied.
    flags->SetFeatureFlags({{FeatureFlagKey::ClubsEnabled, {true, ""}}, {FeatureFlagKey::WebStoreEnabled, {true, "t7"}}}, braze);
    EXPECT_FALSE(flags->IsFeatureEnabled(FeatureFlagKey::ClubsEnabled));
    EXPECT_TRUE(flags->IsFeatureEnabled(FeatureFlagKey::WebStoreEnabled));
    EXPECT_EQ(flags->GetFeatureFlagTestID(FeatureFlagKey::WebStoreEnabled), std::optional<std::string>("t7"));
    EXPECT_THAT(logger->lines,
                ElementsAre("LogWarning|Received unexpected feature flag 'ClubsEnabled' from provider 'BrazeFeatureFlagsProvider'",
                            "Log|SET feature flag 'WebStoreEnabled' from provider 'BrazeFeatureFlagsProvider' with value 'True' and test ID 't7'."));
    // A refused value does not count as set by a provider, so ClubsEnabled must be missing from
    // this list.
    EXPECT_EQ(flags->GetAllFeatureFlagKeysSetByAProvider(), (std::vector<FeatureFlagKey>{FeatureFlagKey::WebStoreEnabled}));

    // A provider of no known name maps to no bit.
    Provider unknown{Name::Unknown, "Stranger"};
    flags->SetFeatureFlags(Clubs(true), unknown);
    EXPECT_FALSE(flags->IsFeatureEnabled(FeatureFlagKey::ClubsEnabled));
    // Contains is used because the lines of the first delivery are still in the logger.
    EXPECT_THAT(logger->lines, Contains("LogError|Failed to find a matching FeatureFlagsProviderKey for the FeatureFlagsProviderName '-1'."));
}

// Each provider has at most one waiting delivery. The server's second one replaces its first,
// while the marketing provider's waits untouched beside it.
TEST_F(FeatureFlagDeliveryTest, AnEarlyDeliveryWaitsAndOnlyEachProvidersNewestApplies) {
    auto flags = Make(false);
    std::vector<bool> heard;
    flags->AddOnFeatureFlagChangedCallback(FeatureFlagKey::ClubsEnabled, [&](bool v) { heard.push_back(v); });
    flags->SetFeatureFlags(Clubs(true, "old"), server);
    flags->SetFeatureFlags({{FeatureFlagKey::WebStoreEnabled, {true, ""}}}, braze);
    flags->SetFeatureFlags(Clubs(false, "new"), server);
    EXPECT_TRUE(flags->HasDeferredDelivery(server));
    EXPECT_FALSE(flags->HasFeatureFlagKeyBeenSetByAProvider(FeatureFlagKey::ClubsEnabled));
    // The third line belongs to the second server delivery: the older wait is aborted before the
    // new one starts, so the server has two start lines and one abort line.
    EXPECT_THAT(logger->lines, ElementsAre("Log|Started coroutine for QZServerFeatureFlagsProvider Provider to set feature flags",
                                           "Log|Started coroutine for BrazeFeatureFlagsProvider Provider to set feature flags",
                                           "Log|Provider QZServerFeatureFlagsProvider coroutine already existed, aborted previous coroutine",
                                           "Log|Started coroutine for QZServerFeatureFlagsProvider Provider to set feature flags"));

    // Becoming ready applies the waiting deliveries before this call returns, so the checks below
    // need no further step.
    flags->SetDatabaseFromContentLatest(nullptr);
    EXPECT_FALSE(flags->HasDeferredDelivery(server));
    // The default was already false, so the handler hears a provider's value even when it equals
    // the current one. Had the old delivery run as well, this would be true followed by false.
    EXPECT_EQ(heard, (std::vector<bool>{false}));  // only the newest delivery ran
    EXPECT_EQ(flags->GetFeatureFlagTestID(FeatureFlagKey::ClubsEnabled), std::optional<std::string>("new"));
    EXPECT_TRUE(flags->IsFeatureEnabled(FeatureFlagKey::WebStoreEnabled));
}

// Two separate conditions block a delivery. Once the game is loaded it is dropped at once without
// a log line, and after Dispose a waiting one never lands, even when readiness comes later.
TEST_F(FeatureFlagDeliveryTest, AfterBootOrDisposalNoDeliveryChangesAFlag) {
    auto flags = Make();
    loaded = true;
    flags->SetFeatureFlags(Clubs(true), server);
    EXPECT_FALSE(flags->IsFeatureEnabled(FeatureFlagKey::ClubsEnabled));
    EXPECT_FALSE(flags->HasFeatureFlagKeyBeenSetByAProvider(FeatureFlagKey::ClubsEnabled));
    EXPECT_TRUE(logger->lines.empty());

    // Reset so that the second half tests Dispose alone; with loaded still true the boot condition
    // would block the delivery by itself.
    loaded = false;
    auto waiting = Make(false);
    waiting->SetFeatureFlags(Clubs(true), server);
    waiting->Dispose();
    waiting->SetDatabaseFromContentLatest(nullptr);
    EXPECT_FALSE(waiting->IsFeatureEnabled(FeatureFlagKey::ClubsEnabled));
}

// A new flag lookup keeps each key's handlers; they hear once of a value the swap changed,
// and a key the list leaves out reads false until a later list brings it back.
TEST_F(FeatureFlagDeliveryTest, HandlersAreKeptAcrossASwap) {
    // Starts with ClubsEnabled on and WebStoreEnabled off, which are the values the first swap is
    // compared with.
    auto flags = Make(false, true);
    std::vector<std::string> heard;
    // Only the address matters: it is the token by which the handler is later found and removed.
    const int owner = 0;
    flags->AddOnFeatureFlagChangedCallback(FeatureFlagKey::ClubsEnabled, [&](bool v) { heard.push_back(v ? "clubs+" : "clubs-"); });
    flags->AddOnFeatureFlagChangedCallback(FeatureFlagKey::WebStoreEnabled, &owner,
                                           [&](bool v) { heard.push_back(v ? "web+" : "web-"); });

    struct Swap {
        std::vector<FeatureFlagInfoDTO> list;
        std::vector<std::string> heard;
    };
    // The rows run in order on one manager, so each is compared with the values the previous row
    // left. After the second row clubs is off and web is on; the third leaves web out, which turns
    // it off, and clubs stays silent because it is still off. The fourth turns both on, and web is
    // heard again although its key had been gone for a list.
    const Swap swaps[] = {
        {Database(true), {}},  // the same values: nobody hears
        {{Flag(FeatureFlagKey::ClubsEnabled, false, {}), Flag(FeatureFlagKey::WebStoreEnabled, true, {})}, {"clubs-", "web+"}},
        {{Flag(FeatureFlagKey::ClubsEnabled, false, {})}, {"web-"}},  // left out: reads false
        {{Flag(FeatureFlagKey::ClubsEnabled, true, {}), Flag(FeatureFlagKey::WebStoreEnabled, true, {})}, {"clubs+", "web+"}},
    };
    for (std::size_t i = 0; i < std::size(swaps); ++i) {
        heard.clear();
        flags->SetDatabaseFromContentLatest(&swaps[i].list);
        EXPECT_EQ(heard, swaps[i].heard) << i;
    }
    heard.clear();
    flags->RemoveOnFeatureFlagChangedCallback(FeatureFlagKey::WebStoreEnabled, &owner);  // the owned handle still works
    // Both flags are on after the last swap, so both debug calls change a value. Only clubs is
    // heard, because the web handler has just been removed.
    flags->Debug_SetFeatureFlagValue(FeatureFlagKey::WebStoreEnabled, false);
    flags->Debug_SetFeatureFlagValue(FeatureFlagKey::ClubsEnabled, false);
    EXPECT_THAT(heard, ElementsAre("clubs-"));
}

// The game wires its rows' handlers when it is made, before the content's list arrives: a handler
// of a key no list holds yet waits for the list that brings it, hears that list's value when it
// is on, and every change after it; an owned one can still be removed.
TEST_F(FeatureFlagDeliveryTest, HandlersAddedBeforeAnyListHearTheListThatBringsTheirKey) {
    // Built directly, not through Make, because the list must be empty when the handlers are
    // added. The game-loaded callback is left unset, as no provider delivers anything here.
    auto flags = std::make_unique<FeatureFlagsManager>(std::vector<FeatureFlagInfoDTO>{}, logger, folder / "feature_flags_cache");
    std::vector<std::string> heard;
    const int owner = 0;
    flags->AddOnFeatureFlagChangedCallback(FeatureFlagKey::ClubsEnabled, [&](bool v) { heard.push_back(v ? "clubs+" : "clubs-"); });
    flags->AddOnFeatureFlagChangedCallback(FeatureFlagKey::WebStoreEnabled, &owner,
                                           [&](bool v) { heard.push_back(v ? "web+" : "web-"); });
    flags->AddOnFeatureFlagChangedCallback(FeatureFlagKey::WebStoreEnabled, nullptr);  // no handler: nothing kept
    // A key that no list holds reads false and is not an error.
    EXPECT_FALSE(flags->IsFeatureEnabled(FeatureFlagKey::ClubsEnabled));
    const std::vector<FeatureFlagInfoDTO> content = Database(true);
    // ClubsEnabled arrives on where it read false before, so its handler runs during this call.
    // WebStoreEnabled arrives off, which is no change from false.
    flags->SetDatabaseFromContentLatest(&content);
    EXPECT_THAT(heard, ElementsAre("clubs+"));  // the web store stays off: nobody hears of it
    heard.clear();
    // Shows that the web handler was attached although it heard nothing when the list came, and
    // that the null handler added beside it causes no call.
    flags->Debug_SetFeatureFlagValue(FeatureFlagKey::WebStoreEnabled, true);
    flags->Debug_SetFeatureFlagValue(FeatureFlagKey::ClubsEnabled, false);
    EXPECT_THAT(heard, ElementsAre("web+", "clubs-"));
    heard.clear();
    flags->RemoveOnFeatureFlagChangedCallback(FeatureFlagKey::WebStoreEnabled, &owner);
    flags->Debug_SetFeatureFlagValue(FeatureFlagKey::WebStoreEnabled, false);
    EXPECT_TRUE(heard.empty());
}

// The key is the bit used in a flag's mask and the name is the number used in the lists, so each
// provider must convert both ways without loss. Values that match no provider give Unknown or None
// and one error line each.
TEST(FeatureFlagsProviderInfoTest, TheTwoEnumerationsMapBothWays) {
    const std::tuple<FeatureFlagsProviderKey, Name> pairs[] = {{FeatureFlagsProviderKey::QZServer, Name::QZServer},
                                                              {FeatureFlagsProviderKey::KilnRemoteConfig, Name::KilnRemoteConfig},
                                                              {FeatureFlagsProviderKey::Braze, Name::Braze}};
    for (const auto& [key, name] : pairs) {
        EXPECT_EQ(FeatureFlagsProviderInfo::KeyToName(key), name);
        EXPECT_EQ(FeatureFlagsProviderInfo::NameToKey(name), key);
    }
    // The logger is an optional argument: the conversions above run without one, and these two
    // pass it to catch the error lines.
    RecordingLogger logger;
    EXPECT_EQ(FeatureFlagsProviderInfo::KeyToName(static_cast<FeatureFlagsProviderKey>(3), &logger), Name::Unknown);
    EXPECT_EQ(FeatureFlagsProviderInfo::NameToKey(Name::Unknown, &logger), FeatureFlagsProviderKey::None);
    EXPECT_THAT(logger.lines,
                ElementsAre("LogError|Failed to find a matching FeatureFlagsProviderName for the FeatureFlagsProviderKey '3'.",
                            "LogError|Failed to find a matching FeatureFlagsProviderKey for the FeatureFlagsProviderName '-1'."));
}

}  // namespace
}  // namespace pitlune
