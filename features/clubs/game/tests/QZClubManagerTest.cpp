// The game's club manager over a scripted club socket and a recording request handler: the
// club sync, the division's loadout slots, pause and resume, leaving, role notices, searches,
// the series-win reputation and the gift claim.

#include "app/QZEventCode.h"
#include "engine/Engine.h"
#include "features/clubs/core/testing/ClubManagerTesting.h"
#include "features/clubs/game/QZClubManager.h"
#include "features/clubs/socket/testing/ScriptedGameSocket.h"
#include "wire/core/messages/ContentMessages.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace QZ::Clubs;
using Quarn::Clubs::testing::ClubEvents;
using Quarn::Clubs::testing::RecordingRequestHandler;
using Quarn::SocketNetwork::scripted::ScriptedProvider;
using pitlune::ClubEventCode;
using pitlune::EventRouter;
using pitlune::QZEventCode;
using E = ClubEventCode;

// The member count is just a figure on the record; no member list comes with it. That lets a test
// pose as the last member by passing 1 without building any members.
std::shared_ptr<QZClub> ClubRecord(const base::Guid& id, int32_t division = 2, int32_t members = 2) {
    auto club = std::make_shared<QZClub>();
    club->clubId = id;
    club->name = "Pit Crew";
    club->clubDivision = division;
    club->numMembers = members;
    return club;
}

// Role 0 is the lowest used here. The tests pass 3 for the President and 2 for a promoted member,
// and a role change is checked against these raw numbers.
std::shared_ptr<QZClubMember> Member(const base::Guid& id, int32_t role = 0, const char* name = "m") {
    auto member = std::make_shared<QZClubMember>();
    member->quarnId = id;
    member->role = role;
    member->displayName = name;
    return member;
}

// Every event of the given enumeration routed while it lives.
template <typename Code>
struct Heard {
    std::vector<std::pair<int64_t, std::any>> events;
    // The handler captures this and is registered with the global router, so a Heard must stay at
    // its address while it lives. The destructor removes it under the same event type; otherwise
    // later events would be delivered to a dead object.
    pitlune::EventRouter::Handler2 handler{[this](pitlune::EventValue v, const pitlune::EventParameter& p) {
        events.emplace_back(v.Number(), p);
    }};
    Heard() { EventRouter::Global().AddHandlerForType(handler, pitlune::EventType::Of<Code>()); }
    ~Heard() { EventRouter::Global().RemoveHandlerForType(handler, pitlune::EventType::Of<Code>()); }
    const std::any* Find(Code code) const {
        // The first matching event wins, so a test that looks for a repeated code has to clear
        // events before the second one. The pointer leads into the vector and is invalid after the
        // next recorded event or a clear.
        for (const auto& [c, p] : events) {
            if (c == static_cast<int64_t>(code)) return &p;
        }
        return nullptr;
    }
};

// Runs a real manager between a scripted socket and a request handler that records and waits for
// the test to answer. The services read the rig's fields at call time, so a test can change a
// switch after construction. The recorders are built before the manager and hear what it routes
// during Init. The manager is destroyed before the sockets, handler and logs it writes to.
struct QZClubManagerRig {
    std::shared_ptr<ScriptedProvider> sockets = std::make_shared<ScriptedProvider>();
    std::shared_ptr<RecordingRequestHandler> rest = std::make_shared<RecordingRequestHandler>();
    ClubEvents events;
    Heard<QZEventCode> game;
    Heard<pitlune::QZClubEventCode> clubGame;
    base::Guid self = base::Guid::NewGuid();
    base::Guid clubId = base::Guid::NewGuid();
    std::map<int32_t, std::shared_ptr<ClubDivisionData>> divisions;
    // Minus one marks that the manager has not set any slots yet, which differs from the 1 it
    // gives without division data.
    int32_t slots = -1;
    std::optional<pitlune::ClubInformationCache> cache;
    int cacheWrites = 0;
    using Attributes = std::vector<std::pair<std::string, std::string>>;
    std::vector<std::pair<std::string, Attributes>> analytics;
    std::vector<std::string> ui;
    bool clubsOn = true;
    bool exhibition = true;
    bool powerUp = false;
    std::unique_ptr<QZClubManager> manager;

