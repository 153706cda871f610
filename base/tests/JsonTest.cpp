/*
 * Pins down how records are read from JSON and written back, through exact expected values, texts
 * and error messages. The fixture records cover the supported member kinds, and their defaults are
 * chosen so that a kept member, a freshly built one and a cleared one give different results.
 * Reader tests go from text to record, writer tests from record to text, and the round trip joins
 * both. Later tests drive the writer's sink directly, to see its output handed out in pieces, and
 * walk the member tables that reading and writing are built on.
 */
#include "base/Exceptions.h"
#include "base/JsonDepth.h"
#include "base/JsonReader.h"
#include "base/JsonWriter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace fixture {

// No key names are declared for Weather or Small, so they are written as numbers: Weather::Cloudy
// comes out as 1.
enum class Weather : int32_t { Sunny = 0, Cloudy = 1, Rain = 4 };
// The one-byte underlying type sets the accepted range, which is why 300 is refused for Tiny.
enum class Small : uint8_t { A = 1 };

// These defaults of 0 and 1 differ from the 300 and 400 that Everything gives its Speed member. A
// test can therefore tell a Range that was built anew from one that was left alone.
struct Range {
    float Min = 0.0f;
    float Max = 1.0f;
    bool operator==(const Range&) const = default;
    BASE_RECORD(Range, Min, Max)
};

struct Card {
    std::string Name = "card";
    int32_t Level = 1;
    bool operator==(const Card&) const = default;
    BASE_RECORD(Card, Name, Level)
};

// The base's members come first in the table and in the written text: Name, Level, Price, Levels.
struct Component : Card {
    int64_t Price = 0;
    std::vector<int32_t> Levels;
    bool operator==(const Component&) const = default;
    BASE_RECORD_DERIVED(Component, Card, Price, Levels)
};

// Its owner sets members that the record's own construction does not.
struct Limits {
    int32_t Low = 0;
    int32_t High = 0;
    // With this mark a nested object is read into the member that already exists: {"High":20} read
    // into Caps{5, 9} gives {5, 20}. A plain record would be rebuilt, and Low would fall back to
    // 0.
    BASE_RECORD_READS_IN_PLACE(Limits)
    BASE_RECORD(Limits, Low, High)
};

struct Everything {
    bool Flag = true;
    int8_t I8 = -1;
    uint8_t U8 = 1;
    int16_t I16 = -2;
    uint16_t U16 = 2;
    int32_t I32 = -3;
    uint32_t U32 = 3;
    int64_t I64 = -4;
    uint64_t U64 = 4;
    float F = 0.5f;
    double D = 0.25;
    std::string Text = "default";
    Weather Sky = Weather::Cloudy;
    Small Tiny = Small::A;
    Range Speed{300.0f, 400.0f};
    Limits Caps{5, 9};
    // Fifteen zeros by default, so that a list from the document is seen to replace the contents:
    // [25, 18] must leave two elements, not seventeen.
    std::vector<int32_t> RankScores = std::vector<int32_t>(15, 0);
    std::vector<Range> Ranges;
    std::vector<std::vector<float>> Grid;
    std::map<std::string, Card> Cards;
    // An unordered map has no order of its own, so the writer must sort the keys for its text to
    // be the same from run to run.
    std::unordered_map<std::string, int32_t> Counts;
    std::map<int64_t, int64_t> ById;
    std::optional<int32_t> MaybeInt;
    std::optional<Range> MaybeRange;
    std::shared_ptr<Card> Shared;
    std::vector<std::shared_ptr<Component>> Parts;
    // std::vector<bool> hands out proxy objects instead of bool references, so code that reads an
    // element through a reference cannot serve this member.
    std::vector<bool> Bits;
    BASE_RECORD(Everything, Flag, I8, U8, I16, U16, I32, U32, I64, U64, F, D, Text, Sky, Tiny, Speed, Caps,
                RankScores, Ranges, Grid, Cards, Counts, ById, MaybeInt, MaybeRange, Shared, Parts, Bits)
};

// Two members whose names differ only in letter case.
struct CaseTwins {
    // The order of the twins matters: a key such as "SPEED", which matches neither exactly, goes
    // to the member declared first, this one.
    int32_t speed = 0;
    int32_t Speed = 0;
    int32_t MaxDist = 0;
    BASE_RECORD(CaseTwins, speed, Speed, MaxDist)
};

