/*
 * Turns each club action into a path and a JSON payload, hands both to SendRequest with a success
 * and a failure callback, and translates the answer into events for Route. Replies that carry
 * clubs or members are first turned into models by the factories, then go out through
 * ReceiveClubSearchListings or CacheAndRouteMembers. Operations on the player's own club read its
 * id from m_userClub, so they need IsUserInClub to hold; the others take their ids from the
 * caller. Callbacks that capture this use the manager when the reply arrives, so it has to be
 * alive then.
 */
#pragma once
// The club manager's REST operations (included by ClubManager.h). Each starts with the request
// handler check and its preconditions, and does nothing at all when one fails. Ids go out as
// 36-character lower-case GUID texts. A transport failure of an operation whose caller waits
// for an event (create, edit, the inbox answers, the club message) routes that operation's
// failure event with Fail (-1), so no waiting screen hangs; a join or create reply that says
// Success but carries no club counts as Fail (-1), since nothing could be joined.

#include "features/clubs/core/ClubManager.h"

namespace Quarn::Clubs {

// The parameter order has to match the class template's declaration. Both macros are undefined at
// the end of the header, so they exist only for the definitions below.
#define PITLUNE_CLUB_MANAGER_TEMPLATE                                                                      \
    template <typename TUserClub, typename TClub, typename TClubModel, typename TClubMember, typename TClubMemberModel>
// Stands before the :: of each definition and as the qualifier of nested types such as MemberList,
// which then also need typename.
#define PITLUNE_CLUB_MANAGER ClubManager<TUserClub, TClub, TClubModel, TClubMember, TClubMemberModel>

namespace club_rest {
namespace R = ServerResponses;
// Gives a one-key object: the key "clubId" yields {"clubId": "<guid text>"}.
inline pitlune::Payload IdPayload(const char* key, const base::Guid& id) {
    pitlune::Payload payload = pitlune::Payload::object();
    payload[key] = id.ToString();
    return payload;
}
// Adds a second id beside "clubId", so the key "quarnId" yields an object with clubId and quarnId.
// The key must not itself be "clubId", or the second id would overwrite the first.
inline pitlune::Payload ClubAnd(const base::Guid& clubId, const char* key, const base::Guid& id) {
    pitlune::Payload payload = IdPayload("clubId", clubId);
    payload[key] = id.ToString();
    return payload;
}
}  // namespace club_rest

// Both callbacks end in ReceiveClubSearchListings, so a failed search, a null reply and a reply
// without clubs all replace the listing with an empty one.
PITLUNE_CLUB_MANAGER_TEMPLATE
void PITLUNE_CLUB_MANAGER::NetworkSearchClubs(const ClubSearchBuilder& clubSearch) {
    if (!CheckNetworkRequestHandler()) return;
    SendRequest<club_rest::R::SearchClubsResponse<TClub>>(
        "api/game/clubs/search", clubSearch.JsonDictionary(),
        [this](const std::shared_ptr<club_rest::R::SearchClubsResponse<TClub>>& reply) {
            Listing listing;
            if (reply && reply->clubs) {
                for (const auto& club : *reply->clubs) {
                    // Null entries are skipped because the factory takes a reference. A reply of
                    // three entries with one null gives two models, in the reply's order.
                    if (club) listing.push_back(m_clubModelFactory->Make(*club));
                }
            }
            ReceiveClubSearchListings(listing);
        },
        [this](int32_t status, const std::string& message) {
            LogClubManagerError("Club search error! " + std::to_string(status) + " - " + message);
            ReceiveClubSearchListings(Listing());
        },
        true);
}

// The id travels in the path, so there is no payload, and the listing holds one club or none. A
// reply without a club still counts as a success: successCallback then gets an empty listing, and
// failCallback is kept for transport failures.
PITLUNE_CLUB_MANAGER_TEMPLATE
void PITLUNE_CLUB_MANAGER::NetworkSearchClubById(const base::Guid& guid, std::function<void(const Listing&)> successCallback,
                                                 pitlune::FailureCallbackFn failCallback) {
    if (!CheckNetworkRequestHandler()) return;
    SendRequest<club_rest::R::SearchClubByIdResponse<TClub>>(
        "api/game/club/" + guid.ToString(), std::nullopt,
        [this, successCallback](const std::shared_ptr<club_rest::R::SearchClubByIdResponse<TClub>>& reply) {
            Listing listing;
            if (reply && reply->club) listing.push_back(m_clubModelFactory->Make(*reply->club));
            // The shared listing is updated before the caller's callback runs, here and in the
            // failure branch, so the callback can rely on the new state.
            ReceiveClubSearchListings(listing);
            if (successCallback) successCallback(listing);
        },
        [this, failCallback](int32_t status, const std::string& message) {
            LogClubManagerError("Club search by ID error! " + std::to_string(status) + " - " + message);
            ReceiveClubSearchListings(Listing());
            if (failCallback) failCallback(status, message);
        },
        true);
}

PITLUNE_CLUB_MANAGER_TEMPLATE
void PITLUNE_CLUB_MANAGER::NetworkJoinClub(const base::Guid& clubId) {
    if (!CheckNetworkRequestHandler()) return;
    using Reply = club_rest::R::JoinClubResponse<TClub>;
    // The failure callback captures nothing and still calls Route, which works only as long as
    // Route needs no instance.
    SendRequest<Reply>(
        "api/game/clubs/joinclub", club_rest::IdPayload("clubId", clubId),
        [this](const std::shared_ptr<Reply>& reply) {
            if (!reply) return;
            ClubJoinResult result = reply->result;
            // Has to come before the branch: only a result that is still Success reaches
            // RouteClubMove, which is therefore never given a null club here.
            if (result == ClubJoinResult::Success && !reply->club) result = ClubJoinResult::Fail;
            if (result != ClubJoinResult::Success) {
                Route(ClubEventCode::Network_ReceivedJoinClubError, result);
            } else {
                RouteClubMove(reply->club);
            }
            // Sent for success and error alike, after the more specific step above, and with the
            // corrected result.
            Route(ClubEventCode::Club_UserClubJoined, result);
            // Carries the reply as it arrived. For a Success without a club its result still reads
            // Success, while the event before it said Fail.
            Route(ClubEventCode::Network_ReceivedJoinClubResponse, reply);
        },
        [](int32_t, const std::string&) { Route(ClubEventCode::Club_UserClubJoined, ClubJoinResult::Fail); }, false);
}

// m_performingLeaveClub marks the time between sending and the answer, and both callbacks clear it
// before they do anything else.
PITLUNE_CLUB_MANAGER_TEMPLATE
void PITLUNE_CLUB_MANAGER::NetworkLeaveClub(
    std::function<void(const std::shared_ptr<ServerResponses::LeaveClubResponse<TClub>>&)> success,
    pitlune::FailureCallbackFn failCallback) {
    // IsUserInClub must be checked before the payload is built, because the club id is read
    // through m_userClub and its Club.
    if (!CheckNetworkRequestHandler() || !IsUserInClub()) return;
    using Reply = club_rest::R::LeaveClubResponse<TClub>;
    // Set before the send, so that a callback running inside SendRequest still leaves the flag
    // false at the end.
    m_performingLeaveClub = true;
    SendRequest<Reply>(
        "api/game/clubs/leaveclub", club_rest::IdPayload("clubId", m_userClub->Club->ClubId),
        [this, success](const std::shared_ptr<Reply>& reply) {
            m_performingLeaveClub = false;
            // The caller's callback runs first and gets the reply even when it is null; the event
            // below needs a reply to read the club from. With the flag already cleared, the
            // callback sees the leave as finished.
            if (success) success(reply);
            if (reply) Route(ClubEventCode::Network_ReceivedLeaveClub, reply->club);
        },
        [this, failCallback](int32_t status, const std::string& message) {
            m_performingLeaveClub = false;
            if (failCallback) failCallback(status, message);
        },
        false);
}

// A refusal by the backend arrives as an event with its status, while a transport failure reaches
// only failCallback and routes no event.
PITLUNE_CLUB_MANAGER_TEMPLATE
void PITLUNE_CLUB_MANAGER::NetworkKickMember(const MemberModelPtr& clubMember, pitlune::FailureCallbackFn failCallback) {
    if (!CheckNetworkRequestHandler() || !IsUserInClub() || !clubMember) return;
    using Reply = club_rest::R::KickMemberResponse<TClub>;
    SendRequest<Reply>(
        "api/game/clubs/kickmember", club_rest::ClubAnd(m_userClub->Club->ClubId, "quarnId", clubMember->QuarnId),
        [clubMember](const std::shared_ptr<Reply>& reply) {
            if (!reply) return;
            if (reply->kickMemberStatus != KickMemberStatus::Success) {
                Route(ClubEventCode::Network_ReceivedKickMemberFailed, reply->kickMemberStatus);
            } else {
                // The receiver gets a list and must read it by position and exact type: the
                // reply's club at index 0, the member model at index 1. The club is passed on as
                // it came and may be null. The lambda holds its own copy of clubMember, since the
                // parameter is a reference that can end before the reply.
                Route(ClubEventCode::Network_ReceivedKickMember, std::vector<std::any>{reply->club, clubMember});
            }
        },
        std::move(failCallback), false);
}

// The member's id goes out as "promoteeId" beside the club's id. No failure callback is given, so
// a transport failure routes nothing from here.
PITLUNE_CLUB_MANAGER_TEMPLATE
void PITLUNE_CLUB_MANAGER::NetworkPromoteMember(const MemberModelPtr& clubMember) {
    if (!CheckNetworkRequestHandler() || !IsUserInClub() || !clubMember) return;
    using Reply = club_rest::R::PromoteMemberResponse<TClubMember>;
    SendRequest<Reply>(
        "api/game/clubs/promotemember", club_rest::ClubAnd(m_userClub->Club->ClubId, "promoteeId", clubMember->QuarnId),
        [](const std::shared_ptr<Reply>& reply) {
            // The argument is a list of one, so the receiver finds the wire record of the member
            // at index 0, not a model.
            if (reply) Route(ClubEventCode::Network_ReceivedPromoteMember, std::vector<std::any>{reply->clubMember});
        },
        nullptr, false);
}

// Works like NetworkPromoteMember, with the id under "demoteeId" and the same one-element list as
// the event's argument.
PITLUNE_CLUB_MANAGER_TEMPLATE
void PITLUNE_CLUB_MANAGER::NetworkDemoteMember(const MemberModelPtr& clubMember) {
    if (!CheckNetworkRequestHandler() || !IsUserInClub() || !clubMember) return;
    using Reply = club_rest::R::DemoteMemberResponse<TClubMember>;
    SendRequest<Reply>(
        "api/game/clubs/demotemember", club_rest::ClubAnd(m_userClub->Club->ClubId, "demoteeId", clubMember->QuarnId),
        [](const std::shared_ptr<Reply>& reply) {
            if (reply) Route(ClubEventCode::Network_ReceivedDemoteMember, std::vector<std::any>{reply->clubMember});
        },
        nullptr, false);
}

// Shared by the inbox operations that need nothing but a success and a failure event. Status
// cannot be deduced from the arguments, so callers name it. It types only the Fail of a transport
// failure; a refused reply carries a ClubInviteStatus. A receiver sees one type for both only
// while Status is ClubInviteStatus, as in the calls below. The handler check is left to the
// caller.
PITLUNE_CLUB_MANAGER_TEMPLATE
template <typename Status>
void PITLUNE_CLUB_MANAGER::SendInboxAnswer(const std::string& path, pitlune::Payload payload, ClubEventCode success,
                                           ClubEventCode failure) {
    using Reply = club_rest::R::InboxStatusResponse;
    // The event codes are captured by value because the callbacks may run after this function has
    // returned.
    SendRequest<Reply>(
        path, std::move(payload),
        [success, failure](const std::shared_ptr<Reply>& reply) {
            if (!reply) return;
            if (reply->clubInviteStatus == ClubInviteStatus::Success) {
                // The success event has no argument; only the failure event carries a status.
                Route(success);
            } else {
                Route(failure, reply->clubInviteStatus);
            }
        },
        [failure](int32_t, const std::string&) { Route(failure, Status::Fail); }, false);
}

// Needs the player's own club, whose id goes out together with the invitee's. An empty user id
// sends nothing.
PITLUNE_CLUB_MANAGER_TEMPLATE
void PITLUNE_CLUB_MANAGER::NetworkInvitePlayerToClub(const base::Guid& userId) {
    if (!CheckNetworkRequestHandler() || !IsUserInClub() || userId.IsEmpty()) return;
    SendInboxAnswer<ClubInviteStatus>("api/game/clubs/invite",
                                      club_rest::ClubAnd(m_userClub->Club->ClubId, "inviteeId", userId),
                                      ClubEventCode::Network_InviteSendSuccess, ClubEventCode::Network_InviteSendFailed);
}

// The message id alone names the request to accept, so membership is not checked here and
// m_userClub is not touched.
PITLUNE_CLUB_MANAGER_TEMPLATE
void PITLUNE_CLUB_MANAGER::NetworkAcceptJoinRequest(const base::Guid& messageId) {
    if (!CheckNetworkRequestHandler() || messageId.IsEmpty()) return;
    SendInboxAnswer<ClubInviteStatus>("api/game/clubs/acceptjoinrequest", club_rest::IdPayload("messageId", messageId),
                                      ClubEventCode::Network_JoinRequestAcceptSuccess,
                                      ClubEventCode::Network_JoinRequestAcceptFailed);
}

// Same payload as accepting; only the path and the pair of events tell the two answers apart.
PITLUNE_CLUB_MANAGER_TEMPLATE
void PITLUNE_CLUB_MANAGER::NetworkDeclineJoinRequest(const base::Guid& messageId) {
    if (!CheckNetworkRequestHandler() || messageId.IsEmpty()) return;
    SendInboxAnswer<ClubInviteStatus>("api/game/clubs/declinejoinrequest", club_rest::IdPayload("messageId", messageId),
                                      ClubEventCode::Network_JoinRequestDeclineSuccess,
                                      ClubEventCode::Network_JoinRequestDeclineFailed);
}

// Answers an invitation the player received, so it works without a club, with the message id as
// the only key.
PITLUNE_CLUB_MANAGER_TEMPLATE
void PITLUNE_CLUB_MANAGER::NetworkDeclineInvite(const base::Guid& messageId) {
    if (!CheckNetworkRequestHandler() || messageId.IsEmpty()) return;
    SendInboxAnswer<ClubInviteStatus>("api/game/clubs/declineinvite", club_rest::IdPayload("messageId", messageId),
                                      ClubEventCode::Network_InviteDeclineSuccess,
                                      ClubEventCode::Network_InviteDeclineFailed);
}

// The id is that of the club to join, not the player's own. Success reports only that the request
// was accepted for sending on; unlike NetworkJoinClub, nothing here calls RouteClubMove.
PITLUNE_CLUB_MANAGER_TEMPLATE
void PITLUNE_CLUB_MANAGER::NetworkRequestJoin(const base::Guid& clubId) {
    if (!CheckNetworkRequestHandler() || clubId.IsEmpty()) return;
    SendInboxAnswer<ClubInviteStatus>("api/game/clubs/joinrequest", club_rest::IdPayload("clubId", clubId),
                                      ClubEventCode::Network_RequestJoinClubSuccess,
                                      ClubEventCode::Network_RequestJoinClubFailed);
}

// Does not use SendInboxAnswer because its callers want the whole reply, or the transport error,
// besides the events. Each of the three callbacks may be empty.
PITLUNE_CLUB_MANAGER_TEMPLATE
void PITLUNE_CLUB_MANAGER::NetworkAcceptClubInvite(const base::Guid& messageId, InboxReplyCallback inviteAcceptSuccess,
                                                   InboxReplyCallback inviteAcceptFail,
                                                   pitlune::FailureCallbackFn requestFailed) {
    if (!CheckNetworkRequestHandler() || messageId.IsEmpty()) return;
    using Reply = club_rest::R::InboxStatusResponse;
    SendRequest<Reply>(
        "api/game/clubs/acceptinvite", club_rest::IdPayload("messageId", messageId),
        [inviteAcceptSuccess, inviteAcceptFail](const std::shared_ptr<Reply>& reply) {
            if (!reply) return;
            if (reply->clubInviteStatus != ClubInviteStatus::Success) {
                // In each outcome the caller's callback runs before the event is routed, so what
                // it changes is in place when listeners hear of the answer.
                if (inviteAcceptFail) inviteAcceptFail(reply);
                Route(ClubEventCode::Network_InviteAcceptFailed, reply->clubInviteStatus);
            } else {
                if (inviteAcceptSuccess) inviteAcceptSuccess(reply);
                Route(ClubEventCode::Network_InviteAcceptSuccess);
            }
        },
        [requestFailed](int32_t status, const std::string& message) {
            if (requestFailed) requestFailed(status, message);
            Route(ClubEventCode::Network_InviteAcceptFailed, ClubInviteStatus::Fail);
        },
        false);
}

// The club to edit is named by the model's own ClubId, and membership is not checked here.
PITLUNE_CLUB_MANAGER_TEMPLATE
void PITLUNE_CLUB_MANAGER::NetworkEditClub(const TClubModel& club) {
    if (!CheckNetworkRequestHandler()) return;
    using Reply = club_rest::R::ClubUpdateResultResponse<TClub>;
    pitlune::Payload clubPayload = CreateClubPayload(club);
    // CreateClubPayload leaves the id out, so it is added here, inside the "club" object and not
    // at the top level as in the other operations.
    clubPayload["clubId"] = club.ClubId.ToString();
    pitlune::Payload payload = pitlune::Payload::object();
    payload["club"] = std::move(clubPayload);
    SendRequest<Reply>(
        "api/game/clubs/update", std::move(payload),
        [](const std::shared_ptr<Reply>& reply) {
            if (!reply) return;
            // The new club data is routed before the edit result. A Success without a club skips
            // this event but is still reported as Success below, unlike in join and create.
            if (reply->result == ClubUpdateResult::Success && reply->club) {
                Route(ClubEventCode::Network_ReceivedUserClub, reply->club);
            }
            Route(ClubEventCode::Club_UserClubEdited, reply->result);
        },
        [](int32_t, const std::string&) { Route(ClubEventCode::Club_UserClubEdited, ClubUpdateResult::Fail); }, false);
}

// Sends {"currencyType": ..., "club": {...}}. The club object has no clubId, which is what sets it
// apart from an edit.
PITLUNE_CLUB_MANAGER_TEMPLATE
void PITLUNE_CLUB_MANAGER::NetworkCreateClub(const TClubModel& club, const std::string& currencyType) {
    if (!CheckNetworkRequestHandler()) return;
    using Reply = club_rest::R::CreateClubResponse<TClub>;
    pitlune::Payload payload = pitlune::Payload::object();
    payload["currencyType"] = currencyType;
    payload["club"] = CreateClubPayload(club);
    SendRequest<Reply>(
        "api/game/clubs/create", std::move(payload),
        [this](const std::shared_ptr<Reply>& reply) {
            if (!reply) return;
            ClubCreationResult result = reply->result;
            // Corrects the result before the branch, so that RouteClubMove gets a club and both
            // possible events below agree on Fail.
            if (result == ClubCreationResult::Success && !reply->club) result = ClubCreationResult::Fail;
            if (result != ClubCreationResult::Success) {
                Route(ClubEventCode::Network_ReceivedCreateClubError, result);
            } else {
                RouteClubMove(reply->club);
            }
            // Follows the error or the club move in every case where a reply arrived, so a screen
            // can wait for this one event.
            Route(ClubEventCode::Club_UserClubCreated, result);
        },
        [](int32_t, const std::string&) { Route(ClubEventCode::Club_UserClubCreated, ClubCreationResult::Fail); },
        false);
}

// The list itself must not be null, since it is dereferenced at once; CacheAndRouteMembers checks
// this first. Null entries inside it are skipped.
PITLUNE_CLUB_MANAGER_TEMPLATE
typename PITLUNE_CLUB_MANAGER::MemberList PITLUNE_CLUB_MANAGER::MakeMembers(
    const base::WireRecordArray<TClubMember>& records) const {
    MemberList models;
    for (const auto& record : *records) {
        if (record) models.push_back(m_memberModelFactory->Make(*record));
    }
    return models;
}

// The common end of both member look-ups: builds the models, caches them under the club's id and
// routes them.
PITLUNE_CLUB_MANAGER_TEMPLATE
void PITLUNE_CLUB_MANAGER::CacheAndRouteMembers(const base::Guid& clubId, const base::WireRecordArray<TClubMember>& records) {
    // A reply without its member list still answers the waiting screen, with no members; it is
    // not cached, so the next look-up asks again.
    if (!records) {
        LogClubManagerError("Club members reply without clubMembers for " + clubId.ToString());
        Route(ClubEventCode::OtherClub_MembersReceived, MemberList());
        return;
    }
    MemberList models = MakeMembers(records);
    // The cache is optional. Its call must stay before the next line, which moves the models away.
    // A list that is present but empty is cached too, unlike a missing one.
    if (m_memberCache) m_memberCache->CacheResult(CurrentServerTime(), clubId, models);
    Route(ClubEventCode::OtherClub_MembersReceived, std::move(models));
}

// A null reply is passed on as a null list, so it takes the same path as a reply without members.
// A transport failure routes an empty list directly and leaves the cache alone.
PITLUNE_CLUB_MANAGER_TEMPLATE
void PITLUNE_CLUB_MANAGER::NetworkGetMembers(const base::Guid& clubId) {
    if (!CheckNetworkRequestHandler()) return;
    using Reply = club_rest::R::GetMembersResponse<TClubMember>;
    SendRequest<Reply>(
        "api/game/clubs/getmembers/" + clubId.ToString(), std::nullopt,
        [this, clubId](const std::shared_ptr<Reply>& reply) {
            CacheAndRouteMembers(clubId, reply ? reply->clubMembers : base::WireRecordArray<TClubMember>());
        },
        [](int32_t, const std::string&) { Route(ClubEventCode::OtherClub_MembersReceived, MemberList()); }, false);
}

// Same path as NetworkGetMembers plus a query, and the same cache and event, so listeners handle
// both look-ups alike. The points are merged into the members before any model is made.
PITLUNE_CLUB_MANAGER_TEMPLATE
void PITLUNE_CLUB_MANAGER::NetworkGetMembersWithLeaderboardData(const base::Guid& clubId) {
    if (!CheckNetworkRequestHandler()) return;
    using Reply = club_rest::R::GetMembersWithLeaderboardDataResponse<TClubMember>;
    SendRequest<Reply>(
        "api/game/clubs/getmembers/" + clubId.ToString() + "?leaderboard=true", std::nullopt,
        [this, clubId](const std::shared_ptr<Reply>& reply) {
            // The merge below dereferences clubMembers, so a missing list has to leave here,
            // through the usual handling of an empty answer.
            if (!reply || !reply->clubMembers) {
                CacheAndRouteMembers(clubId, base::WireRecordArray<TClubMember>());
                return;
            }
            // Each map gives points to the first member with its id; a later map wins.
            if (reply->leaderboard) {
                // With the maps {A: 10, B: 5} and {A: 7}, A ends with 7 and B with 5. An id that
                // matches no member is ignored, and a member in no map keeps the clubPoints it
                // arrived with.
                for (const auto& map : *reply->leaderboard) {
                    if (!map) continue;
                    for (const auto& [id, points] : *map) {
                        for (const auto& member : *reply->clubMembers) {
                            if (!member || member->quarnId != id) continue;
                            // Writes into the reply's own record, which the models are built from
                            // afterwards.
                            member->clubPoints = points;
                            break;
                        }
                    }
                }
            }
            CacheAndRouteMembers(clubId, reply->clubMembers);
        },
        [](int32_t, const std::string&) { Route(ClubEventCode::OtherClub_MembersReceived, MemberList()); }, false);
}

// A missing or empty text sends nothing and routes no event. The payload holds no club id, only
// the title and the text, and a missing title goes out as an empty string.
PITLUNE_CLUB_MANAGER_TEMPLATE
void PITLUNE_CLUB_MANAGER::NetworkSendMessage(const std::optional<std::string>& title,
                                              const std::optional<std::string>& message) {
    if (!CheckNetworkRequestHandler() || !message || message->empty()) return;
    using Reply = club_rest::R::InboxMessageSentResponse;
    pitlune::Payload payload = pitlune::Payload::object();
    payload["title"] = title.value_or("");
    payload["text"] = *message;
    SendRequest<Reply>(
        "api/game/clubs/clubinboxmessage", std::move(payload),
        [text = *message](const std::shared_ptr<Reply>& reply) {
            if (!reply) {
                // A null reply is answered like a transport failure, so the sender gets an event
                // in either case.
                Route(ClubEventCode::Network_MessageSendFailed, SendClubInboxStatus::Fail);
            } else if (reply->sendClubInboxStatus == SendClubInboxStatus::Success) {
                LogClubManagerDebug("sent message " + text);
                Route(ClubEventCode::Network_MessageSendSuccess);
            } else {
                Route(ClubEventCode::Network_MessageSendFailed, reply->sendClubInboxStatus);
            }
        },
        [](int32_t, const std::string&) { Route(ClubEventCode::Network_MessageSendFailed, SendClubInboxStatus::Fail); },
        false);
}

// The part that create and edit have in common. A missing name or description goes out as an empty
// string, not as an absent key, so an edit needs a model with all its fields filled in.
PITLUNE_CLUB_MANAGER_TEMPLATE
pitlune::Payload PITLUNE_CLUB_MANAGER::CreateClubPayload(const TClubModel& club) {
    pitlune::Payload payload = pitlune::Payload::object();
    payload["name"] = club.Name.value_or("");
    payload["description"] = club.Description.value_or("");
    // Locale() fills in the device's default; the model is the caller's, so read a copy.
    TClubModel copy = club;
    payload["locale"] = copy.Locale();
    // Goes out as the enum's number, so renumbering the join types would change what the backend
    // receives.
    payload["joinType"] = static_cast<int32_t>(club.JoinType);
    return payload;
}

#undef PITLUNE_CLUB_MANAGER
#undef PITLUNE_CLUB_MANAGER_TEMPLATE

}  // namespace Quarn::Clubs
