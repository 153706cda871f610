// The account-deletion popup's flow against the fixture backend: the deletion request goes
// through the request path and the REST client over TLS, on the headless host's virtual clock.
// A confirmed deletion wipes the local tokens at once, so a start after a kill (before Restart)
// logs in as a new player, and the deleted account's tokens are refused from then on; a refused
// deletion closes the popup and deletes nothing.

#include "features/home/account/AccountDeletionFlow.h"
#include "features/home/account/AccountDeletionNetworkHandler.h"

#include "backend/rest/testing/FacadeRequestHandler.h"
#include "backend/rest/testing/RestRig.h"
#include "testing/backend/FixtureAccountRoutes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace pitlune {
namespace {

using pitlune::testing::RestRig;

// The number pad, typed into by the test.
class FixtureNumberPad final : public IOnScreenKeyboard {
public:
    std::string text;
    Status status = Status::Visible;
    const std::string& Text() const override { return text; }
    void SetText(std::string t) override { text = std::move(t); }
    Status CurrentStatus() const override { return status; }
};

class FixtureNumberPads final : public IKeyboardPlatform {
public:
    std::vector<std::shared_ptr<FixtureNumberPad>> opened;
    std::shared_ptr<IOnScreenKeyboard> OpenNumberPad(const std::string& text, int32_t) override {
        auto pad = std::make_shared<FixtureNumberPad>();
        pad->text = text;
        opened.push_back(pad);
        return pad;
    }
};

class AccountDeletionOnFixtureTest : public ::testing::Test {
protected:
    AccountDeletionOnFixtureTest() {
        kiln::Engine::SetCurrent(&rig.host.GetEngine());
        rig.backend.EnableGameSide();
        LogIn();
        deleted = player;
    }
    ~AccountDeletionOnFixtureTest() override { kiln::Engine::SetCurrent(nullptr); }

    // A start of the game: a new client over the rig's stores, logged in.
    void LogIn() {
        rig.Start();
        rig.facade->LogInWithDeviceId();
        ASSERT_TRUE(rig.RunUntil([&] { return rig.facade->IsLoggedIn(); }));
        player = rig.facade->UserId();
    }
    AccountDeletionFlow::Services Services() {
        AccountDeletionFlow::Services s;
        const auto record = [this](const char* name) { return [this, name] { calls.push_back(name); }; };
        s.OpenLoadingPopup = record("loading-open");
        s.CloseLoadingPopup = record("loading-close");
        s.ClosePopup = record("popup-close");
        s.SetAccountDeletionInProgress = [this](bool v) { inProgress = v; };
        s.CopyQuarnId = [this](const std::string& id) { calls.push_back("clipboard:" + id); };
        s.AbandonAllRequests = record("abandon");
        // The game's wipe, as far as this rig holds it: the backend tokens.
        s.WipeDeletedAccount = [this] {
            calls.push_back("wipe");
            rig.backendStore->DeleteAll();
        };
        s.RestartAfterDeletion = record("restart-after-deletion");
        deletions.BindTo(s);
        return s;
    }
    // Opens the popup, accepts the warning, types the code and confirms.
    void ConfirmTheDeletion(AccountDeletionFlow& flow) {
        flow.OnWillTransitionIn();
        flow.OnWarningPromptYesButtonPressed();
        FixtureNumberPad& pad = *pads.opened.back();
        pad.text = flow.VerificationString();
        flow.Update();
        pad.status = IOnScreenKeyboard::Status::Done;
        flow.Update();
        ASSERT_TRUE(flow.ConfirmButtonInteractable());
        flow.OnDeleteAccountConfirmButtonPressed();
        ASSERT_TRUE(inProgress);
    }
    // A game request with the current client's token, and how it ended.
    std::shared_ptr<pitlune::testing::Outcome> AGameRequest() {
        auto outcome = rig.Send("api/game/inquirynamechange", Payload{{"newName", "Someone"}}, 0);
        EXPECT_TRUE(rig.RunUntil([&] { return outcome->calls > 0; }));
        return outcome;
    }

    RestRig rig;
    pitlune::testing::FacadeRequestHandler handler{[this] { return rig.facade.get(); }};
    AccountDeletionNetworkHandler deletions{&handler};
    FixtureNumberPads pads;
    std::mt19937 random{11};
    std::string player, deleted;
    std::vector<std::string> calls;
    bool inProgress = false;
};

TEST_F(AccountDeletionOnFixtureTest, AConfirmedDeletionWipesAtOnceSoTheNextStartIsANewPlayerAndTheOldTokensAreRefused) {
    EXPECT_TRUE(AGameRequest()->succeeded);
    AccountDeletionFlow flow(Services(), pads, random, 4, "https://privacy.example/delete");
    ConfirmTheDeletion(flow);
    ASSERT_TRUE(rig.RunUntil([&] { return flow.SuccessfullyDeletedAccount() || !inProgress; }));
    EXPECT_TRUE(flow.SuccessfullyDeletedAccount());
    EXPECT_FALSE(inProgress);
    EXPECT_EQ(calls, (std::vector<std::string>{"loading-open", "loading-close", "clipboard:" + deleted, "abandon", "wipe"}));

    // The deleted account's token, still held by this client, is refused as deleted.
    bool deletedEvent = false;
    base::ScopedEventHandle watch(rig.facade->AccountDeleted.Subscribe([&] { deletedEvent = true; }));
    const auto refused = AGameRequest();
    EXPECT_FALSE(refused->succeeded);
    EXPECT_EQ(refused->status, 410);
    EXPECT_TRUE(deletedEvent);

    // Killed before Restart: the next start finds no tokens and logs in as a new player.
    LogIn();
    EXPECT_NE(player, deleted);
    EXPECT_TRUE(AGameRequest()->succeeded);
}

TEST_F(AccountDeletionOnFixtureTest, ARefusedDeletionClosesThePopupAndKeepsTheAccount) {
    rig.backend.AccountDeletions().refuseDeletion = true;
    AccountDeletionFlow flow(Services(), pads, random, 4, "");
    ConfirmTheDeletion(flow);
    ASSERT_TRUE(rig.RunUntil([&] { return !inProgress; }));
    EXPECT_FALSE(flow.SuccessfullyDeletedAccount());
    EXPECT_EQ(calls, (std::vector<std::string>{"loading-open", "loading-close", "popup-close"}));
    EXPECT_TRUE(AGameRequest()->succeeded);  // the account and its tokens stand
    flow.OnRestartButtonPressed();           // before a confirmed deletion: a plain restart
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "wipe"), 0);
}

}  // namespace
}  // namespace pitlune