struct Stamped {
    base::Guid Id;
    std::vector<base::Guid> Boosts;
    base::DateTime When;
    std::optional<base::DateTime> Expiry;
    BASE_RECORD(Stamped, Id, Boosts, When, Expiry)
};

struct Renamed {
    std::string Id;
    float FrontWing = 0.0f;
    // The table is spelled out by hand because the key "Front Wing" contains a blank and so cannot
    // be a C++ member name.
    friend constexpr auto RecordMembers(base::RecordTag<Renamed>) {
        return base::Fields(base::Field("id", &Renamed::Id), base::Field("Front Wing", &Renamed::FrontWing));
    }
};

}  // namespace fixture

namespace {

using fixture::Everything;

// Runs the call and returns the text of its FormatException. An exception of another type passes
// through and fails the test that made the call.
std::string ReadError(auto readCall) {
    try {
        readCall();
    } catch (const base::FormatException& e) {
        return e.what();
    }
    // A read that unexpectedly succeeds gives this text, which matches none of the expected
    // messages, so the caller's check fails instead of passing unnoticed.
    return "(no error)";
}

TEST(JsonReader, KeysMatchExactNameFirstThenLetterCase) {
    struct Case {
        const char* json;
        int32_t lower, upper, maxDist;
    };
    // Row four mixes both rules: "sPeEd" has no exact match and goes to speed, while "Speed"
    // matches exactly and goes to its twin. In the last row "max_dist" stays unknown, since the
    // looser match forgives letter case but not an underscore.
    const Case cases[] = {
        {R"({"speed":1})", 1, 0, 0},
        {R"({"Speed":2})", 0, 2, 0},
        {R"({"SPEED":3})", 3, 0, 0},  // no exact match: the first member equal but for case
        {R"({"sPeEd":4,"Speed":5})", 4, 5, 0},
        {R"({"maxdist":6})", 0, 0, 6},
        {R"({"MAXDIST":7,"unknown":8})", 0, 0, 7},
        {R"({"max_dist":9})", 0, 0, 0},
    };
    for (const auto& c : cases) {
        auto twins = base::ReadJson<fixture::CaseTwins>(c.json, "twins");
        EXPECT_EQ(twins.speed, c.lower) << c.json;
        EXPECT_EQ(twins.Speed, c.upper) << c.json;
        EXPECT_EQ(twins.MaxDist, c.maxDist) << c.json;
    }
}

TEST(JsonReader, MissingKeysKeepDefaultsAndUnknownKeysAreSkipped) {
    // "speed" and "min" differ from the member names in case, so the looser match is shown to work
    // inside nested records as well. The unknown values hold nested arrays and objects, which have
    // to be skipped whole for "speed" after them to be found.
    const auto e = base::ReadJson<Everything>(
        R"({"I32":42,"Nope":{"deep":[1,2,{"x":null}]},"Other":[true,"s"],"speed":{"min":1.5}})", "partial");
    EXPECT_EQ(e.I32, 42);
    EXPECT_TRUE(e.Flag);
    EXPECT_EQ(e.Text, "default");
    EXPECT_EQ(e.Sky, fixture::Weather::Cloudy);
    EXPECT_EQ(e.RankScores, std::vector<int32_t>(15, 0));
    // A nested record given in the document is built fresh: Max falls back to Range's own 1.
    EXPECT_EQ(e.Speed, (fixture::Range{1.5f, 1.0f}));
    // Here the key is absent, so the 300 and 400 from Everything's own initializer stand, not
    // Range's defaults.
    EXPECT_EQ(base::ReadJson<Everything>("{}", "empty").Speed, (fixture::Range{300.0f, 400.0f}));
}

TEST(JsonReader, EveryMemberKindIsRead) {
    const auto e = base::ReadJson<Everything>(R"({
        "Flag": false, "I8": -128, "U8": 255, "I16": -32768, "U16": 65535,
        "I32": -2147483648, "U32": 4294967295, "I64": -9223372036854775808,
        "U64": 18446744073709551615, "F": 300, "D": 1e-300, "Text": "A \"q\" \u00e9 \ud83d\ude00",
        "Sky": 4, "Tiny": 1, "RankScores": [25, 18], "Ranges": [{"Min": 2}, {}],
        "Grid": [[1, 2.5], []], "Cards": {"b": {"Level": 3}, "a": {"Name": "x"}},
        "Counts": {"k": 7}, "ById": {"-5": 10, "12": 20}, "MaybeInt": 0,
        "MaybeRange": {"Max": 2}, "Shared": {"Name": "s"},
        "Parts": [{"Name": "p", "Level": 2, "Price": 99, "Levels": [1, 2]}, null],
        "Bits": [true, false, true]})",
                                               "all");
    EXPECT_FALSE(e.Flag);
    EXPECT_EQ(e.I8, -128);
    EXPECT_EQ(e.U8, 255);
    EXPECT_EQ(e.I16, -32768);
    EXPECT_EQ(e.U16, 65535);
    EXPECT_EQ(e.I32, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(e.U32, std::numeric_limits<uint32_t>::max());
    EXPECT_EQ(e.I64, std::numeric_limits<int64_t>::min());
    EXPECT_EQ(e.U64, std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(e.F, 300.0f);
    EXPECT_EQ(e.D, 1e-300);
    EXPECT_EQ(e.Text, "A \"q\" \xC3\xA9 \xF0\x9F\x98\x80");
    EXPECT_EQ(e.Sky, fixture::Weather::Rain);
    EXPECT_EQ(e.RankScores, (std::vector<int32_t>{25, 18}));
    // The empty object still yields an element, made of Range's defaults.
    EXPECT_EQ(e.Ranges, (std::vector<fixture::Range>{{2.0f, 1.0f}, {0.0f, 1.0f}}));
    EXPECT_EQ(e.Grid, (std::vector<std::vector<float>>{{1.0f, 2.5f}, {}}));
    EXPECT_EQ(e.Cards.at("a"), (fixture::Card{"x", 1}));
    EXPECT_EQ(e.Cards.at("b"), (fixture::Card{"card", 3}));
    EXPECT_EQ(e.Counts.at("k"), 7);
    EXPECT_EQ(e.ById, (std::map<int64_t, int64_t>{{-5, 10}, {12, 20}}));
    // A zero in the document is a value: the optional must hold 0, not be empty.
    EXPECT_EQ(e.MaybeInt, 0);
    EXPECT_EQ(e.MaybeRange, (fixture::Range{0.0f, 2.0f}));
    ASSERT_TRUE(e.Shared);
    EXPECT_EQ(e.Shared->Name, "s");
    ASSERT_EQ(e.Parts.size(), 2u);
    ASSERT_TRUE(e.Parts[0]);
    EXPECT_EQ(*e.Parts[0], (fixture::Component{{"p", 2}, 99, {1, 2}}));
    // A null in a list of pointers keeps its place as an empty pointer, so the list still has two
    // elements.
    EXPECT_FALSE(e.Parts[1]);
    EXPECT_EQ(e.Bits, (std::vector<bool>{true, false, true}));
}

TEST(JsonReader, FloatMembersGoThroughDouble) {
    // The first text lies just above the midpoint between 1 and the next float: the nearest
    // double is that midpoint itself, which then rounds to even, down to 1.
    struct Case {
        const char* number;
        float expected;
    };
    // Values too large for a float turn into infinity instead of failing. 16777217 is 2^24 + 1,
    // halfway between two floats, and rounds to the even one, 16777216. The non-finite values come
    // as strings because JSON numbers cannot express them.
    const Case cases[] = {
        {"1.0000000596046447753906251", 1.0f},
        {"0.1", static_cast<float>(0.1)},
        {"3.4028235e38", std::numeric_limits<float>::max()},
        {"3.4028235677973366e38", std::numeric_limits<float>::infinity()},  // the midpoint to 2^128
        {"1e39", std::numeric_limits<float>::infinity()},
        {"-0.0", -0.0f},
        {"16777217", 16777216.0f},
        {"\"NaN\"", std::numeric_limits<float>::quiet_NaN()},
        {"\"-Infinity\"", -std::numeric_limits<float>::infinity()},
    };
    for (const auto& c : cases) {
        const auto range = base::ReadJson<fixture::Range>(std::string(R"({"Min":)") + c.number + "}", "f");
        // NaN compares unequal to itself, so it needs a check of its own.
        if (std::isnan(c.expected)) {
            EXPECT_TRUE(std::isnan(range.Min)) << c.number;
        } else {
            EXPECT_EQ(range.Min, c.expected) << c.number;
            // -0.0 == 0.0 holds, so the comparison above would not notice a lost sign.
            EXPECT_EQ(std::signbit(range.Min), std::signbit(c.expected)) << c.number;
        }
    }
}

TEST(JsonReader, NullEmptiesReferencesAndFailsForValues) {
    // These members are filled first, so that finding them empty afterwards proves the null
    // cleared them rather than that they were never touched.
    Everything start;
    start.MaybeInt = 3;
    start.Shared = std::make_shared<fixture::Card>();
    start.Cards["a"] = {};
    start.Ranges.push_back({});
    base::ReadJsonInto(start,
                       R"({"MaybeInt":null,"Shared":null,"Text":null,"Cards":null,"Ranges":null,"Speed":null})",
                       "nulls");
    EXPECT_FALSE(start.MaybeInt);
    EXPECT_FALSE(start.Shared);
    EXPECT_EQ(start.Text, "");
    EXPECT_TRUE(start.Cards.empty());
    EXPECT_TRUE(start.Ranges.empty());
    // A null record becomes a default-built Range, {0, 1}, and does not keep the 300 and 400 it
    // had.
    EXPECT_EQ(start.Speed, fixture::Range{});
    // Numbers, booleans and enumerations have no empty state for null to stand for, so the read
    // fails instead of quietly storing zero.
    for (const char* json : {R"({"I32":null})", R"({"Flag":null})", R"({"F":null})", R"({"Sky":null})"}) {
        EXPECT_THAT(ReadError([&] { base::ReadJson<Everything>(json, "n"); }), testing::HasSubstr("found null"))
            << json;
    }
}

TEST(JsonReader, WrongTypesFailNamingDocumentAndKeyPath) {
    struct Case {
        const char* json;
        const char* message;
    };
    // The path in the message uses the key as the document spells it, so the row with "speed"
    // reports speed.Max. List positions count from zero, and a map key with a blank is put in
    // brackets and quotes: Cards['a b'].Level.
    const Case cases[] = {
        {R"({"Flag":1})", "at Flag: expected a boolean but found an integer"},
        {R"({"I32":1.5})", "at I32: expected an integer but found a decimal number"},
        {R"({"I32":3000000000})", "at I32: the value 3000000000 is out of the member's range"},
        {R"({"U8":256})", "at U8: the value 256 is out of the member's range"},
        {R"({"U32":-1})", "at U32: the value -1 is out of the member's range"},
        {R"({"I64":9223372036854775808})", "at I64: the value 9223372036854775808 is out of the member's range"},
        {R"({"Tiny":300})", "at Tiny: the value 300 is out of the member's range"},
        {R"({"F":"1.5"})", "at F: expected a number but found a string"},
        {R"({"Text":5})", "at Text: expected a string but found an integer"},
        {R"({"Speed":[1,2]})", "at Speed: expected an object but found an array"},
        {R"({"speed":{"Max":true}})", "at speed.Max: expected a number but found a boolean"},
        {R"({"Ranges":[{},{"Min":{}}]})", "at Ranges[1].Min: expected a number but found an object"},
        {R"({"Grid":[[1],[2,"x"]]})", "at Grid[1][1]: expected a number but found a string"},
        {R"({"Cards":{"a b":{"Level":"2"}}})", "at Cards['a b'].Level: expected an integer but found a string"},
        {R"({"ById":{"x1":1}})", "at ById.x1: the key \"x1\" is not an integer in range"},
        {R"({"Parts":[{"Levels":{}}]})", "at Parts[0].Levels: expected an array but found an object"},
        {R"([])", "at its root: expected an object but found an array"},
    };
    for (const auto& c : cases) {
        const std::string message = ReadError([&] { base::ReadJson<Everything>(c.json, "Rules/Main"); });
        EXPECT_EQ(message, std::string("Cannot read the JSON document \"Rules/Main\" ") + c.message + ".") << c.json;
    }
}

TEST(JsonReader, MalformedDocumentsFailNamingTheDocument) {
    // The rows are an unclosed object, a trailing comma, a leading zero, a second root value, an
    // unclosed array, a byte that is not valid UTF-8, a bare NaN and an unclosed string. NaN is
    // read from a quoted string, as another test shows, but not as a bare word.
    const char* cases[] = {"{", R"({"I32":1,})", R"({"I32":01})", "{} {}", "[1,2", "{\"Text\":\"\xFF\"}",
                           R"({"F":NaN})", "\"unterminated"};
    for (const char* json : cases) {
        EXPECT_THAT(ReadError([&] { base::ReadJson<Everything>(json, "Bad/Doc"); }),
                    testing::StartsWith("The JSON document \"Bad/Doc\" is malformed: "))
            << json;
    }
    // A document of nothing but blanks has its own message, so it can be told apart from a damaged
    // one.
    EXPECT_EQ(ReadError([] { base::ReadJson<Everything>(" \n", "Blank"); }),
              "The JSON document \"Blank\" holds no value.");
}

// A document nested deeper than the bound is malformed before anything walks it.
TEST(JsonReader, NestingDeeperThanTheBoundIsMalformed) {
    // The enclosing object counts as a level too: `levels` brackets make a document levels + 1
    // deep. That is why kJsonMaxDepth - 1 brackets still pass and kJsonMaxDepth fail.
    auto nested = [](std::size_t levels) {
        return R"({"Unknown":)" + std::string(levels, '[') + std::string(levels, ']') + "}";
    };
    EXPECT_NO_THROW(base::ReadJson<Everything>(nested(base::kJsonMaxDepth - 1), "Deep"));
    // The first count is one level too many. The second would take a recursive walk 200000 calls
    // deep, so the refusal has to come before such a walk begins.
    for (std::size_t levels : {base::kJsonMaxDepth, std::size_t{200000}}) {
        EXPECT_THAT(ReadError([&] { base::ReadJson<Everything>(nested(levels), "Deep"); }),
                    testing::StartsWith("The JSON document \"Deep\" is malformed: "))
            << levels;
    }
}

TEST(JsonReader, DocumentFormsAroundTheValue) {
    // A byte-order mark is skipped; the last of repeated keys wins; other roots than records.
    const auto e = base::ReadJson<Everything>("\xEF\xBB\xBF{\"I32\":1,\"i32\":2}", "bom");
    EXPECT_EQ(e.I32, 2);
    const auto list = base::ReadJson<std::vector<fixture::Card>>(R"([{"Level":2},{"name":"b"}])", "list");
    EXPECT_EQ(list, (std::vector<fixture::Card>{{"card", 2}, {"b", 1}}));
    const auto named = base::ReadJson<std::map<std::string, fixture::Range>>(R"({"x":{"Min":3}})", "map");
    EXPECT_EQ(named.at("x"), (fixture::Range{3.0f, 1.0f}));
    const auto renamed = base::ReadJson<fixture::Renamed>(R"({"ID":"7","front wing":2})", "renamed");
    EXPECT_EQ(renamed.Id, "7");
    EXPECT_EQ(renamed.FrontWing, 2.0f);
}

TEST(JsonReader, IntoExistingValues) {
    Everything target;
    target.I32 = 77;
    target.Shared = std::make_shared<fixture::Card>(fixture::Card{"shared", 5});
    // This second reference keeps the old object alive, so the test can check below that reading
    // made a new Card instead of writing through the shared pointer.
    const auto held = target.Shared;
    base::ReadJsonInto(target, R"({"U8":9,"Caps":{"High":20},"Shared":{"Level":6}})", "into");
    EXPECT_EQ(target.I32, 77);
    EXPECT_EQ(target.U8, 9);
    // A record read in place keeps what its owner set; a plain one is replaced.
    EXPECT_EQ(target.Caps.Low, 5);
    EXPECT_EQ(target.Caps.High, 20);
    EXPECT_EQ(*target.Shared, (fixture::Card{"card", 6}));
    EXPECT_EQ(*held, (fixture::Card{"shared", 5}));  // the old shared object is untouched

    const Everything before = target;
    // U8 comes before the bad I32 in the text, yet must still be 9 afterwards: a member already
    // read does not reach the target when the read fails.
    EXPECT_THROW(base::ReadJsonInto(target, R"({"U8":1,"I32":"bad"})", "into"), base::FormatException);
    EXPECT_EQ(target.U8, before.U8);
}

TEST(JsonWriter, CompactFormInDeclarationOrder) {
    fixture::Component part{{"wing \"A\"\n", 2}, -7, {1, 2}};
    EXPECT_EQ(base::WriteJson(part), R"({"Name":"wing \"A\"\n","Level":2,"Price":-7,"Levels":[1,2]})");

    Everything e;
    // Given out of order on purpose; the expected text has the keys sorted as a, b, c.
    e.Counts = {{"b", 2}, {"a", 1}, {"c", 3}};
    e.ById = {{-1, 1}, {10, 2}};
    e.Cards["k"] = {};
    e.Parts = {nullptr};
    e.Bits = {true, false};
    e.RankScores = {1};
    // Whole floats keep a ".0", as in 300.0, so they still read as decimals. Empty optionals and
    // pointers are written as null, not left out.
    EXPECT_EQ(base::WriteJson(e),
              R"({"Flag":true,"I8":-1,"U8":1,"I16":-2,"U16":2,"I32":-3,"U32":3,"I64":-4,"U64":4,)"
              R"("F":0.5,"D":0.25,"Text":"default","Sky":1,"Tiny":1,"Speed":{"Min":300.0,"Max":400.0},)"
              R"("Caps":{"Low":5,"High":9},"RankScores":[1],"Ranges":[],"Grid":[],)"
              R"("Cards":{"k":{"Name":"card","Level":1}},"Counts":{"a":1,"b":2,"c":3},)"
              R"("ById":{"-1":1,"10":2},"MaybeInt":null,"MaybeRange":null,"Shared":null,)"
              R"("Parts":[null],"Bits":[true,false]})");
}

