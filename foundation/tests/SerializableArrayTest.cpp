/*
 * Exercises an array wrapper whose Array member can be null as well as filled: length, index
 * checks, element access, conversion of a nested table to plain vectors, and reading from JSON.
 * Row builds the filled wrappers for the table cases, while a default-constructed wrapper gives
 * the null state.
 */
#include <gtest/gtest.h>

#include <vector>

#include "base/Exceptions.h"
#include "base/JsonReader.h"
#include "foundation/SerializableArray.h"

namespace pitlune {
namespace {

SerializableArray<float> Row(std::vector<float> values) {
    SerializableArray<float> row;
    row.Array = std::move(values);
    return row;
}

TEST(SerializableArray, LengthIndexAndIndexChecks) {
    SerializableArray<float> none;
    EXPECT_EQ(none.Length(), 0);
    // A null array reports length 0 but throws on an index check, so IsValidIndex cannot stand in
    // for a null test.
    EXPECT_THROW(none.IsValidIndex(0), base::Exception);
    EXPECT_THROW(none[0], base::Exception);

    SerializableArray<float> one = Row({2.5f});
    EXPECT_FALSE(one.IsValidIndex(-1));
    EXPECT_TRUE(one.IsValidIndex(0));
    EXPECT_FALSE(one.IsValidIndex(1));
    EXPECT_EQ(one[0], 2.5f);
    one[0] = 3.0f;
    EXPECT_EQ(one[0], 3.0f);
    EXPECT_THROW(one[1], base::IndexOutOfRangeException);
    EXPECT_THROW(one[-1], base::IndexOutOfRangeException);
}

TEST(SerializableArray, TableConvertsToFreshJaggedRows) {
    SerializableArray<SerializableArray<float>> table;
    EXPECT_TRUE(SerializableArrayExtensions::ToSerialisedArrayToTwoDimensionalArray(table).empty());

    table.Array = std::vector<SerializableArray<float>>{Row({1, 2, 3}), SerializableArray<float>(), Row({4, 5})};
    auto rows = SerializableArrayExtensions::ToSerialisedArrayToTwoDimensionalArray(table);
    EXPECT_EQ(rows, (std::vector<std::vector<float>>{{1, 2, 3}, {}, {4, 5}}));

    // Writes go to each side in turn, and neither may show on the other: rows[0][0] becomes 100
    // while table[0][0] stays 1.
    rows[0][0] = 100;
    EXPECT_EQ(table[0][0], 1.0f);
    table[2][1] = 50;
    EXPECT_EQ(rows[2][1], 5.0f);
}

TEST(SerializableArray, ReadsFromAnAssetTable) {
    auto table = base::ReadJson<SerializableArray<SerializableArray<float>>>(
        R"({"Array":[{"Array":[0.5,1]},{"Array":null},{}]})", "SeasonRefreshConfig/MedalValues");
    // A null Array and an object without the key both become empty rows that keep their place, so
    // row indexes still match the table.
    EXPECT_EQ(SerializableArrayExtensions::ToSerialisedArrayToTwoDimensionalArray(table),
              (std::vector<std::vector<float>>{{0.5f, 1.0f}, {}, {}}));
}


TEST(SerializableArray, AMissingArrayIsAMissingObject) {
    SerializableArray<float> none;
    try {
        (void)none.IsValidIndex(0);
        // If IsValidIndex returned normally the catch block would be skipped, so the failure has
        // to be recorded here.
        ADD_FAILURE() << "no error";
    } catch (const base::NullReferenceException& e) {
        EXPECT_STREQ(e.what(), "Array is null");
    }
    EXPECT_THROW((void)none[0], base::NullReferenceException);
    const SerializableArray<float>& constNone = none;
    EXPECT_THROW((void)constNone[0], base::NullReferenceException);
}

}  // namespace
}  // namespace pitlune
