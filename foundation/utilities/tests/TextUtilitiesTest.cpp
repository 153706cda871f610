#include <gtest/gtest.h>

#include "base/Exceptions.h"

#include "foundation/utilities/ConvertUtils.h"
#include "foundation/utilities/HClass.h"
#include "foundation/utilities/JsonDiff.h"
#include "foundation/utilities/QZInputValidation.h"
#include "foundation/utilities/QuarnStringUtility.h"
#include "foundation/utilities/StringExtensions.h"
#include "foundation/utilities/UITyreRangeFormatter.h"
#include "foundation/utilities/UrlUtils.h"

namespace {

using namespace pitlune;

TEST(Templates, NamedAndConditionalReplacement) {
    const QuarnStringUtility::Replacements names{{"name", "Ada"}, {"n", "3"}};
    // A name with no entry, and empty braces, are left as written, so unresolved placeholders
    // remain visible in the output.
    EXPECT_EQ(QuarnStringUtility::NamedStringReplacement("Hi {name}, {n} of {other} {}", names), "Hi Ada, 3 of {other} {}");
    EXPECT_EQ(QuarnStringUtility::NamedStringReplacement("{name}", {}), "{name}");
    struct Case {
        const char* format;
        QuarnStringUtility::Replacements table;
        const char* result;
    };
    // Markers work in pairs: the first decides whether the text up to the second is kept, and the
    // second only closes. In row three x is missing, so B goes; C lies outside a pair and stays; z
    // is present, so D stays; E follows the last pair. An empty value still counts as present.
    // Braces holding spaces or a digit are not markers.
    const Case cases[] = {
        {"{name?}Hello {name}!{end?}", {{"name", "Ada"}}, "Hello Ada!"},
        {"{name?}Hello {name}!{end?}", {}, ""},
        {"A{x?}B{y?}C{z?}D{w?}E", {{"z", ""}}, "ACDE"},
        {"A{x?}B{y?}C", {{"x", ""}}, "ABC"},
        {"keep {not a marker?} {9?}", {}, "keep {not a marker?} {9?}"},
        {"{a_b?}in{c?}", {}, ""},  // the range A..z takes the underscore
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QuarnStringUtility::NamedStringPredicatedReplacement(c.format, c.table), c.result) << c.format;
    }
}