    QZClubManagerRig() {
        QZClubManagerServices s;
        s.playerId = [this] { return self; };
        s.serverTime = [] { return base::DateTime(2026, 5, 1, 12, 0, 0, base::DateTimeKind::Utc); };
        // Upper case on purpose: the recommended search document must carry the locale as "en".
        s.systemLanguage = [] { return std::optional<std::string>("EN"); };
        // This 4 comes back in the recommended search as the upper bound on
        // minWeeklyLeagueDivision.
        s.currentDivision = [] { return 4; };
        s.setLoadoutSlotsUnlocked = [this](int32_t n) { slots = n; };
        s.clubsEnabled = [this] { return clubsOn; };
        // Hands out a plain pointer into the map, null for an unknown division. The entry has to
        // stay in the map while the manager may use the pointer.
        s.divisionData = [this](int32_t d) -> const ClubDivisionData* {
            auto it = divisions.find(d);
            return it == divisions.end() ? nullptr : it->second.get();
        };
        s.isExhibitionRunning = [this] { return exhibition; };
        s.readInformationCache = [this] { return cache; };
        s.writeInformationCache = [this](const std::optional<pitlune::ClubInformationCache>& c) {
            cache = c;
            ++cacheWrites;
        };
        s.closePopup = [this](const std::string& p) { ui.push_back("close " + p); };
        s.goToScreen = [this](const std::string& p) { ui.push_back("screen " + p); };
        s.openPopup = [this](const std::string& p, const std::any&) { ui.push_back("open " + p); };
        s.seriesWinReputation = [] { return 40; };
        // With the power-up on, 40 gained would have been 20 without it, so 40 - 20 = 20 is
        // reported as the power-up's share. With it off the same subtraction gives 0.
        s.withoutReputationPowerUp = [this](int32_t gained) { return powerUp ? gained / 2 : gained; };
        s.currentSeriesIndex = [] { return 2; };
        manager = pitlune::EventSubscriberDisposable::Create<QZClubManager>(sockets, rest, s);
        // The hooks go in before Init, so anything reported during Init would be logged too.
        manager->SetAnalyticsHooks(RecordingHooks());
        manager->Init();
    }

    // Each report as its event name and its values as text.
    QZClubAnalyticsHooks RecordingHooks() {
        QZClubAnalyticsHooks hooks;
        // The hooks below copy this lambda, because it is a local that ends with the function. The
        // copies still write to the rig through this, so they are good as long as the rig lives.
        auto log = [this](std::string name, Attributes values) { analytics.emplace_back(std::move(name), std::move(values)); };
        hooks.clubJoined = [log](const std::string& source) { log("Club.Join", {{"joinSource", source}}); };
        hooks.clubLeft = [log](Quarn::Clubs::ClubLeaveReason reason) { log("Club.Leave", {{"reason", ClubLeaveReasonName(reason)}}); };
        hooks.clubCreated = [log] { log("Club.Create", {}); };
        hooks.hardCurrencySpent = [log](int64_t amount, const std::string& type) {
            log("Currency.Spent", {{"amount", std::to_string(amount)}, {"purchaseType", type}});
        };
        hooks.memberKicked = [log](const base::Guid& id, int64_t points) {
            log("Club.Member.Kicked", {{"memberId", id.ToString()}, {"points", std::to_string(points)}});
        };
        hooks.memberPromoted = [log](const base::Guid& id, QZClubRole role) {
            log("Club.RankChange", {{"memberId", id.ToString()}, {"role", ClubRoleName(role)}, {"changeType", "Promoted"}});
        };
        hooks.memberDemoted = [log](const base::Guid& id, QZClubRole role) {
            log("Club.RankChange", {{"memberId", id.ToString()}, {"role", ClubRoleName(role)}, {"changeType", "Demoted"}});
        };
        hooks.reputationGained = [log](int64_t awarded, const std::string& type, int32_t fromPowerUp,
                                       const std::optional<std::string>& source) {
            log("Clubs.Reputation.Gained", {{"reputationAwarded", std::to_string(awarded)},
                                            {"rewardType", type},
                                            {"powerUpReputationAwarded", std::to_string(fromPowerUp)},
                                            {"rewardSource", source.value_or("none")}});
        };
        return hooks;
    }

    void AddDivision(int32_t index, int32_t loadouts) {
        pitlune::ClubDivisionDataDTO dto;
        dto.index = index;
        dto.clientLoadouts = loadouts;
        // Adding an index again replaces the old entry, which frees the data a pointer from
        // divisionData may still refer to.
        divisions[index] = std::make_shared<ClubDivisionData>(dto);
    }
    void Frames(int n = 5) {
        // Opening and taking down the socket happen in these updates, not in the call that asks
        // for them. Five frames of 0.1 give the manager half a second of its own time without any
        // real waiting.
        for (int i = 0; i < n; ++i) manager->SocketNetworkUpdate(0.1f);
    }
    // Builds a full sync in which the player is President with one other member. The numbers are
    // chosen to tell their sources apart: the leaderboard gives the player 12 points, while the
    // player data gives 70, so a club total of 70 shows that the player data was applied after the
    // leaderboard.
    std::shared_ptr<QZClubSyncMessage> Sync(int32_t division = 2) {
        auto sync = std::make_shared<QZClubSyncMessage>();
        sync->club = ClubRecord(clubId, division);
        sync->clubsConfig = std::make_shared<ClubsConfigObject>();
        sync->clubsConfig->clubMaxMembers = 25;
        sync->clubMembers = std::vector<std::shared_ptr<QZClubMember>>{Member(self, 3, "me"), Member(other, 0, "you")};
        auto status = std::make_shared<Quarn::Clubs::DTOs::ClubMemberStatusObject>();
        status->quarnId = other;
        status->onlineState = Quarn::Clubs::DTOs::ClubMemberOnlineStateObject::Online;
        sync->memberStatus = std::vector<std::shared_ptr<Quarn::Clubs::DTOs::ClubMemberStatusObject>>{status};
        auto entry = std::make_shared<Quarn::Clubs::DTOs::ClubLeaderboardEntryObject>();
        entry->quarnId = self;
        entry->clubPoints = 12;
        sync->clubLeaderboard = std::vector<std::shared_ptr<Quarn::Clubs::DTOs::ClubLeaderboardEntryObject>>{entry};
        sync->clubPlayerData = std::make_shared<ClubPlayerDataObject>();
        sync->clubPlayerData->clubPoints = 70;
        return sync;
    }
    // Declared after the manager, but initialised before the constructor's body runs, so it has
    // its value whenever Sync is called.
    base::Guid other = base::Guid::NewGuid();
};

