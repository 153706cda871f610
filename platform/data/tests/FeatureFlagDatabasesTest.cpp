// The designers' provider list and flag database: their validation step by step (tables of
// edited assets and what validation makes of them, with the errors it logs), the provider look-up
// by mask, the JSON forms, and the shipped assets, which validation must leave as they are.

#include "platform/data/FeatureFlagDatabases.h"

#include "base/JsonWire.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace pitlune::flag_databases_test {
namespace {

using Key = FeatureFlagsProviderKey;
using Name = FeatureFlagsProviderName;
using Entries = std::vector<FeatureFlagsProviderEntry>;

class RecordingLogger final : public ILogger {
public:
    void Log(const std::string& message) override { lines.push_back(message); }
    void LogWarning(const std::string& message) override { warnings.push_back(message); }
    void LogError(const std::string& message) override { errors.push_back(message); }
    void LogException(const std::exception& exception) override { errors.push_back(exception.what()); }
    std::vector<std::string> lines, warnings, errors;
};

const std::string kNoneError = "Found at least one entry with key None in FeatureFlagsProvidersDatabase! Deleting them all as this is not a valid key.";
std::string DuplicateProvider(const char* key) {
    return std::string("Found multiple entries with key ") + key + " in FeatureFlagsProvidersDatabase!  Deleting duplicates.";
}

TEST(FeatureFlagsProvidersDatabaseTest, ValidationLeavesOneEntryPerValidKeyInNameOrder) {
    struct Case {
        const char* what;
        Entries before;
        Entries after;
        std::vector<std::string> errors;
    };
    const std::vector<Case> cases = {
        {"valid and in order: unchanged",
         {{true, Key::Braze, 2}, {false, Key::KilnRemoteConfig, 1}, {true, Key::QZServer, 0}},
         {{true, Key::Braze, 2}, {false, Key::KilnRemoteConfig, 1}, {true, Key::QZServer, 0}},
         {}},
        {"valid out of order: sorted by the keys' names, silently",
         {{true, Key::QZServer, 0}, {true, Key::KilnRemoteConfig, 1}, {true, Key::Braze, 2}},
         {{true, Key::Braze, 2}, {true, Key::KilnRemoteConfig, 1}, {true, Key::QZServer, 0}},
         {}},
        // QZServer is handled before Braze's duplicate goes, so it is one above that duplicate.
        {"two Braze entries and no QZServer: the first Braze stays, QZServer appended",
         {{true, Key::Braze, 3}, {true, Key::KilnRemoteConfig, 1}, {false, Key::Braze, 7}},
         {{true, Key::Braze, 3}, {true, Key::KilnRemoteConfig, 1}, {true, Key::QZServer, 8}},
         {DuplicateProvider("Braze")}},
        {"None entries all go, with one error",
         {{true, Key::None, 0}, {true, Key::Braze, 2}, {true, Key::None, 5}, {true, Key::KilnRemoteConfig, 1}, {true, Key::QZServer, 0}},
         {{true, Key::Braze, 2}, {true, Key::KilnRemoteConfig, 1}, {true, Key::QZServer, 0}},
         {kNoneError}},
        {"three of one key: the first stays, one error",
         {{true, Key::QZServer, 4}, {true, Key::QZServer, 5}, {true, Key::Braze, 2}, {true, Key::QZServer, 6}, {true, Key::KilnRemoteConfig, 1}},
         {{true, Key::Braze, 2}, {true, Key::KilnRemoteConfig, 1}, {true, Key::QZServer, 4}},
         {DuplicateProvider("QZServer")}},
        {"an empty list: every key appended, each one above the last",
         {},
         {{true, Key::Braze, 2}, {true, Key::KilnRemoteConfig, 1}, {true, Key::QZServer, 0}},
         {}},
        {"negative priorities: the next is one above the highest",
         {{true, Key::Braze, -5}, {true, Key::KilnRemoteConfig, -2}},
         {{true, Key::Braze, -5}, {true, Key::KilnRemoteConfig, -2}, {true, Key::QZServer, -1}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FeatureFlagsProvidersDatabase database{c.before};
        RecordingLogger logger;
        database.Validate(logger);
        EXPECT_EQ(database.providerInfos, c.after);
        EXPECT_EQ(logger.errors, c.errors);
        EXPECT_TRUE(database.AreFeatureFlagsProvidersSorted());
        // A second validation finds nothing to change.
        RecordingLogger again;
        FeatureFlagsProvidersDatabase validated = database;
        validated.Validate(again);
        EXPECT_EQ(validated, database);
        EXPECT_TRUE(again.errors.empty());
    }
}

TEST(FeatureFlagsProvidersDatabaseTest, TheEntriesOfAMaskAreThoseWithNoBitOutsideIt) {
    const FeatureFlagsProvidersDatabase database{
        {{true, Key::QZServer, 0}, {false, Key::Braze, 2}, {true, Key::None, 9}, {true, Key::KilnRemoteConfig, 1}}};
    struct Case {
        int32_t mask;
        std::vector<Key> found;
    };
    const Case cases[] = {
        {0, {Key::None}},
        {1, {Key::QZServer, Key::None}},
        {4, {Key::Braze, Key::None}},  // a disabled entry is still found
        {6, {Key::Braze, Key::None, Key::KilnRemoteConfig}},
        {7, {Key::QZServer, Key::Braze, Key::None, Key::KilnRemoteConfig}},
        {8, {Key::None}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        std::vector<Key> found;
        for (const auto& entry : database.GetProvidersInfo(c.mask)) found.push_back(entry.Key);
        EXPECT_EQ(found, c.found);
    }
}

// A database of every key with the same definition, then edited by the case.
FeatureFlagsDatabase EveryKey(const FeatureFlagDefinition& shape) {
    FeatureFlagsDatabase database;
    database.providersDatabase = FeatureFlagsProvidersDatabase{{{true, Key::Braze, 20}, {true, Key::KilnRemoteConfig, 10}, {true, Key::QZServer, 0}}};
    for (const auto& member : base::kWireEnumMembers<FeatureFlagKey>) {
        FeatureFlagDefinition info = shape;
        info.Key = static_cast<int32_t>(member.value);
        info.AnalyticsName = std::string(base::WireEnumName(member.value));
        database.featureFlagInfos.push_back(info);
    }
    return database;
}

const FeatureFlagDefinition* Of(const FeatureFlagsDatabase& database, FeatureFlagKey key, size_t nth = 0) {
    for (const auto& info : database.featureFlagInfos) {
        if (info.Key == static_cast<int32_t>(key) && nth-- == 0) return &info;
    }
    return nullptr;
}

TEST(FeatureFlagsDatabaseTest, ValidationKeepsOneDefinitionPerKeyAndOnlyThePrioritiesOfItsProviders) {
    const int32_t all = 1 | 2 | 4;
    const std::map<Name, int32_t> defaults{{Name::QZServer, 0}, {Name::KilnRemoteConfig, 10}, {Name::Braze, 20}};
    const FeatureFlagDefinition valid{0, false, all, defaults, true, ""};
    struct Case {
        const char* what;
        std::function<void(FeatureFlagsDatabase&)> edit;
        std::function<void(const FeatureFlagsDatabase&)> check;
        std::vector<std::string> errors;
    };
    const std::vector<Case> cases = {
        {"a valid database: unchanged", [](FeatureFlagsDatabase&) {}, [](const FeatureFlagsDatabase&) {}, {}},
        {"a duplicate: the first stays",
         [](FeatureFlagsDatabase& d) {
             FeatureFlagDefinition copy = *Of(d, FeatureFlagKey::ClubsEnabled);
             copy.DefaultValue = true;
             d.featureFlagInfos.push_back(copy);
             d.featureFlagInfos.push_back(copy);
         },
         [](const FeatureFlagsDatabase& d) {
             EXPECT_FALSE(Of(d, FeatureFlagKey::ClubsEnabled)->DefaultValue);
             EXPECT_EQ(Of(d, FeatureFlagKey::ClubsEnabled, 1), nullptr);
         },
         {"Found multiple entries with key ClubsEnabled in FeatureFlagsDatabase! Deleting duplicates."}},
        {"a missing key: appended, logging its changes under its name, off, with no providers",
         [](FeatureFlagsDatabase& d) { std::erase_if(d.featureFlagInfos, [](const auto& i) { return i.Key == 7; }); },
         [](const FeatureFlagsDatabase& d) {
             const FeatureFlagDefinition* added = Of(d, FeatureFlagKey::DevadCreatorRegistrationEnabled);
             ASSERT_NE(added, nullptr);
             EXPECT_EQ(*added, (FeatureFlagDefinition{7, false, 0, std::map<Name, int32_t>{}, true, "DevadCreatorRegistrationEnabled"}));
         },
         {}},
        {"a key the game does not have: removed",
         [](FeatureFlagsDatabase& d) { d.featureFlagInfos.push_back({99, true, all, {}, true, "Gone"}); },
         [](const FeatureFlagsDatabase& d) {
             EXPECT_TRUE(std::none_of(d.featureFlagInfos.begin(), d.featureFlagInfos.end(), [](const auto& i) { return i.Key == 99; }));
         },
         {}},
        {"an empty analytics name: the member name",
         [](FeatureFlagsDatabase& d) { d.featureFlagInfos[3].AnalyticsName.clear(); },
         [](const FeatureFlagsDatabase& d) { EXPECT_EQ(Of(d, FeatureFlagKey::ClubTournamentsEnabled)->AnalyticsName, "ClubTournamentsEnabled"); },
         {}},
        {"no priorities: the providers' defaults for the mask",
         [](FeatureFlagsDatabase& d) {
             d.featureFlagInfos[2].ProviderPriorities.reset();
             d.featureFlagInfos[2].Providers = 1 | 4;
         },
         [](const FeatureFlagsDatabase& d) {
             EXPECT_EQ(Of(d, FeatureFlagKey::ClubsEnabled)->ProviderPriorities, (std::map<Name, int32_t>{{Name::QZServer, 0}, {Name::Braze, 20}}));
         },
         {}},
        {"own priorities stay; Unknown and providers outside the mask go",
         [](FeatureFlagsDatabase& d) {
             d.featureFlagInfos[1].Providers = 2;
             d.featureFlagInfos[1].ProviderPriorities = std::map<Name, int32_t>{{Name::Unknown, 3}, {Name::KilnRemoteConfig, 99}, {Name::Braze, 1}};
         },
         [](const FeatureFlagsDatabase& d) {
             EXPECT_EQ(Of(d, FeatureFlagKey::PitPassEnabled)->ProviderPriorities, (std::map<Name, int32_t>{{Name::KilnRemoteConfig, 99}}));
         },
         {}},
        {"out of order: sorted by key",
         [](FeatureFlagsDatabase& d) { std::reverse(d.featureFlagInfos.begin(), d.featureFlagInfos.end()); },
         [](const FeatureFlagsDatabase& d) { EXPECT_EQ(d.featureFlagInfos.front().Key, 0); },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FeatureFlagsDatabase database = EveryKey(valid);
        c.edit(database);
        RecordingLogger logger;
        database.Validate(logger);
        EXPECT_EQ(logger.errors, c.errors);
        EXPECT_EQ(database.featureFlagInfos.size(), base::kWireEnumMembers<FeatureFlagKey>.size());
        EXPECT_TRUE(database.AreFeatureFlagsSorted());
        c.check(database);
        FeatureFlagsDatabase again = database;
        RecordingLogger quiet;
        again.Validate(quiet);
        EXPECT_EQ(again, database) << "a second validation changes nothing";
        EXPECT_TRUE(quiet.errors.empty());
    }

    // Without a provider list nothing is touched.
    FeatureFlagsDatabase orphan = EveryKey(valid);
    orphan.name = "flags.json";
    orphan.providersDatabase.reset();
    orphan.featureFlagInfos.push_back({99, false, 0, std::nullopt, false, ""});
    const FeatureFlagsDatabase before = orphan;
    RecordingLogger logger;
    orphan.Validate(logger);
    EXPECT_EQ(orphan, before);
    EXPECT_EQ(logger.errors, (std::vector<std::string>{"Missing FeatureFlagsProvidersDatabase in flags.json.  Please assign one in the "
                                                       "inspector otherwise runtime and editor logic will function incorrectly."}));
}

TEST(FeatureFlagsDatabaseTest, TheShippedAssetsAreValidAsTheyStand) {
    const std::filesystem::path folder = std::filesystem::path(PITLUNE_SOURCE_DIR) / "data/client";
    auto read = [](const std::filesystem::path& path) {
        std::ifstream file(path);
        return nlohmann::json::parse(file);
    };
    const FeatureFlagsProvidersDatabase providers = ReadProvidersDatabase(read(folder / "feature_flag_providers.json"));
    const FeatureFlagsDatabase asShipped = ReadFlagsDatabase(read(folder / "feature_flags.json"), providers);
    RecordingLogger logger;
    const FeatureFlagsDatabase loaded = LoadFeatureFlagsDatabase(folder / "feature_flag_providers.json", folder / "feature_flags.json", logger);
    EXPECT_TRUE(logger.errors.empty()) << logger.errors.front();
    EXPECT_EQ(loaded.providersDatabase, asShipped.providersDatabase) << "validation changed the shipped provider list";
    EXPECT_EQ(loaded.featureFlagInfos, asShipped.featureFlagInfos) << "validation changed the shipped flags";
    EXPECT_EQ(loaded.featureFlagInfos.size(), base::kWireEnumMembers<FeatureFlagKey>.size());
    // The JSON form reads back the same.
    EXPECT_EQ(ReadFlagsDatabase(WriteFlagsDatabase(loaded), providers).featureFlagInfos, loaded.featureFlagInfos);
    EXPECT_EQ(ReadProvidersDatabase(WriteProvidersDatabase(providers)), providers);
}

TEST(FeatureFlagsDatabaseTest, MalformedAssetsAreRefusedNamingTheEntry) {
    struct Case {
        const char* providers;
        const char* flags;
        const char* named;
    };
    const Case cases[] = {
        {R"({"key":"Braze"})", "[]", "the provider list is not an array"},
        {R"([{"key":"Braze"},{"key":"Nobody"}])", "[]", "unknown provider key \"Nobody\""},
        {R"([{"key":"Braze","defaultPriority":"high"}])", "[]", "provider entry 0: \"defaultPriority\" has the wrong type"},
        {"[]", R"([{"key":"ClubsEnabled"},{"key":"NoSuchFlag"}])", "flag entry 1: unknown key \"NoSuchFlag\""},
        {"[]", R"([{"key":"ClubsEnabled","providers":["Mail"]}])", "unknown provider key \"Mail\""},
        {"[]", R"([{"key":2,"providerPriorities":{"QZServer":1.5}}])", "flag entry 0: the priority of QZServer is no integer"},
        {"[]", R"([{"key":2,"providerPriorities":{"Post":1}}])", "unknown provider name \"Post\""},
        {"[]", R"([3])", "flag entry 0 is not an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        try {
            (void)ReadFlagsDatabase(nlohmann::json::parse(c.flags), ReadProvidersDatabase(nlohmann::json::parse(c.providers)));
            ADD_FAILURE() << "read";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace pitlune::flag_databases_test
