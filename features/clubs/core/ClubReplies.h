/*
 * Turns the JSON answers to club search, create, update, join, leave, kick, promote, demote,
 * member list and inbox calls into typed objects. Result enums come first, then the reply classes,
 * which share one profiled base and name their own keys in BASE_WIRE: the first list goes ahead of
 * the base keys, the second behind them. The macros at the end pair the templates with their
 * record types. The extern line here and the instantiation in ClubRepliesWire.cpp expand the same
 * list, so both cover the same types.
 */
#pragma once
// The backend's replies to the club REST requests, read with the club manager's club or member
// record as the type argument. Every reply carries the profile and the base keys; an absent
// result or status reads 0, which is Success everywhere.

#include "base/JsonWire.h"
#include "wire/clubs/ClubMemberRecords.h"
#include "wire/core/messages/ClubTournamentRecords.h"
#include "wire/core/messages/QZUserAppProfile.h"
#include "wire/core/messages/QuarnResponse.h"
#include "wire/core/messages/ReplyTypes.h"
#include "wire/core/messages/SyncClubRecords.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace Quarn::Clubs {

// The numbers are what the wire carries, so existing ones must keep their meaning. Failures lie on
// both sides of zero (-1 and 1 to 2), so compare with Success rather than testing for a positive
// value.
enum class ClubCreationResult : int32_t { Fail = -1, Success = 0, ProfanityFailName = 1, ProfanityFailDesc = 2 };
// The enumerators are named a second time here, so one added to the enum has to be added to this
// list as well.
BASE_WIRE_ENUM(ClubCreationResult, Fail, Success, ProfanityFailName, ProfanityFailDesc)

enum class ClubUpdateResult : int32_t { Fail = -1, Success = 0, ProfanityFailName = 1, ProfanityFailDesc = 2 };
BASE_WIRE_ENUM(ClubUpdateResult, Fail, Success, ProfanityFailName, ProfanityFailDesc)

enum class ClubJoinResult : int32_t {
    Fail = -1,
    Success = 0,
    Full = 1,
    AlreadyJoinedAnother = 2,
    CriteriaFail = 3,
    PreviouslyKicked = 4,
    ClubNotFound = 5,
    InviteOnlyClub = 6,
    ClosedClub = 7,
};
BASE_WIRE_ENUM(ClubJoinResult, Fail, Success, Full, AlreadyJoinedAnother, CriteriaFail, PreviouslyKicked, ClubNotFound,
               InviteOnlyClub, ClosedClub)

enum class KickMemberStatus : int32_t { Fail = -1, Success = 0, InsufficientRights = 1 };
BASE_WIRE_ENUM(KickMemberStatus, Fail, Success, InsufficientRights)

enum class ClubInviteStatus : int32_t {
    Fail = -1,
    Success = 0,
    Full = 1,
    InsufficientRights = 2,
    CandidateIsAlreadyInDifferentClub = 3,
    MessageNoLongerExists = 4,
    MessageAlreadyExists = 5,
    IneligibleToJoin = 6,
    // Numbers are not shared between the enums: ClubNotFound is 7 here but 5 in ClubJoinResult,
    // where 7 means ClosedClub. A cast from one to the other would therefore change the meaning.
    ClubNotFound = 7,
    ClosedClub = 8,
};
BASE_WIRE_ENUM(ClubInviteStatus, Fail, Success, Full, InsufficientRights, CandidateIsAlreadyInDifferentClub,
               MessageNoLongerExists, MessageAlreadyExists, IneligibleToJoin, ClubNotFound, ClosedClub)

enum class SendClubInboxStatus : int32_t { Fail = -1, Success = 0, InsufficientRights = 1, MessageAlreadyExists = 2 };
// MessageAlreadyExists is 2 here and 5 in ClubInviteStatus, so the two inbox statuses need
// separate handling too.
BASE_WIRE_ENUM(SendClubInboxStatus, Fail, Success, InsufficientRights, MessageAlreadyExists)

}  // namespace Quarn::Clubs