TEST(QZClubManagerTest, TheSyncMessageAppliesTheWholeClub) {
    QZClubManagerRig rig;
    rig.AddDivision(2, 3);
    // The message enters by the global router, the way the manager hears its network events, so
    // this covers the subscription made by Init as well as the handling.
    EventRouter::Global().RouteEvent(E::Network_ReceivedUserClubSync, pitlune::EventParameter(rig.Sync()));
    QZClubManager& m = *rig.manager;
    ASSERT_TRUE(m.IsUserInClub());
    EXPECT_TRUE(m.UserClubSynced());
    EXPECT_EQ(m.ClubId(), rig.clubId);
    EXPECT_EQ(m.MaxClubMemberLimit(), 25);
    EXPECT_EQ(m.UserClub()->ClubMembers().size(), 2u);
    EXPECT_EQ(m.UserClub()->Member(rig.other)->OnlineState, Quarn::Clubs::DTOs::ClubMemberOnlineStateObject::Online);
    EXPECT_EQ(m.UserClubMemberData()->Points, 12);
    EXPECT_EQ(m.UserClub()->TotalPoints, 70);  // the player data's total comes last
    EXPECT_EQ(rig.slots, 3);                   // the division's loadouts
    EXPECT_TRUE(m.UnableToLeaveClub());        // a President with another member
    // The club arrived, so the socket opened; on open both channels are asked for.
    rig.Frames();
    ASSERT_TRUE(rig.sockets->current);
    EXPECT_FALSE(m.SocketClosed());

    // A division without data gives one slot; a sync without its club is ignored.
    QZClubManagerRig second;
    // The first rig is still alive and listens to the same global router, so it receives this
    // event too. The checks therefore read only the second rig. Division 9 is not in its map, so
    // the lookup gives null and the slots fall back to 1.
    EventRouter::Global().RouteEvent(E::Network_ReceivedUserClubSync, pitlune::EventParameter(second.Sync(9)));
    EXPECT_EQ(second.slots, 1);
    QZClubManagerRig third;
    auto clubless = third.Sync();
    // The message still carries a configuration with a limit of 25. The limit staying 0 below
    // shows that a sync without a club is dropped whole, configuration included.
    clubless->club.reset();
    EventRouter::Global().RouteEvent(E::Network_ReceivedUserClubSync, pitlune::EventParameter(clubless));
    EXPECT_FALSE(third.manager->IsUserInClub());
    EXPECT_FALSE(third.manager->UserClubSynced());
    EXPECT_EQ(third.manager->MaxClubMemberLimit(), 0);
}

TEST(QZClubManagerTest, PauseClosesAndResumeReopensOnlyWhatWasOpen) {
    QZClubManagerRig rig;
    QZClubManager& m = *rig.manager;
    auto pause = [](bool paused) { EventRouter::Global().RouteEvent(QZEventCode::ApplicationPaused, pitlune::EventParameter(paused)); };
    pause(true);  // closed already: nothing to reopen
    EXPECT_FALSE(m.ReopenSocketConnectionOnUnpause());
    // A club arriving by a plain server response is enough to have the socket opened; the frames
    // that follow carry it out.
    m.ProcessClubServerResponse(ClubRecord(rig.clubId));
    rig.Frames();
    ASSERT_FALSE(m.SocketClosed());
    pause(true);
    // The manager counts as closed as soon as the pause is handled, before any frame has run.
    EXPECT_TRUE(m.SocketClosed());
    EXPECT_TRUE(m.ReopenSocketConnectionOnUnpause());
    // Resumed before a frame took the paused close down: it reopens once it is down.
    pause(false);
    // Resuming uses up the flag at once, even though the socket itself comes back later in the
    // frames. A second resume would therefore find nothing to reopen.
    EXPECT_FALSE(m.ReopenSocketConnectionOnUnpause());
    rig.Frames();
    EXPECT_FALSE(m.SocketClosed());
    // The same round with frames in between, so the close is finished before the resume arrives.
    pause(true);
    rig.Frames();
    pause(false);
    rig.Frames();
    EXPECT_FALSE(m.SocketClosed());
    // Resumed outside a club: the flag waits for a resume inside one.
    pause(true);
    m.LeaveClub(Quarn::Clubs::ClubLeaveReason::None);
    pause(false);
    EXPECT_TRUE(m.ReopenSocketConnectionOnUnpause());
}

