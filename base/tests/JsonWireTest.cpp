/*
 * Pins down the wire form of JSON, which is stricter than the general reader: keys match byte for
 * byte, and GUIDs and dates are accepted in fixed forms. The fixture records declare their
 * properties, fields and base, and whether they are written or only received. Tests read literal
 * documents, or write a record and read it back, and check values, key order and error paths.
 * Several aim at the reader's fast routes: keys compared by words, text without escapes, dates and
 * GUIDs parsed in place, and small records made in blocks. There the quick route must give what
 * the plain one gives.
 */
#include "base/Exceptions.h"
#include "base/JsonDepth.h"
#include "base/JsonWireReader.h"
#include "base/JsonWireWriter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace wirefix {

// The values leave gaps, so that a number without a name, such as 3, can be tested inside the
// range of the type.
enum class Tier : int32_t { None = 0, Gold = 2, Platinum = 7 };
BASE_WIRE_ENUM(Tier, None, Gold, Platinum)

struct Badge {
    int32_t shape = 0;
    std::optional<std::string> colour;
    bool operator==(const Badge&) const = default;
    // Badge has no properties and no base. Being marked as a value type, it refuses null wherever
    // it is read directly; inside std::optional null simply means empty.
    BASE_WIRE(Badge, void, Written, (), (shape, colour))
    BASE_WIRE_VALUE_TYPE(Badge)
};

// Properties and fields on two levels: the keys run own properties, base properties, own
// fields, base fields.
struct Profile {
    std::optional<std::string> id;
    int32_t flags = 0;
    std::optional<std::vector<int32_t>> series;
    int64_t coins = 0;
    BASE_WIRE(Profile, void, Written, (id, flags), (series, coins))
};

struct RichProfile : Profile {
    std::optional<std::string> title;
    base::Guid key;
    std::optional<base::DateTime> since;
    float ratio = 0.0f;
    Tier tier = Tier::None;
    std::optional<uint16_t> slot;
    std::optional<uint8_t> small;
    std::optional<std::map<std::string, int32_t>> counts;
    std::optional<std::map<base::Guid, int64_t>> owned;
    std::optional<std::set<base::Guid>> seen;
    std::optional<std::vector<Badge>> badges;
    bool operator==(const RichProfile& o) const {
        // Kind is compared by itself because the test wants a UTC time and a local time with equal
        // ticks to count as different. The earlier since == o.since must stay in front: it ensures
        // that both optionals are filled before o.since is dereferenced.
        return id == o.id && flags == o.flags && series == o.series && coins == o.coins && title == o.title &&
               key == o.key && since == o.since && (since ? since->Kind() == o.since->Kind() : true) &&
               ratio == o.ratio && tier == o.tier && slot == o.slot && small == o.small && counts == o.counts &&
               owned == o.owned && seen == o.seen && badges == o.badges;
    }
    BASE_WIRE(RichProfile, Profile, Written, (title, key), (since, ratio, tier, slot, small, counts, owned, seen, badges))
};

struct Reply {
    std::optional<std::string> serverId;
    base::Guid requestId;
    // ReceiveOnly makes WriteWire return an empty text for this record; reading is not affected.
    BASE_WIRE(Reply, void, ReceiveOnly, (serverId, requestId), ())
};

struct ProfileReply : Reply {
    std::shared_ptr<Profile> user;
    std::optional<std::string> token;
    int32_t count = 5;  // a constructor value that an absent key keeps
    std::optional<std::vector<std::shared_ptr<Profile>>> others;
    Badge badge;
    std::optional<Badge> maybeBadge;
    BASE_WIRE(ProfileReply, Reply, ReceiveOnly, (user), (token, count, others, badge, maybeBadge))
};

// Built through a constructor that derives `label` from the values read.
struct Effect {
    int32_t type = 0;
    std::optional<std::string> label;
    // Counts the calls of WireConstruct, so a test can show that one read builds the record once.
    static int constructions;
    // `read` holds the values parsed so far, with defaults for absent keys: {"type":3} arrives
    // with type 3 and gives "type 3", {} gives "type 0". After the call, the members that the
    // document named are assigned over the result.
    friend Effect WireConstruct(base::RecordTag<Effect>, const Effect& read) {
        ++constructions;
        Effect made;
        made.type = read.type;
        made.label = "type " + std::to_string(read.type);
        return made;
    }
    BASE_WIRE(Effect, void, ReceiveOnly, (), (type, label))
};
int Effect::constructions = 0;

struct Explicit {
    std::optional<std::string> ES_MX;
    // Written by hand because the key "ES-MX" contains a hyphen and cannot be a C++ name; the
    // member uses an underscore instead.
    friend constexpr auto WireMembers(base::RecordTag<Explicit>) {
        return base::MakeWireTable<Explicit, void, base::WireMode::Written>(
            base::Fields(), base::Fields(base::Field("ES-MX", &Explicit::ES_MX)));
    }
};

struct Palette {
    std::optional<std::map<std::string, Badge>> badges;
    BASE_WIRE(Palette, void, ReceiveOnly, (), (badges))
};

// Keys that share their first eight or sixteen bytes, either side of the word lengths the
// reader compares at once, and one past the length it compares by measuring the key.
struct LongKeys {
    // Each member is named after the length of its key in bytes. The keys are prefixes of one
    // another, so a match that compared the leading bytes but not the length would set the wrong
    // member.
    int32_t k8 = 0, k15 = 0, k16 = 0, k17 = 0, k31 = 0, k32 = 0;
    friend constexpr auto WireMembers(base::RecordTag<LongKeys>) {
        return base::MakeWireTable<LongKeys, void, base::WireMode::ReceiveOnly>(
            base::Fields(), base::Fields(base::Field("abcdefgh", &LongKeys::k8), base::Field("abcdefghijklmno", &LongKeys::k15),
                                         base::Field("abcdefghijklmnop", &LongKeys::k16),
                                         base::Field("abcdefghijklmnopq", &LongKeys::k17),
                                         base::Field("abcdefghijklmnopqrstuvwxyz01234", &LongKeys::k31),
                                         base::Field("abcdefghijklmnopqrstuvwxyz012345", &LongKeys::k32)));
    }
};