TEST(Urls, ParametersPlaceholdersAndHosts) {
    // The parameter goes in before the fragment, joined with & when a query exists and with ? when
    // it does not.
    EXPECT_EQ(UrlUtils::AppendParameterToUrl("/p?x=1#top", "lang", "en"), "/p?x=1&lang=en#top");
    EXPECT_EQ(UrlUtils::AppendParameterToUrl("/p", "lang", "en"), "/p?lang=en");
    // A parameter that is already there wins, whatever its case or value, and the URL comes back
    // unchanged.
    EXPECT_EQ(UrlUtils::AppendParameterToUrl("/p?LANG=de", "lang", "en"), "/p?LANG=de");
    EXPECT_EQ(UrlUtils::AppendParameterToUrl("/p?a=1&lang=de", "lang", "en"), "/p?a=1&lang=de");
    // The name has to match whole, so slang does not count as lang. The value is form-encoded: a
    // blank becomes + and & becomes %26.
    EXPECT_EQ(UrlUtils::AppendParameterToUrl("/p?slang=1", "lang", "a b&c"), "/p?slang=1&lang=a+b%26c");
    // A missing value still adds the name with nothing after the equals sign, while an empty URL
    // stays empty.
    EXPECT_EQ(UrlUtils::AppendParameterToUrl("/p", "lang", std::nullopt), "/p?lang=");
    EXPECT_EQ(UrlUtils::AppendParameterToUrl("", "lang", "en"), "");
    // The placeholder is the given name followed by _VALUE in square brackets. It is matched
    // without regard to case, each occurrence is replaced, and the value is encoded.
    EXPECT_EQ(UrlUtils::ReplacePlaceholderInUrl("https://x/?id=[quarnid_value]&again=[QuarnID_VALUE]", "QuarnID", "p 1"),
              "https://x/?id=p+1&again=p+1");
    EXPECT_EQ(UrlUtils::ReplacePlaceholderInUrl("https://x/", "QuarnID", "p"), "https://x/");

    struct HostCase {
        const char* url;
        std::optional<std::string> host;
    };
    const HostCase hosts[] = {
        {"  www.Example.COM/path ", "www.example.com"},
        {"//cdn.Site.net/a.png", "cdn.site.net"},
        {"HTTPS://user@Shop.example:8443/x?y", "shop.example"},
        {"ftp://example.com/file", std::nullopt},
        {"not a url", std::nullopt},
        {"https:///nohost", std::nullopt},
        {"", std::nullopt},
    };
    for (const HostCase& c : hosts) {
        // Starts with a wrong value so the test sees that a failed call clears the output and does
        // not leave the old host in it.
        std::optional<std::string> host = "stale";
        EXPECT_EQ(UrlUtils::TryExtractWebHost(c.url, host), c.host.has_value()) << c.url;
        EXPECT_EQ(host, c.host) << c.url;
    }
    // A host matches when it equals the domain or ends with a dot and the domain, ignoring case.
    // The dot is what keeps badexample.com from matching example.com.
    EXPECT_TRUE(UrlUtils::HostMatches("shop.Example.com", "example.com"));
    EXPECT_TRUE(UrlUtils::HostMatches("EXAMPLE.com", "example.com"));
    EXPECT_FALSE(UrlUtils::HostMatches("badexample.com", "example.com"));
    EXPECT_FALSE(UrlUtils::HostMatches("", "example.com"));
    EXPECT_TRUE(UrlUtils::HostMatchesAny("a.b.c", {"x.y", "b.c"}));
    // An empty list matches nothing.
    EXPECT_FALSE(UrlUtils::HostMatchesAny("a.b.c", {}));
}

TEST(Conversions, UnitsColoursAndFilters) {
    // Values outside the 32-bit range are clamped to its ends; a plain cast of 2^40 would give 0.
    EXPECT_EQ(ConvertUtils::LongToInt(int64_t{1} << 40), INT32_MAX);
    EXPECT_EQ(ConvertUtils::LongToInt(-(int64_t{1} << 40)), INT32_MIN);
    EXPECT_EQ(ConvertUtils::LongToInt(-5), -5);
    // One mile is 1.609344 km, so 160.9344 km/h is 100 mph, and the next line goes back the other
    // way.
    EXPECT_NEAR(ConvertUtils::KphToMph(160.9344), 100.0, 1e-9);
    EXPECT_NEAR(ConvertUtils::MphToKph(100.0), 160.9344, 1e-9);
    // The conversion accepts this local type, so it needs only members named r, g and b and not a
    // particular engine colour.
    struct Colour {
        float r, g, b, a;
    };
    // Each channel is scaled by 255, and 127.5 becomes 128, or 80 in hex. Alpha does not appear in
    // the result.
    EXPECT_EQ(ConvertUtils::ColorToHexString(Colour{1.0f, 0.5f, 0.0f, 0.2f}), "#FF8000");  // 127.5 to even
    // Only ASCII letters and digits survive; the accented letter is dropped along with the blank
    // and punctuation.
    EXPECT_EQ(RegexConvert::ToAlphaNumericOnly("Crate #3 (gold)!é"), "Crate3gold");
    EXPECT_EQ(RegexConvert::ToAlphaOnly("a1b2"), "ab");
    EXPECT_EQ(RegexConvert::ToNumericOnly("a1b2"), "12");
}