TEST(JsonWriter, NumbersAndTextForms) {
    struct FloatCase {
        float value;
        const char* text;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // Shows where the exponent form begins: 1234567 is still written plainly while 1.0e7 becomes
    // 1E+07, and 0.0001 is plain while 1.5e-5 becomes 1.5E-05. Exponents carry a sign and at least
    // two digits.
    const FloatCase floats[] = {
        {0.1f, "0.1"},      {300.0f, "300.0"},          {-0.0f, "-0.0"},    {1.0e7f, "1E+07"},
        {1234567.0f, "1234567.0"}, {1.5e-5f, "1.5E-05"}, {0.0001f, "0.0001"}, {3.4028235e38f, "3.4028235E+38"},
        {inf, "\"Infinity\""}, {-inf, "\"-Infinity\""}, {std::nanf(""), "\"NaN\""},
    };
    // The float overload has to be used here: 0.1f widened to double would need many more digits
    // than "0.1".
    for (const auto& c : floats) EXPECT_EQ(base::WriteJson(c.value), c.text) << c.text;
    EXPECT_EQ(base::WriteJson(0.1), "0.1");
    // For doubles the switch to the exponent form comes later than for floats: fifteen digits
    // before the point are still written out in the next line.
    EXPECT_EQ(base::WriteJson(1e15), "1E+15");
    EXPECT_EQ(base::WriteJson(123456789012345.0), "123456789012345.0");
    // Control characters and the line separators U+0085 and U+2028 are escaped. The stray byte FF
    // and the cut-off lead byte C3 are not valid UTF-8, and each is replaced by U+FFFD, the bytes
    // EF BF BD.
    EXPECT_EQ(base::WriteJson(std::string("\x01\t\xC2\x85\xE2\x80\xA8 \xFF\xC3")),
              R"("\u0001\t\u0085\u2028 )" "\xEF\xBF\xBD\xEF\xBF\xBD" R"(")");
}

TEST(JsonWriter, RoundTripThroughTheReader) {
    Everything e;
    e.Flag = false;
    e.I64 = std::numeric_limits<int64_t>::min();
    e.U64 = std::numeric_limits<uint64_t>::max();
    e.F = 0.1f;
    e.D = 1.0 / 3.0;
    e.Text = "\xE2\x82\xAC \"quoted\" \\ \x7F";
    e.Sky = fixture::Weather::Rain;
    // The neighbour of 1 and the lowest finite float: losing a single digit would give a different
    // value back.
    e.Speed = {std::nextafter(1.0f, 2.0f), -3.4028235e38f};
    // 1e-45f rounds to the smallest float above zero, which a reader that flushes tiny values
    // would turn into 0.
    e.Ranges = {{1e-45f, 7.0f}};
    e.Grid = {{std::numeric_limits<float>::infinity()}, {}};
    e.Cards = {{"x y", {"n", 4}}};
    e.Counts = {{"q", -1}};
    e.ById = {{std::numeric_limits<int64_t>::min(), 0}};
    e.MaybeInt = -5;
    e.MaybeRange = fixture::Range{2.0f, 3.0f};
    e.Shared = std::make_shared<fixture::Card>(fixture::Card{"s", 9});
    e.Parts = {std::make_shared<fixture::Component>(fixture::Component{{"c", 1}, 5, {3}}), nullptr};
    e.Bits = {false, true};

    const std::string text = base::WriteJson(e);
    const auto back = base::ReadJson<Everything>(text, "round trip");
    // Comparing the two texts covers the members not checked one by one, but a loss that changes
    // neither text would slip past it, hence the direct comparisons that follow.
    EXPECT_EQ(base::WriteJson(back), text);
    EXPECT_EQ(back.F, 0.1f);
    EXPECT_EQ(back.D, 1.0 / 3.0);
    EXPECT_EQ(back.Speed, e.Speed);
    EXPECT_EQ(back.Ranges, e.Ranges);
    EXPECT_EQ(back.Text, e.Text);
    EXPECT_EQ(*back.Parts[0], *e.Parts[0]);
}

// A spilling sink hands out the same text in pieces: each at least the threshold and never
// much more (a piece ends at the first growth past it), the rest left in the string; escapes,
// texts longer than a growth step and records cut anywhere come out whole.
TEST(JsonWriter, SpillingSinkGivesTheSameTextInPieces) {
    std::map<std::string, std::vector<fixture::Component>> value;
    for (int i = 0; i < 300; ++i) {
        // Each seventh name gets a quote, a line break, a control character and U+2028, so escapes
        // of different lengths fall at varying places against the piece boundaries.
        const std::string name = "part " + std::to_string(i) + (i % 7 == 0 ? " \"q\"\n\x01\xE2\x80\xA8" : "");
        value[name].push_back(fixture::Component{{name, i}, -i, {i, i + 1}});
    }
    constexpr std::size_t kLong = 20000;
    // The key is 20000 plain characters and the name is 10000 quotes, which also take 20000 bytes
    // once each is escaped to two. Both are longer than the 8192-byte growth step.
    value[std::string(kLong, 'x')].push_back(fixture::Component{{std::string(kLong / 2, '"'), 1}, 2, {}});
    const std::string whole = base::WriteJson(value);

    // The last threshold exceeds the whole text by 16 bytes, more than the five of "kept ", so
    // that run must hand out no piece at all.
    for (const std::size_t threshold : {std::size_t{0}, std::size_t{1}, std::size_t{5}, std::size_t{100},
                                        std::size_t{8192}, std::size_t{30000}, whole.size() + 16}) {
        SCOPED_TRACE(threshold);
        std::vector<std::string> pieces;
        std::string out = "kept ";  // what the string held already goes out with the first piece
        {
            // The lambda captures nothing, so it converts to a plain function pointer, and the
            // list of pieces travels through the context argument. The view is copied into a
            // string at once, since the callback must not rely on the sink's buffer afterwards.
            base::json_detail::Sink sink(out, threshold, [](void* context, std::string_view written) {
                static_cast<std::vector<std::string>*>(context)->emplace_back(written);
            }, &pieces);
            base::json_detail::Write(sink, value);
            // Takes back the closing brace and puts it in again. The joined text comes out the
            // same only if the last byte was still in the string after spilling, which callers
            // that drop a trailing character depend on.
            sink.Back(1);
            sink.Put('}');
        }
        std::string joined;
        for (const std::string& piece : pieces) {
            // With a threshold of 0 a piece must still hold at least one byte, so an empty piece
            // counts as a failure.
            EXPECT_GE(piece.size(), std::max<std::size_t>(threshold, 1));
            EXPECT_LT(piece.size(), threshold + 8192 + 2 * kLong);
            joined += piece;
        }
        EXPECT_LT(out.size(), threshold + 8192 + 2 * kLong);
        // Compared through EXPECT_TRUE so that a mismatch does not print both long texts.
        EXPECT_TRUE(joined + out == "kept " + whole);
        EXPECT_EQ(pieces.empty(), threshold > whole.size());
    }
}

TEST(JsonReader, IdentifiersAndDatesAreText) {
    // This reader takes a GUID in upper case or in braces, and the writer gives back lower case
    // without braces.
    const auto stamped = base::ReadJson<fixture::Stamped>(
        R"({"Id":"A0B1C2D3-E4F5-A6B7-C8D9-EAF1A2B3C4D5","Boosts":["{00000000-0000-0000-0000-000000000001}"],)"
        R"("When":"2024-02-29T12:30:45.5Z","Expiry":null})",
        "stamped");
    EXPECT_EQ(stamped.Id.ToString(), "a0b1c2d3-e4f5-a6b7-c8d9-eaf1a2b3c4d5");
    EXPECT_EQ(stamped.When, base::DateTime(2024, 2, 29, 12, 30, 45, 500, base::DateTimeKind::Utc));
    EXPECT_FALSE(stamped.Expiry);
    EXPECT_EQ(base::WriteJson(stamped),
              R"({"Id":"a0b1c2d3-e4f5-a6b7-c8d9-eaf1a2b3c4d5","Boosts":["00000000-0000-0000-0000-000000000001"],)"
              R"("When":"2024-02-29T12:30:45.5Z","Expiry":null})");
    EXPECT_EQ(ReadError([] { base::ReadJson<fixture::Stamped>(R"({"Boosts":["x"]})", "s"); }),
              R"(Cannot read the JSON document "s" at Boosts[0]: "x" is not a GUID.)");
    EXPECT_EQ(ReadError([] { base::ReadJson<fixture::Stamped>(R"({"When":"2024-02-30"})", "s"); }),
              R"(Cannot read the JSON document "s" at When: "2024-02-30" is not an ISO 8601 date and time.)");
    EXPECT_EQ(ReadError([] { base::ReadJson<fixture::Stamped>(R"({"Id":null})", "s"); }),
              R"(Cannot read the JSON document "s" at Id: expected a string but found null.)");
}

TEST(Record, VisitorsWalkTheTableInOrder) {
    std::vector<std::string> names;
    // The lambda is generic because each field object has its own type, which depends on the
    // member it points to.
    base::ForEachField<fixture::Component>([&](const auto& field) { names.emplace_back(field.name); });
    EXPECT_EQ(names, (std::vector<std::string>{"Name", "Level", "Price", "Levels"}));

    // A field-by-field comparison built on the pairwise visitor.
    const auto differing = [](const fixture::Component& a, const fixture::Component& b) {
        std::vector<std::string> keys;
        base::ForEachMember(a, b, [&](std::string_view key, const auto& x, const auto& y) {
            if (!(x == y)) keys.emplace_back(key);
        });
        return keys;
    };
    fixture::Component a{{"a", 1}, 2, {3}};
    // Price and Name stay equal while Level and Levels are changed below, so the comparison must
    // report exactly those two, in table order.
    fixture::Component b = a;
    b.Level = 5;
    b.Levels.push_back(4);
    EXPECT_EQ(differing(a, b), (std::vector<std::string>{"Level", "Levels"}));

    // A copy built on the single visitor reaches inherited members too.
    fixture::Component copy;
    base::ForEachMember(copy, [&](std::string_view key, auto& member) {
        base::ForEachMember(b, [&](std::string_view otherKey, const auto& source) {
            // The inner visitor pairs each of the four members with each of the four sources, and
            // the body is compiled for all of these pairs. Without the compile-time test,
            // assigning a string to an integer vector would not compile; the key then picks the
            // right source at run time.
            if constexpr (std::is_same_v<std::decay_t<decltype(member)>, std::decay_t<decltype(source)>>) {
                if (key == otherKey) member = source;
            }
        });
    });
    EXPECT_EQ(copy, b);
}

}  // namespace
