// The club result notices' texts as the program shows them: every notice names a title and a
// body the shipped English sheet holds, no two notices share a body, and the join request's
// success names the club. The inbox answers' notices likewise, sharing the club notices' texts
// only where they tell the same thing.

#include "features/clubs/module/ClubUiRow.h"
#include "features/clubs/module/InboxHubPopup.h"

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

TEST(ClubNoticeTextsTest, EveryInboxNoticeHasAShippedTitleAndBodyOfItsOwnOrTheMatchingClubNotice) {
    const auto texts = ShippedTexts();
    using N = QZ::Clubs::ClubNotice;
    using C = clubs_ui::ClubNotice;
    // The inbox notices that tell what a club notice tells take its texts.
    const std::map<N, C> same{{N::GenericRequestError, C::ClubGenericRequestError}, {N::DivisionNotMet, C::ClubDivisionNotMet},
                              {N::JoinFailClubIsFull, C::ClubJoinFailClubIsFull}, {N::InsufficientRights, C::ClubInsufficientRights},
                              {N::AlreadyInAnotherClub, C::YouAreAlreadyInAnotherClub}};
    std::set<std::string> clubBodies;
    for (int i = 0; i <= static_cast<int>(C::PurchasingUnavailable); ++i) clubBodies.insert(ClubNoticeTextKeys(static_cast<C>(i)).body);
    std::set<std::string> bodies;
    for (int i = 0; i <= static_cast<int>(N::MessageSendingInsufficientRights); ++i) {
        const auto notice = static_cast<N>(i);
        const ClubNoticeKeys keys = InboxNoticeTextKeys(notice);
        ASSERT_TRUE(texts.contains(keys.title)) << i << ": " << keys.title;
        ASSERT_TRUE(texts.contains(keys.body)) << i << ": " << keys.body;
        EXPECT_FALSE(texts.at(keys.title).empty()) << i;
        EXPECT_TRUE(bodies.insert(keys.body).second) << i << " shares its body with another inbox notice";
        EXPECT_EQ(texts.at(keys.body).find("{0}"), std::string::npos) << i << ": an inbox notice has no argument";
        if (const auto match = same.find(notice); match != same.end()) {
            EXPECT_STREQ(keys.body, ClubNoticeTextKeys(match->second).body) << i;
        } else {
            EXPECT_FALSE(clubBodies.contains(keys.body)) << i << " tells something no club notice tells";
        }
    }
}

}  // namespace
}  // namespace pitlune
