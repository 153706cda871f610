// The profile popup's club invitation: outcomes by status, the wait's limit, and the end with the popup.
#include "features/home/profile/ClubInviteFlow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pitlune {
namespace {

// Runs ClubInviteFlow against a scripted club, with no network and no clock. An invitation
// subscribes to the results, opens the loading popup and starts the wait's limit; the test then
// calls success, failed or limit by hand to end it. The subscribed and loading counts go up at the
// start and down at the end, so zero means that the flow has cleaned up after itself.
struct Club {
    std::function<void()> success;
    std::function<void(ClubInviteStatus)> failed;
    std::function<void()> limit;
    double limitSeconds = 0;
    int subscribed = 0, loading = 0, sent = 0;
    bool limitCancelled = false;
    std::vector<ClubInviteOutcomePopup> outcomes;
    std::vector<std::pair<std::string, int64_t>> logged;

    ClubInviteFlow::Services Services() {
        ClubInviteFlow::Services s;
        s.ClubsEnabled = [] { return true; };
        s.SubscribeInviteResults = [this](auto ok, auto fail) {
            ++subscribed;
            success = ok;
            failed = fail;
            // The returned function ends the subscription. A missed call would leave subscribed at
            // 1, and a second call would take it to -1.
            return [this] {
                --subscribed;
                success = nullptr;
                failed = nullptr;
            };
        };
        s.NetworkInvitePlayerToClub = [this](const std::string&) { ++sent; };
        s.OpenLoadingPopup = [this] { ++loading; };
        s.CloseLoadingPopup = [this] { --loading; };
        // Stores the action and its delay instead of waiting. Each new wait resets limitCancelled,
        // so the flag speaks for the latest invitation only.
        s.RunAfter = [this](double seconds, std::function<void()> f) {
            limitSeconds = seconds;
            limit = std::move(f);
            limitCancelled = false;
            return [this] { limitCancelled = true; };
        };
        s.LogSentClubInvite = [this](const std::string& id, int64_t flags) { logged.emplace_back(id, flags); };
        // The status is dropped here, so the tests compare only which popup was chosen.
        s.ShowOutcome = [this](ClubInviteOutcomePopup p, ClubInviteStatus) { outcomes.push_back(p); };
        return s;
    }
};

TEST(ClubInviteFlow, OutcomesByStatus) {
    struct Case { ClubInviteStatus status; ClubInviteOutcomePopup want; };
    // The last case passes the raw value 3, which has no popup of its own and ends in the generic
    // failure.
    const Case cases[] = {
        {ClubInviteStatus::Full, ClubInviteOutcomePopup::ClubFull},
        {ClubInviteStatus::InsufficientRights, ClubInviteOutcomePopup::InsufficientRights},
        {ClubInviteStatus::MessageAlreadyExists, ClubInviteOutcomePopup::MessageAlreadyExists},
        {ClubInviteStatus::IneligibleToJoin, ClubInviteOutcomePopup::CandidateNotEligible},
        {static_cast<ClubInviteStatus>(3), ClubInviteOutcomePopup::GenericFailure},
    };
    // A new club and flow for each case, so that counts and outcomes start empty.
    for (const auto& c : cases) {
        Club club;
        ClubInviteFlow flow(club.Services(), 20.0);
        flow.InviteMember("p-1", 0);
        club.failed(c.status);
        EXPECT_EQ(club.outcomes, std::vector<ClubInviteOutcomePopup>{c.want});
        EXPECT_EQ(club.subscribed, 0);
        EXPECT_EQ(club.loading, 0);
        EXPECT_TRUE(club.limitCancelled);
    }
    Club club;
    ClubInviteFlow flow(club.Services(), 20.0);
    flow.InviteMember("p-2", 140);
    club.success();
    EXPECT_EQ(club.outcomes, std::vector<ClubInviteOutcomePopup>{ClubInviteOutcomePopup::InviteSent});
    // The id and the flags given to InviteMember reach the log unchanged.
    EXPECT_EQ(club.logged, (std::vector<std::pair<std::string, int64_t>>{{"p-2", 140}}));
}

TEST(ClubInviteFlow, LostAnswerEndsAtTheLimit) {
    Club club;
    ClubInviteFlow flow(club.Services(), 20.0);
    flow.InviteMember("p-1", 0);
    EXPECT_EQ(club.limitSeconds, 20.0);
    EXPECT_EQ(club.loading, 1);
    // Fires the limit with no answer received. It must clean up just as an answer does, and show
    // the generic failure.
    club.limit();
    EXPECT_EQ(club.loading, 0);
    EXPECT_EQ(club.subscribed, 0);
    EXPECT_EQ(club.outcomes, std::vector<ClubInviteOutcomePopup>{ClubInviteOutcomePopup::GenericFailure});
    EXPECT_FALSE(flow.InFlight());
}

TEST(ClubInviteFlow, SubscriptionsEndWithThePopup) {
    // Lives outside the inner scope because the flow's destructor still calls the club's cancel
    // functions.
    Club club;
    {
        ClubInviteFlow flow(club.Services(), 20.0);
        flow.InviteMember("p-1", 0);
        flow.OnPopupClosed();
        EXPECT_EQ(club.subscribed, 0);
        EXPECT_EQ(club.loading, 0);
        EXPECT_TRUE(club.limitCancelled);
        // Leaves a second invitation pending for the destructor. Starting it set limitCancelled
        // back to false, so the true value checked after the scope comes from the destruction and
        // not from OnPopupClosed.
        flow.InviteMember("p-1", 0);
    }
    // Destroyed with an invitation in flight: nothing keeps listening.
    EXPECT_EQ(club.subscribed, 0);
    EXPECT_TRUE(club.limitCancelled);
    EXPECT_TRUE(club.outcomes.empty());
}

}  // namespace
}  // namespace pitlune
