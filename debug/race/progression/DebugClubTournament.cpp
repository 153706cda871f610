/*
 * Swaps fabricated tournaments into the manager, opens the tournament screens on them and sends
 * the debug requests for registration and prizes. The replacement buttons build a model with
 * m_fakes and hand it to the manager through Replace, while the screen buttons pass a new model
 * directly to a screen and leave the manager's event alone. The network replies are written into
 * the event object the request was made for, which is then announced again. The reputation
 * simulation outlives the button press in a coroutine and uses a shared flag to learn whether the
 * section still exists.
 */
#include "debug/race/progression/DebugClubTournament.h"

#include "base/Format.h"
#include "base/JsonWire.h"
#include "base/TimeSpan.h"
#include "engine/Task.h"
#include "foundation/QZStaticCoroutine.h"
#include "foundation/logging/QZLogUtil.h"
#include "wire/core/messages/DebugMessages.h"

namespace pitlune {

using namespace QZ::ClubTournaments;
using InfoPtr = DebugClubTournamentServices::InfoPtr;

namespace {

// A value without a wire name is shown as its number, so the error log still tells which result
// came back.
std::string NameOf(ClubTournamentRegistrationResult result) {
    const std::string_view name = base::WireEnumName(result);
    return name.empty() ? std::to_string(static_cast<int32_t>(result)) : std::string(name);
}

// Puts the remembered scores back into the rows found, after the delay (the routed event first,
// so the home screen sees the 9001 it animates to).
kiln::Task ReputationRestore(std::shared_ptr<bool> alive, IClubTournamentManager* manager,
                             std::function<void(const InfoPtr&)> route, ClubRowPtr club, int64_t clubScore,
                             MemberRowPtr member, int64_t memberScore) {
    // The coroutine's parameters are taken by value, so its frame owns the rows, the callback and
    // the flag during the wait. References would dangle, because the caller has returned long
    // before it resumes.
    co_await kiln::WaitForSeconds(DebugClubTournament::k_reputationDelaySeconds);
    // The flag is read after the wait, not before, since the section may be destroyed in between.
    // The manager pointer is used only while the section still exists.
    if (*alive && route && manager) route(manager->EventModel());
    // Runs even when the section is gone: the shared pointers keep the rows valid, and without
    // this step they would keep the simulated score.
    if (club) club->m_score = clubScore;
    if (member) member->m_score = memberScore;
}

}  // namespace

// The parameter has been moved from by the time m_fakes is built, so the fakes are taken from
// m_services, which must be declared before m_fakes.
DebugClubTournament::DebugClubTournament(DebugGui& gui, DebugClubTournamentServices services)
    : DebugSectionBehaviour(gui), m_services(std::move(services)), m_fakes(m_services.fakes) {
    m_sectionTitle = "Club Tournament";
    m_priority = static_cast<int32_t>(DebugPanel::DebugPanelPriorities::SubFeatures);
}

// The flag is shared with any waiting ReputationRestore, which then skips the routing but still
// puts the scores back.
DebugClubTournament::~DebugClubTournament() { *m_alive = false; }

void DebugClubTournament::Route(const InfoPtr& model) const {
    if (m_services.routeEventInfoModelChanged) m_services.routeEventInfoModelChanged(model);
}

// The real manager reschedules its start and end routines and routes the change; the dummy
// (feature off) drops the model.
void DebugClubTournament::Replace(InfoPtr model) {
    if (m_services.manager) m_services.manager->SetEventModel(std::move(model));
}

// Raises the player's club and member rows to a simulated score, clears the last-seen values and
// closes the panel; the coroutine later routes the event and restores the rows. A press during the
// wait would remember the simulated score as the real one, so presses should not overlap.
void DebugClubTournament::SimulateReputationChange() {
    if (!m_services.manager) return;
    const InfoPtr event = m_services.manager->EventModel();
    // The club row is looked up only with an event, a club and an id service. Otherwise it is
    // null, and each later step skips a null row.
    ClubRowPtr club = event && InClub() && m_services.clubId ? event->GetPlayerClubModel(m_services.clubId()) : nullptr;
    const base::Guid playerId = m_services.fakes.playerId ? m_services.fakes.playerId() : base::Guid();
    MemberRowPtr member = event ? event->GetPlayerMemberModel(playerId) : nullptr;
    // The scores must be copied before the rows are overwritten. A row at 1200 is raised to
    // k_simulatedReputation and returns to 1200 after the wait; a missing row uses 0, which is
    // never written back.
    const int64_t clubScore = club ? club->m_score : 0;
    const int64_t memberScore = member ? member->m_score : 0;
    if (club) club->m_score = k_simulatedReputation;
    if (member) member->m_score = k_simulatedReputation;
    // The last-seen values drop to 0 in memory only; the save keeps what it had.
    if (auto persistent = m_services.manager->PersistentModel()) {
        persistent->LastSeenClubReputation = 0;
        persistent->LastSeenMemberReputation = 0;
        m_services.manager->SetPersistentModel(persistent);
    }
    DebugPanel::Close();
    QZLogUtil::Log("Starting reputation update in 2 seconds...");
    // Started as a static coroutine and not tied to this section, hence the shared flag and the
    // copied arguments.
    QZStaticCoroutine::Start(ReputationRestore(m_alive, m_services.manager, m_services.routeEventInfoModelChanged,
                                               std::move(club), clubScore, std::move(member), memberScore));
}

// Registers the player's club for the event, skipping the registration criteria, and fills the
// same event object from the reply. An event without its tournament has no id to send, so nothing
// is requested.
void DebugClubTournament::Register(const InfoPtr& event) {
    if (!event || !event->ClubTournament) return;
    Payload payload = Payload::object();
    payload["eventId"] = event->ClubTournament->Id.ToString();
    // Without a clubId service a default GUID is sent.
    payload["clubId"] = (m_services.clubId ? m_services.clubId() : base::Guid()).ToString();
    payload["bypassRegistrationCriteria"] = true;
    // Copied to a local so the success callback captures the pointer and not this section. The
    // captured event pointer keeps the model alive until the reply arrives.
    IClubTournamentManager* manager = m_services.manager;
    Request<DebugManualRegistrationResponse>::Builder(ClubTournamentEndpoints::DebugRegister)
        .WithPayload(std::move(payload))
        .WithSuccessCallback([event, manager](const std::shared_ptr<DebugManualRegistrationResponse>& reply) {
            if (!reply) return;
            // AlreadyRegistered counts as success because the data below is taken from the reply
            // in both cases. Other results are logged and leave the event untouched.
            if (reply->status != ClubTournamentRegistrationResult::Success &&
                reply->status != ClubTournamentRegistrationResult::AlreadyRegistered) {
                QZLogUtil::LogError(k_logSection, base::Format("Failed to register to club tournament. Reason: {0}",
                                                               NameOf(reply->status)));
                return;
            }
            QZLogUtil::Log(k_logSection, "Registered to club tournament");
            // The reply replaces the old state completely: a part it lacks becomes null and does
            // not keep its former value.
            event->ClubTournament = reply->tournament ? std::make_shared<ClubTournamentModel>(*reply->tournament) : nullptr;
            event->ClubTournamentData =
                reply->clubData ? std::make_shared<ClubTournamentDataModel>(*reply->clubData) : nullptr;
            event->BucketDivisionIndex = reply->bucketDivision;
            event->ClubLeaderboardEntries = ModelsFrom<ClubTournamentClubLeaderboardEntryModel>(reply->clubLeaderboardEntries);
            event->MemberLeaderboardEntries =
                ModelsFrom<ClubTournamentMemberLeaderboardEntryModel>(reply->memberLeaderboardEntries);
            event->GlobalLeaderboardEntries =
                ModelsFrom<ClubTournamentGlobalLeaderboardEntryModel>(reply->globalLeaderboardEntries);
            event->RankedGlobalLeaderboardEntry =
                reply->rankedGlobalLeaderboardEntry
                    ? std::make_shared<ClubTournamentRankedGlobalLeaderboardEntryModel>(*reply->rankedGlobalLeaderboardEntry)
                    : nullptr;
            // Comes last, so the manager receives the event with all its fields already updated.
            if (manager) manager->SetEventModel(event);
        })
        .WithFailureCallback([](int32_t code, const std::string& description) {
            QZLogUtil::LogError(k_logSection, base::Format("Failed to register to club tournament: {0} - {1}", code, description));
        })
        .Build()
        ->Execute(Handler());
}

// Asks the server for a pending result with the chosen club and member prize indices, skipping the
// rewarding criteria.
void DebugClubTournament::AddPendingPrizes(const InfoPtr& event) {
    if (!event) return;
    Payload payload = Payload::object();
    payload["clubPrizeIndex"] = _clubPrizeIndex;
    payload["memberPrizeIndex"] = _memberPrizeIndex;
    payload["bypassRewardingCriteria"] = true;
    // A copy of the callback, so the reply can announce the event without reaching back into the
    // section.
    auto route = m_services.routeEventInfoModelChanged;
    Request<DebugAddPrizesPendingResponse>::Builder(ClubTournamentEndpoints::DebugAddPendingResult)
        .WithPayload(std::move(payload))
        .WithSuccessCallback([event, route](const std::shared_ptr<DebugAddPrizesPendingResponse>& reply) {
            if (!reply) return;
            QZLogUtil::Log(k_logSection, "Added pending prizes");
            // Cleared first, so Results ends with the one pending result or, if the reply has
            // none, empty. Pressing the button again does not pile up entries.
            event->Results.clear();
            if (reply->pendingUserResult)
                event->Results.push_back(std::make_shared<ClubTournamentMemberResultModel>(*reply->pendingUserResult));
            // Only Results has changed and the dates have not, so the event is routed directly
            // instead of going through SetEventModel.
            if (route) route(event);
        })
        .WithFailureCallback([](int32_t code, const std::string& description) {
            QZLogUtil::LogError(k_logSection, base::Format("Failed to add pending prizes: : {0} - {1}", code, description));
        })
        .Build()
        ->Execute(Handler());
}

void DebugClubTournament::draw() {
    const bool enabled = m_services.featureEnabled && m_services.featureEnabled();
    m_gui.Label(std::string("Feature state: ") + (enabled ? "Enabled" : "Disabled"));
    // The draw methods below rely on this check; DrawNetworking uses the manager without testing
    // it again.
    if (!m_services.manager) return;
    DrawReplacements();
    const InfoPtr event = m_services.manager->EventModel();
    if (event && event->IsParticipating())
        button("Simulate reputation change on home screen", [this] { SimulateReputationChange(); });
    DrawScreens();
    DrawNetworking();
}

void DebugClubTournament::DrawReplacements() {
    button("Replace with fake not started event", [this] {
        auto model = m_fakes.MakeFakeEventModel();
        const base::DateTime now = m_services.fakes.utcNow ? m_services.fakes.utcNow() : base::DateTime::UtcNow();
        // Overwrites the fake's own dates. The start is one day ahead and the end two, so the
        // event has not begun and would last one day.
        model->ClubTournament->StartDate = now + base::TimeSpan::FromDays(1);
        model->ClubTournament->EndDate = now + base::TimeSpan::FromDays(2);
        Replace(std::move(model));
    });
    button("Replace with fake running event", [this] { Replace(m_fakes.MakeFakeEventModel()); });
    button("Replace with fake finished event. No rewards", [this] { Replace(m_fakes.MakeFakeEndedEventModel()); });
    button("Replace with fake finished event. Club reward", [this] {
        auto model = m_fakes.MakeFakeEndedEventModel();
        // Starts from the result without rewards and adds only the club prize, which sets this
        // case apart from the one with both rewards.
        auto result = m_fakes.MakeFakeMemberResultModelNoRewards();
        result->ClubPrize = m_fakes.MakeFakeClubPendingPrizeModel();
        model->Results = {result};
        Replace(std::move(model));
    });
    button("Replace with fake finished event. Both rewards", [this] {
        auto model = m_fakes.MakeFakeEndedEventModel();
        model->Results = {m_fakes.MakeFakeMemberResultModelBothRewards()};
        Replace(std::move(model));
    });
}

void DebugClubTournament::DrawScreens() {
    Section("Fake Popups & Screens", [this] {
        // A reference to the member, not a copy, so the lambdas that capture s reach m_services
        // itself and do not depend on this call's locals.
        const auto& s = m_services;
        button("Event Info Popup", [this] {
            // Each press builds a new fake, so the popup does not show the manager's event.
            if (m_services.openEventInfoPopup) m_services.openEventInfoPopup(m_fakes.MakeFakeEventModel());
        });
        button("Leaderboard Screen", [this] {
            if (m_services.goToLeaderboardScreen) m_services.goToLeaderboardScreen(m_fakes.MakeFakeEventModel());
        });
        button("Help Screen", [&s] {
            if (s.openHelpPopup) s.openHelpPopup(10, 20, 100);
        });
        button("Final Placement Screen. Clubs leaderboard", [this] {
            if (m_services.goToResultsScreen)
                m_services.goToResultsScreen(m_fakes.MakeFakeClaimPrizeInfoModel(), ClubTournamentLeaderboardType::Clubs);
        });
        button("Final Placement Screen. Members leaderboard", [this] {
            if (m_services.goToResultsScreen)
                m_services.goToResultsScreen(m_fakes.MakeFakeClaimPrizeInfoModel(), ClubTournamentLeaderboardType::Members);
        });
        button("Not enough reputation popup", [&s] {
            if (s.openNotEnoughRepPopup)
                s.openNotEnoughRepPopup([] { QZLogUtil::Log(k_logSection, "Triggered OnClose in UIClubTournamentNotEnoughRepPopup"); });
        });
        button("Go back to HomeScreen", [&s] {
            if (s.goToHomeScreen) s.goToHomeScreen();
        });
    });
}

void DebugClubTournament::DrawNetworking() {
    Section("Networking", [this] {
        const InfoPtr event = m_services.manager->EventModel();  // E, read on this pass
        if (InClub()) {
            // Leaves only this section's lambda; without an event neither button below applies.
            if (!event) return;
            // The lambda holds the event seen on this pass, so the request and its reply concern
            // that model even if the manager is given another one meanwhile.
            if (event->IsEventRunning() && !event->IsParticipating()) button("Register", [this, event] { Register(event); });
        }
        // Needs participation, where Register needs its absence, so an event offers one of the two
        // buttons at most. Club membership is not tested here.
        if (event && event->IsEventRunning() && event->IsParticipating())
            button("Add pending prizes", [this, event] { AddPendingPrizes(event); });
    });
}

}  // namespace pitlune
