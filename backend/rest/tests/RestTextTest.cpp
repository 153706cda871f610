#include "backend/rest/QuarnBackend.h"
#include "backend/rest/RestText.h"

#include <gtest/gtest.h>

namespace pitlune::rest {
namespace {

TEST(RestTextTest, NonceScan) {
    struct Case {
        const char* text;
        std::optional<std::string> nonce;
    };
    const Case cases[] = {
        {R"({"nextSessionNonce":"0a-9f/ff"})", "0a-9f/ff"},
        {R"({"nextSessionNonce": "abc"})", std::nullopt},
        {R"({"nextSessionNonce":"ABC"})", std::nullopt},
        {R"({"nextSessionNonce":""})", std::nullopt},
        {R"({"nextSessionNonce":"ab c"})", std::nullopt},
        {R"({"nextSessionNonce":"abc)", std::nullopt},
        // The first occurrence that matches wins, even after one that does not.
        {R"({"a":{"nextSessionNonce":"XY"},"nextSessionNonce":"12","nextSessionNonce":"34"})", "12"},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(FindSessionNonce(c.text), c.nonce) << c.text;
}

TEST(RestTextTest, StatusLines) {
    struct Case {
        const char* line;
        int32_t status;
        const char* error;
    };
    const Case cases[] = {
        {"HTTP/1.1 200 OK", 200, ""},
        {"HTTP/1.1 503 Service Unavailable", 503, ""},
        {"HTTP/1.1 200 ", 200, ""},
        {"HTTP/1.1 200", 0, "Invalid response status: HTTP/1.1 200. Url: u"},
        {"HTTP/2 200", 0, "Invalid response status: HTTP/2 200. Url: u"},
        {"HTTP/1.1 2x0 OK", 0, "Invalid response code: 2x0. Url: u"},
        {"HTTP/1.1 99999999999 OK", 0, "Invalid response code: 99999999999. Url: u"},
        {"HTTP/1.1  200 OK", 0, "Invalid response code: . Url: u"},
        {"HTTP/1.1 404 Not Found", 404, ""},
        {" 200 OK", 200, ""},
        {"HTTP/1.1 ", 0, "Invalid response status: HTTP/1.1 . Url: u"},
        {"", 0, "Invalid response status: . Url: u"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(ParseStatusCode(c.line, "u", [&](const std::string& e) { error = e; }), c.status) << c.line;
        EXPECT_EQ(error, c.error) << c.line;
    }
}

TEST(RestTextTest, ClaimsFromEitherBase64Alphabet) {
    // {"userId":"~~~?"} encodes with "+" and "/" in the standard alphabet, "-" and "_" in the URL-safe one.
    const std::string standard = "eyJ1c2VySWQiOiJ+fn4/In0";
    std::string safe = standard;
    for (char& ch : safe) ch = ch == '+' ? '-' : ch == '/' ? '_' : ch;
    ASSERT_NE(standard, safe);
    for (const auto& middle : {standard, safe, standard + "="}) {
        auto claims = DecodeTokenClaims("h." + middle + ".s", nullptr);
        ASSERT_TRUE(claims.has_value()) << middle;
        EXPECT_EQ((*claims)["userId"], "~~~?");
    }
    std::string error;
    EXPECT_FALSE(DecodeTokenClaims("h.s", [&](const std::string& e) { error = e; }));
    EXPECT_EQ(error, "Invalid token! Incorrect number of parts detected: 2 - expected 3");
    EXPECT_FALSE(DecodeTokenClaims("h.!!!!.s", nullptr));  // not Base64
    EXPECT_FALSE(DecodeTokenClaims("h.WzFd.s", nullptr));  // "[1]": not an object
}

TEST(RestTextTest, MaskingSecrets) {
    struct Case {
        const char* text;
        const char* masked;
    };
    const Case cases[] = {
        {R"({"accessToken":"abc","user":"u"})", R"({"accessToken":"#","user":"u"})"},
        {R"({"Authorization":"Bearer x.y.z"})", R"({"Authorization":"#"})"},
        {R"({"key" : "race \"secret\"","socialAccessToken":"s"})", R"({"key" : "#","socialAccessToken":"#"})"},
        {R"({"loginToken":"abc)", R"({"loginToken":"#")"},
        {R"({"registrationToken":42,"other":"registrationToken"})", R"({"registrationToken":42,"other":"registrationToken"})"},
        {"plain text", "plain text"},
        {R"(["key","value"])", R"(["key","value"])"},
        // Escapes: an escaped backslash closes before its quote, an escaped quote does not.
        {R"({"key":"a\\","b":"c"})", R"({"key":"#","b":"c"})"},
        {R"({"x":"a\"key\"","key":"s"})", R"({"x":"a\"key\"","key":"#"})"},
        {R"("key":"s\)", R"("key":"#")"},
        {R"(tail "key)", R"(tail "key)"},
    };
    for (const auto& c : cases) EXPECT_EQ(MaskSecrets(c.text, "#"), c.masked) << c.text;
    // Each key deep in a long reply, after many strings that look like keys but are not.
    std::string filler;
    for (int i = 0; i < 2000; ++i) filler += R"("keys":"Tokens","Authorizations":"x",)";
    EXPECT_EQ(MaskSecrets(filler, "#"), filler);
    for (const char* key : {"Authorization", "accessToken", "registrationToken", "loginToken", "socialAccessToken", "key"}) {
        const std::string text = "{" + filler + "\"" + key + "\":\"secret\"}";
        EXPECT_EQ(MaskSecrets(text, "#"), "{" + filler + "\"" + key + "\":\"#\"}") << key;
    }
}

// The client refuses a reply whose headers the JSON writer cannot write, and tests the bytes
// instead of writing them: the two must agree on every sequence, or a reply is refused (or
// taken) for nothing.
TEST(RestTextTest, HeaderTextIsWhatTheJsonWriterWrites) {
    struct Case {
        const char* name;
        std::string bytes;
        bool text;
    };
    const Case cases[] = {
        {"ascii", "application/json; charset=utf-8", true},
        {"two bytes", "caf\xC3\xA9", true},
        {"three bytes", "\xE2\x82\xAC 5", true},
        {"four bytes", "\xF0\x9F\x98\x80", true},
        {"the last scalar", "\xF4\x8F\xBF\xBF", true},
        {"a lone continuation", "a\x80", false},
        {"an overlong two-byte form", "\xC0\xAF", false},
        {"an overlong C1 lead", "\xC1\xBF", false},
        {"an overlong three-byte form", "\xE0\x80\xAF", false},
        {"a surrogate", "\xED\xA0\x80", false},
        {"the last before the surrogates", "\xED\x9F\xBF", true},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false},
        {"an F5 lead", "\xF5\x80\x80\x80", false},
        {"an overlong four-byte form", "\xF0\x80\x80\x80", false},
        {"cut short at the end", "ok \xE2\x82", false},
        {"a continuation missing mid-text", "\xE2\x28\xA1", false},
        {"0xFF", "\xFF", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsUtf8Text(c.bytes), c.text) << c.name;
        bool written = true;
        try {
            (void)Payload(c.bytes).dump();
        } catch (const Payload::type_error&) {
            written = false;
        }
        EXPECT_EQ(written, c.text) << c.name << ": the JSON writer disagrees";
    }

    using Headers = std::vector<std::pair<std::string, std::string>>;
    struct MapCase {
        const char* name;
        Headers headers;
        bool text;
    };
    const MapCase maps[] = {
        {"plain headers", {{"Content-Type", "application/json"}, {"X-Id", "7"}}, true},
        {"no headers", {}, true},
        {"a bad value", {{"Content-Type", "text"}, {"X-Name", "\xC3"}}, false},
        {"a bad name", {{"X-\xFF", "1"}}, false},
        {"a bad value replaced by a later header of its name", {{"X-Name", "\xC3"}, {"X-Name", "fine"}}, true},
        {"a good value replaced by a bad one", {{"X-Name", "fine"}, {"X-Name", "\xC3"}}, false},
        {"names differ in case: both kept", {{"x-name", "\xC3"}, {"X-Name", "fine"}}, false},
    };
    for (const MapCase& c : maps) {
        EXPECT_EQ(HeadersAreText(c.headers), c.text) << c.name;
        Payload json = Payload::object();
        for (const auto& [name, value] : c.headers) json[name] = value;
        bool written = true;
        try {
            (void)json.dump();
        } catch (const Payload::type_error&) {
            written = false;
        }
        EXPECT_EQ(written, c.text) << c.name << ": the JSON writer disagrees";
    }
}

TEST(RestTextTest, VersionsAndOffsets) {
    EXPECT_EQ(SafeAppVersion("3.14"), "3.14.00");
    EXPECT_EQ(SafeAppVersion("3..14"), "3.14.00");
    EXPECT_EQ(SafeAppVersion("3.14.2"), "3.14.00");
    EXPECT_THROW(SafeAppVersion("3"), std::invalid_argument);
    EXPECT_EQ(WholeHours(330), 5);
    EXPECT_EQ(WholeHours(-210), -3);
    EXPECT_EQ(WholeHours(-60), -1);
}

TEST(QuarnBackendTest, TheGateStopsAtTheFirstRefusalAndDefaultsHoldBeforeInit) {
    QuarnBackend facade;
    EXPECT_TRUE(facade.CanSendRequests());
    int calls = 0;
    facade.AddRequestBlockingLogic([&] { ++calls; return true; });
    facade.AddRequestBlockingLogic([&] { ++calls; return false; });
    facade.AddRequestBlockingLogic([&] { ++calls; return true; });
    EXPECT_FALSE(facade.CanSendRequests());
    EXPECT_EQ(calls, 2);
    facade.ClearRequestBlockingLogic();
    EXPECT_TRUE(facade.CanSendRequests());

    EXPECT_FALSE(facade.IsLoggedIn());
    EXPECT_FALSE(facade.IsConnected());
    EXPECT_EQ(facade.UserId(), "");
    EXPECT_EQ(facade.UserToken(), "");
    EXPECT_EQ(facade.GetAssociatedSocialID(QuarnSocial::ESocialProvider::k_eApple), std::nullopt);
    EXPECT_EQ(facade.RPS(), 0.0);
    facade.SetRestrictMaxRequestRequeue(true);
    EXPECT_FALSE(facade.RestrictMaxRequestRequeue());
}

}  // namespace
}  // namespace pitlune::rest