// A record small enough to be made in blocks, in a list and a map, as a drop-rate page holds them.
struct Rate {
    float dropRate = 0.0f;
    int32_t min = 0;
    int32_t max = 0;
    BASE_WIRE(Rate, void, Written, (), (dropRate, min, max))
};
// Stops the build if Rate no longer qualifies for block allocation. Without it, a change to the
// record would leave the block test passing while it checked ordinary allocation.
static_assert(base::wire_detail::WireBlockRecord<Rate>);

// Holds Rate both in a list and in a map, so both ways of filling a container draw on the shared
// blocks.
struct RatePage {
    std::optional<std::vector<std::shared_ptr<Rate>>> rates;
    std::optional<std::map<std::string, std::shared_ptr<Rate>>> byCard;
    BASE_WIRE(RatePage, void, ReceiveOnly, (), (rates, byCard))
};

}  // namespace wirefix

namespace {

using namespace wirefix;
using base::DateTime;
using base::DateTimeKind;
using base::Guid;

TEST(JsonWireTest, KeysRunOwnPropertiesThenBasePropertiesThenOwnFieldsThenBaseFields) {
    EXPECT_THAT(base::WireKeys<RichProfile>(),
                testing::ElementsAre("title", "key", "id", "flags", "since", "ratio", "tier", "slot", "small",
                                     "counts", "owned", "seen", "badges", "series", "coins"));
    // The same order for a received record: "user" is its own property, the next two are the
    // properties of Reply, and its own fields come last, as Reply has none.
    EXPECT_THAT(base::WireKeys<ProfileReply>(),
                testing::ElementsAre("user", "serverId", "requestId", "token", "count", "others", "badge",
                                     "maybeBadge"));
}

TEST(JsonWireTest, WritesEveryMemberCompactWithNulls) {
    // Empty members are written as null rather than left out, so the receiver sees the full set of
    // keys.
    EXPECT_EQ(base::WriteWire(Profile{}), R"({"id":null,"flags":0,"series":null,"coins":0})");
    RichProfile p;
    p.id = "q-1";
    p.series = std::vector<int32_t>{3, 0, 1};
    // This is -(2^53 + 1), which a double cannot hold. A writer that went through double would
    // print a neighbouring value.
    p.coins = -9007199254740993;
    p.key = Guid::Parse("A0B1C2D3-E4F5-A6B7-C8D9-EAF1A2B3C4D5");
    p.since = DateTime(2024, 5, 1, 10, 0, 0, DateTimeKind::Utc);
    p.ratio = 0.1f;
    p.tier = Tier::Platinum;
    p.slot = 65535;
    p.counts = std::map<std::string, int32_t>{{"a\"b", 1}};
    // Parsed here from 32 digits without hyphens, yet written with them when used as a key.
    p.owned = std::map<Guid, int64_t>{{Guid::Parse("00000000000000000000000000000001"), 4}};
    p.badges = std::vector<Badge>{{1, std::nullopt}};
    EXPECT_EQ(base::WriteWire(p),
              R"({"title":null,"key":"a0b1c2d3-e4f5-a6b7-c8d9-eaf1a2b3c4d5","id":"q-1","flags":0,)"
              R"("since":"2024-05-01T10:00:00Z","ratio":0.1,"tier":"Platinum","slot":65535,"small":null,)"
              R"("counts":{"a\"b":1},"owned":{"00000000-0000-0000-0000-000000000001":4},"seen":null,)"
              R"("badges":[{"shape":1,"colour":null}],"series":[3,0,1],"coins":-9007199254740993})");
    // The key comes from the hand-written table, not from the member's name.
    EXPECT_EQ(base::WriteWire(Explicit{"x"}), R"({"ES-MX":"x"})");
    // An empty pointer to a record that may be written gives null, whereas for received records
    // even this case gives an empty text.
    EXPECT_EQ(base::WriteWire(std::shared_ptr<Profile>()), "null");
}

TEST(JsonWireTest, ReceiveOnlyRecordsWriteNothing) {
    ProfileReply reply;
    reply.user = std::make_shared<Profile>();
    EXPECT_EQ(base::WriteWire(reply), "");
    EXPECT_EQ(base::WriteWire(std::make_shared<ProfileReply>()), "");
    // The pointer's type alone decides: there is no object here, and the result is still empty
    // rather than null.
    EXPECT_EQ(base::WriteWire(std::shared_ptr<ProfileReply>()), "");
}