TEST(QZClubManagerTest, LeavingAOneMemberClub) {
    QZClubManagerRig rig;
    rig.AddDivision(2, 4);
    QZClubManager& m = *rig.manager;
    // A member count of 1 makes the player the last member. Division 2 has data here, so the slots
    // rise to 4 and the later drop to 1 can be seen.
    m.ProcessClubServerResponse(ClubRecord(rig.clubId, 2, 1));
    EXPECT_EQ(rig.slots, 4);
    // The cache is filled first, so that finding it empty afterwards proves that leaving cleared
    // it.
    rig.cache = pitlune::ClubInformationCache{};
    m.NetworkLeaveClub(nullptr, nullptr);
    auto reply = std::make_shared<Quarn::Clubs::ServerResponses::LeaveClubResponse<QZClub>>();
    reply->club = ClubRecord(rig.clubId);
    // The recording handler does not reply by itself; the leave is completed by this answer.
    rig.rest->AnswerLast(reply);
    EXPECT_FALSE(m.IsUserInClub());
    EXPECT_EQ(rig.slots, 1);
    EXPECT_FALSE(rig.cache.has_value());
    // A club left by its last member is remembered by id, the same list that keeps deleted clubs
    // out of the search results.
    EXPECT_TRUE(m.IsClubIdInRecentlyDeletedList(rig.clubId));
    ASSERT_FALSE(rig.analytics.empty());
    EXPECT_EQ(rig.analytics.back().first, "Club.Leave");
}

TEST(QZClubManagerTest, ARoleChangeOverTheSocketCarriesTheRoleBefore) {
    QZClubManagerRig rig;
    QZClubManager& m = *rig.manager;
    EventRouter::Global().RouteEvent(E::Network_ReceivedUserClubSync, pitlune::EventParameter(rig.Sync()));
    auto change = std::make_shared<Quarn::Clubs::ServerResponses::MemberRoleChangedMessage<QZClubMember>>();
    // The message holds only the new role, 2. The notice must also give the old one, 0, so the
    // manager has to read it from its model before overwriting it.
    change->clubMember = Member(rig.other, 2);
    EventRouter::Global().RouteEvent(E::Network_ReceivedMemberRoleChanged, pitlune::EventParameter(change));
    const std::any* notice = rig.game.Find(QZEventCode::ClubMemberRoleUpdated);
    ASSERT_NE(notice, nullptr);
    // The payload is a list of three values with the role before at index 1 and the role after at
    // index 2. A payload of another type would make the cast throw and fail the test.
    const auto& values = std::any_cast<const std::vector<std::any>&>(*notice);
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(std::any_cast<int32_t>(values[1]), 0);
    EXPECT_EQ(std::any_cast<int32_t>(values[2]), 2);
    EXPECT_EQ(m.UserClub()->Member(rig.other)->Role, 2);
    // Promoting someone to President makes the player Captain, free to leave.
    rig.game.events.clear();
    // One message changes two members: the other one becomes President and the player, President
    // until now, steps down to Captain. That is why leaving is allowed again.
    EventRouter::Global().RouteEvent(E::Network_ReceivedPromoteMember,
                                     pitlune::EventParameter(std::vector<std::any>{Member(rig.other, 3)}));
    EXPECT_EQ(m.UserClubMemberData()->ClubRole(), QZClubRole::Captain);
    EXPECT_FALSE(m.UnableToLeaveClub());
    // A member that left reaches the chat with its model.
    auto left = std::make_shared<Quarn::Clubs::ServerResponses::MemberLeaveClubMessage>();
    left->quarnId = rig.other;
    EventRouter::Global().RouteEvent(E::Network_ReceivedMemberLeaveClub, pitlune::EventParameter(left));
    ASSERT_NE(rig.game.Find(QZEventCode::ClubMemberLeftClub), nullptr);
    EXPECT_EQ(m.UserClub()->ClubMembers().size(), 1u);
}

