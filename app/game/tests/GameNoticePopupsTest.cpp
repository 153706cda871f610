/*
 * Checks which popup each game notice shows, with what text, and what its buttons and side effects
 * do. Most cases run the notices against a recorder that keeps every request, so a test reads the
 * entry and presses a button by calling the stored action. The last case swaps in the real screen
 * manager behind the same interface and reads the payload of the opened popup. Both routes share
 * one settings object per test, and notices that write their text change that object.
 */
#include "app/game/GameNoticePopups.h"
#include "app/game/tests/GamePopupTestKit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace pitlune {
namespace {

using gametest::RecordingPopups;
using ::testing::ElementsAre;

class GameNoticePopupsTest : public ::testing::Test {
protected:
    // Taking the interface lets the same services drive the recorder or the real manager. The
    // result holds pointers and captures into the fixture, so the notices built from it must not
    // outlive the test.
    GameNoticePopups::Services Services(IGamePopups& popups) {
        GameNoticePopups::Services s;
        s.popups = &popups;
        s.settings = &settings;
        // Returns the key followed by each argument in brackets, so an expected text shows both
        // the chosen key and the values passed: a price of 250 gives
        // "PURCHASE_OFFER_CONFIRM_COINS_TEXT [250]".
        s.localise = [](std::string_view key, const std::vector<std::string>& args) {
            std::string text(key);
            for (const std::string& a : args) text += " [" + a + "]";
            return text;
        };
        s.addClubIdToRecentlyDeletedList = [this](const base::Guid& id) { deletedClubs.push_back(id); };
        s.restart = [this] { ++restarts; };
        return s;
    }

    GamePopupSettings settings = gametest::NamedSettings();
    RecordingPopups popups;
    std::vector<base::Guid> deletedClubs;
    int restarts = 0;
};

// Notices that write Content keep the last text on the shared settings; the others show the
// designers' text untouched.
TEST_F(GameNoticePopupsTest, WrittenContentStaysOnTheSharedSettings) {
    GameNoticePopups notices(Services(popups));
    bool confirmed = false;
    notices.ShowPurchaseWithCurrencyConfirmPopup(QZCurrencyType::SoftCurrency, 250, [&confirmed] { confirmed = true; });
    ASSERT_EQ(popups.shown.size(), 1u);
    EXPECT_EQ(popups.shown[0].content, "PURCHASE_OFFER_CONFIRM_COINS_TEXT [250]");
    popups.shown[0].onYes();
    EXPECT_TRUE(confirmed);
    // The notice passes no action for no or close, so the stored ones are empty and must not be
    // called.
    EXPECT_FALSE(popups.shown[0].onNo);
    EXPECT_FALSE(popups.shown[0].onClose);

    notices.ShowPurchaseWithCurrencyConfirmPopup(QZCurrencyType::HardCurrency, 3, nullptr);
    EXPECT_EQ(popups.shown.back().content, "PURCHASE_OFFER_CONFIRM_BUCKS_TEXT [3]");
    // This currency has no confirm text of its own: the key falls back to "None", and the popup is
    // still shown.
    notices.ShowPurchaseWithCurrencyConfirmPopup(QZCurrencyType::CCPoints, 3, nullptr);
    EXPECT_EQ(popups.shown.back().content, "None [3]");

    notices.ShowClubJoinRequestSuccessPopup("Pit Crew");
    notices.ShowClubJoinRequestSuccessPopup("Grid Kings");
    // The recorder copied the text when the popup was shown, so the earlier entry still says Pit
    // Crew, although the shared settings now hold Grid Kings.
    EXPECT_EQ(popups.shown[popups.shown.size() - 2].content, "CLUBS_REQUEST_JOIN_SUCCESS_BODY [Pit Crew]");
    EXPECT_EQ(popups.shown.back().content, "CLUBS_REQUEST_JOIN_SUCCESS_BODY [Grid Kings]");
    EXPECT_EQ(settings.m_clubJoinRequestSuccessPopup.Content.Value(), "CLUBS_REQUEST_JOIN_SUCCESS_BODY [Grid Kings]");

    notices.ShowClubGenericInviteFailPopup(17);
    EXPECT_EQ(settings.m_clubGenericInviteFailPopup.Content.Value(), "CLUB_INVITE_FAILED [17]");
    notices.ShowPurchaseErrorPopup("Card sold out");
    EXPECT_EQ(settings.m_offerPurchaseErrorPopup.Content.Value(), "Card sold out");

    // This notice writes nothing, so the content is still the one NamedSettings supplied.
    notices.ShowOfferExpiredErrorPopup();
    EXPECT_EQ(popups.shown.back().title, "offerExpired");
    EXPECT_EQ(settings.m_offerExpiredPopup.Content.Value(), "Offer over");
}

TEST_F(GameNoticePopupsTest, VariantsAndSideEffects) {
    GameNoticePopups notices(Services(popups));
    using E = WebStoreClaimPurchaseError;
    std::vector<std::string> titles;
    for (E reason : {E::Unknown, E::ServerFeatureFlagOff, E::PurchaseClawedBack, E::PurchaseAlreadyClaimed}) {
        notices.ShowWebstoreClaimPrizeFailedPopup(reason);
        titles.push_back(popups.shown.back().title);
    }
    // Two reasons send the player to customer support, the switched-off feature and the
    // clawed-back purchase. The unknown error and the already claimed purchase offer a retry.
    EXPECT_THAT(titles, ElementsAre("claimRetry", "claimContactCS", "claimContactCS", "claimRetry"));

    const base::Guid club = base::Guid::NewGuid();
    notices.ShowClubJoinFailClubNoLongerExistsPopup(club);
    EXPECT_THAT(deletedClubs, ElementsAre(club));

    notices.ShowDeviceStorageFullPopup();
    EXPECT_EQ(popups.shown.back().title, "deviceStorageFull");
    // The restart hangs on the yes action, so it is the press that moves the counter to 1.
    popups.shown.back().onYes();
    EXPECT_EQ(restarts, 1);

    notices.HideWebstoreLinkingInProgressPopup();
    EXPECT_EQ(popups.shown.back().kind, "hide");
}

// Through the screen manager the notice lands on the yes/no popup with its text.
TEST_F(GameNoticePopupsTest, ANoticeReachesTheYesNoPopupOfTheScreenManager) {
    gametest::ScreenManagerWorld ui({PopupNames::YesNoPopup});
    ScreenManagerPopups real(ui.manager);
    GameNoticePopups notices(Services(real));
    notices.ShowClubJoinRequestSuccessPopup("Pit Crew");
    // Popups load over several frames, so the payload can be read only after the manager has
    // caught up.
    ui.RunUntilLoaded();
    auto data = std::dynamic_pointer_cast<YesNoPopupData>(ui.OpenData(PopupNames::YesNoPopup));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->m_settings.Title.Value(), "clubJoinRequestSuccess");
    EXPECT_EQ(data->m_body, "CLUBS_REQUEST_JOIN_SUCCESS_BODY [Pit Crew]");

    notices.HideWebstoreLinkingInProgressPopup();
    ui.RunUntilLoaded();
    EXPECT_EQ(ui.OpenData(PopupNames::YesNoPopup), nullptr);
}

}  // namespace
}  // namespace pitlune
