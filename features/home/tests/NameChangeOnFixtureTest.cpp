// The name-change popup's flow against the fixture backend: its two requests go through the
// request path and the REST client over TLS, on the headless host's virtual clock, to the
// fixture's name-change routes, and the popup's state follows what the server answers. The
// server charges the fee and renames the player; a failed request must end the wait.

#include "features/home/profile/EditPlayerNameFlow.h"
#include "features/home/profile/PlayerNameChangeNetworkHandler.h"

#include "backend/rest/testing/FacadeRequestHandler.h"
#include "backend/rest/testing/RestRig.h"
#include "testing/backend/FixtureNameChangeRoutes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pitlune {
namespace {

using NameState = EditPlayerNameFlow::State;
using pitlune::testing::FixtureNameChanges;
using pitlune::testing::RestRig;

constexpr const char* kInquiryPath = "api/game/inquirynamechange";
constexpr const char* kChangePath = "api/game/changename";

class NameChangeOnFixtureTest : public ::testing::Test {
protected:
    NameChangeOnFixtureTest() {
        kiln::Engine::SetCurrent(&rig.host.GetEngine());
        rig.backend.EnableGameSide();
        rig.Start();
        rig.facade->LogInWithDeviceId();
        EXPECT_TRUE(rig.RunUntil([&] { return rig.facade->IsLoggedIn(); }));
        player = rig.facade->UserId();
        rig.backend.SetProfileValue(player, "socialName", "Racer");
        rig.backend.SetProfileValue(player, "hardCurrency", 100);
    }
    ~NameChangeOnFixtureTest() override { kiln::Engine::SetCurrent(nullptr); }

    // A flow as the popup makes it, its requests through the handler, the player able to pay.
    EditPlayerNameFlow::Services Services() {
        EditPlayerNameFlow::Services s;
        names.BindTo(s);
        s.InGameCurrencyPurchasingEnabled = [] { return true; };
        s.ValidateCurrencyMiniStore = [](int32_t) { return true; };
        s.MarkFreeNameChangeUsedAndSave = [this] { ++freeMarked; };
        s.LogError = [this](const std::string& e) { errors.push_back(e); };
        return s;
    }
    // Runs until the flow leaves the state it waits in.
    void AwaitLeaving(const EditPlayerNameFlow& flow, NameState waiting) {
        ASSERT_TRUE(rig.RunUntil([&] { return flow.CurrentState() != waiting; }));
    }
    // Submits the name and waits for the inquiry's answer.
    void Inquire(EditPlayerNameFlow& flow, const std::string& name) {
        flow.SetInput(name);
        ASSERT_TRUE(flow.ValidateForm()) << name;
        flow.SubmitNameForValidation();
        ASSERT_EQ(flow.CurrentState(), NameState::Validating);
        AwaitLeaving(flow, NameState::Validating);
    }
    void Confirm(EditPlayerNameFlow& flow) {
        flow.ConfirmNameChange();
        AwaitLeaving(flow, NameState::Confirmation);
    }
    std::string NameAtServer() const { return rig.backend.Profile(player).value("socialName", std::string()); }
    int64_t BucksAtServer() const { return rig.backend.Profile(player).value("hardCurrency", int64_t{0}); }
    size_t Asked(const char* path) const { return rig.backend.RequestsTo(path).size(); }
    FixtureNameChanges& Rules() { return rig.backend.NameChanges(); }

