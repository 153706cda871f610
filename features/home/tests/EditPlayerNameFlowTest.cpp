// The name-change popup's states over scripted server answers.
#include "features/home/profile/EditPlayerNameFlow.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace pitlune {
namespace {

using State = EditPlayerNameFlow::State;

// Plays the server and the shop for EditPlayerNameFlow. A submitted name goes out as an inquiry, a
// successful answer leads to the confirmation, and confirming sends the change itself; refusals
// and failed requests lead to TryAgain. Answers are given by the tests, which call the stored
// callbacks, so a callback may be called only after its request was sent. The sent list, the
// counters and the flags show what the flow did on the way.
struct Server {
    std::function<void(const PlayerNameChangeValidationResponse&)> validated;
    std::function<void()> validateFailed;
    std::function<void(const PlayerNameChangeResponse&)> changed;
    std::function<void()> changeFailed;
    std::vector<std::string> sent;
    std::vector<std::string> errors;
    // By default a paid change goes through; a test switches off purchasing or canPay to block it.
    bool purchasing = true, canPay = true, freeUsed = false;
    int spent = 0, miniStores = 0, unavailable = 0;

    EditPlayerNameFlow::Services Services() {
        EditPlayerNameFlow::Services s;
        // The prefix in sent tells an inquiry from a change, and the callbacks wait here until the
        // test answers.
        s.ValidateName = [this](const std::string& n, auto ok, auto fail) {
            sent.push_back("inquire:" + n);
            validated = ok;
            validateFailed = fail;
        };
        s.ChangeName = [this](const std::string& n, auto ok, auto fail) {
            sent.push_back("change:" + n);
            changed = ok;
            changeFailed = fail;
        };
        s.InGameCurrencyPurchasingEnabled = [this] { return purchasing; };
        s.ShowPurchasingUnavailable = [this] { ++unavailable; };
        // Ignores the amount: canPay alone decides, and miniStores counts the refusals.
        s.ValidateCurrencyMiniStore = [this](int32_t) {
            if (!canPay) ++miniStores;
            return canPay;
        };
        s.MarkFreeNameChangeUsedAndSave = [this] { freeUsed = true; };
        s.LogCurrencySpent = [this](int32_t fee, const std::string& type) {
            EXPECT_EQ(type, "SocialNameChangeFee");
            spent += fee;
        };
        s.LogError = [this](const std::string& e) { errors.push_back(e); };
        return s;
    }
};

PlayerNameChangeValidationResponse Inquiry(ChangeNameStatus status, int32_t fee) {
    PlayerNameChangeValidationResponse r;
    r.status = status;
    r.fee = fee;
    return r;
}

PlayerNameChangeResponse Change(ChangeNameStatus status) {
    PlayerNameChangeResponse r;
    r.status = status;
    return r;
}

TEST(EditPlayerNameFlow, LengthsAtBothLimitsAndTheUnchangedName) {
    Server server;
    EditPlayerNameFlow flow(server.Services(), 2, 12);
    flow.Open("Racer");
    struct Case { std::string text; bool ok; };
    // Both limits are inclusive: 2 and 12 characters pass, 1 and 13 do not. "Racer" has a fitting
    // length but is refused because it equals the name the popup was opened with.
    const Case cases[] = {{"Racer", false}, {"A", false}, {"Ab", true}, {"Abcdefghijkl", true},
                          {"Abcdefghijklm", false}, {"\xc3\xa9\xc3\xa9", true} /* two UTF-16 units */};
    for (const auto& c : cases) {
        flow.SetInput(c.text);
        EXPECT_EQ(flow.ValidateForm(), c.ok) << c.text;
    }
    // Submitting applies the same check, so a name that is too short never reaches the server.
    flow.SetInput("A");
    flow.SubmitNameForValidation();
    EXPECT_TRUE(server.sent.empty());
}

TEST(EditPlayerNameFlow, RefusedCharacters) {
    // The last value is a high surrogate, the first half of a UTF-16 pair. Input is filtered one
    // unit at a time, so refusing it keeps out characters that need two units.
    for (char16_t c : {u'*', u'?', u'\n', u'\x01', static_cast<char16_t>(0xD83D)}) {
        // Zero stands for a refused character, while an accepted one comes back as it was. The
        // cast makes a failure print the number, as some of these characters are not printable.
        EXPECT_EQ(EditPlayerNameFlow::FilterInput(c), 0) << static_cast<int>(c);
    }
    EXPECT_EQ(EditPlayerNameFlow::FilterInput(u'a'), u'a');
}

TEST(EditPlayerNameFlow, InquiryAnswersByStatus) {
    struct Case { ChangeNameStatus status; State want; std::string description; size_t errors; };
    // A profane name gets its own description and no error log. The other refusals share the
    // general description and log one error each.
    const Case cases[] = {
        {ChangeNameStatus::Success, State::Confirmation, "", 0},
        {ChangeNameStatus::ProfanityFailure, State::TryAgain, "NAME_CHANGE_INVALID_NAME_DESCRIPTION", 0},
        {ChangeNameStatus::IncorrectLength, State::TryAgain, "NAME_CHANGE_FAIL_DESCRIPTION", 1},
        {ChangeNameStatus::Fail, State::TryAgain, "NAME_CHANGE_FAIL_DESCRIPTION", 1},
    };
    for (const auto& c : cases) {
        Server server;
        EditPlayerNameFlow flow(server.Services(), 2, 12);
        flow.Open("Racer");
        flow.SetInput("NewName");
        flow.SubmitNameForValidation();
        EXPECT_EQ(flow.CurrentState(), State::Validating);
        server.validated(Inquiry(c.status, 40));
        EXPECT_EQ(flow.CurrentState(), c.want);
        EXPECT_EQ(flow.TryAgainDescription(), c.description);
        // The fee is taken from the answer whatever its status, even when the name was refused.
        EXPECT_EQ(flow.Fee(), 40);
        // Must stop the test on a mismatch, because the first error is read below.
        ASSERT_EQ(server.errors.size(), c.errors);
        if (c.errors) {
            // Searching backwards from position 0 can match only at the start, so this checks the
            // prefix and leaves the rest of the message open.
            EXPECT_EQ(server.errors[0].rfind("Player Name Change Validation Failed: ", 0), 0u);
        }
    }
}

TEST(EditPlayerNameFlow, ConfirmingPaysOrWaits) {
    // The first three fields are the setup, the others what confirming must cause. With a fee of
    // 40, a player who cannot pay meets the mini store, and disabled purchasing shows the
    // unavailable notice; neither sends the change.
    struct Case { int32_t fee; bool purchasing, canPay; bool sent; int miniStores, unavailable; };
    const Case cases[] = {
        {0, false, false, true, 0, 0},   // a free change needs neither purchasing nor money
        {40, true, true, true, 0, 0},
        {40, true, false, false, 1, 0},
        {40, false, true, false, 0, 1},
    };
    for (const auto& c : cases) {
        Server server;
        server.purchasing = c.purchasing;
        server.canPay = c.canPay;
        EditPlayerNameFlow flow(server.Services(), 2, 12);
        flow.Open("Racer");
        flow.SetInput("NewName");
        flow.SubmitNameForValidation();
        server.validated(Inquiry(ChangeNameStatus::Success, c.fee));
        flow.ConfirmNameChange();
        // Two entries are the inquiry and the change; one means that the flow stopped after the
        // inquiry.
        EXPECT_EQ(server.sent.size(), c.sent ? 2u : 1u) << c.fee;
        EXPECT_EQ(server.miniStores, c.miniStores);
        EXPECT_EQ(server.unavailable, c.unavailable);
        // Confirming alone does not change the state. It stays here until the change is answered,
        // and also when nothing was sent.
        EXPECT_EQ(flow.CurrentState(), State::Confirmation);
        // Without a sent change the changed callback is empty, and calling it would throw.
        if (!c.sent) continue;
        server.changed(Change(ChangeNameStatus::Success));
        EXPECT_EQ(flow.CurrentState(), State::Finished);
        // Set after a paid change as well, not only after a free one.
        EXPECT_TRUE(server.freeUsed);
        EXPECT_EQ(server.spent, c.fee);
    }
}

TEST(EditPlayerNameFlow, RefusedChangeAndTryAgainKeepTheName) {
    Server server;
    EditPlayerNameFlow flow(server.Services(), 2, 12);
    flow.Open("Racer");
    flow.SetInput("NewName");
    flow.SubmitNameForValidation();
    server.validated(Inquiry(ChangeNameStatus::Success, 0));
    flow.ConfirmNameChange();
    server.changed(Change(ChangeNameStatus::Fail));
    EXPECT_EQ(flow.CurrentState(), State::TryAgain);
    // The error carries the status by name, not as a number.
    EXPECT_EQ(server.errors, std::vector<std::string>{"Player Name Change Failed: Fail"});
    EXPECT_FALSE(server.freeUsed);
    flow.TryAgain();
    EXPECT_EQ(flow.CurrentState(), State::EnterNewName);
    EXPECT_EQ(flow.Input(), "NewName");
}

TEST(EditPlayerNameFlow, FailedRequestsEndInTryAgain) {
    Server server;
    EditPlayerNameFlow flow(server.Services(), 2, 12);
    flow.Open("Racer");
    flow.SetInput("NewName");
    flow.SubmitNameForValidation();
    server.validateFailed();
    EXPECT_EQ(flow.CurrentState(), State::TryAgain);
    EXPECT_EQ(flow.TryAgainDescription(), "NAME_CHANGE_FAIL_DESCRIPTION");

    flow.TryAgain();
    // Submits again without SetInput, which works because TryAgain keeps the typed name.
    flow.SubmitNameForValidation();
    server.validated(Inquiry(ChangeNameStatus::Success, 0));
    flow.ConfirmNameChange();
    server.changeFailed();
    EXPECT_EQ(flow.CurrentState(), State::TryAgain);
    EXPECT_FALSE(server.freeUsed);
}

TEST(EditPlayerNameFlow, AnswersAfterClosingOrDestructionAreDropped) {
    // Outlives the flow, so its callbacks can still be called after the flow is destroyed.
    Server server;
    {
        EditPlayerNameFlow flow(server.Services(), 2, 12);
        flow.Open("Racer");
        flow.SetInput("NewName");
        flow.SubmitNameForValidation();
        flow.Close();
        server.validated(Inquiry(ChangeNameStatus::Success, 0));
        // The late success would have moved an open popup to Confirmation. After Close it changes
        // nothing, not even the state.
        EXPECT_EQ(flow.CurrentState(), State::Validating);
        flow.Open("Racer");
        flow.SetInput("Other");
        // Replaces the stored callbacks with those of a request that is still pending when the
        // flow is destroyed.
        flow.SubmitNameForValidation();
    }
    // No expectation follows: the callbacks must notice that the flow is gone and return without
    // touching it.
    server.validated(Inquiry(ChangeNameStatus::Success, 0));
    server.validateFailed();
}

}  // namespace
}  // namespace pitlune
