#include "base/JsonWireReader.h"
#include "base/JsonWireTesting.h"
#include "base/JsonWireWriter.h"
#include "engine/Log.h"
#include "testing/backendgen/SampleReplies.h"

#include <gtest/gtest.h>

#include <fstream>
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

}  // namespace
