// The crates an opening plays: reputation rewards left out unless the club's exhibition runs, the
// payload's own records untouched, and each crate's look and division-bonus flag carried over.
#include "features/crates/ui/OpenCratePayload.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pitlune {
namespace open_crate_payload_test {

using T = RewardData::Type;

std::shared_ptr<crates::CrateRewardsData> CrateOf(std::initializer_list<T> types, bool divisionBonus = true) {
    auto rewards = std::make_shared<crates::RewardList>();
    int64_t amount = 1;
    for (T type : types) rewards->push_back(std::make_shared<RewardData>(type, "", amount++));
    return std::make_shared<crates::CrateRewardsData>(rewards, divisionBonus);
}

std::vector<T> TypesOf(const crates::CrateRewardsData& crate) {
    std::vector<T> types;
    for (const auto& reward : *crate.Rewards) types.push_back(reward->RewardType);
    return types;
}

// Without reputation anywhere, or with the exhibition running, the payload's own crates are
// played; otherwise every crate is a copy with its other rewards in order (the same reward
// objects), and the payload keeps its reputation.
TEST(OpenCratePayloadTest, ReputationIsLeftOutUnlessTheClubsExhibitionRunsAndThePayloadKeepsIt) {
    const auto withRep = CrateOf({T::Medal, T::Reputation, T::SoftCurrency, T::Reputation, T::Driver});
    const auto plain = CrateOf({T::HardCurrency});
    struct Case {
        const char* what;
        CrateRewardsList crates;
        bool exhibition;
        bool sameObjects;
        std::vector<std::vector<T>> played;
    };
    const Case cases[] = {
        {"no reputation", {plain, CrateOf({T::Boost})}, false, true, {{T::HardCurrency}, {T::Boost}}},
        {"exhibition running", {withRep, plain}, true, true,
         {{T::Medal, T::Reputation, T::SoftCurrency, T::Reputation, T::Driver}, {T::HardCurrency}}},
        {"no exhibition", {withRep, plain}, false, false, {{T::Medal, T::SoftCurrency, T::Driver}, {T::HardCurrency}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CrateRewardsList played = FilterRepRewards(c.crates, c.exhibition);
        ASSERT_EQ(played.size(), c.crates.size());
        for (std::size_t i = 0; i < played.size(); ++i) {
            EXPECT_EQ(played[i] == c.crates[i], c.sameObjects) << i;
            EXPECT_EQ(TypesOf(*played[i]), c.played[i]) << i;
            EXPECT_EQ(played[i]->Rewards->front(), c.crates[i]->Rewards->front()) << "the rewards themselves are shared";
        }
    }
    EXPECT_EQ(TypesOf(*withRep), (std::vector<T>{T::Medal, T::Reputation, T::SoftCurrency, T::Reputation, T::Driver}));
}

// A payload becomes the sequence's crates with their looks and division-bonus flags, filtered;
// a crate without a look plays as a standard one.
TEST(OpenCratePayloadTest, APayloadsCratesKeepTheirLookAndDivisionFlag) {
    UIOpenCratePopup::Data data({CrateOf({T::Reputation, T::Boost}, false), CrateOf({T::SoftCurrency})},
                                {CrateVisualInformation(CrateType::FTUE)}, 0, {});
    const std::vector<OpenCrateEntry> entries = OpenCrateEntriesOf(data, false);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].visual, CrateType::FTUE);
    EXPECT_FALSE(entries[0].hasDivisionBonus);
    ASSERT_EQ(entries[0].rewards.size(), 1u);
    EXPECT_EQ(entries[0].rewards[0]->RewardType, T::Boost);
    EXPECT_EQ(entries[1].visual, CrateType::Standard);
    EXPECT_TRUE(entries[1].hasDivisionBonus);
    EXPECT_EQ(data.Rewards()[0]->Rewards->size(), 2u) << "the payload keeps its reputation";
    EXPECT_EQ(OpenCrateEntriesOf(data, true)[0].rewards.size(), 2u);
}

}  // namespace open_crate_payload_test
}  // namespace pitlune