TEST(JsonWireTest, WrittenRecordsReadBackEqual) {
    RichProfile p;
    // An empty string has to come back as an empty string, not as a missing value; the empty list
    // below asks the same for lists.
    p.id = "";
    p.title = "Ünïcode \n \u2028";
    p.flags = -1;
    p.series = std::vector<int32_t>{};
    // The GUIDs are new on each run, so the test cannot depend on particular digits or on their
    // order in the set.
    p.key = Guid::NewGuid();
    // A tick is 100 nanoseconds, so this adds 0.1234567 seconds and needs all seven fraction
    // digits to survive.
    p.since = DateTime(2023, 12, 31, 23, 59, 59, DateTimeKind::Utc).AddTicks(1234567);
    p.ratio = 3.4028235e38f;
    p.tier = Tier::Gold;
    p.small = 255;
    p.counts = std::map<std::string, int32_t>{{"x", -5}, {"", 0}};
    p.seen = std::set<Guid>{Guid::NewGuid(), Guid::NewGuid()};
    // One colour is set and the other is empty, so an absent text and an empty one are not
    // confused inside a list either.
    p.badges = std::vector<Badge>{{2, "red"}, {0, ""}};
    const auto back = base::ReadWire<RichProfile>(base::WriteWire(p), "profile");
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, p);

    RichProfile local;
    // A local time must return with the same ticks and still be marked Local; the record's
    // comparison checks both.
    local.since = DateTime(2020, 2, 29, 12, 30, 0, DateTimeKind::Local);
    const auto localBack = base::ReadWire<RichProfile>(base::WriteWire(local), "profile");
    EXPECT_EQ(*localBack, local);
}

TEST(JsonWireTest, ReadsByTheWireRules) {
    struct Case {
        const char* json;
        std::optional<std::string> token;
        int32_t count;
        std::optional<std::string> serverId;
    };
    // The row with "deep" puts a brace inside a string of an unknown value, which must not end the
    // skipping early. Other rows show that case counts, that a key spelled with an escape stays
    // unknown even if it unescapes to a member's name, and that count keeps its constructor value
    // of 5 when absent.
    const Case cases[] = {
        {"{}", std::nullopt, 5, std::nullopt},
        {R"({"token":"a","count":1,"serverId":"s"})", "a", 1, "s"},
        {R"({"serverId":"s","count":1,"token":"a"})", "a", 1, "s"},  // any order
        {R"({"deep":{"a":[[[{"b":[1,{"c":null}]}]]],"d":"}"},"token":"t"})", "t", 5, std::nullopt},
        {R"({"count":1,"count":2})", std::nullopt, 2, std::nullopt},   // the later value stands
        {R"({"Token":"a","COUNT":9})", std::nullopt, 5, std::nullopt},  // case differs: unknown
        {R"({"\u0074oken":"a","to\"ken":"b","token":null})", std::nullopt, 5, std::nullopt},  // escaped: unknown
        {R"({"token":"","count":-2147483648})", "", INT32_MIN, std::nullopt},
        // Keys one byte longer or shorter than a member's, either side of eight bytes: unknown.
        {R"({"tokens":"a","toke":"b","serverIds":"c","serverI":"d","serverId\"":"e","count2":3})", std::nullopt, 5,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const auto reply = base::ReadWire<ProfileReply>(c.json, "reply");
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->token, c.token);
        EXPECT_EQ(reply->count, c.count);
        EXPECT_EQ(reply->serverId, c.serverId);
        EXPECT_FALSE(reply->user);
    }
    // A null document is not an error for an ordinary record: the read gives an empty result.
    EXPECT_FALSE(base::ReadWire<ProfileReply>("null", "reply"));
}

TEST(JsonWireTest, NestedRecordsOptionalsAndEnumerations) {
    const auto reply = base::ReadWire<ProfileReply>(
        R"({"user":{"id":"q","flags":3,"series":null},"others":[null,{"coins":9}],"badge":{"shape":4},"maybeBadge":null})",
        "reply");
    ASSERT_TRUE(reply->user);
    EXPECT_EQ(reply->user->id, "q");
    EXPECT_EQ(reply->user->flags, 3);
    // An explicit null empties an optional list, just as leaving the key out would.
    EXPECT_FALSE(reply->user->series);
    ASSERT_TRUE(reply->others);
    ASSERT_EQ(reply->others->size(), 2u);
    // The null entry keeps its place in the list, so the record after it stays at index 1.
    EXPECT_FALSE((*reply->others)[0]);
    EXPECT_EQ((*reply->others)[1]->coins, 9);
    EXPECT_EQ(reply->badge.shape, 4);
    EXPECT_FALSE(reply->maybeBadge);

    struct EnumCase {
        const char* json;
        std::optional<Tier> tier;  // none: the read fails
    };
    // Names must match by case, while a number needs no name: 3 is accepted as it stands. 2.0 is
    // refused although it is a whole number, because a decimal point rules out an integer. The
    // last rows step one past each end of the 32-bit range.
    const EnumCase enums[] = {
        {R"({"tier":"Gold"})", Tier::Gold}, {R"({"tier":7})", Tier::Platinum}, {R"({"tier":3})", static_cast<Tier>(3)},
        {R"({"tier":"gold"})", std::nullopt}, {R"({"tier":"Bronze"})", std::nullopt}, {R"({"tier":true})", std::nullopt},
        {R"({"tier":2.0})", std::nullopt},
        // the underlying type's whole range, its negative half included
        {R"({"tier":-1})", static_cast<Tier>(-1)}, {R"({"tier":-2147483648})", static_cast<Tier>(INT32_MIN)},
        {R"({"tier":2147483647})", static_cast<Tier>(INT32_MAX)}, {R"({"tier":2147483648})", std::nullopt},
        {R"({"tier":-2147483649})", std::nullopt},
    };
    for (const EnumCase& c : enums) {
        SCOPED_TRACE(c.json);
        if (c.tier) {
            // The keys that are absent from these short documents leave the other members at their
            // defaults, so just the tier is compared.
            EXPECT_EQ(base::ReadWire<RichProfile>(c.json, "p")->tier, *c.tier);
        } else {
            EXPECT_THROW(base::ReadWire<RichProfile>(c.json, "p"), base::FormatException);
        }
    }

    struct OptionalCase {
        const char* json;
        std::optional<uint16_t> slot;
    };
    // Null and a missing key both leave the optional empty, while 0 fills it. The difference would
    // be lost if the value were read into a plain integer first.
    for (const OptionalCase& c : {OptionalCase{R"({"slot":null})", std::nullopt}, OptionalCase{"{}", std::nullopt},
                                  OptionalCase{R"({"slot":0})", 0}}) {
        EXPECT_EQ(base::ReadWire<RichProfile>(c.json, "p")->slot, c.slot) << c.json;
    }
}

