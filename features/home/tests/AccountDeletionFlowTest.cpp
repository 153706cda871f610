// The account-deletion popup with a scripted number-pad keyboard and a scripted server.
#include "features/home/account/AccountDeletionFlow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace pitlune {
namespace {

// Drives AccountDeletionFlow through its button handlers, with the keyboard platform and the
// services replaced by recorders. A test changes the last opened keyboard's text or status and
// calls Update so that the flow reads it. Service calls land in game.calls in the order they
// happen, which lets the tests compare whole sequences. The deletion request gets no answer by
// itself: the test calls the stored deleted or failed callback, which is set only after the right
// code was typed and confirmed.
class ScriptedKeyboard : public IOnScreenKeyboard {
public:
    std::string text;
    Status status = Status::Visible;
    const std::string& Text() const override { return text; }
    void SetText(std::string t) override { text = std::move(t); }
    Status CurrentStatus() const override { return status; }
};

class ScriptedKeyboards : public IKeyboardPlatform {
public:
    // Shared with the flow, so a keyboard can still be inspected after the flow has let go of it.
    // The size tells how often the flow opened a pad, and back() is the newest one.
    std::vector<std::shared_ptr<ScriptedKeyboard>> opened;
    std::vector<int32_t> limits;
    std::shared_ptr<IOnScreenKeyboard> OpenNumberPad(const std::string& text, int32_t limit) override {
        auto k = std::make_shared<ScriptedKeyboard>();
        k->text = text;
        opened.push_back(k);
        limits.push_back(limit);
        return k;
    }
};

struct Game {
    std::vector<std::string> calls;
    std::function<void(const std::string&)> deleted;
    std::function<void()> failed;
    bool inProgress = false;

    AccountDeletionFlow::Services Services() {
        AccountDeletionFlow::Services s;
        // Builds a callback that appends a fixed name to calls. The inner lambda keeps only the
        // pointer, which is enough because the names passed in are string literals.
        auto record = [this](const char* name) { return [this, name] { calls.push_back(name); }; };
        s.OpenLoadingPopup = record("loading-open");
        s.CloseLoadingPopup = record("loading-close");
        s.ClosePopup = record("popup-close");
        s.SetAccountDeletionInProgress = [this](bool v) { inProgress = v; };
        // Keeps both callbacks instead of answering, so a test can look at the state while the
        // request is pending and then choose how it ends.
        s.DeleteUser = [this](auto ok, auto fail) {
            calls.push_back("deleteuser");
            deleted = ok;
            failed = fail;
        };
        s.CopyQuarnId = [this](const std::string& id) { calls.push_back("clipboard:" + id); };
        s.AbandonAllRequests = record("abandon");
        s.WipeDeletedAccount = record("wipe");
        s.RestartAfterDeletion = record("restart-after-deletion");
        s.RestartSession = record("restart");
        s.OpenBrowser = [this](const std::string& url) { calls.push_back("browser:" + url); };
        return s;
    }
};

class AccountDeletionFlowTest : public ::testing::Test {
protected:
    std::mt19937 random{7};
    ScriptedKeyboards keyboards;
    Game game;
    // Declared last because members are initialised in declaration order: the game, the keyboards
    // and the random engine must exist before the flow is built from them.
    AccountDeletionFlow flow{game.Services(), keyboards, random, 4, "https://privacy.example/delete"};

