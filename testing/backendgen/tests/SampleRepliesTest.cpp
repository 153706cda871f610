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

TEST(SampleRepliesTest, EveryRecordKindTheSyncReachesIsPresentInTheSamples) {
    // The content sample is the one with gaps (see MakeContent): its kinds are checked only
    // where the sync reaches them too.
    const std::set<std::type_index>& reachable = ReachableKinds<SyncResponse>();
    std::set<std::type_index> present;
    PresentKinds(*base::ReadWire<SyncResponse>(ReadSample(kSyncFile), "SyncResponse"), present);
    PresentKinds(*base::ReadWire<ContentLatestResponse>(ReadSample(kContentFile), "ContentLatestResponse"), present);
    std::vector<std::string> missing;
    for (const auto& kind : reachable) {
        if (!present.contains(kind)) missing.push_back(kiln::DemangledTypeName(kind.name()));
    }
    EXPECT_TRUE(missing.empty()) << testing::PrintToString(missing);
    // The walk reaches records nested several levels down, through arrays, maps and generics.
    EXPECT_TRUE(reachable.contains(typeid(RaceChallengeStatusDTO)));
    EXPECT_TRUE(reachable.contains(typeid(ClubTournamentContextLeaderboardDTO<ClubTournamentMemberLeaderboardEntryDTO>)));
}

}  // namespace