TEST(JsonWireTest, ValueTypeRecordsRefuseNull) {
    // This failure has its own exception type, InvalidOperationException, and a fixed text with no
    // key path, so callers that catch FormatException alone would not be shown to handle it here.
    try {
        base::ReadWire<ProfileReply>(R"({"badge":null})", "reply");
        FAIL() << "null was accepted for a value-type record";
    } catch (const base::InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "typecode is null, struct not supported");
    }
    // The refusal also holds for a root value and, in the next line, for a list element.
    EXPECT_THROW(base::ReadWire<Badge>("null", "badge"), base::InvalidOperationException);
    EXPECT_THROW(base::ReadWire<RichProfile>(R"({"badges":[null]})", "p"), base::InvalidOperationException);
}

TEST(JsonWireTest, ConstructedRecordsAreBuiltThenGivenTheMembersRead) {
    // The counter is static and other reads also raise it, so it is set to zero before the one
    // read being measured.
    Effect::constructions = 0;
    const auto effect = base::ReadWire<Effect>(R"({"type":3})", "effect");
    EXPECT_EQ(Effect::constructions, 1);
    EXPECT_EQ(effect->type, 3);
    EXPECT_EQ(effect->label, "type 3");  // not seen: the constructor's value stays
    // The key was present, so its null replaces the "type 0" that the constructor had put there.
    // An absent key, as in the next line, leaves that label standing.
    EXPECT_EQ(base::ReadWire<Effect>(R"({"label":null})", "effect")->label, std::nullopt);
    EXPECT_EQ(base::ReadWire<Effect>("{}", "effect")->label, "type 0");
}

TEST(JsonWireTest, FailuresNameTheKeyPath) {
    struct Case {
        const char* json;
        const char* message;  // a part of the error text
    };
    // The GUID rows fail for different reasons: 31 digits, a hyphen one place late, braces, and a
    // letter that is not a hexadecimal digit. The date rows include a day that does not exist, a
    // time without seconds, a blank instead of the T, and eight fraction digits where seven are
    // the limit.
    const Case cases[] = {
        {R"({"flags":"1"})", "at flags: expected an integer but found a string"},
        {R"({"flags":1.0})", "at flags: expected an integer but found a decimal number"},
        {R"({"flags":null})", "at flags: expected an integer but found null"},
        {R"({"flags":2147483648})", "at flags: the value 2147483648 is out of the member's range"},
        {R"({"small":256})", "at small"},
        {R"({"slot":-1})", "at slot"},
        {R"({"series":[1,"2"]})", "at series[1]: expected an integer"},
        {R"({"badges":[{"shape":{}}]})", "at badges[0].shape"},
        {R"({"key":"a0b1c2d3e4f5a6b7c8d9eaf1a2b3c4d"})", "is not a GUID"},
        {R"({"key":"a0b1c2d3-e4f5a-6b7-c8d9-eaf1a2b3c4d5"})", "is not a GUID"},
        {R"({"key":"{a0b1c2d3-e4f5-a6b7-c8d9-eaf1a2b3c4d5}"})", "is not a GUID"},
        {R"({"key":"g0b1c2d3e4f5a6b7c8d9eaf1a2b3c4d5"})", "is not a GUID"},
        {R"({"since":"2024-02-30"})", "is not a date and time"},
        {R"({"since":"2024-01-01T10:00"})", "is not a date and time"},
        {R"({"since":"2024-01-01 10:00:00"})", "is not a date and time"},
        {R"({"since":"2024-01-01T10:00:00.12345678"})", "is not a date and time"},
        {R"({"since":5})", "at since: expected a string"},
        {R"({"counts":{"a":"b"}})", "at counts.a"},
        {R"({"owned":{"nope":1}})", "is not a GUID"},
        {R"([])", "expected an object but found an array"},
        {R"({"flags":1} {"flags":2})", "goes on after the value"},
        {R"({"id":"x")", "malformed"},
        {"", "malformed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            base::ReadWire<RichProfile>(c.json, "Rich");
            ADD_FAILURE() << "read without error";
        } catch (const base::FormatException& e) {
            EXPECT_THAT(e.what(), testing::HasSubstr(c.message));
            // Each message must also name the document, here "Rich", whether the failure is a
            // malformed text or an unsuitable value.
            EXPECT_THAT(e.what(), testing::HasSubstr("\"Rich\""));
        }
    }
}

