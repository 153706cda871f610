// The platform request stack's payload encoders and reply decoders, by table.
#include "platform/http/DataEncoding.h"
#include "platform/http/PercentEncoding.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace Quarn::Networking::KDP {
namespace {

using pitlune::platform::PercentDecode;
using pitlune::platform::PercentEncode;

TEST(DataEncodingTest, PercentEncodingKeepsOnlyTheUnreservedBytesAndDecodingKeepsWhatIsNotAnEscape) {
    const std::pair<std::string, std::string> encoded[] = {
        {" ", "%20"},        {"&", "%26"}, {"=", "%3D"}, {"/", "%2F"}, {"\xC3\xA9", "%C3%A9"}, {"+", "%2B"},
        {"AZaz09-._~", "AZaz09-._~"}, {"", ""},
    };
    for (const auto& [text, expected] : encoded) EXPECT_EQ(PercentEncode(text), expected) << text;

    const std::pair<std::string, std::string> decoded[] = {
        {"%41", "A"},     {"+", " "},       {"%4", "%4"},          {"%", "%"},    {"%zz and more", "%zz and more"},
        {"%c3%a9", "\xC3\xA9"}, {"a%2Bb", "a+b"}, {"%%41", "%A"}, {"", ""},
    };
    for (const auto& [text, expected] : decoded) EXPECT_EQ(PercentDecode(text), expected) << text;
}

TEST(DataEncodingTest, UrlPayloadsArePairsInOrderAndRepliesKeepTheLastOfAKey) {
    const Dictionary payload = {{"a", 1}, {"b", "x y"}, {"n", nullptr}, {"t", true}, {"k&=", "v/"}};
    EXPECT_EQ(UrlEncodePayload(payload), "a=1&b=x%20y&n=&t=true&k%26%3D=v%2F");
    EXPECT_EQ(UrlEncodePayload(Dictionary::object()), "");

    struct Case {
        const char* body;
        std::optional<Dictionary> expected;
    };
    const Case cases[] = {
        {"a=1&&b=2=3&a=4", Dictionary{{"a", "4"}}},
        {"", std::nullopt},
        {"&&", Dictionary::object()},
        {"=v&k=", Dictionary{{"", "v"}, {"k", ""}}},
        {"b=x%20y&k%26%3D=v%2F", Dictionary{{"b", "x y"}, {"k&=", "v/"}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeResponse<Dictionary>(DataEncoding::URLEncoding, c.body, "Dictionary"), c.expected) << c.body;
    }
    // What the encoder writes, the decoder reads back (texts stay texts).
    const Dictionary texts = {{"name", "LOGIN & more"}, {"e", "\xC3\xA9=1"}, {"", "+"}};
    EXPECT_EQ(DecodeResponse<Dictionary>(DataEncoding::URLEncoding, UrlEncodePayload(texts), "Dictionary"), texts);

    try {
        (void)DecodeResponse<int>(DataEncoding::URLEncoding, "a=1", "Count");
        ADD_FAILURE() << "a URL-encoded reply read into a number";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Failed to decode URL-encoded response to Count: only dictionaries are read from URL-encoded replies");
    }
}

TEST(DataEncodingTest, JsonPayloadsLeaveOutNullMembersAtEveryDepthAndBadRepliesNameTheirType) {
    const nlohmann::json events = {{"a", nullptr}, {"b", {{"c", nullptr}, {"d", 1}}}, {"e", nlohmann::json::array({{{"f", nullptr}}, nullptr})}};
    EXPECT_EQ(JsonEncodeWithoutNulls(events), R"({"b":{"d":1},"e":[{},null]})");
    EXPECT_EQ(JsonEncodeWithoutNulls(nullptr), "");

    EXPECT_EQ(DecodeResponse<nlohmann::json>(DataEncoding::Json, "", "Reply"), std::nullopt);
    EXPECT_EQ(DecodeResponse<nlohmann::json>(DataEncoding::Json, R"({"ok":true})", "Reply"), (nlohmann::json{{"ok", true}}));
    for (const char* bad : {"{", "not json", R"({"ok":tru})"}) {
        try {
            (void)DecodeResponse<nlohmann::json>(DataEncoding::Json, bad, "SchemaReply");
            ADD_FAILURE() << bad;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()).rfind("Failed to deserialize JSON response to SchemaReply: ", 0), 0u) << error.what();
        }
    }

    for (const auto& [encoding, has] : {std::pair{DataEncoding::Json, true}, {DataEncoding::URLEncoding, true},
                                        {DataEncoding::MultiPartFormData, false}}) {
        if (has) {
            EXPECT_NO_THROW(RequireEncoder(encoding));
            continue;
        }
        try {
            RequireEncoder(encoding);
            ADD_FAILURE() << DataEncodingName(encoding);
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), "Did not find Encoder: MultiPartFormData");
        }
    }
}

}  // namespace
}  // namespace Quarn::Networking::KDP
