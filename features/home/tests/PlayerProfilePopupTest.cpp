// The player profile popup: the club role buttons and their confirmations, the statistics rows'
// texts, stepping through profiles, and the statistics fetched from the fixture backend (over the
// request path and the REST client, on the headless host's virtual clock) once per player and
// race weekend while the popup is open.

#include "features/home/profile/PlayerProfilePopup.h"

#include "backend/rest/testing/FacadeRequestHandler.h"
#include "backend/rest/testing/RestRig.h"
#include "features/progression/stats/PlayerStatsManager.h"
#include "features/race_weekends/RaceWeekendData.h"

#include "wire/core/messages/LiveryRecords.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include <string>
#include <vector>

namespace pitlune {
namespace {

using ProfileRole = QZClubRole;
using ProfileState = PlayerProfilePopupState;

TEST(PlayerProfileRoles, ButtonsFollowTheSelectedRoleAndThePlayersPermissions) {
    struct Case { ProfileRole own, selected; ProfileRoleButtons want; };
    const Case cases[] = {
        // A plain member may do nothing to anyone.
        {ProfileRole::Member, ProfileRole::Member, {false, false, false, false}},
        {ProfileRole::Member, ProfileRole::ViceCaptain, {false, false, false, false}},
        // A vice captain kicks members only, and is admin only over members.
        {ProfileRole::ViceCaptain, ProfileRole::Member, {true, false, false, true}},
        {ProfileRole::ViceCaptain, ProfileRole::ViceCaptain, {false, false, false, false}},
        {ProfileRole::ViceCaptain, ProfileRole::Captain, {false, false, false, false}},
        // A captain handles members and vice captains, never another captain's demotion.
        {ProfileRole::Captain, ProfileRole::Member, {true, true, false, true}},
        {ProfileRole::Captain, ProfileRole::ViceCaptain, {true, true, true, true}},
        {ProfileRole::Captain, ProfileRole::Captain, {false, false, false, false}},
        // The president handles everyone but a president.
        {ProfileRole::President, ProfileRole::Member, {true, true, false, true}},
        {ProfileRole::President, ProfileRole::ViceCaptain, {true, true, true, true}},
        {ProfileRole::President, ProfileRole::Captain, {true, true, true, true}},
        {ProfileRole::President, ProfileRole::President, {false, false, false, false}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OwnClubMemberButtons(c.own, c.selected), c.want)
            << static_cast<int>(c.own) << " over " << static_cast<int>(c.selected);
    }
    // No role selected: the buttons shown before stay, as on the club screens' member profile.
    const ProfileRoleButtons shown{true, false, true, true};
    EXPECT_EQ(OwnClubMemberButtons(ProfileRole::President, ProfileRole::None, shown), shown);
    EXPECT_EQ(OwnClubMemberButtons(ProfileRole::Member, ProfileRole::None), ProfileRoleButtons{});
}

TEST(PlayerProfileRoles, ConfirmationsByTheSelectedRole) {
    EXPECT_EQ(KickConfirmation(), (ProfileRoleChange{65, "KICK_MESSAGE"}));
    struct Case { ProfileRole role; ProfileRoleChange promote, demote; };
    const Case cases[] = {
        {ProfileRole::Member, {66, "PROMOTE_VICECAPTAIN"}, {67, "None"}},
        {ProfileRole::ViceCaptain, {66, "PROMOTE_CAPTAIN"}, {67, "DEMOTE_MEMBER"}},
        {ProfileRole::Captain, {69, "NEW_PRESIDENT_BODY"}, {67, "DEMOTE_VICECAPTAIN"}},
        {ProfileRole::President, {66, "None"}, {67, "None"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PromoteConfirmation(c.role), c.promote) << static_cast<int>(c.role);
        EXPECT_EQ(DemoteConfirmation(c.role), c.demote) << static_cast<int>(c.role);
    }
}

TEST(PlayerProfileRows, ValueTextsByField) {
    using F = PlayerStatField;
    struct Case { F field; PlayerStatValue value; const char* want; };
    const Case cases[] = {
        {F::WinRatio, 0.125, "12%"},
        {F::WinRatio, 0.375, "38%"},
        {F::CollectedSoftCurrency, int64_t{1500}, "<sprite=0> 1.5K"},
        {F::CurrentExhibitionReputation, int64_t{2500000}, "<sprite=7> 2.5M"},
        {F::LastExhibitionReputation, int64_t{12}, "<sprite=7> 12"},
        {F::RacesCompleted, int32_t{1234567}, "1,234,567"},
        {F::Podiums, int32_t{999}, "999"},
        {F::RacePoints, int32_t{0}, "0"},
    };
    for (const auto& c : cases) EXPECT_EQ(ProfileStatValueText(c.field, c.value), c.want) << static_cast<int>(c.field);

    std::vector<std::string> errors;
    EXPECT_EQ(ProfileStatValueText(F::Podiums, std::nullopt, [&](const std::string& e) { errors.push_back(e); }), "0");
    EXPECT_EQ(errors, std::vector<std::string>{"Can't convert 6 to string. Reason: no value provided."});
}

// A row of the statistics list fills only with statistics, within the twelve fields, and with a
// label that localises to some text.
TEST(PlayerProfileRows, ARowFillsOnlyWithStatisticsAndALocalisedLabel) {
    PlayerStatsDTO stats;
    stats.racesCompleted = 1234;
    const auto english = [](std::string_view key) { return key == "PLAYER_STATS_RACES_COMPLETED" ? std::string("Races") : std::string(); };
    EXPECT_EQ(ProfileStatRowAt(&stats, 1, english), (ProfileStatRow{"Races", "1,234"}));
    EXPECT_EQ(ProfileStatRowAt(nullptr, 1, english), std::nullopt) << "no statistics";
    EXPECT_EQ(ProfileStatRowAt(&stats, 2, english), std::nullopt) << "a label without text";
    EXPECT_EQ(ProfileStatRowAt(&stats, kProfileStatFieldCount, english), std::nullopt);
    EXPECT_EQ(ProfileStatRowAt(&stats, -1, english), std::nullopt);
}

PlayerProfileData ClubMemberProfile(int n, ProfileRole role) {
    PlayerProfileData p;
    p.m_quarnId = base::Guid::Parse("00000000-0000-0000-0000-00000000000" + std::to_string(n));
    p.m_displayName = "Member " + std::to_string(n);
    p.m_region = "eu";
    p.m_clubData = PlayerProfileData::ClubData{"Club", role, ClubMemberOnlineStateObject::Unknown, QZ::Clubs::QZClubBadge(2, 0, 0, 0, 0)};
    return p;
}

// A popup whose statistics are answered by the test.
struct ProfilePopupRig {
    std::optional<ProfileRole> ownRole = ProfileRole::Captain;
    std::vector<std::string> triggers, errors, fetched;
    std::vector<std::pair<ProfileRoleChange, base::Guid>> roleChanges;
    PlayerProfilePopup popup{Services()};

    PlayerProfilePopup::Services Services() {
        PlayerProfilePopup::Services s;
        s.OwnClubRole = [this] { return ownRole; };
        s.FireMemberAnimator = [this](const std::string& t) { triggers.push_back(t); };
        s.FetchPlayerStats = [this](const std::string& id, const std::string&, auto, auto) { fetched.push_back(id); };
        s.IsOwnClubMember = [](const base::Guid& id) { return !id.IsEmpty(); };
        s.OpenRoleChangePopup = [this](const ProfileRoleChange& c, const base::Guid& id) { roleChanges.emplace_back(c, id); };
        s.LogError = [this](const std::string& e) { errors.push_back(e); };
        return s;
    }
};

TEST(PlayerProfilePopupSteps, WrapAtBothEndsAndASingleProfileNeverMoves) {
    ProfilePopupRig rig;
    rig.popup.OnDataReceived(2, {ClubMemberProfile(1, ProfileRole::Member), ClubMemberProfile(2, ProfileRole::ViceCaptain), ClubMemberProfile(3, ProfileRole::Captain)}, ProfileState::PlayersClubMembers);
    rig.popup.OnWillTransitionIn();
    EXPECT_TRUE(rig.popup.CurrentView().previousNext);
    EXPECT_EQ(rig.popup.CurrentView().title, "CLUB_MEMBER_PROFILE_TITLE");
    rig.popup.MoveToNextMember();
    EXPECT_EQ(rig.popup.SelectedIndex(), 0);
    rig.popup.MoveToPreviousMember();
    EXPECT_EQ(rig.popup.SelectedIndex(), 2);
    rig.popup.MoveToPreviousMember();
    EXPECT_EQ(rig.popup.SelectedIndex(), 1);
    EXPECT_EQ(rig.triggers, (std::vector<std::string>{"Next", "Previous", "Previous"}));

    // The captain over the selected vice captain: every button and admin; the promote opens the captain's text.
    const auto& view = rig.popup.CurrentView();
    EXPECT_TRUE(view.kick && view.promote && view.demote && view.isAdmin);
    EXPECT_FALSE(view.invite || view.editName);
    rig.popup.PromoteMember();
    ASSERT_EQ(rig.roleChanges.size(), 1u);
    EXPECT_EQ(rig.roleChanges[0].first, (ProfileRoleChange{66, "PROMOTE_CAPTAIN"}));
    EXPECT_EQ(rig.roleChanges[0].second, ClubMemberProfile(2, ProfileRole::Member).m_quarnId);

    // A role change reaching the shown member redraws its buttons.
    rig.popup.OnMemberRoleChanged(ClubMemberProfile(2, ProfileRole::Member).m_quarnId, ProfileRole::Captain);
    EXPECT_FALSE(rig.popup.CurrentView().kick);

    // A member list that shrinks below the selection shows the first member; a single one hides the arrows.
    rig.popup.MoveToNextMember();
    rig.popup.OnMembersReceived({ClubMemberProfile(5, ProfileRole::None)});
    EXPECT_EQ(rig.popup.SelectedIndex(), 0);
    EXPECT_FALSE(rig.popup.CurrentView().previousNext);
    rig.triggers.clear();
    rig.popup.MoveToNextMember();
    rig.popup.MoveToPreviousMember();
    EXPECT_TRUE(rig.triggers.empty());
    // Its role of None keeps the buttons shown before (none, over a captain) and is logged.
    EXPECT_FALSE(rig.popup.CurrentView().kick || rig.popup.CurrentView().isAdmin);
    EXPECT_EQ(rig.errors.back(),
              "Club Role for selected member was None when setting for player in our own club - this should not happen.");
}

// A member whose record comes back without a role keeps the buttons on show (the captain's over
// a member here), as the club screens' member profile does; the missing role is logged.
TEST(PlayerProfilePopupSteps, AMemberWhoseRoleIsNoneKeepsTheButtonsOnShow) {
    ProfilePopupRig rig;
    rig.popup.OnDataReceived(0, {ClubMemberProfile(1, ProfileRole::Member)}, ProfileState::PlayersClubMembers);
    rig.popup.OnWillTransitionIn();
    ASSERT_TRUE(rig.popup.CurrentView().kick && rig.popup.CurrentView().promote && rig.popup.CurrentView().isAdmin);
    rig.popup.OnMembersReceived({ClubMemberProfile(1, ProfileRole::None)});
    const auto& view = rig.popup.CurrentView();
    EXPECT_TRUE(view.kick && view.promote && view.isAdmin);
    EXPECT_FALSE(view.demote || view.invite);
    ASSERT_FALSE(rig.errors.empty());
    EXPECT_EQ(rig.errors.back(),
              "Club Role for selected member was None when setting for player in our own club - this should not happen.");
}

TEST(PlayerProfilePopupSteps, WhatEachStateOffers) {
    struct Case { ProfileState state; std::optional<ProfileRole> ownRole; bool editName, invite, playerInfo; const char* title; };
    const Case cases[] = {
        {ProfileState::PlayersProfile, ProfileRole::President, true, false, true, "PROFILE_SCREEN_TITLE"},
        {ProfileState::OtherProfile, ProfileRole::ViceCaptain, false, true, true, "CLUB_MEMBER_PROFILE_TITLE"},
        {ProfileState::OtherProfile, ProfileRole::Member, false, false, true, "CLUB_MEMBER_PROFILE_TITLE"},
        {ProfileState::OtherProfile, std::nullopt, false, false, true, "CLUB_MEMBER_PROFILE_TITLE"},
        {ProfileState::OtherClubMembers, ProfileRole::Captain, false, true, true, "CLUB_MEMBER_PROFILE_TITLE"},
    };
    for (const auto& c : cases) {
        ProfilePopupRig rig;
        rig.ownRole = c.ownRole;
        rig.popup.OnDataReceived(0, {ClubMemberProfile(1, ProfileRole::Member)}, c.state);
        rig.popup.OnWillTransitionIn();
        const auto& v = rig.popup.CurrentView();
        EXPECT_EQ(v.editName, c.editName) << static_cast<int>(c.state);
        EXPECT_EQ(v.invite, c.invite) << static_cast<int>(c.state);
        EXPECT_EQ(v.playerInfo, c.playerInfo) << static_cast<int>(c.state);
        EXPECT_FALSE(v.kick || v.promote || v.demote || v.clubMemberInfo) << static_cast<int>(c.state);
        EXPECT_EQ(v.title, c.title);
    }

    // A profile without a region asks nothing and logs why.
    ProfilePopupRig rig;
    PlayerProfileData nowhere = ClubMemberProfile(1, ProfileRole::Member);
    nowhere.m_region.clear();
    rig.popup.OnDataReceived(0, {nowhere}, ProfileState::OtherProfile);
    rig.popup.OnWillTransitionIn();
    EXPECT_TRUE(rig.fetched.empty());
    EXPECT_EQ(rig.errors, std::vector<std::string>{"Can't fetch stats - problems with parameters. QuarnId: " +
                                                   nowhere.m_quarnId.ToString() + ", Region: Empty"});
}


// A popup whose statistics the test answers at once, with the scoreboard, livery and next-frame
// services recorded.
struct ProfileStatsRig {
    std::shared_ptr<const RaceWeekendData> raceWeekend = std::make_shared<RaceWeekendData>();
    std::map<std::string, std::shared_ptr<PlayerStatsDTO>> replies;  // by profile id
    int fetches = 0, snaps = 0, stops = 0;
    std::vector<std::pair<size_t, bool>> scoreboards;  // scores handed over, entry present
    std::vector<std::function<void()>> nextFrame;
    std::optional<int32_t> roundToShow = 2;
    std::unique_ptr<PlayerProfilePopup> popup = std::make_unique<PlayerProfilePopup>(Services());

    PlayerProfilePopup::Services Services() {
        PlayerProfilePopup::Services s;
        s.CurrentRaceWeekend = [this] { return raceWeekend; };
        s.FetchPlayerStats = [this](const std::string& id, const std::string&, PlayerProfilePopup::StatsSuccess ok,
                                    PlayerProfilePopup::StatsFailure) {
            ++fetches;
            ok(replies[id]);
        };
        s.SetUpScoreboard = [this](const std::vector<RaceWeekendHistoricalScoreDataDTO>& scores,
                                   const RaceWeekendLeaderboardEntryDTO* entry, const std::shared_ptr<const RaceWeekendData>&) {
            scoreboards.emplace_back(scores.size(), entry != nullptr);
        };
        s.ScoreboardRoundToShow = [this](const std::shared_ptr<const RaceWeekendData>&) { return roundToShow; };
        s.SetUpLivery = [](const LiverySettingsDTO& livery) -> std::optional<ProfileLiveryLook> {
            // "plain": no customisable colour; "tinted": its three channels.
            if (livery.liveryId == "plain") return ProfileLiveryLook{false, "plain-icon", "plain-base", "plain-mask", 1, 2, 3};
            if (livery.liveryId == "tinted") return ProfileLiveryLook{true, "tinted-icon", "tinted-base", "tinted-mask", 0xff0000ffu, 0x00ff00ffu, 0x0000ffffu};
            return std::nullopt;
        };
        s.RunNextFrame = [this](std::function<void()> step) -> std::function<void()> {
            nextFrame.push_back(std::move(step));
            const size_t slot = nextFrame.size() - 1;
            return [this, slot] {
                ++stops;
                nextFrame[slot] = nullptr;
            };
        };
        s.SnapStatsToTop = [this] { ++snaps; };
        return s;
    }
    void RunFrame() {
        auto due = std::move(nextFrame);
        nextFrame.clear();
        for (auto& step : due) {
            if (step) step();
        }
    }
    static std::shared_ptr<PlayerStatsDTO> Stats(int medals, int scores, const char* livery, int flags) {
        auto stats = std::make_shared<PlayerStatsDTO>();
        stats->medals.emplace();
        for (int i = 0; i < medals; ++i) {
            auto medal = std::make_shared<MedalItemDTO>();
            medal->season = 30 + i;
            medal->difficulty = i % 3;
            medal->tier = i;
            medal->icon = "flag-" + std::to_string(i);
            stats->medals->push_back(medal);
        }
        if (scores > 0) {
            stats->gpScores.emplace();
            for (int i = 0; i < scores; ++i) stats->gpScores->push_back(std::make_shared<RaceWeekendHistoricalScoreDataDTO>());
            stats->entry = std::make_shared<RaceWeekendLeaderboardEntryDTO>();
        }
        if (livery) {
            stats->livery = std::make_shared<LiverySettingsDTO>();
            stats->livery->liveryId = livery;
        }
        stats->flags.currentFlags = flags;
        stats->flags.highestFlags = flags * 2;
        return stats;
    }
};

TEST(PlayerProfilePopupStatistics, MedalsCarScoresAndTabsFollowTheShownPlayer) {
    ProfileStatsRig rig;
    const PlayerProfileData scorer = ClubMemberProfile(1, ProfileRole::Member), casual = ClubMemberProfile(2, ProfileRole::Member);
    rig.replies[scorer.m_quarnId.ToString()] = ProfileStatsRig::Stats(3, 2, "tinted", 1234);
    rig.replies[casual.m_quarnId.ToString()] = ProfileStatsRig::Stats(1, 0, "plain", 5);
    PlayerProfilePopup& popup = *rig.popup;
    popup.OnDataReceived(0, {scorer, casual}, ProfileState::OtherProfile);
    popup.OnWillTransitionIn();

    // Scores in a current race weekend: three tabs, the scoreboard filled once, the scores tab on
    // the round to display.
    {
        const auto& v = popup.CurrentView();
        EXPECT_EQ(v.tabCount, 3);
        EXPECT_EQ(rig.scoreboards, (std::vector<std::pair<size_t, bool>>{{2u, true}}));
        EXPECT_EQ(v.tab, PlayerStatsTab::GpScores);
        EXPECT_TRUE(v.scoresBlock && !v.statsBlock && !v.medalsBlock);
        EXPECT_EQ(v.scoreboardRound, std::optional<int32_t>(2));
        ASSERT_EQ(v.medals.size(), 3u);
        EXPECT_EQ(v.medals[2], (ProfileMedal{32, 2, 2, "flag-2"}));
        EXPECT_EQ(v.medalWidgets, 3);
        EXPECT_EQ(v.car, (ProfileCarPicture{true, "tinted-base", "tinted-mask", 0xff0000ffu, 0x00ff00ffu, 0x0000ffffu}));
        EXPECT_EQ(v.currentFlags, "1234");
        EXPECT_EQ(v.highestFlags, "2468");
    }

    // A player without scores: two tabs, the scores tab left becomes the statistics tab; fewer
    // medals keep the widgets made; a livery without customisable colours is its icon alone.
    popup.MoveToNextMember();
    {
        const auto& v = popup.CurrentView();
        EXPECT_EQ(v.tabCount, 2);
        EXPECT_EQ(v.tab, PlayerStatsTab::Stats);
        EXPECT_TRUE(v.statsBlock && !v.scoresBlock && !v.twoTabsToggleOn);
        EXPECT_FALSE(v.scoreboardRound.has_value());
        EXPECT_EQ(v.medals.size(), 1u);
        EXPECT_EQ(v.medalWidgets, 3);
        EXPECT_EQ(v.car, (ProfileCarPicture{false, "plain-icon", "", 0, 0, 0}));
        EXPECT_EQ(rig.scoreboards.size(), 1u);
    }

    // The medals tab carries over to the scorer (from the cache, three tabs again) and back.
    popup.OnTwoTabsToggleStateChanged(true);
    EXPECT_TRUE(popup.CurrentView().medalsBlock);
    popup.MoveToPreviousMember();
    EXPECT_EQ(rig.fetches, 2);
    EXPECT_EQ(popup.CurrentView().tabCount, 3);
    EXPECT_EQ(popup.CurrentView().tab, PlayerStatsTab::Medals);
    EXPECT_FALSE(popup.CurrentView().scoreboardRound.has_value());
    popup.OnThreeTabsToggleStateChanged(0);
    EXPECT_EQ(popup.CurrentView().scoreboardRound, std::optional<int32_t>(2));
    popup.OnThreeTabsToggleStateChanged(2);
    popup.MoveToNextMember();
    EXPECT_EQ(popup.CurrentView().tab, PlayerStatsTab::Medals);
    EXPECT_TRUE(popup.CurrentView().twoTabsToggleOn);
    popup.OnThreeTabsToggleStateChanged(3);  // no such tab
    EXPECT_EQ(popup.CurrentView().tab, PlayerStatsTab::Medals);

    // No round to display (or its data expired): the scores tab keeps the scoreboard's tab.
    rig.roundToShow.reset();
    popup.OnThreeTabsToggleStateChanged(0);
    EXPECT_TRUE(popup.CurrentView().scoresBlock);
    EXPECT_FALSE(popup.CurrentView().scoreboardRound.has_value());

    // The club log replaces the statistics until asked back or the next opening.
    popup.OpenClubLogTab();
    EXPECT_TRUE(popup.CurrentView().clubLog);
    popup.OpenPlayerStatsTab();
    EXPECT_FALSE(popup.CurrentView().clubLog);
    popup.OpenClubLogTab();
    popup.OnWillTransitionOut();
    popup.OnDataReceived(0, {casual}, ProfileState::OtherProfile);
    popup.OnWillTransitionIn();
    EXPECT_FALSE(popup.CurrentView().clubLog);
}

TEST(PlayerProfilePopupStatistics, TheFirstStatisticsSnapTheListToTheTopOneFrameLaterUnlessClosed) {
    ProfileStatsRig rig;
    const PlayerProfileData a = ClubMemberProfile(1, ProfileRole::Member), b = ClubMemberProfile(2, ProfileRole::Member);
    rig.replies[a.m_quarnId.ToString()] = ProfileStatsRig::Stats(0, 0, nullptr, 0);
    rig.replies[b.m_quarnId.ToString()] = ProfileStatsRig::Stats(0, 0, nullptr, 0);
    rig.popup->OnDataReceived(0, {a, b}, ProfileState::OtherProfile);
    rig.popup->OnWillTransitionIn();
    // Asked on the answer, done a frame later, once; a second player (two cached) asks nothing.
    EXPECT_TRUE(rig.popup->IsSnapping());
    EXPECT_EQ(rig.snaps, 0);
    EXPECT_FALSE(rig.popup->CurrentView().car.has_value());
    rig.popup->MoveToPreviousMember();  // another player (two cached): still the one snap in flight
    EXPECT_EQ(rig.nextFrame.size(), 1u);
    rig.RunFrame();
    EXPECT_EQ(rig.snaps, 1);
    EXPECT_FALSE(rig.popup->IsSnapping());
    rig.popup->MoveToNextMember();
    rig.RunFrame();
    EXPECT_EQ(rig.snaps, 1);

    // Closed before the frame: stopped, never run; the next opening snaps again.
    rig.popup->OnWillTransitionOut();
    rig.popup->OnDataReceived(0, {a}, ProfileState::OtherProfile);
    rig.popup->OnWillTransitionIn();
    EXPECT_TRUE(rig.popup->IsSnapping());
    rig.popup->OnWillTransitionOut();
    EXPECT_EQ(rig.stops, 1);
    rig.RunFrame();
    EXPECT_EQ(rig.snaps, 1);

    // Destroyed with a snap in flight: stopped too.
    rig.popup->OnDataReceived(0, {b}, ProfileState::OtherProfile);
    rig.popup->OnWillTransitionIn();
    rig.popup.reset();
    EXPECT_EQ(rig.stops, 2);
    rig.RunFrame();
    EXPECT_EQ(rig.snaps, 1);
}

constexpr const char* kFixturePlayerId = "6f1c2a8e-3b4d-4e5f-8a9b-0c1d2e3f4a5b";

class PlayerProfileOnFixtureTest : public ::testing::Test {
protected:
    PlayerProfileOnFixtureTest() {
        kiln::Engine::SetCurrent(&rig.host.GetEngine());
        rig.backend.EnableGameSide();
        rig.backend.SetClaims({{"userId", kFixturePlayerId}});  // the player's id is a GUID, as the game's are
        rig.Start();
        rig.facade->LogInWithDeviceId();
        EXPECT_TRUE(rig.RunUntil([&] { return rig.facade->IsLoggedIn(); }));
        EXPECT_EQ(rig.facade->UserId(), kFixturePlayerId);
        own.m_quarnId = base::Guid::Parse(kFixturePlayerId);
        own.m_displayName = "Racer";
        own.m_region = "eu";
        stranger = ClubMemberProfile(7, ProfileRole::Member);  // a player the fixture does not know: 404
    }
    ~PlayerProfileOnFixtureTest() override { kiln::Engine::SetCurrent(nullptr); }

    PlayerProfilePopup::Services Services() {
        PlayerProfilePopup::Services s;
        s.CurrentRaceWeekend = [this] { return raceWeekend; };
        s.FetchPlayerStats = [this](const std::string& id, const std::string& region, PlayerProfilePopup::StatsSuccess ok,
                                    PlayerProfilePopup::StatsFailure failed) {
            stats.FetchPlayerStats(id, region, std::move(ok), std::move(failed));
        };
        s.OpenLoadingPopup = [this] { ++loading; };
        s.CloseLoadingPopup = [this] { --loading; };
        s.LogError = [this](const std::string& e) { errors.push_back(e); };
        s.SpawnStatRows = [this](int32_t count) { spawned.push_back(count); };
        return s;
    }
    // Waits for every statistics request in flight to be answered.
    void Settle() { ASSERT_TRUE(rig.RunUntil([&] { return loading == 0; })); }
    size_t Asked() const { return rig.backend.RequestsTo("api/game/stats").size(); }

    pitlune::testing::RestRig rig;
    pitlune::testing::FacadeRequestHandler handler{[this] { return rig.facade.get(); }};
    PlayerStatsManager stats{std::make_shared<PlayerStatsNetworkHandler>(&handler)};
    std::shared_ptr<const RaceWeekendData> raceWeekend = std::make_shared<RaceWeekendData>();
    PlayerProfileData own, stranger;
    int loading = 0;
    std::vector<std::string> errors;
    std::vector<int32_t> spawned;
};

TEST_F(PlayerProfileOnFixtureTest, StatisticsAreFetchedOncePerPlayerAndRaceWeekendWhileOpen) {
    PlayerProfilePopup popup(Services());
    popup.OnDataReceived(0, {own, stranger}, ProfileState::OtherProfile);
    popup.OnWillTransitionIn();
    EXPECT_EQ(loading, 1);
    Settle();
    ASSERT_EQ(Asked(), 1u);
    ASSERT_NE(popup.PlayerStats(), nullptr);
    EXPECT_EQ(popup.PlayerStats()->skillPoints, 1200);
    // The server's figures as the list's rows: no race yet, so no wins and a ratio of 0; each of
    // the twelve rows is spawned once per statistics shown.
    EXPECT_EQ(spawned, std::vector<int32_t>{12});
    const auto key = [](std::string_view k) { return std::string(k); };
    EXPECT_EQ(ProfileStatRowAt(popup.PlayerStats().get(), 1, key), (ProfileStatRow{"PLAYER_STATS_RACES_COMPLETED", "0"}));
    EXPECT_EQ(ProfileStatRowAt(popup.PlayerStats().get(), 4, key), (ProfileStatRow{"PLAYER_STATS_WIN_RATIO", "0%"}));
    // No scores: two tabs, the statistics tab.
    EXPECT_EQ(popup.CurrentView().tabCount, 2);
    EXPECT_EQ(popup.CurrentView().tab, PlayerStatsTab::Stats);

    // A player the server refuses: the loading popup closes and the previous statistics stay.
    const auto before = popup.PlayerStats();
    popup.MoveToNextMember();
    Settle();
    EXPECT_EQ(Asked(), 2u);
    EXPECT_EQ(popup.PlayerStats(), before);

    // Back to the first player in the same race weekend: from the cache, no request.
    popup.MoveToNextMember();
    EXPECT_EQ(loading, 0);
    EXPECT_EQ(Asked(), 2u);

    // A new race weekend: asked again.
    raceWeekend = std::make_shared<RaceWeekendData>();
    popup.MoveToNextMember();
    popup.MoveToPreviousMember();
    Settle();
    EXPECT_EQ(Asked(), 4u);

    // Closed and opened again: the cache was emptied at the close.
    popup.OnWillTransitionOut();
    popup.OnDataReceived(0, {own}, ProfileState::PlayersProfile);
    popup.OnWillTransitionIn();
    Settle();
    EXPECT_EQ(Asked(), 5u);
    EXPECT_EQ(popup.Cache().Count(), 1u);
    EXPECT_TRUE(popup.CurrentView().editName);
}

}  // namespace
}  // namespace pitlune