// Nesting is bounded: an unknown value that takes the document past kJsonMaxDepth levels fails
// it as malformed (whatever reads or writes the value later cannot recurse past the bound);
// brackets inside strings do not count; unbalanced nesting is malformed.
TEST(JsonWireTest, NestingDeeperThanTheBoundIsRefused) {
    // "flags" comes after the nested value, so reading 1 there proves the reader found the exact
    // end of what it skipped. The optional `inner` text is placed in the innermost array.
    auto nested = [](std::size_t levels, const std::string& inner = "") {
        return R"({"unknown":)" + std::string(levels, '[') + inner + std::string(levels, ']') + R"(,"flags":1})";
    };
    const std::size_t inside = base::kJsonMaxDepth - 1;  // the document's own object is one level
    EXPECT_EQ(base::ReadWire<Profile>(nested(inside), "deep")->flags, 1);
    // The string holds 5000 opening brackets, far beyond the bound, so the read would fail if
    // brackets in text were counted.
    EXPECT_EQ(base::ReadWire<Profile>(nested(inside, "\"" + std::string(5000, '[') + "\""), "deep")->flags, 1);
    // The first count is one level past the bound and the second far past it; both must end in the
    // same ordinary error.
    for (std::size_t levels : {inside + 1, std::size_t{200000}}) {
        SCOPED_TRACE(levels);
        try {
            base::ReadWire<Profile>(nested(levels), "deep");
            ADD_FAILURE() << "read without error";
        } catch (const base::FormatException& e) {
            EXPECT_THAT(e.what(), testing::HasSubstr("nests deeper than 256 levels"));
        }
    }
    // The same limit for objects: 300 nested ones inside the outer object make 301 levels, above
    // the 256 the message states.
    const std::string objects = R"({"unknown":)" + [] {
        std::string text;
        for (int i = 0; i < 300; ++i) text += R"({"a":)";
        return text + "1" + std::string(300, '}');
    }() + "}";
    EXPECT_THROW(base::ReadWire<Profile>(objects, "deep"), base::FormatException);
    // One closing bracket is missing. The depth reaches 201 and stays under the bound, so this
    // fails for the imbalance and not for the depth.
    const std::string unbalanced = R"({"unknown":)" + std::string(200, '[') + std::string(199, ']') + R"(,"flags":1})";
    EXPECT_THROW(base::ReadWire<Profile>(unbalanced, "deep"), base::FormatException);
}

TEST(JsonWireTest, KeysMatchWholeAtEveryLength) {
    // The keys come neither by length nor in table order, and each value is the position of its
    // member, so a key that reached the wrong member shows up in the comparison.
    const auto all = base::ReadWire<LongKeys>(
        R"({"abcdefghijklmnopqrstuvwxyz012345":6,"abcdefghijklmnopq":4,"abcdefgh":1,"abcdefghijklmnop":3,)"
        R"("abcdefghijklmno":2,"abcdefghijklmnopqrstuvwxyz01234":5})",
        "keys");
    EXPECT_EQ(std::vector<int32_t>({all->k8, all->k15, all->k16, all->k17, all->k31, all->k32}),
              std::vector<int32_t>({1, 2, 3, 4, 5, 6}));
    // One byte short, one byte long, a different last byte, an escaped last byte: all unknown.
    const auto none = base::ReadWire<LongKeys>(
        R"({"abcdefg":1,"abcdefghi":1,"abcdefghijklmn":1,"abcdefghijklmnoX":1,"abcdefghijklmnoq":1,)"
        R"("abcdefghijklmnopqr":1,"abcdefghijklmnopqrstuvwxyz0123":1,"abcdefghijklmnopqrstuvwxyz0123456":1,)"
        R"("abcdefghijklmnopqrstuvwxyz01235":1,"abcdefghijklmn\u006f":1,"abcdefghijklmnop\"":1})",
        "keys");
    EXPECT_EQ(std::vector<int32_t>({none->k8, none->k15, none->k16, none->k17, none->k31, none->k32}),
              std::vector<int32_t>(6, 0));
}

// Text read as its bytes when it holds no escape and unescaped otherwise, wherever the escape
// falls against the eight-byte words, with blanks after the closing quote.
TEST(JsonWireTest, TextReadsTheSameWithAndWithoutEscapes) {
    struct Case {
        const char* json;  // the value of "token"
        const char* text;
    };
    // The digits place the backslash on either side of a word boundary: after 1234567 it is the
    // eighth byte of the first word, after 12345678 the first byte of the second. The rows with 15
    // and 16 digits do the same one word later.
    const Case cases[] = {
        {R"("")", ""},
        {R"("plain")", "plain"},
        {R"("exactly8")", "exactly8"},
        {R"("sixteen-bytes-ab")", "sixteen-bytes-ab"},
        {R"("1234567\"")", "1234567\""},
        {R"("12345678\n")", "12345678\n"},
        {R"("123456789012345\\x")", "123456789012345\\x"},
        {R"("1234567890123456\u00e9")", "1234567890123456\xc3\xa9"},
        {R"("\"quoted\"")", "\"quoted\""},
        {R"("ends in a backslash\\")", "ends in a backslash\\"},
        {"\"blanks after\" \n\t ", "blanks after"},
        {R"("caf\u00e9 \ud83d\ude00")", "caf\xc3\xa9 \xf0\x9f\x98\x80"},
        {"\"\xc3\xa9t\xc3\xa9\"", "\xc3\xa9t\xc3\xa9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // The same text is read twice: first directly followed by a comma, then with blanks around
        // the colon and before the closing brace. Both the tight and the spaced form must find the
        // end of the string.
        const std::string json = std::string(R"({"token":)") + c.json + R"(,"serverId" : )" + c.json + " }";
        const auto reply = base::ReadWire<ProfileReply>(json, "reply");
        EXPECT_EQ(reply->token, c.text);
        EXPECT_EQ(reply->serverId, c.text);
        // In a list the string also stands next to a null, so finishing one element must leave the
        // reader exactly at the next, blanks included.
        const auto list = base::ReadWire<std::vector<std::optional<std::string>>>(
            std::string("[") + c.json + ", null ," + c.json + "]", "list");
        EXPECT_EQ(list, (std::vector<std::optional<std::string>>{c.text, std::nullopt, c.text}));
    }
    // \x is not a JSON escape, so the slower route that unescapes text must reject it instead of
    // copying it.
    EXPECT_THROW(base::ReadWire<ProfileReply>(R"({"token":"bad \x escape"})", "reply"), base::FormatException);
}