TEST(InputValidation, RefusedCharacters) {
    struct Case {
        char16_t c;
        bool valid;
        const char* what;
    };
    // The check sees one UTF-16 unit at a time, so both halves of a surrogate pair are refused,
    // and with them characters beyond U+FFFF. The two joiners pass although the other invisible
    // format characters in the table do not.
    const Case cases[] = {
        {u'a', true, "latin letter"},      {u'\u0416', true, "cyrillic letter"}, {u'\u4E2D', true, "CJK"},
        {u'7', true, "digit"},             {u' ', true, "blank"},                {u'-', true, "dash"},
        {u'\u200C', true, "ZWNJ"},         {u'\u200D', true, "ZWJ"},             {u'\n', false, "control"},
        {u'\u0301', false, "combining mark"}, {u'\u2028', false, "line separator"},
        {u'\u2029', false, "paragraph separator"}, {u'\u202E', false, "right-to-left override"},
        {u'\u200B', false, "zero-width space"}, {u'\uFEFF', false, "byte-order mark"},
        {static_cast<char16_t>(0xD83D), false, "high surrogate"}, {static_cast<char16_t>(0xDE00), false, "low surrogate"},
        {u'\u00A9', false, "other symbol"},   {u'^', false, "modifier symbol"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QZInputValidation::HasValidUnicodeCategory(c.c), c.valid) << c.what;
        // A refused character comes back as U+0000, an accepted one unchanged, so callers can test
        // the result against zero.
        EXPECT_EQ(QZInputValidation::GetValidServerSearchableChar(c.c), c.valid ? c.c : u'\0') << c.what;
    }
    // These two are refused by the search form even though they are ordinary ASCII punctuation.
    EXPECT_EQ(QZInputValidation::GetValidServerSearchableChar(u'*'), u'\0');
    EXPECT_EQ(QZInputValidation::GetValidServerSearchableChar(u'?'), u'\0');
}

TEST(LinksAndNames, ImageLinksEnumNamesAndBytes) {
    namespace promo = QuarnPlatform::Plugins::QuarnPromo::CrossPromoExtension::StringExtensions;
    // The extension is compared without regard to case but has to end the link, so a query string
    // after it makes the check fail.
    EXPECT_TRUE(promo::IsImageURL("https://cdn/x/Banner.PNG"));
    EXPECT_FALSE(promo::IsImageURL("https://cdn/x/banner.png?v=2"));
    EXPECT_TRUE(promo::IsYoutubeURL("https://video/watch?v=1"));
    // The second name is UTF-8 for a word with accented letters: letters beyond ASCII are allowed,
    // and digits are too after the first position.
    for (const char* ok : {"Soft", "\xC3\x89t\xC3\xA9", "A1"}) EXPECT_TRUE(Utils::IsValidEnumValueName(ok)) << ok;
    for (const char* bad : {"", "1A", "a_b", "a b"}) EXPECT_FALSE(Utils::IsValidEnumValueName(bad)) << bad;
    // Blanks and tabs are removed and only the very first letter is raised; later words are not
    // capitalised.
    EXPECT_EQ(Utils::SanitiseEnumValueName("heavy rain\tday"), "Heavyrainday");
    EXPECT_EQ(Utils::BytesToMegabytes(3 * 1048576), 3.0);
    // Units are powers of 1024: 1536 / 1024 is 1.5.
    EXPECT_EQ(Utils::BytesToKilobytes(1536), 1.5);
    // Friday 1 May 2026 to Monday 4 May: Fri, Sat, Sun, Mon.
    EXPECT_EQ(Utils::GetWeekAndWeekendDaysCountBetweenDates(base::DateTime(2026, 5, 1), base::DateTime(2026, 5, 4)),
              std::make_pair(2, 2));
    // A part day rounds up to the next calendar day.
    EXPECT_EQ(Utils::GetWeekAndWeekendDaysCountBetweenDates(base::DateTime(2026, 5, 1), base::DateTime(2026, 5, 1, 1, 0, 0)),
              std::make_pair(1, 1));
}

// A car with a fixed range for each driving style. It ignores the tyre type, so the expected laps
// depend only on style and track length.
class Car : public IClientCarTyreRange {
public:
    float GetTyreRangeMeters(ETyreType, EDrivingStyle style) const override {
        switch (style) {
            case EDrivingStyle::Attack: return 17500.0f;
            case EDrivingStyle::Conserve: return 26000.0f;
            default: return 21000.0f;
        }
    }
};

