// The collector's first-run, tutorial, club and chat events. The club events carry the club
// payload right after the standard payload; the step events take the designers' extra keys
// through the insert that refuses a present key, so an extra key can never replace "Step",
// "EventName" or a standard key (the event is dropped and logged instead).
#include "analytics/GameAnalyticsCollector.h"

#include "foundation/logging/QZLogUtil.h"

namespace Quarn::Analytics {
namespace {

// Turns first-run, tutorial, club and chat moments into named analytics events. Apart from
// SkipFTUE, the event methods hand an event name and a payload-filling lambda to SendGuarded or
// SendWith. The SendGuarded lambdas add the standard payload themselves, while the SendWith ones
// begin with AddClubs. The lambdas capture the method's arguments by reference, so they have to
// run before the method returns. Two events depend on earlier calls: a received invite is reported
// once per message id, and the chat-open event reads a total that ChatMessageSent advances.
constexpr std::string_view k_tutorialSection = "TutorialAnalytics";

std::optional<std::string> TutorialText(TutorialName name) {
    switch (name) {
        case TutorialName::AutoPitStop: return "auto_pitting";
        case TutorialName::Drs: return "DRS";
    }
    // Reached only by a value outside the enumerators above, such as one cast from an integer.
    // With no default case, a compiler's switch warning can point at an enumerator added later.
    return std::nullopt;
}

std::optional<std::string> TutorialText(TutorialScreen screen) {
    switch (screen) {
        case TutorialScreen::PitNowButton: return "pit_now_button";
        case TutorialScreen::Pitting: return "pitting";
        case TutorialScreen::DrsSeriesUnlocked: return "DRS_series_unlocked";
        case TutorialScreen::DrsComponentUnlocked: return "DRS_component_unlocked";
    }
    return std::nullopt;
}

// Action numbers start at 1 and the table at 0, hence the subtraction: action 1 gives index 0,
// "tutorial_start", and action 8 gives index 7, "tutorial_popup_clicked". Actions 0 and 9 give -1
// and 8, which the range check turns into no text. The table's order is therefore part of the
// data: a new text goes where its action's number puts it.
std::optional<std::string> TutorialText(TutorialAction action) {
    static const char* const k_actions[] = {"tutorial_start",    "pit_now_button_clicked", "popup_pitstop_clicked",
                                            "popup_no_clicked",  "auto_pitting",           "tutorial_popup_seen",
                                            "tutorial_ended",    "tutorial_popup_clicked"};
    const auto index = static_cast<int32_t>(action) - 1;
    if (index < 0 || index >= static_cast<int32_t>(std::size(k_actions))) return std::nullopt;
    return k_actions[index];
}

// Picks the TutorialText overload by the enum's type, so one template serves names, screens and
// actions. A value without text is logged with its number and comes back as nullopt; the caller
// still goes on to build the event.
template <typename Enum>
std::optional<std::string> LoggedTutorialText(Enum value, const char* what) {
    std::optional<std::string> text = TutorialText(value);
    if (!text) {
        pitlune::QZLogUtil::LogError(k_tutorialSection,
                                     std::string(what) + " out of range: " + std::to_string(static_cast<int32_t>(value)));
    }
    return text;
}

}  // namespace

// The club payload comes from an optional callback. While none is set this adds nothing, and the
// club events go on with their own keys.
void GameAnalyticsCollector::AddClubs(AnalyticsPayload& payload) const {
    if (m_settings.race.addClubsPayload) m_settings.race.addClubsPayload(payload);
}

// Shared body of the three first-run step events. A null `extra` means there are no additional
// keys. The extras are added last because the insert keeps whichever key came first; adding them
// earlier would let them take the place of the step's own keys.
void GameAnalyticsCollector::AddStepPayload(AnalyticsPayload& payload, int32_t stepIndex, const std::string& eventName,
                                            const ExtraPayload* extra) const {
    AddStandardPayload(payload);
    payload.Add("Step", stepIndex).Add("EventName", eventName);
    if (!extra) return;
    for (const auto& [key, value] : *extra) payload.Add(key, value);
}

// Logs straight through the analytics object, without the payload helpers the other events use.
// The object may be missing, either because no getter is set or because the getter returns null;
// then only the event is left out, and easy races are still activated and both race totals still
// go back to 0.
void GameAnalyticsCollector::SkipFTUE() {
    if (QuarnAnalytics* analytics = m_settings.analytics ? m_settings.analytics() : nullptr) analytics->Log("FTUE.Skip");
    if (m_settings.features.activateEasyRaces) m_settings.features.activateEasyRaces();
    SetIntStat(k_totalRacesWon, 0, true);
    SetIntStat(k_totalRacesComplete, 0, true);
}

void GameAnalyticsCollector::FTUEStep(int32_t stepIndex, const std::string& eventName, const ExtraPayload* additionalPayload) {
    SendGuarded("FTUE.Step", [&](AnalyticsPayload& payload) { AddStepPayload(payload, stepIndex, eventName, additionalPayload); });
}

void GameAnalyticsCollector::SeasonChangeFTUEStep(int32_t stepIndex, const std::string& eventName, const ExtraPayload* additionalPayload) {
    SendGuarded("SeasonChangeFTUE.Step", [&](AnalyticsPayload& payload) { AddStepPayload(payload, stepIndex, eventName, additionalPayload); });
}

// Takes no extra keys from the caller; its one addition, the flow type, is sent as the text
// "Veteran" or "New" rather than as a flag.
void GameAnalyticsCollector::CollectionMilestonesFTUEStep(int32_t stepIndex, const std::string& eventName, bool isVeteranFTUEFlow) {
    SendGuarded("Collection.FTUE.Step", [&](AnalyticsPayload& payload) {
        AddStepPayload(payload, stepIndex, eventName, nullptr);
        payload.Add("FTUEFlowType", isVeteranFTUEFlow ? "Veteran" : "New");
    });
}

void GameAnalyticsCollector::TutorialStep(TutorialName name, TutorialScreen screen, TutorialAction action) {
    SendGuarded("Tutorial.Step", [&](AnalyticsPayload& payload) {
        AddStandardPayload(payload);
        if (m_settings.race.addRacePayload) m_settings.race.addRacePayload(payload);
        // The action goes out twice, as text and as its number under "Step". Action 3 sends
        // "popup_pitstop_clicked" with Step 3. For an action outside the table the text is absent,
        // but Step still carries the raw number.
        payload.Add("Tutorial.Name", LoggedTutorialText(name, "Tutorial name"))
            .Add("Tutorial.Screen", LoggedTutorialText(screen, "Tutorial screen"))
            .Add("Tutorial.Action", LoggedTutorialText(action, "Tutorial action"))
            .Add("Step", static_cast<int32_t>(action));
    });
}

void GameAnalyticsCollector::ClubJoined(const std::string& joinSource) {
    SendWith("Club.Join", [&](AnalyticsPayload& payload) {
        AddClubs(payload);
        payload.Add("JoinSource", joinSource);
    });
}

void GameAnalyticsCollector::ClubLeave(const std::string& reason) {
    SendWith("Club.Leave", [&](AnalyticsPayload& payload) {
        AddClubs(payload);
        payload.Add("Reason", reason);
    });
}

void GameAnalyticsCollector::ClubCreate() {
    SendWith("Club.Create", [this](AnalyticsPayload& payload) { AddClubs(payload); });
}

// The Requested keys describe the club being asked, apart from whatever the club payload callback
// adds.
void GameAnalyticsCollector::SentClubJoinRequest(const ClubSummaryFacts& club) {
    SendWith("Club.SendJoinRequest", [&](AnalyticsPayload& payload) {
        AddClubs(payload);
        payload.Add("RequestedClubID", club.id)
            .Add("RequestedClubName", club.name)
            .Add("RequestedClubMembers", club.members)
            .Add("RequestedClubDivision", club.division);
    });
}

void GameAnalyticsCollector::SentClubInvite(const std::string& playerId, int32_t currentFlags) {
    SendWith("Club.SendInvite", [&](AnalyticsPayload& payload) {
        AddClubs(payload);
        payload.Add("InvitedUserID", playerId).Add("InvitedUserFlags", currentFlags);
    });
}

// Reports a message id the first time it is seen. The markClubInviteSeen callback decides when it
// is set; otherwise the collector's own set does, where insert().second is true only for an id not
// yet in it. The id is marked before the event is sent, so a second call with the same id returns
// early even if the first event did not go out.
void GameAnalyticsCollector::ReceivedClubInvite(const ClubInviteFacts& invite) {
    const auto& markSeen = m_settings.features.markClubInviteSeen;
    const bool newlySeen = markSeen ? markSeen(invite.messageId) : m_clubInvitesSeen.insert(invite.messageId).second;
    if (!newlySeen) return;
    SendWith("Club.InviteReceived", [&](AnalyticsPayload& payload) {
        AddClubs(payload);
        payload.Add("InviterUserID", invite.inviterUserId)
            .Add("InviterClubRank", invite.inviterRank)
            .Add("InviterClubID", invite.clubId)
            .Add("InviterClubName", invite.clubName);
    });
}

// Not limited to once per invite, unlike ReceivedClubInvite: opening the same message twice sends
// two events. The member count is sent as text here, while Club.SendJoinRequest passes the number
// itself.
void GameAnalyticsCollector::SeenClubInviteMessage(const ClubInviteFacts& invite, const ClubSummaryFacts& club) {
    SendWith("Club.InviteOpened", [&](AnalyticsPayload& payload) {
        AddClubs(payload);
        payload.Add("InviterUserID", invite.inviterUserId)
            .Add("InviterClubRank", invite.inviterRank)
            .Add("InviterClubID", invite.clubId)
            .Add("InviterClubName", invite.clubName)
            .Add("InviterClubMembers", std::to_string(club.members))
            .Add("InviterClubDivision", club.division);
    });
}

void GameAnalyticsCollector::KickedClubMember(const std::string& playerId, int64_t playerReputation) {
    SendWith("Club.Member.Kicked", [&](AnalyticsPayload& payload) {
        AddClubs(payload);
        payload.Add("KickedUserId", playerId).Add("KickedReputation", playerReputation);
    });
}

// Shares the event name "Club.RankChange" with PromoteClubMember; only ChangeType tells the two
// apart, so a change to the keys of one belongs in the other as well.
void GameAnalyticsCollector::DemoteClubMember(const std::string& playerId, const std::string& newRole) {
    SendWith("Club.RankChange", [&](AnalyticsPayload& payload) {
        AddClubs(payload);
        payload.Add("TargetUserID", playerId).Add("NewRank", newRole).Add("ChangeType", "Demoted");
    });
}

void GameAnalyticsCollector::PromoteClubMember(const std::string& playerId, const std::string& newRole) {
    SendWith("Club.RankChange", [&](AnalyticsPayload& payload) {
        AddClubs(payload);
        payload.Add("TargetUserID", playerId).Add("NewRank", newRole).Add("ChangeType", "Promoted");
    });
}

// The optional keys depend on what the caller knows. Without a reward source that key is left out.
// Without a race weekend the early return leaves only the lambda, so the event keeps the keys
// added so far. The weekend's difficulty is added only when hasPlayerData is true, while its name
// and type need just the weekend.
void GameAnalyticsCollector::GainedClubRep(int64_t repAwarded, const std::string& rewardType, int32_t powerUpRepAwarded,
                                           const std::optional<std::string>& rewardSource,
                                           const std::optional<RaceWeekendFacts>& raceWeekend, bool hasPlayerData) {
    SendWith("Clubs.Reputation.Gained", [&](AnalyticsPayload& payload) {
        AddClubs(payload);
        payload.Add("ReputationAwarded", repAwarded).Add("RewardType", rewardType).Add("PowerUpReputationAwarded", powerUpRepAwarded);
        if (rewardSource) payload.Add("RewardSource", *rewardSource);
        if (!raceWeekend) return;
        payload.Add("GpName", raceWeekend->name).Add("RaceWeekendType", raceWeekend->eventType);
        if (hasPlayerData) payload.Add("GpDifficulty", raceWeekend->difficulty);
    });
}

void GameAnalyticsCollector::OpenedClubChat() {
    SendWith("Clubs.ChatOpen", [this](AnalyticsPayload& payload) {
        AddClubs(payload);
        // The total is read while the payload is built, and is 0 when no callback supplies it.
        payload.Add("TotalChatMessages", m_settings.features.chatMessagesSent ? m_settings.features.chatMessagesSent() : 0);
    });
}

// Without a known own id nothing is sent or counted, since the message cannot be matched to the
// player. The count is raised after the send, so a payload callback that reads the total during
// this event still sees the number before this message.
void GameAnalyticsCollector::ChatMessageSent(const std::string& entryPlayerId, const std::string& messageType) {
    const std::string own = m_settings.features.savePlayerId ? m_settings.features.savePlayerId() : std::string();
    // Other members' messages arrive through the same listener: only the player's own count.
    if (own.empty() || entryPlayerId != own) return;
    SendWith("Clubs.Chat.Message", [&](AnalyticsPayload& payload) {
        AddClubs(payload);
        payload.Add("MessageType", messageType);
    });
    if (m_settings.features.countChatMessage) m_settings.features.countChatMessage();
}

// Only a ban is reported. A status of false sends nothing, and repeated calls with true send an
// event each time, as no earlier status is kept here.
void GameAnalyticsCollector::OnPlayerChatBanStatus(bool banned) {
    if (!banned) return;
    SendWith("Clubs.Chat.Banned", [this](AnalyticsPayload& payload) { AddClubs(payload); });
}

}  // namespace Quarn::Analytics