namespace Quarn::Clubs::ServerResponses {

using Profiled = Quarn::ServerResponses::BaseResponse<pitlune::QZUserAppProfile>;

// The search replies put their own key before the base keys.
template <typename T>
class SearchClubsResponse : public Profiled {
public:
    base::WireRecordArray<T> clubs;
    BASE_WIRE(SearchClubsResponse, Profiled, ReceiveOnly, (clubs), ())
};

// Has no result field, so among its own fields a null club is the one sign that no record came.
template <typename T>
class SearchClubByIdResponse : public Profiled {
public:
    std::shared_ptr<T> club;
    BASE_WIRE(SearchClubByIdResponse, Profiled, ReceiveOnly, (club), ())
};

// Success is also the value before anything is read, so result alone does not prove that a club
// came with the reply. Test the pointer before using it.
template <typename T>
class CreateClubResponse : public Profiled {
public:
    ClubCreationResult result = ClubCreationResult::Success;
    std::shared_ptr<T> club;
    BASE_WIRE(CreateClubResponse, Profiled, ReceiveOnly, (), (result, club))
};

// Its enum has the same numbers as ClubCreationResult but is a separate type, so the two results
// can't be mixed without a cast.
template <typename T>
class ClubUpdateResultResponse : public Profiled {
public:
    ClubUpdateResult result = ClubUpdateResult::Success;
    std::shared_ptr<T> club;
    BASE_WIRE(ClubUpdateResultResponse, Profiled, ReceiveOnly, (), (result, club))
};

template <typename T>
class JoinClubResponse : public Profiled {
public:
    ClubJoinResult result = ClubJoinResult::Success;
    std::shared_ptr<T> club;
    std::shared_ptr<pitlune::ClubTournamentInfoDTO> clubTournamentInfo;
    // Starts at NotEnoughBothRep rather than at a success value, and is separate from result: one
    // tells how the join went, the other concerns the club tournament.
    pitlune::ClubTournamentResultStatus prizeStatus = pitlune::ClubTournamentResultStatus::NotEnoughBothRep;
    BASE_WIRE(JoinClubResponse, Profiled, ReceiveOnly, (), (result, club, clubTournamentInfo, prizeStatus))
};

template <typename T>
class LeaveClubResponse : public Profiled {
public:
    std::shared_ptr<T> club;
    BASE_WIRE(LeaveClubResponse, Profiled, ReceiveOnly, (), (club))
};

// T is the club record, not the kicked member's, which is why the type list below gives this
// template the Club argument.
template <typename T>
class KickMemberResponse : public Profiled {
public:
    std::shared_ptr<T> club;
    KickMemberStatus kickMemberStatus = KickMemberStatus::Success;
    BASE_WIRE(KickMemberResponse, Profiled, ReceiveOnly, (), (club, kickMemberStatus))
};

// T is a member record here. There is no status of its own, so callers have only clubMember and
// the base fields to go by.
template <typename T>
class PromoteMemberResponse : public Profiled {
public:
    std::shared_ptr<T> clubMember;
    BASE_WIRE(PromoteMemberResponse, Profiled, ReceiveOnly, (), (clubMember))
};

template <typename T>
class DemoteMemberResponse : public Profiled {
public:
    std::shared_ptr<T> clubMember;
    BASE_WIRE(DemoteMemberResponse, Profiled, ReceiveOnly, (), (clubMember))
};

template <typename T>
class GetMembersResponse : public Profiled {
public:
    base::WireRecordArray<T> clubMembers;
    BASE_WIRE(GetMembersResponse, Profiled, ReceiveOnly, (), (clubMembers))
};

// "leaderboard": maps of member id to points; the manager gives them to the listed members.
template <typename T>
class GetMembersWithLeaderboardDataResponse : public Profiled {
public:
    base::WireRecordArray<T> clubMembers;
    // Three kinds of absence have to be told apart: no list at all, a null entry in the list, and
    // a map without the member's id. For example, a list of one map and one null reads as two
    // entries, the second empty, so check each entry before looking up an id.
    std::optional<std::vector<std::optional<std::map<base::Guid, int64_t>>>> leaderboard;
    BASE_WIRE(GetMembersWithLeaderboardDataResponse, Profiled, ReceiveOnly, (), (clubMembers, leaderboard))
};

// Not a template, since it carries no club or member record; it therefore stands once in the type
// list instead of once per record family.
class InboxStatusResponse : public Profiled {
public:
    ClubInviteStatus clubInviteStatus = ClubInviteStatus::Success;
    BASE_WIRE(InboxStatusResponse, Profiled, ReceiveOnly, (), (clubInviteStatus))
};
PITLUNE_REPLY_TYPE(InboxStatusResponse);

class InboxMessageSentResponse : public Profiled {
public:
    SendClubInboxStatus sendClubInboxStatus = SendClubInboxStatus::Success;
    BASE_WIRE(InboxMessageSentResponse, Profiled, ReceiveOnly, (), (sendClubInboxStatus))
};
PITLUNE_REPLY_TYPE(InboxMessageSentResponse);

// The templates are named without an argument, so one line serves both the generic and the game's
// records.
PITLUNE_REPLY_TYPE(SearchClubsResponse);
PITLUNE_REPLY_TYPE(SearchClubByIdResponse);
PITLUNE_REPLY_TYPE(CreateClubResponse);
PITLUNE_REPLY_TYPE(ClubUpdateResultResponse);
PITLUNE_REPLY_TYPE(JoinClubResponse);
PITLUNE_REPLY_TYPE(LeaveClubResponse);
PITLUNE_REPLY_TYPE(KickMemberResponse);
PITLUNE_REPLY_TYPE(PromoteMemberResponse);
PITLUNE_REPLY_TYPE(DemoteMemberResponse);
PITLUNE_REPLY_TYPE(GetMembersResponse);
PITLUNE_REPLY_TYPE(GetMembersWithLeaderboardDataResponse);

}  // namespace Quarn::Clubs::ServerResponses

