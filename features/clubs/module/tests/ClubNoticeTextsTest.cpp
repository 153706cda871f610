// The club result notices' texts as the program shows them: every notice names a title and a
// body the shipped English sheet holds, no two notices share a body, and the join request's
// success names the club.

#include "features/clubs/module/ClubUiRow.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <set>
#include <string>

namespace pitlune {
namespace {

std::map<std::string, std::string> ShippedTexts() {
    std::ifstream file(std::string(PITLUNE_SOURCE_DIR) + "/data/client/texts/Localisation/EN.json");
    const nlohmann::json table = nlohmann::json::parse(file);
    std::map<std::string, std::string> texts;
    for (const auto& entry : table.at("m_translations"))
        texts[entry.at("key").get<std::string>()] = entry.at("translation").get<std::string>();
    return texts;
}

TEST(ClubNoticeTextsTest, EveryNoticeHasItsOwnShippedTitleAndBody) {
    const auto texts = ShippedTexts();
    std::set<std::string> bodies;
    using clubs_ui::ClubNotice;
    for (int i = 0; i <= static_cast<int>(ClubNotice::PurchasingUnavailable); ++i) {
        const auto notice = static_cast<ClubNotice>(i);
        const ClubNoticeKeys keys = ClubNoticeTextKeys(notice);
        const char* name = clubs_ui::ClubNoticeName(notice);
        ASSERT_TRUE(texts.contains(keys.title)) << name << ": " << keys.title;
        ASSERT_TRUE(texts.contains(keys.body)) << name << ": " << keys.body;
        EXPECT_FALSE(texts.at(keys.title).empty()) << name;
        EXPECT_FALSE(texts.at(keys.body).empty()) << name;
        EXPECT_TRUE(bodies.insert(keys.body).second) << name << " shares its body with another notice";
        const bool namesTheClub = texts.at(keys.body).find("{0}") != std::string::npos;
        EXPECT_EQ(namesTheClub, notice == ClubNotice::ClubJoinRequestSuccess) << name;
    }
}

}  // namespace
}  // namespace pitlune
