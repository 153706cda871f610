// The sprint rewards popup's crate picture: a crate prize draws the crate's closed picture (the
// crates palette's standard one for a crate the content does not hold), another prize leaves the
// editor's picture hidden; both write the amount grouped, and the labels show their texts with
// the amount and the finishing position.

#include "features/race_events/module/SprintRewardsPopup.h"
#include "features/race_events/module/SprintRaceEventScreen.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Sprite.h"
#include "features/crates/CratesPalette.h"
#include "features/race_events/sprint/ObservableCollection.h"
#include "features/race_events/sprint/SprintRaceModels.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "wire/core/messages/RewardData.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace pitlune {
namespace {

// Builds popup data around one pending prize holding a single reward. The three ids are empty, the
// final score is 0 and the numbers 2 and 10 are the finishing position and the entrants; the
// position comes back in the test as "place 2".
std::shared_ptr<SprintRewardsPopupData> PrizeOf(RewardData::Type type, int64_t amount) {
    auto prizes = std::make_shared<ObservableCollection<RewardData>>();
    auto reward = std::make_shared<RewardData>();
    reward->RewardType = type;
    reward->Amount = amount;
    reward->ItemGuid = "5b0c7e7e-8f0e-4c7a-9a55-0d1c2b3a4f60";  // a crate the content does not hold
    prizes->Add(reward);
    auto prize = std::make_shared<SprintRacePendingPrizeModel>(base::Guid::Empty, base::Guid::Empty, base::Guid::Empty, 0, 2, 10, prizes);
    return std::make_shared<SprintRewardsPopupData>(nullptr, prize);
}

TEST(SprintRewardsPopupCrate, ACratePrizeDrawsTheCratesClosedPictureAnotherLeavesItHidden) {
    // The test keeps this pointer to compare with later, so the picture check is about identity:
    // another sprite with the same size and name would not pass.
    const std::shared_ptr<kiln::Sprite> standard = kiln::Sprite::Create(nullptr, {0.0f, 0.0f, 8.0f, 8.0f}, {0.5f, 0.5f}, 100.0f, {}, "standard");
    // Set on the class and not on an object, so it holds for both cases below and must be in place
    // before a popup receives its prize.
    CratesPalette::SetFallbacks({std::make_shared<SpriteAsset>(standard), nullptr, "CRATE_FALLBACK"});
    // The labels' texts in this test's own words.
    QuarnText::SetLocalisationSystem(
        [](std::string_view key) {
            // The std::less<> comparator lets find take the string_view key directly, without
            // first making a std::string of it.
            static const std::map<std::string, std::string, std::less<>> texts = {{SprintRaceTexts::RewardsAmount, "amount {0}"},
                                                                                  {SprintRaceTexts::RewardsPosition, "place {0}"}};
            const auto found = texts.find(key);
            // A key outside the two texts comes back as itself, so a label that asked for another
            // key would show that key and fail the comparison.
            return found != texts.end() ? found->second : std::string(key);
        },
        [](std::string_view) { return true; });
    struct Case {
        const char* name;
        RewardData::Type type;
        int64_t amount;
        bool pictured;
        std::string amountText;
    };
    const Case cases[] = {
        {"soft currency", RewardData::Type::SoftCurrency, 12500, false, "12,500"},
        {"a crate", RewardData::Type::Crate, 1, true, "1"},
    };
    // Each case gets its own world and popup, so a picture shown for one prize cannot carry over
    // into the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kiln::testing::TestWorld world;
        kiln::GameObject& root = world.GetEngine().CreateGameObject("SprintRewardsPopup");
        sprint_rewards_popup::BuildSprintRewardsPopup(root);
        world.RunFrames(1);
        auto* popup = root.GetComponent<UISprintRaceRewardsPopup>();
        ASSERT_NE(popup, nullptr);
        ASSERT_NE(popup->m_crateImage, nullptr);
        const auto* image = popup->m_crateImage->GetComponent<QuarnImage>();
        ASSERT_NE(image, nullptr);

        popup->OnDataReceived(PrizeOf(c.type, c.amount));
        EXPECT_EQ(popup->m_crateImage->IsActiveSelf(), c.pictured);
        // Checks both directions: the crate must carry exactly the standard sprite, and the soft
        // currency must not carry it even on the hidden image.
        EXPECT_EQ(image->GetSprite() == standard, c.pictured);
        EXPECT_EQ(popup->Shown().amountText, c.amountText);
        ASSERT_NE(popup->m_amountLabel, nullptr);
        ASSERT_NE(popup->m_messageLabel, nullptr);
        // The grouped amount goes into the {0} of the text: 12500 is written as "12,500" and the
        // label reads "amount 12,500".
        EXPECT_EQ(popup->m_amountLabel->GetText(), "amount " + c.amountText);
        EXPECT_EQ(popup->m_messageLabel->GetText(), "place 2") << "the prize's finishing position";
    }
    // The texts and the palette's fallbacks outlive the test body, so both are reset here;
    // otherwise later tests in the same process would still see them.
    QuarnText::SetLocalisationSystem(nullptr, nullptr);
    CratesPalette::SetFallbacks({});
}

}  // namespace
}  // namespace pitlune