TEST(QZClubManagerTest, SearchResultsAreFilteredButTheEventCarriesTheListings) {
    QZClubManagerRig rig;
    QZClubManager& m = *rig.manager;
    m.ProcessClubServerResponse(ClubRecord(rig.clubId));
    const base::Guid deleted = base::Guid::NewGuid(), kept = base::Guid::NewGuid();
    // The reply below holds three clubs, each with a different fate: the player's own club and the
    // recently deleted one are filtered out, and the third is kept.
    m.AddClubIdToRecentlyDeletedList(deleted);
    auto search = std::make_shared<QZClubAdvancedSearch>(1, 25);
    search->ClubSearchTerm = "pit";
    m.SetSearchAsActive(search);
    m.ClubSearch(m.CreateSearchBuilder(false));
    EXPECT_EQ(rig.rest->Last().Url, "api/game/clubs/search");
    auto reply = std::make_shared<Quarn::Clubs::ServerResponses::SearchClubsResponse<QZClub>>();
    reply->clubs = std::vector<std::shared_ptr<QZClub>>{ClubRecord(rig.clubId), ClubRecord(deleted), ClubRecord(kept)};
    rig.rest->AnswerLast(reply);
    ASSERT_EQ(m.GetNumSearchResults(), 1);
    EXPECT_EQ(m.GetSearchResult(0)->ClubId, kept);
    // With one stored result, index 1 is out of range and throws. After the stored results are
    // reset, index 0 gives null instead, so callers have to expect both.
    EXPECT_THROW(m.GetSearchResult(1), std::out_of_range);
    // The event still carries all three listings, so a listener that wants the filtered ones must
    // ask the manager.
    EXPECT_EQ(rig.events.PayloadAs<QZClubManager::Listing>(E::Club_SearchReceived)->size(), 3u);
    // No listings at all: the failure event, the stored results stay.
    m.ReceiveClubSearchListings(std::nullopt);
    EXPECT_NE(rig.game.Find(QZEventCode::ReceiveClubSearchListingsFailed), nullptr);
    EXPECT_EQ(m.GetNumSearchResults(), 1);
    m.ResetClubStoredSearchResults();
    EXPECT_EQ(m.GetSearchResult(0), nullptr);
}

TEST(QZClubManagerTest, TheRecommendedSearchDocument) {
    QZClubManagerRig rig;
    QZClubManager& m = *rig.manager;
    auto config = std::make_shared<ClubsConfigObject>();
    config->clubMaxMembers = 25;
    // The limit must arrive before the search, as it supplies the lt 25 clause. The other values
    // come from the services: "EN" gives the locale and division 4 the league bound.
    m.ReceiveClubsConfig(config);
    m.RecommendedClubSearch();
    EXPECT_EQ(rig.rest->LastBody(),
              R"({"locale":"en","fromIndex":0,"maxResults":30,"mustInclude":[{"range":{"numMembers":{"lt":25}}},)"
              R"({"range":{"minWeeklyLeagueDivision":{"lte":4}}},{"range":{"joinType":{"lt":1}}}],)"
              R"("mustNotInclude":[{"range":{"lastActive":{"lte":"now-7d/d"}}}],"shouldInclude":[],"recommend":true})");
}

