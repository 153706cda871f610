/*
 * Exercises the free helpers of Extensions: merging and printing maps, shuffling, permutations,
 * deep copies, and the text that describes how two records differ. Copying and comparing work from
 * the field tables that BASE_RECORD gives the structs declared here, so the order and names of
 * their fields decide the expected results. Some comparers return their text while others write
 * into a string the caller passes. Expected texts are compared whole, so separators and final
 * newlines count.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Record.h"
#include "foundation/Extensions.h"

namespace ExtensionMethods {
namespace {

using namespace Extensions;

TEST(Extensions, DictionaryMergeAndText) {
    std::map<std::string, int> target{{"a", 1}, {"b", 2}};
    // For a key in both maps the second map wins: "b" goes from 2 to 20, while "a" stays as it
    // was.
    AddRangeOverridingExisting(target, std::map<std::string, int>{{"b", 20}, {"c", 30}});
    EXPECT_EQ(target, (std::map<std::string, int>{{"a", 1}, {"b", 20}, {"c", 30}}));

    // Pairs are separated by a newline with none after the last one. Booleans print as "True", and
    // a null pointer leaves nothing after the equals sign.
    EXPECT_EQ(ToStringKeyValue(std::map<std::string, int>{{"x", 1}, {"y", 2}}), "x = 1\ny = 2");
    EXPECT_EQ(ToStringKeyValue(std::map<int, bool>{{3, true}}), "3 = True");
    EXPECT_EQ(ToStringKeyValue(std::map<std::string, std::shared_ptr<std::string>>{{"k", nullptr}}), "k = ");
    EXPECT_EQ(ToStringKeyValue(std::map<std::string, int>{}), "");
}

// Takes copies, so sorting does not touch the lists under test. A shuffle has no fixed result, so
// contents are compared and not order.
bool IsPermutationOf(std::vector<int> a, std::vector<int> b) {
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

TEST(Extensions, ListsArraysAndShuffles) {
    const std::array<int, 4> array{1, 2, 3, 4};
    EXPECT_EQ(ToList(std::span<const int>(array)), (std::vector<int>{1, 2, 3, 4}));

    std::vector<int> one{7};
    EXPECT_EQ(&Shuffle(one), &one);
    EXPECT_EQ(one, std::vector<int>{7});

    std::vector<int> list{1, 2, 3, 4, 5, 6, 7, 8};
    // A vector is shuffled in place and the same object returned.
    std::vector<int>& same = Shuffle(list);
    EXPECT_EQ(&same, &list);
    EXPECT_TRUE(IsPermutationOf(list, {1, 2, 3, 4, 5, 6, 7, 8}));

    // The array and span overloads return a new container, so the const source has to keep its
    // order.
    std::array<int, 4> shuffled = Shuffle(array);
    EXPECT_EQ(array, (std::array<int, 4>{1, 2, 3, 4}));
    EXPECT_TRUE(IsPermutationOf({shuffled.begin(), shuffled.end()}, {1, 2, 3, 4}));
    std::vector<int> fromSpan = Shuffle(std::span<const int>(array));
    EXPECT_TRUE(IsPermutationOf(fromSpan, {1, 2, 3, 4}));
    EXPECT_TRUE(Shuffle(std::span<const int>()).empty());
}

TEST(Extensions, PermutationsInSwapOrder) {
    const std::vector<char> abc{'a', 'b', 'c'};
    Array2D<char> rows = GetPermutations(std::span<const char>(abc));
    ASSERT_EQ(rows.Rows(), 6u);
    ASSERT_EQ(rows.Columns(), 3u);
    std::vector<std::string> listed;
    for (std::size_t r = 0; r < rows.Rows(); ++r) {
        std::vector<char> row = Row(rows, r);
        listed.emplace_back(row.begin(), row.end());
    }
    // This is not sorted order. Each element in turn is swapped to the front and the rest
    // permuted: swapping a and c in "abc" gives "cba", and swapping its last two gives "cab", so
    // "cba" comes first.
    EXPECT_EQ(listed, (std::vector<std::string>{"abc", "acb", "bac", "bca", "cba", "cab"}));
    EXPECT_EQ(abc, (std::vector<char>{'a', 'b', 'c'}));
    EXPECT_THROW(Row(rows, 6), base::IndexOutOfRangeException);

    // No elements give no rows, not one empty row, which agrees with Factorial(0) being 0 below.
    EXPECT_EQ(GetPermutations(std::span<const int>()).Rows(), 0u);
    const std::vector<int> single{9};
    Array2D<int> once = GetPermutations(std::span<const int>(single));
    EXPECT_EQ(once.Rows(), 1u);
    EXPECT_EQ(once(0, 0), 9);
}

TEST(Extensions, PermutationsBeyondTwelveElementsFailClearly) {
    // The number of rows must fit 32 bits: 12! is 479001600, but 13! is 6227020800, above the
    // limit of 2147483647.
    const std::vector<int> thirteen(13, 0);
    try {
        GetPermutations(std::span<const int>(thirteen));
        FAIL();
    } catch (const base::ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "x");
        EXPECT_NE(std::string(e.what()).find("13 elements"), std::string::npos) << e.what();
    }
}

// The inputs up to 2 come back unchanged, including 0 and -3. 13! is 6227020800, and taking away
// 2^32 (4294967296) leaves the expected 1932053504.
TEST(Extensions, FactorialWrapsIn32Bits) {
    const std::vector<std::pair<int32_t, int32_t>> cases = {
        {-3, -3}, {0, 0}, {1, 1}, {2, 2}, {5, 120}, {12, 479001600}, {13, 1932053504}};
    for (auto [x, expected] : cases) {
        EXPECT_EQ(Factorial(x), expected) << x;
    }
}

// Equality by value lets the clone test tell an equal copy from the same object.
struct Part {
    int32_t Id = 0;
    std::string Name;
    BASE_RECORD(Part, Id, Name)
    bool operator==(const Part&) const = default;
};

struct Car {
    std::string Name;
    std::optional<std::string> Nick;
    float Speed = 0.0f;
    std::shared_ptr<Part> Engine;
    std::shared_ptr<Part> Spare;
    std::vector<std::shared_ptr<Part>> Parts;
    BASE_RECORD(Car, Name, Nick, Speed, Engine, Spare, Parts)
};

TEST(Extensions, CloneByBytesCopiesDeeplyAndKeepsSharing) {
    auto engine = std::make_shared<Part>(Part{1, "V8"});
    auto car = std::make_shared<Car>();
    car->Name = "R1";
    car->Engine = engine;
    // One Part is now reachable through Engine, Spare and Parts[0]. The copy must hold one new
    // Part in those three places, not three separate ones.
    car->Spare = engine;
    car->Parts = {engine, std::make_shared<Part>(Part{2, "Wing"}), nullptr};

    std::shared_ptr<Car> copy = CloneByBytes(car);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, car);
    EXPECT_EQ(copy->Name, "R1");
    ASSERT_TRUE(copy->Engine);
    EXPECT_NE(copy->Engine, engine);
    EXPECT_EQ(*copy->Engine, *engine);
    EXPECT_EQ(copy->Spare, copy->Engine);
    EXPECT_EQ(copy->Parts[0], copy->Engine);
    EXPECT_EQ(copy->Parts[1]->Name, "Wing");
    EXPECT_NE(copy->Parts[1], car->Parts[1]);
    EXPECT_EQ(copy->Parts[2], nullptr);
    // Changing the source after copying shows that the copy holds its own data.
    engine->Name = "V10";
    EXPECT_EQ(copy->Engine->Name, "V8");

    EXPECT_EQ(CloneByBytes(std::shared_ptr<Car>()), nullptr);
    // A type without a field table cannot be cloned: the pointer form answers null, and the value
    // form an empty optional, as for 42 below.
    EXPECT_EQ(CloneByBytes(std::make_shared<std::string>("no table")), nullptr);
    std::optional<Car> byValue = CloneByBytes(*car);
    ASSERT_TRUE(byValue);
    EXPECT_NE(byValue->Engine, car->Engine);
    EXPECT_FALSE(CloneByBytes(42).has_value());
}

TEST(Extensions, PropertiesToStringAndCompareProperties) {
    Car a;
    a.Name = "R1";
    a.Speed = 1.5f;
    a.Engine = std::make_shared<Part>(Part{1, "V8"});
    // Here the last line ends with a newline too, unlike the joined text of CompareProperties.
    EXPECT_EQ(PropertiesToString(Part{3, "Wing"}), "Id = 3\nName = Wing\n");

    // The copy shares the Engine pointer, so that field does not differ.
    Car b = a;
    EXPECT_EQ(CompareProperties(a, b), "");
    b.Nick = "";  // absent on one side, empty on the other: no difference
    EXPECT_EQ(CompareProperties(a, b), "");
    b.Name = "R2";
    b.Speed = 2.0f;
    b.Nick = "Rocket";
    // Differences come in the order of the field table, Name, Nick, Speed, not in the order of the
    // assignments above. An absent Nick prints as nothing, which leaves two spaces before the
    // arrow.
    EXPECT_EQ(CompareProperties(a, b), "Name: R1 => R2\nNick:  => Rocket\nSpeed: 1.5 => 2");
    EXPECT_EQ(CompareProperties(a, b, "; "), "Name: R1 => R2; Nick:  => Rocket; Speed: 1.5 => 2");
}

TEST(Extensions, ComparePropertiesArrayRowByRow) {
    const std::vector<Part> before{{1, "a"}, {2, "b"}, {3, "c"}};
    const std::vector<Part> after{{1, "a"}, {2, "B"}};
    // Rows are paired by position and counted from 1. The third row of before has no partner and
    // gives no line.
    EXPECT_EQ(ComparePropertiesArray(before, after), "ROW 2: Name: b => B");
    // With a field name given, that field's value labels the row in place of "ROW n"; an unknown
    // name leaves the label empty.
    EXPECT_EQ(ComparePropertiesArray(before, after, "Id"), "2: Name: b => B");
    EXPECT_EQ(ComparePropertiesArray(before, after, "Missing"), ": Name: b => B");
    const std::vector<Part> twoChanged{{9, "a"}, {2, "x"}};
    EXPECT_EQ(ComparePropertiesArray(before, twoChanged), "ROW 1: Id: 1 => 9\nROW 2: Name: b => x");
    EXPECT_EQ(PropertyToString(Part{4, "d"}, "Name"), "d");
}

struct Stage {
    int32_t m_laps = 0;
    std::vector<Part> m_sectors;
    BASE_RECORD(Stage, m_laps, m_sectors)
};

// m_length is reported under its label, in capitals. m_cachedHash is switched off by the false in
// its entry. The other fields have no entry and appear by their own names, without "m_" and in
// capitals.
struct Track {
    int32_t m_length = 0;
    std::string m_name;
    int32_t m_cachedHash = 0;
    std::vector<Part> m_corners;
    std::vector<int32_t> m_widths;
    std::vector<std::shared_ptr<Stage>> m_stages;
    BASE_RECORD(Track, m_length, m_name, m_cachedHash, m_corners, m_widths, m_stages)
    friend constexpr auto RecordFieldLabels(base::RecordTag<Track>) {
        return std::array{FieldLabel{"m_length", "Track Length"}, FieldLabel{"m_cachedHash", {}, false}};
    }
};

TEST(Extensions, CompareObjectFieldsLabelsAndArrays) {
    Track before;
    before.m_length = 5000;
    before.m_name = "Oval";
    before.m_cachedHash = 1;
    before.m_corners = {{1, "hairpin"}, {2, "chicane"}};
    before.m_widths = {10, 12};
    auto stage = std::make_shared<Stage>();
    stage->m_laps = 3;
    stage->m_sectors = {{1, "s1"}, {2, "s2"}};
    before.m_stages = {stage};

    Track after = before;
    after.m_length = 5200;
    after.m_name = "";
    after.m_cachedHash = 99;  // neither a sheet column nor stored: not reported
    after.m_corners = {{1, "hairpin"}, {2, "esses"}, {3, "kink"}};
    after.m_widths = {10, 14};
    // A new Stage, because before and after share the old one through the copied pointer and a
    // change to it would show on both sides.
    auto stage2 = std::make_shared<Stage>(*stage);
    stage2->m_laps = 4;
    stage2->m_sectors = {{1, "S1"}};
    after.m_stages = {stage2};

    // Starts with text in it to show that CompareObjectFields replaces the string and does not
    // append to it.
    std::string sb = "left over";
    CompareObjectFields(before, after, "Track", sb);
    // Lists report a changed length first and then compare up to the shorter one, so "kink" shows
    // in the count alone. A field inside an element is added to the path with "+", as in
    // CORNERS[1]+NAME; within a stage's sectors the element's difference stands without a field
    // name.
    EXPECT_EQ(sb,
              "Track TRACK LENGTH 5000 -> 5200\n"
              "Track NAME Oval -> Empty string\n"
              "Track CORNERS 2 elements -> 3 elements\n"
              "Track CORNERS[1]+NAME chicane -> esses\n"
              "Track WIDTHS[1] 12 -> 14\n"
              "Track STAGES[0]+LAPS 3 -> 4\n"
              "Track STAGES[0]+SECTORS 2 elements -> 1 elements\n"
              "Track STAGES[0]+SECTORS[0] s1 -> S1\n");

    CompareObjectFields(before, before, "Track", sb);
    EXPECT_EQ(sb, "");
}

TEST(Extensions, ReferenceFieldLines) {
    struct Case {
        const char* name;
        std::optional<std::string> before;
        std::optional<std::string> after;
        std::string line;
    };
    // Absent and empty text count as the same: both print as "Empty string", and one against the
    // other gives no line.
    const std::vector<Case> texts = {
        {"both absent", std::nullopt, std::nullopt, ""},
        {"equal", "a", "a", ""},
        {"different", "a", "b", "P F a -> b\n"},
        {"empty before", "", "b", "P F Empty string -> b\n"},
        {"empty after", "a", "", "P F a -> Empty string\n"},
        {"only before", "a", std::nullopt, "P F a -> Empty string\n"},
        {"only before, empty", "", std::nullopt, ""},
        {"only after", std::nullopt, "b", "P F Empty string -> b\n"},
    };
    for (const Case& c : texts) {
        SCOPED_TRACE(c.name);
        std::string sb;
        CompareReferenceFields(c.before, c.after, "P", "F", sb);
        EXPECT_EQ(sb, c.line);
    }

    struct Badge {
        std::string ToString() const { return "badge"; }
    };
    std::string sb;
    auto badge = std::make_shared<Badge>();
    // These helpers append, so one string collects the lines of several calls. Objects print
    // through ToString and a null pointer as "null".
    CompareReferenceFields(badge, std::shared_ptr<Badge>(), "P", "F", sb);
    CompareReferenceFields(std::shared_ptr<Badge>(), badge, "P", "F", sb);
    CompareReferenceFields(badge, badge, "P", "F", sb);  // objects give a line even when equal
    // The two maps differ, yet no line is expected for them.
    CompareReferenceFields(std::map<int, int>{{1, 1}}, std::map<int, int>{{2, 2}}, "P", "F", sb);
    EXPECT_EQ(sb, "P F badge -> null\nP F null -> badge\nP F badge -> badge\n");

    sb.clear();
    CompareValueFields(1.5f, 1.5f, "P", "F", sb);
    CompareValueFields(true, false, "P", "F", sb);
    EXPECT_EQ(sb, "P F True -> False\n");
}

}  // namespace
}  // namespace ExtensionMethods