    // Plays typing as two steps. The text is first read with the keyboard still visible, and an
    // end status follows in a second Update, so Type(code, Done) updates the flow twice. A
    // keyboard must have been opened before, since back() needs an entry.
    void Type(const std::string& text, IOnScreenKeyboard::Status status = IOnScreenKeyboard::Status::Visible) {
        auto& k = *keyboards.opened.back();
        k.text = text;
        k.status = IOnScreenKeyboard::Status::Visible;
        flow.Update();
        if (status != IOnScreenKeyboard::Status::Visible) {
            k.status = status;
            flow.Update();
        }
    }
    void ConfirmWithTheRightCode() {
        flow.OnWillTransitionIn();
        flow.OnWarningPromptYesButtonPressed();
        // The code can be read only after the warning was accepted, as that press creates it and
        // opens the keyboard.
        Type(flow.VerificationString(), IOnScreenKeyboard::Status::Done);
        ASSERT_TRUE(flow.ConfirmButtonInteractable());
        flow.OnDeleteAccountConfirmButtonPressed();
    }
};

TEST_F(AccountDeletionFlowTest, CodeOfDigitsOnlyAndAWrongCodeReopens) {
    flow.OnWillTransitionIn();
    EXPECT_EQ(flow.ResetTriggers(), 1);
    flow.OnWarningPromptYesButtonPressed();
    EXPECT_TRUE(flow.Confirmed());
    ASSERT_EQ(flow.VerificationString().size(), 4u);
    for (char c : flow.VerificationString()) EXPECT_TRUE(c >= '0' && c <= '9');
    ASSERT_EQ(keyboards.opened.size(), 1u);
    // The pad's limit is the code length given to the constructor.
    EXPECT_EQ(keyboards.limits[0], 4);

    // The flow strips everything but digits and writes the result back to the keyboard, so "1a-2"
    // becomes "12" in both places.
    Type("1a-2");
    EXPECT_EQ(keyboards.opened.back()->text, "12");
    EXPECT_EQ(flow.CodeEntryText(), "12");

    // Done with an empty text does nothing.
    Type("", IOnScreenKeyboard::Status::Done);
    EXPECT_EQ(keyboards.opened.size(), 1u);

    std::string wrong = flow.VerificationString();
    // Changes the first digit only, 3 to 4 or 9 to 0, so the wrong code still has four digits and
    // can be refused only by the comparison.
    wrong[0] = wrong[0] == '9' ? '0' : static_cast<char>(wrong[0] + 1);
    Type(wrong, IOnScreenKeyboard::Status::Done);
    EXPECT_FALSE(flow.ConfirmButtonInteractable());
    // The refused code opens a second, empty pad, and Type works on that one from here on.
    ASSERT_EQ(keyboards.opened.size(), 2u);
    EXPECT_EQ(keyboards.opened.back()->text, "");

    // A cancelled keyboard changes nothing.
    Type(flow.VerificationString(), IOnScreenKeyboard::Status::Canceled);
    EXPECT_FALSE(flow.ConfirmButtonInteractable());
    Type(flow.VerificationString(), IOnScreenKeyboard::Status::Done);
    EXPECT_TRUE(flow.ConfirmButtonInteractable());
}

TEST_F(AccountDeletionFlowTest, CodesComeFromTheSeededSource) {
    std::mt19937 a{42}, b{42};
    ScriptedKeyboards ka, kb;
    AccountDeletionFlow fa(game.Services(), ka, a, 6, "");
    AccountDeletionFlow fb(game.Services(), kb, b, 6, "");
    fa.OnWarningPromptYesButtonPressed();
    fb.OnWarningPromptYesButtonPressed();
    EXPECT_EQ(fa.VerificationString(), fb.VerificationString());
    // Only fa draws again. Its engine has moved on, so its second code differs from the first one
    // that fb still shows.
    fa.OnWarningPromptYesButtonPressed();
    EXPECT_NE(fa.VerificationString(), fb.VerificationString());
}

TEST_F(AccountDeletionFlowTest, ConfirmedDeletionWipesAtOnceAndRestartOnlyRestarts) {
    ConfirmWithTheRightCode();
    EXPECT_TRUE(game.inProgress);
    game.deleted("Q-123");
    EXPECT_FALSE(game.inProgress);
    EXPECT_TRUE(flow.Verified());
    // Fixes the order as well as the set of calls: the loading popup closes before the id is
    // copied, and the requests are abandoned before the wipe.
    const std::vector<std::string> want = {"loading-open", "deleteuser", "loading-close", "clipboard:Q-123",
                                           "abandon", "wipe"};
    EXPECT_EQ(game.calls, want);
    // A kill here leaves a wiped device; Restart is the handling's restart alone.
    flow.OnRestartButtonPressed();
    EXPECT_EQ(game.calls.back(), "restart-after-deletion");
    EXPECT_EQ(std::count(game.calls.begin(), game.calls.end(), "wipe"), 1);
}

TEST_F(AccountDeletionFlowTest, FailureClosesThePopupAndKeepsTheAccount) {
    ConfirmWithTheRightCode();
    game.failed();
    EXPECT_FALSE(game.inProgress);
    const std::vector<std::string> want = {"loading-open", "deleteuser", "loading-close", "popup-close"};
    EXPECT_EQ(game.calls, want);
    flow.OnRestartButtonPressed();
    // After a failed deletion the same button gives the plain restart, not the one that follows a
    // deletion.
    EXPECT_EQ(game.calls.back(), "restart");
}

TEST_F(AccountDeletionFlowTest, RestartBeforeDeletionAndTheDataForm) {
    flow.OnWillTransitionIn();
    flow.OnRestartButtonPressed();
    flow.OnRequestDataDeletionButtonPressed();
    const std::vector<std::string> want = {"restart", "browser:https://privacy.example/delete"};
    EXPECT_EQ(game.calls, want);
    // The delete button does nothing before the code is verified.
    flow.OnDeleteAccountConfirmButtonPressed();
    // Still the two calls from above, so neither the loading popup nor the request was started.
    EXPECT_EQ(game.calls.size(), 2u);
}

}  // namespace
}  // namespace pitlune