TEST(JsonWireTest, MapKeysWithAndWithoutEscapes) {
    const auto profile =
        base::ReadWire<RichProfile>(R"({"counts":{"b":2,"a\u0062":3,"a":1,"b":4,"long key past sixteen":5}})", "p");
    EXPECT_EQ(profile->counts,
              (std::map<std::string, int32_t>{{"a", 1}, {"ab", 3}, {"b", 4}, {"long key past sixteen", 5}}));
    // The path names the key as unescaped, after later escaped text has been read.
    try {
        // The colour is unescaped after the key and before the failure. The path must still say
        // "xy", so the key's text has to survive the later unescaping.
        base::ReadWire<Palette>(R"({"badges":{"x\u0079":{"colour":"r\u0065d","shape":"round"}}})", "palette");
        ADD_FAILURE() << "read without error";
    } catch (const base::FormatException& e) {
        EXPECT_THAT(e.what(), testing::HasSubstr("at badges.xy.shape: expected an integer but found a string"));
    }
    const auto palette = base::ReadWire<Palette>(R"({"badges":{"x\u0079":{"colour":"r\u0065d","shape":2}}})", "palette");
    EXPECT_EQ(palette->badges, (std::map<std::string, Badge>{{"xy", Badge{2, "red"}}}));
    // A repeated key's value record is the later one whole: nothing of the earlier one is kept.
    const auto repeated =
        base::ReadWire<Palette>(R"({"badges":{"a":{"colour":"red","shape":1},"a":{"shape":2}}})", "palette");
    EXPECT_EQ(repeated->badges, (std::map<std::string, Badge>{{"a", Badge{2, std::nullopt}}}));
    try {
        // Here the key itself is at fault, so the message quotes it rather than describing the
        // value.
        base::ReadWire<RichProfile>(R"({"owned":{"not a guid":1}})", "p");
        ADD_FAILURE() << "read without error";
    } catch (const base::FormatException& e) {
        EXPECT_THAT(e.what(), testing::HasSubstr("the key \"not a guid\" is not a GUID"));
    }
}

// The date arithmetic agrees with DateTime's own on every month's first and last day of the
// years around each leap rule, and refuses the days that do not exist.
TEST(JsonWireTest, DatesAgreeWithDateTimeAcrossLeapRules) {
    // 100, 1900 and 2100 are divisible by 100 but not by 400 and have no 29 February; 400, 1600
    // and 2000 have one. Years 1 and 9999 are the ends of the range.
    for (int32_t year : {1, 2, 3, 4, 99, 100, 101, 399, 400, 1600, 1899, 1900, 1999, 2000, 2023, 2024, 2100, 9999}) {
        for (int32_t month = 1; month <= 12; ++month) {
            const int32_t last = DateTime::DaysInMonth(year, month);
            for (int32_t day : {1, last}) {
                char text[32];
                std::snprintf(text, sizeof text, "%04d-%02d-%02dT23:59:58Z", year, month, day);
                SCOPED_TRACE(text);
                const auto parsed = base::ParseWireDateTime(text);
                ASSERT_TRUE(parsed);
                // The expected value has no UTC kind although the text ends in Z, which does no
                // harm because ticks alone are compared.
                EXPECT_EQ(parsed->Ticks(), DateTime(year, month, day, 23, 59, 58).Ticks());
                // The first ten characters are the date without the time, which must read as
                // midnight of the same day.
                const auto date = base::ParseWireDateTime(std::string_view(text, 10));
                ASSERT_TRUE(date);
                EXPECT_EQ(date->Ticks(), DateTime(year, month, day).Ticks());
            }
            char past[32];
            // One day past the month's end, such as 2023-02-29 or 2024-01-32, tried both as a date
            // and with a time.
            std::snprintf(past, sizeof past, "%04d-%02d-%02d", year, month, last + 1);
            EXPECT_FALSE(base::ParseWireDateTime(past)) << past;
            EXPECT_FALSE(base::ParseWireDateTime(std::string(past) + "T00:00:00Z")) << past;
        }
    }
}

