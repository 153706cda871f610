// Base64 as the shared loadout text and the REST token claims use it: the standard vectors,
// the URL alphabet and missing padding read leniently, and the strict reading of the loadout.

#include "foundation/utilities/Base64.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(Base64Test, StandardVectorsRoundTrip) {
    const std::vector<std::pair<std::string, std::string>> vectors = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(pitlune::Base64::Encode(Bytes(plain)), encoded);
        EXPECT_EQ(pitlune::Base64::DecodeStrict(encoded), Bytes(plain)) << encoded;
    }
}

TEST(Base64Test, LenientAndStrictReadings) {
    const std::vector<uint8_t> bytes = {0xFB, 0xFF, 0xBF};
    EXPECT_EQ(pitlune::Base64::Encode(bytes), "+/+/");
    EXPECT_EQ(pitlune::Base64::Decode("-_-_"), bytes);
    EXPECT_FALSE(pitlune::Base64::DecodeStrict("-_-_"));
    EXPECT_EQ(pitlune::Base64::Decode("Zm8"), Bytes("fo"));
    EXPECT_FALSE(pitlune::Base64::DecodeStrict("Zm8"));
    for (const char* bad : {"Z", "Zm9v!", "Zg===", "Z=g="}) EXPECT_FALSE(pitlune::Base64::Decode(bad)) << bad;
}

}  // namespace