    RestRig rig;
    pitlune::testing::FacadeRequestHandler handler{[this] { return rig.facade.get(); }};
    PlayerNameChangeNetworkHandler names{&handler};
    std::string player;
    int freeMarked = 0;
    std::vector<std::string> errors;
};

TEST_F(NameChangeOnFixtureTest, TheFirstChangeIsFreeTheNextPaysTheFeeAndBothRenameThePlayer) {
    EditPlayerNameFlow first(Services(), FixtureNameChanges::kMinLength, FixtureNameChanges::kMaxLength);
    first.Open("Racer");
    Inquire(first, "Ab");  // the shortest name allowed
    ASSERT_EQ(first.CurrentState(), NameState::Confirmation);
    EXPECT_EQ(first.Fee(), 0);
    Confirm(first);
    EXPECT_EQ(first.CurrentState(), NameState::Finished);
    EXPECT_EQ(NameAtServer(), "Ab");
    EXPECT_EQ(BucksAtServer(), 100);
    EXPECT_EQ(freeMarked, 1);

    EditPlayerNameFlow second(Services(), FixtureNameChanges::kMinLength, FixtureNameChanges::kMaxLength);
    second.Open("Ab");
    second.SetInput("Ab");
    EXPECT_FALSE(second.ValidateForm());  // the current name
    for (const char* tooLong : {"Abcdefghijklm", "A"}) {
        second.SetInput(tooLong);
        second.SubmitNameForValidation();
        EXPECT_EQ(second.CurrentState(), NameState::EnterNewName) << tooLong;
    }
    EXPECT_EQ(Asked(kInquiryPath), 1u);  // nothing sent for a name outside the limits
    Inquire(second, "Abcdefghijkl");  // the longest
    ASSERT_EQ(second.CurrentState(), NameState::Confirmation);
    EXPECT_EQ(second.Fee(), FixtureNameChanges::kFee);
    Confirm(second);
    EXPECT_EQ(second.CurrentState(), NameState::Finished);
    EXPECT_EQ(NameAtServer(), "Abcdefghijkl");
    EXPECT_EQ(BucksAtServer(), 100 - FixtureNameChanges::kFee);
    EXPECT_TRUE(errors.empty());
}

TEST_F(NameChangeOnFixtureTest, TheServersRefusalsShowTheirDescriptionsAndChangeNothing) {
    // The popup's limits wider than the server's, so that the server judges the length.
    struct Case {
        const char* name;
        NameState state;
        const char* description;
        bool logged;
    };
    const Case cases[] = {
        {"A", NameState::TryAgain, EditPlayerNameFlow::k_failDescription, true},
        {"Abcdefghijklm", NameState::TryAgain, EditPlayerNameFlow::k_failDescription, true},
        {"SoRUDE", NameState::TryAgain, EditPlayerNameFlow::k_profanityDescription, false},
        {"Fine", NameState::Confirmation, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        EditPlayerNameFlow flow(Services(), 1, 20);
        flow.Open("Racer");
        Inquire(flow, c.name);
        EXPECT_EQ(flow.CurrentState(), c.state);
        EXPECT_EQ(flow.TryAgainDescription(), c.description);
        EXPECT_EQ(errors.size(), c.logged ? 1u : 0u);
        EXPECT_EQ(NameAtServer(), "Racer");
    }

    // Short of the fee at the server: the change is refused with the general failure.
    EditPlayerNameFlow paid(Services(), 1, 20);
    paid.Open("Racer");
    Inquire(paid, "Fine");
    Confirm(paid);
    ASSERT_EQ(paid.CurrentState(), NameState::Finished);
    rig.backend.SetProfileValue(player, "hardCurrency", FixtureNameChanges::kFee - 1);
    EditPlayerNameFlow shortOfFee(Services(), 1, 20);
    shortOfFee.Open("Fine");
    Inquire(shortOfFee, "Finer");
    ASSERT_EQ(shortOfFee.CurrentState(), NameState::Confirmation);
    Confirm(shortOfFee);
    EXPECT_EQ(shortOfFee.CurrentState(), NameState::TryAgain);
    EXPECT_EQ(shortOfFee.TryAgainDescription(), EditPlayerNameFlow::k_failDescription);
    EXPECT_EQ(NameAtServer(), "Fine");
    EXPECT_EQ(BucksAtServer(), FixtureNameChanges::kFee - 1);
    shortOfFee.TryAgain();
    EXPECT_EQ(shortOfFee.CurrentState(), NameState::EnterNewName);
    EXPECT_EQ(shortOfFee.Input(), "Finer");
}

TEST_F(NameChangeOnFixtureTest, AFailedRequestEndsTheWaitInTryAgain) {
    EditPlayerNameFlow inquiry(Services(), FixtureNameChanges::kMinLength, FixtureNameChanges::kMaxLength);
    inquiry.Open("Racer");
    Rules().refuseAll = true;
    Inquire(inquiry, "Newname");
    EXPECT_EQ(inquiry.CurrentState(), NameState::TryAgain);
    EXPECT_EQ(inquiry.TryAgainDescription(), EditPlayerNameFlow::k_failDescription);

    Rules().refuseAll = false;
    EditPlayerNameFlow change(Services(), FixtureNameChanges::kMinLength, FixtureNameChanges::kMaxLength);
    change.Open("Racer");
    Inquire(change, "Newname");
    ASSERT_EQ(change.CurrentState(), NameState::Confirmation);
    Rules().refuseAll = true;
    Confirm(change);
    EXPECT_EQ(change.CurrentState(), NameState::TryAgain);
    EXPECT_EQ(change.TryAgainDescription(), EditPlayerNameFlow::k_failDescription);
    EXPECT_EQ(NameAtServer(), "Racer");
    EXPECT_GE(Asked(kChangePath), 1u);
}

}  // namespace
}  // namespace pitlune