TEST(TyreRange, FormatsLapsOfTheTrack) {
    using UITyreRangeFormatter::Format;
    const Car car;
    // Laps are range over track length, cut to whole laps: 17500 / 5000 = 3.5 gives 3, and 26000 /
    // 5000 = 5.2 gives 5. The approximate form keeps one decimal: 21000 / 5000 = 4.2.
    EXPECT_EQ(UITyreRangeFormatter::GetFormattedRange(Format::MinMaxRange, car, ETyreType::Soft, 5000.0f), "3-5");
    EXPECT_EQ(UITyreRangeFormatter::GetFormattedRange(Format::ApproximateRegular, car, ETyreType::Soft, 5000.0f), "4.2");
    // A format value outside the enum yields an empty string, not an error.
    EXPECT_EQ(UITyreRangeFormatter::GetFormattedRange(static_cast<Format>(7), car, ETyreType::Soft, 5000.0f), "");
    const kiln::Vector3 v{1.0f, 2.0f, 3.0f};
    // Converting there and back must give the same vector exactly, since no arithmetic should
    // touch the components.
    EXPECT_EQ(HClass::Convert(HClass::Convert(v)), v);
    const kiln::Quaternion q{0.1f, 0.2f, 0.3f, 0.9f};
    const KilnEngineNetStandard::HQuaternion h = HClass::Convert(q);
    EXPECT_EQ(h.x(), 0.1f);
    EXPECT_EQ(h.z(), 0.3f);
    EXPECT_EQ(h.w, 0.9f);
    EXPECT_EQ(HClass::Convert(h), q);
}

TEST(JsonDiff, KeepsOnlyDifferingKeysDownToTheDepth) {
    const char* original = R"({"a":1,"b":{"c":2,"d":[1,2]}})";
    const char* variant = R"({"a":1,"b":{"c":3,"d":[1,2]},"extra":true})";
    // With two levels, the walk enters b and reports only c, as a string. The equal array d is
    // left out, and so is extra, because only keys of the original are compared.
    EXPECT_EQ(Utils::GetJsonDiff(original, variant, 2), R"({"b":{"c":"3"}})");
    // When the depth runs out, a differing value is written whole as a string of compact JSON, so
    // unchanged parts such as d appear inside it. At depth 0 that happens to the entire document.
    EXPECT_EQ(Utils::GetJsonDiff(original, variant, 1), R"({"b":"{\"c\":3,\"d\":[1,2]}"})");
    EXPECT_EQ(Utils::GetJsonDiff(original, variant, 0), "\"" + std::string(R"({\"a\":1,\"b\":{\"c\":3,\"d\":[1,2]},\"extra\":true})") + "\"");
    EXPECT_EQ(Utils::GetJsonDiff(original, original, 3), "{}");
    // If the original is not an object there are no keys to walk, so the variant text is returned
    // as one JSON string without having to be valid JSON.
    EXPECT_EQ(Utils::GetJsonDiff("[1]", "anything", 3), R"("anything")");
    // A variant text that is not UTF-8 still gives a difference, with U+FFFD in place of the bytes.
    EXPECT_EQ(Utils::GetJsonDiff("[1]", "a\x9C", 3), "\"a\xEF\xBF\xBD\"");
    // A key of the original that the variant lacks is an error, not a difference, and so is a
    // variant that is not an object.
    EXPECT_THROW(Utils::GetJsonDiff(original, R"({"a":1})", 2), base::KeyNotFoundException);
    EXPECT_THROW(Utils::GetJsonDiff(original, "[]", 2), base::FormatException);
}

// The macro lists the fields by name so the record can be written as JSON; a field left out of it
// would not take part in the difference.
struct Loadout {
    int32_t Speed = 0;
    std::string Name;
    BASE_RECORD(Loadout, Speed, Name)
};

TEST(JsonDiff, OfTwoRecordsThroughTheWriter) {
    const Loadout a{3, "soft"};
    const Loadout b{4, "soft"};
    // Both records are turned into JSON first, so the result has the same shape as above: the
    // equal name is dropped and the number is given as a string.
    EXPECT_EQ(Utils::GetJsonDiff(a, b), R"({"Speed":"4"})");
}

}  // namespace