TEST(QZClubManagerTest, SeriesWinReputation) {
    struct Case {
        const char* name;
        bool clubsOn, exhibition, powerUp;
        int64_t points;
        // Null means that no report is expected at all, which is different from a report with a
        // power-up share of "0".
        const char* fromPowerUp;
    };
    const std::vector<Case> cases = {
        {"with the power-up", true, true, true, 12 + 40, "20"},
        {"without it", true, true, false, 12 + 40, "0"},
        {"clubs off", false, true, false, 12, nullptr},
        {"no exhibition", true, false, false, 12, nullptr},
    };
    for (const Case& c : cases) {
        QZClubManagerRig rig;
        rig.clubsOn = c.clubsOn;
        rig.exhibition = c.exhibition;
        rig.powerUp = c.powerUp;
        // The sync puts the player in a club with 12 points, the base to which the win's 40 is
        // added: 12 + 40 = 52 when clubs and the exhibition are both on.
        EventRouter::Global().RouteEvent(E::Network_ReceivedUserClubSync, pitlune::EventParameter(rig.Sync()));
        // Drops whatever the sync itself reported, so the count of one below belongs to the series
        // win.
        rig.analytics.clear();
        rig.manager->PostReputationUpdateMessageForSeriesWin();
        EXPECT_EQ(rig.manager->UserClubMemberData()->Points, c.points) << c.name;
        if (!c.fromPowerUp) {
            EXPECT_TRUE(rig.analytics.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(rig.analytics.size(), 1u) << c.name;
        // The source name counts from one: the service gives series index 2, which is reported as
        // Series_3.
        const auto expected = QZClubManagerRig::Attributes{
            {"reputationAwarded", "40"}, {"rewardType", "Duels"}, {"powerUpReputationAwarded", c.fromPowerUp},
            {"rewardSource", "Series_3"}};
        EXPECT_EQ(rig.analytics[0].second, expected) << c.name;
    }
}

TEST(QZClubManagerTest, GiftClaims) {
    QZClubManagerRig rig;
    QZClubManager& m = *rig.manager;
    // An empty gift id is refused before any request is made.
    m.NetworkClaimClubmateGift(base::Guid(), "club");
    EXPECT_TRUE(rig.rest->sent.empty());
    const base::Guid gift = base::Guid::NewGuid();
    m.NetworkClaimClubmateGift(gift, "Pit Crew");
    ASSERT_EQ(rig.rest->sent.size(), 1u);
    EXPECT_EQ(rig.rest->Last().Url, "api/game/pitpass/claimactivationgift");
    EXPECT_EQ(rig.rest->LastBody(), R"({"giftId":")" + gift.ToString() + R"("})");
    // The reasons travel beside the body, not in it: the body holds the gift id alone, and the
    // club's name appears as the reward source.
    ASSERT_TRUE(rig.rest->sent[0].reasons);
    EXPECT_EQ(rig.rest->sent[0].reasons->currencyChangeReason, "ClubGift");
    EXPECT_EQ(rig.rest->sent[0].reasons->rewardSource, "Pit Crew");
    rig.rest->FailLast();  // a transport failure still closes the claim
    EXPECT_NE(rig.clubGame.Find(pitlune::QZClubEventCode::NetworkClaimClubmateGiftFailed), nullptr);
    m.NetworkClaimClubmateGift(gift, "Pit Crew");
    rig.rest->AnswerLast(std::make_shared<QZClaimClubmateGiftResponse>());
    EXPECT_NE(rig.clubGame.Find(pitlune::QZClubEventCode::NetworkClaimClubmateGiftSuccess), nullptr);
}

TEST(QZClubManagerTest, AcceptingAnInviteFromAnotherClub) {
    QZClubManagerRig rig;
    rig.AddDivision(5, 2);
    QZClubManager& m = *rig.manager;
    m.ProcessClubServerResponse(ClubRecord(rig.clubId));
    // The new club's division has data for 2 slots and the current one's has none. Ending with 2
    // slots shows that the new club's division was used.
    auto next = QZClubModel::MakeFromDTO(*ClubRecord(base::Guid::NewGuid(), 5));
    std::vector<std::string> steps;
    m.LeaveCurrentClubThenAcceptInviteForNewClub(
        base::Guid::NewGuid(), next, "Inbox", [&](const auto&) { steps.push_back("left"); },
        [&](const auto&) { steps.push_back("accepted"); }, nullptr, nullptr);
    // Only the leave has been sent at this point. The accept follows once the leave has been
    // answered, so the player is out of the old club before entering the new one.
    EXPECT_EQ(rig.rest->Last().Url, "api/game/clubs/leaveclub");
    auto left = std::make_shared<Quarn::Clubs::ServerResponses::LeaveClubResponse<QZClub>>();
    left->club = ClubRecord(rig.clubId);
    rig.rest->AnswerLast(left);
    EXPECT_EQ(rig.rest->Last().Url, "api/game/clubs/acceptinvite");
    // This reply is empty and brings no club, so the club the manager now holds is the model
    // passed in at the start.
    rig.rest->AnswerLast(std::make_shared<Quarn::Clubs::ServerResponses::InboxStatusResponse>());
    EXPECT_EQ(steps, (std::vector<std::string>{"left", "accepted"}));
    EXPECT_EQ(m.ClubId(), next->ClubId);
    EXPECT_EQ(rig.slots, 2);
    EXPECT_EQ(m.JoinSource(), "Inbox");
    // The order matters to the player: the inbox closes, the club screen opens, and the popup
    // comes last so that it lies on top.
    EXPECT_EQ(rig.ui, (std::vector<std::string>{"close InboxHub", "screen ClubScreen", "open JoinedClubPopup"}));
    EXPECT_EQ(rig.analytics.back().first, "Club.Join");
}

TEST(QZClubManagerTest, SortedMembersAndTheClubPayload) {
    auto member = [](int64_t points, const char* name) {
        auto m = std::make_shared<QZClubMemberModel>();
        m->Points = points;
        m->DisplayName = name;
        return m;
    };
    // More points come first, and equal points are ordered by name: z with 9, then a and b with 5
    // each. The input has b before a, so the name order cannot come from the input order.
    const auto sorted = QZClubManager::GetSortedMembersArray({member(5, "b"), member(9, "z"), member(5, "a")});
    EXPECT_EQ(*sorted[0]->DisplayName, "z");
    EXPECT_EQ(*sorted[1]->DisplayName, "a");
    EXPECT_TRUE(QZClubManager::GetSortedMembersArray({}).empty());

    QZClubManagerRig rig;
    QZClubModel club;
    club.Name = "N";
    club.Description = "D";
    club.SetLocale("de");
    club.MinWeeklyLeagueDivision = 3;
    club.Location = "GB";
    club.ClubBadge = QZClubBadge(1, 2, 3, 4, 5);
    // The currency stands beside the club, not inside it. Five different badge numbers are used so
    // that two swapped fields would show up in the text.
    rig.manager->NetworkCreateClub(club, "HardCurrency");
    EXPECT_EQ(rig.rest->LastBody(),
              R"({"currencyType":"HardCurrency","club":{"name":"N","description":"D","locale":"de","joinType":0,)"
              R"("minWeeklyLeagueDivision":3,"location":"GB","clubBadge":{"foregroundIcon":1,"foregroundColor":2,)"
              R"("backgroundIcon":3,"backgroundColor":4,"outlineColor":5}}})");
}

// The manager's own league and inbox: no league or inbox services are given, so the manager's
// answers come from the league it made, and both send on the manager's request road.
struct FakeInbox final : pitlune::IClubsInboxManager, pitlune::IDisposable {
    // Points at a road that belongs to the manager, so it must not be used once the manager is
    // gone.
    pitlune::IRequestHandler* road = nullptr;
    int inits = 0, syncs = 0, disposed = 0;
    void Init() override { ++inits; }
    void SyncInbox() override { ++syncs; }
    void Dispose() override { ++disposed; }
};

struct OwnedRig {
    // The league's end watcher waits on the engine's clock.
    kiln::Engine engine{kiln::EngineConfig{}};
    // These follow the engine and come before the manager, so the manager's parts find them alive
    // both when it is made and when it goes.
    std::shared_ptr<ScriptedProvider> sockets = std::make_shared<ScriptedProvider>();
    std::shared_ptr<RecordingRequestHandler> rest = std::make_shared<RecordingRequestHandler>();
    std::shared_ptr<FakeInbox> inbox = std::make_shared<FakeInbox>();
    base::Guid self = base::Guid::NewGuid();
    base::Guid clubId = base::Guid::NewGuid();
    int32_t slots = -1;
    std::unique_ptr<QZClubManager> manager;

    OwnedRig() {
        QZClubManagerServices s;
        s.playerId = [this] { return self; };
        s.serverTime = [] { return base::DateTime(2026, 5, 1, 12, 0, 0, base::DateTimeKind::Utc); };
        s.setLoadoutSlotsUnlocked = [this](int32_t n) { slots = n; };
        // The manager calls this factory and passes its own request road. The rig keeps a share of
        // the inbox, so its counters can be read after the manager has let go of it.
        s.makeClubsInboxManager = [this](QZClubManager&, pitlune::IRequestHandler& road) {
            inbox->road = &road;
            return std::shared_ptr<pitlune::IClubsInboxManager>(inbox);
        };
        // The engine has to be current before the manager exists, because the league the manager
        // makes relies on its clock.
        kiln::Engine::SetCurrent(&engine);
        manager = pitlune::EventSubscriberDisposable::Create<QZClubManager>(sockets, rest, s);
        manager->Init();
    }

    ~OwnedRig() {
        // The manager goes first, while the engine is still current; clearing it earlier would
        // leave the league without its clock during teardown.
        manager.reset();
        kiln::Engine::SetCurrent(nullptr);
    }
    size_t Index(const std::string& url) const {
        // Searches from the newest request, since the same address may have been asked more than
        // once. The decrement inside the condition lets the unsigned index reach 0 without
        // wrapping.
        for (size_t i = rest->sent.size(); i-- > 0;) {
            if (rest->sent[i].call.Url == url) return i;
        }
        ADD_FAILURE() << "no request to " << url;
        return 0;
    }
    std::shared_ptr<pitlune::ClubLeagueSyncResponse> LeagueSync() const {
        auto e = std::make_shared<pitlune::QZExhibition>();
        e->id = "ex1";
        // The window from 11:00 to 14:00 encloses the fixed server time of 12:00, so this
        // exhibition counts as running.
        e->startDate = base::DateTime(2026, 5, 1, 11, 0, 0, base::DateTimeKind::Utc);
        e->endDate = base::DateTime(2026, 5, 1, 14, 0, 0, base::DateTimeKind::Utc);
        e->prizeDefinitions.emplace();
        auto division = std::make_shared<pitlune::ClubDivisionDataDTO>();
        division->index = 1;
        division->clientLoadouts = 3;
        e->prizeDefinitions->push_back(division);
        auto reply = std::make_shared<pitlune::ClubLeagueSyncResponse>();
        reply->exhibition = e;
        reply->clubData = std::make_shared<pitlune::QZExhibitionClubData>();
        reply->clubData->clubId = clubId.ToString();
        reply->clubData->bucketId = "b1";
        // The division matches the one the club record uses and the definition above with 3
        // loadouts, which is how the slots reach 3 on the club's second arrival.
        reply->clubData->division = 1;
        return reply;
    }
    std::shared_ptr<pitlune::ReceiveExhibitionLeaderboardResponse> Board(int64_t ours) const {
        auto reply = std::make_shared<pitlune::ReceiveExhibitionLeaderboardResponse>();
        reply->leaderboardEntries.emplace();
        // The rival always scores 50, so passing 80 for the player's club puts it in first
        // position.
        for (const auto& [id, score] : {std::pair{clubId, ours}, std::pair{base::Guid::NewGuid(), int64_t{50}}}) {
            auto entry = std::make_shared<pitlune::QZExhibitionLeaderboardEntry>();
            entry->clubId = id.ToString();
            entry->score = score;
            entry->clubProperties = std::make_shared<pitlune::QZClubProperties>(id, std::string("c"), QZClubBadge());
            reply->leaderboardEntries->push_back(entry);
        }
        return reply;
    }
};

TEST(QZClubManagerTest, TheOwnedLeagueFollowsTheClubOnTheManagersRoad) {
    OwnedRig rig;
    QZClubManager& m = *rig.manager;
    pitlune::ClubLeaderboardManager* league = m.LeaguesManager();
    ASSERT_NE(league, nullptr);
    EXPECT_EQ(m.ClubLeaderboardManager(), league);
    EXPECT_FALSE(m.IsExhibitionRunning());

    // The club arrives: the league asks for its sync on the manager's road; its bucket's
    // leaderboard follows, and the board's score raises the club's total (never lowers it).
    m.ProcessClubServerResponse(ClubRecord(rig.clubId, 1));
    EXPECT_EQ(rig.slots, 1);  // no division data yet
    // The replies have to come in this order: the leaderboard's address is made from the
    // exhibition id ex1 and bucket b1, which the manager's league learns from this first one.
    rig.rest->Answer(rig.Index("api/game/clubs/player/sync"), rig.LeagueSync());
    rig.rest->Answer(rig.Index("api/game/clubleagues/ex1/b1"), rig.Board(80));
    EXPECT_TRUE(m.IsExhibitionRunning());
    EXPECT_EQ(league->GetUserClubPosition(), 1);
    EXPECT_EQ(m.UserClub()->TotalPoints, 80);
    // The division the league learnt gives the club's loadout slots the next time it arrives.
    m.ProcessClubServerResponse(ClubRecord(rig.clubId, 1));
    // The slots are worked out when a club arrives, so learning the division data did not change
    // the earlier 1 by itself.
    EXPECT_EQ(rig.slots, 3);

    // Removed from the club (no will-leave event): one slot, the old club's standing goes, the
    // exhibition stays.
    m.LeaveClub(Quarn::Clubs::ClubLeaveReason::Kicked);
    EXPECT_EQ(rig.slots, 1);
    EXPECT_FALSE(league->GetIsLeaderboardReady());
    EXPECT_EQ(league->ExhibitionClubData, nullptr);
    EXPECT_EQ(league->GetNumLeaderboardUIEntries(), 0);
    EXPECT_EQ(league->GetUserClubPosition(), -1);
    // The exhibition is not tied to one club, so losing the club clears the bucket, entries and
    // position but leaves this true.
    EXPECT_TRUE(m.IsExhibitionRunning());
}

TEST(QZClubManagerTest, TheOwnedInboxIsMadeOnTheRoadSyncedOnAJoinAndDisposedWithTheManager) {
    OwnedRig rig;
    QZClubManager& m = *rig.manager;
    EXPECT_EQ(m.ClubsInboxManager(), rig.inbox.get());
    ASSERT_NE(rig.inbox->road, nullptr);
    // Compares addresses: the inbox must send on the very road the manager owns, not on a copy.
    EXPECT_EQ(rig.inbox->road, &m.ManagersRequestRoad());
    // A request built on the road reaches the manager's own handler.
    pitlune::Request<pitlune::ClubLeagueSyncResponse>::Builder(pitlune::GetEndpoint("api/game/clubs/inbox"))
        .Build()
        ->Execute(rig.inbox->road);
    EXPECT_EQ(rig.rest->Last().Url, "api/game/clubs/inbox");

    // Only a successful join syncs the inbox.
    EventRouter::Global().RouteEvent(E::Club_UserClubJoined, pitlune::EventParameter(Quarn::Clubs::ClubJoinResult::Full));
    EXPECT_EQ(rig.inbox->syncs, 0);
    m.JoinClubAfterAcceptingInvite(std::make_shared<QZClubModel>(), "Inbox");
    EXPECT_EQ(rig.inbox->syncs, 1);

    // Disposing releases the league and the inbox at once, and both getters give null afterwards
    // even though the manager object still exists.
    m.Dispose();
    EXPECT_EQ(rig.inbox->disposed, 1);
    EXPECT_EQ(m.ClubsInboxManager(), nullptr);
    EXPECT_EQ(m.LeaguesManager(), nullptr);
}

}  // namespace