TEST(JsonWireTest, DateTimeForms) {
    struct Case {
        const char* text;
        DateTime value;
        const char* written;  // the text it writes back
    };
    // A text may stop after the year, the month or the day, and the missing parts become the first
    // month, the first day and midnight. A fraction is written with seven digits or left out
    // entirely: .5 becomes .5000000, and .000 disappears.
    const Case cases[] = {
        {"2024", DateTime(2024, 1, 1), "2024-01-01T00:00:00"},
        {"2024-03", DateTime(2024, 3, 1), "2024-03-01T00:00:00"},
        {"2024-03-05", DateTime(2024, 3, 5), "2024-03-05T00:00:00"},
        {"2024-03-05T07:08:09Z", DateTime(2024, 3, 5, 7, 8, 9, DateTimeKind::Utc), "2024-03-05T07:08:09Z"},
        {"2024-03-05T07:08:09.5Z", DateTime(2024, 3, 5, 7, 8, 9, DateTimeKind::Utc).AddTicks(5'000'000),
         "2024-03-05T07:08:09.5000000Z"},
        {"2024-03-05T07:08:09.1234567", DateTime(2024, 3, 5, 7, 8, 9).AddTicks(1'234'567), "2024-03-05T07:08:09.1234567"},
        {"2024-03-05T07:08:09.000Z", DateTime(2024, 3, 5, 7, 8, 9, DateTimeKind::Utc), "2024-03-05T07:08:09Z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = base::ParseWireDateTime(c.text);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->Ticks(), c.value.Ticks());
        // Z gives the Utc kind, while a text without a zone keeps the default kind of the DateTime
        // constructor.
        EXPECT_EQ(parsed->Kind(), c.value.Kind());
        EXPECT_EQ(base::WireDateTimeText(*parsed), c.written);
    }
    const auto offset = base::ParseWireDateTime("2024-03-05T07:08:09+02:30");
    ASSERT_TRUE(offset);
    EXPECT_EQ(offset->Kind(), DateTimeKind::Local);
    // The local ticks depend on the zone of the machine running the test, so the check goes
    // through UTC: 07:08:09 less 2:30 is 04:38:09.
    EXPECT_EQ(offset->ToUniversalTime().Ticks(), DateTime(2024, 3, 5, 4, 38, 9).Ticks());
    // An offset needs its colon, a fraction at least one digit, and nothing may follow the Z.
    // Out-of-range parts such as month 13, hour 25, second 60 and year 0 are refused too.
    for (const char* bad : {"24", "2024-1", "2024-13-01", "2024-01-01T", "2024-01-01T25:00:00", "2024-01-01T10:00:00+0200",
                            "2024-01-01T10:00:00Zx", "2024-01-01T10:00:00.", "0000-01-01", "2024-01-01T10:00:60"}) {
        EXPECT_FALSE(base::ParseWireDateTime(bad)) << bad;
    }
}

// The reader parses the usual date and GUID forms where they lie in the input and all other
// text through the text parsers: for every text, valid or not, escaped or not, it gives what
// the text parsers give, or refuses what they refuse.
TEST(JsonWireTest, ReaderDatesAndGuidsAgreeWithTheTextParsers) {
    struct Case {
        const char* json;  // a JSON string
        const char* text;  // the text it holds
    };
    const Case dates[] = {
        {R"("2024-02-29T23:59:59Z")", "2024-02-29T23:59:59Z"},
        {R"("2023-02-29T10:00:00Z")", "2023-02-29T10:00:00Z"},
        {R"("2024-04-31T10:00:00Z")", "2024-04-31T10:00:00Z"},
        {R"("2024-01-01T24:00:00Z")", "2024-01-01T24:00:00Z"},
        {R"("2024-01-01T10:60:00Z")", "2024-01-01T10:60:00Z"},
        {R"("2024-01-01T10:00:60Z")", "2024-01-01T10:00:60Z"},
        {R"("0000-01-01T00:00:00Z")", "0000-01-01T00:00:00Z"},
        {R"("0001-01-01T00:00:00Z")", "0001-01-01T00:00:00Z"},
        {R"("9999-12-31T23:59:59Z")", "9999-12-31T23:59:59Z"},
        {R"("2024-13-01T10:00:00Z")", "2024-13-01T10:00:00Z"},
        {R"("2024-00-10T10:00:00Z")", "2024-00-10T10:00:00Z"},
        {R"("2024-01-01 10:00:00Z")", "2024-01-01 10:00:00Z"},
        {R"("2024-01-01T10:00:00z")", "2024-01-01T10:00:00z"},
        {R"("2024-01-01T10:00:00Zx")", "2024-01-01T10:00:00Zx"},
        {R"("2024-01-01T1:00:00ZZ")", "2024-01-01T1:00:00ZZ"},
        {R"("2024-01-01T1a:00:00Z")", "2024-01-01T1a:00:00Z"},
        {R"("2024/01-01T10:00:00Z")", "2024/01-01T10:00:00Z"},
        {R"("2024-01-01T10:00:00\u005a")", "2024-01-01T10:00:00Z"},
        {R"("2024\u002d01-01T10:00:00Z")", "2024-01-01T10:00:00Z"},
        {R"("2024-01-01T10:00:00Z\"")", "2024-01-01T10:00:00Z\""},
        {R"("2024-01-01T10:00:00.5Z")", "2024-01-01T10:00:00.5Z"},
        {R"("2024-01-01T10:00:00")", "2024-01-01T10:00:00"},
        {R"("2024-01-01T10:00:00+01:00")", "2024-01-01T10:00:00+01:00"},
        {R"("2024-01-01")", "2024-01-01"},
    };
    for (const Case& c : dates) {
        SCOPED_TRACE(c.json);
        const auto expected = base::ParseWireDateTime(c.text);
        // Each string appears twice, once directly before a comma and once before a blank, a line
        // break and the bracket, as the bytes after the closing quote must not change the result.
        const std::string json = std::string("[") + c.json + "," + c.json + " \n]";
        // The text parser is the measure here: if it refuses the plain text, the reader must
        // throw, and if it accepts, both values are compared with its result.
        if (!expected) {
            EXPECT_THROW(base::ReadWire<std::vector<DateTime>>(json, "dates"), base::FormatException);
            continue;
        }
        for (const DateTime read : base::ReadWire<std::vector<DateTime>>(json, "dates")) {
            EXPECT_EQ(read.Ticks(), expected->Ticks());
            EXPECT_EQ(read.Kind(), expected->Kind());
        }
    }
    // Length does not decide the form: the row ending in 0123 has 36 digits and no hyphens, and
    // another has 36 characters with its first hyphen one place late. Both must be judged by where
    // the hyphens stand.
    const Case guids[] = {
        {R"("01234567-89ab-cdef-0123-456789ABCDEF")", "01234567-89ab-cdef-0123-456789ABCDEF"},
        {R"("0123456789abcdef0123456789ABCDEF")", "0123456789abcdef0123456789ABCDEF"},
        {R"("01234567-89ab-cdef-0123-456789abcdeg")", "01234567-89ab-cdef-0123-456789abcdeg"},
        {R"("0123456789abcdef0123456789abcdeg")", "0123456789abcdef0123456789abcdeg"},
        {R"("01234567-89ab-cdef-0123-456789abcde")", "01234567-89ab-cdef-0123-456789abcde"},
        {R"("0123456789abcdef0123456789abcdef0")", "0123456789abcdef0123456789abcdef0"},
        {R"("0123456789abcdef0123456789abcdef0123")", "0123456789abcdef0123456789abcdef0123"},
        {R"("01234567-89ab-cdef-0123-456789abcdef0")", "01234567-89ab-cdef-0123-456789abcdef0"},
        {R"("012345678-9ab-cdef-0123-456789abcdef")", "012345678-9ab-cdef-0123-456789abcdef"},
        {R"("01234567\u002d89ab-cdef-0123-456789abcdef")", "01234567-89ab-cdef-0123-456789abcdef"},
        {R"("0123456789abcdef0123456789abcde\u0066")", "0123456789abcdef0123456789abcdef"},
        {R"("0123456789abcdef0123456789abcdef\"")", "0123456789abcdef0123456789abcdef\""},
        {R"("01234567-89ab-cdef-0123-456789abcdef\\")", "01234567-89ab-cdef-0123-456789abcdef\\"},
    };
    for (const Case& c : guids) {
        SCOPED_TRACE(c.json);
        // As with the dates, the expectation comes from the text parser, so the rows need no
        // verdict of their own.
        const auto expected = base::ParseWireGuid(c.text);
        const std::string json = std::string("[") + c.json + "," + c.json + " \n]";
        if (!expected) {
            EXPECT_THROW(base::ReadWire<std::vector<Guid>>(json, "guids"), base::FormatException);
            continue;
        }
        EXPECT_EQ(base::ReadWire<std::vector<Guid>>(json, "guids"), (std::vector<Guid>{*expected, *expected}));
    }
}

