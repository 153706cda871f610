/*
 * Checks that maps keyed by GUIDs, dates and enumeration values, and a member that keeps raw JSON
 * text, come through writing and reading unchanged. The tests share one record, Keyed: they fill
 * it or parse it, compare the written text exactly, then read that text back. Keys that cannot be
 * parsed have to raise a FormatException that speaks of the key.
 */
#include "base/Exceptions.h"
#include "base/JsonReader.h"
#include "base/JsonText.h"
#include "base/JsonWriter.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>

namespace keyfixture {

enum class Tip : int32_t { First = 1, Second = 2, Unnamed = 9 };
// Tip::Unnamed has no entry here, so as a map key it is written as its number, "9", while
// Tip::Second becomes "Second".
constexpr auto JsonKeyNames(base::RecordTag<Tip>) {
    return std::array{base::EnumKeyName<Tip>{Tip::First, "First"}, base::EnumKeyName<Tip>{Tip::Second, "Second"}};
}

struct Keyed {
    std::map<base::Guid, base::DateTime> Cleared;
    std::map<base::DateTime, int32_t> PerDay;
    std::map<Tip, bool> Tips;
    base::JsonText Unknown;
    BASE_RECORD(Keyed, Cleared, PerDay, Tips, Unknown)
};

}  // namespace keyfixture

namespace {

using keyfixture::Keyed;
using keyfixture::Tip;

TEST(JsonMapKeys, GuidDateAndEnumerationKeysRoundTrip) {
    Keyed keyed;
    const auto id = base::Guid::Parse("A0B1C2D3-E4F5-A6B7-C8D9-EAF1A2B3C4D5");
    keyed.Cleared[id] = base::DateTime(2024, 3, 1, 12, 0, 0, base::DateTimeKind::Utc);
    keyed.PerDay[base::DateTime(2024, 3, 1, base::DateTimeKind::Utc)] = 4;
    // The 500 is milliseconds; it is written as ".5", without trailing zeros.
    keyed.PerDay[base::DateTime(2024, 3, 2, 0, 0, 0, 500, base::DateTimeKind::Utc)] = 1;
    keyed.Tips[Tip::Second] = true;
    keyed.Tips[Tip::Unnamed] = false;
    const std::string text = base::WriteJson(keyed);
    EXPECT_EQ(text,
              R"({"Cleared":{"a0b1c2d3-e4f5-a6b7-c8d9-eaf1a2b3c4d5":"2024-03-01T12:00:00Z"},)"
              R"("PerDay":{"2024-03-01T00:00:00Z":4,"2024-03-02T00:00:00.5Z":1},)"
              R"("Tips":{"Second":true,"9":false},"Unknown":null})");
    const auto back = base::ReadJson<Keyed>(text, "keyed");
    EXPECT_EQ(back.Cleared, keyed.Cleared);
    EXPECT_EQ(back.PerDay, keyed.PerDay);
    EXPECT_EQ(back.Tips, keyed.Tips);
    // A named value may also come as its number.
    EXPECT_EQ(base::ReadJson<Keyed>(R"({"Tips":{"1":true}})", "keyed").Tips.at(Tip::First), true);
}

TEST(JsonMapKeys, MalformedKeysNameTheKey) {
    // The last document shows that enumeration key names match by exact case: "first" does not
    // stand for "First".
    for (const char* json : {R"({"Cleared":{"not-a-guid":"2024-03-01"}})", R"({"PerDay":{"yesterday":1}})",
                             R"({"Tips":{"first":true}})"}) {
        try {
            base::ReadJson<Keyed>(json, "keyed");
            ADD_FAILURE() << json;
        } catch (const base::FormatException& e) {
            EXPECT_NE(std::string(e.what()).find("the key"), std::string::npos) << e.what();
        }
    }
}

TEST(JsonText, KeepsAnyValueAndWritesItBack) {
    // Already compact and in the writer's own number spelling, so the test can demand identical
    // text. 18446744073709551615 is the largest uint64_t and would not fit a signed integer.
    const std::string inner = R"({"a":[1,-2,18446744073709551615,0.5,1E+300,"x\"y\u0001",true,null],"b":{}})";
    // The blank after the colon is not part of the kept text.
    const auto keyed = base::ReadJson<Keyed>(std::string(R"({"Unknown": )") + inner + "}", "keyed");
    EXPECT_EQ(keyed.Unknown.Text(), inner);
    const std::string written = base::WriteJson(keyed);
    EXPECT_NE(written.find(inner), std::string::npos);
    EXPECT_EQ(base::ReadJson<Keyed>(written, "again").Unknown, keyed.Unknown);
    EXPECT_TRUE(base::ReadJson<Keyed>(R"({"Unknown":null})", "keyed").Unknown.IsNull());
}

}  // namespace
