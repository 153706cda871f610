/*
 * Checks the typed entry points over the wire reader and writer: the type name that WireTypeName
 * cuts out of the compiler's function signature, its use in error messages, and a round trip
 * through Serialize and Deserialize.
 */
#include "wire/core/resolver/GeneratedResolver.h"
#include "wire/core/messages/ContentMessages.h"
#include "wire/core/messages/LoginMessages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace Quarn::Networking::Resolvers;

TEST(GeneratedResolverTest, ErrorsNameTheRecordType) {
    EXPECT_EQ(WireTypeName<pitlune::LoginResponse>(), "LoginResponse");
    // Only scopes outside angle brackets are cut, so the argument keeps its "pitlune::" while the
    // outer namespaces go.
    EXPECT_EQ(WireTypeName<Quarn::ServerResponses::BaseResponse<pitlune::QZUserAppProfile>>(),
              "BaseResponse<pitlune::QZUserAppProfile>");
    try {
        Deserialize<pitlune::LoginResponse>(R"({"user":{"flags":"x"}})");
        // Without this line the test would pass when nothing is thrown.
        FAIL() << "read without error";
    } catch (const base::FormatException& e) {
        EXPECT_THAT(e.what(), testing::HasSubstr("\"LoginResponse\" at user.flags"));
    }
}

TEST(GeneratedResolverTest, SerializeAndDeserializeGoThroughTheTables) {
    pitlune::FeatureFlagsCacheSaveData cache;
    cache.FeatureFlagsSaveData->push_back({pitlune::FeatureFlagKey::PitPassEnabled, true, "t"});
    const std::string text = Serialize(cache);
    EXPECT_EQ(Deserialize<pitlune::FeatureFlagsCacheSaveData>(text)->FeatureFlagsSaveData, cache.FeatureFlagsSaveData);
    EXPECT_EQ(Serialize(pitlune::LoginResponse{}), "");
    EXPECT_FALSE(Deserialize<pitlune::LoginResponse>("null"));
}

}  // namespace