// Records made in shared blocks stay apart: pages read one after the other on one thread fill
// blocks across their boundary, and a record kept from a page that is gone keeps its values
// while the next page's records take the slots after it.
TEST(JsonWireTest, SmallRecordsMadeInBlocksStayApartAndOutliveTheirReply) {
    constexpr int kCount = 150;  // more than a block holds
    // Builds a page whose values follow from `first` and the position, so a record that took over
    // another's slot is recognised by its numbers. With first = 1000, entry 3 has dropRate 1003.5,
    // min -3 and max 1000.
    const auto page = [](int first) {
        std::string text = R"({"rates":[)";
        for (int i = 0; i < kCount; ++i) {
            // Entries 7, 57 and 107 are null, so empty pointers lie between the records.
            text += (i ? "," : "") + std::string(i % 50 == 7 ? "null" : R"({"dropRate":)" + std::to_string(first + i) +
                                                                       R"(.5,"min":)" + std::to_string(-i) +
                                                                       R"(,"max":)" + std::to_string(first) + "}");
        }
        // A repeated key: the later record stands whole, nothing of the first is kept.
        text += R"(],"byCard":{"a":{"max":9,"dropRate":2},"b":null,"a":{"min":)" + std::to_string(first) + "}}}";
        return text;
    };
    // The lambda returns nothing, which the ASSERT macros inside it require because they leave
    // through a plain return.
    const auto expectPage = [&](const RatePage& read, int first) {
        ASSERT_TRUE(read.rates);
        ASSERT_EQ(read.rates->size(), static_cast<std::size_t>(kCount));
        for (int i = 0; i < kCount; ++i) {
            SCOPED_TRACE(i);
            const auto& rate = (*read.rates)[i];
            if (i % 50 == 7) {
                EXPECT_EQ(rate, nullptr);
                continue;
            }
            ASSERT_NE(rate, nullptr);
            // Adding one half to these small whole numbers is exact in a float, so plain equality
            // is sound here.
            EXPECT_EQ(rate->dropRate, static_cast<float>(first + i) + 0.5f);
            EXPECT_EQ(rate->min, -i);
            EXPECT_EQ(rate->max, first);
        }
        ASSERT_TRUE(read.byCard);
        EXPECT_EQ(read.byCard->at("a")->min, first);
        EXPECT_EQ(read.byCard->at("a")->dropRate, 0.0f);  // absent: the record's own value
        EXPECT_EQ(read.byCard->at("a")->max, 0);
        // Three entries were sent but "a" came twice, which leaves two keys.
        EXPECT_EQ(read.byCard->size(), 2u);
        EXPECT_EQ(read.byCard->at("b"), nullptr);
    };

    std::shared_ptr<Rate> kept;
    {
        const auto first = base::ReadWire<RatePage>(page(1000), "rates");
        expectPage(*first, 1000);
        // Entry 149 is a real record, not a null one. This copy of the pointer is the last thing
        // to hold on to the first page once the scope ends.
        kept = first->rates->back();
    }
    const auto second = base::ReadWire<RatePage>(page(5000), "rates");
    expectPage(*second, 5000);
    // 1000 + 149 + 0.5, as the first page gave it: reading the second page must not have written
    // over this slot.
    EXPECT_EQ(kept->dropRate, 1149.5f);
    EXPECT_EQ(kept->min, -149);
    // Collects the address of each record that is still alive, starting with the kept one and the
    // one in the map. They must be held while this runs, since the address of a released record
    // could rightly be used again.
    std::set<const Rate*> slots{kept.get(), second->byCard->at("a").get()};
    for (const auto& rate : *second->rates) {
        if (rate) {
            // insert reports false for an address already in the set, which would mean that two
            // live records occupy one slot.
            EXPECT_TRUE(slots.insert(rate.get()).second) << "two records share a slot";
        }
    }
    (*second->rates)[0]->max = -1;
    // Entry 0 was just changed to -1; its neighbour must still hold the 5000 it was read with.
    EXPECT_EQ((*second->rates)[1]->max, 5000);
}

}  // namespace