// Each generic reply with the generic club or member and with the game's, compiled once in
// ClubRepliesWire.cpp.
#define PITLUNE_CLUB_REPLIES_OF(Club, Member)                                \
    Quarn::Clubs::ServerResponses::SearchClubsResponse<Club>,                 \
        Quarn::Clubs::ServerResponses::SearchClubByIdResponse<Club>,          \
        Quarn::Clubs::ServerResponses::CreateClubResponse<Club>,              \
        Quarn::Clubs::ServerResponses::ClubUpdateResultResponse<Club>,        \
        Quarn::Clubs::ServerResponses::JoinClubResponse<Club>,                \
        Quarn::Clubs::ServerResponses::LeaveClubResponse<Club>,               \
        Quarn::Clubs::ServerResponses::KickMemberResponse<Club>,              \
        Quarn::Clubs::ServerResponses::PromoteMemberResponse<Member>,         \
        Quarn::Clubs::ServerResponses::DemoteMemberResponse<Member>,          \
        Quarn::Clubs::ServerResponses::GetMembersResponse<Member>,            \
        Quarn::Clubs::ServerResponses::GetMembersWithLeaderboardDataResponse<Member>
// Expands to 24 types: eleven templates for each of the two record families, plus the two inbox
// replies. A new reply class has to be added to this list or the one above to have its reader
// compiled with the others.
#define PITLUNE_CLUB_REPLIES                                                                   \
    PITLUNE_CLUB_REPLIES_OF(Quarn::Clubs::DTOs::Club, Quarn::Clubs::DTOs::ClubMember),         \
        PITLUNE_CLUB_REPLIES_OF(QZ::Clubs::QZClub, QZ::Clubs::QZClubMember),                   \
        Quarn::Clubs::ServerResponses::InboxStatusResponse,                                    \
        Quarn::Clubs::ServerResponses::InboxMessageSentResponse
BASE_WIRE_EXTERN(PITLUNE_CLUB_REPLIES)
