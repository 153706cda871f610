// ContentMessages.h on its own: this file includes no other record header, so it builds only
// while the header brings every record the content reply nests (the content cache's loader and
// writer include nothing else).
#include "wire/core/messages/ContentMessages.h"

#include "base/JsonWireReader.h"
#include "base/JsonWireWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

TEST(ContentMessagesAloneTest, TheSampleReplyDecodesAndItsCacheRecordWritesBack) {
    std::ifstream in(std::string(PITLUNE_SOURCE_DIR) + "/testing/data/backend/content_latest.json", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_FALSE(text.str().empty());
    pitlune::ContentCacheSaveData cache;
    cache._contentResponse = base::ReadWire<pitlune::ContentLatestResponse>(text.str(), "content_latest.json");
    ASSERT_TRUE(cache._contentResponse);
    ASSERT_TRUE(cache._contentResponse->series && cache._contentResponse->crates && cache._contentResponse->iaps);
    cache._globalHash = cache._contentResponse->globalhash;
    const std::string written = base::WriteWire(cache);
    const auto back = base::ReadWire<pitlune::ContentCacheSaveData>(written, "content_cache");
    ASSERT_TRUE(back && back->_contentResponse);
    EXPECT_EQ(base::WriteWire(*back), written);
}

}  // namespace
