/*
 * Checks how ResponseHelper reads typed values out of JSON text and how DTOUtils turns record
 * arrays into models. The helper tests share one profile text and collect the log lines, which
 * separates a silent fallback, for a missing or null value, from a logged one, for a value that
 * can't be converted.
 */
#include "backend/sync/ResponseHelper.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using QZClient::DTOUtils;
using QZClient::ResponseHelper;

struct Logged {
    std::vector<std::string> lines;
    ResponseHelper::ErrorLog Sink() {
        // The sink captures this, so the Logged object must outlive the helpers that use it. The
        // tests declare it before the helper for that reason.
        return [this](std::string_view line) { lines.emplace_back(line); };
    }
};

constexpr const char* kProfile =
    R"({"text":"12","bad":"x","big":3000000000,"half":2.5,"flag":"True","zero":0,"none":null,"neg":-1,)"
    R"("nested":{"a":1},"num":3.0,"when":"2024-05-01T10:00:00Z","list":[1,"2",3.0,"nope",{"o":1}]})";

TEST(ResponseHelperTest, TypedGettersConvertOrFallBack) {
    Logged log;
    const ResponseHelper helper(kProfile, log.Sink());
    EXPECT_EQ(helper.GetInt("text", -1), 12);
    EXPECT_EQ(helper.GetLong("text", -1), 12);
    EXPECT_EQ(helper.GetInt("half", -1), 2);   // halves round to even
    EXPECT_EQ(helper.GetInt("num", -1), 3);
    EXPECT_EQ(helper.GetLong("big", -1), 3000000000);
    EXPECT_TRUE(helper.GetBool("flag", false));
    EXPECT_FALSE(helper.GetBool("zero", true));
    EXPECT_FLOAT_EQ(helper.GetFloat("text", 0.0f), 12.0f);
    EXPECT_EQ(helper.GetString("big", ""), "3000000000");
    // A whole number written as 3.0 loses its fraction when read as text.
    EXPECT_EQ(helper.GetString("num", ""), "3");
    EXPECT_EQ(helper.GetByte("text", 0), 12);
    EXPECT_TRUE(log.lines.empty());

    EXPECT_EQ(helper.GetLong("missing", 5), 5);
    EXPECT_EQ(helper.GetInt("none", 6), 6);
    EXPECT_TRUE(log.lines.empty());  // absent and null values log nothing

    EXPECT_EQ(helper.GetInt("bad", 7), 7);
    EXPECT_EQ(helper.GetInt("big", 8), 8);  // beyond 32 bits
    // -1 lies below the range of a byte, so the fallback 9 is returned and a line is logged.
    EXPECT_EQ(helper.GetByte("neg", 9), 9);
    EXPECT_EQ(helper.GetString("nested", "d"), "d");
    EXPECT_THAT(log.lines, testing::ElementsAre("'bad' could not be converted into an int.",
                                                "'big' could not be converted into an int.",
                                                "'neg' could not be converted into a byte.",
                                                "'nested' could not be converted into a string."));
}

TEST(ResponseHelperTest, DictionariesListsAndMissingData) {
    Logged log;
    const ResponseHelper helper(kProfile, log.Sink());
    EXPECT_EQ(helper.GetResponseHelper("nested").GetInt("a", 0), 1);
    EXPECT_TRUE(helper.GetDictionary("text").empty());
    EXPECT_TRUE(helper.ContainsKey("none"));
    EXPECT_FALSE(helper.ValueNotNullAndExists("none"));
    EXPECT_THAT(helper.GetList<int32_t>("list"), testing::ElementsAre(1, 2, 3));  // failing items left out
    // Matches the two list items that can't become an int, the text nope and the object; the text
    // 2 and the number 3.0 both convert.
    EXPECT_EQ(log.lines.size(), 2u);
    EXPECT_TRUE(helper.GetList<int32_t>("none").empty());

    const auto when = helper.GetDateTime("when", base::DateTime::MinValue);
    EXPECT_EQ(when.Kind(), base::DateTimeKind::Utc);
    EXPECT_EQ(when.Hour(), 10);

    // Valid JSON whose root is not an object behaves like unreadable text: there is no data, and
    // the getters give their fallbacks instead of throwing.
    for (const char* text : {"[1,2]", "nope", "3"}) {
        const ResponseHelper none(text, log.Sink());
        EXPECT_FALSE(none.Data());
        EXPECT_EQ(none.GetInt("a", 4), 4);
        EXPECT_FALSE(none.ContainsKey("a"));
        EXPECT_TRUE(none.GetDictionary("a").empty());
    }
}

struct Dto {
    int value = 0;
};
struct Model : QZClient::IModel<Dto> {
    bool filledFromNull = false;
    // Differs from the values in the records, so a model that was never filled stands out.
    int value = -1;
    void SetData(const std::shared_ptr<Dto>& dto) override {
        filledFromNull = !dto;
        if (dto) value = dto->value;
    }
};

TEST(DTOUtilsTest, ModelsPerRecordWithAndWithoutNulls) {
    const base::WireRecordArray<Dto> dtos =
        std::vector<std::shared_ptr<Dto>>{std::make_shared<Dto>(Dto{1}), nullptr, std::make_shared<Dto>(Dto{3})};
    // This variant builds a model for the null record too and calls SetData with null. The
    // WithNulls variant below leaves a null entry there instead; both keep the positions of the
    // other records.
    const auto models = DTOUtils::CreateArrayOfModelsFromDTOs<Model>(dtos);
    ASSERT_EQ(models.size(), 3u);
    EXPECT_EQ(models[0]->value, 1);
    EXPECT_TRUE(models[1]->filledFromNull);
    const auto withNulls = DTOUtils::CreateArrayOfModelFromDTOsWithNulls<Model>(dtos);
    ASSERT_EQ(withNulls.size(), 3u);
    EXPECT_FALSE(withNulls[1]);
    EXPECT_EQ(withNulls[2]->value, 3);
    EXPECT_TRUE(DTOUtils::CreateArrayOfModelsFromDTOs<Model>(base::WireRecordArray<Dto>{}).empty());
}

}  // namespace
