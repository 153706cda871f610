#include "backend/api/FTUEFlags.h"
#include "base/JsonWireReader.h"
#include "base/JsonWireTesting.h"
#include "base/JsonWireWriter.h"
#include "engine/Log.h"
#include "testing/backendgen/SampleCoherence.h"
#include "testing/backendgen/SampleReplies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <typeindex>
#include <vector>

namespace {

using namespace pitlune;
using namespace pitlune::samples;

std::string ReadSample(const char* name) {
    std::ifstream in(std::string(PITLUNE_BACKEND_SAMPLES) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string body = text.str();
    if (!body.empty() && body.back() == '\n') body.pop_back();
    return body;
}

TEST(SampleRepliesTest, CheckedInSamplesAreTheGeneratorsOutput) {
    const auto sync = MakeHeavySync();
    const auto content = MakeContent();
    const std::string syncText = ReadSample(kSyncFile);
    const std::string contentText = ReadSample(kContentFile);
    // Regenerate with: backend-samples testing/data/backend
    EXPECT_EQ(SampleJson(*sync), syncText);
    EXPECT_EQ(SampleJson(*content), contentText);
    EXPECT_GT(syncText.size(), 800000u);
    EXPECT_LT(syncText.size(), 1300000u);
}

TEST(SampleRepliesTest, SamplesDecodeToEveryMemberAsGenerated) {
    const auto sync = base::ReadWire<SyncResponse>(ReadSample(kSyncFile), "SyncResponse");
    ASSERT_TRUE(sync);
    EXPECT_TRUE(base::WireEqual(*sync, *MakeHeavySync()));
    const auto content = base::ReadWire<ContentLatestResponse>(ReadSample(kContentFile), "ContentLatestResponse");
    ASSERT_TRUE(content);
    EXPECT_TRUE(base::WireEqual(*content, *MakeContent()));
}

TEST(SampleRepliesTest, ContentCacheRecordWritesAndReadsBackEqual) {
    const auto content = base::ReadWire<ContentLatestResponse>(ReadSample(kContentFile), "ContentLatestResponse");
    ASSERT_TRUE(content);
    const std::string written = base::WriteWire(*content);
    const auto back = base::ReadWire<ContentLatestResponse>(written, "ContentLatestResponse");
    ASSERT_TRUE(back);
    EXPECT_TRUE(base::WireEqual(*back, *content));
    EXPECT_EQ(base::WriteWire(*back), written);
    // The content record's own members write exactly as the sample holds them (the base's
    // reply keys are receive-only and drop out).
    EXPECT_NE(written.find("\"globalhash\":"), std::string::npos);
}

// The record kinds a decoded value holds non-null.
template <typename T>
void PresentKinds(const T& value, std::set<std::type_index>& kinds) {
    using namespace base::json_detail;
    if constexpr (IsOptional<T>::value || IsSharedPtr<T>::value) {
        if (value) PresentKinds(*value, kinds);
    } else if constexpr (IsMap<T>::value) {
        for (const auto& [key, item] : value) PresentKinds(item, kinds);
    } else if constexpr (base::wire_detail::IsSequence<T>::value || base::wire_detail::IsSet<T>::value) {
        for (const auto& item : value) PresentKinds(item, kinds);
    } else if constexpr (base::WireRecord<T>) {
        kinds.insert(typeid(T));
        base::WireFieldsOf<T>().ForEach([&](const auto& field) { PresentKinds(field.Of(value), kinds); });
    }
}

// The record kinds a reply reaches that its sample, on its own, does not hold.
template <typename Reply>
std::vector<std::string> KindsMissingFrom(const char* file) {
    std::set<std::type_index> present;
    const auto reply = base::ReadWire<Reply>(ReadSample(file), file);
    if (reply) PresentKinds(*reply, present);
    std::vector<std::string> missing;
    for (const auto& kind : ReachableKinds<Reply>()) {
        if (!present.contains(kind)) missing.push_back(kiln::DemangledTypeName(kind.name()));
    }
    return missing;
}

TEST(SampleRepliesTest, EachSampleHoldsEveryRecordKindItsReplyReaches) {
    EXPECT_EQ(KindsMissingFrom<SyncResponse>(kSyncFile), std::vector<std::string>{});
    EXPECT_EQ(KindsMissingFrom<ContentLatestResponse>(kContentFile), std::vector<std::string>{});
    // The walk reaches records nested several levels down, through arrays, maps and generics,
    // and the content reply's whole catalogue.
    const auto& sync = ReachableKinds<SyncResponse>();
    EXPECT_TRUE(sync.contains(typeid(RaceChallengeStatusDTO)));
    EXPECT_TRUE(sync.contains(typeid(ClubTournamentContextLeaderboardDTO<ClubTournamentMemberLeaderboardEntryDTO>)));
    const auto& content = ReachableKinds<ContentLatestResponse>();
    for (const std::type_index kind : {std::type_index(typeid(SeriesDTO)), std::type_index(typeid(CrateDTO)),
                                       std::type_index(typeid(IAPDTO)), std::type_index(typeid(TeamLoadoutDTO))}) {
        EXPECT_TRUE(content.contains(kind)) << kiln::DemangledTypeName(kind.name());
    }
}

// The fuzz targets' sample seeds are the current samples: after a change to the generator,
// regenerate with "backend-samples testing/data/backend fuzz".
TEST(SampleRepliesTest, FuzzSeedsAreTheCurrentSamples) {
    const auto content = MakeContent();
    const auto seeds = SampleSeeds(std::string(PITLUNE_SOURCE_DIR) + "/fuzz", ReadSample(kSyncFile),
                                   ReadSample(kContentFile), ContentCacheText(content));
    std::set<std::string> targets;
    for (const auto& seed : seeds) {
        std::ifstream in(seed.path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_TRUE(text.str() == seed.text) << seed.path << " is not the current sample";
        targets.insert(seed.path.parent_path().filename().string());
    }
    // The reply decoders and the content cache loader are among the seeded targets.
    for (const char* target : {"wire_sync", "wire_content", "persistence_content_cache"}) {
        EXPECT_TRUE(targets.contains(target)) << target;
    }
    // The cache seed is a cache file the client reads back to the same content.
    const auto cache = base::ReadWire<ContentCacheSaveData>(ContentCacheText(content), "content_cache");
    ASSERT_TRUE(cache && cache->_contentResponse);
    EXPECT_EQ(cache->_globalHash, content->globalhash);
    EXPECT_EQ(base::WriteWire(*cache->_contentResponse), base::WriteWire(*content));
}

// The samples agree with the race server's design data and with each other: the content's
// drivers and car parts are the design cards, typed as such (the card manager sorts cards by
// type), and the heavy player's deck names content cards only, each once, at a level it has.
TEST(SampleRepliesTest, TheSamplesHoldTheDesignCardsAndTheDeckNamesThem) {
    const DesignCards design = LoadDesignCards(std::string(PITLUNE_SOURCE_DIR) + "/data/design");
    const auto content = base::ReadWire<ContentLatestResponse>(ReadSample(kContentFile), "ContentLatestResponse");
    const auto sync = base::ReadWire<SyncResponse>(ReadSample(kSyncFile), "SyncResponse");
    ASSERT_TRUE(content && sync && sync->deck);

    std::map<std::string, int32_t> levels;  // content card id -> number of levels
    std::vector<std::string> drivers, components;
    for (const auto& driver : content->drivers.value_or(std::vector<std::shared_ptr<DriverDTO>>{})) {
        if (!driver) continue;
        EXPECT_EQ(driver->cardType, DriverExportData::k_driverCardType) << *driver->id;
        drivers.push_back(driver->id.value_or(""));
        levels[drivers.back()] = driver->driverStatsPerLevel ? static_cast<int32_t>(driver->driverStatsPerLevel->size()) : 0;
    }
    std::set<int32_t> partTypes;
    for (const auto& component : content->carparts.value_or(std::vector<std::shared_ptr<CarComponentDTO>>{})) {
        if (!component) continue;
        EXPECT_EQ(component->cardType, CarComponentExportData::k_componentCardType) << *component->id;
        partTypes.insert(component->carPartType);
        components.push_back(component->id.value_or(""));
        levels[components.back()] =
            component->carPartStatsPerLevel ? static_cast<int32_t>(component->carPartStatsPerLevel->size()) : 0;
    }
    std::vector<std::string> designDrivers, designComponents;
    for (const auto& driver : design.drivers) designDrivers.push_back(driver.id);
    for (const auto& component : design.components) designComponents.push_back(component.id);
    EXPECT_EQ(drivers, designDrivers);
    EXPECT_EQ(components, designComponents);
    EXPECT_EQ(partTypes, (std::set<int32_t>{0, 1, 2, 3, 4, 5}));
    for (const auto& [id, count] : levels) EXPECT_GT(count, 0) << id << " has no levels";

    // Each deck list names cards of its own kind, each once.
    const std::pair<const base::WireRecordArray<CardRecordDTO>*, const std::vector<std::string>*> lists[] = {
        {&sync->deck->drivers, &drivers}, {&sync->deck->carparts, &components}};
    for (const auto& [records, kind] : lists) {
        ASSERT_TRUE(records->has_value());
        std::set<std::string> named;
        for (const auto& record : **records) {
            if (!record) continue;
            const std::string id = record->cardId.value_or("");
            EXPECT_NE(std::find(kind->begin(), kind->end(), id), kind->end()) << id << " is no content card of its list";
            EXPECT_TRUE(named.insert(id).second) << id << " is named twice";
            EXPECT_GE(record->level, 0) << id;
            EXPECT_LT(record->level, levels[id]) << id << ": the wire level counts from 0";
            EXPECT_GT(record->amount, 0) << id;
        }
        EXPECT_EQ(named.size(), kind->size()) << "the heavy player holds every content card";
    }
}

// The content turns on the features the fixture serves and names each flag the client knows
// once; the heavy player is past the first run (every server flag completed, which the
// first-run flow reads as finished) and in a club the client can place.
TEST(SampleRepliesTest, TheSamplesFlagsFirstRunAndClubAreOnesTheClientKnows) {
    const auto content = base::ReadWire<ContentLatestResponse>(ReadSample(kContentFile), "ContentLatestResponse");
    const auto sync = base::ReadWire<SyncResponse>(ReadSample(kSyncFile), "SyncResponse");
    ASSERT_TRUE(content && content->featureFlagsDatabase && sync && sync->ftueProgress && sync->club);

    std::map<int32_t, bool> flags;
    for (const auto& info : *content->featureFlagsDatabase) {
        if (!info) continue;
        EXPECT_FALSE(base::WireEnumName(static_cast<FeatureFlagKey>(info->key)).empty()) << info->key;
        EXPECT_TRUE(flags.emplace(info->key, info->defaultValue).second) << info->key << " is named twice";
        ASSERT_TRUE(info->providers && !info->providers->empty()) << info->key;
        for (const auto& provider : *info->providers)
            if (provider) {
                EXPECT_TRUE(provider->key >= 0 && provider->key <= 2) << info->key;
            }
    }
    EXPECT_EQ(flags.size(), base::kWireEnumMembers<FeatureFlagKey>.size());
    std::set<int32_t> on;
    for (const auto& [key, value] : flags)
        if (value) on.insert(key);
    EXPECT_EQ(on, (std::set<int32_t>{static_cast<int32_t>(FeatureFlagKey::ClubsEnabled),
                                     static_cast<int32_t>(FeatureFlagKey::FeatureRacesEnabled),
                                     static_cast<int32_t>(FeatureFlagKey::WebStoreEnabled)}));

    const FTUEProgressDTO& progress = *sync->ftueProgress;
    ASSERT_TRUE(progress.ftueFlags);
    for (int32_t flag = 1; FTUEServerFlagName(static_cast<EFTUEServerFlag>(flag)); ++flag) {
        const std::string name(*FTUEServerFlagName(static_cast<EFTUEServerFlag>(flag)));
        ASSERT_TRUE(progress.ftueFlags->contains(name)) << name;
        EXPECT_EQ(progress.ftueFlags->at(name), static_cast<int32_t>(EFTUEFlagState::Completed)) << name;
    }

    const QZ::Clubs::QZClub& club = *sync->club;
    EXPECT_NE(club.clubId, base::Guid());
    EXPECT_FALSE(club.name.value_or("").empty());
    EXPECT_TRUE(club.clubDivision >= 0 && club.clubDivision <= static_cast<int32_t>(ClubDivision::Top100Champions));
    EXPECT_EQ(club.location, "WORLD");
}

// The content's tracks are the design data's, one per layout and named by it (the race server's
// race-ready message names a track by that GUID), and every feature race of the sync runs on one
// of them, so the client can build the races.
TEST(SampleRepliesTest, TheContentsTracksAreTheDesignTracksAndTheFeatureRacesRunOnThem) {
    const DesignCards design = LoadDesignCards(std::string(PITLUNE_SOURCE_DIR) + "/data/design");
    const auto content = base::ReadWire<ContentLatestResponse>(ReadSample(kContentFile), "ContentLatestResponse");
    const auto sync = base::ReadWire<SyncResponse>(ReadSample(kSyncFile), "SyncResponse");
    ASSERT_TRUE(content && content->trackData && sync && sync->featureRaces && sync->featureRaces->featureRaces);
    std::set<std::string> layouts;
    for (const auto& track : design.tracks) layouts.insert(track.trackGuid);
    ASSERT_FALSE(layouts.empty());
    std::set<std::string> ids;
    for (const auto& track : *content->trackData) {
        if (!track) continue;
        const std::string id = track->id.value_or("");
        EXPECT_EQ(id, track->trackGuid.value_or("")) << "a track is named by its layout";
        EXPECT_TRUE(layouts.contains(id)) << id << " is no design layout";
        EXPECT_TRUE(ids.insert(id).second) << id << " is listed twice";
        EXPECT_GT(track->lapcount, 0) << id;
        EXPECT_TRUE(track->weather) << id;
    }
    EXPECT_EQ(ids, layouts) << "one track per layout";
    for (const auto& race : *sync->featureRaces->featureRaces) {
        if (!race) continue;
        EXPECT_TRUE(ids.contains(race->trackId.value_or(""))) << race->id.value_or("(no id)");
    }
}

}  // namespace

