/*
 * Checks that flag sources turn three kinds of input into deliveries: a server record routed as an
 * event, data fetched from the vendor, and marketing flags read when the bridge's event comes. The
 * fixture makes the sources from a provider list, records what each one delivers and passes it on
 * to a real manager. Sources unsubscribe when they are destroyed, so the router and the remote
 * configuration must outlive them. The deliveries list shows what a source sent, and the manager
 * shows what came of it.
 */
#include "platform/data/FeatureFlagProviders.h"

#include "platform/data/IPlatformDataServices.h"
#include "platform/data/marketing/InAppMessaging.h"
#include "wire/core/messages/RemoteConfigDTO.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace pitlune {
namespace {

using SourceKey = FeatureFlagsProviderKey;

// Two values, so that a test can route an event the server source did not subscribe to.
enum class SourceTestEvent { RecordChanged = 45, Other = 46 };

// The vendor's remote configuration as far as the sources use it: callbacks by handle.
class SourceTestRemoteConfig final : public IRemoteConfigManager {
public:
    int AddOnDataFetchedCallback(DataFetchedCallback callback) override {
        // Handles start at 1 and are not reused, so removing one cannot take away a callback that
        // was registered later.
        callbacks[++m_next] = std::move(callback);
        return m_next;
    }
    void RemoveOnDataFetchedCallback(int handle) override { callbacks.erase(handle); }
    // The fetch calls do nothing; tests push data to the listeners through Fetched.
    void FetchData(const std::string&, const std::string&, int32_t) override {}
    bool IsFetchComplete() const override { return true; }
    RemoteConfigData FetchedData() const override { return {}; }
    void Fetched(const std::string& text) {
        // Iterates over a copy, because a callback that adds or removes a handle would otherwise
        // change the map during the loop.
        const auto held = callbacks;
        for (const auto& [handle, callback] : held) callback(RemoteConfigData::Parse(text));
    }
    std::map<int, DataFetchedCallback> callbacks;

private:
    int m_next = 0;
};

// Each source over the real flag manager: ClubsEnabled (QZServer and the vendor) and
// WebStoreEnabled (the marketing SDK) are in the lookup; PitPassEnabled is not.
class FeatureFlagSourcesTest : public ::testing::Test {
protected:
    FeatureFlagSourcesTest() {
        folder = std::filesystem::temp_directory_path() / ("flag_sources_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(folder);
        std::vector<FeatureFlagInfoDTO> database;
        // All entries get the same priority, which suffices because no test here sets one flag
        // from two sources.
        for (const auto& [key, names] : std::vector<std::pair<FeatureFlagKey, std::vector<FeatureFlagsProviderName>>>{
                 {FeatureFlagKey::ClubsEnabled, {FeatureFlagsProviderName::QZServer, FeatureFlagsProviderName::KilnRemoteConfig}},
                 {FeatureFlagKey::WebStoreEnabled, {FeatureFlagsProviderName::Braze}}}) {
            FeatureFlagInfoDTO dto;
            dto.key = static_cast<int32_t>(key);
            dto.providers.emplace();
            for (const FeatureFlagsProviderName name : names) {
                auto entry = std::make_shared<FeatureFlagsProviderPriorityDTO>();
                entry->key = static_cast<int32_t>(name);
                entry->priority = 1;
                dto.providers->push_back(entry);
            }
            database.push_back(dto);
        }
        manager = std::make_unique<FeatureFlagsManager>(database, nullptr, folder / "feature_flags_cache");
        // Reports the game as not loaded, since the manager drops deliveries once it is.
        manager->isGameLoaded = [] { return false; };
        // Makes the manager ready, so that a source's delivery is applied during the event that
        // caused it.
        manager->SetDatabaseFromContentLatest(nullptr);
        // Sources deliver only the keys this returns. PitPassEnabled is not among them, so it is
        // filtered out before the manager could see it.
        parts.keys = [this] { return manager->GetAllFeatureFlagKeys(); };
        parts.router = &router;
        parts.serverRecordChanged = EventValue(SourceTestEvent::RecordChanged);
        parts.remoteConfig = &remote;
        // Returns the member as it is at the time of the call, so tests can change the marketing
        // flags after the source has been made.
        parts.readMarketingFlags = [this] { return marketingFlags; };
        parts.logError = [this](const std::string& line) { errors.push_back(line); };
    }
    ~FeatureFlagSourcesTest() override { std::filesystem::remove_all(folder); }

    // Notes each delivery as the type name and the number of flags before handing it to the
    // manager. The caller owns the returned sources, and dropping them ends their subscriptions.
    std::vector<std::unique_ptr<FeatureFlagsSource>> Sources(std::vector<FeatureFlagsProviderEntry> entries) {
        FeatureFlagsProvidersDatabase database;
        database.providerInfos = std::move(entries);
        auto sources = GetFeatureFlagsProviders(database, parts);
        for (const auto& source : sources)
            source->AddOnReceivedFeatureFlagsCallback([this](const FeatureFlagsData& data, const IFeatureFlagsProvider& provider) {
                deliveries.push_back(provider.TypeName() + " " + std::to_string(data.size()));
                manager->SetFeatureFlags(data, provider);
            });
        return sources;
    }
    void RouteRecord(const std::string& clubs) {
        auto record = std::make_shared<RemoteConfigDTO>();
        record->ClubsEnabled = clubs;
        record->PitPassEnabled = true;  // not in the lookup: never delivered
        router.RouteEvent(EventValue(SourceTestEvent::RecordChanged), EventParameter(record));
    }

    std::filesystem::path folder;
    std::unique_ptr<FeatureFlagsManager> manager;
    EventRouter router;
    SourceTestRemoteConfig remote;
    // Both an unset value and a set but empty list are meaningful, and the marketing test covers
    // each.
    std::optional<std::vector<SdkFeatureFlag>> marketingFlags;
    std::vector<std::string> errors;
    std::vector<std::string> deliveries;
    FeatureFlagsSourceParts parts;
};

// The order follows the position in the list, not the number in the third field: QZServer with 3
// stays ahead of Braze with 1. Disabled entries, None and an unknown key are skipped without
// leaving a null in the result.
TEST_F(FeatureFlagSourcesTest, OneSourcePerEnabledEntryInListOrderAndNoneForOtherKeys) {
    struct Case {
        const char* name;
        std::vector<FeatureFlagsProviderEntry> entries;
        std::vector<std::string> types;
    };
    const std::vector<Case> cases = {
        {"all three", {{true, SourceKey::Braze, 1}, {true, SourceKey::KilnRemoteConfig, 2}, {true, SourceKey::QZServer, 3}},
         {"BrazeFeatureFlagsProvider", "RemoteConfigFeatureFlagsProvider", "QZServerFeatureFlagsProvider"}},
        {"list order kept", {{true, SourceKey::QZServer, 3}, {true, SourceKey::Braze, 1}}, {"QZServerFeatureFlagsProvider", "BrazeFeatureFlagsProvider"}},
        {"disabled skipped", {{false, SourceKey::Braze, 1}, {true, SourceKey::QZServer, 3}}, {"QZServerFeatureFlagsProvider"}},
        {"none and unknown keys make nothing", {{true, SourceKey::None, 0}, {true, static_cast<SourceKey>(8), 0}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Destroyed at the end of each pass, so the subscriptions of one case do not reach the
        // next.
        const auto sources = Sources(c.entries);
        std::vector<std::string> types;
        for (const auto& source : sources) types.push_back(source->TypeName());
        EXPECT_EQ(types, c.types);
        for (std::size_t i = 0; i < sources.size(); ++i)
            EXPECT_EQ(sources[i]->ProviderName(), FeatureFlagsProviderInfo::KeyToName(sources[i]->GetFeatureFlagsProviderKey()));
    }
    // The parts are read when sources are made, so clearing the pointer affects the next call and
    // the enabled entry yields no source.
    parts.remoteConfig = nullptr;
    EXPECT_TRUE(Sources({{true, SourceKey::KilnRemoteConfig, 2}}).empty()) << "no vendor configuration: no vendor source";
}

TEST_F(FeatureFlagSourcesTest, TheServerRecordSetsTheFlagAndAnythingElseOnTheEventIsIgnored) {
    auto sources = Sources({{true, SourceKey::QZServer, 3}});
    // Case and surrounding spaces are ignored when the record's text is read as a boolean.
    RouteRecord(" TRUE ");
    EXPECT_TRUE(manager->IsFeatureEnabled(FeatureFlagKey::ClubsEnabled));
    // Three inputs that must deliver nothing: a parameter of another type, a null record of the
    // right type, and a valid record on another event.
    router.RouteEvent(EventValue(SourceTestEvent::RecordChanged), EventParameter(std::string("not a record")));
    router.RouteEvent(EventValue(SourceTestEvent::RecordChanged), EventParameter(std::shared_ptr<RemoteConfigDTO>()));
    router.RouteEvent(EventValue(SourceTestEvent::Other), EventParameter(std::make_shared<RemoteConfigDTO>()));
    // The 1 is the number of flags delivered: the record also sets PitPassEnabled, which is left
    // out.
    EXPECT_EQ(deliveries, (std::vector<std::string>{"QZServerFeatureFlagsProvider 1"}));
    RouteRecord("false");
    EXPECT_FALSE(manager->IsFeatureEnabled(FeatureFlagKey::ClubsEnabled));
    sources.clear();  // the subscription goes with the source
    RouteRecord("true");
    EXPECT_FALSE(manager->IsFeatureEnabled(FeatureFlagKey::ClubsEnabled));
    // Two deliveries, from the TRUE and the false records; the one routed after the sources were
    // cleared adds none.
    EXPECT_EQ(deliveries.size(), 2u);
}

TEST_F(FeatureFlagSourcesTest, TheVendorsValidDataSetsTheFlagAndItsCallbackGoesWithTheSource) {
    auto sources = Sources({{true, SourceKey::KilnRemoteConfig, 2}});
    // The source registers as soon as it is made, before any data has been fetched.
    ASSERT_EQ(remote.callbacks.size(), 1u);
    // A flag can be given as an object with its state and test ID. The second one is a plain
    // boolean, but its key is not in the lookup.
    remote.Fetched(R"({"ClubsEnabled": {"IsEnabled": true, "TestID": "t-7"}, "PitPassEnabled": true})");
    EXPECT_TRUE(manager->IsFeatureEnabled(FeatureFlagKey::ClubsEnabled));
    remote.Fetched("not json");  // invalid data: ignored
    // This parses as JSON, but an array holds no named flags, so it is ignored like the unreadable
    // text before it.
    remote.Fetched("[1, 2]");
    EXPECT_EQ(deliveries, (std::vector<std::string>{"RemoteConfigFeatureFlagsProvider 1"}));
    sources.clear();
    EXPECT_TRUE(remote.callbacks.empty());
}

TEST_F(FeatureFlagSourcesTest, TheMarketingFlagsAreReadAtTheBridgesEventAndAnEmptyListIsLogged) {
    auto sources = Sources({{true, SourceKey::Braze, 1}});
    // A second start replaces the callback but does not subscribe twice.
    sources[0]->AddOnReceivedFeatureFlagsCallback([this](const FeatureFlagsData& data, const IFeatureFlagsProvider& provider) {
        // The different prefix tells which callback ran: only this one may, since it replaced the
        // one Sources had installed.
        deliveries.push_back("again " + std::to_string(data.size()));
        manager->SetFeatureFlags(data, provider);
    });
    const EventValue changed(marketing::BrazeHandler::Event::FeatureFlagsStatusChanged);
    // The event only prompts a read: the flags come from readMarketingFlags, not from this text.
    // Here that value is still unset, and after the next line it is an empty list; both log the
    // same error and deliver nothing.
    router.RouteEvent(changed, EventParameter(std::string("f1")));
    marketingFlags.emplace();
    router.RouteEvent(changed, EventParameter(std::string("f2")));
    EXPECT_EQ(errors, (std::vector<std::string>{"Braze :: No feature flags received", "Braze :: No feature flags received"}));
    marketingFlags = std::vector<SdkFeatureFlag>{{"WebStoreEnabled", true, {{"isEnabled", true}}}, {"PitPassEnabled", true, {{"isEnabled", true}}}};
    router.RouteEvent(changed, EventParameter(std::string("f3")));
    // A single entry shows two things: the replaced callback stayed silent, and the event reached
    // the source once despite the second start. The count is 1 because PitPassEnabled is filtered
    // out.
    EXPECT_EQ(deliveries, (std::vector<std::string>{"again 1"}));
    EXPECT_TRUE(manager->IsFeatureEnabled(FeatureFlagKey::WebStoreEnabled));
    sources.clear();
    router.RouteEvent(changed, EventParameter(std::string("f4")));
    EXPECT_EQ(deliveries.size(), 1u);
}

}  // namespace
}  // namespace pitlune
