// The flag manager over the flag database the client ships (data/client's provider list and
// flags): its flags before and without the server's list, the server's list replacing them, and
// the sources the manager makes from the shipped provider list setting them by their shipped
// masks and priorities.

#include "platform/data/FeatureFlagProviders.h"

#include "platform/data/IPlatformDataServices.h"
#include "platform/data/PlatformDataServices.h"
#include "wire/core/messages/RemoteConfigDTO.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace pitlune {
namespace {

enum class ShippedFlagsEvent { RecordChanged = 47 };

// Informational lines are kept bare while warnings, errors and exceptions get a prefix, so an
// expected line without a prefix can only match one written through Log.
class ShippedFlagsLogger final : public ILogger {
public:
    void Log(const std::string& m) override { lines.push_back(m); }
    void LogWarning(const std::string& m) override { lines.push_back("warning: " + m); }
    void LogError(const std::string& m) override { lines.push_back("error: " + m); }
    void LogException(const std::exception& e) override { lines.push_back(std::string("exception: ") + e.what()); }
    // Compares whole lines, so an expected text must include the prefix and the final punctuation.
    bool Holds(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    std::vector<std::string> lines;
};

// The vendor's remote configuration as far as its source uses it.
class ShippedFlagsRemoteConfig final : public IRemoteConfigManager {
public:
    int AddOnDataFetchedCallback(DataFetchedCallback callback) override {
        // Each registration gets a new handle, which is what the source must hand back to be
        // removed.
        callbacks[++m_next] = std::move(callback);
        return m_next;
    }
    void RemoveOnDataFetchedCallback(int handle) override { callbacks.erase(handle); }
    void FetchData(const std::string&, const std::string&, int32_t) override {}
    bool IsFetchComplete() const override { return true; }
    RemoteConfigData FetchedData() const override { return {}; }
    void Fetched(const std::string& text) {
        // The copy keeps the loop valid if a callback registers or removes a listener.
        const auto held = callbacks;
        for (const auto& [handle, callback] : held) callback(RemoteConfigData::Parse(text));
    }
    std::map<int, DataFetchedCallback> callbacks;

private:
    int m_next = 0;
};

// The build must define PITLUNE_SOURCE_DIR. The files are read in place from the source tree, so
// an edit to the shipped data is seen by these tests directly.
std::filesystem::path ShippedFolder() { return std::filesystem::path(PITLUNE_SOURCE_DIR) / "data/client"; }

FeatureFlagsDatabase ShippedDatabase() {
    ShippedFlagsLogger logger;
    FeatureFlagsDatabase database =
        LoadFeatureFlagsDatabase(ShippedFolder() / "feature_flag_providers.json", ShippedFolder() / "feature_flags.json", logger);
    // The shipped files must load without a single log line. The message after the check is
    // evaluated only when it fails, so front() is not called on an empty vector.
    EXPECT_TRUE(logger.lines.empty()) << logger.lines.front();
    return database;
}

// Returns a reference into the given database so that a test can edit the definition in place; it
// stays valid only while the list of definitions is not resized. A missing key throws, which ends
// the test as a failure.
FeatureFlagDefinition& DefinitionOf(FeatureFlagsDatabase& database, FeatureFlagKey key) {
    for (FeatureFlagDefinition& definition : database.featureFlagInfos)
        if (definition.Key == static_cast<int32_t>(key)) return definition;
    throw std::runtime_error("the shipped database lacks a key");
}

// One flag of the server's list: its default and its providers' priorities.
FeatureFlagInfoDTO ServerFlag(FeatureFlagKey key, bool defaultValue, std::vector<std::pair<FeatureFlagsProviderName, int32_t>> priorities) {
    FeatureFlagInfoDTO dto;
    dto.key = static_cast<int32_t>(key);
    dto.defaultValue = defaultValue;
    // Creates the optional list even when no priorities are given, so the flag has an empty list
    // and not an absent one.
    dto.providers.emplace();
    for (const auto& [name, priority] : priorities) {
        auto entry = std::make_shared<FeatureFlagsProviderPriorityDTO>();
        entry->key = static_cast<int32_t>(name);
        entry->priority = priority;
        dto.providers->push_back(entry);
    }
    return dto;
}

// Builds managers from the shipped database in a folder of the test's own. Managers are locals of
// the tests, so their sources are gone before the router and the remote configuration they listen
// to.
class FeatureFlagsShippedDatabaseTest : public ::testing::Test {
protected:
    FeatureFlagsShippedDatabaseTest() {
        folder = std::filesystem::temp_directory_path() /
                 ("flag_shipped_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    ~FeatureFlagsShippedDatabaseTest() override { std::filesystem::remove_all(folder); }

    // The manager over `database` with its sources over the test's router and remote configuration.
    std::unique_ptr<FeatureFlagsManager> Make(const FeatureFlagsDatabase& database) {
        // The manager is returned before it is ready: it answers with the shipped defaults, and
        // deliveries wait until the test calls SetDatabaseFromContentLatest.
        auto manager = FeatureFlagsManager::FromShippedDatabase(database, logger, folder / "feature_flags_cache");
        manager->isGameLoaded = [] { return false; };
        FeatureFlagsSourceParts parts;
        parts.router = &router;
        parts.serverRecordChanged = EventValue(ShippedFlagsEvent::RecordChanged);
        parts.remoteConfig = &remote;
        // Errors from the sources go to the same list as the manager's, with the same prefix, so
        // one lookup covers both.
        parts.logError = [this](const std::string& line) { logger->lines.push_back("error: " + line); };
        // The manager makes its own sources and receives their deliveries itself, so an event or a
        // fetch is all a test needs to set a flag.
        manager->CreateProviders(parts);
        return manager;
    }
    // Routes a server record in which only ClubsEnabled is filled in, as text, the way the server
    // source expects it.
    void RouteClubs(const std::string& value) {
        auto record = std::make_shared<RemoteConfigDTO>();
        record->ClubsEnabled = value;
        router.RouteEvent(EventValue(ShippedFlagsEvent::RecordChanged), EventParameter(record));
    }

    std::filesystem::path folder;
    std::shared_ptr<ShippedFlagsLogger> logger = std::make_shared<ShippedFlagsLogger>();
    EventRouter router;
    ShippedFlagsRemoteConfig remote;
};

TEST_F(FeatureFlagsShippedDatabaseTest, TheManagerHoldsEveryShippedFlagAndMakesTheShippedSources) {
    const FeatureFlagsDatabase database = ShippedDatabase();
    const auto manager = Make(database);
    // Compares the shipped flags with the enumeration itself, so a key added there without a
    // shipped definition fails here.
    EXPECT_EQ(manager->GetAllFeatureFlagKeys().size(), base::kWireEnumMembers<FeatureFlagKey>.size());
    for (const FeatureFlagDefinition& definition : database.featureFlagInfos) {
        const auto key = static_cast<FeatureFlagKey>(definition.Key);
        SCOPED_TRACE(std::string(base::WireEnumName(key)));
        const FeatureFlagInfo* info = manager->GetFeatureFlagInfoForKey(key);
        // Ends the test on a missing flag, because the checks below dereference the pointer.
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->DefaultValue, definition.DefaultValue);
        EXPECT_EQ(manager->IsFeatureEnabled(key), definition.DefaultValue);
        EXPECT_EQ(info->Providers, definition.Providers);
        // A definition may leave its priorities out; the manager then holds an empty map for it.
        EXPECT_EQ(info->ProviderPriorities, definition.ProviderPriorities.value_or(std::map<FeatureFlagsProviderName, int32_t>{}));
        EXPECT_EQ(info->LogChangedAnalytics, definition.LogChangedAnalytics);
        EXPECT_EQ(manager->GetFeatureFlagAnalyticsName(key), definition.AnalyticsName);
    }
    EXPECT_EQ(manager->ProvidersDatabase(), *database.providersDatabase);
    std::vector<std::string> types;
    for (const auto& source : manager->Providers()) types.push_back(source->TypeName());
    // The order is that of the shipped provider list, so reordering that file changes this
    // expectation.
    EXPECT_EQ(types, (std::vector<std::string>{"BrazeFeatureFlagsProvider", "RemoteConfigFeatureFlagsProvider", "QZServerFeatureFlagsProvider"}));
    EXPECT_EQ(remote.callbacks.size(), 1u) << "the vendor's source listens";

    // The platform's services start from the shipped database when it is given, and from the
    // server's list form otherwise.
    PlatformDataSettings settings;
    settings.shippedFlagsDatabase = database;
    // A cache file of its own, since the manager made above is still alive and uses the other one.
    settings.featureFlagsCacheFile = folder / "platform_cache";
    PlatformDataServices shipped(settings);
    EXPECT_EQ(shipped.Flags()->GetAllFeatureFlagKeys().size(), database.featureFlagInfos.size());
    EXPECT_EQ(shipped.Flags()->ProvidersDatabase(), *database.providersDatabase);
    // Without a shipped database the services start with no flags at all and get them only when
    // the server's list comes.
    settings.shippedFlagsDatabase.reset();
    PlatformDataServices listForm(settings);
    EXPECT_TRUE(listForm.Flags()->GetAllFeatureFlagKeys().empty());
}

// ClubsEnabled is shipped on by default (QZServer 0, vendor 1, marketing 2, as the shipped list
// gives them); the server's list, when it comes, gives it off and only QZServer.
TEST_F(FeatureFlagsShippedDatabaseTest, AShippedFlagTheServersListOverItAndAProvidersValue) {
    FeatureFlagsDatabase database = ShippedDatabase();
    // Set here on a local copy, so the cases do not depend on the default in the shipped file. It
    // is also the opposite of the server list's false, which makes it visible which of the two is
    // in force.
    DefinitionOf(database, FeatureFlagKey::ClubsEnabled).DefaultValue = true;
    // This list replaces the whole lookup, not just one flag: its single entry narrows the mask to
    // QZServer and drops the other shipped flags.
    const std::vector<FeatureFlagInfoDTO> serverList = {ServerFlag(FeatureFlagKey::ClubsEnabled, false, {{FeatureFlagsProviderName::QZServer, 4}})};
    constexpr FeatureFlagKey clubs = FeatureFlagKey::ClubsEnabled;

    struct Case {
        const char* name;
        bool serverSendsList;
        std::vector<std::string> steps;  // "server:<text>" routes the record, "vendor:<json>" fetches
        bool clubsAfter;
        std::vector<std::string> lines;  // lines the manager must have logged
    };
    // Shipped priorities put the vendor at 1 above the server at 0. So after the vendor's true,
    // the server's false is ignored and the flag stays true; in the other order the vendor's true
    // replaces the false. The IGNORED line quotes the value the flag keeps, here True. Under the
    // server's list the vendor is no longer in the mask, so its value is refused with a warning
    // whatever its shipped priority was.
    const std::vector<Case> cases = {
        {"known only from the shipped database: its default, no list", false, {}, true, {}},
        {"the server's list overrides the shipped default", true, {}, false, {"Setting the Database from ContentLatest (size:1)"}},
        {"a provider's value over the shipped default", false, {"server:false"}, false,
         {"SET feature flag 'ClubsEnabled' from provider 'QZServerFeatureFlagsProvider' with value 'False', but no test ID."}},
        {"the vendor outranks the server by the shipped priorities", false, {"vendor:{\"ClubsEnabled\": true}", "server:false"}, true,
         {"IGNORED feature flag 'ClubsEnabled' from provider 'QZServerFeatureFlagsProvider' with value 'True'"}},
        {"the vendor after the server wins by the shipped priorities", false, {"server:false", "vendor:{\"ClubsEnabled\": true}"}, true,
         {"SET feature flag 'ClubsEnabled' from provider 'RemoteConfigFeatureFlagsProvider' with value 'True', but no test ID."}},
        {"a delivery before readiness waits and lands on the shipped flag", false, {"early-server:false"}, false,
         {"Started coroutine for QZServerFeatureFlagsProvider Provider to set feature flags"}},
        {"under the server's list the vendor is outside the mask", true, {"vendor:{\"ClubsEnabled\": true}"}, false,
         {"warning: Received unexpected feature flag 'ClubsEnabled' from provider 'RemoteConfigFeatureFlagsProvider'"}},
        {"under the server's list its own provider sets the flag", true, {"server:true"}, true,
         {"SET feature flag 'ClubsEnabled' from provider 'QZServerFeatureFlagsProvider' with value 'True', but no test ID."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The logger is shared by all cases, so without this a line from an earlier case could
        // satisfy a later one.
        logger->lines.clear();
        const auto manager = Make(database);
        // Holds even in the cases where the server sends a list, because the list has not been
        // applied yet.
        EXPECT_TRUE(manager->IsFeatureEnabled(clubs)) << "before the content, the shipped default";
        std::vector<std::string> early;
        std::vector<std::string> later;
        // Comparing rfind at position 0 with 0 tests for a prefix. Steps marked early run before
        // readiness and the rest after it, each group in its written order.
        for (const std::string& step : c.steps) (step.rfind("early-", 0) == 0 ? early : later).push_back(step);
        // Early steps are taken to be server records: the prefix is cut off by its length, so
        // "early-server:false" routes "false".
        for (const std::string& step : early) RouteClubs(step.substr(std::string("early-server:").size()));
        EXPECT_TRUE(manager->IsFeatureEnabled(clubs)) << "a delivery before readiness changes nothing yet";
        // Either argument makes the manager ready. Null keeps the shipped flags, and the call also
        // applies a delivery that was waiting.
        manager->SetDatabaseFromContentLatest(c.serverSendsList ? &serverList : nullptr);
        for (const std::string& step : later) {
            // Both prefixes are seven characters long, so the same cut fits each: "server:false"
            // gives "false", and a vendor step gives its JSON text.
            if (step.rfind("server:", 0) == 0) RouteClubs(step.substr(7));
            if (step.rfind("vendor:", 0) == 0) remote.Fetched(step.substr(7));
        }
        EXPECT_EQ(manager->IsFeatureEnabled(clubs), c.clubsAfter);
        for (const std::string& line : c.lines) EXPECT_TRUE(logger->Holds(line)) << line;
        // A shipped flag the server's list leaves out reads false and has no info.
        EXPECT_EQ(manager->GetFeatureFlagInfoForKey(FeatureFlagKey::PitPassEnabled) != nullptr, !c.serverSendsList);
    }
}

// The two entries disagree in both default and provider, so the result shows which one was kept.
// The flag reads true and its mask is QZServer alone, which means that the second entry was
// discarded whole and not merged into the first.
TEST_F(FeatureFlagsShippedDatabaseTest, ADuplicateKeyInTheServersListKeepsTheFirstAndIsLogged) {
    const auto manager = Make(ShippedDatabase());
    const std::vector<FeatureFlagInfoDTO> serverList = {ServerFlag(FeatureFlagKey::ClubsEnabled, true, {{FeatureFlagsProviderName::QZServer, 1}}),
                                                        ServerFlag(FeatureFlagKey::ClubsEnabled, false, {{FeatureFlagsProviderName::Braze, 1}})};
    manager->SetDatabaseFromContentLatest(&serverList);
    EXPECT_TRUE(manager->IsFeatureEnabled(FeatureFlagKey::ClubsEnabled));
    // Must come before the next line, which dereferences the same lookup.
    ASSERT_NE(manager->GetFeatureFlagInfoForKey(FeatureFlagKey::ClubsEnabled), nullptr);
    EXPECT_EQ(manager->GetFeatureFlagInfoForKey(FeatureFlagKey::ClubsEnabled)->Providers, static_cast<int32_t>(FeatureFlagsProviderKey::QZServer));
    EXPECT_TRUE(logger->Holds("error: Trying to add duplicate entry with key ClubsEnabled to Feature Flags lookup - discarding."));
}

}  // namespace
}  // namespace pitlune
